#pragma once
// Printed chord diagrams: one above a beat that carries a chord (PrintNotes.h) and the chord
// list of the song (PrintChords, at most 50 records) under the header of page 1. Positions
// are absolute layout millimetres (the left margin already added).

#include "model/cDiagramme.h"

class cMesurePiste;

// Size factor of the diagrams from ChordSize_Prt: 1 + s / 40 above 0, 1 / (1 + |s| / 40)
// below.
double ChordSizeFactor(int chordSize);

// Draws the diagram with the bottom of its grid at y, centred on x for six strings; the grid
// has as many strings as the cell's track (1..7). withName also prints the chord name.
void DrawChordDiagramPrint(cMesurePiste* cell, const TDiagramme& diagram, bool withName, double y,
                           double x);

// Draws the chord list and sets ChordListHeight.
void DrawChordListPrint();

// The height the chord list takes on page 1, computed as DrawChordListPrint does, without
// drawing.
double ChordListHeightPrint();

// Diagrams per row of the chord list for a line width (at least one).
int ChordListPerRow(double lineWidth, double size);
