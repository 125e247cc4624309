// The main window's life: creation, first activation, closing and destruction.
#include "app/MainForm.h"
#include "tools/ToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include "app/ImportExportDialogsImpl.h"
#include "app/MainFormPanels.h"
#include "app/MainFormFileDialogs.h"
#include "app/ProgramBlock.h"
#include "app/ScreenCursors.h"
#include "app/SongSteps.h"
#include "app/SplashWindow.h"
#include "app/TFCustomizeToolbars.h"
#include "midi/cMidi.h"
#include "midi/uTableMixage.h"
#include "model/Globals.h"
#include "model/RecentFiles.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "platform/AppDir.h"
#include "platform/BuildVariant.h"
#include "platform/WaveRecorder.h"
#include "app/OutputTimer.h"
#include "app/WavRecComponent.h"
#include "render/OrchestreGrid.h"
#include "render/cAffichage.h"
#include "settings/ChordLibrary.h"
#include "settings/FontHolders.h"
#include "settings/HelpFile.h"
#include "settings/LayoutSettings.h"
#include "settings/StartupRoutines.h"
#include "settings/cConfig.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(const QString& commandLineSong, QWidget* parent)
    : QMainWindow(parent), commandLineSong_(commandLineSong)
{
    MainForm = this;
    InstallProgramServices();
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Lyrabellum 4.0"));
    resize(1000, 720);

    BuildActions();
    BuildMenus();
    BuildToolbars();
    BuildCentralArea();
    BuildStatusBar();
    ConnectHandlers();
    lastPlaces_ = DefaultToolbarArrangement();
    ApplyToolbarPlaces(lastPlaces_);

    // The cursors, then the objects the window owns, in this order.
    InstallScreenCursors();
    ScoreView = std::make_unique<cAffichage>();
    grid_ = std::make_unique<cOrchestreGrid>(*gridArea_, *ScoreView);
    ScoreView->SetPaintBox(scoreArea_.get());
    ScoreView->BackColor = int32_t(0x00FFFFFF);
    UndoHistory = std::make_unique<cUndoRedo>();
    ReplaceCurrentSong(std::make_unique<cPartition>());
    CurrentSong->InitNewSong();
    ResetUndoHistory();
    ClipboardSong = std::make_unique<cPartition>();
    MidiEngine = std::make_unique<cMidi>();
    AttachMixer();

    BrowserMode = false;
    PercussionAssistantWindow = nullptr;
    MidiImportWindow = nullptr;
    FretBoardWindow = nullptr;
    KeyBoardWindow = nullptr;
    ScalesWindow = nullptr;
    BitmapExportWindow = nullptr;
    ChordDiagramHit = KeySignatureHit = TimeSignatureHit = WaveExportRunning = 0;
    MMWaveRecorder1 = std::make_unique<WaveRecorder>();
    WavRec = CreateWavRec(*this);

    // The mixer side never wider than the bottom panel; the track panel with its cap.
    const int mixerWidth = Config ? Config->SizePanelWidth : 574;
    splitterV_->setSizes({mixerWidth, std::max(1, width() - mixerWidth)});
    ScoreView->SetTrackPanelHeight(false);

    if (Config)
        Action(QStringLiteral("Lecture_JouerPendantSaisie"))->setChecked(Config->JouerPendantSaisie);
    ApplyConfigFonts();
    LoadRecentFiles();
    RebuildRecentFiles();
    InstallFileDialogs(&MainFileDialogs());
    InstallImportExportDialogs(&MainImportExportDialogs());

    // The play button repeats the play action chosen last.
    if (Config) {
        const char* play[] = {nullptr, "Lecture_JouerPosEC", "Lecture_JouerDebut", "Lecture_JouerMesureEC"};
        if (Config->BTLectureSur >= 1 && Config->BTLectureSur <= 3)
            SetShownAction("TBS_BTLecture", play[Config->BTLectureSur]);
    }

    // The fretboard and keyboard views go into their toolbars before the layout is loaded.
    CreateToolWindows();
    for (const char* board : {"TBToolbar_Fretboard", "TBToolbar_Keyboard"})
        Toolbar(QString::fromLatin1(board))->hide();
    LoadToolbarPositions();
    TranslateMainWindow(*this);
    Submenu(QStringLiteral("TBSI_Open"))->setTitle(Action(QStringLiteral("Fichier_Ouvrir"))->text());

    if (Config) {
        Action(QStringLiteral("Affichage_XPStyle"))->setChecked(Config->XPStyle);
        if (OlderBuild())
            SetToolbarStyle(ToolbarStyleFor(Config->XPStyle));
        Action(QStringLiteral("Affichage_LB3Buttons"))->setChecked(Config->LB3Buttons);
        SetToolbarImageSet(Config->LB3Buttons ? 3 : 4);
        Action(QStringLiteral("Affichage_StandardNotation"))->setChecked(Config->StandardNotation);
        ScoreView->ShowNotation = Config->StandardNotation ? 1 : 0;
    }

    // The song's own refreshes happened before the window had its pieces: show it now.
    RefreshActionStates();
    CurrentSong->UpdateWindowTitle();
    ShowSongTitle(*CurrentSong->Informations);
}

