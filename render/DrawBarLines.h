#pragma once
// The start of every cell: the clef and key signature on the notation staff, the time signature
// on the tablature, and the bar lines with repeat dots, repeat count and alternate-ending
// bracket.

namespace bardraw {

struct BarDrawContext;

// Clef (first cell of the track) and key signature (first cell, or where the key changes, with
// naturals cancelling the previous key's extra accidentals), only when the notation staff is
// shown. Leaves its font, pen and brush on the canvas.
void DrawKeySignature(BarDrawContext& ctx);

// Numerator over denominator on the tablature in the first cell of the track and wherever the
// signature changes. Leaves its font, pen and brush on the canvas.
void DrawTimeSignature(BarDrawContext& ctx);

// Bar lines (thick start line for the first cell and repeat starts, closing lines for the last
// cell, repeat closes, double bars and key changes), repeat dots, the repeat count and the
// alternate-ending bracket with its label.
void DrawRepeatMarks(BarDrawContext& ctx);

} // namespace bardraw
