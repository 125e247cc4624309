#pragma once
// Printed symbols of a bar of one track: string and staff lines, bar lines, opening and
// closing double bar lines, repeat signs with their dots and pass count, alternate-ending
// brackets, the time signature, the clef and key signature of the standard staff and the bar
// number at the start of a line. The line drawing (PrintLayout.h) decides which symbol goes
// where; these routines draw what they are told on PrintCanvas.
//
// y is the track's first string line and x an x along the printed line, both in layout mm.
// The line area of a track runs from y to its lowest line: y + (strings - 1) x 2.75, or
// y + 40 + 4 x 2 with the standard staff.

#include <QString>

class cMesurePiste;

// String lines (and the five staff lines with the standard staff) from xStart to xEnd.
void DrawStaffLinesPrint(cMesurePiste& cell, double y, double xEnd, double xStart);

// A bar line over the line area. weight 1 thin (0.15 mm), 2 thick (0.8 mm); side 2: right of
// x, side 1: ending at x. doubled (side 1 only) adds a second line of the same weight 0.5 mm
// further left.
void DrawBarLinePrint(cMesurePiste& cell, int weight, int side, bool doubled, double y, double x);

// A filled circle of a radius in mm at (cx along the line, cy).
void DrawDotPrint(double radius, double cy, double cx);

// kind 1: opening of the song's first bar (thick then thin, right of x); kind 2: closing of its
// last bar (thick ending at x, thin before it).
void DrawDoubleBarPrint(cMesurePiste& cell, int kind, double y, double x);

// kind 1 opens, kind 2 closes a repeat: thick and thin line, two dots in the tablature (two
// more on the staff), and on a closing sign with a count above 1 the count and "x".
void DrawRepeatSignPrint(cMesurePiste& cell, int kind, double y, double x);

// Alternate-ending bracket with its label ("1", or the pass count of the repeat section and,
// when it differs from the ending, the language text "Repet-A" and the ending).
void DrawEndingBracketPrint(cMesurePiste& cell, int bar, int ending, double y, double x);
// The label of that bracket.
QString EndingLabelPrint(int bar, int ending);

// Time signature on the tablature.
void DrawTimeSignaturePrint(cMesurePiste& cell, int bar, int numerator, int denominator, double y,
                            double x);

// Clef (first cell of a track only) and key signature of the standard staff; nothing without
// the staff or when the previous cell's bar has the same key.
void DrawClefKeyPrint(int bar, cMesurePiste& cell, double y, double x);

// Bar number at the start of a line, centred on x, its bottom 1 mm above CurY.
void DrawBarNumberPrint(int bar, double x);

// The notation octave shift of the cell's track (the song's NotationOctaveShift: 12 for a
// bass-range track, 0 otherwise).
int PrintOctaveShift(const cMesurePiste& cell);
