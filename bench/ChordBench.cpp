// Chord engine: what the chord dialog makes the user wait on.
//  - ChordSearchAllSevenStrings: one search with the All filter on a seven-string track, for a
//    triad (C), a seventh chord (C7) and six tones (C13 without its eleventh), bass on the root;
//  - NameDrawnDiagram: the names of a drawn shape (x-0-2-0-1-0, the six names of its two
//    passes) on a six-string track, and of a full seven-string shape;
//  - DrawnDiagramStep: what a click in the diagram editor costs besides painting: barres, the
//    fingering read from the data file, and the names.
#include "render/ChordDiagramPainter.h"
#include "tools/ChordDialogState.h"
#include "tools/ChordFingering.h"
#include "tools/ChordNaming.h"
#include "tools/ChordSearch.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::array<int, 7> kSevenStrings = cPiste::StandardTuning;

ChordSearchRequest SevenStringRequest(int tones)
{
    ChordSelection s;
    s.Root = 0;
    s.Bass = 0;
    s.Type = tones == 3 ? CT_Major : CT_Seventh;
    if (tones == 6)
        s.Extension = 3;   // C13: seven tones, the eleventh left out below
    const ChordToneSet t = ComputeChordTones(s);
    ChordSearchRequest r;
    r.Degrees = t.Degrees;
    if (tones == 6)
        r.Degrees.Checked[5] = false;
    r.Bass = 0;
    r.Type = t.Selection.Type;
    r.Filter = FilterAll;
    r.StringCount = 7;
    r.Tuning = kSevenStrings;
    return r;
}

void BM_ChordSearchAllSevenStrings(benchmark::State& state)
{
    const ChordSearchRequest r = SevenStringRequest(int(state.range(0)));
    size_t found = 0;
    for (auto _ : state) {
        const ChordSearchOutcome out = SearchChordDiagrams(r);
        found = out.Diagrams.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["diagrams"] = double(found);
}
BENCHMARK(BM_ChordSearchAllSevenStrings)->Arg(3)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_NameDrawnDiagram(benchmark::State& state)
{
    const std::array<int, 7> six{64, 60, 55, 52, 45, -1, -1};                 // x-0-2-0-1-0
    const std::array<int, 7> seven{67, 64, 60, 55, 52, 47, 43};               // a full seven-string shape
    const std::array<int, 7>& pitches = state.range(0) == 6 ? six : seven;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindChordNames(pitches, true, false));
}
BENCHMARK(BM_NameDrawnDiagram)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond);

void BM_DrawnDiagramStep(benchmark::State& state)
{
    TDiagramme d;
    d.Frets = {1, 1, 2, 3, 3, 1, -1};   // the F barre
    d.BaseFret = 1;
    for (auto _ : state) {
        SetDiagramBarres(d, false);
        ReadDiagramFingering(d, 6);
        std::array<int, 7> pitches{};
        const std::array<int, 7> tuning = cPiste::StandardTuningOf(6);
        for (int s = 0; s < 7; ++s)
            pitches[size_t(s)] = d.Frets[size_t(s)] >= 0 ? tuning[size_t(s)] + d.Frets[size_t(s)] : -1;
        benchmark::DoNotOptimize(FindChordNames(pitches, true, false));
    }
}
BENCHMARK(BM_DrawnDiagramStep)->Unit(benchmark::kMicrosecond);

} // namespace
