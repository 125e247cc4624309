/*
 * Checks the sound-file side of recording: how a quality index maps to a WaveFormat, how
 * WaveConverter turns interleaved stereo floats into PCM bytes at another rate, width and channel
 * count, and how WaveRecorder writes files. RecordThreeNotes builds a virtual-time library with
 * the offline synthesizer, queues three percussion notes, and starts the recorder on the
 * synthesizer before the clock runs. It then advances the clock, stops the recorder and reads the
 * file back with wavecheck::ReadWave. The order Start, StartSync, AdvanceClock, Stop decides which
 * frames land in the file. The unattached tests feed frames by hand through Take.
 */
#include "platform/WaveRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "MidiTestSupport.h"
#include "WaveFileCheck.h"
#include "platform/SynthDevice.h"

using namespace miditest;

namespace {

// The synthesizer's rate, and the source rate the converter tests assume.
constexpr int kRate = 44100;

// No SoundFont is named, so the library's default is used. The recording test checks that the
// default file exists.
MidiLibrary::Options OfflineOptions()
{
    MidiLibrary::Options o = VirtualOptions();
    o.synthesizer = true;
    o.sampleRate = kRate;
    return o;
}

// Plays three notes (0.5 s, 1.0 s, 1.5 s) into a recording of format, 2.5 s long; the
// synthesizer's own output at the same time goes to heard (mono).
wavecheck::WaveData RecordThreeNotes(const QString& path, const WaveFormat& format, std::vector<float>& heard)
{
    // The sink receives every frame the synthesizer renders, before and after the recording,
    // averaged to mono.
    MidiLibrary lib(OfflineOptions());
    heard.clear();
    lib.Synthesizer()->SetSampleSink([&heard](const float* samples, int frames) {
        for (int i = 0; i < frames; ++i)
            heard.push_back(0.5f * (samples[2 * i] + samples[2 * i + 1]));
    });
    const MidiHandle sync = lib.OpenSync();
    const MidiHandle port = lib.OpenMidiOut(0, sync);
    EXPECT_NE(port, 0u);
    // At tempo 500000 the clock counts 960 ticks a second. The deltas 480, 60 + 420 and 60 + 420
    // put the notes at ticks 480, 960 and 1440, that is 0.5, 1.0 and 1.5 s.
    lib.SetTempo(sync, 500000);
    // Short percussive sounds (side stick, wood blocks), so that each onset stands clear.
    const MidiOutEvent events[] = {
        Event(0, 0xB9, 7, 127),    Event(480, 0x99, 37, 127), Event(60, 0x89, 37, 0),
        Event(420, 0x99, 76, 127), Event(60, 0x89, 76, 0),    Event(420, 0x99, 77, 127), Event(60, 0x89, 77, 0),
    };
    for (const MidiOutEvent& e : events)
        lib.PutMidiOut(port, e);
    WaveRecorder recorder;
    recorder.SetFileName(path);
    recorder.SetFormat(format);
    // The recorder attaches before the clock starts, so the file covers exactly the 2.5 s advanced
    // next.
    EXPECT_TRUE(recorder.Start(*lib.Synthesizer())) << recorder.LastError().toStdString();
    EXPECT_TRUE(recorder.Recording());
    lib.StartSync(sync);
    lib.AdvanceClock(2500 * kMs);
    EXPECT_TRUE(recorder.Stop()) << recorder.LastError().toStdString();
    EXPECT_FALSE(recorder.Recording());
    // Once stopped, further output is not taken.
    lib.AdvanceClock(500 * kMs);
    // The frame count is the format's rate times 2.5 s, truncated: 22050 gives 55125, and 11025
    // gives 27562 of 27562.5.
    EXPECT_EQ(recorder.FramesRecorded(), std::int64_t(format.SampleRate) * 2500 / 1000);
    return wavecheck::ReadWave(path);
}

} // namespace

