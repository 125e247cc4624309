// The edit-command frame: the short sequence of steps around every editing command (store the
// cursor for undo, change the song, tell the score view, redraw, mark the song modified with
// the automatic backup, play the beat, push an undo snapshot), the modified state and the
// reset of a song to its new-song state.

#include "model/Globals.h"
#include "model/Services.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "settings/cConfig.h"

namespace {

bool AutoBackupOn()
{
    return Config && Config->AutoBackup;
}

int AutoBackupEvery()
{
    return Config ? Config->AutoBackupEvery : 0;
}

} // namespace

cPiste* cPartition::CursorTrack() const
{
    if (Cursor.Cell && Cursor.Cell->Piste)
        return Cursor.Cell->Piste;
    return TrackAt(Cursor.TrackNo);
}

// ---------------------------------------------------------------------------------------------
// Frame steps

void cPartition::StoreCursorForUndo()
{
    // The history follows the current song only.
    if (UndoHistory && CurrentSong.get() == this)
        UndoHistory->StoreCursor();
}

void cPartition::PushUndoSnapshot()
{
    if (UndoHistory && CurrentSong.get() == this)
        UndoHistory->PushSnapshot(false);
}

void cPartition::ClearCursorFlags()
{
    Selection.Active = false;
    PendingSecondDigit = false;
}

void cPartition::RefreshCursorTrackRow()
{
    MainWindow().RefreshOrchestreGridRow(CursorTrack(), Cursor.TrackNo, true);
}

void cPartition::RefreshScorePaintBox()
{
    // What a repaint of the score's paint box does: every line is painted again.
    if (Busy)
        return;
    View().ForceRepaint();
    View().Paint();
}

void cPartition::NotifyCursorCellChanged()
{
    View().BarChanged(Cursor.Cell);
}

void cPartition::PlayCursorBeat()
{
    Midi().PlayCurrentBeat(*this);
}

void cPartition::FinishCellEdit(bool playBeat)
{
    ClearCursorFlags();
    NotifyCursorCellChanged();
    RefreshView();
    RefreshCursorTrackRow();
    MarkModified(false);
    if (playBeat)
        PlayCursorBeat();
    PushUndoSnapshot();
}

void cPartition::BeginBarHeaderEdit()
{
    StoreCursorForUndo();
    DropEmptyCursorBeat();
    SetCursorBeat(1);
    SetCursorStringFresh(Cursor.StringNo);
}

void cPartition::FinishBarHeaderEdit()
{
    ClearCursorFlags();
    View().ForceRepaint();
    View().TrackChanged(CursorTrack());
    RefreshView();
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::FinishBarListEdit(bool cellNotification)
{
    ClearCursorFlags();
    if (cellNotification) {
        View().BarChanged(Cursor.Cell);
    } else {
        View().ForceRepaint();
        View().TrackChanged(CursorTrack());
    }
    RefreshView();
    MainWindow().RepaintOrchestreHeader();
    MainWindow().RefreshOrchestreGrid();
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::FinishTrackListEdit(cPiste* track)
{
    View().SetTrackPanelHeight();
    View().CountVisibleTracks();
    View().TrackChanged(track ? track : CursorTrack());
    RefreshScorePaintBox();
    Midi().MixTableFill();
    MainWindow().RefreshOrchestreGrid();
    MarkModified(false);
}

void cPartition::FinishEffectEdit()
{
    View().BarChanged(Cursor.Cell);
    RefreshView();
    MarkModified(false);
    StoreCursorForUndo();
    PushUndoSnapshot();
}

void cPartition::FinishToolEdit()
{
    Selection.Active = false;
    View().ForceRepaint();
    RefreshView();
    MarkModified(false);
    PushUndoSnapshot();
}

void cPartition::CancelDialogEdit()
{
    MainWindow().UpdateActionStates();
}

// ---------------------------------------------------------------------------------------------
// Modified state

void cPartition::MarkModified(bool noBackup)
{
    // The edit may have moved notes between staff positions.
    if (Cursor.StringNo < 0 && !Midi().Playing())
        RetakeStaffNote();

    ++EditCounter;
    if (AutoBackupOn() && EditCounter >= AutoBackupEvery() && !noBackup) {
        // A failed backup never stops the edit; SaveSongFile tells the user when the file
        // cannot be created.
        SaveAutoBackup(*this);
        EditCounter = 0;
    }

    if (Modified && !Pristine)
        return;
    Modified = true;
    ModifiedSinceOpening = true;
    Pristine = false;
    MainWindow().SetSaveEnabled(true);
}

void cPartition::NewSong()
{
    // The new-song defaults are built on an empty song.
    BulkBuild = true;
    while (FirstBar)
        DeleteBar(FirstBar);
    while (FirstTrack)
        DeleteTrack(FirstTrack);
    BulkBuild = false;
    DeleteAllMarkers();
    ReindexBars();
    ReindexTracks();
    FileName.clear();
    InitNewSong();
    RefreshWholeSong(TSongRefresh::Renewed);
}
