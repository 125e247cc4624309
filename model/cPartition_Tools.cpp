// The Tools menu's transforms of the song: the bar-duration check, completing and trimming
// bars, flowing a track again into its bars, moving a note to the next string, transposing,
// the automatic fingering and the launchers of the assistants and the speed trainer.
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "model/AutoFingering.h"
#include "model/BusyCursor.h"
#include "model/Services.h"
#include "model/Timing.h"
#include "model/ToolDialogs.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

constexpr double LongestBeat = 2880;   // a dotted whole note

// Lengths are compared in whole ticks: tuplets of 7, 11 or 13 leave fractions of a tick in
// their sums.
long WholeTicks(double ticks)
{
    return long(std::nearbyint(ticks));
}

double CellTicks(const cMesurePiste& cell)
{
    double total = 0;
    for (const cAccord* b = cell.FirstBeat; b; b = b->Next)
        total += b->Ticks;
    return total;
}

// Plain rests fill exactly a length that is a whole number of the shortest of them.
bool PlainRestsFill(double ticks)
{
    return WholeTicks(ticks) % WholeTicks(DurationTicks(DurSixtyFourth, false, 1)) == 0;
}

// A rest that completes a cell: its value, and the beat it follows (none: the cell's end).
struct AddedRest {
    cAccord* After = nullptr;
    int8_t Duration = DurQuarter;
    int32_t Tuplet = 1;
};
using AddedRests = std::vector<AddedRest>;

double RestsTicks(const AddedRests& rests)
{
    double total = 0;
    for (const AddedRest& rest : rests)
        total += DurationTicks(rest.Duration, false, rest.Tuplet);
    return total;
}

// The values, largest first, of the fewest rests that last a number of sixty-fourths (of any
// one tuplet).
std::vector<int8_t> RestValues(long sixtyFourths)
{
    std::vector<int8_t> values;
    for (int d = DurWhole; d <= DurSixtyFourth; ++d)
        for (const long length = 1L << (DurSixtyFourth - d); sixtyFourths >= length; sixtyFourths -= length)
            values.push_back(int8_t(d));
    return values;
}

// Plain rests, largest first, at the cell's end for what the other rests leave of the missing
// length.
void AddPlainRests(AddedRests& rests, double missing)
{
    const long left = WholeTicks(missing - RestsTicks(rests));
    if (left > 0)
        for (int8_t d : RestValues(left / WholeTicks(DurationTicks(DurSixtyFourth, false, 1))))
            rests.push_back({nullptr, d, 1});
}

// A run of beats of one tuplet (one that scales the length). It is left open when its length
// is not a whole number of sixty-fourths: three triplet eighths close it, four leave it open.
struct TupletRun {
    int32_t Tuplet = 1;
    int8_t Value = DurQuarter;   // duration of its last beat
    double Ticks = 0;
    cAccord* Last = nullptr;     // its last beat
};

std::vector<TupletRun> OpenTupletRuns(const cMesurePiste& cell)
{
    std::vector<TupletRun> runs;
    int32_t current = 1;
    for (cAccord* b = cell.FirstBeat; b; b = b->Next) {
        if (TupletFactor(b->Tuplet) != 1) {
            if (b->Tuplet != current)
                runs.push_back({b->Tuplet});
            runs.back().Value = std::clamp<int8_t>(b->Duration, DurWhole, DurSixtyFourth);
            runs.back().Ticks += b->Ticks;
            runs.back().Last = b;
        }
        current = b->Tuplet;
    }
    std::erase_if(runs, [](const TupletRun& run) { return PlainRestsFill(run.Ticks); });
    return runs;
}

// What the run lacks to end on a whole group of the value: as many notes of the value as the
// tuplet counts (three triplet eighths, five quintuplet sixteenths).
double ClosingTicks(const TupletRun& run, int8_t value)
{
    const long group = WholeTicks(run.Tuplet * DurationTicks(value, false, run.Tuplet));
    const long over = WholeTicks(run.Ticks) % group;
    return over == 0 ? 0 : double(group - over);
}

