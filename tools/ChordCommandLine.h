#pragma once
// The chord engine from the command line (songtool's chord-names and chord-search): diagrams
// and tunings written as text, and the two commands' output.
//
// A diagram is written from the lowest string to the highest, frets separated by "-", "x" for
// a string not played ("x-3-2-0-1-0"); a tuning as MIDI notes in the same order ("40,45,50,
// 55,59,64"), its length giving the string count.

#include "tools/ChordSearch.h"

#include <QString>
#include <QStringList>
#include <array>

// "P6,P5,...,P1" into a tuning (string 1 first) and its string count (1..7); false when a note
// is not a number from 0 to 127 or the count is out of range.
bool ParseTuningText(const QString& text, std::array<int, TDiagramme::StringCount>& tuning, int& stringCount);

// A diagram's frets (lowest string first) into frets string 1 first; false unless there is one
// fret (0..99) or "x" per string.
bool ParseDiagramText(const QString& text, int stringCount, DiagramFrets& frets);

// The frets of a diagram as text, lowest string first.
QString DiagramText(const DiagramFrets& frets, int stringCount);

// One line of chord-search: the frets, then the base fret and each barre (fret, first and last
// string), separated by tabs.
QString DiagramLine(const TDiagramme& diagram, int stringCount);

// Runs a command on its arguments (without the command word); output lines go to out, a
// complaint to error. The result is the exit code: 0 done, 1 a wrong command line.
int RunChordNamesCommand(const QStringList& args, QString& out, QString& error);
int RunChordSearchCommand(const QStringList& args, QString& out, QString& error);
