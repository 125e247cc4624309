// Note entry and beat editing at the edit cursor: fret digits (two-digit frets, the banjo's
// fifth string), staff notes, percussion notes, dead notes, ties, rests, linked beats, semitone
// steps, deleting notes and beats, inserting and copying beats, durations, dynamics and
// fingering. Each runs inside the edit-command frame; an "inner" call is a step of another
// command and leaves the frame to it.

#include <algorithm>

#include "model/AutoFingering.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/Notation.h"

namespace {

// Returns true at the first of the beat's NoteCount slots whose type is not NoteNone, and false
// when every slot is empty or NoteCount is 0.
bool AnyNotePresent(const cAccord& beat)
{
    for (int i = 0; i < beat.NoteCount; ++i)
        if (beat.Notes[i].Type != NoteNone)
            return true;
    return false;
}

// A tie continuing the previous note: no effects, ghost, accent, fingering or drum part.
void MakeTie(cNote& note)
{
    note.Type = NoteTie;
    ResetNoteAttributes(note);
}

} // namespace

// A beat and a note must both be set, and the note must have a slot number above 0 in the beat; a
// staff position or an unset note fails.
bool cPartition::CursorOnRealNote() const
{
    return Cursor.Beat && Cursor.Note && Cursor.Beat->SlotNumber(Cursor.Note) > 0;
}

// Two-digit frets: on a normal string "2" then "5" gives 25, and "3" then "0" gives 30. "3" then
// "1".."9" restarts at the new digit. "4".."9" as the first digit end the entry at once. On a
// percussion track every first digit waits for a second one. clearPending forces the next digit to
// start a new fret.
void cPartition::EnterFretDigit(int digit, bool clearPending)
{
    if (!CursorOnRealNote() || Cursor.StringNo < 1 || digit < 0 || digit > 9)
        return;
    const cPiste* track = CursorTrack();
    if (!track)
        return;
    cNote& note = *Cursor.Note;

    StoreCursorForUndo();
    Cursor.Beat->Status = BeatNormal;
    // A slot that was empty takes the default dynamic; an existing note keeps its own.
    if (note.Type == NoteNone)
        note.Dynamic = uint8_t(DefaultDynamicSetting());
    note.Type = NoteNormal;

    // The banjo's short fifth string lacks frets 1..5: a typed fret it lacks is read as that
    // many semitones over the open string, and becomes the fret on the neck that sounds it.
    const int string = Cursor.StringNo;
    // A string without fret 1 is treated as the banjo's short fifth string.
    const bool shortString = !track->HasFret(string, 1, FingeringHighestFret);
    auto onTheNeck = [&](int typed) {
        return track->HasFret(string, typed, FingeringHighestFret)
                   ? typed
                   : track->FretForPitch(string, track->StringPitch(string, 0) + typed);
    };
    int fret = note.Fret;
    if (PendingSecondDigit) {
        if (shortString) {
            fret = track->SoundingFret(string, fret) * 10 + digit;   // the first digit as typed
            // Tens that would pass 30 drop the first digit and keep the new one alone.
            if (fret > 30)
                fret = digit;
            fret = onTheNeck(fret);
        } else if (fret == 3 && digit > 0 && !track->Percussion) {
            // Frets stop at 30: "3" then "1".."9" starts a new single digit.
            fret = digit;
        } else {
            fret = fret * 10 + digit;
        }
        PendingSecondDigit = false;
    } else {
        fret = digit;
        PendingSecondDigit = (digit >= 1 && digit <= 3) || track->Percussion;
        // On the short string a typed digit that is not a fret of the neck is moved to the neck
        // fret that sounds it. A second digit is then awaited for 0..3, so that the typed value
        // can still become two digits.
        if (shortString && fret != onTheNeck(fret)) {
            fret = onTheNeck(fret);
            PendingSecondDigit = digit <= 3;
        }
    }
    note.Fret = int8_t(fret);
    if (clearPending)
        PendingSecondDigit = false;

    // The undo store at the start and the snapshot at the end frame the edit; the beat is played
    // only after the fret is written.
    Selection.Active = false;
    NotifyCursorCellChanged();
    RefreshView();
    RefreshCursorTrackRow();
    MarkModified(false);
    PlayCursorBeat();
    PushUndoSnapshot();
}

