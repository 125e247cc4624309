/*
 * Owns a song's bars, tracks and markers in vectors of unique pointers, and keeps three kinds of
 * links consistent with them: the Prev/Next chains of bars, tracks and markers, each cell's links
 * within its track and within its bar, and the Number fields used as lookup hints. Bars own their
 * cells, so inserting or deleting a bar or track first relinks every cell the change touches, then
 * changes the vectors. BulkBuild suspends renumbering and cursor moves during mass changes, and
 * Busy suspends repainting. CopySong reshapes a target song to the source's grid, reusing its
 * objects, then copies cells, bars, markers and tracks in that order, leaving the cursor pointers
 * for the caller to rebuild.
 */
#include "model/cPartition.h"

#include <algorithm>
#include <unordered_set>

#include "model/Globals.h"
#include "platform/ParallelWork.h"
#include "model/Services.h"
#include "model/Timing.h"
#include "settings/TextLookup.h"

// Informations exists from construction on, so InitNewSong and the refreshes can dereference it
// without a check.
cPartition::cPartition()
    : Informations(std::make_unique<cInformations>())
{
}

cPartition::~cPartition()
{
    // With both flags set, this class's renumbering, cursor placement and repaint steps are
    // skipped during the teardown.
    BulkBuild = true;
    Busy = true;
    DeleteEverything();
}

namespace {

// A position in the cells of a song, bar by bar and in each bar track by track.
struct CellWalk {
    // Read-only reference to the song's bars; bar and cell are the indexes of the next slot to
    // hand out.
    const std::vector<std::unique_ptr<cMesure>>& bars;
    size_t bar = 0;
    size_t cell = 0;

    // The cell slot at the position (nullptr past the last cell), then one position on.
    template <class Cells>
    std::unique_ptr<cMesurePiste>* Next(Cells cellsOf)
    {
        // The loop skips bars that have no cells and stops past the last bar.
        while (bar < bars.size()) {
            auto& cells = cellsOf(*bars[bar]);
            if (cell < cells.size())
                return &cells[cell++];
            ++bar;
            cell = 0;
        }
        return nullptr;
    }
};

void Prefetch(const void* p)
{
    // A null pointer is not prefetched; the prefetch itself is only a hint to the processor.
    if (p)
        __builtin_prefetch(p);
}

} // namespace

void cPartition::DeleteEverything()
{
    // Bars own the cells; the cells only point at the tracks, so bars go first. Freeing a
    // large song waits on memory: the cells are freed in order, and the cells ahead, their
    // beat lists and their first beats are asked for early (each cell does the same for the
    // rest of its beats).
    auto cellsOf = [](cMesure& bar) -> std::vector<std::unique_ptr<cMesurePiste>>& { return bar.Cells; };
    // Four walkers over the same cells: current frees them, and the others run 8, 4 and 2 cells
    // ahead.
    CellWalk current{Bars}, cellAhead{Bars}, listAhead{Bars}, beatsAhead{Bars};
    // After these advances, the first loop pass sees cell 8 for the cell object, cell 4 for its
    // beat buffer and cell 2 for its first two beats, while cell 0 is freed.
    for (int i = 0; i < 8; ++i)
        cellAhead.Next(cellsOf);
    for (int i = 0; i < 4; ++i)
        listAhead.Next(cellsOf);
    for (int i = 0; i < 2; ++i)
        beatsAhead.Next(cellsOf);
    while (std::unique_ptr<cMesurePiste>* slot = current.Next(cellsOf)) {
        if (const auto* c = cellAhead.Next(cellsOf))
            Prefetch(c->get());
        // The walkers ahead read only slots that current has not reached, so those cells still
        // exist when their data is prefetched.
        if (const auto* c = listAhead.Next(cellsOf); c && *c)
            Prefetch((*c)->Beats.data());
        if (const auto* c = beatsAhead.Next(cellsOf); c && *c) {
            const auto& beats = (*c)->Beats;
            for (size_t k = 0; k < beats.size() && k < 2; ++k)
                for (size_t line = 0; line < sizeof(cAccord); line += 64)
                    Prefetch(reinterpret_cast<const char*>(beats[k].get()) + line);
        }
        // Frees the cell and, through its destructor, its beats, leaving an empty pointer in the
        // bar's vector.
        slot->reset();
    }
    // Bars are freed after their cells, then tracks, then markers.
    Bars.clear();
    Tracks.clear();
    Markers.clear();
    // Heads and counts are cleared so the song reads as empty; none of them points at freed
    // objects any more.
    FirstBar = nullptr;
    FirstTrack = nullptr;
    FirstMarker = nullptr;
    BarCount = 0;
    TrackCount = 0;
    MarkerCount = 0;
}

cMesurePiste* cPartition::CellAt(int bar, int track) const
{
    // The track number counts from 1, as cMesure::Cell does; a missing bar or an out-of-range
    // track gives nullptr.
    const cMesure* b = BarAt(bar);
    return b ? b->Cell(track) : nullptr;
}

