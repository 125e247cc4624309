#include "platform/SynthDevice.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "MidiTestSupport.h"
#include "tests/common/SoundOnsets.h"

using namespace miditest;

namespace {

constexpr int kRate = 44100;

// A virtual-time library whose device 0 is the offline synthesizer, its samples collected.
struct OfflineRig {
    OfflineRig()
        : lib(Options())
    {
        synth = lib.Synthesizer();
        synth->SetSampleSink([this](const float* samples, int frames) {
            left.reserve(left.size() + static_cast<std::size_t>(frames));
            for (int i = 0; i < frames; ++i)
                left.push_back(0.5f * (samples[2 * i] + samples[2 * i + 1]));
        });
        sync = lib.OpenSync();
        port = lib.OpenMidiOut(0, sync);
    }
    static MidiLibrary::Options Options()
    {
        MidiLibrary::Options o = VirtualOptions();
        o.synthesizer = true;
        o.sampleRate = kRate;
        // The SoundFont the timings below were measured with, whatever the machine's default.
        o.soundFont = soundonsets::TestSoundFont();
        return o;
    }
    MidiLibrary lib;
    SynthDevice* synth = nullptr;
    MidiHandle sync = 0;
    MidiHandle port = 0;
    std::vector<float> left;
};

} // namespace

TEST(SynthDevice, OfflineRenderSoundsItsNotesWhereTheyFallDue)
{
    // Notes follow one another closely here, so their onsets are measured on the tails of the
    // notes before: the tolerance holds for the SoundFont the tests name, whose sounds start at
    // once (the timing of the program against any SoundFont is measured by the song render).
    ASSERT_TRUE(QFileInfo(soundonsets::TestSoundFont()).isFile())
        << "the General MIDI SoundFont of the tests is installed: " << soundonsets::TestSoundFont().toStdString();
    OfflineRig rig;
    ASSERT_NE(rig.port, 0u) << rig.synth->LastError().toStdString();

    // Piano at 0.5 s, the metronome's side stick on the percussion channel at 1.0 s, a nylon
    // guitar chord at 1.5 s; each 0.2 s long, at 120 a minute (960 ticks a second).
    rig.lib.SetTempo(rig.sync, 500000);
    const MidiOutEvent events[] = {
        Event(0, 0xC0, 0), Event(0, 0xC1, 24), Event(0, 0xB0, 7, 127), Event(0, 0xB1, 7, 127),
        Event(480, 0x90, 60, 110), Event(192, 0x80, 60, 0),
        Event(288, 0x99, 37, 127), Event(60, 0x89, 37, 50),
        Event(420, 0x91, 52, 120), Event(0, 0x91, 59, 120), Event(0, 0x91, 64, 120),
        Event(192, 0x81, 52, 0), Event(0, 0x81, 59, 0), Event(0, 0x81, 64, 0),
    };
    for (const MidiOutEvent& e : events)
        rig.lib.PutMidiOut(rig.port, e);
    rig.lib.StartSync(rig.sync);
    const std::size_t startFrame = static_cast<std::size_t>(rig.synth->RenderedFrames());
    rig.lib.AdvanceClock(2500 * kMs);

    // The samples before the clock started are not the song's.
    ASSERT_GE(rig.left.size(), startFrame + 2 * kRate);
    const std::vector<float> song(rig.left.begin() + static_cast<std::ptrdiff_t>(startFrame), rig.left.end());
    EXPECT_EQ(static_cast<std::int64_t>(song.size()), std::int64_t(2500) * kRate / 1000);

    double sum = 0.0;
    float leading = 0.0f;
    for (std::size_t i = 0; i < song.size(); ++i) {
        sum += double(song[i]) * song[i];
        if (i < std::size_t(kRate * 45 / 100))
            leading = std::max(leading, std::abs(song[i]));
    }
    const double rms = std::sqrt(sum / double(song.size()));
    EXPECT_GT(rms, 1e-3) << "the synthesizer sounds";
    EXPECT_LT(leading, 1e-4f) << "silence before the first note";

    const std::vector<double> energy = soundonsets::Envelope(song, kRate / 1000);
    const std::vector<int> onsets = soundonsets::Onsets(energy, soundonsets::Peak(energy) * 1e-3, 150);
    ASSERT_EQ(onsets.size(), 3u);
    const int expected[] = {500, 1000, 1500};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(onsets[i], expected[i], 8) << "onset " << i << " in ms";
}

