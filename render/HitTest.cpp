// A click on the score: the track, bar, beat and string or staff step under the point become
// the edit cursor.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "model/Services.h"
#include "model/cPartition.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/LayoutSettings.h"

namespace {

int Round(double v) { return int(std::nearbyint(v)); }

} // namespace

THitTestResult cAffichage::HitTest(int x, int y)
{
    THitTestResult result;
    cPartition* song = Song();
    if (!song || song->Busy || !paintBox_ || !song->FirstTrack)
        return result;
    ScorePaintBox& box = *paintBox_;
    EnsureRowHeight();
    const int R = RowHeight();
    const TParamEcran& p = ScreenSettings;

    // A click during playback stops it here and restarts it at the new place.
    const bool wasPlaying = Playing();
    if (wasPlaying) {
        MainWindow().SetPlaybackTimers(false, false);
        MainWindow().ProcessPendingMessages();
        Midi().SetPlaying(false);
        Midi().StopPlayback();
    }

    cPiste* oldTrack = CursorTrack();
    const int oldTrackNo = song->Cursor.TrackNo;
    const int v = box.VerticalPosition();
    const int h = PageMode ? 0 : box.HorizontalPosition();

    // The track: in the multitrack view the row under the point; with no shown track (the
    // count is 0), the cursor's track.
    cPiste* track = nullptr;
    if (MultiTrack && VisibleTrackCount > 0 && R > 0) {
        const int row = int(std::floor(double(y) / R)) + v + 1;
        int t = ((row % VisibleTrackCount) + VisibleTrackCount) % VisibleTrackCount;
        if (t == 0)
            t = VisibleTrackCount;
        int rank = 0;
        for (cPiste* k = song->FirstTrack; k; k = k->Next)
            if (k->ShownInMultitrack && ++rank == t) {
                track = k;
                break;
            }
    }
    if (!track)
        track = oldTrack ? oldTrack : song->FirstTrack;

    // The cell: the first of the track whose bar extent holds the point.
    const double sx = double(x) + h - p.MargeGaucheLignes;
    const double sy = double(y) + double(v) * R;
    cMesurePiste* cell = nullptr;
    for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack) {
        const cMesure& bar = *c->Mesure;
        const double right = bar.PosX + Round(bar.BeatsWidth * bar.Stretch + bar.FixedWidth);
        const double top = double(bar.PosY) + track->RowTop;
        if (sx >= bar.PosX && sx <= right && sy >= top && sy <= top + R) {
            cell = c;
            break;
        }
    }

    cAccord* beat = nullptr;
    const bool afterEnd = cell == nullptr;
    if (afterEnd) {
        // After the end of the track (or in no bar at all): its last beat.
        for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
            cell = c;
        if (wasPlaying) {
            Midi().StartPlayback(*song);
            return result;
        }
        beat = cell ? cell->LastBeat() : nullptr;
    } else {
        // The beat drawn nearest to the point; of two as near, the earlier.
        int best = INT_MAX;
        for (cAccord* b = cell->FirstBeat; b; b = b->Next) {
            const int d = std::abs(b->DrawnX - x);
            if (d < best) {
                best = d;
                beat = b;
            }
        }
    }
    if (!cell || !beat) {
        if (wasPlaying)
            Midi().StartPlayback(*song);
        return result;
    }

    // The point inside the track block: a staff step or a string.
    ComputeTrackLayout(track);
    const double yr = sy - (double(cell->Mesure->PosY) + track->RowTop);
    bool onStaff = false;
    int step = 0;
    if (ShowNotation && !track->Percussion) {
        step = Round((p.StaffStepBase - yr) * 2 / 7);
        if (step < 21)
            step = 21;
        onStaff = step <= 51;
    }
    int string = 1;
    bool wellAbove = false;
    if (!onStaff) {
        string = Round((yr - p.TabTop) / std::max(1, p.EspLignes)) + 1;
        if (string < 1) {
            if (string < 0 && !wasPlaying)
                wellAbove = true;
            string = 1;
        }
        if (string > track->StringCount)
            string = std::max(1, track->StringCount);
    }

    // Move the cursor there.
    if (beat->Status != BeatEmpty)
        song->DropEmptyCursorBeat();
    song->SetCursorTrack(track->Number);
    song->SetCursorBar(cell->Mesure->Number);
    song->SetCursorBeat(cell->IndexOf(beat) + 1);   // its place after a dropped entry beat
    if (onStaff) {
        song->Cursor.StringNo = song->NotationOctaveShift(track) - step;
        song->Cursor.Note = song->StaffNoteAtCursor();
    } else {
        song->SetCursorString(string);
    }
    song->Selection.Active = false;

    BarChanged(song->Cursor.Cell);
    if (wasPlaying)
        Midi().StartPlayback(*song);
    else
        song->RefreshView();

    if (song->Cursor.TrackNo != oldTrackNo) {
        song->AfterCursorMove();
        MainWindow().RefreshOrchestreGridRow(oldTrack, oldTrackNo, true);
    }
    MainWindow().RefreshOrchestreGridRow(CursorTrack(), song->Cursor.TrackNo, true);
    Midi().MixTableSyncSelected();

    cAccord* cursorBeat = song->Cursor.Beat;
    if (afterEnd && cursorBeat && cursorBeat->Status != BeatEmpty) {
        song->Navigate(3, 2);
        return result;
    }

    // What a double click would open.
    if (wellAbove && cursorBeat && cursorBeat->Diagramme)
        result.DblClickDiagram = true;
    const cMesurePiste* cursorCell = song->Cursor.Cell;
    if (cursorCell && !cursorCell->PrevInTrack && cursorCell->FirstBeat
        && x <= cursorCell->FirstBeat->DrawnX - 10) {
        if (song->Cursor.StringNo > 0)
            result.DblClickTimeSignature = true;
        else
            result.DblClickKeySignature = true;
    }
    return result;
}
