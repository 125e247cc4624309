#include "model/AutoFingering.h"

#include <algorithm>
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

int SlotCount(const cPiste& track, const cAccord& beat)
{
    return std::clamp(std::min<int>(track.StringCount, beat.NoteCount), 0, cAccord::MaxStrings);
}

bool IsRestMark(const TFingeringWork& w)
{
    return w.PitchCount == 1 && w.Pitches[0] == -1 && w.Strings[0] == 0;
}

int PitchOf(const TFingeringWork& w, int k)
{
    return int(uint8_t(w.Pitches[std::size_t(k)]));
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
        } else {
            const int slotCount = SlotCount(track, next);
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
    c.Strings = SlotCount(track, *beat);
    c.FretCount = track.FretCount;
    for (int k = 0; k < c.N; ++k)
        for (int s = 1; s <= c.Strings; ++s)
            c.Fret[std::size_t(k)][std::size_t(s)] = FingeringFret(track, PitchOf(w, k), s);

    c.LookAhead = FingeringRunState().StartOfSong;
    if (c.LookAhead) {
        const double m = LookAheadPosition(track, cell, beat, rangeLast);
        for (int k = 0; k < c.N; ++k)
            for (int s = 1; s <= c.Strings; ++s)
                c.AheadTerm[std::size_t(k)][std::size_t(s)] = std::abs(c.Fret[std::size_t(k)][std::size_t(s)] - m);
    }

    // The nearest earlier beats that are not rests, walking back across cells to bar 1.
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
            const int slotCount = SlotCount(track, *prev);
            for (int g = 1; g <= slotCount; ++g) {
                const cNote& note = prev->Notes[std::size_t(g - 1)];
                if (note.Type != NoteNormal)
                    continue;
                const int q = note.Fret;
                for (int k = 0; k < c.N; ++k) {
                    for (int s = 1; s <= c.Strings; ++s) {
                        const int f = c.Fret[std::size_t(k)][std::size_t(s)];
                        if (!Playable(f))
                            continue;
                        double& sum = c.MoveSum[std::size_t(k)][std::size_t(s)];
                        int& count = c.MoveCount[std::size_t(k)][std::size_t(s)];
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
                    }
                }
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
    for (int k = 0; k < c.N; ++k) {
        const int s = strings[k];
        const int f = c.Fret[std::size_t(k)][std::size_t(s)];
        if (f > 0 && f < lo)
            lo = f;
        if (f <= FingeringHighestFret && f > hi)
            hi = f;
        if (!Playable(f))
            continue;
        if (c.LookAhead) {
            aheadSum += c.AheadTerm[std::size_t(k)][std::size_t(s)];
            ++aheadCount;
        }
        if (f > 0 && f > c.FretCount)
            beyond += (f - c.FretCount) * BeyondNeckCost;
        moveSum += c.MoveSum[std::size_t(k)][std::size_t(s)];
        moveCount += c.MoveCount[std::size_t(k)][std::size_t(s)];
    }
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

// Every assignment of the n notes to n different free strings, the string of note 1 in the
// outermost loop, each loop from string 1 upwards: n string numbers per assignment, one after
// the other. The lists are made once per note count, string count and set of locked strings.
const std::vector<int>& AssignmentList(int n, int strings, unsigned locked)
{
    thread_local std::unordered_map<unsigned, std::vector<int>> lists;
    const unsigned key = unsigned(n) | unsigned(strings) << 3 | locked << 6;
    if (auto it = lists.find(key); it != lists.end())
        return it->second;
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
    };
    if (n > 0)
        step(step, 0);
    return lists.emplace(key, std::move(list)).first->second;
}

template <class Visit>
void EnumerateAssignments(const BeatContext& c, const TFingeringWork& w, Visit&& visit)
{
    unsigned locked = 0;
    for (int s = 1; s <= c.Strings; ++s)
        if (w.Locked[std::size_t(s - 1)])
            locked |= 1u << (s - 1);
    const std::vector<int>& list = AssignmentList(c.N, c.Strings, locked);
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
    std::array<int, cAccord::MaxStrings + 1> Pitch{};
    // Dead notes that a tie pushed off their string in a beat still to be placed: they make
    // room for the beat's notes wherever these go.
    std::array<bool, cAccord::MaxStrings + 1> Floating{};

    bool Locked(int s) const
    {
        return Type[std::size_t(s)] == NoteTie || (Type[std::size_t(s)] == NoteDead && !Floating[std::size_t(s)]);
    }
    bool HasTie() const
    {
        for (int s = 1; s <= Count; ++s)
            if (Type[std::size_t(s)] == NoteTie)
                return true;
        return false;
    }
    int NormalCount() const
    {
        int n = 0;
        for (int s = 1; s <= Count; ++s)
            n += Type[std::size_t(s)] == NoteNormal ? 1 : 0;
        return n;
    }
};

SlotView ViewOf(const cPiste& track, const cAccord& b, bool inRange)
{
    SlotView v;
    v.Normal = b.Status == BeatNormal;
    v.InRange = inRange;
    v.Count = SlotCount(track, b);
    for (int s = 1; s <= v.Count; ++s) {
        const cNote& note = b.Notes[std::size_t(s - 1)];
        v.Type[std::size_t(s)] = note.Type;
        if (note.Type == NoteNormal)
            v.Pitch[std::size_t(s)] = NotePitch(track, note, s);
    }
    const TFingeringWork& w = b.Fingering;
    if (inRange)
        for (int s = 1; s <= v.Count; ++s)
            v.Floating[std::size_t(s)] = v.Type[std::size_t(s)] == NoteDead && !w.Locked[std::size_t(s - 1)];
    if (inRange && v.Normal && !IsRestMark(w))
        for (int k = 0; k < std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings); ++k) {
            const int s = w.Strings[std::size_t(k)];
            if (s >= 1 && s <= v.Count)
                v.Pitch[std::size_t(s)] = PitchOf(w, k);
        }
    return v;
}

