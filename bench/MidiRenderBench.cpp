// Rendering the whole large song into MIDI events, bar by bar as playback queues them: each bar
// of every port rendered into the track queues with effects on, then each port's queues merged
// into its output list, which ends up holding the whole song. Counter: events (merged events of
// all ports).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LargeSong.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "settings/cConfig.h"

namespace {

cPartition& Large()
{
    static const std::unique_ptr<cPartition> song = MakeLargeSong();
    return *song;
}

void BM_RenderLargeSongToMidiEvents(benchmark::State& state)
{
    cPartition& song = Large();
    std::unique_ptr<cConfig> savedConfig = std::move(Config);
    Config = std::make_unique<cConfig>();
    Config->PlayEffects = true;
    Config->MetronomeVolume = 16;

    MidiLibrary library(MidiLibrary::Offline(false));
    cMidi engine(library);

    long events = 0;
    for (auto _ : state) {
        events = 0;
        engine.TempoQueue = std::make_unique<cBasePile>();
        for (int n = 1; n <= cMidi::PortCount; ++n) {
            cPile& port = engine.Port(n);
            port.BuildTrackQueues(song, false);
            port.TimeOffset = 0;
        }
        for (const cMesure* bar = song.FirstBar; bar; bar = bar->Next) {
            for (int n = 1; n <= cMidi::PortCount; ++n)
                if (!engine.Port(n).Queues.empty())
                    engine.Port(n).QueueBarRange(song, *bar, 0, bar->Duration, false);
            for (int n = 1; n <= cMidi::PortCount; ++n)
                events += engine.Port(n).MergeQueues();
        }
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = double(events);
    for (int n = 1; n <= cMidi::PortCount; ++n)
        engine.Port(n).ClearQueues();
    Config = std::move(savedConfig);
}
BENCHMARK(BM_RenderLargeSongToMidiEvents)->Unit(benchmark::kMillisecond);

} // namespace