TEST(SynthDevice, MissingSoundFontRefusesToOpen)
{
    MidiLibrary::Options o = OfflineRig::Options();
    o.soundFont = QStringLiteral("/nonexistent/none.sf2");
    MidiLibrary lib(o);
    const MidiHandle sync = lib.OpenSync();
    EXPECT_EQ(lib.OpenMidiOut(0, sync), 0u);
    EXPECT_TRUE(lib.Synthesizer()->LastError().contains(QLatin1String("/nonexistent/none.sf2")));
}

TEST(SynthDevice, LiveSynthesizerRunsWithoutAnAudioDevice)
{
    // Here the audio output is left out on purpose: the synthesizer must run all the same.
    SynthDevice synth(SynthDevice::Mode::Live, {SynthDevice::DefaultSoundFont(), kRate, false, {}});
    ASSERT_TRUE(synth.Open()) << synth.LastError().toStdString();
    EXPECT_TRUE(synth.AudioDriver().isEmpty());
    synth.Send(MidiMessage{{0x90, 60, 100}, 3}, {});
    // It renders in real time while open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (synth.RenderedFrames() < kRate / 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(synth.RenderedFrames(), kRate / 10);
    synth.Close();
    const std::int64_t frames = synth.RenderedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(synth.RenderedFrames(), frames) << "closed, it stops rendering";
    // And it opens again.
    EXPECT_TRUE(synth.Open());
    synth.Close();
}

TEST(SynthDevice, LiveSynthesizerOpensWhateverTheMachineHas)
{
    // With its audio output wanted: a sound server or card plays it, or it runs silently; either
    // way the port opens and takes events.
    MidiLibrary::Options o;
    o.sequencerPorts = false;
    MidiLibrary lib(o);
    const MidiHandle sync = lib.OpenSync();
    const MidiHandle port = lib.OpenMidiOut(0, sync);
    ASSERT_NE(port, 0u) << lib.Synthesizer()->LastError().toStdString();
    EXPECT_TRUE(lib.Synthesizer()->IsOpen());
    EXPECT_TRUE(lib.PutMidiOut(port, Event(0, 0x90, 60, 1)));
    EXPECT_TRUE(lib.PutMidiOut(port, Event(10, 0x80, 60, 0)));
    lib.StartSync(sync);
    lib.StopSync(sync);
    lib.CloseMidiOut(port);
    EXPECT_FALSE(lib.Synthesizer()->IsOpen());
}