// The notes of the beat before moved to other strings or were dropped (moves, by the string they
// came from). In this beat a tie on a string whose note moved goes to the note's new string, and
// the tie of a dropped note goes too. What stands on a string a tie takes, and does not move
// itself, goes to the string at the start of that chain of moves, which is left free; a normal
// note keeps its pitch. Fills move (by string) and updates the view; false when no tie moves, so
// that the walk ends here.
bool PlanTieMoves(SlotView& v, const SlotMoves& moves, SlotMoves& move)
{
    move.fill(Stay);
    if (!v.Normal)
        return false;
    bool any = false;
    for (int x = 1; x <= v.Count; ++x) {
        const int to = moves[std::size_t(x)];
        if (to != Stay && to <= v.Count && v.Type[std::size_t(x)] == NoteTie) {
            move[std::size_t(x)] = to;
            any = true;
        }
    }
    if (!any)
        return false;
    std::array<int, cAccord::MaxStrings + 1> from{};
    for (int x = 1; x <= v.Count; ++x)
        if (move[std::size_t(x)] > 0)
            from[std::size_t(move[std::size_t(x)])] = x;
    for (int t = 1; t <= v.Count; ++t) {
        if (from[std::size_t(t)] == 0 || move[std::size_t(t)] != Stay || v.Type[std::size_t(t)] == NoteNone)
            continue;
        int start = from[std::size_t(t)];
        while (from[std::size_t(start)] != 0)
            start = from[std::size_t(start)];
        move[std::size_t(t)] = start;
    }
    const SlotView was = v;
    for (int x = 1; x <= v.Count; ++x)
        if (move[std::size_t(x)] != Stay) {
            v.Type[std::size_t(x)] = NoteNone;
            v.Floating[std::size_t(x)] = false;
        }
    for (int x = 1; x <= v.Count; ++x) {
        const int to = move[std::size_t(x)];
        if (to <= 0)
            continue;
        v.Type[std::size_t(to)] = was.Type[std::size_t(x)];
        v.Pitch[std::size_t(to)] = was.Pitch[std::size_t(x)];
        v.Floating[std::size_t(to)] = v.InRange && was.Type[std::size_t(x)] == NoteDead;
    }
    bool anyNote = false;
    for (int x = 1; x <= v.Count; ++x)
        anyNote = anyNote || v.Type[std::size_t(x)] != NoteNone;
    v.Normal = anyNote;   // a beat that held nothing but the ties of dropped notes is a rest now
    return true;
}

