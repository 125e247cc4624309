#pragma once
// The main window's editing actions of notes, beats, bars, tracks, durations, effects, dynamics
// and fingering: each a thin handler that may refuse to act during playback, calls one operation
// of the current song and may play the edited beat.
//
// The effect dialogs as the main window runs them for the song's effect commands
// (model/cPartition_Effects.h): each window created, preset, shown modally and read after it
// closes. Tests install a handler that plays each dialog instead of showing it modally.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "model/cPartition_Effects.h"

class TEffectDialogWindows : public EffectDialogServices {
public:
    bool EditCurve(cPartition& song, bool tremoloBar, double soundingTicks, cEffet_Bend& curve) override;
    int EditGraceNote(cPartition& song, cEffet_Appogiature& grace, bool isNew, int noteFret, int fretCount) override;
    bool EditTrill(int noteFret, int fretCount, int& trillFret, int& period) override;
    bool EditStroke(cPartition& song, cEffets_Accord& effects, bool down, int& duration, bool& rasgueado) override;
};

// The program's effect dialogs; InstallEffectDialogWindows makes the song's commands use them.
TEffectDialogWindows& MainEffectDialogs();
void InstallEffectDialogWindows();

// Plays a dialog in place of its modal run and returns the dialog's result (QDialog::Accepted
// for OK). Returns the handler it replaces.
using EffectDialogHandler = std::function<int(QDialog&)>;
EffectDialogHandler SetEffectDialogHandler(EffectDialogHandler handler);

class QAction;
class QObject;

// How an editing action behaves around its operation.
enum class EditActionPattern {
    PlayAfter,      // nothing while playing; the beat is played when the operation changed it
    DialogEffect,   // the same, unless the dialog's own listen option played it already
    NotPlaying,     // nothing while playing
    Always,         // whatever the state
    StopFirst,      // playback stops first
};

// The pattern of an editing action; false for an action that is not one of them.
bool EditActionPatternOf(const QString& action, EditActionPattern& pattern);

// Runs an editing action by name with its tag (the handler of the action); stop executes
// Lecture_Stop. False for an action that is not an editing action.
bool RunEditAction(const QString& action, int tag, const std::function<void()>& stop);

// Connects the editing actions of a window: find gives the window's action of a name (nullptr
// when it has none), stop executes its Lecture_Stop. The check marks of checkable actions are
// put back to the song's state after each use.
void ConnectEditActions(QObject* window, const std::function<QAction*(const QString&)>& find,
                        const std::function<void()>& stop);

// The names of every editing action.
const std::vector<QString>& EditActionNames();
