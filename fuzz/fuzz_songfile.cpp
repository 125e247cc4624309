// libFuzzer target: the song-file reader. Any input must be refused or read into a sound song;
// a song read must write and read back to the same bytes, and also write and read as 3.00.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QByteArray>

#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/model/ModelTestUtil.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "fuzz_songfile: %s %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    cPartition song;
    song.InitNewSong();
    std::vector<TDiagramme> chords;
    if (ReadSongFileBytes(bytes, song, chords) != SongFileStatus::Ok)
        return 0;
    const std::string problems = modeltest::GridProblems(song);
    if (!problems.empty())
        Fail("accepted a song with a broken grid:", problems);
    if (chords.size() > 50)
        Fail("more than 50 print chords");

    const QByteArray once = WriteSongFileBytes(song, 406, chords);
    cPartition again;
    again.InitNewSong();
    std::vector<TDiagramme> againChords;
    if (ReadSongFileBytes(once, again, againChords) != SongFileStatus::Ok)
        Fail("its own 4.06 file was refused");
    if (WriteSongFileBytes(again, 406, againChords) != once)
        Fail("4.06 bytes changed after a round trip");

    const QByteArray v3 = WriteSongFileBytes(song, 300, chords);
    cPartition old;
    old.InitNewSong();
    std::vector<TDiagramme> oldChords;
    if (ReadSongFileBytes(v3, old, oldChords) != SongFileStatus::Ok)
        Fail("its own 3.00 file was refused");
    return 0;
}