int cPartition::IndexOfBar(const cMesure* bar) const
{
    if (!bar)
        return -1;
    // Same lookup as for a cell's beats: Number - 1 is tried first. The last-element check finds
    // bars appended under BulkBuild, when ReindexBars leaves the numbers unwritten.
    const int hint = bar->Number - 1;
    if (hint >= 0 && hint < int(Bars.size()) && Bars[hint].get() == bar)
        return hint;
    if (!Bars.empty() && Bars.back().get() == bar)
        return int(Bars.size()) - 1;
    for (int i = 0; i < int(Bars.size()); ++i)
        if (Bars[i].get() == bar)
            return i;
    return -1;
}

int cPartition::IndexOfTrack(const cPiste* track) const
{
    if (!track)
        return -1;
    // Same lookup scheme as for bars.
    const int hint = track->Number - 1;
    if (hint >= 0 && hint < int(Tracks.size()) && Tracks[hint].get() == track)
        return hint;
    if (!Tracks.empty() && Tracks.back().get() == track)
        return int(Tracks.size()) - 1;
    for (int i = 0; i < int(Tracks.size()); ++i)
        if (Tracks[i].get() == track)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void cPartition::InitNewSong()
{
    // Only the song on screen drives the window's Save button (not the clipboard song, nor a
    // song being read before it replaces the current one).
    const bool current = this == CurrentSong.get();
    // A new song counts as modified while still pristine, and the edit counter and path start from
    // nothing.
    Modified = true;
    Pristine = true;
    ModifiedSinceOpening = false;
    // The Save button is enabled only for the song on screen.
    if (current)
        MainWindow().SetSaveEnabled(true);
    EditCounter = 0;
    Path.clear();

    CopyDefaultSongInfo(*Informations);
    Informations->Title.clear();
    Informations->SubTitle.clear();
    Informations->ResetLyrics();

    Tempo = 120;
    Key = 0;
    // Every channel of every port is rebuilt from a default TCanalMidi. Channel 10 gets instrument
    // 0 and the others 24, all with volume 13 and balance 8.
    for (int port = 1; port <= PortCount; ++port) {
        for (int ch = 1; ch <= ChannelsPerPort; ++ch) {
            TCanalMidi& c = Canal(port, ch);
            c = TCanalMidi();
            c.Instrument = ch == 10 ? 0 : 24;
            c.Volume = 13;
            c.Balance = 8;
        }
    }

    // The track is inserted before the bar so that InsertBarAt gives the new bar one cell for it.
    // With no tracks yet, FirstTrack is null and the track goes in at index 0.
    InsertTrackBefore(FirstTrack);
    // ResetAllTracks sets port 1 with channels 0, so the first track's channel settings must be
    // written after it.
    ResetAllTracks();
    FirstTrack->Percussion = false;
    FirstTrack->Port = 1;
    FirstTrack->Channel = 1;
    FirstTrack->EffectsChannel = 2;

    // Insertion happens only when the song has no bars yet, since a null anchor is refused
    // otherwise.
    InsertBarBefore(FirstBar);
    // Gives the bar its 4/4 header and duration and clears its cells, so every cell holds one
    // empty beat for ResetCursor to land on.
    ResetAllBarHeaders();

    ResetCursor();

    // View, mix table and title updates run only for the song on screen.
    if (current) {
        View().Reset();
        View().CountVisibleTracks();
        Midi().MixTableFill();
        RefreshView();
        ShowSongTitle(*Informations);
    }
}

void cPartition::RefreshAfterLoad()
{
    RefreshWholeSong(TSongRefresh::Loaded);
}

void cPartition::RefreshWholeSong(TSongRefresh cause)
{
    const bool loaded = cause == TSongRefresh::Loaded;
    // Only a load runs the cursor-move side effects, and it does so before the view is rebuilt.
    if (loaded)
        AfterCursorMove();
    // A new song has shown its title already, and the New command rebuilds the marker menus
    // after it.
    if (cause != TSongRefresh::Renewed) {
        ShowSongTitle(*Informations);
        Midi().BuildMarkerMenus();
    }
    MainWindow().SetTempoCaption(QString::number(Tempo));
    if (loaded)
        ResetCursor();
    View().CountVisibleTracks();
    // Each track is reported to the view so its row is rebuilt.
    for (cPiste* t = FirstTrack; t; t = t->Next)
        View().TrackChanged(t);
    if (loaded) {
        ResetCursor();
        // A lyrics track of 0 means no lyrics; otherwise each line is placed on that track from
        // its own start bar.
        if (Informations->LyricsTrack > 0) {
            for (int line = 1; line <= cInformations::LyricsLineCount; ++line)
                PlaceLyrics(Informations->LyricsLines[line - 1], Informations->LyricsTrack,
                            Informations->LyricsStartBar[line - 1], line);
        }
    }
    View().SetTrackPanelHeight();
    RefreshScoreAndPanels();
    // A file just read is the saved state (this also rewrites the window title).
    if (loaded)
        ClearModified();
}

void cPartition::RefreshScoreAndPanels()
{
    View().ForceRepaint();
    RefreshView();
    Midi().MixTableFill();
    Midi().MixTableSyncSelected();
    MainWindow().RefreshOrchestreGrid();
    MainWindow().RepaintOrchestreHeader();
}

void cPartition::RefreshView()
{
    // While Busy is set (during CopySong and the destructor), nothing is painted and the action
    // states keep their values.
    if (Busy)
        return;
    MainWindow().UpdateActionStates();
    View().Paint();
    View().SetPendingBar(Cursor.Cell);
}

// ---------------------------------------------------------------------------------------------
// Bars and tracks

cMesure* cPartition::InsertBarBefore(cMesure* bar)
{
    // A null anchor is accepted only while the song has no bars; otherwise it is refused, as is a
    // bar from another song.
    if (!bar)
        return Bars.empty() ? InsertBarAt(0) : nullptr;
    const int at = IndexOfBar(bar);
    return at < 0 ? nullptr : InsertBarAt(at);
}

cMesure* cPartition::InsertBarAfter(cMesure* bar)
{
    // Same anchor rules as InsertBarBefore; the new bar goes at the index after the anchor.
    if (!bar)
        return Bars.empty() ? InsertBarAt(0) : nullptr;
    const int at = IndexOfBar(bar);
    return at < 0 ? nullptr : InsertBarAt(at + 1);
}

cMesure* cPartition::InsertBarAt(int index)
{
    // The MaxBars limit refuses the insertion with nullptr; index must lie in 0 .. size.
    if (int(Bars.size()) >= MaxBars)
        return nullptr;
    auto owned = std::make_unique<cMesure>();
    cMesure* bar = owned.get();
    // Neighbours are read from the vector before the insertion, so index - 1 and index still name
    // them.
    cMesure* before = index > 0 ? Bars[index - 1].get() : nullptr;
    cMesure* after = index < int(Bars.size()) ? Bars[index].get() : nullptr;
    bar->Prev = before;
    bar->Next = after;
    if (before)
        before->Next = bar;
    if (after)
        after->Prev = bar;

    // One cell per track, in track order. Cells[j] of the neighbour bars is the same track's cell,
    // which relies on every bar having a cell for every track.
    bar->Cells.reserve(Tracks.size());
    cMesurePiste* previousInBar = nullptr;
    for (size_t j = 0; j < Tracks.size(); ++j) {
        cPiste* track = Tracks[j].get();
        bar->Cells.push_back(std::make_unique<cMesurePiste>());
        cMesurePiste* cell = bar->Cells.back().get();
        cell->Mesure = bar;
        cell->Piste = track;
        cell->PrevInBar = previousInBar;
        if (previousInBar)
            previousInBar->NextInBar = cell;
        previousInBar = cell;
        cMesurePiste* prevInTrack = before ? before->Cells[j].get() : nullptr;
        cMesurePiste* nextInTrack = after ? after->Cells[j].get() : nullptr;
        cell->PrevInTrack = prevInTrack;
        cell->NextInTrack = nextInTrack;
        if (prevInTrack)
            prevInTrack->NextInTrack = cell;
        else
            track->FirstCell = cell;
        if (nextInTrack)
            nextInTrack->PrevInTrack = cell;
    }
    bar->FirstCell = bar->Cells.empty() ? nullptr : bar->Cells.front().get();

    // The bar enters the vector only after its links are complete.
    Bars.insert(Bars.begin() + index, std::move(owned));
    FirstBar = Bars.front().get();
    BarCount = int32_t(Bars.size());
    // Skipped under BulkBuild, so numbers may lag until the next reindex.
    ReindexBars();
    return bar;
}

cPiste* cPartition::InsertTrackBefore(cPiste* track)
{
    if (!track)
        return Tracks.empty() ? InsertTrackAt(0) : nullptr;
    const int at = IndexOfTrack(track);
    return at < 0 ? nullptr : InsertTrackAt(at);
}

cPiste* cPartition::InsertTrackAfter(cPiste* track)
{
    if (!track)
        return Tracks.empty() ? InsertTrackAt(0) : nullptr;
    const int at = IndexOfTrack(track);
    return at < 0 ? nullptr : InsertTrackAt(at + 1);
}

cPiste* cPartition::InsertTrackAt(int index)
{
    if (int(Tracks.size()) >= MaxTracks)
        return nullptr;
    auto owned = std::make_unique<cPiste>();
    cPiste* track = owned.get();
    // The back pointer lets cells of this track reach the song through BeatsChanged.
    track->Song = this;
    cPiste* before = index > 0 ? Tracks[index - 1].get() : nullptr;
    cPiste* after = index < int(Tracks.size()) ? Tracks[index].get() : nullptr;
    track->Prev = before;
    track->Next = after;
    if (before)
        before->Next = track;
    if (after)
        after->Prev = track;

    cMesurePiste* previousInTrack = nullptr;
    for (auto& barPtr : Bars) {
        cMesure* bar = barPtr.get();
        // After the insertion at index, Cells[index - 1] and Cells[index + 1] are the new cell's
        // neighbours in the bar.
        auto it = bar->Cells.insert(bar->Cells.begin() + index, std::make_unique<cMesurePiste>());
        cMesurePiste* cell = it->get();
        cell->Mesure = bar;
        cell->Piste = track;
        cell->PrevInTrack = previousInTrack;
        if (previousInTrack)
            previousInTrack->NextInTrack = cell;
        else
            track->FirstCell = cell;
        previousInTrack = cell;
        cMesurePiste* prevInBar = index > 0 ? bar->Cells[index - 1].get() : nullptr;
        cMesurePiste* nextInBar = index + 1 < int(bar->Cells.size()) ? bar->Cells[index + 1].get() : nullptr;
        cell->PrevInBar = prevInBar;
        cell->NextInBar = nextInBar;
        if (prevInBar)
            prevInBar->NextInBar = cell;
        if (nextInBar)
            nextInBar->PrevInBar = cell;
        // Refreshed in every bar because an insertion at index 0 changes the front cell.
        bar->FirstCell = bar->Cells.front().get();
    }

    // The track enters the vector only after every bar has its cell, keeping the cell index equal
    // to the track index.
    Tracks.insert(Tracks.begin() + index, std::move(owned));
    FirstTrack = Tracks.front().get();
    TrackCount = int32_t(Tracks.size());
    ReindexTracks();
    return track;
}

void cPartition::DeleteBar(cMesure* bar)
{
    // A bar not owned by this song is ignored.
    const int at = IndexOfBar(bar);
    if (at < 0)
        return;
    // The marker goes first, while the bar still exists, so the marker chain and count lose it.
    if (bar->Marker)
        DeleteMarker(bar->Marker);
    if (bar->Prev)
        bar->Prev->Next = bar->Next;
    if (bar->Next)
        bar->Next->Prev = bar->Prev;
    // Each cell leaves its track's chain; if it was the track's first cell, the track's first cell
    // becomes the next one. In-bar links are left alone, since every cell of the bar goes.
    for (auto& cellPtr : bar->Cells) {
        cMesurePiste* cell = cellPtr.get();
        if (cell->PrevInTrack)
            cell->PrevInTrack->NextInTrack = cell->NextInTrack;
        else if (cell->Piste)
            cell->Piste->FirstCell = cell->NextInTrack;
        if (cell->NextInTrack)
            cell->NextInTrack->PrevInTrack = cell->PrevInTrack;
    }
    // Pointers are only compared: a cursor left on a cell freed earlier (during a bulk build)
    // is not followed.
    bool cursorHere = false;
    // The cursor is tested before the erase, while the cells are still alive.
    for (const auto& cell : bar->Cells)
        cursorHere = cursorHere || cell.get() == Cursor.Cell;
    Bars.erase(Bars.begin() + at);   // frees the bar, its cells and their beats
    FirstBar = Bars.empty() ? nullptr : Bars.front().get();
    BarCount = int32_t(Bars.size());
    ReindexBars();
    // A cursor in the bar goes to the bar that takes its place (or the new last one).
    if (cursorHere && !BulkBuild)
        PlaceCursor(std::min<int>(Cursor.BarNo, std::max<int>(BarCount, 1)), Cursor.TrackNo, Cursor.BeatNo);
}

void cPartition::DeleteTrack(cPiste* track)
{
    const int at = IndexOfTrack(track);
    if (at < 0)
        return;
    bool cursorHere = false;
    for (auto& barPtr : Bars) {
        cMesure* bar = barPtr.get();
        // Bars with fewer cells than the track's index have nothing to remove.
        if (at >= int(bar->Cells.size()))
            continue;
        cMesurePiste* cell = bar->Cells[at].get();
        // Pointers are only compared, as for a bar.
        cursorHere = cursorHere || cell == Cursor.Cell;
        if (cell->PrevInBar)
            cell->PrevInBar->NextInBar = cell->NextInBar;
        if (cell->NextInBar)
            cell->NextInBar->PrevInBar = cell->PrevInBar;
        // The erase frees the cell and its beats.
        bar->Cells.erase(bar->Cells.begin() + at);
        bar->FirstCell = bar->Cells.empty() ? nullptr : bar->Cells.front().get();
    }
    if (track->Prev)
        track->Prev->Next = track->Next;
    if (track->Next)
        track->Next->Prev = track->Prev;
    // The track is freed only after every bar has dropped its cell.
    Tracks.erase(Tracks.begin() + at);
    FirstTrack = Tracks.empty() ? nullptr : Tracks.front().get();
    TrackCount = int32_t(Tracks.size());
    ReindexTracks();
    // A cursor on the track goes to the track that takes its place (or the new last one).
    if (cursorHere && !BulkBuild)
        PlaceCursor(Cursor.BarNo, std::min<int>(Cursor.TrackNo, std::max<int>(TrackCount, 1)), Cursor.BeatNo);
}

void cPartition::EmptyBarCells(cMesure* bar)
{
    // A null bar or track is ignored.
    if (bar)
        bar->EmptyAllCells();
}

void cPartition::EmptyTrackCells(cPiste* track)
{
    if (track)
        track->EmptyAllCells();
}

void cPartition::ResetBarHeader(cMesure* bar)
{
    if (!bar)
        return;
    // Cells are emptied first; the defaults below are then overwritten by the previous bar's
    // signature, key and mode when there is one.
    bar->EmptyAllCells();
    bar->Numerator = 4;
    bar->Denominator = 4;
    bar->RepeatStart = false;
    bar->DoubleBar = false;
    bar->RepeatClose = 0;
    bar->AlternateEnding = 0;
    bar->Key = 0;
    bar->Minor = 0;
    // A reset bar has no marker; one it had leaves the chain with it, so that the chain and
    // the bars keep agreeing.
    if (bar->Marker)
        DeleteMarker(bar->Marker);
    bar->Marker = nullptr;
    bar->Redraw = 1;
    bar->LineNo = 1;
    if (const cMesure* prev = bar->Prev) {
        bar->Numerator = prev->Numerator;
        bar->Denominator = prev->Denominator;
        bar->Key = prev->Key;
        bar->Minor = prev->Minor;
    }
    // The duration is computed before the cells are cleared, so a duration check made while
    // clearing them compares against the new signature.
    bar->ComputeDuration();
    bar->ClearAllCells();
}

void cPartition::ResetAllBarHeaders()
{
    for (auto& bar : Bars)
        ResetBarHeader(bar.get());
}

void cPartition::ResetTrack(cPiste* track, bool keepSettings)
{
    if (!track)
        return;
    track->EmptyAllCells();
    if (!keepSettings) {
        // Position counts from 1; a track that is not in this song gets 0 in its name.
        const int position = IndexOfTrack(track) + 1;
        // The name is the translated text, a space and the position, cut to MaxNameLength
        // characters.
        track->Name = (TranslateKey(QStringLiteral("Gene-Piste")) + QLatin1Char(' ')
                       + QString::number(position)).left(cPiste::MaxNameLength);
        // The tuning is the standard one for the string count just set, so the count must be
        // written first.
        track->StringCount = 6;
        track->Tuning = cPiste::StandardTuningOf(track->StringCount);
        track->FretCount = 24;
        track->Capo = 0;
        track->TwelveString = false;
        track->Banjo = false;
        track->Port = 1;
        track->Channel = 0;
        track->EffectsChannel = 0;
        track->Colour = 255;
    }
    // Solo, mute and multitrack display are reset even when the settings are kept.
    track->Solo = false;
    track->Mute = false;
    track->ShownInMultitrack = true;
    track->ClearAllCells();
}

void cPartition::ResetAllTracks()
{
    for (auto& track : Tracks)
        ResetTrack(track.get(), false);
}

void cPartition::ReindexBars()
{
    // Skipped under BulkBuild; the lookups fall back to their searches while numbers are stale.
    if (BulkBuild)
        return;
    for (size_t i = 0; i < Bars.size(); ++i)
        Bars[i]->Number = int32_t(i + 1);
}

void cPartition::ReindexTracks()
{
    if (BulkBuild)
        return;
    for (size_t i = 0; i < Tracks.size(); ++i)
        Tracks[i]->Number = int32_t(i + 1);
}

// ---------------------------------------------------------------------------------------------
// Markers

cMarker* cPartition::AddMarker(std::unique_ptr<cMarker> owned)
{
    // A null marker, or one whose bar is not one of this song's, is refused with nullptr.
    if (!owned || IndexOfBar(owned->Bar) < 0)
        return nullptr;
    cMarker* marker = owned.get();
    cMesure* bar = marker->Bar;
    // A different marker already on the bar is deleted first, so each bar holds at most one.
    if (bar->Marker && bar->Marker != marker)
        DeleteMarker(bar->Marker);
    Markers.push_back(std::move(owned));

    // The chain follows bar order: the new marker goes after the last marker found on an earlier
    // bar. Example: with markers on bars 2 and 7, a marker for bar 5 goes between them.
    cMarker* after = nullptr;
    for (cMesure* b = FirstBar; b && b != bar; b = b->Next)
        if (b->Marker)
            after = b->Marker;
    marker->Prev = after;
    if (after) {
        marker->Next = after->Next;
        after->Next = marker;
    } else {
        marker->Next = FirstMarker;
        FirstMarker = marker;
    }
    if (marker->Next)
        marker->Next->Prev = marker;
    bar->Marker = marker;
    ++MarkerCount;
    return marker;
}

void cPartition::FreeMarker(cMarker* marker)
{
    // Only ownership ends here; the chain, the bar's pointer and MarkerCount are not touched.
    auto it = std::find_if(Markers.begin(), Markers.end(),
                           [marker](const std::unique_ptr<cMarker>& m) { return m.get() == marker; });
    if (it != Markers.end())
        Markers.erase(it);
}

void cPartition::DeleteMarker(cMarker* marker)
{
    if (!marker)
        return;
    auto owned = std::find_if(Markers.begin(), Markers.end(),
                              [marker](const std::unique_ptr<cMarker>& m) { return m.get() == marker; });
    // Markers that this song does not own are left alone.
    if (owned == Markers.end())
        return;   // not one of this song's markers
    if (marker->Bar && marker->Bar->Marker == marker)
        marker->Bar->Marker = nullptr;
    // Read before unlinking: only a marker that is in the chain (the head, or one with a Prev)
    // lowers MarkerCount. A marker made by CreateBarMarker and never linked does not.
    const bool linked = marker == FirstMarker || marker->Prev != nullptr;
    if (marker->Prev)
        marker->Prev->Next = marker->Next;
    else if (FirstMarker == marker)
        FirstMarker = marker->Next;
    if (marker->Next)
        marker->Next->Prev = marker->Prev;
    Markers.erase(owned);
    if (linked)
        --MarkerCount;
}

void cPartition::DeleteAllMarkers()
{
    // Each pass unlinks and frees the head until the chain is empty.
    while (FirstMarker)
        DeleteMarker(FirstMarker);
    // Markers created on bars but never linked.
    for (auto& m : Markers)
        if (m->Bar && m->Bar->Marker == m.get())
            m->Bar->Marker = nullptr;
    Markers.clear();
    MarkerCount = 0;
}

cMarker* cPartition::CreateBarMarker(cMesure* bar)
{
    if (!bar)
        return nullptr;
    // The marker is owned and attached to the bar, but not chained or counted until
    // RebuildMarkerList or a later AddMarker links it.
    if (bar->Marker)
        DeleteMarker(bar->Marker);
    Markers.push_back(std::make_unique<cMarker>());
    cMarker* marker = Markers.back().get();
    marker->Bar = bar;
    bar->Marker = marker;
    return marker;
}

void cPartition::RebuildMarkerList()
{
    // The chain and count are rebuilt from scratch by walking bars in order, which also sets each
    // marker's Bar to the bar that holds it.
    FirstMarker = nullptr;
    MarkerCount = 0;
    cMarker* last = nullptr;
    std::unordered_set<const cMarker*> linked;
    for (cMesure* b = FirstBar; b; b = b->Next) {
        cMarker* m = b->Marker;
        if (!m)
            continue;
        m->Bar = b;
        m->Prev = last;
        m->Next = nullptr;
        if (last)
            last->Next = m;
        else
            FirstMarker = m;
        last = m;
        linked.insert(m);
        ++MarkerCount;
    }
    // Owned markers that no bar holds are freed here.
    std::erase_if(Markers, [&linked](const std::unique_ptr<cMarker>& m) { return !linked.count(m.get()); });
}

// ---------------------------------------------------------------------------------------------
// Copies

void cPartition::CopyBarContent(const cMesure& source, cMesure& target)
{
    // Only signature, key, mode and duration are copied; repeats, marker and layout stay as they
    // are.
    target.Numerator = source.Numerator;
    target.Denominator = source.Denominator;
    target.Key = source.Key;
    target.Minor = source.Minor;
    target.Duration = source.Duration;
    // Cells are paired by track index up to the smaller count. Each copied cell loses its
    // file-reading state.
    const size_t n = std::min(source.Cells.size(), target.Cells.size());
    for (size_t j = 0; j < n; ++j) {
        cMesurePiste& cell = *target.Cells[j];
        cMesure::CopyCell(*source.Cells[j], cell);
        cell.SpareValue = 0;
        cell.LegacyBeatCount = 0;
        cell.NoRenumbering = false;
    }
}

namespace {

// Cells copied by one piece of a parallel copy: enough beats that handing the piece to
// another thread pays.
constexpr size_t kCellsPerPiece = 48;
// Below this many cells a song is copied on the calling thread alone.
constexpr size_t kParallelCopyCells = 1536;

} // namespace

// The cells of source into those of target (same grid). Beats come from a pool of the thread
// that makes or frees them, and all of that stays on this thread: a cell whose beat list must
// change length is copied here, the others (nearly all of them when a song is copied into a
// snapshot of itself) by several threads for a large song.
void cPartition::CopyAllCells(const cPartition& S, cPartition& T)
{
    struct CellPair {
        const cMesurePiste* source;
        cMesurePiste* target;
    };
    std::vector<CellPair> pairs;
    // Source bars index target bars directly, so the target needs at least as many bars, which
    // CopySong ensures before calling.
    pairs.reserve(S.Bars.size() * S.Tracks.size());
    for (size_t i = 0; i < S.Bars.size(); ++i) {
        const cMesure& s = *S.Bars[i];
        cMesure& t = *T.Bars[i];
        const size_t n = std::min(s.Cells.size(), t.Cells.size());
        for (size_t j = 0; j < n; ++j)
            pairs.push_back({s.Cells[j].get(), t.Cells[j].get()});
    }

    auto copy = [](const CellPair& pair) {
        cMesurePiste& cell = *pair.target;
        cMesure::CopyCell(*pair.source, cell);
        cell.SpareValue = 0;
        cell.LegacyBeatCount = 0;
        cell.NoRenumbering = false;
    };
    // Example: 1000 cells are copied in this loop; at 1536 or more, the parallel path below is
    // used.
    if (pairs.size() < kParallelCopyCells) {
        for (const CellPair& pair : pairs)
            copy(pair);
        return;
    }

    // Rounded up: 2000 cells make 42 pieces, the last holding 32 cells.
    const int pieces = int((pairs.size() + kCellsPerPiece - 1) / kCellsPerPiece);
    // Each piece records its deferred cells in its own vector, so workers never write to shared
    // state.
    std::vector<std::vector<size_t>> resized(static_cast<size_t>(pieces));
    ParallelFor(pieces, [&](int piece) {
        const size_t first = size_t(piece) * kCellsPerPiece;
        const size_t last = std::min(pairs.size(), first + kCellsPerPiece);
        for (size_t k = first; k < last; ++k) {
            // Only cells whose two beat lists already have the same length are copied by the
            // workers.
            if (pairs[k].source->Beats.size() == pairs[k].target->Beats.size())
                copy(pairs[k]);
            else
                resized[size_t(piece)].push_back(k);
        }
    });
    // Deferred cells are copied on the calling thread in piece order.
    for (const std::vector<size_t>& list : resized)
        for (size_t k : list)
            copy(pairs[k]);
}

void cPartition::CopySong(const cPartition& S, cPartition& T)
{
    // A song copied onto itself is left unchanged.
    if (&S == &T)
        return;
    T.BulkBuild = true;
    T.Busy = true;
    // The target's markers all go: DeleteBar would otherwise delete them one by one, and the
    // source's markers replace them below.
    T.DeleteAllMarkers();
    // The cursor and selection references are rebuilt by the caller from the numbers.
    T.Cursor.Cell = nullptr;
    T.Cursor.Beat = nullptr;
    T.Cursor.Note = nullptr;
    T.Selection.StartCell = T.Selection.EndCell = nullptr;
    T.Selection.StartBeat = T.Selection.EndBeat = nullptr;

    // Give the target the source's number of tracks and bars. Its bars, tracks, cells and
    // beats are reused where they exist: the result is the same as deleting them all and
    // building new ones, without the cost of freeing and allocating every object again.
    while (T.Tracks.size() > S.Tracks.size())
        T.DeleteTrack(T.LastTrack());
    while (T.Bars.size() > S.Bars.size())
        T.DeleteBar(T.LastBar());
    T.Tracks.reserve(S.Tracks.size());
    T.Bars.reserve(S.Bars.size());
    // Each added track gets a cell in every existing bar, and each added bar a cell for every
    // track, so the grid comes out complete.
    while (T.Tracks.size() < S.Tracks.size())
        T.InsertTrackAt(int(T.Tracks.size()));
    while (T.Bars.size() < S.Bars.size())
        T.InsertBarAt(int(T.Bars.size()));
    // Numbers are rewritten once, so the lookup hints match positions again before anything is
    // copied.
    T.BulkBuild = false;
    T.ReindexBars();
    T.ReindexTracks();

    CopyAllCells(S, T);
    for (size_t i = 0; i < S.Bars.size(); ++i) {
        const cMesure& s = *S.Bars[i];
        cMesure& t = *T.Bars[i];
        t.Numerator = s.Numerator;
        t.Denominator = s.Denominator;
        t.Key = s.Key;
        t.Minor = s.Minor;
        t.Duration = s.Duration;
        t.RepeatStart = s.RepeatStart;
        t.DoubleBar = s.DoubleBar;
        t.RepeatClose = s.RepeatClose;
        t.AlternateEnding = s.AlternateEnding;
        t.PosX = s.PosX;
        t.PosY = s.PosY;
        t.BeatsWidth = s.BeatsWidth;
        t.FixedWidth = s.FixedWidth;
        t.Stretch = s.Stretch;
        t.Redraw = s.Redraw;
        t.LineNo = s.LineNo;
        t.PrintBeatsWidth = s.PrintBeatsWidth;
        t.PrintHeadWidth = s.PrintHeadWidth;
        t.PrintTailWidth = s.PrintTailWidth;
        // Each source marker is copied onto a new marker attached to the matching target bar.
        if (s.Marker)
            CopyMarker(*s.Marker, *T.CreateBarMarker(&t));
    }
    // Chains the new markers in bar order and counts them.
    T.RebuildMarkerList();

    for (size_t j = 0; j < S.Tracks.size(); ++j) {
        const cPiste& s = *S.Tracks[j];
        cPiste& t = *T.Tracks[j];
        t.Percussion = s.Percussion;
        t.Name = s.Name;
        t.StringCount = s.StringCount;
        t.PrevStringCount = s.PrevStringCount;
        t.Tuning = s.Tuning;
        t.PrevTuning = s.PrevTuning;
        t.Port = s.Port;
        t.Channel = s.Channel;
        t.EffectsChannel = s.EffectsChannel;
        t.FretCount = s.FretCount;
        t.Capo = s.Capo;
        t.PrevCapo = s.PrevCapo;
        t.Solo = s.Solo;
        t.Mute = s.Mute;
        t.TwelveString = s.TwelveString;
        t.Banjo = s.Banjo;
        t.PrevBanjo = s.PrevBanjo;
        t.Colour = s.Colour;
        t.ShownInMultitrack = s.ShownInMultitrack;
        t.ShownRank = s.ShownRank;
        t.RowTop = s.RowTop;
        // The print height is reset, not copied.
        t.PrintHeight = 0;
    }

    // Only the cursor numbers are copied; the pointers were nulled above.
    T.Cursor.TrackNo = S.Cursor.TrackNo;
    T.Cursor.BarNo = S.Cursor.BarNo;
    T.Cursor.BeatNo = S.Cursor.BeatNo;
    T.Cursor.StringNo = S.Cursor.StringNo;
    T.ChannelTable = S.ChannelTable;
    T.Informations->Assign(*S.Informations);
    T.Tempo = S.Tempo;
    T.Key = S.Key;
    // Busy is cleared without a repaint; refreshing is left to the caller.
    T.Busy = false;
}

// ---------------------------------------------------------------------------------------------
// Cursor

void cPartition::ResetCursor()
{
    Selection.Active = false;
    Cursor.BarNo = 1;
    Cursor.TrackNo = 1;
    Cursor.BeatNo = 1;
    Cursor.StringNo = 1;
    // The cursor goes to the first cell of the first bar, its first beat and that beat's note on
    // string 1.
    Cursor.Cell = FirstBar ? FirstBar->FirstCell : nullptr;
    Cursor.Beat = Cursor.Cell ? Cursor.Cell->FirstBeat : nullptr;
    Cursor.Note = Cursor.Beat ? Cursor.Beat->Note(1) : nullptr;
    // ScratchNote stands in whenever a link is missing, so Cursor.Note is never null.
    if (!Cursor.Note)
        Cursor.Note = &ScratchNote;
    PendingSecondDigit = false;
}

void cPartition::RestoreCursor(const TCurseur& c)
{
    // The whole cursor is copied, its pointers included, so they must still name live objects.
    Cursor = c;
    PendingSecondDigit = false;
    Selection.Active = false;
}

void cPartition::SetCursorTrack(int n)
{
    PendingSecondDigit = false;
    Selection.Active = false;
    // The bar comes from the current cell, or from the bar number when there is no cell.
    const cMesure* bar = Cursor.Cell ? Cursor.Cell->Mesure : BarAt(Cursor.BarNo);
    cMesurePiste* cell = bar ? bar->Cell(n) : nullptr;
    // An out-of-range track leaves the cursor where it was, although the digit entry and the
    // selection are already reset.
    if (!cell)
        return;
    Cursor.Cell = cell;
    Cursor.TrackNo = n;
}

void cPartition::SetCursorBar(int n)
{
    PendingSecondDigit = false;
    Selection.Active = false;
    // The cell is looked up at the cursor's track in the new bar; an unknown bar leaves the cursor
    // unchanged.
    cMesurePiste* cell = CellAt(n, Cursor.TrackNo);
    if (!cell)
        return;
    Cursor.Cell = cell;
    Cursor.BarNo = n;
}

void cPartition::SetCursorBeat(int n)
{
    // The beat is looked up by number in the cursor's cell; without a cell or that beat, nothing
    // changes.
    cAccord* beat = Cursor.Cell ? Cursor.Cell->Beat(n) : nullptr;
    if (!beat)
        return;
    Cursor.Beat = beat;
    Cursor.BeatNo = n;
}

void cPartition::SetCursorString(int n)
{
    // A negative number selects a staff position instead of a string, and StringNo keeps its
    // value.
    if (n < 0) {
        Cursor.Note = StaffNoteAtCursor();
        return;
    }
    const cPiste* track = Cursor.Cell ? Cursor.Cell->Piste : TrackAt(Cursor.TrackNo);
    // Example on a 6-string track: 9 becomes 6, and 0 becomes 1 after the next line.
    if (track)
        n = std::min<int>(n, track->StringCount);
    n = std::max(n, 1);
    cNote* note = Cursor.Beat ? Cursor.Beat->Note(n) : nullptr;
    // A beat without a slot for that string falls back to ScratchNote.
    Cursor.Note = note ? note : &ScratchNote;
    Cursor.StringNo = n;
}

cNote* cPartition::StaffNoteAtCursor()
{
    cAccord* beat = Cursor.Beat;
    if (beat && beat->Staff) {
        // A negative StringNo stands for a staff position: -3 looks for position 3.
        const int position = -Cursor.StringNo;
        // The entry count is capped at MaxStrings so the loop stays inside Notes.
        const int count = std::min<int>(beat->Staff->Count, cAccord::MaxStrings);
        for (int i = 0; i < count; ++i) {
            const TNotePortee& r = beat->Staff->Notes[i];
            if (r.StaffPosition == position) {
                if (cNote* note = beat->Note(r.String))
                    return note;
                // Only the first entry at that position is tried; if its string has no slot,
                // ScratchNote is returned.
                break;
            }
        }
    }
    return &ScratchNote;
}

void cPartition::AfterCursorMove()
{
    Tools().ResetFretBoardForTrack();
    // During playback the fretboard is reset, but the percussion assistant and the string check
    // are skipped.
    if (Midi().Playing())
        return;
    MainWindow().UpdatePercussionAssistant();
    const cPiste* track = Cursor.Cell ? Cursor.Cell->Piste : TrackAt(Cursor.TrackNo);
    // On a percussion track, a cursor left on a staff position returns to string 1.
    if (track && track->Percussion && Cursor.StringNo < 0)
        SetCursorString(1);
}

// ---------------------------------------------------------------------------------------------
// Modified state and title

void cPartition::ClearModified()
{
    Modified = false;
    // Save is disabled and the window title is rewritten.
    MainWindow().SetSaveEnabled(false);
    UpdateWindowTitle();
}

void cPartition::UpdateWindowTitle()
{
    QString title = QStringLiteral("Lyrabellum 4.0 - ");
    // An empty file name shows the translated untitled text; during playback the current tempo is
    // appended.
    title += FileName.isEmpty() ? TranslateKey(QStringLiteral("Fichier-SansNom")) : FileName;
    if (Midi().Playing())
        title += QStringLiteral(" - t=") + QString::number(Midi().CurrentTempo());
    MainWindow().SetWindowTitle(title);
}

