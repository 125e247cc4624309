// The choice of the strings of one beat and its writing: every way of giving the beat's notes
// different strings is weighed by the notes it keeps, here and in the beats its ties and pairs
// reach (RunSearch); among the ways keeping the most, the cheapest (Cost) is written into the beat
// and its ties follow it (AutoFingering_Internal.h).
#include <algorithm>
#include <bit>
#include <optional>

#include "model/AutoFingering_Internal.h"

namespace fingering {

namespace {

// The string of each note of a beat's work area (1-based; 0 for a note dropped).
using Assignment = std::array<int, cAccord::MaxStrings>;

} // namespace

// Every assignment of the n notes to n different free strings, the string of note 1 in the
// outermost loop, each loop from string 1 upwards: n string numbers per assignment, one after
// the other. The lists are made once per note count, string count and set of locked strings
// (BM_AutoFingeringLargeSong runs well over twice the instructions when they are made anew for
// every beat).
// Notes in droppable (bit k for note k) may also take no string (0): dropped though some string
// carries them, which leaves that string to the beats their ties reach; those ways come after
// the others.
const std::vector<int>& AssignmentLists::Get(int n, int strings, unsigned locked, unsigned droppable)
{
    const unsigned key = unsigned(n) | unsigned(strings) << 3 | locked << 6 | droppable << 13;
    if (auto it = lists.find(key); it != lists.end())
        return it->second;
    // A song meets few of the lists; a run over odd ones starts again rather than keep them all
    // (4 Mi string numbers at most, 16 MB).
    constexpr std::size_t MostKept = std::size_t(1) << 22;
    if (kept > MostKept) {
        lists.clear();
        kept = 0;
    }
    // The list is written in place at its full size: n notes on f free strings, d of them
    // droppable, have the sum over j of C(d, j) * f! / (f - n + j)! ways (j of the droppable
    // notes dropped). Grown way by way, a list of seven notes (130,922 ways) was copied over and
    // over as it grew.
    const int freeStrings = strings - std::popcount(locked & ((1u << strings) - 1u));
    const int droppableCount = std::popcount(droppable & ((1u << n) - 1u));
    std::size_t count = 0;
    for (int j = 0, choose = 1; j <= droppableCount; ++j) {
        std::size_t arrangements = n - j <= freeStrings ? 1 : 0;
        for (int i = 0; i < n - j && arrangements; ++i)
            arrangements *= std::size_t(freeStrings - i);
        count += std::size_t(choose) * arrangements;
        choose = choose * (droppableCount - j) / (j + 1);
    }
    std::vector<int> list(count * std::size_t(std::max(n, 0)));
    int* out = list.data();
    int current[cAccord::MaxStrings] = {};
    bool used[cAccord::MaxStrings + 1] = {};
    auto step = [&](auto&& self, int k) -> void {
        if (k == n) {
            out = std::copy(current, current + n, out);
            return;
        }
        for (int s = 1; s <= strings; ++s) {
            if (used[s] || (locked >> (s - 1) & 1u))
                continue;
            used[s] = true;
            current[k] = s;
            self(self, k + 1);
            used[s] = false;
        }
        if (droppable >> k & 1u) {
            current[k] = 0;
            self(self, k + 1);
        }
    };
    if (n > 0)
        step(step, 0);
    kept += list.size();
    return lists.emplace(key, std::move(list)).first->second;
}

namespace {

// The ways of the beat's work-area notes on the strings no slot of the beat keeps.
const std::vector<int>& Assignments(AssignmentLists& lists, const BeatContext& c, const TFingeringWork& w,
                                    unsigned droppable)
{
    unsigned locked = 0;
    for (int s = 1; s <= c.Strings; ++s)
        if (w.Locked[std::size_t(s - 1)] || w.DeadHome[std::size_t(s - 1)] || w.Pinned[std::size_t(s - 1)])
            locked |= 1u << (s - 1);
    return lists.Get(c.N, c.Strings, locked, droppable);
}

// Writes the way chosen into the beat: note k (notes[k], as it stood before the beat's placement
// began) on strings[k] where that string carries it. A dead note a tie pushed off its string takes
// a string the notes leave free; a pinned slot goes back to its own.
void WriteCandidate(const BeatContext& c, const std::array<cNote, cAccord::MaxStrings>& notes, const int* strings)
{
    cAccord& beat = *c.Beat;
    TFingeringWork& w = beat.Fingering;
    std::vector<cNote> floating = TakeFloatingDeadNotes(beat);
    std::vector<std::pair<int, cNote>> away;
    for (int s = 1; s <= c.Strings; ++s) {
        const int home = w.Home[std::size_t(s - 1)];
        if (home > 0) {
            away.emplace_back(home, std::move(beat.Notes[std::size_t(s - 1)]));
            w.Home[std::size_t(s - 1)] = 0;
        }
    }
    for (int s = 1; s <= c.Strings; ++s)
        if (!w.Locked[std::size_t(s - 1)])
            beat.ClearNoteSlot(beat.Notes[std::size_t(s - 1)]);
    for (int k = 0; k < c.N; ++k) {
        const int s = strings[k];
        const int f = c.Fret[std::size_t(k)][std::size_t(s)];
        if (!Playable(f))
            continue;
        cNote& target = beat.Notes[std::size_t(s - 1)];
        CopyNoteSlot(notes[std::size_t(k)], target);
        target.String = uint8_t(s);
        target.Fret = uint8_t(f);
        beat.Status = BeatNormal;
        w.Strings[std::size_t(k)] = int8_t(s);
    }
    for (auto& [home, slot] : away) {
        cNote& target = beat.Notes[std::size_t(home - 1)];
        beat.ClearNoteSlot(target);
        target = std::move(slot);
        target.String = uint8_t(home);
        w.Locked[std::size_t(home - 1)] = true;
    }
    PutBackDeadNotes(*c.Track, beat, floating);
}

// The pairs to keep or break: of the linked notes (note k) and of the notes held here (on
// string x, note -1).
struct PairChoice {
    int Note;
    int String;
    ChainView Chain;
};

// What a way is worth with what the linked beats keep after it, and which pairs it breaks
// (bit i: the i-th pair choice).
struct Outcome {
    Worth Total = Unreachable;
    unsigned Broken = 0;
};

// Where a way sends the linked notes: to (by note; Gone for a note dropped), the moves of their
// strings, and the key of those (three bits a linked note).
struct LinkedMoves {
    std::array<int, cAccord::MaxStrings> To{};
    SlotMoves Moves = NoMoves();
    uint64_t Where = 0;
};

// The pairs of a way: those that cannot stay on one string (forced to break), those that may
// keep it or break (open), and what keeping each open one loses of its grace notes and trills.
struct PairOptions {
    unsigned Forced = 0;
    unsigned Open = 0;
    std::array<Worth, 2 * cAccord::MaxStrings> KeepLoss;
};

// One beat's placement. Its steps: the notes whose ties or pairs reach the next beat (linked
// notes) are found; what they and their ties lose on each string is weighed; every way of the
// beat is worth the notes it keeps here and what the linked beats can keep after it
// (OutcomeOf); the cheapest of the ways keeping the most is written. A search for pairs that runs
// past the placement's steps gives up (GaveUp): PlaceBeat breaks the pairs still to be placed and
// places the beat again, as for ties alone.
class BeatPlacement {
public:
    enum class Result { Placed, NotPlaced, GaveUp };

