// The older build's WAVE recorder component: its twelve formats, the existing-file question,
// the refused bits-per-sample value, a recording that is a valid WAVE file in the chosen format,
// and success only for a file really written.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "legacy/WavRec.h"
#include "settings/AppMessageBox.h"
#include "tests/platform/WaveFileCheck.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file never matches "old
// content" below.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WavRecTest : public ::testing::Test {
protected:
    // Every Path lies inside this temporary directory, so each test starts without leftover files
    // and the fixture's cases cannot clash with other tests.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // A recorder whose source is fed by hand at 44100 frames a second.
    TWavRec Make()
    {
        // The start function counts each call in starts_, so a test can tell whether the recorder
        // was started at all; the source runs at 44100 frames a second whatever format the file is
        // given.
        return TWavRec(recorder_, [this](WaveRecorder& r) {
            ++starts_;
            return r.StartUnattached(44100);
        });
    }

    // A tenth of a second of a quiet stereo tone.
    void Feed()
    {
        // 4410 interleaved stereo frames, two floats each, make a tenth of a second at 44100.
        std::vector<float> samples(2 * 4410, 0.25f);
        recorder_.Take(samples.data(), 4410);
    }

    QTemporaryDir dir_;
    WaveRecorder recorder_;
    int starts_ = 0;
};

} // namespace

