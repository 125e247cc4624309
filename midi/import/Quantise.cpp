#include "midi/import/Quantise.h"

#include <algorithm>
#include <cstddef>

#include "midi/import/RestsAfterNotes.h"

namespace midiimport {

namespace {

// Step 7: beat positions on the position grid P and note lengths on the length grid D. A beat
// that lasts no time takes the next beat's notes (those that find no free slot are counted in
// dropped). Every position is one that this step gives back when it reads its own result, as it
// does when a song it imported is exported and imported again: a point of the grid, or the end
// of a beat that starts where the file has it and lasts a tuplet value, or whose gap after its
// notes holds tuplet rests (keptForItsTupletRests, asked of the beats as read), or a slot of a
// tuplet group (a place off the grid that the song holds: the next beat starts there).
// The beats are quantised where they are: a beat that joins the one before it leaves the list.
template <class KeptForItsTupletRests>
void QuantisePositions(const cPartition& song, const Places& places, std::vector<WorkBeat>& beats,
                       KeptForItsTupletRests&& keptForItsTupletRests, double P, double D, double oneFileTick,
                       int strings, int& dropped, std::vector<std::size_t>& placedAt)
{
    BarLines bars(song, places);
    double rawEnd = 0;
    double q = 0;
    std::size_t j = 0;
    std::size_t out = 0;   // the beats before it are quantised; it never passes j
    while (j < beats.size()) {
        // Asked of the beats as read, before this one moves.
        const bool keptForItsRests = q == rawEnd && keptForItsTupletRests(j);
        if (out != j)
            beats[out] = std::move(beats[j]);
        WorkBeat& b = beats[out];
        placedAt[j++] = out;
        double length = 0;
        const double beatRawStart = rawEnd;
        for (bool joined = false;; joined = true) {
            const double rawStart = rawEnd;
            rawEnd += b.Raw;
            // A tuplet length is kept only where the file has the beat there too (give or
            // take one tick of the file, as encoders start notes a tick late): in a file of
            // uneven timing a gap that happens to match one is no tuplet, and kept it would
            // throw every later beat off the grid (a chord on a downbeat would land before
            // the bar line). A beat that starts off the grid, after true tuplets, ends on it
            // again. So is a length whose gap after the notes holds tuplet rests, where the
            // beat starts exactly where the file has it.
            const bool tuplet = HasTuplet(b.Raw) && std::abs(q - rawStart) <= oneFileTick;
            if (tuplet || (!joined && keptForItsRests))
                length = b.Raw;
            else if (places.IsSlot(rawEnd) && rawEnd > q)
                length = rawEnd - q;
            else if (TicksModulo(q, P) != 0)
                length = std::max(0.0, GridPointNear(rawEnd, P) - q);
            else   // q may have passed the raw end, where a beat before ended further on to be writable
                length = std::max(0.0, GridPointNear(rawEnd - q, P));
            // A point of the grid inside a group is no place: the next beat starts at the end of the
            // group's nearest slot instead.
            if (!tuplet && (joined || !keptForItsRests))
                length = std::max(0.0, places.SlotNear(q + length) - q);
            if (length != 0)
                break;
            if (j >= beats.size()) {
                length = P;
                break;
            }
            // An empty length: the next beat's notes join this one.
            placedAt[j] = out;
            WorkBeat& n = beats[j++];
            std::size_t slot = 0;
            for (WorkNote& moved : n.Notes) {
                if (!moved.Used)
                    continue;
                while (slot < std::size_t(strings) && b.Notes[slot].Used)
                    ++slot;
                if (slot >= std::size_t(strings)) {
                    ++dropped;
                    continue;
                }
                b.Notes[slot] = moved;
                b.Status = BeatNormal;
            }
            b.Raw = n.Raw;
            MergeMix(b.Mix, n.Mix);
        }
        bars.StartOf(q);
        length = WritableEnd(bars, q, q + length, P) - q;
        b.Length = length;
        q += length;
        // A note held to the next beat (not after the last beat, whose raw length is no gap of
        // the file) lasts its beat: rounded on the length grid instead, a beat off the grid
        // after tuplets would end with a rest or a tie the file does not have, and the note
        // would come back otherwise when the song is exported and imported again. (A note
        // moved here from a joined beat is measured from this beat's start, which only ever
        // leaves it to the grid.)
        const bool beatAfter = j < beats.size();
        const BeatPlace place{q - length, length, P, bars.Start() + bars.Length(), &places};
        for (WorkNote& n : b.Notes)
            if (n.Used && n.Length > 0)
                n.Length = QuantisedNoteLength(n.Length, rawEnd - beatRawStart, place, beatAfter, D);
        ++out;
    }
    beats.resize(out);
}

// Step 7, last: each note ends, at the latest, where the next note of its key starts, on the
// grid as the beats now lie (a note of the key that joined its own beat is no later start).
// `placedAt` tells the beat each beat as read is now.
void EndNotesWhereTheirKeyStrikesAgain(std::vector<WorkBeat>& beats, const std::vector<std::size_t>& placedAt)
{
    const std::vector<double> at = BeatStarts(beats, &WorkBeat::Length);
    for (std::size_t k = 0; k < beats.size(); ++k) {
        for (WorkNote& n : beats[k].Notes) {
            if (!n.Used || n.NextOfKey < 0)
                continue;
            const std::size_t to = placedAt[std::size_t(n.NextOfKey)];
            n.NextOfKey = to != k ? int32_t(to) : -1;
            if (to != k)
                n.Length = std::min(n.Length, at[to] - at[k]);
        }
    }
}

// Step 8: a note whose end was not found lasts its beat.
void GiveOpenNotesTheirBeat(std::vector<WorkBeat>& beats)
{
    for (WorkBeat& b : beats)
        if (b.Normal())
            for (WorkNote& n : b.Notes)
                if (n.Used && n.Length == 0)
                    n.Length = b.Length;
}

} // namespace

ReadBeats QuantisedBeats(cPartition& song, const cPiste& track, int strings, const std::vector<cEvtPile>& events,
                         const Places& places, double P, double D, double oneFileTick)
{
    const std::vector<cEvtPile> moved = places.Moved(events);
    ReadBeats read = BeatsFromEvents(song, track, strings, moved.empty() ? events : moved, events, D);
    std::vector<WorkBeat>& beats = read.Beats;
    std::vector<std::size_t> placedAt(beats.size());
    {
        TupletRestKeeping keeping(song, places, beats, P, D);
        QuantisePositions(
            song, places, beats, [&keeping](std::size_t i) { return keeping.Kept(i); }, P, D, oneFileTick, strings,
            read.Dropped, placedAt);
    }
    EndNotesWhereTheirKeyStrikesAgain(beats, placedAt);
    GiveOpenNotesTheirBeat(beats);
    InsertRestsAfterNotes(song, places, beats, P, D);
    return read;
}

} // namespace midiimport
