// The chord command: the chord dialog over the cursor beat.
#include "model/ChordDialogService.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"

namespace {

// This default object is used whenever no dialog has been installed.
ChordDialogService cancellingDialog;
ChordDialogService* installedDialog = nullptr;

} // namespace

// Returns the installed dialog, or the default one. Installing null goes back to the default.
ChordDialogService& ChordDialog()
{
    return installedDialog ? *installedDialog : cancellingDialog;
}

void InstallChordDialog(ChordDialogService* dialog)
{
    installedDialog = dialog;
}

bool cPartition::EditChordDiagram()
{
    cAccord* beat = Cursor.Beat;
    if (!beat || !Cursor.Cell) {
        CancelDialogEdit();
        return false;
    }
    // This is taken before the dialog runs, because the dialog can change the beat.
    const bool wasEmpty = beat->Status == BeatEmpty || beat->Status == BeatRest;
    if (!ChordDialog().RunChordDialog(*this)) {
        CancelDialogEdit();
        return false;
    }
    // The dialog may have moved or replaced the cursor beat, so it is read again.
    beat = Cursor.Beat;
    StoreCursorForUndo();
    if (beat && wasEmpty && beat->Diagramme) {
        // An empty beat or a rest takes the chord's notes.
        const TDiagramme& chord = beat->Diagramme->Record;
        bool any = false;
        // Strings are numbered from 1 and stop at the smaller of the beat's note count and the
        // diagram's string count. A negative fret leaves that string as it was.
        for (int s = 1; s <= beat->NoteCount && s <= TDiagramme::StringCount; ++s) {
            const int fret = chord.Frets[size_t(s - 1)];
            if (fret < 0)
                continue;
            cNote& note = *beat->Note(s);
            // A slot that held no note also gets the default dynamic.
            if (note.Type == NoteNone)
                note.Dynamic = uint8_t(DefaultDynamicSetting());
            note.Type = NoteNormal;
            note.Fret = int8_t(fret);
            any = true;
        }
        // The beat becomes normal only if at least one fret was placed.
        if (any)
            beat->Status = BeatNormal;
    }
    ClearCursorFlags();
    NotifyCursorCellChanged();
    RefreshView();
    RefreshCursorTrackRow();
    MarkModified(false);
    PushUndoSnapshot();
    return true;
}
