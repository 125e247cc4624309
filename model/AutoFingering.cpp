// The automatic fingering's entry points: the work areas filled from the beats, the run over the
// bars with its progress window, and one beat placed alone. The steps they run live in the files
// AutoFingering_Internal.h lists.
#include "model/AutoFingering.h"

#include <cmath>

#include "model/AutoFingering_Internal.h"
#include "model/BusyCursor.h"
#include "model/Services.h"
#include "settings/TextLookup.h"

using namespace fingering;

namespace {

constexpr int ProgressSteps = 28;

// pinHarmonics: the automatic fingering, which leaves natural harmonics where they are.
void FillWork(const cPiste& track, cAccord& beat, bool pinHarmonics)
{
    TFingeringWork& w = beat.Fingering;
    w = TFingeringWork();
    if (beat.Status == BeatRest) {
        MarkRest(w);
        return;
    }
    const int slotCount = SlotCount(beat);
    for (int s = 1; s <= slotCount; ++s) {
        const cNote& note = beat.Notes[std::size_t(s - 1)];
        if (HoldsOnlyGraceNote(note) || (pinHarmonics && HasNaturalHarmonic(note))) {
            w.Locked[std::size_t(s - 1)] = true;
            w.Pinned[std::size_t(s - 1)] = true;
        } else if (note.Type == NoteNormal) {
            w.Pitches[std::size_t(w.PitchCount)] = PitchByte(NotePitch(track, note, s));
            w.Strings[std::size_t(w.PitchCount)] = int8_t(s);
            ++w.PitchCount;
        } else if (note.Type == NoteTie || note.Type == NoteDead) {
            w.Locked[std::size_t(s - 1)] = true;
            w.DeadHome[std::size_t(s - 1)] = note.Type == NoteDead;
        }
    }
}

// The cell of the bar (1-based) of the track; null beyond its cells.
cMesurePiste* CellOfBar(const cPiste& track, int bar)
{
    cMesurePiste* cell = track.FirstCell;
    for (int i = 1; cell && i < bar; ++i)
        cell = cell->NextInTrack;
    return cell;
}

// A pinned note that ties on, or whose hammer-on or slide acts on a note further on, keeps its
// ties and that note on its string: no tie walk pushes it off. Marks those of the cells
// first..last (the beat after them counted).
void AnchorTiedPinnedNotes(cMesurePiste* first, const cMesurePiste* last)
{
    cAccord* previous = nullptr;
    auto mark = [&](const cAccord* next) {
        if (!previous)
            return;
        TFingeringWork& w = previous->Fingering;
        for (int s = 1; s <= SlotCount(*previous); ++s) {
            const bool linked = next && s <= next->NoteCount
                             && ((next->Status == BeatNormal && next->Notes[std::size_t(s - 1)].Type == NoteTie)
                                 || next->Fingering.PairGap[std::size_t(s - 1)] || next->Fingering.PairBound[std::size_t(s - 1)]);
            w.Anchored[std::size_t(s - 1)] =
                w.Pinned[std::size_t(s - 1)] && previous->Notes[std::size_t(s - 1)].Type == NoteNormal && linked;
        }
    };
    for (cMesurePiste* c = first; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            mark(b);
            previous = b;
        }
        if (c == last) {
            const cAccord* next = nullptr;
            for (const cMesurePiste* d = c->NextInTrack; d && !next; d = d->NextInTrack)
                next = d->FirstBeat;
            mark(next);
            return;
        }
    }
    mark(nullptr);
}

// The notes pairs bind in the beat take the fret of their pitch on the string they follow; one
// that string cannot carry (its note before stays where it is) is placed on its own.
void FretBoundNotes(const cPiste& track, cAccord& beat)
{
    const TFingeringWork& w = beat.Fingering;
    for (int s = 1; s <= SlotCount(beat); ++s) {
        cNote& note = beat.Notes[std::size_t(s - 1)];
        if (!w.PairBound[std::size_t(s - 1)] || SlotPinned(w, s) || note.Type != NoteNormal)
            continue;
        const int fret = FingeringFret(track, BoundPitchOf(w, s), s);
        if (Playable(fret))
            note.Fret = int8_t(fret);
        else
            ReleaseNote(beat, s, true);
    }
}

// Removes the beat's normal notes but those that stay where they are and those a pair binds; a
// beat left with nothing becomes a rest. A note lying on the string of a slot that stays, which a
// tie or pair pushed off for a while, is not that slot: it goes.
void DropBeatNotes(cAccord& beat)
{
    const TFingeringWork& w = beat.Fingering;
    for (int s = 1; s <= SlotCount(beat); ++s) {
        cNote& note = beat.Notes[std::size_t(s - 1)];
        if (note.Type == NoteNormal && !SlotPinned(w, s) && !w.PairBound[std::size_t(s - 1)])
            beat.ClearNoteSlot(note);
    }
    RestWhenEmpty(beat);
}

// A beat no way places: its notes are dropped with their ties; the pairs of its held notes are
// still kept or broken.
void DropBeat(cMesurePiste* cell, cAccord& beat, PlacementScope& scope)
{
    FingeringRunState().Dropped += beat.Fingering.PitchCount;
    FollowBeatTies(cell, beat, nullptr, nullptr, scope);
    DropBeatNotes(beat);
    if (HoldsHeldNotes(beat))
        PlaceBeat(cell, &beat, scope, true);
}

