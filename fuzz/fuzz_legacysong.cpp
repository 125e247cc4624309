// libFuzzer target: the reader of song files of versions 1.00 to 2.21. The first byte chooses
// the version, the rest is the body after the header. Any input must be refused or read into a
// sound song, which then writes and reads back as a current file to the same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include <QByteArray>

#include "fuzz/SongFileFuzzCheck.h"
#include "model/LegacySongFile.h"
#include "model/SongFile.h"
#include "model/cPartition.h"

namespace {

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
    std::vector<TDiagramme> chords;
    if (!songfuzz::ReadSoundSong("fuzz_legacysong", file, song, chords))
        return 0;
    songfuzz::CheckRoundTrip406("fuzz_legacysong", song, chords);
    return 0;
}
