/*
 * Answers MainWindowServices for the song model, settings and MIDI engine, mostly by forwarding to
 * the global MainForm and its named actions, buttons and panels. When MainForm is null, forwarding
 * calls do nothing and queries return false, 0 or an empty string. The language chooser, busy
 * cursor, event processing, browser queries and the go-to-bar dialog work without the form. The
 * end of a wave export is deferred to the event loop rather than run inside the engine's call.
 */
#include "app/MainWindowServicesImpl.h"

#include "settings/DlgPref.h"
#include "app/TFBrowser.h"
#include "app/BarTrackDialogsImpl.h"

#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <type_traits>

#include "app/ActionStates.h"
#include "app/FileActions.h"
#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "app/MainFormFileActions.h"
#include "app/MainFormPanels.h"
#include "app/ProgramFlags.h"
#include "app/WelcomeWindow.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/OrchestreGrid.h"
#include "settings/TextLookup.h"

namespace {

// Null when there is no main form or no action of that name, so every caller checks the result.
QAction* FormAction(const char* name)
{
    return MainForm ? MainForm->Action(QString::fromLatin1(name)) : nullptr;
}

} // namespace

// The program's MainWindowServices: it answers every call itself.
static_assert(!std::is_abstract_v<TMainWindowServices>, "TMainWindowServices answers every call of MainWindowServices");

void TMainWindowServices::SetSaveEnabled(bool enabled)
{
    if (QAction* a = FormAction("Fichier_Enregistrer"))
        a->setEnabled(enabled);
}

void TMainWindowServices::SetUndoEnabled(bool enabled)
{
    if (QAction* a = FormAction("Edition_Annuler"))
        a->setEnabled(enabled);
}

void TMainWindowServices::SetRedoEnabled(bool enabled)
{
    if (QAction* a = FormAction("Edition_Retablir"))
        a->setEnabled(enabled);
}

void TMainWindowServices::SetTempoCaption(const QString& caption)
{
    // The caption becomes the action's text and, read as a number, the toolbar tempo: "120" shows
    // 120, while a caption that is not a number gives 0.
    if (QAction* a = FormAction("Tempo_Tempo"))
        a->setText(caption);
    if (MainForm)
        MainForm->ShowToolbarTempo(caption.toInt());
}

void TMainWindowServices::SetStatusTitle(const QString& text)
{
    if (MainForm)
        MainForm->SetStatusTitle(text);
}

void TMainWindowServices::SetWindowTitle(const QString& title)
{
    if (MainForm)
        MainForm->SetTitle(title);
}

void TMainWindowServices::ExecuteStop()
{
    if (MainForm)
        MainForm->ExecuteStop();
}

bool TMainWindowServices::DynamicAccordChecked() const
{
    // False when the action does not exist.
    const QAction* a = FormAction("Dynamic_Accord");
    return a && a->isChecked();
}

QString TMainWindowServices::ChooseFirstLanguage(const QStringList& languageNames)
{
    // The modal welcome dialog needs no main form.
    TFWelcome welcome(languageNames);
    welcome.exec();
    return welcome.ChosenLanguage();
}

int TMainWindowServices::SizePanelVWidth() const
{
    return MainForm ? MainForm->MixerPanelWidth() : 0;
}

int TMainWindowServices::SizePanelHHeight() const
{
    return MainForm ? MainForm->BottomAreaHeight() : 0;
}

bool TMainWindowServices::ToolbarVisible(const QString& toolbar) const
{
    return MainForm && MainForm->ToolbarShown(toolbar);
}

void TMainWindowServices::SetActionChecked(const QString& action, bool checked)
{
    if (QAction* a = MainForm ? MainForm->Action(action) : nullptr)
        a->setChecked(checked);
}

void TMainWindowServices::UpdatePercussionAssistant()
{
    if (MainForm)
        MainForm->UpdatePercussionAssistant();
}

