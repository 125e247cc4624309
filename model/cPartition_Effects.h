#pragma once
// The effect commands' dialogs as the song's effect commands reach them (cPartition::EditBend,
// EditTremoloBar, EditGraceNote, EditTrill, EditBrushDown, EditBrushUp), and the choices the
// effect dialogs keep while the program runs.
//
// The program installs the real windows (TFEffetBend, TFEffetTremoloBar, TFEffetGraceNote,
// TFEffetTrill, TFEffetBrush) at start; tests install scripted ones. With nothing installed
// every dialog answers as if it was cancelled.

#include "model/cEffets.h"

class cPartition;

// How the grace-note dialog was closed.
enum GraceNoteDialogResult { GraceNoteOK = 1, GraceNoteCancel = 2, GraceNoteClear = 3 };

class EffectDialogServices {
public:
    virtual ~EffectDialogServices() = default;

    // TFEffetBend (tremoloBar false) or TFEffetTremoloBar: shows the sounding length in ticks
    // under the grid, presets the grid from curve (Type 0: no stored curve) and, on OK (true),
    // leaves in curve the grid's type (0 none), amplitude and points in position order.
    virtual bool EditCurve(cPartition& /*song*/, bool /*tremoloBar*/, double /*soundingTicks*/,
                           cEffet_Bend& /*curve*/)
    {
        return false;
    }

    // TFEffetGraceNote over the grace note of the song's cursor note, which it edits while it
    // is open. A new grace note is preset with the note's fret and the form's defaults; an
    // existing one with its own values. fretCount: the highest fret OK accepts.
    virtual int EditGraceNote(cPartition& /*song*/, cEffet_Appogiature& /*grace*/, bool /*isNew*/,
                              int /*noteFret*/, int /*fretCount*/)
    {
        return GraceNoteCancel;
    }

    // TFEffetTrill preset with the note's fret and a period (1 eighth, 2 sixteenth, 3 thirty-
    // second); on OK (true) the trill fret and period chosen.
    virtual bool EditTrill(int /*noteFret*/, int /*fretCount*/, int& /*trillFret*/, int& /*period*/)
    {
        return false;
    }

    // TFEffetBrush for the down (or up) stroke of the song's cursor beat, whose stroke duration
    // and rasgueado flag it writes into effects while it is open. Preset with duration (1..6)
    // and rasgueado; on OK (true) they hold the choice.
    virtual bool EditStroke(cPartition& /*song*/, cEffets_Accord& /*effects*/, bool /*down*/, int& /*duration*/,
                            bool& /*rasgueado*/)
    {
        return false;
    }
};

EffectDialogServices& EffectDialogs();
// Installs an implementation (not owned); nullptr puts the cancelling one back.
void InstallEffectDialogs(EffectDialogServices* dialogs);

// The trill period chosen last (1 eighth, 2 sixteenth, 3 thirty-second); 1 at start.
extern int LastTrillPeriod;

// Set by the grace-note, stroke and chord dialogs when they close with their own listen option
// on, so that the action that opened them does not play the cursor beat once more; the action
// clears it after use.
extern bool SkipBeatPreview;
