#pragma once
// Chord fingerings remembered per diagram shape in the data file "data/Fingering.dat"
// (section "ChordFingering"), whatever the fret position and the chord's name. The key of a
// shape lists strings 1 to 7: a fretted string's fret relative to the lowest fretted one
// (1..5) followed by one "|" per barre holding it, an open or unplayed string "X" (or the
// relative fret of a barre spanning it and "|"). Tracks of fewer than six strings prefix the
// key with their string count. The value gives strings 1 to 7 a finger: "1".."4", "0" for the
// thumb, "X" for none. A shape met for the first time gets a default fingering worked out from
// its key.
//
// The file is opened at each read or write; nothing is cached.

#include "model/cDiagramme.h"

#include <QString>

inline constexpr int8_t FingerUnknown = -2;   // shown "?"
inline constexpr int8_t FingerNone = -1;      // shown "-"
inline constexpr int8_t FingerThumb = 0;      // shown "T"

// The shape key of a diagram.
QString DiagramShapeKey(const TDiagramme& diagram);

// The fingering a shape gets when the file has none: rows from the nut down, fingers 1 to 4
// from the lowest string up, one finger for a whole barre; empty when the shape needs more
// than four fingers or has no fretted string.
QString DefaultDiagramFingering(const TDiagramme& diagram);

// The fingering file: the program directory's "data/Fingering.dat" unless a test names another.
QString FingeringFilePath();
void SetFingeringFilePath(const QString& path);   // empty: back to the program's file

// Sets the diagram's fingers from the file (a four-string track also takes an entry of a
// five-string one, and both the bare key) or from the default, and returns the value used.
// Fretted strings without a finger in the value show as unknown, open and unplayed strings
// have none. A track of fewer than four strings looks nothing up.
QString ReadDiagramFingering(TDiagramme& diagram, int stringCount);

// Stores the diagram's fingers under its shape; nothing while a finger is unknown. False when
// nothing was written; when the file could not be written, error (if given) says why, and it
// is left empty when there was nothing to write.
bool WriteDiagramFingering(const TDiagramme& diagram, int stringCount, QString* error = nullptr);

// At least one finger given and none unknown: the fingering can be shown with the diagram.
bool FingeringComplete(const TDiagramme& diagram);

// The user gives string `string` the finger (0 thumb, 1..4): every other string at the same
// fret within a barre that also holds that string gets the same finger.
void ChooseFinger(TDiagramme& diagram, int string, int finger);

// The label of a finger: "?" unknown, "-" none, "T" thumb, else the digit.
QString FingerText(int finger);