// Closes the tuplet runs left open, the last first, with rests at the cell's end while plain
// rests cannot fill the missing length: each with rests of its own value, or of a shorter
// value of its tuplet where the missing length (less what the runs before it need at least)
// cannot take a whole group of it.
AddedRests CloseOpenTupletRuns(const cMesurePiste& cell, double missing)
{
    AddedRests rests;
    if (PlainRestsFill(missing))
        return rests;   // what the runs leave open adds up to whole sixty-fourths
    std::vector<TupletRun> runs = OpenTupletRuns(cell);
    double least = 0;
    for (const TupletRun& run : runs)
        least += ClosingTicks(run, DurSixtyFourth);
    for (auto run = runs.rbegin(); run != runs.rend() && !PlainRestsFill(missing); ++run) {
        least -= ClosingTicks(*run, DurSixtyFourth);
        const long room = WholeTicks(missing - least);
        int8_t value = run->Value;
        while (value < DurSixtyFourth && WholeTicks(ClosingTicks(*run, value)) > room)
            ++value;
        double closing = ClosingTicks(*run, value);
        if (WholeTicks(closing) > room)
            continue;
        for (int8_t d = value; d <= DurSixtyFourth; ++d) {
            const double ticks = DurationTicks(d, false, run->Tuplet);
            for (; WholeTicks(closing) > 0 && WholeTicks(ticks) <= WholeTicks(closing); closing -= ticks) {
                rests.push_back({nullptr, d, run->Tuplet});
                missing -= ticks;
            }
        }
    }
    return rests;
}

// The beats of one kind of tuplet (one factor: 3, 6 and 12 are all triplets) when together
// they do not last a whole number of sixty-fourths, and the rests of the kind that make them
// do so within a room.
struct OpenTupletKind {
    double Factor = 1;
    double Ticks = 0;           // the kind's beats together
    int32_t Tuplet = 1;         // of its last run left open: the tuplet of its rests
    cAccord* After = nullptr;   // that run's last beat, which the rests follow
    // By number of rests: the shortest length, in sixty-fourths of the tuplet, of that many
    // rests that close the kind within the room (0: none do).
    std::vector<long> ShortestByCount{};

    double SixtyFourth() const { return DurationTicks(DurSixtyFourth, false, Tuplet); }
};

std::vector<OpenTupletKind> OpenTupletKinds(const cMesurePiste& cell, double room)
{
    std::vector<OpenTupletKind> kinds;
    auto kindOf = [&](int32_t tuplet) {
        const double factor = TupletFactor(tuplet);
        auto kind =
            std::find_if(kinds.begin(), kinds.end(), [&](const OpenTupletKind& k) { return k.Factor == factor; });
        return kind != kinds.end() ? kind : kinds.insert(kinds.end(), {factor});
    };
    for (const cAccord* b = cell.FirstBeat; b; b = b->Next)
        if (TupletFactor(b->Tuplet) != 1)
            kindOf(b->Tuplet)->Ticks += b->Ticks;
    for (const TupletRun& run : OpenTupletRuns(cell)) {
        auto kind = kindOf(run.Tuplet);
        kind->Tuplet = run.Tuplet;
        kind->After = run.Last;
    }
    std::erase_if(kinds, [](const OpenTupletKind& kind) { return !kind.After || PlainRestsFill(kind.Ticks); });
    for (OpenTupletKind& kind : kinds)
        for (long length = 1; WholeTicks(double(length) * kind.SixtyFourth()) <= WholeTicks(room); ++length)
            if (PlainRestsFill(kind.Ticks + double(length) * kind.SixtyFourth())) {
                const std::size_t count = RestValues(length).size();
                kind.ShortestByCount.resize(std::max(kind.ShortestByCount.size(), count + 1));
                if (kind.ShortestByCount[count] == 0)
                    kind.ShortestByCount[count] = length;
            }
    return kinds;
}

