// MIDI files: the export of the large song (rendering, the file's bytes and the write through a
// temporary file), and the quick import of a generated file the size of the large song (24
// tracks of 400 bars, about 80,000 notes: melodies, chords, basses and drums), every track
// imported with its fingering, and of odd files: one held note and a long silence, very long
// bars. Counters: bytes written; notes and tracks imported.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "bench/LargeSong.h"
#include "midi/MidiExport.h"
#include "midi/import/MidiImport.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"
#include "platform/MidiLibrary.h"
#include "platform/SmfFile.h"
#include "settings/cConfig.h"

namespace {

void BM_ExportLargeSong(benchmark::State& state)
{
    static const std::unique_ptr<cPartition> song = MakeLargeSong();
    std::unique_ptr<cConfig> saved = std::move(Config);
    Config = std::make_unique<cConfig>();
    MidiLibrary library(MidiLibrary::Offline(false));
    cMidi engine(library);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.mid"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportMidiFile(engine, *song, path));
    state.counters["bytes"] = double(QFile(path).size());
    Config = std::move(saved);
}
BENCHMARK(BM_ExportLargeSong)->Unit(benchmark::kMillisecond);

// 24 tracks of 400 4/4 bars: per bar a lead of eighths, a rhythm of three three-note chords, a
// bass or drums of eighths: about 8.3 notes a bar and track.
QByteArray LargeMidiFile(int* noteCount)
{
    constexpr int kTracks = 24;
    constexpr int kBars = 400;
    constexpr uint32_t kBar = 1920;
    std::mt19937 random(20240611);
    SmfWriter w(1, 480, kTracks + 1);
    const char t0[3] = {7, char(161), 32};
    w.WriteMeta(0, 0x51, QByteArray(t0, 3), 0);
    int notes = 0;
    for (int t = 1; t <= kTracks; ++t) {
        const int kind = t % 4;   // 0 drums, 1 lead, 2 chords, 3 bass
        const char* names[] = {"Drums", "Lead", "Rhythm", "Bass"};
        w.WriteMeta(t, 0x03, QByteArray(names[kind]) + QByteArray::number(t), 0);
        const int channel = kind == 0 ? 9 : (t - 1) % 9;
        struct Ev {
            uint32_t tick;
            uint8_t status, key, velocity;
        };
        std::vector<Ev> events;
        for (int b = 0; b < kBars; ++b) {
            const uint32_t start = uint32_t(b) * kBar;
            auto note = [&](uint32_t at, uint32_t length, int key) {
                events.push_back({start + at, uint8_t(0x90 | channel), uint8_t(key), uint8_t(60 + random() % 60)});
                events.push_back({start + at + length, uint8_t(0x80 | channel), uint8_t(key), 0});
                ++notes;
            };
            switch (kind) {
            case 0:
                for (uint32_t k = 0; k < 8; ++k)
                    note(k * 240, 120, k % 2 ? 42 : (k % 4 ? 38 : 36));
                break;
            case 1:
                for (uint32_t k = 0; k < 8; ++k)
                    note(k * 240, random() % 3 ? 240 : 200, 60 + int(random() % 17));
                break;
            case 2:
                for (uint32_t k = 0; k < 3; ++k) {
                    const int root = 48 + int(random() % 12);
                    for (int i : {0, 4, 7})
                        note(k * 640 % kBar, 600, root + i);
                }
                break;
            default:
                for (uint32_t k = 0; k < 8; ++k)
                    note(k * 240, 220, 33 + int(random() % 12));
                break;
            }
        }
        std::stable_sort(events.begin(), events.end(), [](const Ev& a, const Ev& b) { return a.tick < b.tick; });
        uint32_t last = 0;
        for (const Ev& e : events) {
            w.WriteEvent(t, MidiOutEvent{e.tick - last, e.status, e.key, e.velocity, 0});
            last = e.tick;
        }
    }
    *noteCount = notes;
    return w.Bytes();
}

// The quick import of a file written to a temporary folder, timed without making and freeing
// the song; the imported song's track count.
int TimeQuickImport(benchmark::State& state, const QByteArray& bytes, int positionGrid = 60)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.mid"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    cMidiImport import;
    import.FileName = path;
    import.LoadMidiTrackList();
    import.PositionGrid = import.DurationGrid = positionGrid;
    int tracks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto song = std::make_unique<cPartition>();
        song->InitNewSong();
        state.ResumeTiming();
        import.QuickImportInto(*song);
        tracks = song->TrackCount;
        state.PauseTiming();
        song.reset();
        state.ResumeTiming();
    }
    return tracks;
}