// Out of the bars being placed, a normal note that the string left to it by the tie walk cannot
// carry takes the free string of its beat where it lies lowest, or is dropped. It waits for this
// until the placement is over, since later moves may free its string again. Fills move (by
// string) and updates the view; returns the notes dropped.
int PlanWaitingNotes(const cPiste& track, SlotView& v, SlotMoves& move)
{
    move.fill(Stay);
    if (!v.Normal || v.InRange)
        return 0;
    int dropped = 0;
    for (int x = 1; x <= v.Count; ++x) {
        if (v.Type[std::size_t(x)] != NoteNormal || Playable(FingeringFret(track, v.Pitch[std::size_t(x)], x)))
            continue;
        int best = Gone;
        int bestFret = 0;
        for (int z = 1; z <= v.Count; ++z) {
            const int f = FingeringFret(track, v.Pitch[std::size_t(x)], z);
            if (v.Type[std::size_t(z)] == NoteNone && Playable(f) && (best == Gone || f < bestFret)) {
                best = z;
                bestFret = f;
            }
        }
        move[std::size_t(x)] = best;
        v.Type[std::size_t(x)] = NoteNone;
        if (best == Gone) {
            ++dropped;
            continue;
        }
        v.Type[std::size_t(best)] = NoteNormal;
        v.Pitch[std::size_t(best)] = v.Pitch[std::size_t(x)];
    }
    bool anyNote = false;
    for (int x = 1; x <= v.Count; ++x)
        anyNote = anyNote || v.Type[std::size_t(x)] != NoteNone;
    v.Normal = anyNote;
    return dropped;
}

// Carries out planned moves on the beat itself: was is the view before the plan.
void ApplyMoves(const cPiste& track, cAccord& b, const SlotView& was, const SlotMoves& move, PlacementScope& scope)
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
        if (note.Type == NoteNormal) {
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
        for (int x = 1; x <= slotCount; ++x)
            if (move[std::size_t(x)] > 0 && locked[std::size_t(x - 1)] && was.Type[std::size_t(x)] != NoteDead)
                w.Locked[std::size_t(move[std::size_t(x)] - 1)] = true;
    }
    bool anyNote = false;
    for (int x = 1; x <= slotCount; ++x)
        anyNote = anyNote || b.Notes[std::size_t(x - 1)].Type != NoteNone;
    if (!anyNote) {
        b.Status = BeatRest;
        b.Effets.reset();
        b.Fingering = TFingeringWork();
        b.Fingering.PitchCount = 1;
        b.Fingering.Pitches[0] = -1;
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
        if (!PlanTieMoves(v, moves, move))
            return;
        ApplyMoves(track, b, was, move, scope);
        moves = move;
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
        SlotView v = ViewOf(track, b, false);
        const SlotView was = v;
        SlotMoves move;
        FingeringRunState().Dropped += PlanWaitingNotes(track, v, move);
        if (std::any_of(move.begin(), move.end(), [](int m) { return m != Stay; })) {
            ApplyMoves(track, b, was, move, scope);
            FollowTies(walk.Cell, b, move, scope, false);
        }
    }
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

