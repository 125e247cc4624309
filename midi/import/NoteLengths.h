#pragma once
// Lengths on the grids in the MIDI import (step 7): where a beat may end so that it can be
// written, and how long a note lasts on the length grid, at the places the song holds.

#include "midi/import/Places.h"

namespace midiimport {

// Whether a beat from `from` to `to` can be written as it is: each part of it between bar lines
// a sum of note values (whole bars in between are taken as they are), and what is left of the
// bar it ends in too, so that the beats after it can close that bar.
bool WritablePlace(BarLines bars, double from, double to);

// The end of a beat that starts at q, nearest to `end`, that can be written (WritablePlace) and
// that this quantisation gives back when it reads its own result: a point of the grid, or q and
// a tuplet value (a beat that starts where the file has it keeps a tuplet length). Sought
// within one grid step first and, on a fine grid where the step leaves a few ticks before a bar
// line that no note value fills, a few steps further. `end` itself when it can be written or when no such end
// is found.
double WritableEnd(const BarLines& bars, double q, double end, double P);

// Where a beat lies: its start, its length, the position grid P, the end of its bar and the places
// the song can hold.
struct BeatPlace {
    double At = 0;
    double Length = 0;
    double P = 1;
    double BarEnd = 0;
    const Places* PlacesHeld = nullptr;
};

// A note's length as step 7 writes it in a beat read as `raw` ticks and quantised to lie at
// `place`: a note held to the next beat lasts its beat, any other goes to the grid
// (NoteLengthOnGrid).
double QuantisedNoteLength(double note, double raw, const BeatPlace& place, bool beatAfter, double D);

// Whether step 7 gives a note length back as it is when it reads it again from an export, in the
// beat at `place`.
bool NoteLengthReadsBack(double length, const BeatPlace& place, bool beatAfter, double D);

} // namespace midiimport