// One beat of the bars being placed.
void PlaceBeatOfRange(const cPiste& track, cMesurePiste* cell, cAccord& beat, PlacementScope& scope)
{
    TFingeringRunState& state = FingeringRunState();
    const TFingeringWork& w = beat.Fingering;
    // What ties pushed off for a while goes back first: the chains into this beat have their
    // strings now, and so have the notes pairs bind.
    ReturnHome(beat);
    FretBoundNotes(track, beat);
    if (IsRestMark(w)) {
        beat.Status = BeatRest;
    } else if (w.PitchCount > 0) {
        if (PlaceBeat(cell, &beat, scope))
            state.StartOfSong = false;
        else
            DropBeat(cell, beat, scope);
    } else if (HoldsHeldNotes(beat)) {
        PlaceBeat(cell, &beat, scope, true);
    }
    if (beat.Status == BeatNormal) {
        std::vector<cNote> floating = TakeFloatingDeadNotes(beat);
        ReturnHome(beat);
        PutBackDeadNotes(track, beat, floating);
    }
}

} // namespace

TFingeringRunState& FingeringRunState()
{
    static TFingeringRunState state;
    return state;
}

int FingeringFret(const cPiste& track, int pitch, int string)
{
    if (string < 1 || string > track.StringCount)
        return NoFret;
    return track.FretForPitch(string, pitch);
}

void FillFingeringWork(const cPiste& track, cAccord& beat)
{
    FillWork(track, beat, true);
}

void FillFingeringWorkMoved(const cPiste& track, cAccord& beat, int semitones)
{
    FillWork(track, beat, false);
    if (beat.Status != BeatNormal)
        return;
    TFingeringWork& w = beat.Fingering;
    for (int k = 0; k < w.PitchCount; ++k)
        w.Pitches[std::size_t(k)] = PitchByte(PitchOf(w, k) + semitones);
}

int CountPlayableNotes(const cPiste& track, const cAccord& beat, const int* strings)
{
    const TFingeringWork& w = beat.Fingering;
    int count = 0;
    for (int k = 0; k < w.PitchCount && k < cAccord::MaxStrings; ++k)
        count += Playable(FingeringFret(track, PitchOf(w, k), strings[k])) ? 1 : 0;
    return count;
}

double FingeringCost(cMesurePiste* cell, int /*barNo*/, int beatNo, int n, const int* strings)
{
    cAccord* beat = cell ? cell->Beat(beatNo) : nullptr;
    if (!beat)
        return 0;
    BeatContext c = MakeContext(cell, beat, nullptr);
    c.N = std::min(c.N, std::clamp(n, 0, cAccord::MaxStrings));
    return Cost(c, strings);
}

bool OptimizeBeatFingering(cMesurePiste* cell, int /*barNo*/, int beatNo)
{
    cAccord* beat = cell ? cell->Beat(beatNo) : nullptr;
    if (!beat || !cell->Piste)
        return false;
    PlacementScope scope;
    const bool placed = PlaceBeat(cell, beat, scope);
    SettleWaitingNotes(cell, beat, scope);
    return placed;
}

int OptimiseFingerPlacementWithProgress(cPiste* track, int firstBar, int lastBar, const TLegatoPairs& pairs)
{
    TFingeringRunState& state = FingeringRunState();
    state.Dropped = 0;
    state.PairSearchSteps = 0;
    state.PairSearchCut = false;
    ToolServices& tools = Tools();
    tools.ShowFingeringProgress(TranslateKey(QStringLiteral("MidiImp-OptimisationPlacementDoigts")));
    tools.SetFingeringProgress(0);
    MainWindow().ProcessPendingMessages();

    state.StartOfSong = firstBar == 1;
    cMesurePiste* cell = CellOfBar(*track, firstBar);
    cMesurePiste* rangeLast = cell;
    for (int i = firstBar; rangeLast && i < lastBar && rangeLast->NextInTrack; ++i)
        rangeLast = rangeLast->NextInTrack;
    PlacementScope scope;
    scope.RangeLast = rangeLast;
    AnchorTiedPinnedNotes(cell, rangeLast);
    const int bars = lastBar - firstBar + 1;
    for (int bar = firstBar; cell && bar <= lastBar; ++bar, cell = cell->NextInTrack) {
        for (int b = 1; b <= cell->BeatCount; ++b)
            PlaceBeatOfRange(*track, cell, *cell->Beat(b), scope);
        tools.SetFingeringProgress(int(std::nearbyint(double(bar - firstBar + 1) / bars * ProgressSteps)));
    }
    if (rangeLast)
        SettleWaitingNotes(rangeLast, rangeLast->LastBeat(), scope);
    state.Dropped += SettleFretEffects(*track);
    state.Dropped += SettleLegatoPairs(*track, pairs);
    tools.CloseFingeringProgress();
    MainWindow().ProcessPendingMessages();
    return state.Dropped;
}

int OptimiseFingerPlacement(cPiste* track, int firstBar, int lastBar)
{
    if (!track || track->Percussion)
        return 0;
    const int cells = track->CellCount();
    firstBar = std::max(firstBar, 1);
    lastBar = std::min(lastBar, cells);
    if (firstBar > lastBar)
        return 0;
    BusyCursor busy;
    const int removed = TakeFretEffectTargets(*track, *track, 0);
    cMesurePiste* cell = CellOfBar(*track, firstBar);
    for (int bar = firstBar; cell && bar <= lastBar; ++bar, cell = cell->NextInTrack)
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next)
            FillFingeringWork(*track, *beat);
    const TLegatoPairs pairs = LinkLegatoPairs(*track, firstBar, lastBar);
    return removed + OptimiseFingerPlacementWithProgress(track, firstBar, lastBar, pairs);
}
