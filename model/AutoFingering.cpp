#include "model/AutoFingering.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/BusyCursor.h"
#include "model/Services.h"
#include "model/cMesurePiste.h"
#include "model/cPiste.h"
#include "settings/TextLookup.h"

namespace {

constexpr int ProgressSteps = 28;
constexpr double SpanExponent = 0.5;
constexpr double PositionFactor = 0.35;
constexpr double OpenStringFactor = 0.7;
constexpr double LookAheadFactor = 4;
constexpr double BeyondNeckCost = 1000;
constexpr int EarlierBeats = 3;
constexpr double EarlierWeights[EarlierBeats] = {7, 3, 0};
constexpr int NoFret = -10000;

// What a way of placing notes is worth: the notes it keeps first; then, among ways keeping as
// many, the most notes that keep the string of the note whose hammer-on or slide acts on them
// (PairWorth each); then the fewest grace notes and trills it loses. No run of linked beats holds
// 2^20 notes, nor 2^21 pairs, grace notes or trills.
using Worth = long long;
constexpr Worth NoteWorth = Worth(1) << 42;
constexpr Worth PairWorth = Worth(1) << 21;
constexpr Worth Unreachable = -(Worth(1) << 62);

// The slots of a beat. A retune to fewer strings places the notes while the beats still hold
// the slots of the strings removed: no note can lie on those (FingeringFret), and the notes
// there move to the strings left or are dropped.
int SlotCount(const cAccord& beat)
{
    return std::clamp<int>(beat.NoteCount, 0, cAccord::MaxStrings);
}

bool IsRestMark(const TFingeringWork& w)
{
    return w.PitchCount == 1 && w.Pitches[0] == -1 && w.Strings[0] == 0;
}

int PitchOf(const TFingeringWork& w, int k)
{
    return int(uint8_t(w.Pitches[std::size_t(k)]));
}

// Pitch of the note on string s that a pair binds (as PitchOf).
int BoundPitchOf(const TFingeringWork& w, int s)
{
    return int(uint8_t(w.BoundPitch[std::size_t(s - 1)]));
}

// Within the bars being placed, the slots that stay where they are (bit s for string s): a pinned
// slot at home (no other slot belongs there), or one a tie pushed off for a while.
unsigned PinnedSlots(const TFingeringWork& w)
{
    unsigned away = 0;      // homes whose slot a tie pushed off
    unsigned pushed = 0;    // where those slots are
    unsigned atHome = 0;
    for (int s = 1; s <= cAccord::MaxStrings; ++s) {
        const int home = w.Home[std::size_t(s - 1)];
        if (home > 0) {
            away |= 1u << home;
            pushed |= 1u << s;
        } else if (w.Pinned[std::size_t(s - 1)]) {
            atHome |= 1u << s;
        }
    }
    return pushed | (atHome & ~away);
}

bool SlotPinned(const TFingeringWork& w, int s)
{
    return PinnedSlots(w) >> s & 1u;
}

// Pitch of a normal note lying on string s. A note out of the bars being placed may wait on a
// string that cannot carry it (a fret below 0) until the placement ends.
int NotePitch(const cPiste& track, const cNote& note, int s)
{
    return track.StringPitch(s, int(int8_t(note.Fret)));
}

bool Playable(int fret)
{
    return fret >= 0 && fret <= FingeringHighestFret;
}

// Walks the beats after a beat along the track, across cells, and knows whether it is still
// within the bars being placed, whose work areas this run filled and keeps up to date.
// rangeLast is the last cell of those bars, null when none is being placed; the walk starts
// within them unless told otherwise.
struct ForwardWalk {
    cMesurePiste* Cell;
    cAccord* Beat;
    const cMesurePiste* RangeLast;
    bool InRange;

    ForwardWalk(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast, bool inRange = true)
        : Cell(cell), Beat(beat), RangeLast(rangeLast), InRange(inRange && rangeLast != nullptr)
    {
    }

    bool Next()
    {
        if (Beat->Next) {
            Beat = Beat->Next;
            return true;
        }
        while (Cell) {
            if (Cell == RangeLast)
                InRange = false;
            Cell = Cell->NextInTrack;
            if (Cell && Cell->FirstBeat) {
                Beat = Cell->FirstBeat;
                return true;
            }
        }
        return false;
    }
};

// Everything a cost evaluation needs that does not depend on the assignment: the fret of
// every note on every string and, per note and string, the look-ahead and movement terms,
// which add up over the notes.
struct BeatContext {
    const cPiste* Track = nullptr;
    cAccord* Beat = nullptr;
    int N = 0;
    int Strings = 0;
    int FretCount = 0;
    std::array<std::array<int, cAccord::MaxStrings + 1>, cAccord::MaxStrings> Fret{};
    bool LookAhead = false;
    std::array<std::array<double, cAccord::MaxStrings + 1>, cAccord::MaxStrings> AheadTerm{};
    std::array<std::array<double, cAccord::MaxStrings + 1>, cAccord::MaxStrings> MoveSum{};
    std::array<std::array<int, cAccord::MaxStrings + 1>, cAccord::MaxStrings> MoveCount{};
    // Per note and string, the grace notes and trills of the note and its ties lost there.
    bool AnyLoss = false;
    std::array<std::array<int, cAccord::MaxStrings + 1>, cAccord::MaxStrings> Loss{};
    // The notes of the beat that pairs bind: played with the others on the frets they have,
    // they count in the cost as those do.
    int Fixed = 0;
    std::array<int, cAccord::MaxStrings> FixedFret{};
    std::array<double, cAccord::MaxStrings> FixedAhead{};
    std::array<double, cAccord::MaxStrings> FixedMoveSum{};
    std::array<int, cAccord::MaxStrings> FixedMoveCount{};
};

// The lowest fret at which the pitch can be played on any string of the track, NoFret when
// none carries it.
int LowestFret(const cPiste& track, int pitch, int strings)
{
    int best = NoFret;
    for (int s = 1; s <= strings; ++s) {
        const int f = FingeringFret(track, pitch, s);
        if (Playable(f) && (best == NoFret || f < best))
            best = f;
    }
    return best;
}

// The position the first beats are drawn to: over the notes of the next beat that is not a
// rest, the largest of their lowest playable frets. Within the bars being placed the notes are
// read from the work areas, which hold the pitches the placement gives them (a transposition's
// pitches already moved by the interval).
double LookAheadPosition(const cPiste& track, cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast)
{
    const int strings = std::min<int>(track.StringCount, cAccord::MaxStrings);
    ForwardWalk walk(cell, beat, rangeLast);
    while (walk.Next()) {
        const cAccord& next = *walk.Beat;
        if (next.Status == BeatRest)
            continue;
        int m = 0;
        auto consider = [&](int pitch) {
            const int low = LowestFret(track, pitch, strings);
            if (low != NoFret)
                m = std::max(m, low);
        };
        if (walk.InRange) {
            const TFingeringWork& w = next.Fingering;
            if (!IsRestMark(w))
                for (int k = 0; k < std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings); ++k)
                    consider(PitchOf(w, k));
            for (int s = 1; s <= SlotCount(next); ++s)
                if (w.PairBound[std::size_t(s - 1)])
                    consider(BoundPitchOf(w, s));
        } else {
            const int slotCount = SlotCount(next);
            for (int s = 1; s <= slotCount; ++s) {
                const cNote& note = next.Notes[std::size_t(s - 1)];
                if (note.Type == NoteNormal)
                    consider(NotePitch(track, note, s));
            }
        }
        return m;
    }
    return 0;
}

