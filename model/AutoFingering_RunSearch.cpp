// How many notes the beats that ties link to a beat can still keep. The beats after the beat
// being placed, as far as ties link them, are copied as views; a way of placing the beat is tried
// on the copies, and then every way of placing each later beat of the range, the beats after the
// range following as the tie walk moves them. Exhaustive, pruned by an upper bound (no beat keeps
// more than the most of its notes that fit on its strings at once) and by remembering the
// outcome of every state met (AutoFingering_Internal.h).
#include <bit>
#include <cstring>

#include "model/AutoFingering_Internal.h"

namespace fingering {

namespace {

// The most notes of the list (strings of the view) that fit at once on different strings out of
// those allowed: a matching, each note in turn taking a string or making room on one.
int MostPlaceable(const cPiste& track, const SlotView& v, const int* notes, int n, unsigned allowed)
{
    std::array<int, cAccord::MaxStrings + 1> holder{};   // string -> index + 1 in notes
    int count = 0;
    for (int i = 0; i < n; ++i) {
        std::array<bool, cAccord::MaxStrings + 1> seen{};
        auto augment = [&](auto&& self, int k) -> bool {
            const int pitch = v.Pitch[std::size_t(notes[k])];
            for (int s = 1; s <= v.Count; ++s) {
                if (!(allowed >> s & 1u) || seen[std::size_t(s)] || !Playable(FingeringFret(track, pitch, s)))
                    continue;
                seen[std::size_t(s)] = true;
                if (holder[std::size_t(s)] == 0 || self(self, holder[std::size_t(s)] - 1)) {
                    holder[std::size_t(s)] = k + 1;
                    return true;
                }
            }
            return false;
        };
        count += augment(augment, i) ? 1 : 0;
    }
    return count;
}

// What the notes of the list (untied: each alone) are worth at best on different strings out of
// those allowed, at most room of them: the most of them first, then the fewest grace notes and
// trills lost. A note of broken (bit i for note i) has broken its pair: placed, it costs PairWorth.
Worth BestWorth(const cPiste& track, const SlotView& v, const int* notes, int n, unsigned allowed, int room,
                unsigned broken = 0)
{
    if (room <= 0)
        return 0;
    // Where no note can lose anything nor break a pair, the worth is that of the most notes that
    // fit, which a matching finds far sooner than the table below (BM_AutoFingeringLargeSong runs
    // some 25 % more instructions without this).
    if (broken == 0 && std::none_of(notes, notes + n, [&](int x) { return v.Loss[std::size_t(x)] != 0; }))
        return NoteWorth * std::min(room, MostPlaceable(track, v, notes, n, allowed));
    // By the strings taken so far, note by note. Only sets of the strings the notes may take are
    // met; each note adds its string to the sets met before it, walked from the largest down so
    // that no set takes the same note twice.
    const unsigned strings = allowed & v.AllStrings();
    constexpr int Masks = 1 << (cAccord::MaxStrings + 1);
    std::array<Worth, Masks> worth;
    for (unsigned m = strings;; m = (m - 1) & strings) {
        worth[m] = Unreachable;
        if (m == 0)
            break;
    }
    worth[0] = 0;
    for (int i = 0; i < n; ++i) {
        const int x = notes[i];
        unsigned carried = 0;   // the strings that carry the note
        std::array<Worth, cAccord::MaxStrings + 1> gain{};
        for (int s = 1; s <= v.Count; ++s) {
            if (!(strings >> s & 1u) || !Playable(FingeringFret(track, v.Pitch[std::size_t(x)], s)))
                continue;
            carried |= 1u << s;
            gain[std::size_t(s)] = NoteWorth - LossOnString(v.Loss[std::size_t(x)], s) - (broken >> i & 1u ? PairWorth : 0);
        }
        if (carried == 0)
            continue;
        for (unsigned m = strings;; m = (m - 1) & strings) {
            if (worth[m] != Unreachable)
                for (unsigned open = carried & ~m; open != 0; open &= open - 1) {
                    const unsigned s = unsigned(std::countr_zero(open));
                    Worth& w = worth[m | 1u << s];
                    w = std::max(w, worth[m] + gain[s]);
                }
            if (m == 0)
                break;
        }
    }
    Worth best = 0;
    for (unsigned m = strings;; m = (m - 1) & strings) {
        if (std::popcount(m) <= room)
            best = std::max(best, worth[m]);
        if (m == 0)
            break;
    }
    return best;
}

void AddLosses(std::array<int, cAccord::MaxStrings + 1>& to, uint16_t losses)
{
    if (losses != 0)
        for (int s = 1; s <= cAccord::MaxStrings; ++s)
            to[std::size_t(s)] += LossOnString(losses, s);
}

// The views as they are, with every pair broken, into to (its storage kept from one call to the
// next).
void WithoutPairs(const std::vector<SlotView>& views, std::vector<SlotView>& to)
{
    to = views;
    for (SlotView& v : to)
        v.Gap = v.Bound = 0;
}

bool PairsFrom(const std::vector<SlotView>& views, std::size_t i)
{
    return std::any_of(views.begin() + std::ptrdiff_t(i), views.end(),
                       [](const SlotView& v) { return v.Gap != 0 || v.Bound != 0; });
}

// The notes of view i that no placement of it moves (acted on by the note before them, or
// staying where they are) and that act on a note further on: each keeps its pair or breaks it.
bool HasPairChoice(const std::vector<SlotView>& views, std::size_t i)
{
    const SlotView& v = views[i];
    for (int x = 1; x <= v.Count; ++x)
        if (v.Held(x) && ChainAt(views, i + 1, x).Pair)
            return true;
    return false;
}

// The strings where the views from i on that tie on at x keep a slot that stays (ChainView's
// Pinned; the tie walk asks for it alone).
unsigned PinnedAlongChain(const std::vector<SlotView>& views, std::size_t i, int x)
{
    unsigned pinned = 0;
    for (; i < views.size() && views[i].TiedOn(x); ++i)
        pinned |= views[i].PinnedStrings();
    return pinned;
}

} // namespace

// The chain's ties: the views from i on that tie on at x; first, the note's own view when given.
// Pinned: the strings it may not take because one of its beats keeps a pinned slot there; Loss:
// how many grace notes and trills of it each string would lose. When a hammer-on or slide of the
// chain acts on a note further on (a pair), also what keeping the pair on one string asks: the
// note acted on must sound on the string, which neither its beats nor those between may keep for
// a slot that stays, nor its own beat for a dead note written there (a note acted on that stays
// keeps its own), and there it loses, with its ties, PairLoss grace notes and trills.
ChainView ChainAt(const std::vector<SlotView>& views, std::size_t i, int x, const SlotView* first)
{
    ChainView chain;
    if (first)
        AddLosses(chain.Loss, first->Loss[std::size_t(x)]);
    chain.Pinned = PinnedAlongChain(views, i, x);
    std::size_t j = i;
    for (; j < views.size() && views[j].TiedOn(x); ++j)
        AddLosses(chain.Loss, views[j].Loss[std::size_t(x)]);
    unsigned pinned = 0;
    for (; j < views.size() && views[j].IsGap(x); ++j)
        pinned |= views[j].PinnedStrings();
    if (j >= views.size() || !views[j].IsBound(x))
        return chain;
    const SlotView& target = views[j];
    chain.Pair = true;
    chain.TargetPitch = target.Pitch[std::size_t(x)];
    if (!target.InRange || target.Pinned[std::size_t(x)])
        pinned |= target.AllStrings() & ~(1u << x);   // a note acted on that stays keeps its string
    else
        pinned |= target.PinnedStrings() | target.DeadHomes;   // nor takes a dead note's
    AddLosses(chain.PairLoss, target.Loss[std::size_t(x)]);
    for (++j; j < views.size() && views[j].TiedOn(x); ++j) {
        pinned |= views[j].PinnedStrings();
        AddLosses(chain.PairLoss, views[j].Loss[std::size_t(x)]);
    }
    chain.PairPinned = pinned;
    return chain;
}

bool PairCanKeep(const cPiste& track, const ChainView& chain, int s)
{
    return chain.Pair && !(chain.PairPinned >> s & 1u) && Playable(FingeringFret(track, chain.TargetPitch, s));
}

// Its gaps are free and the note acted on is placed on its own.
void BreakPair(std::vector<SlotView>& views, std::size_t i, int x)
{
    for (; i < views.size(); ++i) {
        SlotView& v = views[i];
        if (v.IsGap(x)) {
            v.Gap &= ~(1u << x);
            continue;
        }
        if (v.Normal && x <= v.Count && v.Type[std::size_t(x)] == NoteTie)
            continue;
        v.Bound &= ~(1u << x);
        return;
    }
}

// Up to the first beat that none reaches.
std::vector<SlotView> LinkedBeats(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast, bool inRange)
{
    const cPiste& track = *cell->Piste;
    std::vector<SlotView> views;
    ForwardWalk walk(cell, beat, rangeLast, inRange);
    while (walk.Next()) {
        SlotView v = ViewOf(track, *walk.Beat, walk.InRange, true);
        if (!v.HasLink())
            break;
        views.push_back(v);
    }
    return views;
}

RunSearch::RunSearch(const cPiste& track, std::vector<SlotView> views) : track(track), start(std::move(views))
{
    bound.assign(start.size() + 1, 0);
    wayViews.resize(start.size());
    for (std::size_t i = start.size(); i-- > 0;) {
        const SlotView& v = start[i];
        int most = 0;
        if (v.InRange) {
            int notes[cAccord::MaxStrings];
            int n = 0;
            for (int s = 1; s <= v.Count; ++s)
                if (v.Movable(s))
                    notes[n++] = s;
            most = MostPlaceable(track, v, notes, n, v.AllStrings() & ~v.PinnedStrings());
        } else {
            most = v.NormalCount();
        }
        bound[i] = bound[i + 1] + NoteWorth * (most + v.BoundCount());
        for (int s = 1; s <= v.Count; ++s)
            anyLoss = anyLoss || v.Loss[std::size_t(s)] != 0;
        anyPair = anyPair || v.Gap != 0 || v.Bound != 0;
    }
    counted = anyPair;
}

RunSearch& RunSearch::Alone()
{
    if (!notesAlone) {
        std::vector<SlotView> plain;
        WithoutPairs(start, plain);
        notesAlone = std::make_unique<RunSearch>(track, std::move(plain));
        notesAlone->counted = true;
    }
    return *notesAlone;
}

// The most notes the beats from i on can keep, -1 when no way leaves room for their dead notes.
int RunSearch::MostNotes(const std::vector<SlotView>& views, std::size_t i)
{
    WithoutPairs(views, plainViews);
    const Worth w = Alone().Best(plainViews, i);
    return w < 0 ? -1 : NotesIn(w);
}

// Past the bars placed (throughBlocks) the walk goes on as the placement itself does; within
// them the placement takes no way that leads a tie onto a slot that may not make way (keeping
// every note where it is always remains).
bool RunSearch::Walk(std::vector<SlotView>& views, std::size_t i, SlotMoves moves, bool throughBlocks)
{
    for (; i < views.size(); ++i) {
        SlotMoves move;
        const bool moved = PlanTieMoves(views[i], moves, move, [&](int t) { return PinnedAlongChain(views, i + 1, t); });
        if (views[i].Blocked && !throughBlocks)
            return false;
        if (!moved)
            return true;
        moves = NextMoves(views[i], move);
    }
    return true;
}

// Below 0 where its ties would meet a slot that stays; otherwise the grace notes and trills it and
// its ties lose there, and PairWorth for each pair that the ties, pushing what stands in their
// way, would part from the note it acts on.
Worth RunSearch::WaitingNoteCost(const std::vector<SlotView>& views, std::size_t i, int x, int z)
{
    const ChainView chain = ChainAt(views, i + 1, x);
    if (chain.Pinned >> z & 1u)
        return -1;
    Worth cost = LossOnString(views[i].Loss[std::size_t(x)], z) + chain.Loss[std::size_t(z)];
    if (std::none_of(views.begin() + std::ptrdiff_t(i) + 1, views.end(), [](const SlotView& v) { return v.Bound != 0; }))
        return cost;
    std::vector<SlotView> after(views.begin() + std::ptrdiff_t(i) + 1, views.end());
    for (SlotView& v : after)
        v.Broken = 0;
    SlotMoves moves = NoMoves();
    moves[std::size_t(x)] = z;
    Walk(after, 0, moves, true);
    for (const SlotView& v : after)
        cost += PairWorth * std::popcount(v.Broken);
    return cost;
}

// A search for pairs that runs past the placement's steps is given up (see PlaceBeat).
bool RunSearch::OutOfSteps()
{
    TFingeringRunState& state = FingeringRunState();
    if (counted && (state.PairSearchCut || ++state.PairSearchSteps > state.PairSearchStepLimit)) {
        state.PairSearchCut = true;
        return true;
    }
    return false;
}

// Passes over the beats from i on that have no notes to place nor pairs to keep, counting the
// notes pairs bind there (before); false when one has no room left for its dead notes.
bool RunSearch::PassOverBeatsWithoutChoice(std::vector<SlotView>& views, std::size_t& i, Worth& before) const
{
    while (i < views.size() && views[i].InRange
           && (!views[i].Normal || (views[i].NormalCount() == 0 && !HasPairChoice(views, i)))) {
        if (views[i].Normal) {
            ReturnHome(views[i]);
            if (views[i].Room(track.StringCount) < 0)
                return false;
            before += NoteWorth * views[i].BoundCount();
        }
        ++i;
    }
    return true;
}

// The beats from i on are all out of the range: the waiting notes settle, beat by beat.
Worth RunSearch::Settle(std::vector<SlotView>& views, std::size_t i) const
{
    const std::size_t from = i;
    for (std::size_t j = from; j < views.size(); ++j)
        views[j].Broken = 0;
    for (; i < views.size(); ++i) {
        SlotMoves move;
        PlanWaitingNotes(track, views[i], move, [&](int x, int z) { return WaitingNoteCost(views, i, x, z); });
        if (AnyMove(move))
            Walk(views, i + 1, move, true);
    }
    Worth kept = 0;
    for (i = from; i < views.size(); ++i) {
        const SlotView& v = views[i];
        kept += NoteWorth * v.BoundCount() - PairWorth * std::popcount(v.Broken);
        for (int x = 1; x <= v.Count && v.Normal; ++x) {
            if (!v.Movable(x))
                continue;
            kept += NoteWorth;
            if (anyLoss)
                kept -= LossOnString(v.Loss[std::size_t(x)], x) + ChainAt(views, i + 1, x).Loss[std::size_t(x)];
        }
    }
    return kept;
}

// The state of the beats from i on, as the outcome depends on it, into key (its storage kept from
// one call to the next).
void RunSearch::Key(const std::vector<SlotView>& views, std::size_t i, std::string& key) const
{
    const std::size_t perSlot = anyLoss ? 2 + sizeof(uint16_t) : 2;
    key.resize(sizeof i + (views.size() - i) * (3 + cAccord::MaxStrings * perSlot));
    char* out = key.data();
    std::memcpy(out, &i, sizeof i);
    out += sizeof i;
    for (std::size_t j = i; j < views.size(); ++j) {
        const SlotView& v = views[j];
        *out++ = char(v.Normal);
        *out++ = char(v.Gap);
        *out++ = char(v.Bound);
        for (int s = 1; s <= v.Count; ++s) {
            *out++ = char(v.Type[std::size_t(s)]);
            *out++ = char(v.Type[std::size_t(s)] == NoteNormal ? v.Pitch[std::size_t(s)] : 0);
            if (anyLoss) {
                std::memcpy(out, &v.Loss[std::size_t(s)], sizeof(uint16_t));
                out += sizeof(uint16_t);
            }
        }
    }
    key.resize(std::size_t(out - key.data()));
}

// The ways of placing beat i of the views. Every way of giving the linked notes (those whose ties
// reach the next beat) different free strings, the others taking what is left, as many as fit:
// only where the linked notes go, or that they go, reaches further. A linked note keeps off the
// strings its ties would find taken by a slot that stays. A pair keeps its string or breaks, for
// the linked notes and the notes acted on here (held notes); a note whose pair breaks and that
// has no ties reaches no further, and goes with the others (Matched).
class RunSearch::BeatWays {
public:
    BeatWays(RunSearch& run, std::vector<SlotView>& views, std::size_t i)
        : run(run), views(views), i(i), v(views[i]), after(i + 1 < views.size() ? &views[i + 1] : nullptr)
    {
        SortNotes();
        ceiling = run.bound[i];
        free = v.FreeStrings();
        room = v.Room(run.track.StringCount);
        // With pairs about, a long search follows only the ways keeping the most notes.
        notesFirst = run.anyPair && ++run.calls > NotesFirstAfter;
        mostNotes = notesFirst ? run.MostNotes(views, i) : 0;
    }

