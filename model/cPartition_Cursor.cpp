// The edit cursor's moves: the Navigate dispatcher behind the main window's keys and actions,
// the entry beat and the bar appended when the cursor walks past the end, the staff row, the
// marker moves and the beat selection.

#include <algorithm>

#include "model/CellWatch.h"
#include "model/Services.h"
#include "model/cPartition.h"

// ---------------------------------------------------------------------------------------------
// Small cursor helpers

void cPartition::RetakeStaffNote()
{
    // The staff records are derived data; make sure they describe the cell as it is now.
    ComputeStaffPositions(Cursor.Cell);
    Cursor.Note = StaffNoteAtCursor();
}

// A negative n is a staff-row position stored negated, and the note is taken again from the staff
// records. Zero or positive goes to SetCursorString.
void cPartition::SetCursorStringFresh(int n)
{
    if (n < 0) {
        Cursor.StringNo = n;
        RetakeStaffNote();
    } else {
        SetCursorString(n);
    }
}

// A free function that forwards to the song's CursorCellChanged.
void SongCellBeatsChanged(cPartition& song, const cMesurePiste& cell)
{
    song.CursorCellChanged(cell);
}

void cPartition::CursorCellChanged(const cMesurePiste& cell)
{
    // Changes to any cell other than the cursor's are ignored.
    if (Cursor.Cell != &cell)
        return;
    const int count = int(cell.BeatCount);
    if (Cursor.Beat) {
        // The cursor's numbered slot is checked first, and the whole cell is scanned only if that
        // fails.
        if (cell.Beat(Cursor.BeatNo) == Cursor.Beat)
            return;
        // Pointers are only compared here: the beat may be gone. A beat still there keeps the
        // cursor as it is (the caller renumbers it where it must).
        for (int n = 1; n <= count; ++n)
            if (cell.Beat(n) == Cursor.Beat)
                return;
    }
    // A cell left with no beats holds no beat for the cursor, and the note falls back to
    // ScratchNote.
    if (count == 0) {
        Cursor.Beat = nullptr;
        Cursor.Note = &ScratchNote;
        return;
    }
    // The beat number is brought within the new count: on beat 5 of a cell that now holds 3 beats,
    // the cursor moves to beat 3.
    Cursor.BeatNo = std::clamp<int>(Cursor.BeatNo, 1, count);
    Cursor.Beat = cell.Beat(Cursor.BeatNo);
    cNote* note = nullptr;
    // Only a string number within 1..MaxStrings picks a note here; a staff-row cursor or an
    // out-of-range number gets ScratchNote.
    if (Cursor.StringNo > 0 && Cursor.StringNo <= cAccord::MaxStrings) {
        // A beat just inserted has no slots yet: the cursor takes the slot of its string,
        // which the beat gets when it is reset.
        note = Cursor.Beat->NoteCount == 0 ? &Cursor.Beat->Notes[std::size_t(Cursor.StringNo - 1)]
                                           : Cursor.Beat->Note(Cursor.StringNo);
    }
    Cursor.Note = note ? note : &ScratchNote;
}

void cPartition::PlaceCursor(int bar, int track, int beat)
{
    // In a song without bars or tracks the cursor holds no cell or beat, and its note is
    // ScratchNote.
    if (BarCount < 1 || TrackCount < 1) {
        Cursor.Cell = nullptr;
        Cursor.Beat = nullptr;
        Cursor.Note = &ScratchNote;
        return;
    }
    // Bar and track are clamped, so asking for bar 50 of 40 gives bar 40. The beat is clamped to
    // the cell's beats, and is 1 when the cell has none.
    Cursor.BarNo = std::clamp(bar, 1, int(BarCount));
    Cursor.TrackNo = std::clamp(track, 1, int(TrackCount));
    Cursor.Cell = CellAt(Cursor.BarNo, Cursor.TrackNo);
    const int beats = Cursor.Cell ? int(Cursor.Cell->BeatCount) : 0;
    Cursor.BeatNo = beats > 0 ? std::clamp(beat, 1, beats) : 1;
    Cursor.Beat = Cursor.Cell ? Cursor.Cell->Beat(Cursor.BeatNo) : nullptr;
    ClearCursorFlags();
    // String 0 is taken as 1. Other values are kept, and a negative one stays on the staff row.
    SetCursorStringFresh(Cursor.StringNo == 0 ? 1 : Cursor.StringNo);
}

