// libFuzzer target: the Standard MIDI File reader and the import built on it. Any input must be
// refused or read; what is read must write and read back to the same events, and importing
// every entry of it into a new song must leave a sound song of at most 1024 bars.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "midi/import/MidiImport.h"
#include "model/cPartition.h"
#include "platform/SmfFile.h"
#include "settings/AppMessageBox.h"
#include "tests/model/ModelTestUtil.h"

namespace {

// Writes the reason and any detail to stderr, then aborts so that libFuzzer records the input as a
// crash; an empty detail leaves a trailing space only.
[[noreturn]] void Fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "fuzz_midifile: %s %s\n", what, detail.c_str());
    std::abort();
}

// The file read back from what the writer makes of it.
void CheckRoundTrip(const SmfFile& file)
{
    // Re-encodes every track with the file's format (low 16 bits), division and track count. Metas
    // and channel events are merged in tick order, and each delta is the tick minus the last tick
    // written.
    SmfWriter w(file.Format & 0xFFFF, file.Division, file.TrackCount());
    for (int t = 0; t < file.TrackCount(); ++t) {
        uint64_t last = 0;
        const SmfTrack& track = file.Tracks[std::size_t(t)];
        std::size_t m = 0;
        for (const SmfChannelEvent& e : track.Events) {
            // Metas at or before an event's tick go first. For example, with last at 4, a meta at
            // 10 and an event at 10, the meta gets delta 6 and the event gets delta 0.
            while (m < track.Metas.size() && track.Metas[m].Tick <= e.Tick) {
                const SmfMetaEvent& meta = track.Metas[m++];
                // The same delta bound as for events; returning here skips the read-back check for
                // this file entirely.
                if (meta.Tick - last > 0x0FFFFFFF)
                    return;
                w.WriteMeta(t, meta.Type, meta.Data, uint32_t(meta.Tick - last));
                last = meta.Tick;
            }
            if (e.Tick - last > 0x0FFFFFFF)
                return;   // a gap the writer's delta cannot hold in one event
            w.WriteEvent(t, MidiOutEvent{uint32_t(e.Tick - last), e.Status, e.Data1, e.Data2, 0});
            last = e.Tick;
        }
        for (; m < track.Metas.size(); ++m) {
            // Metas after the last event. Their data length is bounded too, as well as their gap.
            if (track.Metas[m].Tick - last > 0x0FFFFFFF || track.Metas[m].Data.size() > 0x0FFFFFFF)
                return;
            w.WriteMeta(t, track.Metas[m].Type, track.Metas[m].Data, uint32_t(track.Metas[m].Tick - last));
            last = track.Metas[m].Tick;
        }
    }
    SmfFile again;
    if (ReadSmf(w.Bytes(), again) != SmfError::None)
        Fail("its own file was refused");
    if (again.TrackCount() != file.TrackCount())
        Fail("track count changed");
    // Only channel events are compared; metas are written but not checked on read-back.
    for (int t = 0; t < file.TrackCount(); ++t) {
        const auto& a = file.Tracks[std::size_t(t)].Events;
        const auto& b = again.Tracks[std::size_t(t)].Events;
        if (a.size() != b.size())
            Fail("event count changed");
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].Tick != b[i].Tick || a[i].Status != b[i].Status || a[i].Data1 != b[i].Data1
                || a[i].Data2 != b[i].Data2)
                Fail("an event changed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so it is built once per process; the process id keeps parallel fuzzing jobs off each
    // other's scratch file.
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_midifile_%1.mid").arg(getpid());
    // Installed once; each message box the import raises is answered with its default button's
    // result instead of waiting for a user.
    static const MessageBoxHandler quiet = SetMessageBoxHandler(
        [](const MessageBoxRequest& r) { return DefaultButtonResult(r.defaultButton); });

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    SmfFile file;
    if (ReadSmf(bytes, file) != SmfError::None)
        return 0;
    if (file.Division <= 0 || file.Division > 0x7FFF)
        Fail("division out of range");
    for (const SmfTrack& t : file.Tracks)
        for (const SmfChannelEvent& e : t.Events)
            if (e.Status < 0x80 || e.Status >= 0xF0 || e.Data1 > 0x7F || e.Data2 > 0x7F)
                Fail("a channel event that is not one");
    CheckRoundTrip(file);

    // The import is exercised only for formats 0 and 1.
    if (file.Format != 0 && file.Format != 1)
        return 0;
    {
        // The import reads by file name, so the bytes go to disk; the scope closes the file before
        // the import opens it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            Fail("cannot write the scratch file");
    }
    cMidiImport import;
    import.FileName = path;
    if (!import.LoadMidiTrackList())
        Fail("a file the reader takes was not listed");
    if (import.Entries.empty())
        return 0;
    import.PositionGrid = cMidiImport::GridTicks[size % 4];
    import.DurationGrid = cMidiImport::GridTicks[(size / 4) % 4];
    cPartition song;
    song.InitNewSong();
    if (!import.QuickImportInto(song))
        Fail("the quick import failed");
    if (song.BarCount > cPartition::MaxBars || song.TrackCount < 1)
        Fail("bar or track count out of range");
    const std::string problems = modeltest::GridProblems(song);
    if (!problems.empty())
        Fail("the import left a broken grid:", problems);
    return 0;
}
