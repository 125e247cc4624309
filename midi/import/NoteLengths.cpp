#include "midi/import/NoteLengths.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace midiimport {

namespace {

// Whether a note of `length` ticks in a beat of `beat` ticks, as read, is held to the next beat:
// it sounds on to the next beat's start and stops within half a length-grid step after it.
bool HeldToNextBeat(double length, double beat, double D)
{
    return length >= beat && length - beat < D / 2;
}

// How surely a note of the beat at `place` that lasts the tuplet value v holds a slot of a
// figure, within the beat's bar: 0 when v is the beat's own length, a slot of a group; k when
// the beat starts inside a group, off the grid, and k slots of v from its start reach the grid
// again; more when v is twice or half the beat's tuplet length (or four times, and so on); -1
// when it holds none.
int SlotOfAFigure(double v, const BeatPlace& place)
{
    if (place.At + v > place.BarEnd)
        return -1;
    constexpr int kNone = std::numeric_limits<int>::max();
    int rank = kNone;
    const NearestValue beat = NearestValueCached(place.Length);
    if (beat.Tuplet != 1 && beat.Ticks == place.Length && place.At + place.Length <= place.BarEnd) {
        const double steps = std::log2(v / place.Length);
        if (steps == std::round(steps))
            rank = steps == 0 ? 0 : 6 + int(std::abs(steps));
    }
    if (rank != 0 && !OnGrid(place.At, place.P))
        for (int k = 1; k <= GroupSlots(v) && k < rank; ++k)
            if (OnGrid(place.At + k * v, place.P))
                rank = k;
    return rank == kNone ? -1 : rank;
}

// A note's length on the length grid D, in a beat at `place`: a triplet or quintuplet value is
// kept; a note that ends at a place the song holds (Places), or within a tick of one, lasts to it;
// else one that stops less than half a step short of the end of a figure's slot lasts to it, the
// slot it most surely holds (writers let notes go a tick or so early, and a tuplet value's end is
// no point of the grid: rounded, such a note would take some other value); any other length goes
// to the grid, and where that
// lies inside a group that the note is held into, to the group's nearest slot. A note that lasts
// a note value exactly is that value (a sixteenth before a 64th-triplet rest is no triplet
// sixteenth): so a song's own export reads back as the song.
double NoteLengthOnGrid(double note, const BeatPlace& place, double D)
{
    if (ExactTicks(note) == note)
        return HasTuplet(note) ? note : std::max(D, GridPointNear(note, D));
    // A note that ends at a place, or a tick from one, lasts to it: the song holds it as it is.
    // Struck at a place, before all else; from a beat off the places (one that keeps a tuplet
    // length as the file has it), where it lasts no figure's slot.
    const double nearEnd = place.PlacesHeld ? place.PlacesHeld->PlaceNear(place.At + note) - place.At : -1;
    if (nearEnd > 0 && place.PlacesHeld->IsPlace(place.At))
        return nearEnd;
    double best = 0;
    int bestRank = -1;
    // The values longer than the note, the shortest first.
    const auto longer = std::partition_point(kTupletValues.begin(), kTupletValues.end(),
                                             [note](const TupletValue& v) { return v.Ticks > note; });
    for (auto v = std::make_reverse_iterator(longer); v != kTupletValues.rend(); ++v) {
        if (v->Ticks - note >= D / 2)
            break;
        const int rank = SlotOfAFigure(v->Ticks, place);
        if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
            best = v->Ticks;
            bestRank = rank;
        }
    }
    if (bestRank >= 0)
        return best;
    if (nearEnd > 0)
        return nearEnd;
    // A note held into a group and let go in it before its beat ends stops at the end of the
    // group's nearest slot: where the rest after it can start.
    const double onGrid = std::max(D, GridPointNear(note, D));
    if (!place.PlacesHeld || onGrid >= place.Length)
        return onGrid;
    const double end = place.PlacesHeld->SlotNear(place.At + onGrid, place.At);
    return end > place.At ? end - place.At : onGrid;
}

} // namespace

bool WritablePlace(BarLines bars, double from, double to)
{
    const double first = bars.StartOf(from);
    const double firstEnd = first + bars.Length();
    if (to <= firstEnd)
        return Writable(Round(to - from)) && Writable(Round(firstEnd - to));
    if (!Writable(Round(firstEnd - from)))
        return false;
    const double last = bars.StartOf(to);
    return Writable(Round(to - last)) && Writable(Round(last + bars.Length() - to));
}

double WritableEnd(const BarLines& bars, double q, double end, double P)
{
    if (WritablePlace(bars, q, end))
        return end;
    // A few ticks before a bar line that no note value fills: a sixteenth note's worth of grid
    // steps holds an end that fills them.
    constexpr double kFurthest = TicksPerQuarter / 4;
    for (int steps = 1; steps == 1 || steps * P <= kFurthest; ++steps) {
        double best = end;
        double distance = steps * P + 1;
        auto consider = [&](double e) {
            const double d = std::abs(e - end);
            if (e > q && (d < distance || (d == distance && e < best)) && WritablePlace(bars, q, e)) {
                best = e;
                distance = d;
            }
        };
        for (double g = (std::floor(end / P) - steps) * P; g <= end + steps * P; g += P)
            consider(g);
        for (double t : kNoteValues)
            if (HasTuplet(t))
                consider(q + t);
        if (best != end)
            return best;
    }
    return end;
}

double QuantisedNoteLength(double note, double raw, const BeatPlace& place, bool beatAfter, double D)
{
    if (beatAfter && HeldToNextBeat(note, raw, D))
        return place.Length;
    return NoteLengthOnGrid(note, place, D);
}

bool NoteLengthReadsBack(double length, const BeatPlace& place, bool beatAfter, double D)
{
    return QuantisedNoteLength(length, place.Length, place, beatAfter, D) == length;
}

} // namespace midiimport