// Brings each kind of tuplet left open to a whole number of sixty-fourths with rests of its
// own tuplet after its last open run: the fewest rests in all that the missing length has
// room for, and of those the shortest. Runs scattered between plain notes are closed this way
// where closing them one by one uses up the room. Nothing when no such rests fit.
std::optional<AddedRests> CloseOpenTupletKinds(const cMesurePiste& cell, double missing)
{
    const std::vector<OpenTupletKind> kinds = OpenTupletKinds(cell, missing);
    // Over the kinds taken so far, by the number of rests in all: the shortest closing, with
    // the number of rests each kind takes.
    struct Closing {
        double Ticks = 0;
        std::vector<std::size_t> Counts;
    };
    std::vector<std::optional<Closing>> shortest{Closing{}};
    for (const OpenTupletKind& kind : kinds) {
        std::vector<std::optional<Closing>> next(shortest.size() + kind.ShortestByCount.size());
        for (std::size_t before = 0; before < shortest.size(); ++before)
            for (std::size_t count = 1; shortest[before] && count < kind.ShortestByCount.size(); ++count) {
                if (kind.ShortestByCount[count] == 0)
                    continue;
                const double ticks =
                    shortest[before]->Ticks + double(kind.ShortestByCount[count]) * kind.SixtyFourth();
                std::optional<Closing>& way = next[before + count];
                if (WholeTicks(ticks) <= WholeTicks(missing) && (!way || ticks < way->Ticks)) {
                    way = Closing{ticks, shortest[before]->Counts};
                    way->Counts.push_back(count);
                }
            }
        shortest = std::move(next);
    }
    const auto fewest = std::find_if(shortest.begin(), shortest.end(), [](const auto& way) { return way.has_value(); });
    if (kinds.empty() || fewest == shortest.end())
        return std::nullopt;
    AddedRests rests;
    for (std::size_t k = 0; k < kinds.size(); ++k)
        for (int8_t d : RestValues(kinds[k].ShortestByCount[(*fewest)->Counts[k]]))
            rests.push_back({kinds[k].After, d, kinds[k].Tuplet});
    return rests;
}

// The rests that complete a cell that misses a length: open tuplet runs closed one by one,
// then plain rests. Where that leaves the bar short, each kind of tuplet is closed as a whole
// instead, then plain rests fill what is left. When neither fills the bar, the first stands.
// Where the cell's beats keep their places, no rest may stand before one of them: the rests
// that close the kinds then stand at the cell's end, before the plain ones.
AddedRests CompletingRests(const cMesurePiste& cell, double missing, BeatPlaces places)
{
    auto fills = [&](const AddedRests& rests) { return WholeTicks(missing - RestsTicks(rests)) == 0; };
    AddedRests rests = CloseOpenTupletRuns(cell, missing);
    AddPlainRests(rests, missing);
    if (fills(rests))
        return rests;
    std::optional<AddedRests> byKind = CloseOpenTupletKinds(cell, missing);
    if (!byKind)
        return rests;
    if (places == BeatPlaces::Kept)
        for (AddedRest& rest : *byKind)
            rest.After = nullptr;
    AddPlainRests(*byKind, missing);
    return fills(*byKind) ? *byKind : rests;
}

cAccord* InsertRest(cMesurePiste& cell, cAccord* after, int8_t duration, int32_t tuplet)
{
    cAccord* beat = cell.InsertBeatAfter(after);
    cell.ResetBeat(*beat, cell.Piste ? cell.Piste->StringCount : 0);
    beat->Duration = duration;
    beat->Dotted = false;
    beat->Tuplet = tuplet;
    beat->ComputeTicks(false);
    beat->ApplyDurationToNotes();
    beat->Status = BeatRest;
    return beat;
}

// Puts the rests in, each after its beat (rests after the same beat in their order) or at the
// cell's end.
void InsertRests(cMesurePiste& cell, const AddedRests& rests)
{
    const AddedRest* previous = nullptr;
    cAccord* inserted = nullptr;
    for (const AddedRest& rest : rests) {
        cAccord* after = rest.After;
        if (!after)
            after = cell.LastBeat();
        else if (previous && previous->After == after)
            after = inserted;
        inserted = InsertRest(cell, after, rest.Duration, rest.Tuplet);
        previous = &rest;
    }
}

