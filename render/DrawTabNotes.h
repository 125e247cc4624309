#pragma once
// The notes of a beat on the tablature: the fret text of each string with its cursor box and
// dynamic grey, the rhythm stems, flags and beams under the tablature, the rest shapes (also on
// the notation staff) and the tie arcs.

#include <QColor>
#include <QString>

class cAccord;
struct TCurseur;

namespace bardraw {

struct BarDrawContext;

// Grey level (red = green = blue) of a note's dynamic 1..8 when dynamics are shown.
int DynamicGreyLevel(int dynamic);

// The fret text of a slot as written, without the let-ring suffix, and its size in the note
// font; the per-note effect marks are placed around it.
struct FretText {
    QString Text;
    int Width = 0;
    int Height = 0;
};

// Writes the fret text of slot s of the beat at (x, y) (beat x, string y) with the cursor box
// or the erased string line behind it, drawing the tie arcs of a tie. Leaves the note font on
// the canvas (its colour is the dynamic grey when dynamics are shown).
FretText DrawFretText(BarDrawContext& ctx, cAccord& beat, int s, int x, int y);

// Stem, beams from the previous beat, flags and dot of one beat under the tablature.
void DrawTabRhythm(BarDrawContext& ctx, cAccord& beat, int x);

// The rest shape of a duration at (x, y) on the tablature and, when the notation staff is
// shown, on the staff. Changes the canvas's pen and brush; the caller saves around it.
void DrawRest(BarDrawContext& ctx, int x, int y, const QColor& colour, bool dotted, int duration);

// Tie arcs from the previous note on the string (prev, as the walk along the string found it)
// to the beat's note on string row y: under the string on the tablature, over the note on the
// staff.
void DrawTie(BarDrawContext& ctx, const cAccord& beat, const TCurseur& prev, int y);

// Pixels of an arc from x1 to x2 (both included) on the rows base + 5 .. base + 8 (step 1) or
// base - 5 .. base - 8 (step -1): the outer row near its ends, the inner row in its middle
// third. An arc of one pixel lies on the inner row.
void DrawArcPixels(BarDrawContext& ctx, int x1, int x2, int base, int step, const QColor& colour);

} // namespace bardraw
