#pragma once
// The user's chord library: up to 200 chord records that the chord dialog offers, adds to,
// updates, deletes and reorders. In the settings file it is section "ChordsLib": "Total" and
// one line of printable text per chord under the keys "C001", "C002", ...

#include "model/cDiagramme.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class IniFile;

inline constexpr int MaxChordLibrary = 200;

// Entries 1..ChordLibraryCount are valid ([0] is not used); the library owns the records.
extern std::array<std::unique_ptr<TDiagramme>, MaxChordLibrary + 1> ChordLibrary;
extern int32_t ChordLibraryCount;

// Frees every record and sets the count to 0.
void ClearChordLibrary();

// The text line of one chord: flags as "O"/"N", numbers as letters ("A" = 0; "A" = -1 for the
// bass and the frets), the barres, then the name.
QString ChordLibraryEntry(const TDiagramme& chord);
// Decodes a text line into a chord (fields the line does not carry keep the values of the
// default record). False when the line is too short for its barres or names more barres than
// a record holds.
bool ParseChordLibraryEntry(const QString& text, TDiagramme& chord);

// The key of entry i: "C" followed by i with at least three digits.
QString ChordLibraryKey(int i);

// Replaces the library by the one stored in the settings file. A missing entry before "Total"
// is reached ends the library there; entries beyond 200 and entries that cannot be decoded are
// skipped.
void ReadChordLibrary(const IniFile& ini);
// Writes "Total" and one key per entry; keys of higher numbers from an earlier save stay.
void WriteChordLibrary(IniFile& ini);
