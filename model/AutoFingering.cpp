#include "model/AutoFingering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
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

// Pitch of a normal note lying on string s.
int NotePitch(const cPiste& track, const cNote& note, int s)
{
    int pitch = int(uint8_t(note.Fret + track.Tuning[std::size_t(s - 1)]));
    if (track.Banjo && s == 5 && note.Fret > 0)
        pitch -= 5;
    return pitch;
}

bool Playable(int fret)
{
    return fret >= 0 && fret <= FingeringHighestFret;
}

// Walks the beats after a beat along the track, across cells, and knows whether it is still
// within the bars being placed, whose work areas this run filled and keeps up to date.
struct ForwardWalk {
    cMesurePiste* Cell;
    cAccord* Beat;
    bool InRange;

    ForwardWalk(cMesurePiste* cell, cAccord* beat)
        : Cell(cell), Beat(beat), InRange(FingeringRunState().RangeLast != nullptr)
    {
    }

    bool Next()
    {
        if (Beat->Next) {
            Beat = Beat->Next;
            return true;
        }
        while (Cell) {
            if (Cell == FingeringRunState().RangeLast)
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
double LookAheadPosition(const cPiste& track, cMesurePiste* cell, cAccord* beat)
{
    const int strings = std::min<int>(track.StringCount, cAccord::MaxStrings);
    ForwardWalk walk(cell, beat);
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

BeatContext MakeContext(cMesurePiste* cell, cAccord* beat)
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
        const double m = LookAheadPosition(track, cell, beat);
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

// The notes of a beat moved to other strings or were dropped (moves, by the string they came
// from). Their ties follow them through the beats after: in each beat, a tie on a string whose
// note moved goes to the note's new string, and a tie of a dropped note goes too. What stood on
// a string a tie takes goes to the string the tie left (at the same pitch when it is a normal
// note), and its own ties follow it in the beats after in the same way. The work areas of the
// beats being placed follow their notes. Beyond those bars a normal note that does not fit on
// the string left to it takes the free string where it sits lowest, or is dropped and counted.
void FollowTies(cMesurePiste* cell, cAccord& beat, SlotMoves moves)
{
    const cPiste& track = *cell->Piste;
    TFingeringRunState& state = FingeringRunState();
    ForwardWalk walk(cell, &beat);
    while (walk.Next()) {
        cAccord& b = *walk.Beat;
        if (b.Status != BeatNormal)
            return;
        const int slotCount = SlotCount(track, b);
        SlotMoves move;
        move.fill(Stay);
        bool any = false;
        for (int x = 1; x <= slotCount; ++x) {
            const int to = moves[std::size_t(x)];
            if (to != Stay && to <= slotCount && b.Notes[std::size_t(x - 1)].Type == NoteTie) {
                move[std::size_t(x)] = to;
                any = true;
            }
        }
        if (!any)
            return;

        // What stands on a string a tie takes, and does not move itself, goes to the string at
        // the start of that chain of moves, which is left free.
        std::array<int, cAccord::MaxStrings + 1> from{};
        for (int x = 1; x <= slotCount; ++x)
            if (move[std::size_t(x)] > 0)
                from[std::size_t(move[std::size_t(x)])] = x;
        for (int t = 1; t <= slotCount; ++t) {
            if (from[std::size_t(t)] == 0 || move[std::size_t(t)] != Stay || b.Notes[std::size_t(t - 1)].Type == NoteNone)
                continue;
            int start = from[std::size_t(t)];
            while (from[std::size_t(start)] != 0)
                start = from[std::size_t(start)];
            move[std::size_t(t)] = start;
        }

        std::array<int, cAccord::MaxStrings + 1> pitch{};
        std::array<cNote, cAccord::MaxStrings + 1> out;
        for (int x = 1; x <= slotCount; ++x) {
            if (move[std::size_t(x)] == Stay)
                continue;
            cNote& slot = b.Notes[std::size_t(x - 1)];
            if (slot.Type == NoteNormal)
                pitch[std::size_t(x)] = NotePitch(track, slot, x);
            out[std::size_t(x)] = std::move(slot);
            b.ClearNoteSlot(slot);
        }
        std::array<int, cAccord::MaxStrings + 1> homeless{};
        int homelessCount = 0;
        for (int x = 1; x <= slotCount; ++x) {
            const int to = move[std::size_t(x)];
            if (to <= 0)
                continue;
            cNote& note = out[std::size_t(x)];
            if (note.Type == NoteNormal) {
                const int f = FingeringFret(track, pitch[std::size_t(x)], to);
                if (!walk.InRange && !Playable(f)) {
                    homeless[std::size_t(homelessCount++)] = x;
                    continue;
                }
                note.Fret = uint8_t(f);
            }
            note.String = uint8_t(to);
            b.Notes[std::size_t(to - 1)] = std::move(note);
        }
        for (int i = 0; i < homelessCount; ++i) {
            const int x = homeless[std::size_t(i)];
            int best = Gone;
            int bestFret = 0;
            for (int z = 1; z <= slotCount; ++z) {
                const int f = FingeringFret(track, pitch[std::size_t(x)], z);
                if (b.Notes[std::size_t(z - 1)].Type == NoteNone && Playable(f) && (best == Gone || f < bestFret)) {
                    best = z;
                    bestFret = f;
                }
            }
            move[std::size_t(x)] = best;
            if (best == Gone) {
                ++state.Dropped;
                continue;
            }
            cNote& note = out[std::size_t(x)];
            note.Fret = uint8_t(bestFret);
            note.String = uint8_t(best);
            b.Notes[std::size_t(best - 1)] = std::move(note);
        }

        if (walk.InRange) {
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
                if (move[std::size_t(x)] > 0 && locked[std::size_t(x - 1)])
                    w.Locked[std::size_t(move[std::size_t(x)] - 1)] = true;
        }

        // A beat that held nothing but the ties of dropped notes is a rest now.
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
        moves = move;
    }
}

// The ties of the beat's work-area notes follow them: note k moves from the string it lies on
// to strings[k] (1-based), or is dropped when strings is null or strings[k] cannot carry it.
void FollowBeatTies(cMesurePiste* cell, cAccord& beat, const BeatContext* c, const int* strings)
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
        FollowTies(cell, beat, moves);
}

// notes[k]: note k as it stood before the beat's placement began.
void WriteCandidate(const BeatContext& c, const std::array<cNote, cAccord::MaxStrings>& notes, const int* strings)
{
    cAccord& beat = *c.Beat;
    TFingeringWork& w = beat.Fingering;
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
    int f = pitch - track.Tuning[std::size_t(string - 1)];
    if (track.Banjo && string == 5 && f > 0)
        f += 5;
    return f;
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
    BeatContext c = MakeContext(cell, beat);
    c.N = std::min(c.N, std::clamp(n, 0, cAccord::MaxStrings));
    return Cost(c, strings);
}

bool OptimizeBeatFingering(cMesurePiste* cell, int /*barNo*/, int beatNo)
{
    cAccord* beat = cell ? cell->Beat(beatNo) : nullptr;
    if (!beat || !cell->Piste)
        return false;
    TFingeringRunState& state = FingeringRunState();
    state.FirstCandidate = true;
    const BeatContext c = MakeContext(cell, beat);
    const TFingeringWork& w = beat->Fingering;
    if (c.N == 0)
        return false;

    int best = 0;
    EnumerateAssignments(c, w, [&](const int* strings) { best = std::max(best, CountPlayable(c, strings)); });
    if (best == 0)
        return false;
    std::array<cNote, cAccord::MaxStrings> notes;
    for (int k = 0; k < c.N; ++k) {
        const int o = w.Strings[std::size_t(k)];
        if (o >= 1 && o <= c.Strings)
            CopyNoteSlot(beat->Notes[std::size_t(o - 1)], notes[std::size_t(k)]);
    }
    // Among the assignments placing the most notes the cheapest wins; on equal costs the one
    // enumerated first stays.
    Assignment chosen{};
    EnumerateAssignments(c, w, [&](const int* strings) {
        if (CountPlayable(c, strings) != best)
            return;
        const double cost = Cost(c, strings);
        if (!(cost < state.BestCost) && !state.FirstCandidate)
            return;
        state.FirstCandidate = false;
        state.BestCost = cost;
        std::copy(strings, strings + c.N, chosen.begin());
    });
    FollowBeatTies(cell, *beat, &c, chosen.data());
    WriteCandidate(c, notes, chosen.data());
    state.Dropped += c.N - best;
    return true;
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
    state.RangeLast = cell;
    for (int i = firstBar; state.RangeLast && i < lastBar && state.RangeLast->NextInTrack; ++i)
        state.RangeLast = state.RangeLast->NextInTrack;
    const int bars = lastBar - firstBar + 1;
    for (int bar = firstBar; cell && bar <= lastBar; ++bar, cell = cell->NextInTrack) {
        for (int b = 1; b <= cell->BeatCount; ++b) {
            cAccord* beat = cell->Beat(b);
            const TFingeringWork& w = beat->Fingering;
            if (IsRestMark(w)) {
                beat->Status = BeatRest;
            } else if (w.PitchCount > 0) {
                if (OptimizeBeatFingering(cell, bar, b)) {
                    state.StartOfSong = false;
                } else {
                    state.Dropped += w.PitchCount;
                    FollowBeatTies(cell, *beat, nullptr, nullptr);
                    DropBeatNotes(*beat, SlotCount(*track, *beat));
                }
            }
        }
        tools.SetFingeringProgress(int(std::nearbyint(double(bar - firstBar + 1) / bars * ProgressSteps)));
    }
    state.RangeLast = nullptr;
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
