#pragma once
// The effect dialogs as the main window runs them for the song's effect commands
// (model/cPartition_Effects.h): each window created, preset, shown modally and read after it
// closes. Tests install a handler that plays each dialog instead of showing it modally.

#include <QDialog>
#include <functional>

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