BeatContext MakeContext(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast)
{
    const cPiste& track = *cell->Piste;
    const TFingeringWork& w = beat->Fingering;
    BeatContext c;
    c.Track = &track;
    c.Beat = beat;
    c.N = std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings);
    c.Strings = SlotCount(*beat);
    c.FretCount = track.FretCount;
    for (int k = 0; k < c.N; ++k)
        for (int s = 1; s <= c.Strings; ++s)
            c.Fret[std::size_t(k)][std::size_t(s)] = FingeringFret(track, PitchOf(w, k), s);
    for (int s = 1; s <= c.Strings; ++s)
        if (w.PairBound[std::size_t(s - 1)] && !SlotPinned(w, s))
            c.FixedFret[std::size_t(c.Fixed++)] = FingeringFret(track, BoundPitchOf(w, s), s);

    c.LookAhead = FingeringRunState().StartOfSong;
    if (c.LookAhead) {
        const double m = LookAheadPosition(track, cell, beat, rangeLast);
        for (int k = 0; k < c.N; ++k)
            for (int s = 1; s <= c.Strings; ++s)
                c.AheadTerm[std::size_t(k)][std::size_t(s)] = std::abs(c.Fret[std::size_t(k)][std::size_t(s)] - m);
        for (int j = 0; j < c.Fixed; ++j)
            c.FixedAhead[std::size_t(j)] = std::abs(c.FixedFret[std::size_t(j)] - m);
    }

    // The nearest earlier beats that are not rests, walking back across cells to bar 1. What an
    // earlier note at fret q weighs against a note at fret f of this beat:
    auto addMovement = [](int f, int q, double weight, double& sum, int& count) {
        if (f != 0 && q != 0) {
            sum += std::abs(f - q) * weight;
            count += 2;
        }
        if (f == 0) {
            sum += q * OpenStringFactor;
            count += 1;
        }
        if (q == 0) {
            sum += f * OpenStringFactor;
            count += 1;
        }
    };
    int found = 0;
    const cMesurePiste* pc = cell;
    const cAccord* prev = beat->Prev;
    while (found < EarlierBeats) {
        while (!prev) {
            pc = pc->PrevInTrack;
            if (!pc)
                break;
            prev = pc->LastBeat();
        }
        if (!prev)
            break;
        if (prev->Status != BeatRest) {
            const double weight = EarlierWeights[found];
            const int slotCount = SlotCount(*prev);
            for (int g = 1; g <= slotCount; ++g) {
                const cNote& note = prev->Notes[std::size_t(g - 1)];
                if (note.Type != NoteNormal)
                    continue;
                const int q = note.Fret;
                for (int k = 0; k < c.N; ++k) {
                    for (int s = 1; s <= c.Strings; ++s) {
                        const int f = c.Fret[std::size_t(k)][std::size_t(s)];
                        if (Playable(f))
                            addMovement(f, q, weight, c.MoveSum[std::size_t(k)][std::size_t(s)],
                                        c.MoveCount[std::size_t(k)][std::size_t(s)]);
                    }
                }
                for (int j = 0; j < c.Fixed; ++j)
                    if (Playable(c.FixedFret[std::size_t(j)]))
                        addMovement(c.FixedFret[std::size_t(j)], q, weight, c.FixedMoveSum[std::size_t(j)],
                                    c.FixedMoveCount[std::size_t(j)]);
            }
            ++found;
        }
        prev = prev->Prev;
    }
    return c;
}

double SpanCost(int span)
{
    static const auto table = [] {
        std::array<double, FingeringHighestFret + 1> t{};
        for (int i = 1; i <= FingeringHighestFret; ++i)
            t[std::size_t(i)] = std::pow(double(i), i * SpanExponent);
        return t;
    }();
    if (span >= 0 && span <= FingeringHighestFret)
        return table[std::size_t(span)];
    return std::pow(double(span), span * SpanExponent);
}

double Cost(const BeatContext& c, const int* strings)
{
    double cost = 0;
    int lo = 5000;
    int hi = -5000;
    double aheadSum = 0;
    int aheadCount = 0;
    double moveSum = 0;
    int moveCount = 0;
    double beyond = 0;
    auto add = [&](int f, double ahead, double noteMoveSum, int noteMoveCount) {
        if (f > 0 && f < lo)
            lo = f;
        if (f <= FingeringHighestFret && f > hi)
            hi = f;
        if (!Playable(f))
            return;
        if (c.LookAhead) {
            aheadSum += ahead;
            ++aheadCount;
        }
        if (f > 0 && f > c.FretCount)
            beyond += (f - c.FretCount) * BeyondNeckCost;
        moveSum += noteMoveSum;
        moveCount += noteMoveCount;
    };
    for (int k = 0; k < c.N; ++k) {
        const std::size_t s = std::size_t(strings[k]);
        add(c.Fret[std::size_t(k)][s], c.AheadTerm[std::size_t(k)][s], c.MoveSum[std::size_t(k)][s], c.MoveCount[std::size_t(k)][s]);
    }
    for (int j = 0; j < c.Fixed; ++j)
        add(c.FixedFret[std::size_t(j)], c.FixedAhead[std::size_t(j)], c.FixedMoveSum[std::size_t(j)], c.FixedMoveCount[std::size_t(j)]);
    if (aheadCount > 0)
        cost = LookAheadFactor * (aheadSum / aheadCount);
    if (lo > hi)
        lo = hi = 0;
    else if (lo != hi)
        cost += SpanCost(hi - lo);
    cost += (lo + hi) / 2.0 * PositionFactor;
    cost += beyond;
    if (moveCount > 0)
        cost += moveSum / moveCount;
    return cost;
}

int CountPlayable(const BeatContext& c, const int* strings)
{
    int count = 0;
    for (int k = 0; k < c.N; ++k)
        count += Playable(c.Fret[std::size_t(k)][std::size_t(strings[k])]) ? 1 : 0;
    return count;
}

Worth WorthOf(const BeatContext& c, const int* strings)
{
    Worth worth = 0;
    for (int k = 0; k < c.N; ++k) {
        const std::size_t s = std::size_t(strings[k]);
        if (Playable(c.Fret[std::size_t(k)][s]))
            worth += NoteWorth - c.Loss[std::size_t(k)][s];
    }
    return worth;
}