// Completes a cell to its bar: trailing rests and empty beats go, then rests fill the missing
// length (CompletingRests). A cell longer than its bar keeps its other beats. Where the beats
// keep their places and its last rests close a tuplet group (tuplet rests among them), they stay
// when rests added after them complete the bar.
void FitCell(cMesurePiste& cell, BeatPlaces places)
{
    cell.CheckDuration();
    const double barTicks = cell.Mesure ? cell.Mesure->Duration : 0;
    const cAccord* last = cell.LastBeat();
    if (WholeTicks(barTicks - cell.Total) == 0 && !(last && last->Status == BeatEmpty))
        return;
    bool tupletRests = false;
    for (const cAccord* b = last; b && b->Status == BeatRest; b = b->Prev)
        tupletRests = tupletRests || TupletFactor(b->Tuplet) != 1;
    if (places == BeatPlaces::Kept && tupletRests && WholeTicks(barTicks - cell.Total) > 0) {
        const double missing = barTicks - cell.Total;
        const AddedRests rests = CompletingRests(cell, missing, places);
        if (WholeTicks(missing - RestsTicks(rests)) == 0) {
            InsertRests(cell, rests);
            cell.ReindexBeats();
            cell.CheckDuration();
            return;
        }
    }
    for (cAccord* b = cell.LastBeat(); b && (b->Status == BeatEmpty || b->Status == BeatRest); b = cell.LastBeat())
        cell.DeleteBeat(b);
    cell.CheckDuration();
    const double missing = barTicks - cell.Total;
    if (WholeTicks(missing) > 0)
        InsertRests(cell, CompletingRests(cell, missing, places));
    cell.ReindexBeats();
    cell.CheckDuration();
}

std::unique_ptr<cAccord> NewRest(int strings, double ticks)
{
    auto rest = std::make_unique<cAccord>();
    rest->Status = BeatRest;
    rest->Tuplet = 1;
    rest->Ticks = ticks;
    rest->NoteCount = std::clamp(strings, 0, cAccord::MaxStrings);
    for (int s = 0; s < rest->NoteCount; ++s) {
        rest->ClearNoteSlot(rest->Notes[std::size_t(s)]);
        rest->Notes[std::size_t(s)].String = uint8_t(s + 1);
    }
    return rest;
}

// Every beat of the track in order, across its cells.
template <class Visit>
void ForEachTrackBeat(cPiste& track, Visit&& visit)
{
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            visit(*c, *b);
}

void FillCellWith(cMesurePiste& cell, std::vector<std::unique_ptr<cAccord>>& beats)
{
    cell.DeleteAllBeats();
    for (auto& beat : beats) {
        cAccord* b = cell.InsertBeatAfter(cell.LastBeat());
        CopyBeat(*beat, *b);
    }
    beats.clear();
    if (!cell.FirstBeat)
        ClearCell(cell);
    cell.ReindexBeats();
    cell.CheckDuration();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Bar durations

void cPartition::CheckBarDurations()
{
    DropEmptyCursorBeat();
    for (cPiste* track = FirstTrack; track; track = track->Next) {
        int barNo = 0;
        for (cMesurePiste* cell = track->FirstCell; cell; cell = cell->NextInTrack) {
            ++barNo;
            if (!cell->FirstBeat || cell->FirstBeat->Status == BeatEmpty)
                continue;
            if (WholeTicks(CellTicks(*cell)) == WholeTicks(cell->Mesure ? cell->Mesure->Duration : 0))
                continue;
            Navigate(1, 4, track->Number);
            Cursor.StringNo = 1;
            PlaceCursor(barNo, track->Number, 1);
            Selection.Active = false;
            View().ForceRepaint();
            View().TrackChanged(track);
            RefreshView();
            MainWindow().RefreshOrchestreGrid();
            MainWindow().RepaintOrchestreHeader();
            Midi().MixTableSyncSelected();
            AfterCursorMove();
            Midi().StopPlayback();
            AppMessageBox(TranslateKey(QStringLiteral("Dlg-Attention")),
                          FormatParams12(TranslateKey(QStringLiteral("AssCD-DureeInvalide")), QString::number(barNo),
                                         QString::number(track->Number)),
                          MI_Warning, MB_OK, MD_OK);
            return;
        }
    }
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")),
                  TranslateKey(QStringLiteral("AssCD-VerificationTerminee")), MI_Information, MB_OK, MD_OK);
}

