// libFuzzer target: the clipboard-file reader. Any input must be refused or read into a sound
// song whose bounds lie within it; what was read must write and read back to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "model/ClipboardFile.h"
#include "model/cPartition.h"
#include "tests/model/ModelTestUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    cPartition song;
    song.InitNewSong();
    if (!ReadClipboardBytes(bytes, song))
        return 0;
    if (!modeltest::GridProblems(song).empty() || song.ClipFirstBar < 1 || song.ClipLastBar > song.BarCount
        || song.ClipFirstBar > song.ClipLastBar || song.ClipFirstTrack < 1 || song.ClipLastTrack > song.TrackCount
        || song.ClipFirstTrack > song.ClipLastTrack) {
        std::fprintf(stderr, "fuzz_clipboard: accepted an unsound clipboard song\n");
        std::abort();
    }
    const QByteArray once = WriteClipboardBytes(song);
    cPartition again;
    again.InitNewSong();
    if (!ReadClipboardBytes(once, again) || WriteClipboardBytes(again) != once) {
        std::fprintf(stderr, "fuzz_clipboard: its own clipboard file did not read back the same\n");
        std::abort();
    }
    return 0;
}