// Works only when the cursor is on a staff row (StringNo 0 or below), whose staff position is
// -StringNo. Mode 2 deletes the note shown there, mode 1 enters one, and any other mode changes
// nothing.
void cPartition::EnterOrDeleteStaffNote(int mode)
{
    if (!Cursor.Beat || !Cursor.Cell || Cursor.StringNo > 0)
        return;
    const cPiste* track = CursorTrack();
    if (!track)
        return;
    const int position = -Cursor.StringNo;

    if (mode == 2) {
        // Positions are recomputed first so that the lookup sees the beat as it stands now.
        ComputeStaffPositions(Cursor.Cell);
        int string = 0;
        if (!DrumKeyToString(*this, position, *Cursor.Beat, string))
            return;   // nothing shown there: no change, no snapshot, no sound
        StoreCursorForUndo();
        // An inner delete: the undo store above and the snapshot below make it one step, and the
        // cursor is put back on the same staff position.
        DeleteNoteAtCursor(true);
        SetCursorStringFresh(-position);
    } else if (mode == 1) {
        int fret = 0;
        if (!StaffStepToFret(*this, position, track->Capo, fret))
            return;   // no string can play the pitch
        cNote* note = Cursor.Note;
        cAccord* beat = Cursor.Beat;
        // The cursor takes the staff position before the undo store, so undo returns to it.
        Cursor.StringNo = -position;
        StoreCursorForUndo();
        beat->Status = BeatNormal;
        note->Type = NoteNormal;
        note->Fret = int8_t(fret);
        Selection.Active = false;
        RetakeStaffNote();
    } else {
        return;
    }
    NotifyCursorCellChanged();
    RefreshView();
    RefreshCursorTrackRow();
    MarkModified(false);
    PlayCursorBeat();
    PushUndoSnapshot();
}

