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

cAccord* BeatAfter(cMesurePiste*& cell, cAccord* beat)
{
    if (beat->Next)
        return beat->Next;
    for (cell = cell->NextInTrack; cell; cell = cell->NextInTrack)
        if (cell->FirstBeat)
            return cell->FirstBeat;
    return nullptr;
}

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

double LookAheadPosition(const cPiste& track, cMesurePiste* cell, cAccord* beat)
{
    for (cAccord* next = BeatAfter(cell, beat); next; next = BeatAfter(cell, next)) {
        if (next->Status != BeatNormal)
            continue;
        int m = 0;
        const int slotCount = SlotCount(track, *next);
        for (int s = 1; s <= slotCount; ++s) {
            const cNote& note = next->Notes[std::size_t(s - 1)];
            if (note.Type != NoteNormal)
                continue;
            const int low = LowestFret(track, NotePitch(track, note, s), std::min<int>(track.StringCount, cAccord::MaxStrings));
            if (low != NoFret)
                m = std::max(m, low);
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

    // The nearest earlier beats that hold notes, walking back across cells to bar 1.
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
        if (prev->Status == BeatNormal) {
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

// A candidate that costs less than every one before it (the first one always) becomes the
// beat's fingering: the ties of its notes in the beats after follow them to their new strings,
// and the beat's slots take the notes on their new strings. The slots depend on the last such
// candidate alone, so they are written once, after the enumeration; the ties move with every
// candidate in turn, each from where the one before left them.
using Assignment = std::array<int, cAccord::MaxStrings>;

void FollowCandidate(const BeatContext& c, cMesurePiste* cell, const int* strings)
{
    const cPiste& track = *c.Track;
    cAccord& beat = *c.Beat;
    TFingeringWork& w = beat.Fingering;
    for (int k = 0; k < c.N; ++k) {
        const int s = strings[k];
        const int o = w.Strings[std::size_t(k)];
        if (!Playable(c.Fret[std::size_t(k)][std::size_t(s)]) || o < 1 || o > c.Strings)
            continue;
        // What lay on the new string in those beats goes to the old one at the same pitch.
        if (o != s) {
            cMesurePiste* tc = cell;
            for (cAccord* next = BeatAfter(tc, &beat); next; next = BeatAfter(tc, next)) {
                if (next->Status != BeatNormal || next->NoteCount < std::max(o, s))
                    break;
                cNote& atOld = next->Notes[std::size_t(o - 1)];
                if (atOld.Type != NoteTie)
                    break;
                cNote& atNew = next->Notes[std::size_t(s - 1)];
                std::swap(atOld, atNew);
                atOld.String = uint8_t(o);
                atNew.String = uint8_t(s);
                if (atOld.Type == NoteNormal)
                    atOld.Fret = uint8_t(atOld.Fret + track.Tuning[std::size_t(s - 1)] - track.Tuning[std::size_t(o - 1)]);
            }
        }
        w.Strings[std::size_t(k)] = int8_t(s);
    }
}

// notes[k]: note k as it stood before the beat's placement began.
void WriteCandidate(const BeatContext& c, const std::array<cNote, cAccord::MaxStrings>& notes, const int* strings)
{
    cAccord& beat = *c.Beat;
    const TFingeringWork& w = beat.Fingering;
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
    thread_local std::vector<Assignment> improving;
    improving.clear();
    EnumerateAssignments(c, w, [&](const int* strings) {
        if (CountPlayable(c, strings) != best)
            return;
        const double cost = Cost(c, strings);
        if (!(cost < state.BestCost) && !state.FirstCandidate)
            return;   // on equal costs the assignment enumerated first stays
        state.FirstCandidate = false;
        state.BestCost = cost;
        Assignment a{};
        std::copy(strings, strings + c.N, a.begin());
        improving.push_back(a);
    });
    for (const Assignment& a : improving)
        FollowCandidate(c, cell, a.data());
    WriteCandidate(c, notes, improving.back().data());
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
                    DropBeatNotes(*beat, SlotCount(*track, *beat));
                }
            }
        }
        tools.SetFingeringProgress(int(std::nearbyint(double(bar - firstBar + 1) / bars * ProgressSteps)));
    }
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
