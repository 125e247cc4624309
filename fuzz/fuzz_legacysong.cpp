// libFuzzer target: the reader of song files of versions 1.00 to 2.21. The first byte chooses
// the version, the rest is the body after the header. Any input must be refused or read into a
// sound song, which then writes and reads back as a current file to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QByteArray>

#include "model/LegacySongFile.h"
#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/model/ModelTestUtil.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "fuzz_legacysong: %s %s\n", what, detail.c_str());
    std::abort();
}

const char* const kHeaders[] = {"FICHIER LYRABELLUME v1",    "FICHIER LYRABELLUME v1.01", "FICHIER LYRABELLUME v1.02",
                                "FICHIER LYRABELLUME v1.03", "FICHIER LYRABELLUME v1.04", "FICHIER LYRABELLUM v2.20",
                                "FICHIER LYRABELLUM v2.21"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    InstallLegacySongFiles();
    const char* header = kHeaders[data[0] % 7];
    QByteArray file(SongFileFormat::HeaderSize, '\0');
    file[0] = char(std::strlen(header));
    file.replace(1, int(std::strlen(header)), header);
    file.append(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    cPartition song;
    song.InitNewSong();
    std::vector<TDiagramme> chords;
    if (ReadSongFileBytes(file, song, chords) != SongFileStatus::Ok)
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
        Fail("its 4.06 file was refused");
    if (WriteSongFileBytes(again, 406, againChords) != once)
        Fail("4.06 bytes changed after a round trip");
    return 0;
}