void cPartition::FitBarToTimeSignature(cMesurePiste* cell, BeatPlaces places)
{
    if (cell) {
        FitCell(*cell, places);
        return;
    }
    cPiste* track = CursorTrack();
    if (!track)
        return;
    BusyCursor busy;
    DropEmptyCursorBeat();
    ClearCursorFlags();
    for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
        FitCell(*c, places);
    PlaceCursor(Cursor.BarNo, Cursor.TrackNo, 1);
    View().TrackChanged(track);
    RefreshScorePaintBox();
    MainWindow().RefreshOrchestreGrid();
    MarkModified(false);
}

// ---------------------------------------------------------------------------------------------
// Resplitting a track into its bars

void cPartition::ResplitTrackIntoBars()
{
    cPiste* track = CursorTrack();
    if (!track)
        return;
    const LanguageSection texts(QStringLiteral("DLG_ASS_CR_000"));
    const QString question = texts.found() ? texts.text(1) : QStringLiteral("[no translation]");
    if (AppMessageBox(TranslateKey(QStringLiteral("Dlg-Confirmation")), question, MI_Confirmation, MB_Yes | MB_No,
                      MD_Yes)
        != MR_Yes)
        return;

    BusyCursor busy;
    StoreCursorForUndo();
    DropEmptyCursorBeat();
    ClearCursorFlags();
    const int strings = track->StringCount;

    // Every beat of the cells that hold something, in order; then every cell cleared.
    std::deque<std::unique_ptr<cAccord>> chain;
    for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack) {
        if (!c->FirstBeat || c->FirstBeat->Status == BeatEmpty)
            continue;
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            auto copy = std::make_unique<cAccord>();
            CopyBeat(*b, *copy);
            chain.push_back(std::move(copy));
        }
    }
    for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
        ClearCell(*c);

    // The beats flow into the bars; a beat across a bar line keeps what fits and the rest of
    // its length goes on in the next bar as a rest (tied below).
    cMesurePiste* cell = track->FirstCell;
    std::vector<std::unique_ptr<cAccord>> inCell;
    long acc = 0;
    // Closes the current bar and moves on; at the song's last possible bar the bar stays open
    // and takes every beat left, so that nothing is lost.
    auto nextCell = [&]() -> bool {
        if (!cell->NextInTrack) {
            cMesure* bar = InsertBarAfter(LastBar());
            if (!bar)
                return false;
            ResetBarHeader(bar);
        }
        FillCellWith(*cell, inCell);
        cell = cell->NextInTrack;
        acc = 0;
        return true;
    };
    bool room = true;
    while (!chain.empty() && cell) {
        std::unique_ptr<cAccord> beat = std::move(chain.front());
        chain.pop_front();
        if (!room) {
            inCell.push_back(std::move(beat));
            continue;
        }
        const long barTicks = WholeTicks(cell->Mesure->Duration);
        const long t = WholeTicks(beat->Ticks);
        if (t > LongestBeat && barTicks - acc > LongestBeat) {
            chain.push_front(NewRest(strings, double(t - LongestBeat)));
            beat->Ticks = LongestBeat;
            inCell.push_back(std::move(beat));
            acc += long(LongestBeat);
        } else if (acc + t < barTicks) {
            inCell.push_back(std::move(beat));
            acc += t;
        } else if (acc + t == barTicks) {
            inCell.push_back(std::move(beat));
            if (chain.empty())
                break;   // no bar is added after the last beat
            room = nextCell();
        } else {
            const long excess = acc + t - barTicks;
            beat->Ticks = double(barTicks - acc);
            inCell.push_back(std::move(beat));
            room = nextCell();
            if (barTicks > 0)
                chain.push_front(NewRest(strings, double(excess)));
        }
    }
    if (cell)
        FillCellWith(*cell, inCell);

    // Each length as a duration code; what a code cannot hold follows as a rest. A beat that
    // still lasts its own code keeps it (dotted and other tuplet values have no code of their
    // own lengths to come back to).
    auto lastsItsCode = [](const auto& x) {
        return WholeTicks(x.Ticks) == WholeTicks(DurationTicks(x.Duration, x.Dotted, x.Tuplet));
    };
    auto codeFromLength = [&](cAccord& b) {
        if (!lastsItsCode(b))
            b.DurationFromTicks(false);
        b.ComputeTicks(false);
    };
    for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            const double old = b->Ticks;
            codeFromLength(*b);
            const long shortBy = WholeTicks(old) - WholeTicks(b->Ticks);
            if (shortBy > 0) {
                cAccord* rest = c->InsertBeatAfter(b);
                CopyBeat(*NewRest(strings, double(shortBy)), *rest);
            }
        }
        c->ReindexBeats();
        c->CheckDuration();
    }

    // Notes longer than their beat continue tied into the rest after it.
    cAccord* prev = nullptr;
    ForEachTrackBeat(*track, [&](cMesurePiste&, cAccord& b) {
        if (prev && prev->Status == BeatNormal && b.Status == BeatRest) {
            for (int s = 1; s <= std::min(prev->NoteCount, b.NoteCount); ++s) {
                cNote& before = prev->Notes[std::size_t(s - 1)];
                if (before.Type == NoteNone || WholeTicks(before.Ticks) <= WholeTicks(prev->Ticks))
                    continue;
                cNote& tie = b.Notes[std::size_t(s - 1)];
                tie.Type = NoteTie;
                tie.Fret = before.Fret;
                tie.Ticks = before.Ticks - prev->Ticks;
                before.Ticks = prev->Ticks;
                b.Status = BeatNormal;
            }
        }
        prev = &b;
    });

    // Durations of the beats and their notes from their lengths.
    for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            codeFromLength(*b);
            for (int s = 0; s < b->NoteCount; ++s) {
                cNote& n = b->Notes[std::size_t(s)];
                if (n.Type == NoteNone) {
                    n.OwnDuration = false;
                    CopyBeatDurationToNote(*b, n);
                    continue;
                }
                if (n.Ticks > LongestBeat)
                    n.Ticks = LongestBeat;
                if (WholeTicks(n.Ticks) != WholeTicks(b->Ticks)) {
                    n.OwnDuration = true;
                    if (!lastsItsCode(n))
                        n.DurationFromTicks();
                    n.ComputeTicks();
                } else {
                    n.OwnDuration = false;
                    CopyBeatDurationToNote(*b, n);
                }
            }
        }
        c->CheckDuration();
    }

    // Trailing empty bars and the last bar that holds something are completed with rests.
    cMesurePiste* last = track->FirstCell;
    while (last && last->NextInTrack)
        last = last->NextInTrack;
    for (cMesurePiste* c = last; c; c = c->PrevInTrack) {
        const bool empty = !c->FirstBeat || c->FirstBeat->Status == BeatEmpty;
        FitCell(*c, BeatPlaces::Kept);
        if (!empty)
            break;
    }

    PlaceCursor(1, track->Number, 1);
    View().TrackChanged(track);
    RefreshScorePaintBox();
    MainWindow().RefreshOrchestreGrid();
    MarkModified(false);
    PushUndoSnapshot();
}

