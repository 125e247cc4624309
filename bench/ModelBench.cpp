// The deep copy of the large song: what the undo history does after every edit (a snapshot of
// the current song) and on every undo or redo (a snapshot copied back into the current song).
#include <benchmark/benchmark.h>

#include <array>

#include "bench/LargeSong.h"
#include "model/cPartition.h"

namespace {

const cPartition& Large()
{
    static const std::unique_ptr<cPartition> song = MakeLargeSong();
    return *song;
}

void SetCounters(benchmark::State& state, const cPartition& song)
{
    const SongCounts c = CountSong(song);
    state.counters["beats"] = double(c.Beats);
    state.counters["notes"] = double(c.Notes);
}

// The snapshot after an edit, with five snapshots kept: the oldest snapshot object receives
// the copy of the current song (its grid, cells and beats are reused).
void BM_UndoSnapshot(benchmark::State& state)
{
    const cPartition& source = Large();
    std::array<std::unique_ptr<cPartition>, 5> ring;
    for (auto& s : ring) {
        s = std::make_unique<cPartition>();
        cPartition::CopySong(source, *s);
    }
    size_t oldest = 0;
    for (auto _ : state) {
        cPartition::CopySong(source, *ring[oldest]);
        oldest = (oldest + 1) % ring.size();
        benchmark::ClobberMemory();
    }
    SetCounters(state, source);
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

// The same snapshot taken into a new song object, the oldest of five being freed.
void BM_UndoSnapshotNewObject(benchmark::State& state)
{
    const cPartition& source = Large();
    std::array<std::unique_ptr<cPartition>, 5> ring;
    size_t oldest = 0;
    for (auto _ : state) {
        auto snapshot = std::make_unique<cPartition>();
        cPartition::CopySong(source, *snapshot);
        ring[oldest] = std::move(snapshot);   // frees the oldest
        oldest = (oldest + 1) % ring.size();
        benchmark::ClobberMemory();
    }
    SetCounters(state, source);
}
BENCHMARK(BM_UndoSnapshotNewObject)->Unit(benchmark::kMillisecond);

// Undo and redo: a snapshot copied back into the current song, replacing its content.
void BM_CopySongIntoCurrent(benchmark::State& state)
{
    const cPartition& source = Large();
    cPartition current;
    cPartition::CopySong(source, current);
    for (auto _ : state) {
        cPartition::CopySong(source, current);
        benchmark::ClobberMemory();
    }
    SetCounters(state, source);
}
BENCHMARK(BM_CopySongIntoCurrent)->Unit(benchmark::kMillisecond);

void BM_MakeLargeSong(benchmark::State& state)
{
    for (auto _ : state) {
        auto song = MakeLargeSong();
        benchmark::DoNotOptimize(song.get());
    }
}
BENCHMARK(BM_MakeLargeSong)->Unit(benchmark::kMillisecond);

} // namespace
