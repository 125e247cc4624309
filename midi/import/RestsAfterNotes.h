#pragma once
// Step 9 of the MIDI import: the rests after the notes of each beat, with the tuplet rests that
// close a group or open the next one; and which beats keep their length as read for such rests
// (asked by step 7).

#include <cstddef>
#include <vector>

#include "midi/import/SettleNotes.h"

namespace midiimport {

// Which beats keep their length as read, when they start where the file has them, because the
// gap after their notes holds tuplet rests: rests that close the notes' group up to the next beat,
// or rests that open the next beat's group where that beat is kept in turn (its length a tuplet
// value, its end on the grid, or the same again, and its place one that can be written). So
// every note of a tuplet group with rests in it keeps its tick. Each beat is measured as step 9
// writes it, on the beats as read; only the beats asked about and those they wait on are. Step 7
// asks about each beat before it moves it, and never about one it has moved.
class TupletRestKeeping {
public:
    TupletRestKeeping(const cPartition& song, const Places& places, const std::vector<WorkBeat>& beats, double P,
                      double D)
        : song_(song)
        , places_(places)
        , beats_(beats)
        , P_(P)
        , D_(D)
        , starts_(BeatStarts(beats, &WorkBeat::Raw))
    {
    }

    // Whether beat i, started where the file has it, keeps its length for its tuplet rests.
    bool Kept(std::size_t i);

private:
    enum : char { Unknown, Yes, No };
    enum : char { Plain, Closed, Opening };

    double End(std::size_t i) const { return starts_[i] + beats_[i].Raw; }
    bool OffGrid(std::size_t i) const
    {
        return i + 1 < beats_.size() && !OnGrid(End(i), P_) && !HasTuplet(beats_[i].Raw);
    }
    bool Writable(std::size_t i) const { return WritablePlace(bars_[i], starts_[i], End(i)); }

    // A beat as steps 7 and 8 give it when it keeps its length as read: its notes on the length
    // grid (a note with no end, or held to the next beat, lasts the beat). The end at the next
    // start of a note's key is left out: it never makes a note shorter than its beat, so neither
    // what the notes take of the beat nor the rests after them change with it.
    WorkBeat AsRead(std::size_t i) const;

    // What the notes of beat i take of it as written (BeatShape::Slot).
    double Slot(std::size_t i);

    char Gap(std::size_t i);

    const cPartition& song_;
    const Places& places_;
    const std::vector<WorkBeat>& beats_;
    double P_, D_;
    std::vector<double> starts_;
    std::vector<BarLines> bars_;
    std::vector<char> kept_;
    BeatPieces pieces_;
};

// Step 9: a rest after the notes of a beat where they stop before it ends; the last beat lasts
// as long as its notes. Where tuplet slots fill the gap after the notes, it is written as rests
// of their value: those that close the notes' group, then plain rests, then those that open the
// next beat's group. A rest beat before the first note opens the first note's group the same way.
// Back from the last beat, as the rests that open a group are measured by its notes as written.
void InsertRestsAfterNotes(const cPartition& song, const Places& places, std::vector<WorkBeat>& beats, double P,
                           double D);

} // namespace midiimport
