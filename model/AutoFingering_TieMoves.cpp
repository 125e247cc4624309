// The notes of a beat moved to other strings or were dropped: the ties that continue them, the
// gaps and notes of their pairs, and what stands in their way follow, beat by beat, first planned
// on views (PlanTieMoves, PlanWaitingNotes), then carried out on the beats (ApplyMoves)
// (AutoFingering_Internal.h).
#include "model/AutoFingering_Internal.h"

namespace fingering {

namespace {

// The slots of the view that follow the beat before take the moves of the slots they follow
// (move, by string). A note acted on whose note before is gone stays and is released from its
// pair, and so is a gap slot whose note before is gone, which passes that on. False when nothing
// follows.
bool FollowSlots(SlotView& v, const SlotMoves& moves, SlotMoves& move)
{
    bool any = false;
    for (int x = 1; x <= v.Count; ++x) {
        const int to = moves[std::size_t(x)];
        if (to == Stay || to > v.Count || !v.Follows(x))
            continue;
        if ((v.IsBound(x) && (to == Gone || !v.InRange || v.Pinned[std::size_t(x)])) || (v.IsGap(x) && to == Gone)) {
            // A note acted on that stays where it is (out of the bars being placed, a natural
            // harmonic under the fingering) does not follow: the placement takes no way that
            // would move it (Blocked); should one be, the pair comes apart. What stands in a gap
            // (a tie continuing nothing) stays too.
            v.Blocked = v.Blocked || to != Gone;
            if (to != Gone && v.IsBound(x))
                v.Broken |= 1u << x;
            if (to == Gone && v.IsGap(x)) {
                v.Passing |= 1u << x;
                any = true;
            }
            v.Bound &= ~(1u << x);
            v.Gap &= ~(1u << x);
            v.Released |= 1u << x;
            continue;
        }
        // Out of the bars being placed no tie is led onto a slot that stays where it is, nor
        // onto a pinned note tied on: the placement takes no way that would (Blocked); should one
        // be, the tie goes. Otherwise the slot makes way for a while.
        const bool blocked = to > 0 && v.Pinned[std::size_t(to)] && (!v.InRange || (v.Anchored >> to & 1u));
        v.Blocked = v.Blocked || blocked;
        move[std::size_t(x)] = blocked ? Gone : to;
        any = true;
    }
    return any;
}

// What stands on a string a following slot takes, and does not move itself, goes to the string
// at the start of that chain of moves, which is left free. A pushed normal or pinned note is not
// parked where a beat its ties reach keeps a slot that stays (chainPinned), nor where a slot of
// its own beat belongs: it then takes another string left free, from the last.
void PushAside(const SlotView& v, SlotMoves& move, const PinnedAlongTies& chainPinned)
{
    std::array<int, cAccord::MaxStrings + 1> from{};
    for (int x = 1; x <= v.Count; ++x)
        if (move[std::size_t(x)] > 0)
            from[std::size_t(move[std::size_t(x)])] = x;
    unsigned taken = 0;   // strings holding something once the ties have moved
    for (int x = 1; x <= v.Count; ++x) {
        if (move[std::size_t(x)] > 0)
            taken |= 1u << move[std::size_t(x)];
        else if (move[std::size_t(x)] == Stay && v.Holds(x))
            taken |= 1u << x;
    }
    unsigned pushed = 0;   // what stood where something moved, and goes to the chain's start
    for (int t = 1; t <= v.Count; ++t) {
        if (from[std::size_t(t)] == 0 || move[std::size_t(t)] != Stay || !v.Holds(t))
            continue;
        int start = from[std::size_t(t)];
        while (from[std::size_t(start)] != 0)
            start = from[std::size_t(start)];
        move[std::size_t(t)] = start;
        taken |= 1u << start;
        pushed |= 1u << t;
    }
    for (int t = 1; t <= v.Count; ++t) {
        const int start = move[std::size_t(t)];
        if (!(pushed >> t & 1u) || (v.Type[std::size_t(t)] != NoteNormal && !v.Pinned[std::size_t(t)]))
            continue;
        // Nor on the string of a pinned slot of this beat, which it would keep from going back.
        const unsigned pinned = chainPinned(t) | v.PinnedHomes;
        if (!(pinned >> start & 1u))
            continue;
        for (int z = v.Count; z >= 1; --z)
            if (!((taken | pinned) >> z & 1u)) {
                move[std::size_t(t)] = z;
                taken = (taken | 1u << z) & ~(1u << start);
                break;
            }
    }
}

// The view after the planned moves; the pinned slots pushed off go home where they can.
void MoveInView(SlotView& v, const SlotMoves& move)
{
    const SlotView was = v;
    for (int x = 1; x <= v.Count; ++x)
        if (move[std::size_t(x)] != Stay) {
            v.Type[std::size_t(x)] = NoteNone;
            v.Floating[std::size_t(x)] = false;
            v.Loss[std::size_t(x)] = 0;
            v.Pinned[std::size_t(x)] = false;
            v.Home[std::size_t(x)] = 0;
            v.Gap &= ~(1u << x);
            v.Bound &= ~(1u << x);
        }
    for (int x = 1; x <= v.Count; ++x) {
        const int to = move[std::size_t(x)];
        if (to <= 0)
            continue;
        v.Gap |= (was.Gap >> x & 1u) << to;
        v.Bound |= (was.Bound >> x & 1u) << to;
        v.Type[std::size_t(to)] = was.Type[std::size_t(x)];
        v.Pitch[std::size_t(to)] = was.Pitch[std::size_t(x)];
        v.Floating[std::size_t(to)] = v.InRange && was.Type[std::size_t(x)] == NoteDead;
        v.Loss[std::size_t(to)] = was.Loss[std::size_t(x)];
        v.Pinned[std::size_t(to)] = was.Pinned[std::size_t(x)];
        v.Home[std::size_t(to)] = int8_t(HomeAfterMove(was.Pinned[std::size_t(x)], was.Home[std::size_t(x)], x, to));
    }
    ReturnHome(v);
}

// The string out of a waiting note's beat that it goes to (Gone when none): free, carrying its
// pitch, where it loses the fewest grace notes and trills (chainLoss), then where it lies lowest.
int WaitingNoteString(const cPiste& track, const SlotView& v, int x, const WaitingCost& chainLoss)
{
    int best = Gone;
    int bestFret = 0;
    Worth bestLoss = 0;
    for (int z = 1; z <= v.Count; ++z) {
        const int f = FingeringFret(track, v.Pitch[std::size_t(x)], z);
        if (v.Holds(z) || !Playable(f))
            continue;
        const Worth loss = chainLoss(x, z);
        if (loss < 0)
            continue;
        if (best == Gone || loss < bestLoss || (loss == bestLoss && f < bestFret)) {
            best = z;
            bestFret = f;
            bestLoss = loss;
        }
    }
    return best;
}

// The marks of pairs follow the planned moves.
void MovePairMarks(TFingeringWork& w, int slotCount, const SlotMoves& move)
{
    const auto gap = w.PairGap;
    const auto bound = w.PairBound;
    const auto pitch = w.BoundPitch;
    for (int x = 1; x <= slotCount; ++x)
        if (move[std::size_t(x)] != Stay) {
            w.PairGap[std::size_t(x - 1)] = false;
            w.PairBound[std::size_t(x - 1)] = false;
        }
    for (int x = 1; x <= slotCount; ++x) {
        const int to = move[std::size_t(x)];
        if (to <= 0)
            continue;
        w.PairGap[std::size_t(to - 1)] = gap[std::size_t(x - 1)];
        w.PairBound[std::size_t(to - 1)] = bound[std::size_t(x - 1)];
        w.BoundPitch[std::size_t(to - 1)] = pitch[std::size_t(x - 1)];
    }
}

// The slots of the beat go where the plan says; a normal note takes the fret of its pitch on its
// new string. Out of the bars being placed one that string cannot carry waits (scope).
void MoveSlots(const cPiste& track, cAccord& b, const SlotView& was, const SlotMoves& move, PlacementScope& scope)
{
    const int slotCount = was.Count;
    std::array<cNote, cAccord::MaxStrings + 1> out;
    for (int x = 1; x <= slotCount; ++x) {
        if (move[std::size_t(x)] == Stay)
            continue;
        cNote& slot = b.Notes[std::size_t(x - 1)];
        out[std::size_t(x)] = std::move(slot);
        b.ClearNoteSlot(slot);
    }
    for (int x = 1; x <= slotCount; ++x) {
        const int to = move[std::size_t(x)];
        if (to <= 0)
            continue;
        cNote& note = out[std::size_t(x)];
        if (note.Type == NoteNormal && !was.Pinned[std::size_t(x)]) {
            const int f = FingeringFret(track, was.Pitch[std::size_t(x)], to);
            note.Fret = uint8_t(f);
            if (!was.InRange && !Playable(f))
                scope.Waiting.insert(&b);
        }
        note.String = uint8_t(to);
        b.Notes[std::size_t(to - 1)] = std::move(note);
    }
}

// Within the bars being placed the work area follows the moves: the strings of its notes, the
// locks (a dead note or a pinned slot pushed off its string is free to go (back) elsewhere) and
// the homes of the pinned slots.
void MoveWorkArea(TFingeringWork& w, const SlotView& was, const SlotMoves& move)
{
    const int slotCount = was.Count;
    for (int k = 0; k < WorkNoteCount(w); ++k) {
        const int s = w.Strings[std::size_t(k)];
        if (s >= 1 && s <= slotCount && move[std::size_t(s)] > 0)
            w.Strings[std::size_t(k)] = int8_t(move[std::size_t(s)]);
    }
    const auto locked = w.Locked;
    for (int x = 1; x <= slotCount; ++x)
        if (move[std::size_t(x)] != Stay)
            w.Locked[std::size_t(x - 1)] = false;
    for (int x = 1; x <= slotCount; ++x)
        if (move[std::size_t(x)] > 0 && locked[std::size_t(x - 1)] && was.Type[std::size_t(x)] != NoteDead
            && !was.Pinned[std::size_t(x)])
            w.Locked[std::size_t(move[std::size_t(x)] - 1)] = true;
    for (int x = 1; x <= slotCount; ++x)
        if (move[std::size_t(x)] != Stay)
            w.Home[std::size_t(x - 1)] = 0;
    for (int x = 1; x <= slotCount; ++x) {
        const int to = move[std::size_t(x)];
        if (to <= 0)
            continue;
        const int home = HomeAfterMove(was.Pinned[std::size_t(x)], was.Home[std::size_t(x)], x, to);
        w.Home[std::size_t(to - 1)] = int8_t(home);
        if (was.Pinned[std::size_t(x)] && home == 0)
            w.Locked[std::size_t(to - 1)] = true;   // back where it belongs
    }
}

// A beat left holding nothing becomes a rest, its work area that of a rest; the gaps of pairs
// still pass through it.
void RestWhenNothingLeft(cAccord& b)
{
    if (!HoldsNothing(b))
        return;
    const auto gaps = b.Fingering.PairGap;
    RestWhenEmpty(b);
    b.Fingering = TFingeringWork();
    MarkRest(b.Fingering);
    b.Fingering.PairGap = gaps;
}

// The strings of the beat after the given one where the ties of the note on string t, from the
// beat after the walk's, keep a slot that stays.
unsigned PinnedAlongWalk(const cPiste& track, const ForwardWalk& here, int t)
{
    unsigned pinned = 0;
    ForwardWalk ties = here;
    while (ties.Next() && ties.Beat->Status == BeatNormal && t <= ties.Beat->NoteCount
           && ties.Beat->Notes[std::size_t(t - 1)].Type == NoteTie)
        pinned |= ViewOf(track, *ties.Beat, ties.InRange).PinnedStrings();
    return pinned;
}

} // namespace

// In this beat a tie on a string whose note moved goes to the note's new string, and the tie of a
// dropped note goes too; so do the gaps and the notes acted on of pairs, but a note acted on whose
// note before is gone stays and is placed on its own (Released). What stands on a string a tie
// takes, and does not move itself, goes to the string at the start of that chain of moves, which
// is left free; a normal note keeps its pitch.
bool PlanTieMoves(SlotView& v, const SlotMoves& moves, SlotMoves& move, const PinnedAlongTies& chainPinned)
{
    move.fill(Stay);
    v.Released = 0;
    v.Passing = 0;
    if (!FollowSlots(v, moves, move))
        return false;
    PushAside(v, move, chainPinned);
    MoveInView(v, move);
    v.Normal = v.HoldsAnything();   // a beat that held nothing but the ties of dropped notes is a rest now
    return true;
}

SlotMoves NextMoves(const SlotView& v, SlotMoves move)
{
    for (int x = 1; x <= v.Count; ++x)
        if (v.Passing >> x & 1u)
            move[std::size_t(x)] = Gone;
    return move;
}

// Out of the bars being placed, a normal note that the string left to it by the tie walk cannot
// carry takes a free string of its beat (WaitingNoteString: chainLoss(x, z) gives what the note on
// string x and its ties lose on string z, below 0 when its ties would meet a slot that stays
// there); or it is dropped. It waits for this until the placement is over, since later moves may
// free its string again.
int PlanWaitingNotes(const cPiste& track, SlotView& v, SlotMoves& move, const WaitingCost& chainLoss)
{
    move.fill(Stay);
    if (!v.Normal || v.InRange)
        return 0;
    int dropped = 0;
    for (int x = 1; x <= v.Count; ++x) {
        if (!v.Movable(x) || Playable(FingeringFret(track, v.Pitch[std::size_t(x)], x)))
            continue;
        const int best = WaitingNoteString(track, v, x, chainLoss);
        move[std::size_t(x)] = best;
        v.Type[std::size_t(x)] = NoteNone;
        if (best == Gone) {
            v.Loss[std::size_t(x)] = 0;
            ++dropped;
            continue;
        }
        v.Type[std::size_t(best)] = NoteNormal;
        v.Pitch[std::size_t(best)] = v.Pitch[std::size_t(x)];
        v.Loss[std::size_t(best)] = v.Loss[std::size_t(x)];
        v.Loss[std::size_t(x)] = 0;
    }
    v.Normal = v.HoldsAnything();
    return dropped;
}

// A gap slot is free again (unless a tie continuing nothing holds it); the note acted on no
// longer follows the note before it, and within the bars being placed it is placed on its own
// like the other notes of its beat (a natural harmonic under the fingering stays where it is).
void ReleaseNote(cAccord& b, int x, bool inRange)
{
    TFingeringWork& w = b.Fingering;
    if (w.PairGap[std::size_t(x - 1)]) {
        w.PairGap[std::size_t(x - 1)] = false;
        if (inRange && b.Status == BeatNormal && b.Notes[std::size_t(x - 1)].Type != NoteTie)
            w.Locked[std::size_t(x - 1)] = false;
        return;
    }
    if (!w.PairBound[std::size_t(x - 1)])
        return;
    w.PairBound[std::size_t(x - 1)] = false;
    if (!inRange || SlotPinned(w, x) || w.PitchCount >= cAccord::MaxStrings)
        return;
    w.Locked[std::size_t(x - 1)] = false;
    w.Pitches[std::size_t(w.PitchCount)] = w.BoundPitch[std::size_t(x - 1)];
    w.Strings[std::size_t(w.PitchCount)] = int8_t(x);
    ++w.PitchCount;
}

// was is the view before the plan, released the notes it set free (PlanTieMoves).
void ApplyMoves(const cPiste& track, cAccord& b, const SlotView& was, const SlotMoves& move, unsigned released,
                PlacementScope& scope)
{
    const int slotCount = was.Count;
    for (int x = 1; x <= slotCount; ++x)
        if (released >> x & 1u)
            ReleaseNote(b, x, was.InRange);
    if (!was.Normal) {
        // A rest keeps its slots as they are; only the gaps of pairs pass through it.
        MovePairMarks(b.Fingering, slotCount, move);
        return;
    }
    MoveSlots(track, b, was, move, scope);
    if (was.InRange)
        MoveWorkArea(b.Fingering, was, move);
    MovePairMarks(b.Fingering, slotCount, move);
    if (was.InRange)
        ReturnHome(b);
    RestWhenNothingLeft(b);
}

void FollowTies(cMesurePiste* cell, cAccord& beat, SlotMoves moves, PlacementScope& scope, bool inRange)
{
    const cPiste& track = *cell->Piste;
    ForwardWalk walk(cell, &beat, scope.RangeLast, inRange);
    while (walk.Next()) {
        cAccord& b = *walk.Beat;
        SlotView v = ViewOf(track, b, walk.InRange);
        const SlotView was = v;
        SlotMoves move;
        const ForwardWalk here = walk;
        const bool moved = PlanTieMoves(v, moves, move, [&](int t) { return PinnedAlongWalk(track, here, t); });
        if (moved || v.Released)
            ApplyMoves(track, b, was, move, v.Released, scope);
        if (!moved)
            return;
        moves = NextMoves(v, move);
    }
}

void FollowBeatTies(cMesurePiste* cell, cAccord& beat, const BeatContext* c, const int* strings, PlacementScope& scope)
{
    const TFingeringWork& w = beat.Fingering;
    SlotMoves moves = NoMoves();
    bool any = false;
    for (int k = 0; k < WorkNoteCount(w); ++k) {
        const int o = w.Strings[std::size_t(k)];
        if (o < 1 || o > cAccord::MaxStrings)
            continue;
        int to = Gone;
        if (strings && c && Playable(c->Fret[std::size_t(k)][std::size_t(strings[k])]))
            to = strings[k];
        if (to != o) {
            moves[std::size_t(o)] = to;
            any = true;
        }
    }
    if (any)
        FollowTies(cell, beat, moves, scope);
}

// Beat by beat from the one after the given beat, where nothing is placed any more.
void SettleWaitingNotes(cMesurePiste* cell, cAccord* beat, PlacementScope& scope)
{
    if (scope.Waiting.empty() || !cell || !beat || !cell->Piste)
        return;
    const cPiste& track = *cell->Piste;
    ForwardWalk walk(cell, beat, scope.RangeLast, false);
    while (!scope.Waiting.empty() && walk.Next()) {
        cAccord& b = *walk.Beat;
        if (scope.Waiting.erase(&b) == 0)
            continue;
        SlotView v = ViewOf(track, b, false, true);
        const SlotView was = v;
        SlotMoves move;
        std::vector<SlotView> views = LinkedBeats(walk.Cell, &b, scope.RangeLast, false);
        views.insert(views.begin(), v);
        FingeringRunState().Dropped +=
            PlanWaitingNotes(track, v, move, [&](int x, int z) { return RunSearch::WaitingNoteCost(views, 0, x, z); });
        if (AnyMove(move)) {
            ApplyMoves(track, b, was, move, 0, scope);
            FollowTies(walk.Cell, b, move, scope, false);
        }
    }
}

// Its gaps are free again and the note acted on is placed on its own.
void BreakPair(cMesurePiste* cell, cAccord& beat, int x, const PlacementScope& scope)
{
    ForwardWalk walk(cell, &beat, scope.RangeLast);
    while (walk.Next()) {
        cAccord& b = *walk.Beat;
        if (x > SlotCount(b))
            return;
        if (b.Fingering.PairGap[std::size_t(x - 1)]) {
            ReleaseNote(b, x, walk.InRange);
            continue;
        }
        if (b.Status == BeatNormal && b.Notes[std::size_t(x - 1)].Type == NoteTie)
            continue;
        ReleaseNote(b, x, walk.InRange);
        return;
    }
}

// The gaps are free and the notes acted on are placed on their own.
void ReleasePairsAfter(cMesurePiste* cell, cAccord& beat, const PlacementScope& scope)
{
    ForwardWalk walk(cell, &beat, scope.RangeLast);
    while (walk.Next())
        for (int s = 1; s <= SlotCount(*walk.Beat); ++s)
            ReleaseNote(*walk.Beat, s, walk.InRange);
}

} // namespace fingering
