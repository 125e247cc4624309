// Opening and saving the large song (24 tracks x 400 bars): the song file in memory and the
// program's own open and save routines on disk.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/LargeSong.h"
#include "model/Globals.h"
#include "model/SongFile.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"

namespace {

cPartition& Large()
{
    static const std::unique_ptr<cPartition> song = MakeLargeSong();
    return *song;
}

const QByteArray& LargeFile()
{
    static const QByteArray bytes = WriteSongFileBytes(Large(), 406, {});
    return bytes;
}

void SetCounters(benchmark::State& state)
{
    const SongCounts c = CountSong(Large());
    state.counters["beats"] = double(c.Beats);
    state.counters["notes"] = double(c.Notes);
    state.counters["bytes"] = double(LargeFile().size());
}

// The file's bytes from the song.
void BM_SongFileEncode(benchmark::State& state)
{
    cPartition& song = Large();
    for (auto _ : state) {
        QByteArray bytes = WriteSongFileBytes(song, 406, PrintChords);
        benchmark::DoNotOptimize(bytes.data());
    }
    SetCounters(state);
}
BENCHMARK(BM_SongFileEncode)->Unit(benchmark::kMillisecond);

// A new song read from the file's bytes (creation and new-song defaults included).
void BM_SongFileDecode(benchmark::State& state)
{
    const QByteArray& bytes = LargeFile();
    for (auto _ : state) {
        auto song = std::make_unique<cPartition>();
        song->InitNewSong();
        std::vector<TDiagramme> chords;
        if (ReadSongFileBytes(bytes, *song, chords) != SongFileStatus::Ok)
            state.SkipWithError("the large song did not read back");
        benchmark::DoNotOptimize(song.get());
    }
    SetCounters(state);
}
BENCHMARK(BM_SongFileDecode)->Unit(benchmark::kMillisecond);

// Save: SaveSongFile writing the large song to disk (a temporary file renamed over the target).
void BM_SaveSongFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/large.lb4");
    cPartition& song = Large();
    for (auto _ : state) {
        if (!SaveSongFile(song, path, 406, false))
            state.SkipWithError("save failed");
    }
    SetCounters(state);
}
BENCHMARK(BM_SaveSongFile)->Unit(benchmark::kMillisecond);

// Open: LoadSongFile replacing the current song by the large song read from disk (freeing the
// previous current song included).
void BM_LoadSongFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/large.lb4");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(LargeFile()) != LargeFile().size())
            state.SkipWithError("cannot write the large song");
    }
    for (auto _ : state) {
        if (!LoadSongFile(path))
            state.SkipWithError("open failed");
    }
    ReplaceCurrentSong(nullptr);
    SetCounters(state);
}
BENCHMARK(BM_LoadSongFile)->Unit(benchmark::kMillisecond);

} // namespace