    // What the beats from i on keep at best, this one placed.
    Worth Best()
    {
        if (room < 0 || mostNotes < 0)
            return Unreachable;
        if (notesFirst)
            ceiling = std::min(ceiling, NoteWorth * mostNotes);
        Place(0, free, NoteWorth * v.BoundCount(), 0);
        return best;
    }

private:
    static constexpr int Matched = -2;

    // The notes of the beat by what they reach: the linked notes with their chains, the others,
    // and the held notes whose pairs are to be kept or broken.
    void SortNotes()
    {
        for (int s = 1; s <= v.Count; ++s) {
            if (v.Held(s)) {
                const ChainView chain = ChainAt(views, i + 1, s);
                if (chain.Pair) {
                    heldChains[nh] = chain;
                    held[nh++] = s;
                }
                continue;
            }
            if (!v.Movable(s))
                continue;
            if (after && s <= after->Count && after->Follows(s)) {
                chains[nl] = ChainAt(views, i + 1, s, &v);
                linked[nl++] = s;
            } else {
                untied[nu++] = s;
            }
        }
    }

    // Linked note k (and those after it) takes a string of left, keeping or breaking its pair, or
    // is dropped with its ties; kept is the worth so far, placed the notes placed.
    void Place(int k, unsigned left, Worth kept, int placed)
    {
        if (best == ceiling || placed > room)
            return;
        if (k == nl) {
            DecideHeldPairs(0, kept, placed);
            return;
        }
        const ChainView& chain = chains[k];
        const std::size_t ks = std::size_t(k);
        // The pair follows at once: broken, the note reaches no further.
        const bool direct = chain.Pair && !after->TiedOn(linked[k]);
        for (int s = 1; s <= v.Count; ++s) {
            if (!(left >> s & 1u) || !Playable(FingeringFret(run.track, v.Pitch[std::size_t(linked[k])], s))
                || (chain.Pinned >> s & 1u))
                continue;
            to[ks] = s;
            const Worth here = kept + NoteWorth - chain.Loss[std::size_t(s)];
            if (chain.Pair && PairCanKeep(run.track, chain, s)) {
                keep[ks] = true;
                Place(k + 1, left & ~(1u << s), here - chain.PairLoss[std::size_t(s)], placed + 1);
            }
            keep[ks] = false;
            if (!direct)
                Place(k + 1, left & ~(1u << s), chain.Pair ? here - PairWorth : here, placed + 1);
        }
        keep[ks] = false;
        if (direct) {
            // Its pair broken, it takes a string left with the others, or goes.
            to[ks] = Matched;
            Place(k + 1, left, kept, placed);
            return;
        }
        // Or dropped, with its ties, leaving its string to the others.
        to[ks] = Gone;
        Place(k + 1, left, kept, placed);
    }