    BeatPlacement(cMesurePiste* cell, cAccord* beat, PlacementScope& scope, bool pairsOnly)
        : cell(cell), beat(beat), scope(scope), state(FingeringRunState()), w(beat->Fingering),
          c(MakeContext(cell, beat, scope.RangeLast))
    {
        state.FirstCandidate = true;
        if (pairsOnly)
            c.N = 0;
    }

    Result Run()
    {
        const bool anyLinked = FindLinkedNotes();
        if (c.N == 0 && heldLinked == 0)
            return Result::NotPlaced;
        if (anyLinked)
            run.emplace(*c.Track, LinkedBeats(cell, beat, scope.RangeLast));
        WeighLinkedNotes();
        CollectHeldPairs();
        if (c.N == 0 && pairs.empty())
            return Result::NotPlaced;
        counted = run && run->AnyPair();
        if (c.N == 0) {
            // Nothing to place: the pairs of the held notes are kept or broken.
            return BreakPairsOf(nullptr, true) ? Result::Placed : Result::GaveUp;
        }

        // The dead notes a tie pushed off their strings keep a string each: the notes placed
        // leave room for them.
        room = ViewOf(*c.Track, *beat, true).Room(c.Track->StringCount);
        WeighWays(0, true);
        if (!SearchCut() && DroppingLinkedNotesMayHelp())
            WeighWays(droppable, true);
        if (SearchCut())
            return Result::GaveUp;
        if (best < 0) {
            // Nothing leaves the beats the ties reach room for their dead notes (the beats before
            // left them so): this beat is placed on its own.
            WeighWays(droppable, false);
        }
        if (best <= 0)
            return Result::NotPlaced;
        const std::array<cNote, cAccord::MaxStrings> notes = NotesAsTheyStand();
        const Assignment chosen = Cheapest();
        const int placed = CountPlayable(c, chosen.data());
        if (placed == 0)
            return Result::NotPlaced;
        if (!pairs.empty() && !BreakPairsOf(chosen.data(), lookedAhead))
            return Result::GaveUp;
        FollowBeatTies(cell, *beat, &c, chosen.data(), scope);
        WriteCandidate(c, notes, chosen.data());
        state.Dropped += c.N - placed;
        return Result::Placed;
    }

private:
    // The notes whose ties or pairs reach the next beat: where they go decides what the beats
    // linked to this one can keep. True when there is one.
    bool FindLinkedNotes()
    {
        ForwardWalk walk(cell, beat, scope.RangeLast);
        if (walk.Next()) {
            const SlotView next = ViewOf(*c.Track, *walk.Beat, walk.InRange);
            for (int k = 0; k < c.N; ++k) {
                const int o = w.Strings[std::size_t(k)];
                linked[std::size_t(k)] = o >= 1 && o <= next.Count && next.Follows(o);
            }
            for (int x = 1; x <= std::min(c.Strings, next.Count); ++x)
                if (HeldNote(*beat, x) && next.Follows(x))
                    heldLinked |= 1u << x;
        }
        return heldLinked != 0 || std::any_of(linked.begin(), linked.begin() + c.N, [](bool t) { return t; });
    }

