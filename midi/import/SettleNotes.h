#pragma once
// How the notes of a beat are written in the MIDI import: the note values a beat is written as
// between bar lines (steps 10 and 11), how long a note then sounds with its ties (steps 13 and
// 14), and the notes settled to lengths that are written as they are and read back so.

#include <optional>
#include <vector>

#include "midi/import/NoteLengths.h"

namespace midiimport {

// The note values a beat is written as (steps 10 and 11): each part of it between bar lines
// split on its own (Places::AppendValues), the first piece of each part marked. A beat that
// crosses a bar line goes on in the next bar as a rest that its notes are tied into (step 13). A
// beat held over many bars has a part for each of them. The pieces of a beat of `length` ticks
// from `at` go into p (the caller's to use again: the import asks for the pieces of every beat,
// and more than once).
void PiecesOfBeat(BarLines bars, double at, double length, BeatPieces& p);

// The length a note of `length` ticks sounds for when its beat is written as these pieces: the
// pieces up to the one it ends in, and in that one a tie of the note value of what is left
// (step 14). A note longer than its beat is tied into its last piece and takes its own value
// there.
double WrittenNoteLength(double length, const BeatPieces& pieces);

// The notes of a beat from `at`, the longest lasting m, in the beat cut short to end at e to
// make room for a rest after them (step 9): whether the longest still ends within the first
// value of its bar part and every note is written as long as it is. Only the bar part that the
// longest note ends in changes with e: the parts before it are split once, and once e is past
// that part nothing changes any more. So a rest sought over a long silence costs little for
// each place tried, however many bars the notes are held over.
class NotesBeforeARest {
public:
    NotesBeforeARest(BarLines bars, double at, double m, const WorkBeat& beat);

    bool KeepTheirLengths(double e);

private:
    // The pieces up to e are before_ and then the part's own (none when it is not written): a
    // length is looked up in the first of the two that reaches it, else in the last one.
    bool Check(double e);

    double m_;
    const Places* placesHeld_;
    std::vector<double> lengths_;
    double partFrom_ = 0, partTo_ = 0;
    bool written_ = true;   // the part lies within the bars a song holds
    BeatPieces before_, part_;
    double beforeLength_ = 0;
    std::optional<bool> whole_;
};

// The notes of a beat from `at` as they are written in it (step 14), and for the last beat (when
// `last`) its length as long as its notes: the two are settled together, so that the notes as
// written give the same beat again. A few rounds settle them; where the rounds come back to a
// longest note they had before, the lengths go round in a cycle, and the round of the cycle with
// the longest beat (then the longest note) is kept: a second import enters the same cycle and
// keeps the same round. No note lasts past the next start of its key, the beats starting at
// `starts`. `m`: the longest note as it stands (LongestNote). Returns the longest note.
double SettleNotes(const BarLines& bars, double at, WorkBeat& b, double m, bool last, double P, double D,
                   BeatPieces& pieces, const std::vector<double>& starts);

// Whether the notes of a beat from `at` (not the last), as they stand, end where a rest can start up
// to the next beat: the longest stops before the beat ends, at a place the song holds, and in the
// beat cut there every note is written as long as it is, with ties where it needs them, and read
// back so when the song is imported again. `m`: its longest note (LongestNote).
bool NotesEndAtAPlace(const BarLines& bars, double at, const WorkBeat& b, double m, double P, double D,
                      BeatPieces& pieces);

// Whether every note of a beat from `at`, as it is settled, is written as long as it is in a beat
// of `length` ticks.
bool NotesWrittenAsTheyAre(const BarLines& bars, double at, const WorkBeat& b, double length, BeatPieces& pieces);

} // namespace midiimport