// Within each group of four indexes the rate stays the same. Index bit 1 picks 16 bits and bit 0
// picks stereo. Out-of-range indexes such as -1 and 12 fall back to 44100 Hz, 16-bit stereo.
TEST(WaveFormat, QualityListEntries)
{
    struct Case {
        int index;
        int rate, bits, channels;
    };
    const Case cases[] = {
        {0, 11025, 8, 1},  {1, 11025, 8, 2},  {2, 11025, 16, 1},  {3, 11025, 16, 2},
        {4, 22050, 8, 1},  {5, 22050, 8, 2},  {6, 22050, 16, 1},  {7, 22050, 16, 2},
        {8, 44100, 8, 1},  {9, 44100, 8, 2},  {10, 44100, 16, 1}, {11, 44100, 16, 2},
        {-1, 44100, 16, 2}, {12, 44100, 16, 2},
    };
    for (const Case& c : cases) {
        const WaveFormat f = WaveFormat::FromQuality(c.index);
        EXPECT_EQ(f.SampleRate, c.rate) << c.index;
        EXPECT_EQ(f.Bits, c.bits) << c.index;
        EXPECT_EQ(f.Channels, c.channels) << c.index;
    }
}

TEST(WaveConverter, RatesChannelsAndSampleValues)
{
    // 4410 source frames: left 0.5, right -0.25 (the last frame clipped far beyond full scale).
    std::vector<float> source;
    for (int i = 0; i < 4410; ++i) {
        // The source is 4410 interleaved stereo frames, 0.1 s at 44100 Hz.
        source.push_back(i == 4409 ? 3.0f : 0.5f);
        source.push_back(i == 4409 ? -3.0f : -0.25f);
    }
    struct Case {
        WaveFormat format;
        std::size_t bytes;
        std::vector<int> firstFrame;   // unsigned bytes of the first output frame
    };
    const Case cases[] = {
        // 0.5 * 32767 = 16383.5 → 16384 (half to even) = 0x4000; -0.25 * 32767 → -8192 = 0xE000.
        {{44100, 16, 2}, 4410 * 4, {0x00, 0x40, 0x00, 0xE0}},
        // mono: (0.5 - 0.25) / 2 = 0.125 → 4096 = 0x1000.
        {{22050, 16, 1}, 2205 * 2, {0x00, 0x10}},
        // 8 bit: 128 + round(0.5 * 127 = 63.5 → 64) = 192; 128 + round(-31.75) = 96.
        {{11025, 8, 2}, 1102 * 2, {192, 96}},
        {{44100, 8, 1}, 4410, {128 + 16}},
    };
    for (const Case& c : cases) {
        WaveConverter converter(44100, c.format);
        std::vector<char> out;
        // Fed in uneven blocks, as the synthesizer's output comes.
        converter.Convert(source.data(), 1000, out);
        // source.data() + 2000 is frame 1000, as each frame takes two floats, so the two calls
        // cover frames 0..4409 once each. The converter must carry its position across calls for
        // the byte counts to come out right.
        converter.Convert(source.data() + 2000, 3410, out);
        // At a quarter of the rate, 4410 frames give 1102 output frames. The half frame left over
        // is not written.
        ASSERT_EQ(out.size(), c.bytes) << c.format.SampleRate << "/" << c.format.Bits << "/" << c.format.Channels;
        for (std::size_t i = 0; i < c.firstFrame.size(); ++i)
            EXPECT_EQ(int(std::uint8_t(out[i])), c.firstFrame[i]) << "byte " << i;
    }
    // The clipped last frame at full rate: full scale, not wrapped round.
    WaveConverter full(44100, {44100, 16, 2});
    std::vector<char> out;
    full.Convert(source.data() + 2 * 4409, 1, out);
    ASSERT_EQ(out.size(), 4u);
    // 3.0 is clipped to 32767 and -3.0 to -32767, not -32768. The two bytes are read
    // little-endian.
    EXPECT_EQ(std::int16_t(std::uint8_t(out[0]) | std::uint8_t(out[1]) << 8), 32767);
    EXPECT_EQ(std::int16_t(std::uint8_t(out[2]) | std::uint8_t(out[3]) << 8), -32767);
}