    // What each note and its ties lose of their grace notes and trills on each string; a linked
    // note keeps off the strings where its ties would meet a slot that stays where it is. A linked
    // note may also be dropped, string 0, to leave its string to the beats its ties reach.
    void WeighLinkedNotes()
    {
        for (int k = 0; k < c.N; ++k) {
            c.Fret[std::size_t(k)][0] = NoFret;
            droppable |= linked[std::size_t(k)] ? 1u << k : 0u;
        }
        for (int k = 0; k < c.N; ++k) {
            const int o = w.Strings[std::size_t(k)];
            if (o < 1 || o > c.Strings)
                continue;
            const uint16_t own = FretEffectLosses(*c.Track, beat->Notes[std::size_t(o - 1)]);
            ChainView chain;
            if (linked[std::size_t(k)])
                chain = ChainAt(run->Start(), 0, o);
            if (chain.Pair)
                pairs.push_back({k, o, chain});
            for (int s = 1; s <= c.Strings; ++s) {
                c.Loss[std::size_t(k)][std::size_t(s)] = LossOnString(own, s) + chain.Loss[std::size_t(s)];
                c.AnyLoss = c.AnyLoss || c.Loss[std::size_t(k)][std::size_t(s)] != 0;
                if (chain.Pinned >> s & 1u)
                    c.Fret[std::size_t(k)][std::size_t(s)] = NoFret;
            }
        }
    }

    // The pairs of the notes held here whose ties or pairs reach the next beat.
    void CollectHeldPairs()
    {
        for (int x = 1; x <= c.Strings; ++x)
            if (heldLinked >> x & 1u)
                if (ChainView chain = ChainAt(run->Start(), 0, x); chain.Pair)
                    pairs.push_back({-1, x, chain});
    }

