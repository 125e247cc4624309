// Automatic fingering of every track of the large song, bars 1 to the last: for each beat every
// assignment of its notes to the strings is counted and the best-count ones costed. Each run
// works on a fresh copy of the song, so every run places the same notes (the copy is not
// timed).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LargeSong.h"
#include "model/AutoFingering.h"
#include "model/cPartition.h"

namespace {

void BM_AutoFingeringLargeSong(benchmark::State& state)
{
    const std::unique_ptr<cPartition> source = MakeLargeSong();
    long beats = 0;
    long dropped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto song = std::make_unique<cPartition>();
        cPartition::CopySong(*source, *song);
        state.ResumeTiming();
        dropped = 0;
        for (cPiste* track = song->FirstTrack; track; track = track->Next)
            dropped += OptimiseFingerPlacement(track, 1, song->BarCount);
        benchmark::DoNotOptimize(song.get());
        state.PauseTiming();
        beats = CountSong(*song).Beats;
        song.reset();
        state.ResumeTiming();
    }
    state.counters["beats"] = double(beats);
    state.counters["dropped"] = double(dropped);
}
BENCHMARK(BM_AutoFingeringLargeSong)->Unit(benchmark::kMillisecond);

} // namespace
