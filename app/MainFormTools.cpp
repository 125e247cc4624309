// The main window's musician's tools: the fretboard and keyboard views docked in their
// toolbars, the scales window kept from its first use, and the actions that open the tools.
#include "app/MainForm.h"

#include <QAction>
#include <QScreen>
#include <QToolBar>

#include "app/MainFormPanels.h"
#include "app/ProgramBlock.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/Services.h"
#include "platform/BuildVariant.h"
#include "tools/TFBatterie.h"
#include "tools/TFFretBoard.h"
#include "tools/TFKeyBoard.h"
#include "tools/TFScales.h"
#include "tools/TFSearchOnWeb.h"
#include "tools/TFTuner.h"
#include "tools/ToolWindows.h"

// Builds the fretboard and keyboard boards, docks each in its own toolbar and lets both reach the
// scales window, the key field and the tool services; the scales window is made on its first
// opening and kept for later ones. The three accessors cast the stored windows back to their
// types, so each yields null until its window exists. ConnectToolHandlers ties the Tools actions
// to the Open functions, each of which stops playback before a tool appears.
// UpdatePercussionAssistant shows, hides or creates the percussion picker from the action's check,
// the cursor track and the playback state.
TFFretBoard* TMainForm::FretBoard() const
{
    return qobject_cast<TFFretBoard*>(FretBoardWindow.data());
}

TFKeyBoard* TMainForm::KeyBoard() const
{
    return qobject_cast<TFKeyBoard*>(KeyBoardWindow.data());
}

TFScales* TMainForm::Scales() const
{
    return qobject_cast<TFScales*>(ScalesWindow.data());
}

void TMainForm::CreateToolWindows()
{
    toolWindows_ = std::make_unique<TToolWindows>();
    auto* fret = new TFFretBoard;
    auto* keys = new TFKeyBoard;
    // The boards open the scales by triggering the Tools_Scales action, so they take the same path
    // as the menu, through whatever handler ConnectToolHandlers connected to it.
    fret->OpenScales = [this] { Action(QStringLiteral("Tools_Scales"))->trigger(); };
    keys->OpenScales = fret->OpenScales;
    // False until OpenScales has made the scales window, since Scales() is null before then.
    fret->ScalesVisible = [this] { return Scales() && Scales()->isVisible(); };
    keys->ScalesVisible = fret->ScalesVisible;
    fret->KeyTarget = KeyField();
    keys->KeyTarget = KeyField();
    Toolbar(QStringLiteral("TBToolbar_Fretboard"))->addWidget(fret);
    Toolbar(QStringLiteral("TBToolbar_Keyboard"))->addWidget(keys);
    // The boards are stored in the form and in the holder before InstallToolServices, and the Init
    // calls come last, once both boards can be reached that way.
    FretBoardWindow = fret;
    KeyBoardWindow = keys;
    toolWindows_->FretBoard = fret;
    toolWindows_->KeyBoard = keys;
    // The form keeps ownership of the holder through toolWindows_; only a raw pointer is handed
    // on.
    InstallToolServices(toolWindows_.get());
    fret->InitFretBoard();
    keys->InitKeyBoard();
}

// Called when a toolbar is shown: the matching board is set up again, brought to the current beat
// and repainted; any other toolbar is ignored.
void TMainForm::BoardToolbarShown(QToolBar* bar)
{
    if (bar == Toolbar(QStringLiteral("TBToolbar_Fretboard")) && FretBoard()) {
        FretBoard()->InitFretBoard();
        FretBoard()->UpdateFretBoardBeat();
        FretBoard()->RefreshFretBoard();
    } else if (bar == Toolbar(QStringLiteral("TBToolbar_Keyboard")) && KeyBoard()) {
        KeyBoard()->InitKeyBoard();
        KeyBoard()->UpdateKeyBoardBeat();
        KeyBoard()->RefreshKeyBoard();
    }
}

void TMainForm::ConnectToolHandlers()
{
    // A missing action is skipped without error; the handler runs with the form as context, so the
    // connection ends with the form.
    auto on = [this](const char* name, auto handler) {
        if (QAction* action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("Tools_Scales", [this] { OpenScales(); });
    on("Tools_GuitarTuner", [this] { OpenTuner(); });
    on("Fichier_SearchOnTheWeb", [this] { OpenWebSearch(); });
}

void TMainForm::OpenScales()
{
    ExecuteStop();
    // The older build shows the fretboard beside the scales, the later one the keyboard.
    SetToolbarShown(OlderBuild() ? QStringLiteral("TBToolbar_Fretboard") : QStringLiteral("TBToolbar_Keyboard"), true);
    SyncToolbarChecks();
    // Made once with the form as parent and then reused; the holder is filled only when
    // CreateToolWindows has made it.
    if (!Scales()) {
        auto* scales = new TFScales(FretBoard(), KeyBoard(), this);
        ScalesWindow = scales;
        if (toolWindows_)
            toolWindows_->Scales = scales;
    }
    // The modal exec starts only when the window is not already showing.
    if (!Scales()->isVisible())
        Scales()->exec();
}

void TMainForm::UpdatePercussionAssistant()
{
    QAction* action = Action(QStringLiteral("Tools_PercussionAssistant"));
    const cPiste* track = CurrentSong ? CurrentSong->CursorTrack() : nullptr;
    const bool playing = MidiEngine && MidiEngine->Playing();
    // Example: with the action checked, the cursor on a percussion track and the engine stopped,
    // the picker shows; if the next call comes during playback, it is hidden but kept.
    if (action && action->isChecked() && track && track->Percussion && !playing) {
        if (!PercussionAssistantWindow) {
            auto* picker = new TFBatterie(this);
            // Closing forgets the picker and unchecks the action, so later updates do not reopen
            // it until the action is checked again.
            picker->Closed = [this] {
                PercussionAssistantWindow = nullptr;
                if (QAction* a = Action(QStringLiteral("Tools_PercussionAssistant")))
                    a->setChecked(false);
            };
            picker->FocusMainWindow = [this] {
                activateWindow();
                if (KeyField())
                    KeyField()->setFocus();
            };
            PercussionAssistantWindow = picker;
            // It opens beside the score, off the menus and toolbars.
            picker->adjustSize();
            // The score's rectangle in screen coordinates; with no screen, the score rectangle
            // itself bounds the placement.
            const QRect score(ScorePaintBox()->mapToGlobal(QPoint(0, 0)), ScorePaintBox()->size());
            const QRect screen = this->screen() ? this->screen()->availableGeometry() : score;
            // adjustSize comes first, so the frame size passed in matches the picker's content.
            picker->move(TFBatterie::PlaceBeside(score, picker->frameGeometry().size(), screen));
        }
        if (PercussionAssistantWindow->isHidden())
            PercussionAssistantWindow->show();
    } else if (PercussionAssistantWindow) {
        PercussionAssistantWindow->hide();
    }
}

void TMainForm::OpenTuner()
{
    ExecuteStop();
    // The tuner lives on the stack and is gone once its modal loop returns.
    TFTuner tuner(nullptr, this);
    tuner.exec();
}

void TMainForm::OpenWebSearch()
{
    ExecuteStop();
    TFSearchOnWeb search(this);
    search.exec();
}