struct RunSearch {
    const cPiste& Track;
    std::vector<SlotView> Start;          // the beats after the one being placed
    std::vector<int> Bound;               // suffix sums of the most each beat can keep
    std::unordered_map<std::string, int> Known;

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
                    if (v.Type[std::size_t(s)] == NoteNormal)
                        notes[n++] = s;
                most = MostPlaceable(track, v, notes, n, AllStrings(v));
            } else {
                most = v.NormalCount();
            }
            Bound[i] = Bound[i + 1] + most;
        }
    }

    // Follows the moves of beat i - 1 through the beats from i on.
    static void Walk(std::vector<SlotView>& views, std::size_t i, SlotMoves moves)
    {
        for (; i < views.size(); ++i) {
            SlotMoves move;
            if (!PlanTieMoves(views[i], moves, move))
                return;
            moves = move;
        }
    }

    // The beats from i on are all out of the range: the waiting notes settle, beat by beat.
    int Settle(std::vector<SlotView>& views, std::size_t i) const
    {
        int kept = 0;
        for (; i < views.size(); ++i) {
            SlotMoves move;
            PlanWaitingNotes(Track, views[i], move);
            if (std::any_of(move.begin(), move.end(), [](int m) { return m != Stay; }))
                Walk(views, i + 1, move);
            kept += views[i].Normal ? views[i].NormalCount() : 0;
        }
        return kept;
    }

    static std::string Key(const std::vector<SlotView>& views, std::size_t i)
    {
        std::string key;
        key.reserve((views.size() - i) * 16 + 4);
        key.append(reinterpret_cast<const char*>(&i), sizeof i);
        for (std::size_t j = i; j < views.size(); ++j) {
            const SlotView& v = views[j];
            key.push_back(char(v.Normal));
            for (int s = 1; s <= v.Count; ++s) {
                key.push_back(char(v.Type[std::size_t(s)]));
                key.push_back(char(v.Type[std::size_t(s)] == NoteNormal ? v.Pitch[std::size_t(s)] : 0));
            }
        }
        return key;
    }

    // The most notes the beats from i on can keep.
    int Best(std::vector<SlotView>& views, std::size_t i)
    {
        while (i < views.size() && views[i].InRange && (!views[i].Normal || views[i].NormalCount() == 0))
            ++i;
        if (i >= views.size())
            return 0;
        if (!views[i].InRange)
            return Settle(views, i);
        const std::string key = Key(views, i);
        if (auto it = Known.find(key); it != Known.end())
            return it->second;
        const SlotView& v = views[i];
        const bool linked = i + 1 < views.size() && views[i + 1].Normal;
        int tied[cAccord::MaxStrings];
        int untied[cAccord::MaxStrings];
        int nt = 0;
        int nu = 0;
        for (int s = 1; s <= v.Count; ++s) {
            if (v.Type[std::size_t(s)] != NoteNormal)
                continue;
            if (linked && s <= views[i + 1].Count && views[i + 1].Type[std::size_t(s)] == NoteTie)
                tied[nt++] = s;
            else
                untied[nu++] = s;
        }
        const int ceiling = Bound[i];
        int best = -1;
        const unsigned free = FreeStrings(v);
        // Every way of giving the tied notes different free strings (the others take what is
        // left, as many as fit); only where the tied notes go, or that they go, reaches further.
        std::array<int, cAccord::MaxStrings> to{};
        auto place = [&](auto&& self, int k, unsigned left, int kept) -> void {
            if (best == ceiling)
                return;
            if (k == nt) {
                const int own = kept + MostPlaceable(Track, v, untied, nu, left);
                if (own + Bound[i + 1] <= best)
                    return;
                std::vector<SlotView> next = views;
                SlotMoves moves;
                moves.fill(Stay);
                for (int j = 0; j < nt; ++j)
                    if (to[std::size_t(j)] != tied[j])
                        moves[std::size_t(tied[j])] = to[std::size_t(j)];
                Walk(next, i + 1, moves);
                best = std::max(best, own + Best(next, i + 1));
                return;
            }
            bool triedGone = false;
            for (int s = 1; s <= v.Count; ++s) {
                if (!(left >> s & 1u))
                    continue;
                const bool fits = Playable(FingeringFret(Track, v.Pitch[std::size_t(tied[k])], s));
                if (!fits) {
                    // Dropped: which free string it is left on matters to the untied notes only.
                    if (triedGone && nu == 0)
                        continue;
                    triedGone = true;
                }
                to[std::size_t(k)] = fits ? s : Gone;
                self(self, k + 1, left & ~(1u << s), kept + (fits ? 1 : 0));
            }
        };
        place(place, 0, free, 0);
        best = std::max(best, 0);
        Known.emplace(key, best);
        return best;
    }
};