TEST(WavRecFormats, TwelveQualitiesOfRateBitsAndChannels)
{
    // The index packs the three choices: index / 4 picks the rate, bit 1 the bits and bit 0 the
    // channels; 6 is 110 in binary, so 22050, 16 bits, mono.
    struct Case {
        int index;
        int rate;
        int bits;
        TWAVChannels channels;
    } cases[] = {
        {0, 11025, 8, Mono},    {1, 11025, 8, Stereo},    {2, 11025, 16, Mono},  {3, 11025, 16, Stereo},
        {4, 22050, 8, Mono},    {5, 22050, 8, Stereo},    {6, 22050, 16, Mono},  {7, 22050, 16, Stereo},
        {8, 44100, 8, Mono},    {9, 44100, 8, Stereo},    {10, 44100, 16, Mono}, {11, 44100, 16, Stereo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TSimpleWAVFormat f = WAVFormatOfQuality(c.index);
        EXPECT_EQ(f.SamplesPerSec, c.rate);
        EXPECT_EQ(f.BitsPerSample, c.bits);
        EXPECT_EQ(f.Channels, c.channels);
    }
    // A component starts as mono, 11025, 8 bits, empty name, errors shown.
    WaveRecorder recorder;
    // Without a start function nothing can record; here only the starting values are read.
    TWavRec rec(recorder, nullptr);
    EXPECT_EQ(rec.WAVFormat.Channels, Mono);
    EXPECT_EQ(rec.WAVFormat.SamplesPerSec, 11025);
    EXPECT_EQ(rec.WAVFormat.BitsPerSample, 8);
    EXPECT_TRUE(rec.Filename.isEmpty());
    EXPECT_TRUE(rec.Showerror);
}

TEST_F(WavRecTest, RecordingIsAValidWaveFileInTheChosenFormat)
{
    // One mono 8-bit, one stereo 8-bit and one stereo 16-bit case, at each of the three rates.
    for (int quality : {0, 5, 11}) {
        SCOPED_TRACE(quality);
        TWavRec rec = Make();
        int begun = 0;
        int stopped = 0;
        rec.OnBegin = [&] { ++begun; };
        rec.OnStop = [&] { ++stopped; };
        rec.Filename = Path("out.wav");
        // Removing the file first keeps the existing-file question away, so no box should be
        // shown.
        QFile::remove(rec.Filename);
        rec.WAVFormat = WAVFormatOfQuality(quality);
        // A script with no answers only records the boxes shown.
        MessageBoxScript boxes;
        ASSERT_NE(rec.StartRecording(), 0);
        EXPECT_EQ(begun, 1);
        Feed();
        EXPECT_TRUE(rec.StopRecording());
        EXPECT_EQ(stopped, 1);
        EXPECT_TRUE(boxes.Shown().empty());

        const TSimpleWAVFormat f = rec.WAVFormat;
        const int channels = f.Channels == Stereo ? 2 : 1;
        const wavecheck::WaveData w = wavecheck::ReadWave(rec.Filename);
        ASSERT_TRUE(w.valid);   // RIFF, PCM, block alignment and byte rate checked
        EXPECT_EQ(w.channels, channels);
        EXPECT_EQ(w.sampleRate, f.SamplesPerSec);
        EXPECT_EQ(w.bits, f.BitsPerSample);
        // The data follows a 44-byte header, and the RIFF size counts everything after its own
        // 8-byte tag and size field.
        EXPECT_EQ(qint64(w.dataBytes), w.fileSize - 44);
        EXPECT_EQ(qint64(w.riffSize), w.fileSize - 8);
        // A tenth of a second, within a frame of rounding.
        const double frames = double(w.dataBytes) / (channels * f.BitsPerSample / 8);
        EXPECT_NEAR(frames, f.SamplesPerSec / 10.0, 1.0);
    }
}

TEST_F(WavRecTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    struct Case {
        const char* name;
        int answer;
        // No and Cancel come back as the box's own answer; only Yes gives 1.
        int result;          // what StartRecording returns
        bool recording;
    } cases[] = {
        {"No keeps the file", MR_No, MR_No, false},
        {"closing the box keeps the file", MR_Cancel, MR_Cancel, false},
        {"Yes deletes and records", MR_Yes, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("there.wav");
        {
            // The inner block closes the file before the recorder looks for it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("old content");
        }
        TWavRec rec = Make();
        rec.Filename = path;
        MessageBoxScript boxes({c.answer});
        // starts_ belongs to the fixture and outlives each case, so it is cleared here.
        starts_ = 0;
        EXPECT_EQ(rec.StartRecording(), c.result);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Question:"));
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("The file already exists. Do you want to delete it?"));
        EXPECT_EQ(boxes.Shown()[0].buttons, MB_Yes | MB_No);
        EXPECT_EQ(rec.Recording(), c.recording);
        EXPECT_EQ(starts_, c.recording ? 1 : 0);
        if (c.recording) {
            Feed();
            EXPECT_TRUE(rec.StopRecording());
            // Yes deleted the old content, so the file now begins with a RIFF header.
            EXPECT_EQ(ReadAll(path).left(4), QByteArray("RIFF"));
        } else {
            EXPECT_EQ(ReadAll(path), QByteArray("old content"));
        }
    }
}

TEST_F(WavRecTest, BitsPerSampleOtherThan8Or16AreRefused)
{
    struct Case {
        int bits;
        bool showError;
    } cases[] = {{24, true}, {24, false}, {12, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, show " << c.showError);
        TWavRec rec = Make();
        int errors = 0;
        rec.OnError = [&] { ++errors; };
        rec.Showerror = c.showError;
        rec.Filename = Path("bits.wav");
        rec.WAVFormat.BitsPerSample = c.bits;
        MessageBoxScript boxes;
        starts_ = 0;
        EXPECT_EQ(rec.StartRecording(), 0);
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(starts_, 0);
        // A refused format creates no file.
        EXPECT_FALSE(QFile::exists(rec.Filename));
        ASSERT_EQ(boxes.Shown().size(), c.showError ? 1u : 0u);
        if (c.showError) {
            EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("The number of bits per sample must be 8 or 16"));
        }
    }
}

TEST_F(WavRecTest, StoppingIsASuccessOnlyForAFileReallyWritten)
{
    // Never started: nothing was written, whatever the events say.
    {
        TWavRec rec = Make();
        int stopped = 0;
        rec.OnStop = [&] { ++stopped; };
        rec.Filename = Path("never.wav");
        // OnStop fires even though nothing was recorded, yet the result is still false.
        EXPECT_FALSE(rec.StopRecording());
        EXPECT_EQ(stopped, 1);
        EXPECT_FALSE(QFile::exists(rec.Filename));
    }
    // A file that cannot be created: the start fails and so does the stop.
    {
        TWavRec rec = Make();
        // The folder does not exist, so the file cannot be created.
        rec.Filename = Path("no-such-folder/out.wav");
        MessageBoxScript boxes;
        EXPECT_EQ(rec.StartRecording(), 0);
        EXPECT_FALSE(rec.Recording());
        EXPECT_FALSE(rec.StopRecording());
    }
    // No sound source: no recording.
    {
        // A recorder given no start function has no sound source, so StartRecording returns 0.
        WaveRecorder recorder;
        TWavRec rec(recorder, nullptr);
        rec.Filename = Path("nosource.wav");
        EXPECT_EQ(rec.StartRecording(), 0);
        EXPECT_FALSE(rec.StopRecording());
    }
}
