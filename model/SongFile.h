#pragma once
// The native song file as a whole: the 31-byte header that names the format version, the song
// body and the chord-list trailer. Ten header versions are recognised (1.00 .. 4.06); 3.00,
// 4.00 and 4.06 are read here, 4.06 and 3.00 are written. Files of versions 1.00 .. 2.21 go to
// the legacy reader once one is installed (InstallLegacySongReader); until then they are
// refused as a version this program does not read.
//
// These functions work on bytes in memory; SongFileIO puts them on disk and talks to the user.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/cDiagramme.h"

class cPartition;
class SongReader;

// Version number (100 .. 406) of the song file being read or written.
extern int32_t FileVersion;

enum class SongFileStatus {
    Ok,
    AccessImpossible,   // the file cannot be opened
    VersionAncienne,    // a header of this format that names a version not read here
    Incorrect,          // not a song file, or a damaged one
    WriteFailed,        // the file cannot be created or written
};

// Language-file key of the message that reports a status ("" for Ok).
QString SongFileStatusKey(SongFileStatus status);

namespace SongFileFormat {
inline constexpr int HeaderSize = 31;
inline constexpr int CurrentVersion = 406;
inline constexpr int Version3 = 300;
inline constexpr int Version4 = 400;

// The version Save, Save as, the save prompt and the automatic backup write: 4.06, or 4.00 in
// the older build (whose reader knows no later version).
int SaveVersion();

// The header field of a version the program writes (406, 400 or 300).
QByteArray Header(int version);

// The version a file's header names, or 0 when it names none of the ten (none of the first
// nine in the older build, whose table ends with 4.00); status tells
// VersionAncienne (a header of this format) from Incorrect (anything else).
int VersionOfHeader(const QByteArray& data, SongFileStatus* status = nullptr);
}

// Reads the body of a version 1.00 .. 2.21 file (after the header) into a song holding the
// new-song defaults, and its chord list; false when the file is damaged.
using LegacySongReader = bool (*)(SongReader& reader, cPartition& song, std::vector<TDiagramme>& chords);
void InstallLegacySongReader(LegacySongReader reader);

// A whole song file: header, body and chord-list trailer. version is SaveVersion() or 300
// (anything else writes SaveVersion()). The song's key takes the first bar's key.
QByteArray WriteSongFileBytes(cPartition& song, int version, const std::vector<TDiagramme>& chords);

// Reads a whole song file into a song that holds the new-song defaults. On failure the song
// is left half-filled and must be thrown away; chords is cleared. version receives the file's
// version when the header was recognised.
SongFileStatus ReadSongFileBytes(const QByteArray& data, cPartition& song, std::vector<TDiagramme>& chords,
                                 int* version = nullptr);