void cPartition::MoveCursorToBeat(int n)
{
    if (!Cursor.Cell)
        return;
    const int beats = int(Cursor.Cell->BeatCount);
    // In a cell without beats the cursor is left as it is.
    if (beats < 1)
        return;
    n = std::clamp(n, 1, beats);
    Cursor.Beat = Cursor.Cell->Beat(n);
    Cursor.BeatNo = n;
}

void cPartition::MoveCursorToBar(int n)
{
    // An out-of-range number is ignored, not clamped.
    if (n < 1 || n > BarCount)
        return;
    SetCursorBar(n);
}

bool cPartition::DropEmptyCursorBeat()
{
    cAccord* beat = Cursor.Beat;
    cMesurePiste* cell = Cursor.Cell;
    // Only an empty beat that is not the first of its cell is dropped. Returns true when a beat
    // was dropped.
    if (!beat || !cell || beat->Status != BeatEmpty || !beat->Prev)
        return false;
    // The number is taken before the delete, and the cursor lands on the beat before: dropping
    // beat 4 leaves the cursor on beat 3.
    const int previous = Cursor.BeatNo - 1;
    cell->DeleteBeat(beat);
    Cursor.Beat = nullptr;
    MoveCursorToBeat(std::max(previous, 1));
    SetCursorStringFresh(Cursor.StringNo);
    cell->CheckDuration();
    ClearCursorFlags();
    return true;
}

void cPartition::SelectBeats(int n)
{
    // Marks the selection active with n beats and redraws; the cursor does not move.
    Selection.Active = true;
    Selection.Count = n;
    RefreshView();
}

void cPartition::GoToMarker(int n)
{
    // Markers are counted from 1 along the chain. An n past the last marker stops on the last one,
    // and an n below 2 gives the first: with 3 markers, n = 5 goes to the third.
    cMarker* marker = FirstMarker;
    if (!marker || !marker->Bar)
        return;
    for (int i = 1; i < n && marker->Next; ++i)
        marker = marker->Next;
    DropEmptyCursorBeat();
    MoveCursorToBar(marker->Bar->Number);
    MoveCursorToBeat(1);
    SetCursorStringFresh(Cursor.StringNo);
    ClearCursorFlags();
    View().BarChanged(Cursor.Cell);
    RefreshView();
    RefreshCursorTrackRow();
}

// ---------------------------------------------------------------------------------------------
// The moves of Navigate (each moves only; Navigate redraws)

void cPartition::GoToPreviousMarker()
{
    // The search starts at the bar before the cursor's, so a marker on the cursor's own bar is
    // skipped. With no earlier marker nothing moves, and any empty entry beat is kept.
    for (cMesure* bar = Cursor.Cell ? Cursor.Cell->Mesure->Prev : nullptr; bar; bar = bar->Prev) {
        if (bar->Marker) {
            DropEmptyCursorBeat();
            MoveCursorToBar(bar->Number);
            MoveCursorToBeat(1);
            return;
        }
    }
}

void cPartition::GoToNextMarker()
{
    for (cMesure* bar = Cursor.Cell ? Cursor.Cell->Mesure->Next : nullptr; bar; bar = bar->Next) {
        if (bar->Marker) {
            DropEmptyCursorBeat();
            MoveCursorToBar(bar->Number);
            MoveCursorToBeat(1);
            return;
        }
    }
}