// ---------------------------------------------------------------------------------------------
// Moving a note to the next string

void cPartition::MoveNoteToAdjacentString(int direction)
{
    cPiste* track = CursorTrack();
    cAccord* beat = Cursor.Beat;
    if (!track || !beat || !CursorOnRealNote() || !Cursor.Note)
        return;
    cNote& note = *Cursor.Note;
    if (note.Type != NoteNormal || beat->Status != BeatNormal)
        return;
    const int source = beat->SlotNumber(&note);
    const int strings = std::min<int>(track->StringCount, beat->NoteCount);
    if (source < 1)
        return;
    const int step = direction == 1 ? -1 : 1;
    // The same pitch on the next free string that has a fret for it, and for its grace note and
    // trill (a drum key keeps its sum of tuning and fret).
    const int pitch = track->StringPitch(source, note.Fret);
    int target = 0;
    int fret = 0;
    for (int i = source + step; i >= 1 && i <= strings; i += step) {
        if (HoldsSomething(beat->Notes[std::size_t(i - 1)]))
            continue;
        fret = track->FretForPitch(i, pitch);
        if (track->Percussion
            || (track->HasFret(i, fret, FingeringHighestFret) && FretEffectsCanMove(*track, note, source, i))) {
            target = i;
            break;
        }
    }
    if (target == 0)
        return;

    StoreCursorForUndo();
    cNote& to = beat->Notes[std::size_t(target - 1)];
    beat->ClearNoteSlot(to);
    CopyNoteSlot(note, to);
    to.Fret = int8_t(fret);
    if (!track->Percussion)
        MoveFretEffects(*track, to, source, target);
    beat->ClearNoteSlot(note);
    if (Cursor.StringNo > 0) {
        SetCursorString(target);
    } else {
        ComputeStaffPositions(Cursor.Cell);
        RetakeStaffNote();
    }
    PendingSecondDigit = false;
    NotifyCursorCellChanged();
    RefreshView();
    MarkModified(false);
    PushUndoSnapshot();
}