// The beats after the given one that ties link to it, as views, up to the first beat that no tie
// reaches (not a normal beat, or without a tie).
std::vector<SlotView> LinkedBeats(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast)
{
    const cPiste& track = *cell->Piste;
    std::vector<SlotView> views;
    ForwardWalk walk(cell, beat, rangeLast);
    while (walk.Next()) {
        SlotView v = ViewOf(track, *walk.Beat, walk.InRange);
        if (!v.Normal || !v.HasTie())
            break;
        views.push_back(v);
    }
    return views;
}

// notes[k]: note k as it stood before the beat's placement began.
void WriteCandidate(const BeatContext& c, const std::array<cNote, cAccord::MaxStrings>& notes, const int* strings)
{
    cAccord& beat = *c.Beat;
    TFingeringWork& w = beat.Fingering;
    // A dead note a tie pushed off its string takes a string the notes leave free.
    std::vector<std::pair<int, cNote>> floating;
    for (int s = 1; s <= c.Strings; ++s) {
        cNote& slot = beat.Notes[std::size_t(s - 1)];
        if (w.Locked[std::size_t(s - 1)])
            continue;
        if (slot.Type == NoteDead) {
            floating.emplace_back(s, cNote());
            CopyNoteSlot(slot, floating.back().second);
        }
        beat.ClearNoteSlot(slot);
    }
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
    for (auto& [from, note] : floating) {
        int to = beat.Notes[std::size_t(from - 1)].Type == NoteNone ? from : 0;
        for (int s = c.Strings; s >= 1 && to == 0; --s)
            if (beat.Notes[std::size_t(s - 1)].Type == NoteNone)
                to = s;
        if (to == 0)
            continue;
        cNote& target = beat.Notes[std::size_t(to - 1)];
        CopyNoteSlot(note, target);
        target.String = uint8_t(to);
        w.Locked[std::size_t(to - 1)] = true;
    }
}