bool cPartition::FindShownTrack(bool downFirst)
{
    const cPiste* reached = CursorTrack();
    if (!reached)
        return false;
    // Walks from the cursor track down the Next links or up the Prev links to the nearest track
    // shown in the multitrack view.
    auto search = [&](bool down) -> const cPiste* {
        for (const cPiste* t = down ? reached->Next : reached->Prev; t; t = down ? t->Next : t->Prev)
            if (t->ShownInMultitrack)
                return t;
        return nullptr;
    };
    const cPiste* found = search(downFirst);
    if (!found)
        found = search(!downFirst);
    // If no other track is shown, the cursor's own track is marked shown and the cursor stays on
    // it.
    if (!found) {
        CursorTrack()->ShownInMultitrack = true;
        return false;
    }
    SetCursorTrack(found->Number);
    return true;
}

void cPartition::GoToTrackMove(int move, int n)
{
    int target = 0;
    // The moves are 0 first, 1 previous, 2 next, 3 last and 4 track n. First and last give 0 when
    // the cursor is already there, and any target outside 1..TrackCount is ignored, so "previous"
    // from track 1 does nothing.
    switch (move) {
    case 0:
        target = Cursor.TrackNo == 1 ? 0 : 1;
        break;
    case 1:
        target = Cursor.TrackNo - 1;
        break;
    case 2:
        target = Cursor.TrackNo + 1;
        break;
    case 3:
        target = Cursor.TrackNo == TrackCount ? 0 : TrackCount;
        break;
    case 4:
        target = n;
        break;
    default:
        return;
    }
    if (target < 1 || target > TrackCount || !Cursor.Cell)
        return;

    // While playing, the cursor follows the music: its beat is the one being played.
    const double playedTime = Cursor.Beat ? BeatStartTime(Cursor.Beat) : 0.0;
    DropEmptyCursorBeat();
    SetCursorTrack(target);
    MoveCursorToBeat(1);
    const cPiste* track = CursorTrack();
    // In the multitrack view a hidden target is stepped over. The search goes down first for the
    // first and next moves, and up first for previous and last. An explicit track number is kept
    // even when that track is hidden.
    if (move != 4 && View().MultiTrack() && track && !track->ShownInMultitrack) {
        FindShownTrack(move == 0 || move == 2);
        MoveCursorToBeat(1);
    }
    SetCursorStringFresh(Cursor.StringNo);

    if (Midi().Playing()) {
        // The playback goes on at the same place, on the new track.
        Midi().SeekInBar(Cursor.Cell, playedTime);
        MoveCursorToBar(Midi().CurrentBarNumber());
        MoveCursorToBeat(Midi().CurrentBeatNumber());
        SetCursorStringFresh(Cursor.StringNo);
    }
    AfterCursorMove();
}

void cPartition::GoToFirstBar()
{
    DropEmptyCursorBeat();
    MoveCursorToBar(1);
    MoveCursorToBeat(1);
}

void cPartition::GoToPreviousBar()
{
    DropEmptyCursorBeat();
    if (Cursor.BarNo > 1) {
        MoveCursorToBar(Cursor.BarNo - 1);
        // Going back a bar lands on the last beat of that bar. On bar 1 the cursor only goes to
        // beat 1.
        MoveCursorToBeat(Cursor.Cell ? int(Cursor.Cell->BeatCount) : 1);
    } else {
        MoveCursorToBeat(1);
    }
}

void cPartition::GoToNextBar()
{
    DropEmptyCursorBeat();
    if (Cursor.BarNo < BarCount) {
        MoveCursorToBar(Cursor.BarNo + 1);
        MoveCursorToBeat(1);
        return;
    }
    // On the last bar a bar is appended first; this is an undo step of its own but does not
    // mark the song modified.
    StoreCursorForUndo();
    cMesure* bar = InsertBarAfter(LastBar());
    if (!bar)
        return;   // the song holds as many bars as it can
    ResetBarHeader(bar);
    // The orchestra header and grid are refreshed for the new bar before the cursor moves onto it.
    MainWindow().RepaintOrchestreHeader();
    MainWindow().RefreshOrchestreGrid();
    MoveCursorToBar(bar->Number);
    MoveCursorToBeat(1);
    SetCursorStringFresh(Cursor.StringNo);
    PushUndoSnapshot();
}