void TMainWindowServices::SetBusyCursor(bool busy)
{
    // Each busy call pushes one more wait cursor; a non-busy call pops only one, and only if one
    // is set, so extra non-busy calls do nothing.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TMainWindowServices::RecentFilesChanged()
{
    if (MainForm)
        MainForm->RebuildRecentFiles();
}

bool TMainWindowServices::ExportBmpWindowOpen() const
{
    return MainForm && MainForm->BitmapExportWindow;
}

void TMainWindowServices::ShowPlaybackButtons(bool playing, const QString& playAction)
{
    if (!MainForm)
        return;
    QToolButton* play = MainForm->Button(QStringLiteral("TBS_BTLecture"));
    QToolButton* back = MainForm->Button(QStringLiteral("TBI_BTLecture_PasAPas_Ar"));
    QToolButton* forward = MainForm->Button(QStringLiteral("TBI_BTLecture_PasAPas_Av"));
    auto show = [](QToolButton* button, QAction* action) {
        if (button && action)
            button->setDefaultAction(action);
    };
    // While playing, the three buttons show stop, fast rewind and fast forward; when stopped, play
    // shows the caller's action and the side buttons step back and forward. A missing button or
    // action leaves that button unchanged.
    if (playing) {
        show(play, MainForm->Action(QStringLiteral("Lecture_Stop")));
        show(back, MainForm->Action(QStringLiteral("Lecture_RetourRapide")));
        show(forward, MainForm->Action(QStringLiteral("Lecture_AvanceRapide")));
    } else {
        show(play, MainForm->Action(playAction));
        show(back, MainForm->Action(QStringLiteral("Lecture_PasAPas_Ar")));
        show(forward, MainForm->Action(QStringLiteral("Lecture_PasAPas_Av")));
    }
}

void TMainWindowServices::SetMixerCanChangePort(bool allowed)
{
    if (MainForm)
        MainForm->SetMixerCanChangePort(allowed);
}

void TMainWindowServices::ProcessPendingMessages()
{
    // Events run here, inside the caller, so handlers can run before the caller continues.
    QApplication::processEvents();
}

void TMainWindowServices::SetPlaybackTimers(bool midiTimer, bool displayTimer)
{
    if (MainForm)
        MainForm->SetPlaybackTimers(midiTimer, displayTimer);
}

void TMainWindowServices::FinishWaveExport()
{
    // The engine stops from inside its timer tick, before it has put its playing state down:
    // the export ends (with its message box and that box's event loop) once that stop is over.
    if (MainForm && MainForm->WaveExportRunning)
        QTimer::singleShot(0, MainForm, [] {
            if (MainForm)
                MainForm->FinishWaveExport();
        });
}

void TMainWindowServices::ShowStatusNotice(const QString& text)
{
    // Over the status bar's panes for a while, or until a hint takes its place.
    if (MainForm)
        MainForm->statusBar()->showMessage(text, 15000);
}

void TMainWindowServices::SetMarkerMenus(const QStringList& goTo, const QStringList& playFrom, bool hasMarkers)
{
    if (MainForm)
        MainForm->SetMarkerMenus(goTo, playFrom, hasMarkers);
}

bool TMainWindowServices::BrowserMode() const
{
    // The global flag, not this member.
    return ::BrowserMode;
}

int TMainWindowServices::BrowserJumpAfter() const
{
    const TFBrowser* browser = TFBrowser::Active();
    // 0 when no browser window is active.
    return browser ? browser->JumpAfterIndex() : 0;
}

bool TMainWindowServices::BrowserFileListVisible() const
{
    const TFBrowser* browser = TFBrowser::Active();
    return browser && browser->FileListVisible();
}

void TMainWindowServices::BrowserSelectNextFile()
{
    if (TFBrowser* browser = TFBrowser::Active())
        browser->SelectNextFile();
}

bool TMainWindowServices::OpenPreferencesPrintTab()
{
    // The preferences open over the active window, or over the main form when none is active.
    return OpenPreferences(TFPref::Printing, QApplication::activeWindow() ? QApplication::activeWindow() : MainForm);
}

void TMainWindowServices::ShowHelpTopic(int helpContext)
{
    // The help comes above the window it was asked from (a dialog running modally, a tool
    // window such as the percussion picker, or the main window), and goes with it.
    QWidget* over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    if (!over)
        over = MainForm;
    ::ShowHelpTopic(helpContext, over);
}

void TMainWindowServices::UpdateActionStates()
{
    if (MainForm)
        MainForm->RefreshActionStates();
}

void TMainWindowServices::UpdateStatusBar()
{
    if (MainForm)
        MainForm->RefreshStatusBar();
}

void TMainWindowServices::RefreshOrchestreGrid()
{
    if (MainForm)
        MainForm->RefreshGrid();
}

void TMainWindowServices::RepaintOrchestreHeader()
{
    // Only schedules a repaint of the header; the grid itself is left alone.
    if (MainForm && MainForm->GridHeaderPaintBox())
        MainForm->GridHeaderPaintBox()->update();
}

void TMainWindowServices::RefreshOrchestreGridRow(cPiste* track, int trackNo, bool keepVisible)
{
    if (MainForm && MainForm->Grid())
        MainForm->Grid()->RefreshOrchestreGrid(track, trackNo, keepVisible);
}

void TMainWindowServices::SetEditingEnabled(bool enabled)
{
    // Needs both the form and a current song; otherwise nothing changes.
    if (MainForm && CurrentSong)
        ::SetEditingEnabled(*MainForm, *CurrentSong, enabled);
}

bool TMainWindowServices::AskSaveChanges()
{
    // Without the window there is no save dialog: an untitled song cannot be saved then.
    class NoDialogs : public FileActionHost {
    public:
        // Both dialogs report cancel without asking and give no file name.
        bool RunSaveDialog(const QString&, const QString&, const QString&, QString&) override { return false; }
        bool RunOpenDialog(QString&) override { return false; }
    };
    // The question is still asked without the form, through the host with no dialogs; with the
    // form, TMainFormFileHost runs the real dialogs over it.
    if (!MainForm) {
        NoDialogs host;
        return FileActions::AskSaveChanges(host);
    }
    TMainFormFileHost host(*MainForm);
    return FileActions::AskSaveChanges(host);
}

QString TMainWindowServices::PlayButtonAction() const
{
    // The name of the action shown on the play button now, or empty without the form.
    return MainForm ? MainForm->ShownAction("TBS_BTLecture") : QString();
}

int TMainWindowServices::AskGoToBar(int current, int barCount)
{
    // Runs the dialog whether or not the form exists.
    return RunGoToBarDialog(current, barCount);
}