    bool SearchCut() const { return counted && state.PairSearchCut; }

    // The string the way on strings gives linked note k; Gone where it drops it.
    int LinkedTo(const int* strings, int k) const
    {
        return Playable(c.Fret[std::size_t(k)][std::size_t(strings[k])]) ? strings[k] : Gone;
    }

    // The key of where the way on strings sends the linked notes (LinkedMoves::Where).
    uint64_t WhereOf(const int* strings) const
    {
        uint64_t where = 0;
        for (int k = 0; k < c.N; ++k)
            if (linked[std::size_t(k)])
                where = where * 8 + unsigned(LinkedTo(strings, k));
        return where;
    }

    // Where the way on strings sends the linked notes.
    LinkedMoves MovesOf(const int* strings) const
    {
        LinkedMoves m;
        for (int k = 0; k < c.N; ++k) {
            if (!linked[std::size_t(k)])
                continue;
            const int to = LinkedTo(strings, k);
            m.To[std::size_t(k)] = to;
            const int o = w.Strings[std::size_t(k)];
            if (to != o)
                m.Moves[std::size_t(o)] = to;
        }
        m.Where = WhereOf(strings);
        return m;
    }

    // Each pair kept stays on its string at what its note acted on loses there; a pair whose note
    // is dropped goes with it.
    PairOptions PairOptionsOf(const LinkedMoves& m) const
    {
        PairOptions o;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const PairChoice& p = pairs[i];
            const int s = p.Note >= 0 ? m.To[std::size_t(p.Note)] : p.String;
            if (s == Gone)
                continue;
            if (PairCanKeep(*c.Track, p.Chain, s)) {
                o.Open |= 1u << i;
                o.KeepLoss[i] = p.Chain.PairLoss[std::size_t(s)];
            } else {
                o.Forced |= 1u << i;
            }
        }
        return o;
    }

    // What the linked beats keep at best after the linked notes moved and the pairs of broken
    // came apart; remembered by where the linked notes go and the pairs broken.
    Worth LaterBeatsKeep(const LinkedMoves& m, unsigned broken)
    {
        const uint64_t key = m.Where << 16 | broken;
        auto it = later.find(key);
        if (it == later.end()) {
            std::vector<SlotView> views = run->Start();
            for (std::size_t i = 0; i < pairs.size(); ++i)
                if (broken >> i & 1u)
                    BreakPair(views, 0, pairs[i].String);
            it = later.emplace(key, RunSearch::Walk(views, 0, m.Moves) ? run->Best(views, 0) : Unreachable).first;
        }
        return it->second;
    }

    // What the way on strings, worth own in this beat, is worth with what the linked beats keep
    // after it (withLater; without, this beat alone) and which pairs it best breaks: each pair
    // kept where it can be, or broken at the cost of PairWorth. The ways with fewer breaks are
    // tried first, none with more than can still reach toBeat.
    Outcome OutcomeOf(const int* strings, Worth own, Worth toBeat, bool withLater)
    {
        Outcome out;
        if (!run || (!withLater && pairs.empty()))
            return Outcome{own, 0};
        if (withLater && own + run->Ceiling(0) < toBeat)
            return out;   // cannot reach the best
        const LinkedMoves m = MovesOf(strings);
        const PairOptions o = PairOptionsOf(m);
        const Worth base = own - PairWorth * std::popcount(o.Forced);
        const Worth reach = withLater ? run->Ceiling(0) : 0;
        const int openCount = std::popcount(o.Open);
        for (int extra = 0; extra <= openCount; ++extra) {
            const Worth ceiling = base - PairWorth * extra + reach;
            if (ceiling < toBeat || ceiling <= out.Total)
                break;
            // The subsets of the open pairs with extra of them broken.
            for (unsigned sub = o.Open;; sub = (sub - 1) & o.Open) {
                if (sub == 0 ? extra == 0 : std::popcount(sub) == extra) {
                    const unsigned broken = o.Forced | sub;
                    Worth worth = base - PairWorth * extra;
                    for (std::size_t i = 0; i < pairs.size(); ++i)
                        if ((o.Open & ~sub) >> i & 1u)
                            worth -= o.KeepLoss[i];
                    if (withLater) {
                        const Worth after = LaterBeatsKeep(m, broken);
                        if (SearchCut())
                            return out;   // given up: the outcome no longer matters
                        worth = after == Unreachable ? Unreachable : worth + after;
                    }
                    if (worth > out.Total)
                        out = {worth, broken};
                }
                if (sub == 0)
                    break;
            }
        }
        return out;
    }

