#pragma once
// What the chord dialog keeps for the whole run of the program (the search results, the one
// shown, the names of the drawn diagram) and the plain steps of its handlers: the diagram a
// beat's notes make, the record that OK and the list buttons store, the geometry of the diagram
// editor and of the solution grid, and the notes the listen button plays.

#include "model/cDiagramme.h"
#include "tools/ChordNaming.h"
#include "tools/ChordTones.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

class cAccord;
class cPiste;

// Results of the last search: entries 1..DiagramSearchCount at [i - 1]. Editing the shape by
// hand sets the count to 0 and leaves the entries.
extern std::vector<TDiagramme> DiagramSearchResults;
extern int DiagramSearchCount;
extern int SelectedSolution;      // the result shown in the editor, 0 none
extern int HighlightedSolution;   // the result the list marks, 0 none
extern std::vector<ChordNameCandidate> ChordNameCandidates;

// The diagram of a beat's notes on a track: a normal note gives its fret, any other slot (no
// note, tie, dead note) leaves the string not played. With a fret above 5 the base fret becomes
// the lowest fret above 0 and frets past base fret + 4 are dropped. Barres and fingers are not
// set.
TDiagramme DiagramFromBeat(const cAccord& beat, const cPiste& track);

// A chord selection written into a record: root, type, extension and its alteration, "add",
// the fifth, ninth and eleventh alterations and the bass.
void StoreSelection(TDiagramme& record, const ChordSelection& selection);

// The dialog's selection written into a copy of the shown diagram: name (fitted to 20
// characters), left-out degrees (unchecked boxes), bass, spelling, root, type, extension and
// its alteration, "add", the fifth, ninth and eleventh alterations.
TDiagramme RecordFromSelection(const TDiagramme& diagram, const ChordSelection& selection, const QString& name,
                               const DegreeFlags& unchecked, bool sharp);

// Any string played.
bool DiagramSounds(const TDiagramme& diagram);

// The diagram editor: string and fret spacing s, grid top T and left L (centred for 4 to 7
// strings), string n at x(n), the lowest string on the left. Lengths scale from 96 dots per
// inch with halves to even.
struct DiagramEditorGeometry {
    int Ppi = 96;
    int Strings = 6;

    int R(double n) const;
    int S() const { return R(20); }
    int T() const { return R(33); }
    int L() const;
    int StringX(int n) const { return L() + S() * (Strings - n); }
    // The string and fret row (0 above the grid, 1..5 the rows) under a click; false outside
    // the clickable area.
    bool Hit(int x, int y, int& string, int& row) const;
};

// The fret a row of the editor stands for: 0 (open) for row 0.
inline int EditorRowFret(int row, int baseFret)
{
    return row == 0 ? 0 : baseFret + row - 1;
}

// The solution list: seven columns of 50 by 37 pixels at 96 dots per inch.
struct SolutionGridGeometry {
    int Ppi = 96;

    int Columns() const;
    QPoint EntryPos(int k) const;                 // entry k (1-based): where its diagram is drawn
    int EntryAt(int x, int y, int count) const;   // entry under a point, 0 past the last
    QRect HighlightBox(int k, int strings) const; // the yellow box of entry k (right, bottom included)
    // The scroll position that shows the box of entry k, from the current one.
    int ScrollToShow(int k, int position) const;
    // Height of the list's scroll range for count entries in a panel of the given inner height.
    int ScrollRange(int count, int panelHeight) const;
};

// The base fret scroll bar moved from one base fret to another: fretted strings and barres
// move along; open and unplayed strings stay.
void MoveDiagramBaseFret(TDiagramme& diagram, int newBaseFret);

// The barres of a diagram recomputed (with the barre boxes or without) into the record.
void SetDiagramBarres(TDiagramme& diagram, bool useChecks);

// One note event of the listen button, at a time in ticks.
struct ChordListenEvent {
    double Time = 0;
    uint8_t Status = 0;
    uint8_t Key = 0;
    uint8_t Velocity = 0;

    bool operator==(const ChordListenEvent&) const = default;
};

// The diagram as an upward arpeggio on the track's channel: from the lowest string up, a note
// every 480 ticks held 1920 ticks, velocity 127 (note-off velocity 50), the capo added.
std::vector<ChordListenEvent> ChordListenEvents(const TDiagramme& diagram, const cPiste& track);
inline constexpr int ChordListenTempo = 360;
