// One tuner analysis frame: a tenth of a second of input fed to the 16384-point spectrum and
// the tuner's tick (note levels, octave, probe sums, needle).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/PeakDetector.h"
#include "tools/TunerModel.h"

namespace {

void BM_TunerFrame(benchmark::State& state)
{
    PeakDetector detector(8000, 16384);
    TTunerModel tuner(detector);
    tuner.ChooseString(40);
    std::vector<float> chunk(800);
    double phase = 0;
    for (auto _ : state) {
        for (float& s : chunk) {
            s = float(0.5 * std::sin(phase));
            phase += 2 * M_PI * 82.6 / 8000;
        }
        detector.Feed(chunk);
        tuner.Tick();
        benchmark::DoNotOptimize(tuner.Needle());
    }
}
BENCHMARK(BM_TunerFrame)->Unit(benchmark::kMillisecond);

} // namespace