void BM_QuickImportLargeFile(benchmark::State& state)
{
    int notes = 0;
    const QByteArray bytes = LargeMidiFile(&notes);
    const int tracks = TimeQuickImport(state, bytes);
    state.counters["notes"] = double(notes);
    state.counters["tracks"] = double(tracks);
}
BENCHMARK(BM_QuickImportLargeFile)->Unit(benchmark::kMillisecond);

// A file in one time signature: a note held over `held` bars, silence, and a note 90 ticks into
// bar after + 1.
QByteArray HeldNoteThenOne(uint8_t numerator, uint8_t power, uint32_t held, uint32_t after)
{
    const uint32_t bar = numerator * 1920u >> power;
    SmfWriter w(0, 480, 1);
    const char signature[4] = {char(numerator), char(power), 0x18, 0x08};
    w.WriteMeta(0, 0x58, QByteArray(signature, 4), 0);
    w.WriteEvent(0, MidiOutEvent{0, 0x90, 64, 100, 0});
    w.WriteEvent(0, MidiOutEvent{held * bar, 0x80, 64, 0, 0});
    w.WriteEvent(0, MidiOutEvent{(after - held) * bar + 90, 0x90, 60, 100, 0});
    w.WriteEvent(0, MidiOutEvent{480, 0x80, 60, 0, 0});
    return w.Bytes();
}

// A note held over 40 bars of 3/4, then silence up to a note in bar 1,001, on the finest grid:
// the rest after the held note is sought over the silence.
void BM_QuickImportHeldNoteAndLongSilence(benchmark::State& state)
{
    state.counters["tracks"] = double(TimeQuickImport(state, HeldNoteThenOne(3, 2, 40, 1000), 30));
}
BENCHMARK(BM_QuickImportHeldNoteAndLongSilence)->Unit(benchmark::kMillisecond);

// The same in bars of 150/4 (25 whole notes each): a note held over 1,000 of them, a note in bar
// 1,011.
void BM_QuickImportHeldNoteOverLongBars(benchmark::State& state)
{
    state.counters["tracks"] = double(TimeQuickImport(state, HeldNoteThenOne(150, 2, 1000, 1010), 30));
}
BENCHMARK(BM_QuickImportHeldNoteOverLongBars)->Unit(benchmark::kMillisecond);

// 50 bars of 200/1, each a run of 800 quarter notes: many beats in every cell.
void BM_QuickImportLongBarsOfQuarters(benchmark::State& state)
{
    SmfWriter w(0, 480, 1);
    w.WriteMeta(0, 0x58, QByteArray("\xc8\x00\x18\x08", 4), 0);
    for (int k = 0; k < 50 * 800; ++k) {
        w.WriteEvent(0, MidiOutEvent{0, 0x90, quint8(60 + k % 12), 100, 0});
        w.WriteEvent(0, MidiOutEvent{480, 0x80, quint8(60 + k % 12), 0, 0});
    }
    state.counters["tracks"] = double(TimeQuickImport(state, w.Bytes()));
}
BENCHMARK(BM_QuickImportLongBarsOfQuarters)->Unit(benchmark::kMillisecond);

} // namespace
