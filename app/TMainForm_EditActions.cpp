// The main window's editing actions of notes, beats, bars, tracks, durations, effects,
// dynamics and fingering, and the effect dialogs the song's effect commands open.

#include "app/TMainForm_EditActions.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>

#include "app/TFEffetBend.h"
#include "app/TFEffetBrush.h"
#include "app/TFEffetGraceNote.h"
#include "app/TFEffetTremoloBar.h"
#include "app/TFEffetTrill.h"
#include "model/cPartition.h"

// ---------------------------------------------------------------------------------------------
// Effect dialogs

namespace {

// Empty by default, in which case RunDialog falls back to exec.
EffectDialogHandler dialogHandler;

QWidget* DialogParent()
{
    // The dialogs are parented to the active window; with none active, activeWindow returns null
    // and the dialog is top-level.
    return QApplication::activeWindow();
}

int RunDialog(QDialog& dialog)
{
    if (dialogHandler)
        return dialogHandler(dialog);
    return dialog.exec();
}

} // namespace

EffectDialogHandler SetEffectDialogHandler(EffectDialogHandler handler)
{
    // The old handler is moved out first and returned, so the caller can reinstall it.
    EffectDialogHandler previous = std::move(dialogHandler);
    dialogHandler = std::move(handler);
    return previous;
}

TEffectDialogWindows& MainEffectDialogs()
{
    // A single instance lasts for the program's lifetime, and InstallEffectDialogWindows passes
    // its address.
    static TEffectDialogWindows dialogs;
    return dialogs;
}

void InstallEffectDialogWindows()
{
    InstallEffectDialogs(&MainEffectDialogs());
}

bool TEffectDialogWindows::EditCurve(cPartition& song, bool tremoloBar, double soundingTicks, cEffet_Bend& curve)
{
    std::unique_ptr<TFEffetCurve> dialog;
    // Both dialogs derive from TFEffetCurve, so the rest of the method treats bend and tremolo bar
    // alike.
    if (tremoloBar)
        dialog = std::make_unique<TFEffetTremoloBar>(DialogParent());
    else
        dialog = std::make_unique<TFEffetBend>(DialogParent());
    dialog->Song = &song;
    dialog->ShowSoundingLength(soundingTicks);
    // A curve whose Type is 0 counts as absent, so the dialog starts with no preset curve.
    dialog->Preset(curve.Type != 0 ? &curve : nullptr);
    if (RunDialog(*dialog) != QDialog::Accepted)
        return false;
    const std::unique_ptr<cEffet_Bend> result = dialog->Editor.BuildCurve();
    // After OK the curve is replaced; if the editor builds no curve, it is reset to a default
    // cEffet_Bend and true is still returned.
    if (result)
        curve = *result;
    else
        curve = cEffet_Bend();
    return true;
}

int TEffectDialogWindows::EditGraceNote(cPartition& song, cEffet_Appogiature& grace, bool isNew, int noteFret,
                                        int fretCount)
{
    TFEffetGraceNote dialog(DialogParent());
    dialog.Preset(&song, grace, isNew, noteFret, fretCount);
    dialog.Suspended = false;
    const int result = RunDialog(dialog);
    if (result == QDialog::Accepted)
        return GraceNoteOK;
    // A dialog closed without OK yields GraceNoteClear when the user asked to clear, and
    // GraceNoteCancel otherwise.
    return dialog.ClearRequested ? GraceNoteClear : GraceNoteCancel;
}

bool TEffectDialogWindows::EditTrill(int noteFret, int fretCount, int& trillFret, int& period)
{
    TFEffetTrill dialog(DialogParent());
    dialog.Preset(noteFret, period, fretCount);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    // trillFret and period change only after OK; period also seeds the dialog.
    trillFret = dialog.TrillFret();
    period = dialog.Period();
    return true;
}

bool TEffectDialogWindows::EditStroke(cPartition& song, cEffets_Accord& effects, bool down, int& duration,
                                      bool& rasgueado)
{
    TFEffetBrush dialog(DialogParent());
    dialog.Preset(&song, effects, down, duration, rasgueado);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    // duration and rasgueado are read in as presets and written back only on OK.
    duration = dialog.SelectedDuration();
    rasgueado = dialog.Rasgueado();
    return true;
}