TMainForm::~TMainForm()
{
    // The child widgets outlive this part of the window: none of their signals may reach it.
    closing_ = true;
    for (QToolBar* bar : std::as_const(toolbars_))
        bar->disconnect(this);
    if (&Tools() == toolWindows_.get())
        InstallToolServices(nullptr);

    // FormDestroy: the settings first, while everything they read still exists.
    SaveConfig();

    // Playback stops, the ports close, and the songs go while the engine still exists (a song
    // that is freed stops playback through it); then the engine, then the view controller.
    // A recording under way is closed here, without its message.
    WaveExportRunning = 0;
    if (MMWaveRecorder1)
        MMWaveRecorder1->Stop();
    if (MidiEngine && MidiEngine->Playing())
        ExecuteStop();
    if (MidiTimer)
        MidiTimer->Stop();
    AffichageTimer.stop();
    if (MidiEngine) {
        MidiEngine->ClosePorts();
        MidiEngine->Mixer = nullptr;
    }
    mixer_.reset();
    ReplaceCurrentSong(nullptr);
    UndoHistory.reset();
    ClipboardSong.reset();
    MidiEngine.reset();
    if (ScoreView)
        ScoreView->SetPaintBox(nullptr);
    grid_.reset();
    ScoreView.reset();
    ClearChordLibrary();
    InstallFileDialogs(nullptr);
    InstallImportExportDialogs(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Toolbars floating in their own windows appear with the main window (the layout is loaded
    // while the main window is still hidden).
    for (auto it = floatingHosts_.cbegin(); it != floatingHosts_.cend(); ++it) {
        const QToolBar* bar = toolbars_.value(it.key());
        if (bar && bar->parentWidget() == it.value() && !bar->isHidden())
            it.value()->show();
    }
    // The first activation follows the first show (also where no window manager activates the
    // window).
    if (StartingUp && !activated_ && !activationQueued_) {
        activationQueued_ = true;
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && StartingUp && !activated_)
        FormActivate();
}

void TMainForm::FormActivate()
{
    if (!StartingUp || activated_)
        return;
    activated_ = true;

    // 1. The keyboard focus goes to the score's hidden control.
    if (focusHolder_)
        focusHolder_->setFocus();
    // 2. The first print preview fits its zoom to the window.
    PrintSettings.PreviewFitPending = true;
    // 3.
    CurrentSong->UpdateWindowTitle();
    // 4, 5. View options and playback switches from the settings.
    if (Config) {
        Action(QStringLiteral("Affichage_MontrerLetRing"))->setChecked(Config->ShowLetRingNotes);
        Action(QStringLiteral("Affichage_MontrerDynamique"))->setChecked(Config->ShowDynamic);
        if (Config->Metronome) {
            Action(QStringLiteral("Lecture_Metronome"))->setChecked(true);
            if (MidiEngine)
                MidiEngine->SetMetronome(true);
        }
        if (Config->CountDown) {
            Action(QStringLiteral("Lecture_CountDown"))->setChecked(true);
            if (MidiEngine)
                MidiEngine->SetCountDown(true);
        }
    }
    // 6.
    BrowserMode = false;
    // 7. The song named on the command line.
    OpenCommandLineSong(commandLineSong_);
    // 8.
    Midi().BuildMarkerMenus();
    // 9. The working folder, else the program folder, also for the open dialog.
    if (!WorkingFolder.isEmpty() && QDir::setCurrent(WorkingFolder)) {
        MainFileDialogs().SetOpenDialogFolder(WorkingFolder);
    } else {
        QDir::setCurrent(AppDir);
        MainFileDialogs().SetOpenDialogFolder(AppDir);
    }
    // 10.
    BuildLanguageMenu();
    UpdateHelpLanguageMenu(*this);
    // 11.
    if (FSplash)
        FSplash->AllowClose();
    // 12. The first run's MIDI port setup.
    if (Config && Config->PremMidiSetup) {
        Config->PremMidiSetup = false;
        ShowMidiSetup();
    }
    // 13.
    SyncToolbarChecks();
    // 14. The automatic backup after a run that did not end normally.
    OfferBackupRecovery();
    // 15, 16.
    WriteSoftIsOpen(true);
    CheckMusicFont();
    // 17.
    StartingUp = false;
    MaximiseOnScreen();
    RefreshActionStates();
}

void TMainForm::MaximiseOnScreen()
{
    showMaximized();
    // Without a window manager nothing maximises the window: fill the screen then.
    QTimer::singleShot(300, this, [this] {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen || !isVisible())
            return;
        const QRect area = screen->availableGeometry();
        if (width() < area.width() * 9 / 10 || height() < area.height() * 9 / 10)
            setGeometry(area);
    });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery: a modified song is offered for saving; Cancel keeps everything running.
    if (!MainWindow().AskSaveChanges()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    if (EndProgramOnClose)
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void TMainForm::FormClose()
{
    if (closing_)
        return;
    closing_ = true;
    ExecuteStop();
    SaveToolbarPositions();
    if (QWidget* customizing = CustomizeDialog())
        customizing->close();
    if (PercussionAssistantWindow)
        PercussionAssistantWindow->close();
    Toolbar(QStringLiteral("TBToolbar_Fretboard"))->hide();
    if (FretBoardWindow)
        FretBoardWindow->close();
    Toolbar(QStringLiteral("TBToolbar_Keyboard"))->hide();
    if (KeyBoardWindow)
        KeyBoardWindow->close();
    if (MidiImportWindow)
        MidiImportWindow->close();
    if (ScalesWindow && ScalesWindow->isVisible())
        ScalesWindow->close();
    FretBoardWindow = nullptr;
    KeyBoardWindow = nullptr;
    ScalesWindow = nullptr;
    for (QWidget* host : std::as_const(floatingHosts_))
        host->hide();
    WriteSoftIsOpen(false);
}

// --- window services ---

void TMainForm::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

void TMainForm::SetStatusTitle(const QString& text)
{
    SetStatusText("Status_Title", text);
}

void TMainForm::ExecuteStop()
{
    if (!MidiEngine || !MidiEngine->Playing())
        return;
    if (MidiTimer)
        MidiTimer->Stop();
    AffichageTimer.stop();
    QApplication::processEvents();
    MidiEngine->StopPlayback();
}

bool TMainForm::MidiTimerRunning() const
{
    return MidiTimer && MidiTimer->IsActive();
}

void TMainForm::SetPlaybackTimers(bool midiTimer, bool displayTimer)
{
    if (MidiEngine) {
        MidiEngine->MidiTimerEnabled = midiTimer;
        MidiEngine->AffichageTimerEnabled = displayTimer;
    }
    if (MidiTimer) {
        if (midiTimer)
            MidiTimer->Start();
        else
            MidiTimer->Stop();
    }
    if (displayTimer)
        AffichageTimer.start();
    else
        AffichageTimer.stop();
}

int TMainForm::MixerPanelWidth() const
{
    return mixerSide_ ? mixerSide_->width() : 0;
}

int TMainForm::BottomAreaHeight() const
{
    return bottomArea_ ? bottomArea_->height() : 0;
}

bool TMainForm::BottomAreaAtTop() const
{
    return splitterH_ && splitterH_->indexOf(bottomArea_) == 0;
}

void TMainForm::SetBottomAreaHeight(int height)
{
    if (!splitterH_)
        return;
    const int total = std::max(splitterH_->height(), height + 100);
    const int other = std::max(1, total - height);
    if (BottomAreaAtTop())
        splitterH_->setSizes({height, other});
    else
        splitterH_->setSizes({other, height});
}

void TMainForm::PermuteView()
{
    const QList<int> sizes = splitterH_->sizes();
    const int height = bottomArea_->height();
    splitterH_->insertWidget(BottomAreaAtTop() ? 1 : 0, bottomArea_);
    Q_UNUSED(sizes);
    SetBottomAreaHeight(height);
}

void TMainForm::RefreshActionStates()
{
    if (!CurrentSong)
        return;
    ActionStateContext context;
    context.Playing = MidiEngine && MidiEngine->Playing();
    context.NoUndoRedo = Config && Config->NoUndoRedo;
    if (UndoHistory) {
        context.SnapshotCount = UndoHistory->Count();
        context.UndoneCount = UndoHistory->Undone();
    }
    UpdateActionStates(*this, *CurrentSong, context);
}

void TMainForm::RefreshStatusBar()
{
    if (CurrentSong)
        UpdateStatusBar(*this, *CurrentSong);
}

void TMainForm::RefreshGrid()
{
    if (paintBoxGrid_)
        paintBoxGrid_->update();
    if (paintBoxHeader_)
        paintBoxHeader_->update();
}
