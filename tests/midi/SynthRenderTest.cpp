// A short song played through the built-in synthesizer in offline mode: the engine drives the
// virtual clock as playback does, and the rendered samples are checked for sound and timing.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>

#include "EngineTestUtil.h"
#include "platform/SynthDevice.h"
#include "tests/common/SoundOnsets.h"

using namespace enginetest;

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kWindow = 44;   // samples: about 1 ms

} // namespace

TEST(SynthRender, AShortSongSoundsWithItsNotesWhereTheyFall)
{
    ASSERT_TRUE(QFileInfo(soundonsets::TestSoundFont()).isFile())
        << "the General MIDI SoundFont of the tests is installed: " << soundonsets::TestSoundFont().toStdString();
    // Each SoundFont at hand: the note's onset is where it falls plus that SoundFont's own
    // attack delay for the sound, measured on the note alone.
    for (const QString& soundFont : soundonsets::TestSoundFonts()) {
        SCOPED_TRACE(soundFont.toStdString());
        EngineRig rig(true, soundFont);
        SynthDevice* synth = rig.lib.Synthesizer();
        ASSERT_NE(synth, nullptr);
        std::vector<float> mono;
        synth->SetSampleSink([&mono](const float* samples, int frames) {
            for (int i = 0; i < frames; ++i)
                mono.push_back(0.5f * (samples[2 * i] + samples[2 * i + 1]));
        });

        // Three bars at 120 a minute (two seconds each): a quarter rest, then a quarter note and
        // a half rest, so that each note starts half a second into its bar.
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

        const std::vector<double> energy = soundonsets::Envelope(played, kWindow);
        std::vector<double> onsets;
        for (int w : soundonsets::Onsets(energy, soundonsets::Peak(energy) * 1e-3, 300))
            onsets.push_back(w * double(kWindow) * 1000.0 / kRate);
        ASSERT_EQ(onsets.size(), 3u);

        // The note alone: the track's instrument on its channel, string 2 at fret 5 (E4) at
        // dynamic 8.
        const cPiste& track = *song->TrackAt(1);
        const int channel = track.Channel - 1;
        const int instrument = song->ChannelTable[std::size_t(track.Port - 1)][std::size_t(channel)].Instrument;
        const double attack = soundonsets::AttackDelayMs(
            soundFont, kRate, {soundonsets::Message(0xC0 | channel, instrument)},
            {soundonsets::Message(0x90 | channel, track.Tuning[1] + 5, 127)}, kWindow, 1e-3);
        ASSERT_GE(attack, 0) << "the note alone sounds";

        const double expected[] = {500, 2500, 4500};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(onsets[i], expected[i] + attack, 3) << "onset " << i << " in ms, attack " << attack << " ms";
        // The same note each time: the bars are exactly two seconds apart.
        EXPECT_NEAR(onsets[1] - onsets[0], 2000, 1.5);
        EXPECT_NEAR(onsets[2] - onsets[1], 2000, 1.5);
    }
}