    // The pair of held note j (and those after it) is kept, where it can be, or broken.
    void DecideHeldPairs(int j, Worth kept, int placed)
    {
        if (best == ceiling)
            return;
        if (j == nh) {
            WeighWholeWay(kept, placed);
            return;
        }
        const ChainView& chain = heldChains[j];
        if (PairCanKeep(run.track, chain, held[j])) {
            keepHeld[std::size_t(j)] = true;
            DecideHeldPairs(j + 1, kept - chain.PairLoss[std::size_t(held[j])], placed);
        }
        keepHeld[std::size_t(j)] = false;
        DecideHeldPairs(j + 1, kept - PairWorth, placed);
    }

    // A whole way: the other notes take what strings are left; the beats after follow it.
    void WeighWholeWay(Worth kept, int placed)
    {
        const Worth own = kept + OthersWorth(placed);
        if (own + run.bound[i + 1] <= best)
            return;
        std::vector<SlotView>& next = run.wayViews[i];
        next = views;
        if (!Follow(next))
            return;
        if (notesFirst) {
            const int later = run.MostNotes(next, i + 1);
            if (later < 0 || NotesIn(own) + later < mostNotes)
                return;
        }
        best = std::max(best, own + run.Best(next, i + 1));
    }

    // What the notes that reach no further are worth at best on the strings the linked notes
    // leave, the notes placed so far counted against the room.
    Worth OthersWorth(int placed) const
    {
        int alone[cAccord::MaxStrings];
        int na = 0;
        unsigned broken = 0;
        for (int j = 0; j < nu; ++j)
            alone[na++] = untied[j];
        for (int j = 0; j < nl; ++j)
            if (to[std::size_t(j)] == Matched) {
                broken |= 1u << na;
                alone[na++] = linked[j];
            }
        unsigned freeLeft = free;
        for (int j = 0; j < nl; ++j)
            if (to[std::size_t(j)] > 0)
                freeLeft &= ~(1u << to[std::size_t(j)]);
        return BestWorth(run.track, v, alone, na, freeLeft, room - placed, broken);
    }