// The drum key is stored in Fret and the part in PercussionVariant. No sound is played, unlike
// fret entry.
void cPartition::EnterPercussionNote(int key, int part)
{
    if (!CursorOnRealNote())
        return;
    StoreCursorForUndo();
    Cursor.Beat->Status = BeatNormal;
    Cursor.Note->Type = NoteNormal;
    Cursor.Note->Fret = int8_t(key);
    Cursor.Note->PercussionVariant = uint8_t(part);
    ClearCursorFlags();
    NotifyCursorCellChanged();
    RefreshView();
    RefreshCursorTrackRow();
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::ToggleDeadNote()
{
    if (!CursorOnRealNote())
        return;
    StoreCursorForUndo();
    // Clearing the slot first drops the note's earlier attributes before it is marked dead.
    Cursor.Beat->ClearNoteSlot(*Cursor.Note);
    Cursor.Beat->Status = BeatNormal;
    Cursor.Note->Type = NoteDead;
    FinishCellEdit(false);
}

void cPartition::ToggleTie()
{
    if (!CursorOnRealNote())
        return;
    StoreCursorForUndo();
    Cursor.Beat->Status = BeatNormal;
    MakeTie(*Cursor.Note);
    FinishCellEdit(false);
}

// With inner true the caller owns the undo store and the finishing. All notes and the beat's
// effects go in either case.
void cPartition::SetRest(bool inner)
{
    cAccord* beat = Cursor.Beat;
    if (!beat)
        return;
    if (!inner)
        StoreCursorForUndo();
    beat->ClearAllNoteSlots();
    beat->Effets.reset();
    beat->Status = BeatRest;
    if (!inner)
        FinishCellEdit(false);
}

// The beat before is the previous beat in the cell or, on a cell's first beat, the last beat of
// the previous cell of the track. Example: that beat has notes on strings 2 and 4 and this beat
// already holds string 4, so only string 2 becomes a tie.
void cPartition::LinkBeat()
{
    cAccord* beat = Cursor.Beat;
    if (!beat || !Cursor.Cell)
        return;
    const cAccord* previous = beat->Prev;
    if (!previous && Cursor.Cell->PrevInTrack)
        previous = Cursor.Cell->PrevInTrack->LastBeat();
    if (!previous)
        return;   // the first beat of the track has nothing to continue

    StoreCursorForUndo();
    for (int s = 1; s <= beat->NoteCount; ++s) {
        cNote& slot = beat->Notes[s - 1];
        const cNote* before = previous->Note(s);
        if (slot.Type != NoteNone || !before)
            continue;
        if (before->Type == NoteNormal || before->Type == NoteTie) {
            MakeTie(slot);
            // The beat turns normal only when at least one tie was made; a beat where no slot was
            // linked keeps its status.
            beat->Status = BeatNormal;
        }
    }
    if (Cursor.StringNo < 0)
        RetakeStaffNote();
    FinishCellEdit(false);
}

void cPartition::MoveNoteString(int direction)
{
    if (!CursorOnRealNote())
        return;
    cNote& note = *Cursor.Note;
    const int fret = note.Fret;
    // Direction 1 raises the fret by one semitone and 2 lowers it, within frets 0..30. Any other
    // direction, or a note that is not normal, changes nothing.
    const bool up = direction == 1;
    if (note.Type != NoteNormal || (up && fret >= 30) || (!up && fret <= 0) ||
        (direction != 1 && direction != 2))
        return;

    StoreCursorForUndo();
    note.Fret = int8_t(fret + (up ? 1 : -1));
    SetCursorString(note.String);
    ComputeStaffPositions(Cursor.Cell);
    ToggleStaffRow();
    FinishCellEdit(true);
}

void cPartition::DeleteNoteAtCursor(bool inner)
{
    cAccord* beat = Cursor.Beat;
    if (!beat)
        return;
    // A rest beat has no note to delete, so the whole beat goes.
    if (beat->Status == BeatRest) {
        DeleteBeat(inner);
        return;
    }
    if (!inner)
        StoreCursorForUndo();
    if (CursorOnRealNote())
        beat->ClearNoteSlot(*Cursor.Note);
    // Example: the only note of a beat is deleted, so the beat becomes empty. If a beat follows,
    // it turns into a rest; the cell's last beat stays empty.
    beat->Status = AnyNotePresent(*beat) ? BeatNormal : BeatEmpty;
    if (beat->Status == BeatEmpty && beat->Next)
        SetRest(true);   // part of this edit: one snapshot in all
    if (!inner)
        FinishCellEdit(false);
}

void cPartition::DeleteBeat(bool inner)
{
    cAccord* beat = Cursor.Beat;
    cMesurePiste* cell = Cursor.Cell;
    if (!beat || !cell)
        return;
    if (!inner)
        StoreCursorForUndo();
    const cPiste* track = CursorTrack();
    // The slots are reset to the track's string count, or to the beat's own count when there is no
    // track.
    cell->ResetBeat(*beat, track ? track->StringCount : beat->NoteCount);
    // The cell's last beat is only reset, never removed.
    if (beat->Next) {
        // The next beat takes the place (and the number) of the one removed.
        const int number = Cursor.BeatNo;
        cell->DeleteBeat(beat);
        Cursor.Beat = nullptr;
        MoveCursorToBeat(number);
    }
    SetCursorStringFresh(Cursor.StringNo);
    cell->CheckDuration();
    if (!inner)
        FinishCellEdit(false);
}

void cPartition::InsertBeat()
{
    cAccord* beat = Cursor.Beat;
    cMesurePiste* cell = Cursor.Cell;
    if (!beat || !cell)
        return;
    StoreCursorForUndo();
    // On an empty beat nothing is inserted, but the edit is still marked and a snapshot is pushed.
    if (beat->Status != BeatEmpty) {
        cAccord* inserted = cell->InsertBeatBefore(beat);
        if (inserted) {
            const cPiste* track = CursorTrack();
            Cursor.Beat = inserted;   // same beat number
            cell->ResetBeat(*inserted, track ? track->StringCount : beat->NoteCount);
            inserted->Duration = beat->Duration;
            inserted->Dotted = beat->Dotted;
            inserted->Tuplet = beat->Tuplet;
            inserted->ComputeTicks(false);
            inserted->ApplyDurationToNotes();
            // SetRest works on Cursor.Beat, so the cursor must already point at the inserted beat
            // here.
            SetRest(true);
            cell->CheckDuration();
            SetCursorStringFresh(Cursor.StringNo);
            ClearCursorFlags();
            NotifyCursorCellChanged();
            RefreshView();
            RefreshCursorTrackRow();
        }
    }
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::CopyBeatToEnd()
{
    cAccord* beat = Cursor.Beat;
    cMesurePiste* cell = Cursor.Cell;
    if (!beat || !cell || beat->Status == BeatEmpty)
        return;
    StoreCursorForUndo();
    cAccord* copy = cell->InsertBeatAfter(cell->LastBeat());
    if (!copy)
        return;
    CopyBeat(*beat, *copy);
    // The copy drops the chord diagram but keeps the notes and the duration.
    copy->Diagramme.reset();
    GoToNextBeat();
    if (Cursor.StringNo < 0)
        RetakeStaffNote();
    else
        SetCursorString(Cursor.StringNo);
    cell->CheckDuration();
    FinishCellEdit(false);
}

void cPartition::SetDuration(int target, int kind, int value)
{
    cAccord* beat = Cursor.Beat;
    if (!beat || !Cursor.Cell)
        return;
    StoreCursorForUndo();
    if (target == 0) {
        // While a selection is active, a beat-level change leaves the cursor beat as it is.
        if (!Selection.Active) {
            if (kind == 0)
                beat->Duration = int8_t(value);
            else if (kind == 1)
                beat->Dotted = !beat->Dotted;
            else if (kind == 2)
                beat->Tuplet = value;
            beat->ComputeTicks(false);
            beat->ApplyDurationToNotes();
            Cursor.Cell->CheckDuration();
        }
    } else if (CursorOnRealNote()) {
        cNote& note = *Cursor.Note;
        if (kind == 0)
            note.Duration = int8_t(value);
        else if (kind == 1)
            note.Dotted = !note.Dotted;
        else if (kind == 2)
            note.Tuplet = uint8_t(note.Tuplet == 1 ? beat->Tuplet : 1);
        note.ComputeTicks();
        // A note keeps its own duration only when its length differs from the beat's. Example: a
        // half note on a quarter beat is its own; a quarter note there is not.
        note.OwnDuration = note.Ticks != beat->Ticks;
    }
    PendingSecondDigit = false;
    NotifyCursorCellChanged();
    RefreshView();
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::SetDynamic(int value)
{
    cAccord* beat = Cursor.Beat;
    // Dynamics run 1..8; out-of-range values change nothing.
    if (!beat || value < 1 || value > 8)
        return;
    StoreCursorForUndo();
    // With the main window's chord option checked, every slot of the beat, empty ones too, takes
    // the value.
    if (MainWindow().DynamicAccordChecked()) {
        for (int i = 0; i < beat->NoteCount; ++i)
            beat->Notes[i].Dynamic = uint8_t(value);
    } else if (CursorOnRealNote()) {
        Cursor.Note->Dynamic = uint8_t(value);
    }
    PendingSecondDigit = false;
    NotifyCursorCellChanged();
    RefreshView();
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::SetFingering(bool left, int finger)
{
    if (!CursorOnRealNote() || finger < 0 || finger > 4)
        return;
    StoreCursorForUndo();
    int8_t& field = left ? Cursor.Note->LeftFinger : Cursor.Note->RightFinger;
    // Choosing the finger already set clears it to -1. Example: left finger 2 with 2 chosen gives
    // -1; with 3 chosen it gives 3.
    field = field == finger ? int8_t(-1) : int8_t(finger);
    PendingSecondDigit = false;
    NotifyCursorCellChanged();
    RefreshView();
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::SetLeftFingering(int finger)
{
    SetFingering(true, finger);
}

void cPartition::SetRightFingering(int finger)
{
    SetFingering(false, finger);
}
