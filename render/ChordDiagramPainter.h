#pragma once
// Chord diagrams drawn as small fretboard grids in three sizes (5, 6 and 7 pixels between
// strings and between frets), the shared diagram record that the chord dialog edits and the
// song file passes through, and the barres computed from a fingering.
//
// The grid is as many strings wide as the track under the edit cursor (six without a song),
// centred in a box six strings wide whose left edge is x; string 1, the highest, is drawn
// rightmost. Above the grid each string shows a small x when it is not played and a ring when
// it is open; fretted strings get a dot in their fret row, barres a bar across theirs. With the
// base fret 1 a nut line is drawn above the grid; otherwise the base fret's number stands left
// of the first row. Finger labels and the chord name can follow under the grid.

#include "model/cDiagramme.h"

#include <QColor>
#include <array>

class Canvas;

// The diagram being edited, drawn or carried between the song file and the chord lists.
extern TDiagramme CurrentDiagram;

// One flag per fret row of a diagram, counted from its base fret: BarreEnabled[1..5] (entry 0
// unused). The chord dialog copies its five barre check boxes here.
extern std::array<bool, 6> BarreEnabled;

// Sets CurrentDiagram to the empty diagram: sharps 1, root 12, type, extension, bass,
// alterations and added note 0, empty name, fifth, ninth and eleventh 0, base fret 1, no string
// played, no finger, no barre, every degree left out. The show-fingering flag, the reserved
// bytes and the barre entries keep their values.
void ResetDiagramRecord();

// Paint a diagram with 5, 6 and 7 pixels per step. x is the left of the six-string box; y the
// reference top: the top fret line for the small painter, 7 (medium) and 12 (large) pixels
// below it for the others. showName writes the chord name under the grid (when the name is not
// empty and the screen layout shows chord names); showFingers writes the finger labels when
// the diagram asks for them. The canvas keeps the font, pen and brush they set.
void DrawChordDiagramSmall(const TDiagramme& diagram, Canvas& canvas, int x, int y, bool showName,
                           bool showFingers, const QColor& colour);
void DrawChordDiagramMedium(const TDiagramme& diagram, Canvas& canvas, int x, int y, bool showName,
                            bool showFingers, const QColor& colour);
void DrawChordDiagramLarge(const TDiagramme& diagram, Canvas& canvas, int x, int y, bool showName,
                           bool showFingers, const QColor& colour);

// Barres of a fingering, in fret-row order.
struct DiagramBarres {
    int Count = 0;                                // 0..5
    std::array<int, TDiagramme::MaxBarres> Frets{};
    std::array<int, TDiagramme::MaxBarres> FirstStrings{};
    std::array<int, TDiagramme::MaxBarres> LastStrings{};
};

// The barres of frets f1..f7 (string 1 first, -1 not played) shown from the base fret on. A
// fret row gets a barre from string 1 to the last string on that row met before a string
// nearer the nut (open strings included) when at least two strings were met; with useChecks
// only when BarreEnabled says so for that row, and then also for a single string other than
// string 1.
DiagramBarres ComputeDiagramBarres(const std::array<int32_t, TDiagramme::StringCount>& frets,
                                   int baseFret, bool useChecks);