// Removes the beat's normal notes; a beat left with no note at all becomes a rest.
void DropBeatNotes(cAccord& beat, int slotCount)
{
    bool anyLeft = false;
    for (int s = 1; s <= slotCount; ++s) {
        cNote& note = beat.Notes[std::size_t(s - 1)];
        if (note.Type == NoteNormal)
            beat.ClearNoteSlot(note);
        else if (note.Type != NoteNone)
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
    return track.FretForPitch(string, pitch);
}

void FillFingeringWork(const cPiste& track, cAccord& beat)
{
    TFingeringWork& w = beat.Fingering;
    w = TFingeringWork();
    if (beat.Status == BeatRest) {
        w.PitchCount = 1;
        w.Pitches[0] = -1;
        w.Strings[0] = 0;
        return;
    }
    const int slotCount = SlotCount(track, beat);
    for (int s = 1; s <= slotCount; ++s) {
        const cNote& note = beat.Notes[std::size_t(s - 1)];
        if (note.Type == NoteNormal) {
            w.Pitches[std::size_t(w.PitchCount)] = int8_t(uint8_t(NotePitch(track, note, s)));
            w.Strings[std::size_t(w.PitchCount)] = int8_t(s);
            ++w.PitchCount;
        } else if (note.Type == NoteTie || note.Type == NoteDead) {
            w.Locked[std::size_t(s - 1)] = true;
        }
    }
}

void FillFingeringWorkMoved(const cPiste& track, cAccord& beat, int semitones)
{
    FillFingeringWork(track, beat);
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

// OptimizeBeatFingering within a placement.
bool PlaceBeat(cMesurePiste* cell, cAccord* beat, PlacementScope& scope)
{
    const cMesurePiste* rangeLast = scope.RangeLast;
    TFingeringRunState& state = FingeringRunState();
    state.FirstCandidate = true;
    const BeatContext c = MakeContext(cell, beat, rangeLast);
    const TFingeringWork& w = beat->Fingering;
    if (c.N == 0)
        return false;

    // The notes whose ties reach the next beat: where they go decides what the beats linked to
    // this one can keep. Each way counts the notes it places here and the most that those beats
    // can then keep.
    std::vector<SlotView> linked;
    std::array<bool, cAccord::MaxStrings> tied{};
    bool anyTied = false;
    {
        ForwardWalk walk(cell, beat, rangeLast);
        if (walk.Next()) {
            const SlotView next = ViewOf(*c.Track, *walk.Beat, walk.InRange);
            for (int k = 0; k < c.N; ++k) {
                const int o = w.Strings[std::size_t(k)];
                tied[std::size_t(k)] = next.Normal && o >= 1 && o <= next.Count && next.Type[std::size_t(o)] == NoteTie;
                anyTied = anyTied || tied[std::size_t(k)];
            }
        }
    }
    std::optional<RunSearch> run;
    std::unordered_map<unsigned, int> later;   // by where the tied notes go
    if (anyTied)
        run.emplace(*c.Track, LinkedBeats(cell, beat, rangeLast));
    auto total = [&](const int* strings, int own, int best) {
        if (!run)
            return own;
        if (own + run->Bound[0] < best)
            return -1;   // cannot reach the best
        unsigned key = 0;
        SlotMoves moves;
        moves.fill(Stay);
        for (int k = 0; k < c.N; ++k) {
            if (!tied[std::size_t(k)])
                continue;
            const int to = Playable(c.Fret[std::size_t(k)][std::size_t(strings[k])]) ? strings[k] : Gone;
            key = key * 8 + unsigned(to);
            const int o = w.Strings[std::size_t(k)];
            if (to != o)
                moves[std::size_t(o)] = to;
        }
        auto it = later.find(key);
        if (it == later.end()) {
            std::vector<SlotView> views = run->Start;
            RunSearch::Walk(views, 0, moves);
            it = later.emplace(key, run->Best(views, 0)).first;
        }
        return own + it->second;
    };

    int best = -1;
    std::vector<int> totals;
    EnumerateAssignments(c, w, [&](const int* strings) {
        const int t = total(strings, CountPlayable(c, strings), best);
        totals.push_back(t);
        best = std::max(best, t);
    });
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
    EnumerateAssignments(c, w, [&](const int* strings) {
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

int OptimiseFingerPlacementWithProgress(cPiste* track, int firstBar, int lastBar)
{
    TFingeringRunState& state = FingeringRunState();
    state.Dropped = 0;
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
    const int bars = lastBar - firstBar + 1;
    for (int bar = firstBar; cell && bar <= lastBar; ++bar, cell = cell->NextInTrack) {
        for (int b = 1; b <= cell->BeatCount; ++b) {
            cAccord* beat = cell->Beat(b);
            const TFingeringWork& w = beat->Fingering;
            if (IsRestMark(w)) {
                beat->Status = BeatRest;
            } else if (w.PitchCount > 0) {
                if (PlaceBeat(cell, beat, scope)) {
                    state.StartOfSong = false;
                } else {
                    state.Dropped += w.PitchCount;
                    FollowBeatTies(cell, *beat, nullptr, nullptr, scope);
                    DropBeatNotes(*beat, SlotCount(*track, *beat));
                }
            }
        }
        tools.SetFingeringProgress(int(std::nearbyint(double(bar - firstBar + 1) / bars * ProgressSteps)));
    }
    if (rangeLast)
        SettleWaitingNotes(rangeLast, rangeLast->LastBeat(), scope);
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
    cMesurePiste* cell = track->FirstCell;
    for (int i = 1; cell && i < firstBar; ++i)
        cell = cell->NextInTrack;
    for (int bar = firstBar; cell && bar <= lastBar; ++bar, cell = cell->NextInTrack)
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next)
            FillFingeringWork(*track, *beat);
    return OptimiseFingerPlacementWithProgress(track, firstBar, lastBar);
}