    // The beats after, as the way leaves them: the pairs it breaks come apart, the ties follow
    // the linked notes; false when the walk meets a slot that may not make way.
    bool Follow(std::vector<SlotView>& next) const
    {
        SlotMoves moves = NoMoves();
        for (int j = 0; j < nl; ++j) {
            const int where = to[std::size_t(j)];
            if (chains[j].Pair && where != Gone && !keep[std::size_t(j)])
                BreakPair(next, i + 1, linked[j]);
            if (where != linked[j] && where != Matched)
                moves[std::size_t(linked[j])] = where;
        }
        for (int j = 0; j < nh; ++j)
            if (!keepHeld[std::size_t(j)])
                BreakPair(next, i + 1, held[j]);
        return Walk(next, i + 1, moves);
    }

    RunSearch& run;
    const std::vector<SlotView>& views;
    const std::size_t i;
    const SlotView& v;
    const SlotView* const after;
    // The linked notes (by string) and their chains, the other movable notes, the held notes
    // whose pairs are to be decided and their chains.
    int linked[cAccord::MaxStrings];
    ChainView chains[cAccord::MaxStrings];
    int nl = 0;
    int untied[cAccord::MaxStrings];
    int nu = 0;
    int held[cAccord::MaxStrings];
    ChainView heldChains[cAccord::MaxStrings];
    int nh = 0;
    Worth ceiling = 0;
    Worth best = Unreachable;
    unsigned free = 0;
    int room = 0;
    bool notesFirst = false;
    int mostNotes = 0;
    // The way being tried: where each linked note goes, whether it keeps its pair, and whether
    // each held note keeps its own.
    std::array<int, cAccord::MaxStrings> to{};
    std::array<bool, cAccord::MaxStrings> keep{};
    std::array<bool, cAccord::MaxStrings> keepHeld{};
};

// The notes a pair binds count where they lie.
Worth RunSearch::Best(std::vector<SlotView>& views, std::size_t i)
{
    if (OutOfSteps())
        return Unreachable;
    // Beats that no pair reaches any more are searched as for notes alone.
    if (anyPair && !PairsFrom(views, i))
        return Alone().Best(views, i);
    // A beat without notes to place or pairs to keep still needs room for its dead notes.
    Worth before = 0;   // the bound notes of the beats passed over
    if (!PassOverBeatsWithoutChoice(views, i, before))
        return Unreachable;
    if (i >= views.size())
        return before;
    if (!views[i].InRange)
        return before + Settle(views, i);
    ReturnHome(views[i]);
    // Most states have been met before: their key is made where the last one was, and kept only
    // for a state met the first time.
    Key(views, i, keyScratch);
    if (auto it = known.find(keyScratch); it != known.end())
        return it->second == Unreachable ? Unreachable : before + it->second;
    std::string key = keyScratch;
    const Worth best = BeatWays(*this, views, i).Best();
    known.emplace(std::move(key), best);
    return best == Unreachable ? Unreachable : before + best;
}

} // namespace fingering
