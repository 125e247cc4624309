// libFuzzer target: the song-file reader. Any input must be refused or read into a sound song;
// a song read must write and read back to the same bytes, and also write and read as 3.00.
#include <cstdint>
#include <vector>

#include <QByteArray>

#include "fuzz/SongFileFuzzCheck.h"
#include "model/SongFile.h"
#include "model/cPartition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    cPartition song;
    std::vector<TDiagramme> chords;
    if (!songfuzz::ReadSoundSong("fuzz_songfile", bytes, song, chords))
        return 0;
    songfuzz::CheckRoundTrip406("fuzz_songfile", song, chords);

    const QByteArray v3 = WriteSongFileBytes(song, 300, chords);
    cPartition old;
    old.InitNewSong();
    std::vector<TDiagramme> oldChords;
    if (ReadSongFileBytes(v3, old, oldChords) != SongFileStatus::Ok)
        songfuzz::Fail("fuzz_songfile", "its own 3.00 file was refused");
    return 0;
}
