// A short song played through the built-in synthesizer in offline mode: the engine drives the
// virtual clock as playback does, and the rendered samples are checked for sound and timing.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>

#include "EngineTestUtil.h"
#include "platform/SynthDevice.h"

using namespace enginetest;

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kWindow = 44;   // samples: about 1 ms

// Energy of each window.
std::vector<double> Envelope(const std::vector<float>& samples)
{
    const std::size_t window = kWindow;
    std::vector<double> energy(samples.size() / window, 0.0);
    for (std::size_t w = 0; w < energy.size(); ++w)
        for (std::size_t i = 0; i < window; ++i) {
            const double s = samples[w * window + i];
            energy[w] += s * s;
        }
    return energy;
}

// Onsets in ms: a window whose energy rises far above the 20 windows before it; the next 300
// windows belong to the same note.
std::vector<double> Onsets(const std::vector<double>& energy)
{
    double peak = 0.0;
    for (double e : energy)
        peak = std::max(peak, e);
    std::vector<int> found;
    for (std::size_t w = 20; w < energy.size(); ++w) {
        if (!found.empty() && int(w) < found.back() + 300)
            continue;
        double before = 0.0;
        for (std::size_t k = w - 20; k < w; ++k)
            before = std::max(before, energy[k]);
        if (energy[w] > peak * 1e-3 && energy[w] > 8.0 * before)
            found.push_back(int(w));
    }
    std::vector<double> onsets;
    for (int w : found)
        onsets.push_back(w * double(kWindow) * 1000.0 / kRate);
    return onsets;
}

} // namespace

TEST(SynthRender, AShortSongSoundsWithItsNotesWhereTheyFall)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile()) << "the General MIDI SoundFont is installed";
    EngineRig rig(true);
    SynthDevice* synth = rig.lib.Synthesizer();
    ASSERT_NE(synth, nullptr);
    std::vector<float> mono;
    synth->SetSampleSink([&mono](const float* samples, int frames) {
        for (int i = 0; i < frames; ++i)
            mono.push_back(0.5f * (samples[2 * i] + samples[2 * i + 1]));
    });

    // Three bars at 120 a minute (two seconds each): a quarter rest, then a quarter note and a
    // half rest, so that each note starts half a second into its bar.
    auto song = MakeSong(3);
    for (int b = 1; b <= 3; ++b) {
        cMesurePiste& cell = *song->CellAt(b, 1);
        AddBeat(cell);
        Put(AddBeat(cell), 2, 5, 8);
        AddBeat(cell, DurHalf);
    }
    song->ResetCursor();
    rig.engine->StartPlayback(*song);
    ASSERT_TRUE(rig.engine->Playing());
    ASSERT_TRUE(rig.engine->Port(1).Open) << synth->LastError().toStdString();
    const std::size_t start = std::size_t(synth->RenderedFrames());
    const int steps = rig.RunUntilStopped(200);
    EXPECT_EQ(steps, 60);

    ASSERT_GT(mono.size(), start + std::size_t(5 * kRate));
    const std::vector<float> played(mono.begin() + std::ptrdiff_t(start), mono.end());
    double sum = 0.0;
    float leading = 0.0f;
    for (std::size_t i = 0; i < played.size(); ++i) {
        sum += double(played[i]) * played[i];
        if (i < std::size_t(kRate * 45 / 100))
            leading = std::max(leading, std::abs(played[i]));
    }
    EXPECT_GT(std::sqrt(sum / double(played.size())), 1e-3) << "the synthesizer sounds";
    EXPECT_LT(leading, 1e-4f) << "silence during the first rest";

    const std::vector<double> onsets = Onsets(Envelope(played));
    ASSERT_EQ(onsets.size(), 3u);
    const double expected[] = {500, 2500, 4500};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(onsets[i], expected[i], 3) << "onset " << i << " in ms";
    // The same note each time: the bars are exactly two seconds apart.
    EXPECT_NEAR(onsets[1] - onsets[0], 2000, 1.5);
    EXPECT_NEAR(onsets[2] - onsets[1], 2000, 1.5);
}
