#pragma once
// Printed rhythm of a cell: under the tablature the stems, beams, stubs and rhythm dots of each
// beat and the tuplet numbers and brackets; on the standard staff the note heads with their
// ledger lines, dots, accidentals and grace heads, and the stems, flags and beams.
//
// y = PrintSettings.CurY is the track's first string line; a beat's x is its PrintX along the
// line. The rhythm base line lies at y + strings x 2.75 + 4 mm. The beams come from the beat
// fields BeamCount and BeamSide (beam grouping), the staff notes from the beats' staff records.

class cAccord;
class cMesurePiste;

// y (layout mm) of the rhythm base line of a cell's track at the current line.
double RhythmBaseLine(const cMesurePiste& cell);

// Beams from the previous beat, beam stubs and the rhythm dot of one beat under the tablature.
void DrawTabBeamsPrint(cMesurePiste& cell, cAccord& beat);
// The stem of one beat under the tablature, broken behind the fret numbers, with the tremolo
// picking mark.
void DrawTabStemPrint(cMesurePiste& cell, cAccord& beat);
// Tuplet brackets and numbers of the cell.
void DrawTupletsPrint(cMesurePiste& cell);
// Note heads of one beat on the standard staff: ledger lines, heads, dots, accidentals and
// grace heads.
void DrawStaffHeadsPrint(cMesurePiste& cell, cAccord& beat);
// Stems, flags and beams of the cell on the standard staff; stores each beat's StemDirection
// (1 up, 2 down) and StemEnd (device y of the stem's end).
void DrawStaffRhythmPrint(cMesurePiste& cell);
