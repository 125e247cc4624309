// The deep copy of the large song: what the undo history does after every edit.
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

// The undo snapshot: a new song object receives a copy of the current song and the oldest of
// five snapshots is freed.
void BM_UndoSnapshot(benchmark::State& state)
{
    const cPartition& source = Large();
    std::array<std::unique_ptr<cPartition>, 5> ring;
    size_t next = 0;
    for (auto _ : state) {
        auto snapshot = std::make_unique<cPartition>();
        cPartition::CopySong(source, *snapshot);
        ring[next] = std::move(snapshot);   // frees the oldest
        next = (next + 1) % ring.size();
        benchmark::ClobberMemory();
    }
    SetCounters(state, source);
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

// Undo and redo: a snapshot is copied back into the current song, replacing its grid.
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