void cPartition::GoToLastBar()
{
    DropEmptyCursorBeat();
    MoveCursorToBar(BarCount);
    MoveCursorToBeat(Cursor.Cell ? int(Cursor.Cell->BeatCount) : 1);
}

void cPartition::GoToBarDialog()
{
    // An answer outside 1..BarCount leaves everything as it is.
    const int n = MainWindow().AskGoToBar(Cursor.BarNo, BarCount);
    if (n < 1 || n > BarCount)
        return;
    DropEmptyCursorBeat();
    MoveCursorToBar(n);
    MoveCursorToBeat(1);
}

void cPartition::GoToFirstBeat()
{
    // Already on beat 1: nothing happens, and an empty beat is not dropped either.
    if (Cursor.BeatNo == 1)
        return;
    DropEmptyCursorBeat();
    MoveCursorToBeat(1);
}

void cPartition::GoToPreviousBeat()
{
    // Dropping an empty entry beat already puts the cursor on the previous beat, so that counts as
    // the whole move.
    if (DropEmptyCursorBeat())
        return;
    if (Cursor.BeatNo > 1)
        MoveCursorToBeat(Cursor.BeatNo - 1);
    else
        GoToPreviousBar();
}

void cPartition::GoToNextBeat()
{
    cAccord* beat = Cursor.Beat;
    cMesurePiste* cell = Cursor.Cell;
    if (!beat || !cell)
        return;
    // From an empty entry beat the cursor goes on to the next bar, which appends a bar when on the
    // last one.
    if (beat->Status == BeatEmpty) {
        GoToNextBar();
        return;
    }
    if (beat->Next) {
        MoveCursorToBeat(Cursor.BeatNo + 1);
        return;
    }
    // On the last beat, when CheckDuration returns true, the cursor goes on to the next bar;
    // otherwise an entry beat is added.
    if (cell->CheckDuration()) {
        GoToNextBar();
        return;
    }
    // The entry beat: an empty beat after the last one, filled by the next entry and dropped
    // again when the cursor leaves it empty.
    StoreCursorForUndo();
    cAccord* entry = cell->InsertBeatAfter(beat);
    if (!entry)
        return;
    const cPiste* track = CursorTrack();
    // The new beat is reset for the track's string count, or 0 when there is no track.
    cell->ResetBeat(*entry, track ? track->StringCount : 0);
    MoveCursorToBeat(Cursor.BeatNo + 1);
    SetCursorStringFresh(Cursor.StringNo);
    cell->CheckDuration();
    PushUndoSnapshot();
}

void cPartition::GoToLastBeat()
{
    // Nothing happens from an empty entry beat.
    if (!Cursor.Beat || !Cursor.Cell || Cursor.Beat->Status == BeatEmpty)
        return;
    MoveCursorToBeat(Cursor.Cell->BeatCount);
}

void cPartition::GoToAdjacentString(bool up)
{
    const cPiste* track = CursorTrack();
    if (!track)
        return;
    if (Cursor.StringNo > 0) {
        // Up lowers the string number and the ends wrap around: up from string 1 of 6 goes to 6,
        // and down from 6 goes to 1.
        int s = Cursor.StringNo + (up ? -1 : 1);
        if (s < 1)
            s = track->StringCount;
        else if (s > track->StringCount)
            s = 1;
        SetCursorString(s);
        return;
    }
    // On the staff row the position stays within its band of 31 positions.
    const int shift = NotationOctaveShift(track);
    // With a shift of 0 the band runs from 21 to 51, and with 12 from 9 to 39. Going up from the
    // top jumps to the bottom, and going down from the bottom jumps to the top.
    const int low = 21 - shift;
    const int high = 51 - shift;
    int position = -Cursor.StringNo + (up ? 1 : -1);
    if (up && position >= high)
        position = low;
    else if (!up && position <= low)
        position = high;
    SetCursorStringFresh(-position);
}