// ---------------------------------------------------------------------------------------------
// Transposition and automatic fingering

void ReportUnplacedNotes(int dropped)
{
    if (dropped <= 0)
        return;
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Attention")),
                  FormatParam1(TranslateKey(QStringLiteral("Transpo-NotesNonPlacees")), QString::number(dropped)),
                  MI_Warning, MB_OK, MD_OK);
}

int cPartition::TransposeTracks(int semitones, bool allTracks)
{
    BusyCursor busy;
    const cPiste* current = CursorTrack();
    int dropped = 0;
    for (cPiste* track = FirstTrack; track; track = track->Next) {
        if (track->Percussion || (!allTracks && track != current))
            continue;
        // The pitches move by the interval; the placement then finds their strings and frets.
        // Working on pitches keeps the banjo's fifth string right, whose frets start at 5. The
        // grace notes and trills move with them, and a note a hammer-on or slide acts on keeps
        // the string of the note before it.
        dropped += TakeFretEffectTargets(*track, *track, semitones);
        ForEachTrackBeat(*track, [&](cMesurePiste&, cAccord& beat) { FillFingeringWorkMoved(*track, beat, semitones); });
        const TLegatoPairs pairs = LinkLegatoPairs(*track, 1, BarCount);
        dropped += OptimiseFingerPlacementWithProgress(track, 1, BarCount, pairs);
    }
    return dropped;
}

void cPartition::OpenTransposeDialog()
{
    int semitones = 0;
    bool allTracks = false;
    if (!ToolDialogBoxes().RunTransposeDialog(semitones, allTracks))
        return;
    StoreCursorForUndo();
    const int dropped = TransposeTracks(semitones, allTracks);
    if (Cursor.StringNo > 0)
        SetCursorStringFresh(Cursor.StringNo);
    FinishToolEdit();
    ReportUnplacedNotes(dropped);
}

void cPartition::AutoFingerPlacement()
{
    int first = 0;
    int last = 0;
    if (!ToolDialogBoxes().RunFingeringDialog(*this, first, last))
        return;
    StoreCursorForUndo();
    const int dropped = OptimiseFingerPlacement(CursorTrack(), first, last);
    if (Cursor.StringNo > 0)
        SetCursorStringFresh(Cursor.StringNo);
    FinishToolEdit();
    ReportUnplacedNotes(dropped);
}

void cPartition::OpenStringAssistant(int kind)
{
    if (!ToolDialogBoxes().RunStringAssistant(kind, *this))
        return;
    StoreCursorForUndo();
    FinishToolEdit();
}

// ---------------------------------------------------------------------------------------------
// Speed trainer

void cPartition::OpenSpeedTrainer()
{
    DropEmptyCursorBeat();
    TSpeedTrainerValues values;
    const bool preset = Midi().SpeedTrainerValues(values);
    values.Step = std::abs(values.Step);
    if (!ToolDialogBoxes().RunSpeedTrainerDialog(*this, preset, values))
        return;
    if (values.EndTempo < values.StartTempo)
        values.Step = -values.Step;
    PlaceCursor(values.FirstBar, Cursor.TrackNo, 1);
    ClearCursorFlags();
    NotifyCursorCellChanged();
    RefreshView();
    Midi().StartSpeedTrainer(*this, values);
}
