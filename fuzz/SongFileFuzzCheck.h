#pragma once
// What the song-file fuzz targets check of every song the reader accepts: a sound grid, at most
// 50 print chords, and 4.06 bytes that read back and write again to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QByteArray>

#include "fuzz/FuzzScratch.h"
#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/model/ModelTestUtil.h"

namespace songfuzz {

using fuzzscratch::Fail;

// Reads bytes into a new song: false where the reader refuses them, an abort where it accepts
// a song that is not sound.
inline bool ReadSoundSong(const char* target, const QByteArray& bytes, cPartition& song,
                          std::vector<TDiagramme>& chords)
{
    song.InitNewSong();
    if (ReadSongFileBytes(bytes, song, chords) != SongFileStatus::Ok)
        return false;
    const std::string problems = modeltest::GridProblems(song);
    if (!problems.empty())
        Fail(target, "accepted a song with a broken grid:", problems);
    if (chords.size() > 50)
        Fail(target, "more than 50 print chords");
    return true;
}

// Writes the song as 4.06, reads that back and writes it again: aborts unless it reads and the
// bytes stay the same.
inline void CheckRoundTrip406(const char* target, cPartition& song, const std::vector<TDiagramme>& chords)
{
    const QByteArray once = WriteSongFileBytes(song, 406, chords);
    cPartition again;
    again.InitNewSong();
    std::vector<TDiagramme> againChords;
    if (ReadSongFileBytes(once, again, againChords) != SongFileStatus::Ok)
        Fail(target, "its own 4.06 file was refused");
    if (WriteSongFileBytes(again, 406, againChords) != once)
        Fail(target, "4.06 bytes changed after a round trip");
}

} // namespace songfuzz