void cPartition::ToggleStaffRow()
{
    const cPiste* track = CursorTrack();
    if (!track || !Cursor.Beat)
        return;
    ComputeStaffPositions(Cursor.Cell);
    if (Cursor.StringNo < 0) {
        const cNote* note = StaffNoteAtCursor();
        // Leaving the staff row lands on the string of the note under the cursor. Without one it
        // lands on the middle string, e.g. 3 of 6, or 1 for a single string.
        const int s = note != &ScratchNote ? int(note->String) : std::max(track->StringCount / 2, 1);
        SetCursorString(s);
        return;
    }
    // Entering the staff row takes the staff position recorded for the cursor note's string, when
    // there is such a note. Otherwise it uses 22 with an octave shift of 12, and 34 with any other
    // shift.
    int position = NotationOctaveShift(track) == 12 ? 22 : 34;
    const cNote* note = Cursor.Note;
    if (note && note != &ScratchNote && note->Type != NoteNone) {
        const cStaffRecords* staff = Cursor.Beat->Staff.get();
        for (int k = 0; staff && k < staff->Count; ++k) {
            if (staff->Notes[k].String == Cursor.StringNo) {
                position = staff->Notes[k].StaffPosition;
                break;
            }
        }
    }
    SetCursorStringFresh(-position);
}

// ---------------------------------------------------------------------------------------------
// Navigate

void cPartition::Navigate(int group, int move, int n)
{
    if (!Cursor.Cell)
        return;
    cPiste* oldTrack = CursorTrack();
    const int oldTrackNo = Cursor.TrackNo;

    // The groups are 0 markers, 1 tracks, 2 bars, 3 beats, 4 strings and 5 the staff-row toggle.
    // An unknown group returns before any redraw.
    switch (group) {
    case 0:
        if (move == 1)
            GoToPreviousMarker();
        else if (move == 2)
            GoToNextMarker();
        break;
    case 1:
        GoToTrackMove(move, n);
        break;
    case 2:
        switch (move) {
        case 0: GoToFirstBar(); break;
        case 1: GoToPreviousBar(); break;
        case 2: GoToNextBar(); break;
        case 3: GoToLastBar(); break;
        case 4: GoToBarDialog(); break;
        default: break;
        }
        break;
    case 3:
        switch (move) {
        case 0: GoToFirstBeat(); break;
        case 1: GoToPreviousBeat(); break;
        case 2: GoToNextBeat(); break;
        case 3: GoToLastBeat(); break;
        default: break;
        }
        break;
    case 4:
        if (move == 1 || move == 2)
            GoToAdjacentString(move == 1);
        break;
    case 5:
        ToggleStaffRow();
        break;
    default:
        return;
    }

    // After each known group the flags are cleared and the note is taken again from the cell as it
    // now is.
    ClearCursorFlags();
    SetCursorStringFresh(Cursor.StringNo);

    // Track moves redraw in their own way: the multitrack view updates the bar, while the
    // single-track view repaints for the new track. The old track's orchestra row is refreshed
    // when the track changed.
    if (group == 1) {
        Midi().MixTableSyncSelected();
        if (View().MultiTrack()) {
            View().BarChanged(Cursor.Cell);
        } else {
            View().ForceRepaint();
            View().TrackChanged(CursorTrack());
        }
        RefreshView();
        if (CursorTrack() != oldTrack)
            MainWindow().RefreshOrchestreGridRow(oldTrack, oldTrackNo, true);
        RefreshCursorTrackRow();
        return;
    }
    View().BarChanged(Cursor.Cell);
    RefreshView();
    // The cursor track's row is refreshed only after marker, bar and beat moves.
    if (group == 0 || group == 2 || group == 3)
        RefreshCursorTrackRow();
}
