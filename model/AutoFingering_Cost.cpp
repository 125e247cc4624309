// What a way of placing the notes of a beat costs: small stretches, low positions, no frets beyond
// the neck, little movement from the three beats before and, at the start of the song, closeness
// to the position of the next beat (AutoFingering_Internal.h).
#include <cmath>
#include <cstdlib>

#include "model/AutoFingering_Internal.h"

namespace fingering {

namespace {

constexpr double SpanExponent = 0.5;
constexpr double PositionFactor = 0.35;
constexpr double OpenStringFactor = 0.7;
constexpr double LookAheadFactor = 4;
constexpr double BeyondNeckCost = 1000;
constexpr int EarlierBeats = 3;
constexpr double EarlierWeights[EarlierBeats] = {7, 3, 0};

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

// The position the next beat asks for: the largest of the lowest playable frets of its notes.
class NextBeatPosition {
public:
    explicit NextBeatPosition(const cPiste& track)
        : track(track), strings(std::min<int>(track.StringCount, cAccord::MaxStrings))
    {
    }

    void Consider(int pitch)
    {
        const int low = LowestFret(track, pitch, strings);
        if (low != NoFret)
            position = std::max(position, low);
    }
    int Position() const { return position; }

private:
    const cPiste& track;
    const int strings;
    int position = 0;
};

// The position the first beats are drawn to: over the notes of the next beat that is not a
// rest, the largest of their lowest playable frets. Within the bars being placed the notes are
// read from the work areas, which hold the pitches the placement gives them (a transposition's
// pitches already moved by the interval).
double LookAheadPosition(const cPiste& track, cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast)
{
    ForwardWalk walk(cell, beat, rangeLast);
    while (walk.Next()) {
        const cAccord& next = *walk.Beat;
        if (next.Status == BeatRest)
            continue;
        NextBeatPosition m(track);
        if (walk.InRange) {
            const TFingeringWork& w = next.Fingering;
            if (!IsRestMark(w))
                for (int k = 0; k < WorkNoteCount(w); ++k)
                    m.Consider(PitchOf(w, k));
            for (int s = 1; s <= SlotCount(next); ++s)
                if (w.PairBound[std::size_t(s - 1)])
                    m.Consider(BoundPitchOf(w, s));
        } else {
            for (int s = 1; s <= SlotCount(next); ++s) {
                const cNote& note = next.Notes[std::size_t(s - 1)];
                if (note.Type == NoteNormal)
                    m.Consider(NotePitch(track, note, s));
            }
        }
        return m.Position();
    }
    return 0;
}

// The frets of the work-area notes on every string, and of the notes pairs bind on theirs.
void TakeFrets(BeatContext& c, const TFingeringWork& w)
{
    const cPiste& track = *c.Track;
    for (int k = 0; k < c.N; ++k)
        for (int s = 1; s <= c.Strings; ++s)
            c.Fret[std::size_t(k)][std::size_t(s)] = FingeringFret(track, PitchOf(w, k), s);
    for (int s = 1; s <= c.Strings; ++s)
        if (w.PairBound[std::size_t(s - 1)] && !SlotPinned(w, s))
            c.FixedFret[std::size_t(c.Fixed++)] = FingeringFret(track, BoundPitchOf(w, s), s);
}

// At the start of the song: how far each note lies from the position of the next beat.
void TakeLookAhead(BeatContext& c, cMesurePiste* cell, const cMesurePiste* rangeLast)
{
    c.LookAhead = FingeringRunState().StartOfSong;
    if (!c.LookAhead)
        return;
    const double m = LookAheadPosition(*c.Track, cell, c.Beat, rangeLast);
    for (int k = 0; k < c.N; ++k)
        for (int s = 1; s <= c.Strings; ++s)
            c.AheadTerm[std::size_t(k)][std::size_t(s)] = std::abs(c.Fret[std::size_t(k)][std::size_t(s)] - m);
    for (int j = 0; j < c.Fixed; ++j)
        c.FixedAhead[std::size_t(j)] = std::abs(c.FixedFret[std::size_t(j)] - m);
}

// What an earlier note at fret q weighs against a note at fret f of this beat.
inline void AddMovement(int f, int q, double weight, double& sum, int& count)
{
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

// The normal notes of an earlier beat, weighed against every note of this beat on every string
// where it is playable.
void AddEarlierBeat(BeatContext& c, const cAccord& earlier, double weight)
{
    for (int g = 1; g <= SlotCount(earlier); ++g) {
        const cNote& note = earlier.Notes[std::size_t(g - 1)];
        if (note.Type != NoteNormal)
            continue;
        const int q = note.Fret;
        for (int k = 0; k < c.N; ++k) {
            for (int s = 1; s <= c.Strings; ++s) {
                const int f = c.Fret[std::size_t(k)][std::size_t(s)];
                if (Playable(f))
                    AddMovement(f, q, weight, c.MoveSum[std::size_t(k)][std::size_t(s)],
                                c.MoveCount[std::size_t(k)][std::size_t(s)]);
            }
        }
        for (int j = 0; j < c.Fixed; ++j)
            if (Playable(c.FixedFret[std::size_t(j)]))
                AddMovement(c.FixedFret[std::size_t(j)], q, weight, c.FixedMoveSum[std::size_t(j)],
                            c.FixedMoveCount[std::size_t(j)]);
    }
}

// The nearest earlier beats that are not rests, walking back across cells to bar 1.
void TakeMovement(BeatContext& c, const cMesurePiste* cell)
{
    int found = 0;
    const cAccord* prev = c.Beat->Prev;
    while (found < EarlierBeats) {
        while (!prev) {
            cell = cell->PrevInTrack;
            if (!cell)
                return;
            prev = cell->LastBeat();
        }
        if (prev->Status != BeatRest)
            AddEarlierBeat(c, *prev, EarlierWeights[found++]);
        prev = prev->Prev;
    }
}

// The stretch term of the cost: span raised to the power span / 2. Spans of 1..30 are read from
// a table made once (BM_AutoFingeringLargeSong runs some 9 % more instructions without it).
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

// The terms of the cost, added up note by note.
struct CostTerms {
    int Lo = 5000;
    int Hi = -5000;
    double AheadSum = 0;
    int AheadCount = 0;
    double MoveSum = 0;
    int MoveCount = 0;
    double Beyond = 0;

    void Add(const BeatContext& c, int f, double ahead, double noteMoveSum, int noteMoveCount)
    {
        if (f > 0 && f < Lo)
            Lo = f;
        if (f <= FingeringHighestFret && f > Hi)
            Hi = f;
        if (!Playable(f))
            return;
        if (c.LookAhead) {
            AheadSum += ahead;
            ++AheadCount;
        }
        if (f > 0 && f > c.FretCount)
            Beyond += (f - c.FretCount) * BeyondNeckCost;
        MoveSum += noteMoveSum;
        MoveCount += noteMoveCount;
    }

    double Total()
    {
        double cost = 0;
        if (AheadCount > 0)
            cost = LookAheadFactor * (AheadSum / AheadCount);
        if (Lo > Hi)
            Lo = Hi = 0;
        else if (Lo != Hi)
            cost += SpanCost(Hi - Lo);
        cost += (Lo + Hi) / 2.0 * PositionFactor;
        cost += Beyond;
        if (MoveCount > 0)
            cost += MoveSum / MoveCount;
        return cost;
    }
};

} // namespace

BeatContext MakeContext(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast)
{
    const cPiste& track = *cell->Piste;
    const TFingeringWork& w = beat->Fingering;
    BeatContext c;
    c.Track = &track;
    c.Beat = beat;
    c.N = WorkNoteCount(w);
    c.Strings = SlotCount(*beat);
    c.FretCount = track.FretCount;
    TakeFrets(c, w);
    TakeLookAhead(c, cell, rangeLast);
    TakeMovement(c, cell);
    return c;
}

double Cost(const BeatContext& c, const int* strings)
{
    CostTerms terms;
    for (int k = 0; k < c.N; ++k) {
        const std::size_t s = std::size_t(strings[k]);
        terms.Add(c, c.Fret[std::size_t(k)][s], c.AheadTerm[std::size_t(k)][s], c.MoveSum[std::size_t(k)][s],
                  c.MoveCount[std::size_t(k)][s]);
    }
    for (int j = 0; j < c.Fixed; ++j)
        terms.Add(c, c.FixedFret[std::size_t(j)], c.FixedAhead[std::size_t(j)], c.FixedMoveSum[std::size_t(j)],
                  c.FixedMoveCount[std::size_t(j)]);
    return terms.Total();
}

} // namespace fingering