TEST(WaveRecorder, RecordsWhatTheSynthesizerPlaysWithTheNotesInPlace)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    QTemporaryDir dir;
    const WaveFormat formats[] = {{44100, 16, 2}, {22050, 8, 1}, {11025, 16, 2}};
    for (const WaveFormat& format : formats) {
        // Each format gets its own file, named by rate and bits.
        const QString path = dir.filePath(QStringLiteral("song-%1-%2.wav").arg(format.SampleRate).arg(format.Bits));
        std::vector<float> heard;
        const wavecheck::WaveData w = RecordThreeNotes(path, format, heard);
        ASSERT_TRUE(w.valid) << path.toStdString();
        EXPECT_EQ(w.sampleRate, format.SampleRate);
        EXPECT_EQ(w.bits, format.Bits);
        EXPECT_EQ(w.channels, format.Channels);
        EXPECT_EQ(std::int64_t(w.mono.size()), std::int64_t(format.SampleRate) * 2500 / 1000) << "as long as played";
        // The RIFF size must be even, and the file must be exactly 8 bytes longer than it.
        EXPECT_EQ(w.riffSize % 2, 0u);
        EXPECT_EQ(w.fileSize, 8 + qint64(w.riffSize));
        EXPECT_GT(wavecheck::Rms(w.mono), 1e-3) << "not silent";
        if (format.SampleRate == kRate) {
            // Sample for sample what the synthesizer produced while recording.
            ASSERT_GE(heard.size(), w.mono.size());
            double worst = 0;
            for (std::size_t i = 0; i < w.mono.size(); ++i)
                worst = std::max(worst, double(std::abs(std::clamp(heard[i], -1.0f, 1.0f) - w.mono[i])));
            EXPECT_LT(worst, 2.0 / 127) << "the file holds the synthesizer's output";
        }
        const std::vector<int> onsets = wavecheck::Onsets(w.mono, w.sampleRate);
        ASSERT_EQ(onsets.size(), 3u) << path.toStdString();
        const int expected[] = {500, 1000, 1500};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(onsets[i], expected[i], 5) << "onset " << i << " in ms";
    }
}

TEST(WaveRecorder, RefusalsAndFailuresAreReported)
{
    QTemporaryDir dir;
    WaveRecorder recorder;
    EXPECT_FALSE(recorder.Stop()) << "nothing was recording";
    // StartUnattached with no file name set must fail and leave an error message.
    EXPECT_FALSE(recorder.StartUnattached(kRate)) << "no file name";
    EXPECT_FALSE(recorder.LastError().isEmpty());

    // A folder that does not exist, and a read-only one.
    recorder.SetFileName(dir.filePath(QStringLiteral("missing/out.wav")));
    EXPECT_FALSE(recorder.StartUnattached(kRate));
    EXPECT_FALSE(recorder.LastError().isEmpty());
    EXPECT_FALSE(recorder.Recording());
    // A "folder" that is a file: no rights make it writable.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    recorder.SetFileName(dir.filePath(QStringLiteral("plain/out.wav")));
    // The path runs through an ordinary file, so the recording cannot be created.
    EXPECT_FALSE(recorder.StartUnattached(kRate));
    EXPECT_FALSE(recorder.LastError().isEmpty());
    EXPECT_FALSE(recorder.Stop());

    // Started once, a second start is refused and the first recording goes on.
    recorder.SetFileName(dir.filePath(QStringLiteral("twice.wav")));
    ASSERT_TRUE(recorder.StartUnattached(kRate));
    // The refused second start must not disturb the open recording.
    EXPECT_FALSE(recorder.StartUnattached(kRate));
    EXPECT_TRUE(recorder.Recording());
    const std::vector<float> block(2 * 301, 0.25f);
    // Takes 301 frames of interleaved stereo. With the recorder's default format the file holds
    // the same 301 frames.
    recorder.Take(block.data(), 301);
    EXPECT_TRUE(recorder.Stop());
    const wavecheck::WaveData w = wavecheck::ReadWave(dir.filePath(QStringLiteral("twice.wav")));
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.mono.size(), 301u);
}

TEST(WaveRecorder, OddDataLengthIsPadded)
{
    QTemporaryDir dir;
    WaveRecorder recorder;
    recorder.SetFileName(dir.filePath(QStringLiteral("odd.wav")));
    recorder.SetFormat({44100, 8, 1});
    ASSERT_TRUE(recorder.StartUnattached(kRate));
    const std::vector<float> block(2 * 7, -0.5f);
    // Seven 8-bit mono frames give 7 data bytes. The odd length needs one pad byte, so the file is
    // 44 + 8 bytes and the RIFF size is that less 8, which is 44.
    recorder.Take(block.data(), 7);
    ASSERT_TRUE(recorder.Stop());
    const wavecheck::WaveData w = wavecheck::ReadWave(dir.filePath(QStringLiteral("odd.wav")));
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.dataBytes, 7u);
    EXPECT_EQ(w.fileSize, 44 + 8);
    EXPECT_EQ(w.riffSize, 44u);
    // -0.5 comes back within 0.01 despite 8-bit rounding.
    EXPECT_NEAR(w.mono[0], -0.5f, 0.01f);
}