// Every assignment of the n notes to n different free strings, the string of note 1 in the
// outermost loop, each loop from string 1 upwards: n string numbers per assignment, one after
// the other. The lists are made once per note count, string count and set of locked strings.
// Notes in droppable (bit k for note k) may also take no string (0): dropped though some string
// carries them, which leaves that string to the beats their ties reach; those ways come after
// the others.
const std::vector<int>& AssignmentList(int n, int strings, unsigned locked, unsigned droppable)
{
    thread_local std::unordered_map<unsigned, std::vector<int>> lists;
    const unsigned key = unsigned(n) | unsigned(strings) << 3 | locked << 6 | droppable << 13;
    if (auto it = lists.find(key); it != lists.end())
        return it->second;
    // A song meets few of the lists; a run over odd ones starts again rather than keep them all
    // (4 Mi string numbers at most, 16 MB).
    thread_local std::size_t kept = 0;
    constexpr std::size_t MostKept = std::size_t(1) << 22;
    if (kept > MostKept) {
        lists.clear();
        kept = 0;
    }
    std::vector<int> list;
    int current[cAccord::MaxStrings] = {};
    bool used[cAccord::MaxStrings + 1] = {};
    auto step = [&](auto&& self, int k) -> void {
        if (k == n) {
            list.insert(list.end(), current, current + n);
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

// The ways of the beat's work-area notes on the strings no slot of the beat keeps.
const std::vector<int>& Assignments(const BeatContext& c, const TFingeringWork& w, unsigned droppable)
{
    unsigned locked = 0;
    for (int s = 1; s <= c.Strings; ++s)
        if (w.Locked[std::size_t(s - 1)] || w.DeadHome[std::size_t(s - 1)] || w.Pinned[std::size_t(s - 1)])
            locked |= 1u << (s - 1);
    return AssignmentList(c.N, c.Strings, locked, droppable);
}

template <class Visit>
void EnumerateAssignments(const BeatContext& c, const TFingeringWork& w, unsigned droppable, Visit&& visit)
{
    const std::vector<int>& list = Assignments(c, w, droppable);
    for (std::size_t i = 0; i + std::size_t(c.N) <= list.size(); i += std::size_t(c.N))
        visit(list.data() + i);
}

using Assignment = std::array<int, cAccord::MaxStrings>;

// Where the content of each string's slot goes: Stay, Gone (the note is dropped) or a string.
constexpr int Stay = -1;
constexpr int Gone = 0;
using SlotMoves = std::array<int, cAccord::MaxStrings + 1>;

// One placement: the last cell of the bars being placed (null when none but a single beat is)
// and the beats after them holding a note that waits for a string (PlanWaitingNotes).
struct PlacementScope {
    const cMesurePiste* RangeLast = nullptr;
    std::unordered_set<const cAccord*> Waiting;
};

// A beat as the tie walk sees it: the kind of note on each string and the pitch of each normal
// note. Within the bars being placed the pitches are those of the work area (a transposition's
// already moved), since those beats get their strings later.
struct SlotView {
    bool Normal = false;
    bool InRange = false;
    int Count = 0;
    std::array<uint8_t, cAccord::MaxStrings + 1> Type{};
    std::array<int16_t, cAccord::MaxStrings + 1> Pitch{};
    // Dead notes that a tie pushed off their string in a beat still to be placed: they make
    // room for the beat's notes wherever these go, and go back to the strings they are written
    // on (DeadHomes), which no note of the beat takes, unless a tie has taken those.
    std::array<bool, cAccord::MaxStrings + 1> Floating{};
    unsigned DeadHomes = 0;
    // Slots that stay where they are: a lone grace note, a natural harmonic under the fingering.
    // Pinned marks where one lies, PinnedHomes the strings they belong on: within the bars being
    // placed a tie may push one off for a while (Home: the string it goes back to); no note of
    // the beat takes a home, and none ends on one.
    std::array<bool, cAccord::MaxStrings + 1> Pinned{};
    std::array<int8_t, cAccord::MaxStrings + 1> Home{};
    unsigned PinnedHomes = 0;
    unsigned Anchored = 0;   // pinned notes tied on, which no tie pushes off
    // The grace notes and trills of each slot that each string would lose (FretEffectLosses).
    std::array<uint16_t, cAccord::MaxStrings + 1> Loss{};
    // Pairs (LinkLegatoPairs), by string: the empty slots between a note and the note its
    // hammer-on or slide acts on (a rest beat holds only these), and the notes acted on, which
    // follow the string of the note before them (their pitch in Pitch).
    unsigned Gap = 0;
    unsigned Bound = 0;
    // The slots that PlanTieMoves took out of their pairs: the note before them is gone. A gap
    // slot passes that on to the beat after (Passing).
    unsigned Released = 0;
    unsigned Passing = 0;
    // The notes acted on whose note before moved while they stay: their pairs came apart.
    unsigned Broken = 0;
    // A tie was led onto a slot that stays, or a note acted on that stays was to move (PlanTieMoves).
    bool Blocked = false;

    bool IsGap(int s) const { return Gap >> s & 1u; }
    bool IsBound(int s) const { return Bound >> s & 1u; }
    // The slot goes where the slot of its string in the beat before goes: a tie, a gap or a note
    // acted on.
    bool Follows(int s) const { return (Normal && Type[std::size_t(s)] == NoteTie) || IsGap(s) || IsBound(s); }
    // Something stands on the string: a note of any kind, a slot that stays, or a gap.
    bool Holds(int s) const { return Type[std::size_t(s)] != NoteNone || Pinned[std::size_t(s)] || IsGap(s); }
    bool Locked(int s) const
    {
        return Type[std::size_t(s)] == NoteTie || (Type[std::size_t(s)] == NoteDead && !Floating[std::size_t(s)])
            || (Pinned[std::size_t(s)] && Home[std::size_t(s)] == 0) || (DeadHomes >> s & 1u) || (PinnedHomes >> s & 1u)
            || IsGap(s) || IsBound(s);
    }
    // A normal note the placement gives a string.
    bool Movable(int s) const { return Type[std::size_t(s)] == NoteNormal && !Pinned[std::size_t(s)] && !IsBound(s); }
    // A normal note that no placement of this beat moves: one a pair binds, or one that stays
    // where it is. Its own pair, when it has one, is kept or broken here.
    bool Held(int s) const { return Type[std::size_t(s)] == NoteNormal && (Pinned[std::size_t(s)] || IsBound(s)); }
    // The notes the beat can still take: its strings (of the track's, below strings) not locked,
    // less those the dead notes need whose strings ties or pairs have taken.
    int Room(int strings) const
    {
        int room = 0;
        for (int s = 1; s <= Count; ++s) {
            if (s <= strings && !Locked(s))
                ++room;
            if ((DeadHomes >> s & 1u) && (Type[std::size_t(s)] == NoteTie || IsGap(s) || IsBound(s)))
                --room;
        }
        return room;
    }
    unsigned PinnedStrings() const { return PinnedHomes; }
    // Some slot follows the beat before.
    bool HasLink() const
    {
        for (int s = 1; s <= Count; ++s)
            if (Follows(s))
                return true;
        return false;
    }
    int NormalCount() const
    {
        int n = 0;
        for (int s = 1; s <= Count; ++s)
            n += Movable(s) ? 1 : 0;
        return n;
    }
    // The notes a pair binds here, each a note kept as long as it is bound (then placed).
    int BoundCount() const
    {
        int n = 0;
        for (int s = 1; s <= Count && Bound != 0; ++s)
            n += IsBound(s) && !Pinned[std::size_t(s)] ? 1 : 0;
        return n;
    }
};

// Out of the bars being placed (which only the automatic fingering leaves), a lone grace note and
// a natural harmonic stay where they are.
bool PinnedOutOfRange(const cNote& note)
{
    return HoldsOnlyGraceNote(note) || HasNaturalHarmonic(note);
}

// withLosses: also what each string would lose of each slot's grace note and trill.
SlotView ViewOf(const cPiste& track, const cAccord& b, bool inRange, bool withLosses = false)
{
    SlotView v;
    v.Normal = b.Status == BeatNormal;
    v.InRange = inRange;
    v.Count = SlotCount(b);
    const TFingeringWork& w = b.Fingering;
    if (!v.Normal) {
        // A rest or an empty beat: only the gaps of pairs pass through it.
        for (int s = 1; s <= v.Count; ++s)
            v.Gap |= unsigned(w.PairGap[std::size_t(s - 1)]) << s;
        return v;
    }
    for (int s = 1; s <= v.Count; ++s) {
        const cNote& note = b.Notes[std::size_t(s - 1)];
        v.Type[std::size_t(s)] = note.Type;
        v.Gap |= unsigned(w.PairGap[std::size_t(s - 1)]) << s;
        if (w.PairBound[std::size_t(s - 1)]) {
            v.Bound |= 1u << s;
            v.Pitch[std::size_t(s)] = int16_t(BoundPitchOf(w, s));
        } else if (note.Type == NoteNormal) {
            v.Pitch[std::size_t(s)] = NotePitch(track, note, s);
        }
        if (!inRange)
            v.Pinned[std::size_t(s)] = PinnedOutOfRange(note);
        if (withLosses && note.Effects && (note.Type == NoteNormal || note.Type == NoteTie))
            v.Loss[std::size_t(s)] = FretEffectLosses(track, note);
    }
    if (inRange) {
        const unsigned pinned = PinnedSlots(w);
        for (int s = 1; s <= v.Count; ++s) {
            v.Floating[std::size_t(s)] = v.Type[std::size_t(s)] == NoteDead && !w.Locked[std::size_t(s - 1)];
            if (w.DeadHome[std::size_t(s - 1)])
                v.DeadHomes |= 1u << s;
            v.Home[std::size_t(s)] = w.Home[std::size_t(s - 1)];
            if (w.Anchored[std::size_t(s - 1)])
                v.Anchored |= 1u << s;
            v.Pinned[std::size_t(s)] = pinned >> s & 1u;
        }
    }
    for (int s = 1; s <= v.Count; ++s)
        if (inRange ? w.Pinned[std::size_t(s - 1)] : v.Pinned[std::size_t(s)])
            v.PinnedHomes |= 1u << s;
    if (inRange && v.Normal && !IsRestMark(w))
        for (int k = 0; k < std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings); ++k) {
            const int s = w.Strings[std::size_t(k)];
            if (s >= 1 && s <= v.Count)
                v.Pitch[std::size_t(s)] = PitchOf(w, k);
        }
    return v;
}

// Where a slot moved from string x to string to belongs: a pinned one on its home (home, or x
// when it was at home), 0 once it is there or for any other slot.
int HomeAfterMove(bool pinned, int home, int x, int to)
{
    if (!pinned)
        return 0;
    const int h = home > 0 ? home : x;
    return h == to ? 0 : h;
}

// Pinned slots pushed off their strings go back to them once those are free.
void ReturnHome(SlotView& v)
{
    for (int s = 1; s <= v.Count; ++s) {
        const int h = v.Home[std::size_t(s)];
        if (h <= 0 || v.Holds(h))
            continue;
        v.Type[std::size_t(h)] = v.Type[std::size_t(s)];
        v.Pitch[std::size_t(h)] = v.Pitch[std::size_t(s)];
        v.Loss[std::size_t(h)] = v.Loss[std::size_t(s)];
        v.Pinned[std::size_t(h)] = true;
        v.Home[std::size_t(h)] = 0;
        v.Type[std::size_t(s)] = NoteNone;
        v.Loss[std::size_t(s)] = 0;
        v.Pinned[std::size_t(s)] = false;
        v.Home[std::size_t(s)] = 0;
    }
}

void ReturnHome(cAccord& b)
{
    TFingeringWork& w = b.Fingering;
    for (int s = 1; s <= SlotCount(b); ++s) {
        const int h = w.Home[std::size_t(s - 1)];
        if (h <= 0 || h > SlotCount(b) || HoldsSomething(b.Notes[std::size_t(h - 1)]) || w.PairGap[std::size_t(h - 1)])
            continue;
        cNote& slot = b.Notes[std::size_t(s - 1)];
        cNote& home = b.Notes[std::size_t(h - 1)];
        home = std::move(slot);
        home.String = uint8_t(h);
        b.ClearNoteSlot(slot);
        w.Home[std::size_t(s - 1)] = 0;
        w.Locked[std::size_t(h - 1)] = true;
        w.Locked[std::size_t(s - 1)] = false;
    }
}

// The notes of the beat before moved to other strings or were dropped (moves, by the string they
// came from). In this beat a tie on a string whose note moved goes to the note's new string, and
// the tie of a dropped note goes too; so do the gaps and the notes acted on of pairs, but a note
// acted on whose note before is gone stays and is placed on its own (Released). What stands on a
// string a tie takes, and does not move itself, goes to the string at the start of that chain of
// moves, which is left free; a normal note keeps its pitch. Fills move (by string) and updates
// the view; false when nothing moves, so that the walk ends here.
// A pushed note's ties follow it into the beats after, so it is not parked where one of those
// beats keeps a slot that stays: chainPinned(t) gives, for the note on string t, the strings
// where the beats its ties reach keep one; nor where a slot of its own beat belongs. It then
// takes another string left free, from the last.
template <class ChainPinned>
bool PlanTieMoves(SlotView& v, const SlotMoves& moves, SlotMoves& move, ChainPinned&& chainPinned)
{
    move.fill(Stay);
    v.Released = 0;
    v.Passing = 0;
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
    if (!any)
        return false;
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
    bool anyNote = false;
    for (int x = 1; x <= v.Count; ++x)
        anyNote = anyNote || v.Type[std::size_t(x)] != NoteNone || v.Pinned[std::size_t(x)];
    v.Normal = anyNote;   // a beat that held nothing but the ties of dropped notes is a rest now
    return true;
}

// What the beat after follows: the moves of this beat's slots, and the notes gone before the
// gaps that pass it on.
SlotMoves NextMoves(const SlotView& v, SlotMoves move)
{
    for (int x = 1; x <= v.Count; ++x)
        if (v.Passing >> x & 1u)
            move[std::size_t(x)] = Gone;
    return move;
}

// Out of the bars being placed, a normal note that the string left to it by the tie walk cannot
// carry takes a free string of its beat: where it loses the fewest grace notes and trills
// (chainLoss(x, z): of the note on string x and its ties, on string z; below 0 when its ties
// would meet a slot that stays there), then where it lies lowest; or it is dropped. It waits
// for this until the placement is over, since later moves may free its string again. Fills move
// (by string) and updates the view; returns the notes dropped.
template <class ChainLoss>
int PlanWaitingNotes(const cPiste& track, SlotView& v, SlotMoves& move, ChainLoss&& chainLoss)
{
    move.fill(Stay);
    if (!v.Normal || v.InRange)
        return 0;
    int dropped = 0;
    for (int x = 1; x <= v.Count; ++x) {
        if (!v.Movable(x) || Playable(FingeringFret(track, v.Pitch[std::size_t(x)], x)))
            continue;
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
    bool anyNote = false;
    for (int x = 1; x <= v.Count; ++x)
        anyNote = anyNote || v.Type[std::size_t(x)] != NoteNone || v.Pinned[std::size_t(x)];
    v.Normal = anyNote;
    return dropped;
}

// The slot on string x no longer belongs to a pair: a gap slot is free again (unless a tie
// continuing nothing holds it); the note acted on no longer follows the note before it, and
// within the bars being placed it is placed on its own like the other notes of its beat (a
// natural harmonic under the fingering stays where it is).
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

// Carries out planned moves on the beat itself: was is the view before the plan, released the
// notes it set free (PlanTieMoves).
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
    if (was.InRange) {
        TFingeringWork& w = b.Fingering;
        for (int k = 0; k < std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings); ++k) {
            const int s = w.Strings[std::size_t(k)];
            if (s >= 1 && s <= slotCount && move[std::size_t(s)] > 0)
                w.Strings[std::size_t(k)] = int8_t(move[std::size_t(s)]);
        }
        const auto locked = w.Locked;
        for (int x = 1; x <= slotCount; ++x)
            if (move[std::size_t(x)] != Stay)
                w.Locked[std::size_t(x - 1)] = false;
        // A dead note or a pinned slot pushed off its string is free to go (back) elsewhere.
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
    MovePairMarks(b.Fingering, slotCount, move);
    if (was.InRange)
        ReturnHome(b);
    bool anyNote = false;
    for (int x = 1; x <= slotCount; ++x)
        anyNote = anyNote || HoldsSomething(b.Notes[std::size_t(x - 1)]);
    if (!anyNote) {
        const auto gaps = b.Fingering.PairGap;
        b.Status = BeatRest;
        b.Effets.reset();
        b.Fingering = TFingeringWork();
        b.Fingering.PitchCount = 1;
        b.Fingering.Pitches[0] = -1;
        b.Fingering.PairGap = gaps;
    }
}

// The ties of the beats after the given one follow the moves of its notes (PlanTieMoves).
void FollowTies(cMesurePiste* cell, cAccord& beat, SlotMoves moves, PlacementScope& scope, bool inRange = true)
{
    const cPiste& track = *cell->Piste;
    ForwardWalk walk(cell, &beat, scope.RangeLast, inRange);
    while (walk.Next()) {
        cAccord& b = *walk.Beat;
        SlotView v = ViewOf(track, b, walk.InRange);
        const SlotView was = v;
        SlotMoves move;
        const ForwardWalk here = walk;
        auto chainPinned = [&](int t) {
            unsigned pinned = 0;
            ForwardWalk ties = here;
            while (ties.Next() && ties.Beat->Status == BeatNormal && t <= ties.Beat->NoteCount
                   && ties.Beat->Notes[std::size_t(t - 1)].Type == NoteTie)
                pinned |= ViewOf(track, *ties.Beat, ties.InRange).PinnedStrings();
            return pinned;
        };
        const bool moved = PlanTieMoves(v, moves, move, chainPinned);
        if (moved || v.Released)
            ApplyMoves(track, b, was, move, v.Released, scope);
        if (!moved)
            return;
        moves = NextMoves(v, move);
    }
}

// The ties of the beat's work-area notes follow them: note k moves from the string it lies on
// to strings[k] (1-based), or is dropped when strings is null or strings[k] cannot carry it.
void FollowBeatTies(cMesurePiste* cell, cAccord& beat, const BeatContext* c, const int* strings, PlacementScope& scope)
{
    const TFingeringWork& w = beat.Fingering;
    SlotMoves moves;
    moves.fill(Stay);
    bool any = false;
    for (int k = 0; k < std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings); ++k) {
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

// ---------------------------------------------------------------------------------------------
// How many notes the beats that ties link to a beat can still keep. The beats after the beat
// being placed, as far as ties link them, are copied as views; a way of placing the beat is tried
// on the copies, and then every way of placing each later beat of the range, the beats after the
// range following as the tie walk moves them. Exhaustive, pruned by an upper bound (no beat keeps
// more than the most of its notes that fit on its strings at once) and by remembering the
// outcome of every state met.

// The most notes of the list that fit at once on different strings out of those allowed.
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
    if (broken == 0 && std::none_of(notes, notes + n, [&](int x) { return v.Loss[std::size_t(x)] != 0; }))
        return NoteWorth * std::min(room, MostPlaceable(track, v, notes, n, allowed));
    // By the strings taken so far, note by note.
    constexpr int Masks = 1 << (cAccord::MaxStrings + 1);
    std::array<Worth, Masks> worth;
    worth.fill(Unreachable);
    worth[0] = 0;
    for (int i = 0; i < n; ++i) {
        const int x = notes[i];
        std::array<Worth, Masks> next = worth;   // the note left out
        for (int m = 0; m < Masks; ++m) {
            if (worth[std::size_t(m)] == Unreachable)
                continue;
            for (int s = 1; s <= v.Count; ++s) {
                if (!(allowed >> s & 1u) || (m >> s & 1) || !Playable(FingeringFret(track, v.Pitch[std::size_t(x)], s)))
                    continue;
                Worth& w = next[std::size_t(m | 1 << s)];
                w = std::max(w, worth[std::size_t(m)] + NoteWorth - LossOnString(v.Loss[std::size_t(x)], s)
                                    - (broken >> i & 1u ? PairWorth : 0));
            }
        }
        worth = next;
    }
    Worth best = 0;
    const bool roomy = room >= v.Count;
    for (int m = 0; m < Masks; ++m)
        if (roomy || std::popcount(unsigned(m)) <= room)
            best = std::max(best, worth[std::size_t(m)]);
    return best;
}

unsigned AllStrings(const SlotView& v)
{
    return ((1u << (v.Count + 1)) - 1) & ~1u;
}

unsigned FreeStrings(const SlotView& v)
{
    unsigned m = 0;
    for (int s = 1; s <= v.Count; ++s)
        if (!v.Locked(s))
            m |= 1u << s;
    return m;
}

// The tie chain of the note on string x (its ties: the views from i on that tie on at x; first,
// the note's own view when given): the strings it may not take because one of its beats keeps
// a pinned slot there, and how many grace notes and trills of it each string would lose. When a
// hammer-on or slide of the chain acts on a note further on (a pair), also what keeping the pair
// on one string asks: the note acted on must sound on the string, which neither its beats nor
// those between may keep for a slot that stays, nor its own beat for a dead note written there
// (a note acted on that stays keeps its own), and there it loses, with its ties, PairLoss grace
// notes and trills.
struct ChainView {
    unsigned Pinned = 0;
    std::array<int, cAccord::MaxStrings + 1> Loss{};
    bool Pair = false;
    int TargetPitch = 0;
    unsigned PairPinned = 0;
    std::array<int, cAccord::MaxStrings + 1> PairLoss{};
};
ChainView ChainAt(const std::vector<SlotView>& views, std::size_t i, int x, const SlotView* first = nullptr)
{
    ChainView chain;
    auto add = [&](std::array<int, cAccord::MaxStrings + 1>& to, uint16_t losses) {
        if (losses != 0)
            for (int s = 1; s <= cAccord::MaxStrings; ++s)
                to[std::size_t(s)] += LossOnString(losses, s);
    };
    auto tie = [&](const SlotView& v) {
        return v.Normal && x <= v.Count && v.Type[std::size_t(x)] == NoteTie && !v.IsGap(x);
    };
    if (first)
        add(chain.Loss, first->Loss[std::size_t(x)]);
    std::size_t j = i;
    for (; j < views.size() && tie(views[j]); ++j) {
        chain.Pinned |= views[j].PinnedStrings();
        add(chain.Loss, views[j].Loss[std::size_t(x)]);
    }
    unsigned pinned = 0;
    for (; j < views.size() && views[j].IsGap(x); ++j)
        pinned |= views[j].PinnedStrings();
    if (j >= views.size() || !views[j].IsBound(x))
        return chain;
    const SlotView& target = views[j];
    chain.Pair = true;
    chain.TargetPitch = target.Pitch[std::size_t(x)];
    if (!target.InRange || target.Pinned[std::size_t(x)])
        pinned |= AllStrings(target) & ~(1u << x);   // a note acted on that stays keeps its string
    else
        pinned |= target.PinnedStrings() | target.DeadHomes;   // nor takes a dead note's
    add(chain.PairLoss, target.Loss[std::size_t(x)]);
    for (++j; j < views.size() && tie(views[j]); ++j) {
        pinned |= views[j].PinnedStrings();
        add(chain.PairLoss, views[j].Loss[std::size_t(x)]);
    }
    chain.PairPinned = pinned;
    return chain;
}

// The pair at the end of a chain can stay on string s.
bool PairCanKeep(const cPiste& track, const ChainView& chain, int s)
{
    return chain.Pair && !(chain.PairPinned >> s & 1u) && Playable(FingeringFret(track, chain.TargetPitch, s));
}

// The pair at the end of the chain on string x, from view i on, comes apart: its gaps are free
// and the note acted on is placed on its own.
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

struct RunSearch {
    const cPiste& Track;
    std::vector<SlotView> Start;          // the beats after the one being placed
    std::vector<Worth> Bound;             // suffix sums of the most each beat can keep
    bool AnyLoss = false;                 // some slot may lose a grace note or a trill
    bool AnyPair = false;                 // some beat holds a gap or a note acted on
    std::unordered_map<std::string, Worth> Known;
    // The same beats with every pair broken: how many notes they can keep at most, which keeping
    // pairs never raises, since a pair may always break. A search for pairs that takes more than
    // a few steps follows only the ways that keep that many (Calls: its steps so far).
    std::unique_ptr<RunSearch> NotesAlone;
    static constexpr long NotesFirstAfter = 64;
    long Calls = 0;
    // Its steps count towards the placement's search for pairs (PairSearchSteps).
    bool Counted = false;

    static std::vector<SlotView> WithoutPairs(std::vector<SlotView> views)
    {
        for (SlotView& v : views)
            v.Gap = v.Bound = 0;
        return views;
    }

    RunSearch& Alone()
    {
        if (!NotesAlone) {
            NotesAlone = std::make_unique<RunSearch>(Track, WithoutPairs(Start));
            NotesAlone->Counted = true;
        }
        return *NotesAlone;
    }

    // The most notes the beats from i on can keep, -1 when no way leaves room for their dead notes.
    int MostNotes(const std::vector<SlotView>& views, std::size_t i)
    {
        std::vector<SlotView> plain = WithoutPairs(views);
        const Worth w = Alone().Best(plain, i);
        return w < 0 ? -1 : int((w + NoteWorth - 1) / NoteWorth);
    }

    static bool PairsFrom(const std::vector<SlotView>& views, std::size_t i)
    {
        return std::any_of(views.begin() + std::ptrdiff_t(i), views.end(),
                           [](const SlotView& v) { return v.Gap != 0 || v.Bound != 0; });
    }

    RunSearch(const cPiste& track, std::vector<SlotView> views) : Track(track), Start(std::move(views))
    {
        Bound.assign(Start.size() + 1, 0);
        for (std::size_t i = Start.size(); i-- > 0;) {
            const SlotView& v = Start[i];
            int most = 0;
            if (v.InRange) {
                int notes[cAccord::MaxStrings];
                int n = 0;
                for (int s = 1; s <= v.Count; ++s)
                    if (v.Movable(s))
                        notes[n++] = s;
                most = MostPlaceable(track, v, notes, n, AllStrings(v) & ~v.PinnedStrings());
            } else {
                most = v.NormalCount();
            }
            Bound[i] = Bound[i + 1] + NoteWorth * (most + v.BoundCount());
            for (int s = 1; s <= v.Count; ++s)
                AnyLoss = AnyLoss || v.Loss[std::size_t(s)] != 0;
            AnyPair = AnyPair || v.Gap != 0 || v.Bound != 0;
        }
        Counted = AnyPair;
    }

    // Follows the moves of beat i - 1 through the beats from i on. False when a tie would be
    // led onto a slot that may not make way (PlanTieMoves): the placement takes no such way;
    // keeping every note where it is always remains. Past the bars placed (throughBlocks) the
    // walk goes on as the placement itself does.
    static bool Walk(std::vector<SlotView>& views, std::size_t i, SlotMoves moves, bool throughBlocks = false)
    {
        for (; i < views.size(); ++i) {
            SlotMoves move;
            const bool moved = PlanTieMoves(views[i], moves, move, [&](int t) { return ChainAt(views, i + 1, t).Pinned; });
            if (views[i].Blocked && !throughBlocks)
                return false;
            if (!moved)
                return true;
            moves = NextMoves(views[i], move);
        }
        return true;
    }

    // The notes of view i that no placement of it moves (acted on by the note before them, or
    // staying where they are) and that act on a note further on: each keeps its pair or breaks it.
    static bool HasPairChoice(const std::vector<SlotView>& views, std::size_t i)
    {
        const SlotView& v = views[i];
        for (int x = 1; x <= v.Count; ++x)
            if (v.Held(x) && ChainAt(views, i + 1, x).Pair)
                return true;
        return false;
    }

    // What the waiting note on string x of view i costs on string z (PlanWaitingNotes): below 0
    // where its ties would meet a slot that stays; otherwise the grace notes and trills it and its
    // ties lose there, and PairWorth for each pair that the ties, pushing what stands in their
    // way, would part from the note it acts on.
    static Worth WaitingNoteCost(const std::vector<SlotView>& views, std::size_t i, int x, int z)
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
        SlotMoves moves;
        moves.fill(Stay);
        moves[std::size_t(x)] = z;
        Walk(after, 0, moves, true);
        for (const SlotView& v : after)
            cost += PairWorth * std::popcount(v.Broken);
        return cost;
    }

    // The beats from i on are all out of the range: the waiting notes settle, beat by beat.
    Worth Settle(std::vector<SlotView>& views, std::size_t i) const
    {
        const std::size_t from = i;
        for (std::size_t j = from; j < views.size(); ++j)
            views[j].Broken = 0;
        for (; i < views.size(); ++i) {
            SlotMoves move;
            PlanWaitingNotes(Track, views[i], move, [&](int x, int z) { return WaitingNoteCost(views, i, x, z); });
            if (std::any_of(move.begin(), move.end(), [](int m) { return m != Stay; }))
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
                if (AnyLoss)
                    kept -= LossOnString(v.Loss[std::size_t(x)], x) + ChainAt(views, i + 1, x).Loss[std::size_t(x)];
            }
        }
        return kept;
    }

    std::string Key(const std::vector<SlotView>& views, std::size_t i) const
    {
        std::string key;
        key.reserve((views.size() - i) * (AnyLoss ? 32 : 16) + 4);
        key.append(reinterpret_cast<const char*>(&i), sizeof i);
        for (std::size_t j = i; j < views.size(); ++j) {
            const SlotView& v = views[j];
            key.push_back(char(v.Normal));
            key.push_back(char(v.Gap));
            key.push_back(char(v.Bound));
            for (int s = 1; s <= v.Count; ++s) {
                key.push_back(char(v.Type[std::size_t(s)]));
                key.push_back(char(v.Type[std::size_t(s)] == NoteNormal ? v.Pitch[std::size_t(s)] : 0));
                if (AnyLoss)
                    key.append(reinterpret_cast<const char*>(&v.Loss[std::size_t(s)]), sizeof(uint16_t));
            }
        }
        return key;
    }

    // What the beats from i on can keep at best (Worth). The notes a pair binds count where
    // they lie.
    Worth Best(std::vector<SlotView>& views, std::size_t i)
    {
        // A search for pairs that runs too long is given up: see PlaceBeat.
        TFingeringRunState& state = FingeringRunState();
        if (Counted && (state.PairSearchCut || ++state.PairSearchSteps > FingeringPairSearchSteps)) {
            state.PairSearchCut = true;
            return Unreachable;
        }
        // Beats that no pair reaches any more are searched as for notes alone.
        if (AnyPair && !PairsFrom(views, i))
            return Alone().Best(views, i);
        // A beat without notes to place or pairs to keep still needs room for its dead notes.
        Worth before = 0;   // the bound notes of the beats passed over
        while (i < views.size() && views[i].InRange
               && (!views[i].Normal || (views[i].NormalCount() == 0 && !HasPairChoice(views, i)))) {
            if (views[i].Normal) {
                ReturnHome(views[i]);
                if (views[i].Room(Track.StringCount) < 0)
                    return Unreachable;
                before += NoteWorth * views[i].BoundCount();
            }
            ++i;
        }
        if (i >= views.size())
            return before;
        if (!views[i].InRange)
            return before + Settle(views, i);
        ReturnHome(views[i]);
        const std::string key = Key(views, i);
        if (auto it = Known.find(key); it != Known.end())
            return it->second == Unreachable ? Unreachable : before + it->second;
        const SlotView& v = views[i];
        const SlotView* after = i + 1 < views.size() ? &views[i + 1] : nullptr;
        int tied[cAccord::MaxStrings];
        int untied[cAccord::MaxStrings];
        ChainView chains[cAccord::MaxStrings];
        int bound[cAccord::MaxStrings];
        ChainView boundChains[cAccord::MaxStrings];
        int nt = 0;
        int nu = 0;
        int nb = 0;
        for (int s = 1; s <= v.Count; ++s) {
            if (v.Held(s)) {
                const ChainView chain = ChainAt(views, i + 1, s);
                if (chain.Pair) {
                    boundChains[nb] = chain;
                    bound[nb++] = s;
                }
                continue;
            }
            if (!v.Movable(s))
                continue;
            if (after && s <= after->Count && after->Follows(s)) {
                chains[nt] = ChainAt(views, i + 1, s, &v);
                tied[nt++] = s;
            } else {
                untied[nu++] = s;
            }
        }
        Worth ceiling = Bound[i];
        Worth best = Unreachable;
        const unsigned free = FreeStrings(v);
        const int room = v.Room(Track.StringCount);
        // With pairs about, a long search follows only the ways keeping the most notes.
        const bool notesFirst = AnyPair && ++Calls > NotesFirstAfter;
        const int mostNotes = notesFirst ? MostNotes(views, i) : 0;
        if (room < 0 || mostNotes < 0) {
            Known.emplace(key, Unreachable);
            return Unreachable;
        }
        if (notesFirst)
            ceiling = std::min(ceiling, NoteWorth * mostNotes);
        // Every way of giving the linked notes different free strings (the others take what is
        // left, as many as fit); only where the linked notes go, or that they go, reaches further.
        // A linked note keeps off the strings its ties would find taken by a slot that stays. A
        // pair keeps its string or breaks, for the linked notes and the notes acted on here; a
        // note whose pair breaks and that has no ties reaches no further, and goes with the others
        // (Matched).
        constexpr int Matched = -2;
        std::array<int, cAccord::MaxStrings> to{};
        std::array<bool, cAccord::MaxStrings> keep{};
        std::array<bool, cAccord::MaxStrings> keepBound{};
        auto finish = [&](Worth kept, int placed) {
            int alone[cAccord::MaxStrings];
            int na = 0;
            unsigned broken = 0;
            for (int j = 0; j < nu; ++j)
                alone[na++] = untied[j];
            for (int j = 0; j < nt; ++j)
                if (to[std::size_t(j)] == Matched) {
                    broken |= 1u << na;
                    alone[na++] = tied[j];
                }
            const Worth own = kept + BestWorth(Track, v, alone, na, FreeLeft(free, to, nt), room - placed, broken);
            if (own + Bound[i + 1] <= best)
                return;
            std::vector<SlotView> next = views;
            SlotMoves moves;
            moves.fill(Stay);
            for (int j = 0; j < nt; ++j) {
                if (chains[j].Pair && to[std::size_t(j)] != Gone && !keep[std::size_t(j)])
                    BreakPair(next, i + 1, tied[j]);
                if (to[std::size_t(j)] != tied[j] && to[std::size_t(j)] != Matched)
                    moves[std::size_t(tied[j])] = to[std::size_t(j)];
            }
            for (int j = 0; j < nb; ++j)
                if (!keepBound[std::size_t(j)])
                    BreakPair(next, i + 1, bound[j]);
            if (!Walk(next, i + 1, moves))
                return;
            if (notesFirst) {
                const int later = MostNotes(next, i + 1);
                if (later < 0 || int((own + NoteWorth - 1) / NoteWorth) + later < mostNotes)
                    return;
            }
            best = std::max(best, own + Best(next, i + 1));
        };
        auto decide = [&](auto&& self, int j, Worth kept, int placed) -> void {
            if (best == ceiling)
                return;
            if (j == nb) {
                finish(kept, placed);
                return;
            }
            if (PairCanKeep(Track, boundChains[j], bound[j])) {
                keepBound[std::size_t(j)] = true;
                self(self, j + 1, kept - boundChains[j].PairLoss[std::size_t(bound[j])], placed);
            }
            keepBound[std::size_t(j)] = false;
            self(self, j + 1, kept - PairWorth, placed);
        };
        auto place = [&](auto&& self, int k, unsigned left, Worth kept, int placed) -> void {
            if (best == ceiling || placed > room)
                return;
            if (k == nt) {
                decide(decide, 0, kept, placed);
                return;
            }
            const ChainView& chain = chains[k];
            const bool direct = chain.Pair && !(after->Normal && after->Type[std::size_t(tied[k])] == NoteTie && !after->IsGap(tied[k]));
            for (int s = 1; s <= v.Count; ++s) {
                if (!(left >> s & 1u) || !Playable(FingeringFret(Track, v.Pitch[std::size_t(tied[k])], s))
                    || (chain.Pinned >> s & 1u))
                    continue;
                to[std::size_t(k)] = s;
                const Worth here = kept + NoteWorth - chain.Loss[std::size_t(s)];
                if (chain.Pair && PairCanKeep(Track, chain, s)) {
                    keep[std::size_t(k)] = true;
                    self(self, k + 1, left & ~(1u << s), here - chain.PairLoss[std::size_t(s)], placed + 1);
                }
                keep[std::size_t(k)] = false;
                if (!direct)
                    self(self, k + 1, left & ~(1u << s), chain.Pair ? here - PairWorth : here, placed + 1);
            }
            keep[std::size_t(k)] = false;
            if (direct) {
                // Its pair broken, it takes a string left with the others, or goes.
                to[std::size_t(k)] = Matched;
                self(self, k + 1, left, kept, placed);
                return;
            }
            // Or dropped, with its ties, leaving its string to the others.
            to[std::size_t(k)] = Gone;
            self(self, k + 1, left, kept, placed);
        };
        place(place, 0, free, NoteWorth * v.BoundCount(), 0);
        Known.emplace(key, best);
        return best == Unreachable ? Unreachable : before + best;
    }

    // The free strings less those the linked notes took.
    static unsigned FreeLeft(unsigned free, const std::array<int, cAccord::MaxStrings>& to, int nt)
    {
        for (int j = 0; j < nt; ++j)
            if (to[std::size_t(j)] > 0)
                free &= ~(1u << to[std::size_t(j)]);
        return free;
    }
};

