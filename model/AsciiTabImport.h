#pragma once
// Text tablature into a track: the reader behind the ASCII import dialog and songtool.
//
// A text line is a tab line when it holds at least 5 dashes, or at least 2 dashes and a "|".
// A run of consecutive tab lines is a staff; its first line is string 1 (the highest). Other
// lines (titles, chord names, lyrics, blank lines) are skipped. Within a staff a column with
// "|" on every line closes a bar, a column with a digit or "x" on some line is a beat (one or
// two digits make the fret, "x" a dead note), and the character right behind a fret is read as
// an effect letter: "~" vibrato, "h"/"p" hammer-on or pull-off, "/" or "\" slide, "b" bend,
// "r" bend and release, "t" tapping, "s" slapping.

#include <QString>
#include <QStringList>

class cPartition;
class cPiste;

struct AsciiImportOptions {
    // Rhythm: 0 variable (durations from the dash gaps), 1 half, 2 quarter, 3 eighth,
    // 4 sixteenth notes.
    int Mode = 0;
    // Variable rhythm: the dashes that stand for one quarter note (1..8).
    int Dashes = 1;
};

namespace AsciiTab {
// The beats a cell takes from one text bar before the rest goes to the next bar.
inline constexpr int MaxBeatsPerCell = 32;

bool IsTabLine(const QString& line);

// The text split into lines (any of CR LF, LF or CR ends a line).
QStringList SplitLines(const QString& text);

// The line count of the first staff whose line count differs from stringCount, or 0 when
// every staff fits (a text without any staff fits).
int MismatchedStaffLines(const QStringList& lines, int stringCount);
}

// The message of a refused import (a staff without the track's string count), from the
// language file.
QString AsciiImportStringCountText();
// The message of an import cut at the song's bar limit, from the language file.
QString AsciiImportBarLimitText();

// The text of a tablature file: UTF-8 when the bytes are valid UTF-8 (with or without a byte
// order mark), Windows-1252 otherwise. False when the file cannot be read.
bool ReadAsciiTextFile(const QString& path, QString& text);

// Replaces the whole content of the track by what the text shows (bars are added at the end of
// the song when the text needs more), and puts the edit cursor on the track's first beat. A
// text with a staff whose line count differs from the track's string count changes nothing and
// gives false. When the text holds more bars than the song can take, the bars that fit are
// imported and cutAtBarLimit is set (a closing bar line at the limit loses nothing and does not
// set it).
bool ImportAsciiTab(cPartition& song, cPiste& track, const QStringList& lines, const AsciiImportOptions& options,
                    bool* cutAtBarLimit = nullptr);