    // Breaks the pairs the way on strings breaks, before its notes move; false when the search
    // was given up.
    bool BreakPairsOf(const int* strings, bool withLater)
    {
        const Outcome o = OutcomeOf(strings, 0, Unreachable, withLater);
        if (SearchCut())
            return false;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (o.Broken >> i & 1u)
                BreakPair(cell, *beat, pairs[i].String, scope);
        return true;
    }

    // What every way (with the notes of drop allowed to go) is worth, into totals, and the best
    // of them; withLater: counting what the linked beats can keep, without: this beat alone.
    void WeighWays(unsigned drop, bool withLater)
    {
        best = Unreachable;
        enumerated = drop;
        lookedAhead = withLater;
        const std::vector<int>& list = Assignments(scope.Ways, c, w, drop);
        const std::size_t n = std::size_t(c.N);
        totals.resize(list.size() / n);
        // Ways that send the linked notes to the same strings and are worth as much here have one
        // outcome against one best. The enumeration meets them one after another (most ways
        // differ from the one before only in the strings of notes not linked), so the last
        // outcome is kept: its linked beats were searched already, and taking it again spends no
        // step of the search.
        struct {
            bool Known = false;
            uint64_t Where = 0;
            Worth Own = 0;
            Worth ToBeat = 0;
            Worth Total = 0;
        } last;
        for (std::size_t i = 0, a = 0; i + n <= list.size(); i += n, ++a) {
            const int* strings = list.data() + i;
            const int placed = CountPlayable(c, strings);
            // Without losses the worth is that of the notes placed (BM_AutoFingeringLargeSong runs
            // some 19 % more instructions when WorthOf counts them again).
            Worth t = placed > room ? Unreachable : c.AnyLoss ? WorthOf(c, strings) : NoteWorth * placed;
            if (t != Unreachable && run && (withLater || !pairs.empty())) {
                const bool hopeless = withLater && t + run->Ceiling(0) < best;
                if (hopeless) {
                    t = Unreachable;
                } else if (const uint64_t where = WhereOf(strings);
                           last.Known && where == last.Where && t == last.Own && best == last.ToBeat) {
                    t = last.Total;
                } else {
                    last = {true, where, t, best, OutcomeOf(strings, t, best, withLater).Total};
                    t = last.Total;
                }
                // A search given up leaves the placement giving up too: what the other ways are
                // worth no longer matters.
                if (SearchCut())
                    return;
            }
            totals[a] = t;
            best = std::max(best, t);
        }
    }

    // Dropping a linked note can only help when the ways keeping every note that fits fall short
    // of what this beat and the linked beats could keep at most: all its notes, and what those
    // beats keep with none of its ties in their way.
    bool DroppingLinkedNotesMayHelp()
    {
        if (droppable == 0 || !run || best >= NoteWorth * c.N + run->Ceiling(0))
            return false;
        Assignment noLinkedNotes{};
        const Worth free = OutcomeOf(noLinkedNotes.data(), 0, Unreachable, true).Total;
        return best < NoteWorth * c.N + free;
    }

    std::array<cNote, cAccord::MaxStrings> NotesAsTheyStand() const
    {
        std::array<cNote, cAccord::MaxStrings> notes;
        for (int k = 0; k < c.N; ++k) {
            const int o = w.Strings[std::size_t(k)];
            if (o >= 1 && o <= c.Strings)
                CopyNoteSlot(beat->Notes[std::size_t(o - 1)], notes[std::size_t(k)]);
        }
        return notes;
    }

