// The scale finder over the notes of 100 bars of one track, against the shipped scales file.
#include <benchmark/benchmark.h>

#include "model/cAccord.h"
#include "model/cMesure.h"
#include "model/cPartition.h"
#include "tools/ScaleTable.h"

namespace {

void BM_ScaleFinder100Bars(benchmark::State& state)
{
    cPartition song;
    song.InitNewSong();
    while (song.BarCount < 100)
        song.ResetBarHeader(song.InsertBarAfter(song.LastBar()));
    // Eight beats a bar of an A minor pentatonic riff with a passing note now and then.
    const int frets[8] = {5, 8, 5, 7, 5, 7, 6, 8};
    int bar = 0;
    for (cMesurePiste* cell = song.FirstTrack->FirstCell; cell; cell = cell->NextInTrack, ++bar) {
        for (int b = 0; b < 8; ++b) {
            cAccord* beat = cell->InsertBeatAfter(cell->LastBeat());
            cell->ResetBeat(*beat, song.FirstTrack->StringCount);
            beat->Status = BeatNormal;
            cNote& n = *beat->Note(1 + (b + bar) % 3);
            n.Type = NoteNormal;
            n.Fret = uint8_t(frets[b]);
        }
    }
    ScaleTable table;
    table.Load(QStringLiteral(LB_SCALES_FILE));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindScales(table, *song.FirstTrack, 1, 100));
    state.counters["scales"] = table.Count();
}
BENCHMARK(BM_ScaleFinder100Bars)->Unit(benchmark::kMillisecond);

} // namespace
