#pragma once
// The notation staff under the tablature: noteheads, ledger lines, accidentals, dots and
// grace-note heads of each beat; stems, beams and flags of whole beam groups; tuplet numbers
// and brackets under the tablature and on the staff. Every symbol but stems, beams, brackets
// and ledger lines is a character of the music font.

class cAccord;

namespace bardraw {

struct BarDrawContext;

// Noteheads, ledger lines, accidentals, dots and grace heads of one beat at x, with the staff
// cursor box. The heads take the font colour the fret texts left on the canvas.
void DrawStaffNotes(BarDrawContext& ctx, cAccord& beat, int x);

// Stems, beams and flags of the cell's beam groups; stores each beat's StemDirection and
// StemEnd.
void DrawStaffStemsAndBeams(BarDrawContext& ctx);

// Tuplet numbers and brackets under the tablature and, with the staff, at the stem ends; stores
// each beat's TupletIndex, TupletSize and InTuplet.
void DrawTupletMarks(BarDrawContext& ctx);

} // namespace bardraw