    // Among the ways keeping the most notes the cheapest wins; on equal costs the one enumerated
    // first stays.
    Assignment Cheapest()
    {
        Assignment chosen{};
        const std::vector<int>& list = Assignments(scope.Ways, c, w, enumerated);
        const std::size_t n = std::size_t(c.N);
        const Worth most = best;
        auto total = totals.cbegin();
        const int* const end = list.data() + list.size();
        for (const int* strings = list.data(); strings != end; strings += n) {
            if (*total++ != most)
                continue;
            const double cost = Cost(c, strings);
            if (!(cost < state.BestCost) && !state.FirstCandidate)
                continue;
            state.FirstCandidate = false;
            state.BestCost = cost;
            std::copy(strings, strings + c.N, chosen.begin());
        }
        return chosen;
    }

    cMesurePiste* const cell;
    cAccord* const beat;
    PlacementScope& scope;
    TFingeringRunState& state;
    const TFingeringWork& w;
    BeatContext c;
    // The linked notes (by note), and the strings of the held notes whose ties or pairs reach the
    // next beat; the linked notes a way may drop (by note).
    std::array<bool, cAccord::MaxStrings> linked{};
    unsigned heldLinked = 0;
    unsigned droppable = 0;
    std::optional<RunSearch> run;
    std::vector<PairChoice> pairs;
    bool counted = false;   // the search counts towards the placement's steps
    std::unordered_map<uint64_t, Worth> later;
    // The ways weighed last: the notes they may drop, whether with the linked beats, what each is
    // worth and the best of them.
    int room = 0;
    unsigned enumerated = 0;
    bool lookedAhead = true;
    std::vector<Worth> totals;
    Worth best = Unreachable;
};

} // namespace

bool PlaceBeat(cMesurePiste* cell, cAccord* beat, PlacementScope& scope, bool pairsOnly)
{
    for (;;) {
        const BeatPlacement::Result result = BeatPlacement(cell, beat, scope, pairsOnly).Run();
        if (result != BeatPlacement::Result::GaveUp)
            return result == BeatPlacement::Result::Placed;
        ReleasePairsAfter(cell, *beat, scope);
    }
}

bool HoldsHeldNotes(const cAccord& beat)
{
    for (int s = 1; s <= SlotCount(beat); ++s)
        if (HeldNote(beat, s))
            return true;
    return false;
}

// Those not locked where they lie.
std::vector<cNote> TakeFloatingDeadNotes(cAccord& beat)
{
    TFingeringWork& w = beat.Fingering;
    std::vector<cNote> floating;
    for (int s = 1; s <= SlotCount(beat); ++s) {
        cNote& slot = beat.Notes[std::size_t(s - 1)];
        if (w.Locked[std::size_t(s - 1)] || slot.Type != NoteDead)
            continue;
        floating.emplace_back();
        CopyNoteSlot(slot, floating.back());
        beat.ClearNoteSlot(slot);
    }
    return floating;
}

// Each goes back to a string a dead note is written on when a tie has not taken it, else to a
// free string of the track, from the last (none between the notes of a pair); it is locked there.
void PutBackDeadNotes(const cPiste& track, cAccord& beat, std::vector<cNote>& floating)
{
    TFingeringWork& w = beat.Fingering;
    const int slotCount = SlotCount(beat);
    const int strings = std::min<int>(slotCount, track.StringCount);
    auto free = [&](int s) { return !HoldsSomething(beat.Notes[std::size_t(s - 1)]) && !w.PairGap[std::size_t(s - 1)]; };
    for (cNote& note : floating) {
        int to = 0;
        for (int s = 1; s <= slotCount && to == 0; ++s)
            if (w.DeadHome[std::size_t(s - 1)] && free(s))
                to = s;
        for (int s = strings; s >= 1 && to == 0; --s)
            if (free(s) && !w.Pinned[std::size_t(s - 1)])
                to = s;
        if (to == 0)
            continue;
        cNote& target = beat.Notes[std::size_t(to - 1)];
        CopyNoteSlot(note, target);
        target.String = uint8_t(to);
        w.Locked[std::size_t(to - 1)] = true;
    }
}

} // namespace fingering