TEST(SynthDevice, APortOnTheLiveSynthesizerIsSilentOnlyWithoutAnAudioOutput)
{
    // The audio output is opened with the synthesizer (each time it opens); one that opens
    // plays it, one that does not leaves it playing silently, which the library tells of the
    // port. Offline and closed, it is never said to play silently.
    struct Output : SynthAudioOutput {
        QString Name() const override { return QStringLiteral("stand-in"); }
    };
    struct Case {
        const char* name;
        bool opens;
        bool silent;
    } cases[] = {{"an output that opens", true, false}, {"an output that does not open", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0;
        SynthDevice::Options options{SynthDevice::DefaultSoundFont(), kRate, true, {}};
        options.openAudioOutput = [&](SynthDevice&) -> std::unique_ptr<SynthAudioOutput> {
            ++attempts;
            return c.opens ? std::make_unique<Output>() : nullptr;
        };
        MidiLibrary lib(VirtualOptions());
        auto device = std::make_unique<SynthDevice>(SynthDevice::Mode::Live, options);
        SynthDevice* synth = device.get();
        const int number = lib.AddOutputDevice(std::move(device));
        EXPECT_FALSE(synth->PlaysSilently()) << "closed";
        const MidiHandle sync = lib.OpenSync();
        const MidiHandle port = lib.OpenMidiOut(number, sync);
        ASSERT_NE(port, 0u) << "the port opens either way";
        EXPECT_EQ(attempts, 1);
        EXPECT_EQ(synth->PlaysSilently(), c.silent);
        EXPECT_EQ(lib.PortPlaysSilently(port), c.silent);
        EXPECT_EQ(synth->AudioDriver(), c.opens ? QStringLiteral("stand-in") : QString());
        lib.CloseMidiOut(port);
        EXPECT_FALSE(synth->PlaysSilently());
        EXPECT_FALSE(lib.PortPlaysSilently(port)) << "a closed port";
        const MidiHandle again = lib.OpenMidiOut(number, sync);
        EXPECT_EQ(attempts, 2) << "tried again at the next opening";
        lib.CloseMidiOut(again);
    }
    // The offline synthesizer is heard through what it renders.
    MidiLibrary offline(OfflineRig::Options());
    const MidiHandle sync = offline.OpenSync();
    const MidiHandle port = offline.OpenMidiOut(0, sync);
    ASSERT_NE(port, 0u);
    EXPECT_FALSE(offline.PortPlaysSilently(port));
}

namespace {

// A piano note drenched in reverb: played for 4096 frames, then left to ring out.
void PlayReverbNote(SynthDevice& synth, const std::function<void(int frames)>& render)
{
    synth.Send(MidiMessage{{0xC0, 0, 0}, 2}, {});
    synth.Send(MidiMessage{{0xB0, 91, 127}, 3}, {});
    synth.Send(MidiMessage{{0xB0, 93, 127}, 3}, {});
    synth.Send(MidiMessage{{0x90, 60, 110}, 3}, {});
    render(8 * 512);
    synth.Send(MidiMessage{{0x80, 60, 0}, 3}, {});
    render(160 * 512);
}

} // namespace

TEST(SynthDevice, AudioOutputBlocksCarryTheEffectsOfTheOfflineRender)
{
    // The audio output gives no effect buffers; its blocks (and the recording tapping them) must
    // sound as the offline render does, reverb and chorus included.
    const SynthDevice::Options options{soundonsets::TestSoundFont(), kRate, false, {}};

    SynthDevice offline(SynthDevice::Mode::Offline, options);
    ASSERT_TRUE(offline.Open()) << offline.LastError().toStdString();
    std::vector<float> expected;
    offline.SetSampleSink([&expected](const float* samples, int frames) {
        expected.insert(expected.end(), samples, samples + 2 * frames);
    });
    PlayReverbNote(offline, [&offline](int frames) {
        const std::int64_t target = offline.RenderedFrames() + frames;
        // The first instant at which the clock has reached the target frame.
        offline.AdvanceTo((target * 1000000000 + kRate - 1) / kRate);
    });

    // The blocks an audio output asks for: 512 frames in two zeroed channel buffers, no effects.
    SynthDevice live(SynthDevice::Mode::Offline, options);
    ASSERT_TRUE(live.Open()) << live.LastError().toStdString();
    std::vector<float> tapped;
    live.SetTap([&tapped](const float* samples, int frames) {
        tapped.insert(tapped.end(), samples, samples + 2 * frames);
    });
    std::vector<float> left(512), right(512);
    PlayReverbNote(live, [&](int frames) {
        for (; frames > 0; frames -= 512) {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            float* out[2] = {left.data(), right.data()};
            ASSERT_EQ(live.RenderOutputBlock(512, 0, nullptr, 2, out), 0);
        }
    });

    ASSERT_EQ(tapped.size(), expected.size());
    double energy = 0.0;
    double difference = 0.0;
    float worst = 0.0f;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        energy += double(expected[i]) * expected[i];
        difference += double(tapped[i] - expected[i]) * (tapped[i] - expected[i]);
        worst = std::max(worst, std::abs(tapped[i] - expected[i]));
    }
    EXPECT_GT(energy, 1e-2) << "the note sounds";
    EXPECT_LT(difference, energy * 1e-8) << "the blocks differ from the offline render";
    EXPECT_LT(worst, 1e-4f);
}