// The beats after the given one that ties or pairs link to it, as views, up to the first beat
// that none reaches.
std::vector<SlotView> LinkedBeats(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast, bool inRange = true)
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

// Notes out of the bars placed that wait for a string (PlanWaitingNotes) take one now, or go:
// beat by beat from the one after the given beat, where nothing is placed any more.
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
        FingeringRunState().Dropped += PlanWaitingNotes(
            track, v, move, [&](int x, int z) { return RunSearch::WaitingNoteCost(views, 0, x, z); });
        if (std::any_of(move.begin(), move.end(), [](int m) { return m != Stay; })) {
            ApplyMoves(track, b, was, move, 0, scope);
            FollowTies(walk.Cell, b, move, scope, false);
        }
    }
}

// The dead notes of a beat in the bars placed that a tie pushed off their strings (those not
// locked where they lie): taken out of their slots, to be put back by PutBackDeadNotes.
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
    for (cNote& note : floating) {
        int to = 0;
        auto free = [&](int s) { return !HoldsSomething(beat.Notes[std::size_t(s - 1)]) && !w.PairGap[std::size_t(s - 1)]; };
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

// notes[k]: note k as it stood before the beat's placement began.
void WriteCandidate(const BeatContext& c, const std::array<cNote, cAccord::MaxStrings>& notes, const int* strings)
{
    cAccord& beat = *c.Beat;
    TFingeringWork& w = beat.Fingering;
    // A dead note a tie pushed off its string takes a string the notes leave free; a pinned slot
    // goes back to its own.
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

// Removes the beat's normal notes but those that stay where they are and those a pair binds; a
// beat left with nothing becomes a rest.
void DropBeatNotes(cAccord& beat, int slotCount)
{
    bool anyLeft = false;
    for (int s = 1; s <= slotCount; ++s) {
        cNote& note = beat.Notes[std::size_t(s - 1)];
        if (note.Type == NoteNormal && !beat.Fingering.Pinned[std::size_t(s - 1)] && beat.Fingering.Home[std::size_t(s - 1)] == 0
            && !beat.Fingering.PairBound[std::size_t(s - 1)])
            beat.ClearNoteSlot(note);
        else if (HoldsSomething(note))
            anyLeft = true;
    }
    if (!anyLeft) {
        beat.Status = BeatRest;
        beat.Effets.reset();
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

namespace {

// pinHarmonics: the automatic fingering, which leaves natural harmonics where they are.
void FillWork(const cPiste& track, cAccord& beat, bool pinHarmonics)
{
    TFingeringWork& w = beat.Fingering;
    w = TFingeringWork();
    if (beat.Status == BeatRest) {
        w.PitchCount = 1;
        w.Pitches[0] = -1;
        w.Strings[0] = 0;
        return;
    }
    const int slotCount = SlotCount(beat);
    for (int s = 1; s <= slotCount; ++s) {
        const cNote& note = beat.Notes[std::size_t(s - 1)];
        if (HoldsOnlyGraceNote(note) || (pinHarmonics && HasNaturalHarmonic(note))) {
            w.Locked[std::size_t(s - 1)] = true;
            w.Pinned[std::size_t(s - 1)] = true;
        } else if (note.Type == NoteNormal) {
            w.Pitches[std::size_t(w.PitchCount)] = int8_t(uint8_t(NotePitch(track, note, s)));
            w.Strings[std::size_t(w.PitchCount)] = int8_t(s);
            ++w.PitchCount;
        } else if (note.Type == NoteTie || note.Type == NoteDead) {
            w.Locked[std::size_t(s - 1)] = true;
            w.DeadHome[std::size_t(s - 1)] = note.Type == NoteDead;
        }
    }
}

} // namespace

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
        w.Pitches[std::size_t(k)] = int8_t(uint8_t(int(uint8_t(w.Pitches[std::size_t(k)])) + semitones));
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

namespace {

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

// The pair at the end of the chain of the note on string x of the beat comes apart: its gaps
// are free again and the note acted on is placed on its own.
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

// Every pair still to be placed after the beat breaks: the gaps are free and the notes acted on
// are placed on their own.
void ReleasePairsAfter(cMesurePiste* cell, cAccord& beat, const PlacementScope& scope)
{
    ForwardWalk walk(cell, &beat, scope.RangeLast);
    while (walk.Next())
        for (int s = 1; s <= SlotCount(*walk.Beat); ++s)
            ReleaseNote(*walk.Beat, s, walk.InRange);
}

// A normal note of the beat that its placement does not move: bound by a pair, or staying where
// it is (HeldNote of the views).
bool HeldNote(const cAccord& beat, int s)
{
    const TFingeringWork& w = beat.Fingering;
    return beat.Notes[std::size_t(s - 1)].Type == NoteNormal && (w.PairBound[std::size_t(s - 1)] || SlotPinned(w, s));
}

bool HoldsHeldNotes(const cAccord& beat)
{
    for (int s = 1; s <= SlotCount(beat); ++s)
        if (HeldNote(beat, s))
            return true;
    return false;
}

// OptimizeBeatFingering within a placement. pairsOnly: the beat's notes are not placed (none
// can be); only the pairs of its held notes are kept or broken.
bool PlaceBeat(cMesurePiste* cell, cAccord* beat, PlacementScope& scope, bool pairsOnly = false)
{
    const cMesurePiste* rangeLast = scope.RangeLast;
    TFingeringRunState& state = FingeringRunState();
    state.FirstCandidate = true;
    BeatContext c = MakeContext(cell, beat, rangeLast);
    if (pairsOnly)
        c.N = 0;
    const TFingeringWork& w = beat->Fingering;

    // The notes whose ties or pairs reach the next beat: where they go decides what the beats
    // linked to this one can keep. Each way counts the notes it places here and the most that
    // those beats can then keep.
    std::array<bool, cAccord::MaxStrings> tied{};
    unsigned boundLinked = 0;   // notes held here whose ties or pairs reach the next beat
    {
        ForwardWalk walk(cell, beat, rangeLast);
        if (walk.Next()) {
            const SlotView next = ViewOf(*c.Track, *walk.Beat, walk.InRange);
            for (int k = 0; k < c.N; ++k) {
                const int o = w.Strings[std::size_t(k)];
                tied[std::size_t(k)] = o >= 1 && o <= next.Count && next.Follows(o);
            }
            for (int x = 1; x <= std::min(c.Strings, next.Count); ++x)
                if (HeldNote(*beat, x) && next.Follows(x))
                    boundLinked |= 1u << x;
        }
    }
    const bool anyTied = boundLinked != 0 || std::any_of(tied.begin(), tied.begin() + c.N, [](bool t) { return t; });
    if (c.N == 0 && boundLinked == 0)
        return false;
    std::optional<RunSearch> run;
    if (anyTied)
        run.emplace(*c.Track, LinkedBeats(cell, beat, rangeLast));
    // What each note and its ties lose of their grace notes and trills on each string; a tied note
    // keeps off the strings where its ties would meet a slot that stays where it is. A tied note
    // may also be dropped, string 0, to leave its string to the beats its ties reach.
    unsigned droppable = 0;
    for (int k = 0; k < c.N; ++k) {
        c.Fret[std::size_t(k)][0] = NoFret;
        droppable |= tied[std::size_t(k)] ? 1u << k : 0u;
    }
    // The pairs to keep or break: of the linked notes (note k) and of the notes held here (on
    // string x, note -1).
    struct PairChoice {
        int Note;
        int String;
        ChainView Chain;
    };
    std::vector<PairChoice> pairs;
    for (int k = 0; k < c.N; ++k) {
        const int o = w.Strings[std::size_t(k)];
        if (o < 1 || o > c.Strings)
            continue;
        const uint16_t own = FretEffectLosses(*c.Track, beat->Notes[std::size_t(o - 1)]);
        ChainView chain;
        if (tied[std::size_t(k)])
            chain = ChainAt(run->Start, 0, o);
        if (chain.Pair)
            pairs.push_back({k, o, chain});
        for (int s = 1; s <= c.Strings; ++s) {
            c.Loss[std::size_t(k)][std::size_t(s)] = LossOnString(own, s) + chain.Loss[std::size_t(s)];
            c.AnyLoss = c.AnyLoss || c.Loss[std::size_t(k)][std::size_t(s)] != 0;
            if (chain.Pinned >> s & 1u)
                c.Fret[std::size_t(k)][std::size_t(s)] = NoFret;
        }
    }
    for (int x = 1; x <= c.Strings; ++x)
        if (boundLinked >> x & 1u)
            if (ChainView chain = ChainAt(run->Start, 0, x); chain.Pair)
                pairs.push_back({-1, x, chain});
    if (c.N == 0 && pairs.empty())
        return false;

    // What a way is worth with what the linked beats keep after it, and which pairs it breaks
    // (bit i: pairs[i]): each pair kept where it can be, or broken at the cost of PairWorth; a
    // note dropped takes its pair with it. Without later, this beat alone.
    struct Outcome {
        Worth Total = Unreachable;
        unsigned Broken = 0;
    };
    std::unordered_map<uint64_t, Worth> later;   // by where the tied notes go and the pairs broken
    auto total = [&](const int* strings, Worth own, Worth best, bool withLater) {
        Outcome out;
        if (!run || (!withLater && pairs.empty()))
            return Outcome{own, 0};
        if (withLater && own + run->Bound[0] < best)
            return out;   // cannot reach the best
        uint64_t where = 0;
        SlotMoves moves;
        moves.fill(Stay);
        std::array<int, cAccord::MaxStrings> to{};
        for (int k = 0; k < c.N; ++k) {
            if (!tied[std::size_t(k)])
                continue;
            to[std::size_t(k)] = Playable(c.Fret[std::size_t(k)][std::size_t(strings[k])]) ? strings[k] : Gone;
            where = where * 8 + unsigned(to[std::size_t(k)]);
            const int o = w.Strings[std::size_t(k)];
            if (to[std::size_t(k)] != o)
                moves[std::size_t(o)] = to[std::size_t(k)];
        }
        // Each pair kept stays on its string at what its note acted on loses there; a pair that
        // cannot (forced) breaks, and so may any other (open), at PairWorth each: the ways with
        // fewer breaks first, none with more than can still reach the best.
        unsigned forced = 0;
        unsigned open = 0;
        std::array<Worth, 2 * cAccord::MaxStrings> keepLoss;   // of the open pairs
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const PairChoice& p = pairs[i];
            const int s = p.Note >= 0 ? to[std::size_t(p.Note)] : p.String;
            if (s == Gone)
                continue;   // goes with its note
            if (PairCanKeep(*c.Track, p.Chain, s)) {
                open |= 1u << i;
                keepLoss[i] = p.Chain.PairLoss[std::size_t(s)];
            } else {
                forced |= 1u << i;
            }
        }
        const Worth base = own - PairWorth * std::popcount(forced);
        const Worth reach = withLater ? run->Bound[0] : 0;
        const int openCount = std::popcount(open);
        for (int extra = 0; extra <= openCount; ++extra) {
            const Worth ceiling = base - PairWorth * extra + reach;
            if (ceiling < best || ceiling <= out.Total)
                break;
            for (unsigned sub = open;; sub = (sub - 1) & open) {
                if (sub == 0 ? extra == 0 : std::popcount(sub) == extra) {
                    const unsigned broken = forced | sub;
                    Worth worth = base - PairWorth * extra;
                    for (std::size_t i = 0; i < pairs.size(); ++i)
                        if ((open & ~sub) >> i & 1u)
                            worth -= keepLoss[i];
                    if (withLater) {
                        const uint64_t key = where << 16 | broken;
                        auto it = later.find(key);
                        if (it == later.end()) {
                            std::vector<SlotView> views = run->Start;
                            for (std::size_t i = 0; i < pairs.size(); ++i)
                                if (broken >> i & 1u)
                                    BreakPair(views, 0, pairs[i].String);
                            it = later.emplace(key, RunSearch::Walk(views, 0, moves) ? run->Best(views, 0) : Unreachable).first;
                        }
                        worth = it->second == Unreachable ? Unreachable : worth + it->second;
                    }
                    if (worth > out.Total)
                        out = {worth, broken};
                }
                if (sub == 0)
                    break;
            }
        }
        return out;
    };
    // A search for pairs that runs past the placement's steps breaks the pairs still to be placed;
    // the beat is placed again as for ties alone, and so is the rest of the placement.
    const bool counted = run && run->AnyPair;
    auto giveUp = [&] {
        ReleasePairsAfter(cell, *beat, scope);
        return PlaceBeat(cell, beat, scope, pairsOnly);
    };
    // Breaks the pairs the way chosen breaks, before its notes move; false when the search was
    // given up.
    auto breakPairs = [&](const int* strings, bool withLater) {
        const Outcome o = total(strings, 0, Unreachable, withLater);
        if (counted && state.PairSearchCut)
            return false;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (o.Broken >> i & 1u)
                BreakPair(cell, *beat, pairs[i].String, scope);
        return true;
    };
    if (c.N == 0)
        return breakPairs(nullptr, true) || giveUp();

    // The dead notes a tie pushed off their strings keep a string each: the notes placed leave
    // room for them.
    const int room = ViewOf(*c.Track, *beat, true).Room(c.Track->StringCount);
    Worth best = Unreachable;
    std::vector<Worth> totals;
    unsigned enumerated = 0;
    bool lookedAhead = true;
    // withLater: counting what the tie-linked beats can keep; without, this beat alone.
    auto evaluate = [&](unsigned drop, bool withLater) {
        best = Unreachable;
        enumerated = drop;
        lookedAhead = withLater;
        const std::vector<int>& list = Assignments(c, w, drop);
        const std::size_t n = std::size_t(c.N);
        totals.resize(list.size() / n);
        const bool roomy = room >= c.N;
        for (std::size_t i = 0, a = 0; i + n <= list.size(); i += n, ++a) {
            const int* strings = list.data() + i;
            const int placed = CountPlayable(c, strings);
            Worth t = !roomy && placed > room ? Unreachable : c.AnyLoss ? WorthOf(c, strings) : NoteWorth * placed;
            if (t != Unreachable && run && (withLater || !pairs.empty()))
                t = withLater && t + run->Bound[0] < best ? Unreachable : total(strings, t, best, withLater).Total;
            totals[a] = t;
            best = std::max(best, t);
        }
    };
    // Dropping a tied note can only help when the ways keeping every note that fits fall short
    // of what this beat and the tie-linked beats could keep at most: all its notes, and what
    // those beats keep with none of its ties in their way.
    evaluate(0, true);
    if (droppable != 0 && run && best < NoteWorth * c.N + run->Bound[0]) {
        Assignment noTies{};
        const Worth free = total(noTies.data(), 0, Unreachable, true).Total;
        if (best < NoteWorth * c.N + free)
            evaluate(droppable, true);
    }
    if (counted && state.PairSearchCut)
        return giveUp();
    if (best < 0) {
        // Nothing leaves the beats the ties reach room for their dead notes (the beats before
        // left them so): this beat is placed on its own.
        evaluate(droppable, false);
    }
    if (best <= 0)
        return false;
    std::array<cNote, cAccord::MaxStrings> notes;
    for (int k = 0; k < c.N; ++k) {
        const int o = w.Strings[std::size_t(k)];
        if (o >= 1 && o <= c.Strings)
            CopyNoteSlot(beat->Notes[std::size_t(o - 1)], notes[std::size_t(k)]);
    }
    // Among the ways keeping the most notes the cheapest wins; on equal costs the one enumerated
    // first stays.
    Assignment chosen{};
    std::size_t index = 0;
    EnumerateAssignments(c, w, enumerated, [&](const int* strings) {
        if (totals[index++] != best)
            return;
        const double cost = Cost(c, strings);
        if (!(cost < state.BestCost) && !state.FirstCandidate)
            return;
        state.FirstCandidate = false;
        state.BestCost = cost;
        std::copy(strings, strings + c.N, chosen.begin());
    });
    const int placed = CountPlayable(c, chosen.data());
    if (placed == 0)
        return false;
    if (!pairs.empty() && !breakPairs(chosen.data(), lookedAhead))
        return giveUp();
    FollowBeatTies(cell, *beat, &c, chosen.data(), scope);
    WriteCandidate(c, notes, chosen.data());
    state.Dropped += c.N - placed;
    return true;
}

} // namespace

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
    cMesurePiste* cell = track->FirstCell;
    for (int i = 1; cell && i < firstBar; ++i)
        cell = cell->NextInTrack;
    cMesurePiste* rangeLast = cell;
    for (int i = firstBar; rangeLast && i < lastBar && rangeLast->NextInTrack; ++i)
        rangeLast = rangeLast->NextInTrack;
    PlacementScope scope;
    scope.RangeLast = rangeLast;
    AnchorTiedPinnedNotes(cell, rangeLast);
    const int bars = lastBar - firstBar + 1;
    for (int bar = firstBar; cell && bar <= lastBar; ++bar, cell = cell->NextInTrack) {
        for (int b = 1; b <= cell->BeatCount; ++b) {
            cAccord* beat = cell->Beat(b);
            const TFingeringWork& w = beat->Fingering;
            // What ties pushed off for a while goes back first: the chains into this beat
            // have their strings now, and so have the notes pairs bind.
            ReturnHome(*beat);
            FretBoundNotes(*track, *beat);
            if (IsRestMark(w)) {
                beat->Status = BeatRest;
            } else if (w.PitchCount > 0) {
                if (PlaceBeat(cell, beat, scope)) {
                    state.StartOfSong = false;
                } else {
                    state.Dropped += w.PitchCount;
                    FollowBeatTies(cell, *beat, nullptr, nullptr, scope);
                    DropBeatNotes(*beat, SlotCount(*beat));
                    if (HoldsHeldNotes(*beat))
                        PlaceBeat(cell, beat, scope, true);
                }
            } else if (HoldsHeldNotes(*beat)) {
                PlaceBeat(cell, beat, scope, true);
            }
            if (beat->Status == BeatNormal) {
                std::vector<cNote> floating = TakeFloatingDeadNotes(*beat);
                ReturnHome(*beat);
                PutBackDeadNotes(*track, *beat, floating);
            }
        }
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
    cMesurePiste* cell = track->FirstCell;
    for (int i = 1; cell && i < firstBar; ++i)
        cell = cell->NextInTrack;
    for (int bar = firstBar; cell && bar <= lastBar; ++bar, cell = cell->NextInTrack)
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next)
            FillFingeringWork(*track, *beat);
    const TLegatoPairs pairs = LinkLegatoPairs(*track, firstBar, lastBar);
    return removed + OptimiseFingerPlacementWithProgress(track, firstBar, lastBar, pairs);
}
