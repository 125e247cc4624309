// The main window's handlers: view, toolbar, options, help and language actions, the panels,
// the scrolling repaint timer and the few file actions of this build.
#include "app/MainForm.h"
#include "tools/TFScales.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include "app/AboutWindow.h"
#include "app/FileActions.h"
#include "app/HelpWindow.h"
#include "app/MainFormPanels.h"
#include "app/MenuLayout.h"
#include "app/ProgramBlock.h"
#include "app/MainFormEditActions.h"
#include "app/MainFormExports.h"
#include "app/MainFormFileActions.h"
#include "tools/ToolDialogsImpl.h"
#include "app/MainFormKeys.h"
#include "app/ToolbarImages.h"
#include "app/VolumeControl.h"
#include "midi/LB_MixTable.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/RecentFiles.h"
#include "platform/BuildVariant.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "render/OrchestreGrid.h"
#include "render/cAffichage.h"
#include "settings/DlgPref.h"
#include "settings/HelpFile.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"
#include "tools/TFDiagramme.h"

namespace {

// Returns null when there is no current song. Otherwise it takes the track of the cursor's cell
// when the cursor sits on a cell, and falls back to looking the track up by the cursor's track
// number.
cPiste* CursorTrack()
{
    cPartition* song = CurrentSong.get();
    if (!song)
        return nullptr;
    return song->Cursor.Cell ? song->Cursor.Cell->Piste : song->TrackAt(song->Cursor.TrackNo);
}

// A double click on a splitter handle (the bottom area's size bar).
class HandleDoubleClick : public QObject {
public:
    // The filter is parented to the given object, so Qt deletes it along with that object. The
    // action is stored and run on each double click.
    HandleDoubleClick(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    // Returning true consumes the double click, so the splitter handle never receives it. Every
    // other event goes to the base class, which filters nothing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

} // namespace

void TMainForm::ConnectHandlers()
{
    // Connects a handler only when Action finds an action with that object name, so a name with no
    // action is skipped without error. Handlers that take a bool receive the triggered(checked)
    // state.
    auto on = [this](const char* name, auto handler) {
        if (QAction* action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };

    // Toolbars.
    for (const ToolbarDef& def : ToolbarLayouts()) {
        // Tags 1 to 11 mark the toolbars whose show/hide action goes through ToolbarActionToggled.
        // The action itself is captured so the handler knows which one fired.
        if (def.Tag >= 1 && def.Tag <= 11) {
            QAction* action = Action(QString::fromLatin1(def.Action));
            connect(action, &QAction::triggered, this, [this, action] { ToolbarActionToggled(action); });
        }
    }
    for (const char* board : {"Affichage_ToolBar_FretBoard", "Affichage_ToolBar_KeyBoard"}) {
        // The fretboard and keyboard actions each map to their toolbar's object name. A click
        // flips that toolbar's visibility and then resyncs every toolbar check mark.
        const QString toolbar = QString::fromLatin1(board) == QLatin1String("Affichage_ToolBar_FretBoard")
                                    ? QStringLiteral("TBToolbar_Fretboard")
                                    : QStringLiteral("TBToolbar_Keyboard");
        on(board, [this, toolbar] {
            SetToolbarShown(toolbar, !ToolbarShown(toolbar));
            SyncToolbarChecks();
        });
    }
    on("Affichage_ToolBar_All", [this] { ShowAllToolbars(true); });
    on("Affichage_ToolBar_None", [this] { ShowAllToolbars(false); });
    on("Affichage_ToolBar_DefaultPosition", [this] { DefaultToolbarPositions(); });
    if (OlderBuild()) {
        on("Affichage_ResetToolBars", [this] { ResetToolbarLayout(); });
        on("Affichage_CustomizeToolBars", [this] { CustomizeToolbars(); });
        on("Affichage_XPStyle", [this](bool down) { XPStyleClicked(down); });
    }
    on("Affichage_LB3Buttons", [this](bool checked) {
        // The config flag is written only when Config exists, but the image set changes either
        // way: checked selects set 3, unchecked set 4.
        if (Config)
            Config->LB3Buttons = checked;
        SetToolbarImageSet(checked ? 3 : 4);
    });

    // View.
    on("Affichage_Vue_Multipiste", [this] { ViewMultitrack(); });
    // Both scrolling actions share ViewScrolling, where true means vertical page mode and false
    // means horizontal scrolling.
    on("Affichage_Scrolling_Vertical", [this] { ViewScrolling(true); });
    on("Affichage_Scrolling_Horizontal", [this] { ViewScrolling(false); });
    on("Affichage_Esp_Regulier", [this] { ViewRegularSpacing(); });
    on("Affichage_Proportions_Strictes", [this] { ViewStrictProportions(); });
    on("Affichage_PermuterVue", [this] { PermuteView(); });
    // The action is passed in so ViewLetRingOrDynamics can tell from its object name which config
    // flag to write.
    on("Affichage_MontrerLetRing", [this] { ViewLetRingOrDynamics(Action(QStringLiteral("Affichage_MontrerLetRing"))); });
    on("Affichage_MontrerDynamique",
       [this] { ViewLetRingOrDynamics(Action(QStringLiteral("Affichage_MontrerDynamique"))); });
    on("Affichage_StandardNotation", [this] { ViewStandardNotation(); });
    on("Tools_PercussionAssistant", [this] { UpdatePercussionAssistant(); });
    ConnectToolHandlers();

    // Options and help.
    for (const char* help : {"Options_LangueAide_US", "Options_LangueAide_FR", "Options_LangueAide_DE"}) {
        QAction* action = Action(QString::fromLatin1(help));
        // Each help-language action carries its language in the "tag" property, which BuildActions
        // copies from the catalog's Tag.
        connect(action, &QAction::triggered, this, [this, action] { ChooseHelpLanguage(action->property("tag").toInt()); });
    }
    on("Options_Preferences", [this] { OpenPreferencesDialog(); });
    on("Options_ControlVolume", [] { OpenVolumeControl(); });
    on("Aide_Index", [this] { OpenHelpIndex(); });
    on("Aide_APropos", [this] { OpenAbout(); });

    // Files; playback, tempo and markers with the playback timers.
    on("Fichier_Quitter", [this] { close(); });
    ConnectPlaybackHandlers();

    // While the horizontal slider is dragged, this 300 ms timer throttles repaints. The
    // sliderMoved handler starts it, and sliderReleased stops it and does a final update.
    Timer_RefreshAffScrollingH.setInterval(300);
    connect(&Timer_RefreshAffScrollingH, &QTimer::timeout, this, [this] { ScoreHorizontalScrolled(); });

    // The score.
    paintBoxPartition_->OnPaint = [this] {
        // Nothing is painted while the box has zero height. ForceRepaint is set first so that
        // every paint event redraws fully rather than partially.
        if (ScoreView && paintBoxPartition_->height() > 0) {
            ScoreView->ForceRepaint = 1;
            ScoreView->Paint(false);
        }
    };
    paintBoxPartition_->OnMouseDown = [this](QMouseEvent* event) {
        // Gives keyboard focus to the hidden focus holder. It clears the three hit flags and then
        // records only what this press hit, so a double click can act only on the item its own
        // press landed on.
        focusHolder_->setFocus();
        ChordDiagramHit = KeySignatureHit = TimeSignatureHit = 0;
        if (!ScoreView)
            return;
        const QPoint p = event->position().toPoint();
        const THitTestResult hit = ScoreView->HitTest(p.x(), p.y());
        ChordDiagramHit = hit.DblClickDiagram;
        KeySignatureHit = hit.DblClickKeySignature;
        TimeSignatureHit = hit.DblClickTimeSignature;
    };
    // A double click on a chord diagram, or on the first bar's time or key signature, opens
    // its dialog.
    paintBoxPartition_->OnDoubleClick = [this](QMouseEvent*) {
        // No dialog opens during playback.
        if (MidiEngine && MidiEngine->Playing())
            return;
        // When several flags are set, the chord diagram wins over the time signature, which wins
        // over the key signature.
        const char* action = ChordDiagramHit ? "Accord_Diagramme"
                             : TimeSignatureHit ? "Mesure_Signature"
                             : KeySignatureHit ? "Mesure_KeySignature" : nullptr;
        // The flags are cleared before triggering, so another double click needs a fresh press to
        // hit something. The action runs only when a song is loaded and the action is enabled.
        ChordDiagramHit = TimeSignatureHit = KeySignatureHit = 0;
        if (QAction* a = action && CurrentSong ? Action(QString::fromLatin1(action)) : nullptr; a && a->isEnabled())
            a->trigger();
    };
    if (OlderBuild()) {
        // The older build's pop-up menu plays the current bar through an item of its own, which
        // leaves the play button and its remembered action as they are.
        popupPlayBar_ = new QAction(QStringLiteral("Play the Current B&ar"), this);
        popupPlayBar_->setObjectName(QStringLiteral("PopMn_JouerMesureEC"));
        popupPlayBar_->setToolTip(QStringLiteral("Play the Current Bar (Spacebar)"));
        if (QAction* play = Action(QStringLiteral("Lecture_JouerMesureEC")))
            popupPlayBar_->setIcon(play->icon());
        // Sets CurrentBarRequest on the MIDI engine before triggering the play action.
        connect(popupPlayBar_, &QAction::triggered, this, [this] {
            if (MidiEngine)
                MidiEngine->CurrentBarRequest = true;
            if (QAction* play = Action(QStringLiteral("Lecture_JouerMesureEC")))
                play->trigger();
        });
    }
    // The menu is rebuilt from ScorePopupLayout on every right-button release. "-" adds a
    // separator, names with no action are skipped, and in the older build popupPlayBar_ stands in
    // for the Lecture_JouerMesureEC item. The menu lives on the stack and is destroyed once exec
    // returns, while the actions themselves remain owned by the window.
    paintBoxPartition_->OnMouseUp = [this](QMouseEvent* event) {
        // The score's pop-up menu PopMn_ZoneSaisie, not while playing.
        if (event->button() != Qt::RightButton || (MidiEngine && MidiEngine->Playing()))
            return;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopMn_ZoneSaisie"));
        for (const QString& item : ScorePopupLayout()) {
            if (item == QLatin1String("-"))
                menu.addSeparator();
            else if (popupPlayBar_ && item == QLatin1String("Lecture_JouerMesureEC"))
                menu.addAction(popupPlayBar_);
            else if (QAction* action = Action(item))
                menu.addAction(action);
        }
        menu.exec(event->globalPosition().toPoint());
    };
    paintBoxPartition_->OnResize = [this] {
        // A resize is ignored without a view and a song. Otherwise the view is updated for the
        // cursor's track and scrolled horizontally before the repaint is queued.
        if (!ScoreView || !CurrentSong)
            return;
        ScoreView->TrackChanged(CursorTrack());
        ScoreView->AutoScrollHorizontal();
        paintBoxPartition_->update();
    };
    connect(scrollScoreV_, &QScrollBar::valueChanged, paintBoxPartition_, [this] { paintBoxPartition_->update(); });
    // sliderMoved starts the throttle timer once per drag. isActive prevents a restart on each
    // move, which would keep pushing the first tick back.
    connect(scrollScoreH_, &QScrollBar::sliderMoved, this, [this] {
        if (!Timer_RefreshAffScrollingH.isActive())
            Timer_RefreshAffScrollingH.start();
    });
    connect(scrollScoreH_, &QScrollBar::valueChanged, this, [this] {
        // During a drag, valueChanged is ignored and left to the timer. Arrow, page and
        // programmatic changes are handled at once.
        if (!scrollScoreH_->isSliderDown())
            ScoreHorizontalScrolled();
    });
    connect(scrollScoreH_, &QScrollBar::sliderReleased, this, [this] {
        Timer_RefreshAffScrollingH.stop();
        ScoreHorizontalScrolled();
    });
    connect(keepVisibleScore_, &QToolButton::clicked, this, [this] {
        // Acts only when the button is turned on. The horizontal auto-scroll is skipped in page
        // mode, where ViewScrolling has disabled the horizontal bar.
        if (!keepVisibleScore_->isChecked() || !ScoreView)
            return;
        if (!ScoreView->PageMode)
            ScoreView->AutoScrollHorizontal();
        ScoreView->AutoScrollVertical();
        paintBoxPartition_->update();
    });

    // The overview grid.
    paintBoxGrid_->OnPaint = [this] {
        if (grid_)
            grid_->RefreshOrchestreGrid(nullptr, 0, false);
    };
    paintBoxHeader_->OnPaint = [this] {
        if (grid_)
            grid_->RefreshOrchestreHeader();
    };
    paintBoxGrid_->OnMouseDown = [this](QMouseEvent* event) {
        focusHolder_->setFocus();
        if (grid_) {
            const QPoint p = event->position().toPoint();
            grid_->OrchestreGridClick(p.x(), p.y());
        }
    };
    paintBoxHeader_->OnMouseDown = [this](QMouseEvent* event) {
        focusHolder_->setFocus();
        if (grid_) {
            const QPoint p = event->position().toPoint();
            // The header press only stores the mouse position; the grid press is handled as a
            // click.
            grid_->OrchestreStoreMouse(p.x(), p.y());
        }
    };
    paintBoxHeader_->OnDoubleClick = [this](QMouseEvent*) {
        if (grid_)
            grid_->OrchestreEditMarker();
    };
    // Vertical grid scrolling goes through GridVerticalScrolled, which also sets the mixer's first
    // track to match.
    connect(scrollGridV_, &QScrollBar::valueChanged, this, [this](int value) { GridVerticalScrolled(value); });
    connect(scrollGridH_, &QScrollBar::valueChanged, this, [this] { RefreshGrid(); });
    connect(keepVisibleGrid_, &QToolButton::clicked, this, [this] {
        // Runs only when the button is turned on and a song is loaded. It then refreshes the grid
        // for the cursor's track and track number, with true as the last argument.
        if (keepVisibleGrid_->isChecked() && grid_ && CurrentSong)
            grid_->RefreshOrchestreGrid(CursorTrack(), CurrentSong->Cursor.TrackNo, true);
    });
    // Handle 1 is the handle between the score dock and the bottom area. A QSplitter's handle 0 is
    // never shown. The filter is parented to the window, so it lives as long as the window does.
    if (QSplitterHandle* handle = splitterH_->handle(1))
        handle->installEventFilter(new HandleDoubleClick(this, [] {
            if (ScoreView)
                ScoreView->SetTrackPanelHeight(true);
        }));

    // The status panes that open a dialog.
    if (auto* track = static_cast<TClickLabel*>(statusPanes_.value(QStringLiteral("Status_Track"))))
        track->OnClick = [this] { Action(QStringLiteral("Track_Properties"))->trigger(); };
    if (auto* title = static_cast<TClickLabel*>(statusPanes_.value(QStringLiteral("Status_Title"))))
        title->OnClick = [this] { Action(QStringLiteral("Fichier_Proprietes"))->trigger(); };

    // The file and edit actions, the keys of the score's key field and the effect dialogs.
    InstallMainFormFileActions(*this);
    InstallToolDialogs(&ProgramToolDialogs());
    InstallMainFormExportActions(*this);
    InstallMainFormKeys(*this);
    InstallEffectDialogWindows();
    InstallChordDialogWindow();
    // The edit actions receive a name-to-action lookup and a callback that stops playback.
    ConnectEditActions(this, [this](const QString& name) { return Action(name); }, [this] { ExecuteStop(); });

    // The language menu's items are made by BuildLanguageMenu; the recent files by
    // RebuildRecentFiles.
}

// Qt calls this for the context menu of the toolbar and dock areas and takes ownership of the menu
// returned, so a new menu is built from ToolbarPopupLayout each time. "-" items become separators,
// and unknown names are skipped.
QMenu* TMainForm::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopMn_ToolBars"));
    for (const QString& item : ToolbarPopupLayout()) {
        if (item == QLatin1String("-"))
            menu->addSeparator();
        else if (QAction* action = Action(item))
            menu->addAction(action);
    }
    return menu;
}

// --- view ---

void TMainForm::ViewMultitrack()
{
    if (!ScoreView || !CurrentSong)
        return;
    // The multitrack flag follows the action's check state.
    ScoreView->MultiTrack = Action(QStringLiteral("Affichage_Vue_Multipiste"))->isChecked() ? 1 : 0;
    if (tableMixage_) {
        const TVisibleMix columns = tableMixage_->VisibleMix();
        // The mixer's view column is shown only in multitrack mode: the mView bit is ORed in when
        // turning on and masked out when turning off.
        tableMixage_->SetVisibleMix(ScoreView->MultiTrack ? columns | MixBit(mView) : columns & ~MixBit(mView));
    }
    // In either mode, if the cursor's track is hidden from the multitrack view, it is marked shown
    // and its mixer view entry updated. This keeps the cursor from sitting on a track that is not
    // drawn.
    if (cPiste* track = CursorTrack(); track && !track->ShownInMultitrack) {
        track->ShownInMultitrack = true;
        Midi().MixTableSetTrack(track->Number, mView);
    }
    ScoreView->CountVisibleTracks();
    ScoreView->TrackChanged(CursorTrack());
    paintBoxPartition_->update();
    Midi().MixTableSyncSelected();
}

void TMainForm::ViewScrolling(bool vertical)
{
    if (!ScoreView || !CurrentSong)
        return;
    // The two scrolling actions are kept mutually exclusive by hand.
    Action(QStringLiteral("Affichage_Scrolling_Vertical"))->setChecked(vertical);
    Action(QStringLiteral("Affichage_Scrolling_Horizontal"))->setChecked(!vertical);
    ScoreView->PageMode = vertical ? 1 : 0;
    // Page mode disables the horizontal bar and zeroes both its range and value. Horizontal mode
    // updates the layout first and then auto-scrolls, so the scroll works from the new layout.
    if (vertical) {
        scrollScoreH_->setEnabled(false);
        scrollScoreH_->setRange(0, 0);
        scrollScoreH_->setValue(0);
        ScoreView->TrackChanged(CursorTrack());
    } else {
        ScoreView->TrackChanged(CursorTrack());
        ScoreView->AutoScrollHorizontal();
    }
    paintBoxPartition_->update();
}

void TMainForm::ViewRegularSpacing()
{
    if (!ScoreView || !CurrentSong)
        return;
    ScoreView->RegularSpacing = Action(QStringLiteral("Affichage_Esp_Regulier"))->isChecked() ? 1 : 0;
    // Spacing changes the layout of bars, so the cursor's bar is rebuilt.
    ScoreView->BarChanged(CurrentSong->Cursor.Cell);
    paintBoxPartition_->update();
}

void TMainForm::ViewStrictProportions()
{
    if (!ScoreView || !CurrentSong)
        return;
    ScoreView->StrictProportions = Action(QStringLiteral("Affichage_Proportions_Strictes"))->isChecked() ? 1 : 0;
    // Strict proportions affect both the track layout and the cursor's bar.
    ScoreView->TrackChanged(CursorTrack());
    ScoreView->BarChanged(CurrentSong->Cursor.Cell);
    paintBoxPartition_->update();
}

void TMainForm::ViewLetRingOrDynamics(QAction* action)
{
    // The config flag is written only when Config exists, and the flag is chosen by the action's
    // object name. The repaint is forced in any case.
    if (Config) {
        if (action->objectName() == QLatin1String("Affichage_MontrerLetRing"))
            Config->ShowLetRingNotes = action->isChecked();
        else
            Config->ShowDynamic = action->isChecked();
    }
    if (ScoreView)
        ScoreView->ForceRepaint = 1;
    paintBoxPartition_->update();
}

void TMainForm::ViewStandardNotation()
{
    if (!ScoreView || !CurrentSong)
        return;
    const bool shown = Action(QStringLiteral("Affichage_StandardNotation"))->isChecked();
    ScoreView->ShowNotation = shown ? 1 : 0;
    if (Config)
        Config->StandardNotation = shown;
    cPartition& song = *CurrentSong;
    // A negative string number means the cursor is on the staff. Once notation is hidden, the
    // cursor moves to the cursor note's string when that note is real (not ScratchNote) with
    // String of at least 1, and otherwise to string 1. For example, a note on string 3 keeps the
    // cursor on 3, while the scratch note sends it to 1.
    if (!shown && song.Cursor.StringNo < 0) {
        // Off the staff: onto the string of the cursor note, or the beat's first string.
        const cNote* note = song.Cursor.Note;
        const int string = note && note != &song.ScratchNote && note->String >= 1 ? note->String : 1;
        song.SetCursorString(string);
    }
    ScoreView->ForceRepaint = 1;
    // Hiding or showing the staff changes the row height, and action states are refreshed because
    // the cursor may have moved.
    ScoreView->UpdateRowHeight();
    RefreshActionStates();
    ScoreView->TrackChanged(CursorTrack());
    paintBoxPartition_->update();
}


void TMainForm::GridVerticalScrolled(int value)
{
    if (!CurrentSong)
        return;
    // rows is how many whole grid cells fit in the visible height. With a height of 200 and a cell
    // size of 20, rows is 10: 10 tracks satisfy 10 < 11 and fit, while 11 tracks need scrolling,
    // and a value of v makes track v+1 the mixer's first track.
    const int rows = paintBoxGrid_->height() / OrchestreCellSize;
    if (CurrentSong->TrackCount < rows + 1) {
        if (tableMixage_)
            tableMixage_->SetPremNumPiste(1);
        // When everything fits, the mixer starts at track 1 and the bar is reset and disabled.
        // Calling setValue(0) on a non-zero value fires valueChanged(0) and re-enters this method
        // once. On that pass the value is 0 and the bar is still enabled, so it is disabled there.
        // The guard stops any further work once the bar is disabled at zero.
        if (value != 0 || scrollGridV_->isEnabled()) {
            scrollGridV_->setValue(0);
            scrollGridV_->setEnabled(false);
        }
    } else if (tableMixage_) {
        tableMixage_->SetPremNumPiste(value + 1);
    }
    RefreshGrid();
}

void TMainForm::ScoreHorizontalScrolled()
{
    if (!ScoreView)
        return;
    // Repaints only when the bar's value differs from the last value seen, so timer ticks during a
    // motionless drag cost nothing.
    if (ScoreView->ScrollXSeen != scrollScoreH_->value())
        paintBoxPartition_->update();
    ScoreView->ScrollXSeen = scrollScoreH_->value();
}

void TMainForm::wheelEvent(QWheelEvent* event)
{
    const QPoint inCentre = centralWidget()->mapFromGlobal(event->globalPosition().toPoint());
    const QRect bottom(bottomArea_->mapTo(centralWidget(), QPoint(0, 0)), bottomArea_->size());
    // The wheel drives the grid's vertical bar when the pointer is over the bottom area, and the
    // score's vertical bar otherwise.
    QScrollBar* bar = bottom.contains(inCentre) ? scrollGridV_ : scrollScoreV_;
    // Each event moves exactly one step whatever the size of the delta. A negative y (wheel down)
    // increases the value, and the value stays between 0 and the bar's maximum. The event is
    // always accepted.
    if (event->angleDelta().y() < 0 && bar->value() < bar->maximum())
        bar->setValue(bar->value() + 1);
    else if (event->angleDelta().y() > 0 && bar->value() > 0)
        bar->setValue(bar->value() - 1);
    event->accept();
}

// --- options, help, about ---

void TMainForm::OpenPreferencesDialog()
{
    // Action states are refreshed only when OpenPreferences returns true.
    if (OpenPreferences(TFPref::General, this))
        RefreshActionStates();
}

void TMainForm::OpenHelpIndex()
{
    ShowHelpTopic(0, this);
}

void TMainForm::OpenAbout()
{
    // Runs modally and is destroyed when exec returns.
    TFApropos about(this);
    about.exec();
}

void TMainForm::ChooseHelpLanguage(int helpLanguage)
{
    // Stores the choice, selects the matching help file and updates the help-language menu checks.
    HelpLanguage = helpLanguage;
    SelectHelpFile();
    UpdateHelpLanguageMenu(*this);
}

// --- languages ---

void TMainForm::BuildLanguageMenu()
{
    QMenu* menu = Submenu(QStringLiteral("TBSI_Language"));
    if (!menu)
        return;
    // The menu is rebuilt from scratch. QMenu::clear deletes the items it owns, which here is
    // every item made below. The submenu's icon is cleared and then set again only if the current
    // language is one of the first four.
    menu->clear();
    menu->menuAction()->setIcon(QIcon());
    for (int i = 0; i < LanguageNames.size(); ++i) {
        const QString& name = LanguageNames[i];
        // The older build's menu runs on without a separator after the fourth language.
        if (i == 4 && !OlderBuild())
            menu->addSeparator();
        auto* item = new QAction(name, menu);
        item->setObjectName(QStringLiteral("Mn_Options_LangueLog%1").arg(i));
        item->setProperty("tag", i);
        item->setCheckable(true);
        item->setChecked(name == LanguageName);
        // Only the first four languages get a flag icon. Each of those is enabled only when its
        // language file exists, while the rest are always enabled.
        if (i < 4) {
            item->setIcon(FlagImage(i));
            item->setEnabled(QFileInfo::exists(LanguageFilePath(name)));
            if (item->isChecked())
                menu->menuAction()->setIcon(FlagImage(i));
        }
        // Each item captures its own index, and its check mark comes from comparing its name with
        // LanguageName.
        connect(item, &QAction::triggered, this, [this, i] { ChangeLanguage(i); });
        menu->addAction(item);
    }
}

void TMainForm::ChangeLanguage(int languageIndex)
{
    // An out-of-range index returns before the wait cursor is set, so the override cursor is
    // always restored.
    if (languageIndex < 0 || languageIndex >= LanguageNames.size())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LanguageName = LanguageNames[languageIndex];
    LoadLanguage(LanguageName);
    BuildMessageTable();
    TranslateMainWindow(*this);
    // The Open submenu's title is copied from the freshly translated Open action.
    Submenu(QStringLiteral("TBSI_Open"))->setTitle(Action(QStringLiteral("Fichier_Ouvrir"))->text());
    RefreshTitleAndStatus();
    Tools().RelabelTonics();
    if (Scales())
        Scales()->LoadScales();
    const int help = HelpLanguageOf(LanguageName);
    // The help language follows the interface language only when it maps to a help action that is
    // visible.
    if (const char* action = HelpLanguageAction(help); action && Action(QString::fromLatin1(action))->isVisible()) {
        HelpLanguage = help;
        SelectHelpFile();
        UpdateHelpLanguageMenu(*this);
    }
    // Rebuilding the menu moves the check mark and flag to the new language.
    BuildLanguageMenu();
    QApplication::restoreOverrideCursor();
}

// --- recent files ---

void TMainForm::RebuildRecentFiles()
{
    // Every menu tagged with the runtime list "TBMRUList1" by an '@' token in FillMenu or
    // FillToolbar is refilled, whether it sits in the menu bar or in a toolbar drop-down.
    for (QMenu* menu : findChildren<QMenu*>()) {
        if (menu->property("runtimeList").toString() != QLatin1String("TBMRUList1"))
            continue;
        // Only actions with a "recentFile" property are removed, so other items in the same menu
        // stay. deleteLater defers deletion until control returns to the event loop.
        for (QAction* old : menu->actions())
            if (old->property("recentFile").isValid()) {
                menu->removeAction(old);
                old->deleteLater();
            }
        const QStringList items = RecentFiles.Items();
        for (int i = 0; i < items.size(); ++i) {
            const QString path = items[i];
            auto* item = new QAction(RecentFiles.MenuText(i), menu);
            item->setProperty("recentFile", path);
            // The path is captured by value, so each item opens its own file through a file host
            // made at the time it is triggered.
            connect(item, &QAction::triggered, this, [this, path] {
                TMainFormFileHost host(*this);
                FileActions::OpenRecent(host, path);
            });
            menu->addAction(item);
        }
    }
}
