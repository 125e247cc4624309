// The tuner's audio input from the machine's default device: what the device delivers (bytes in
// its own format, in reads of any size) becomes the mono signal at the asked rate; the device
// itself starts and delivers such samples, or says why it cannot.
#include <gtest/gtest.h>

#include <QAudioFormat>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <cstring>

#include "platform/AudioInput.h"

namespace {

constexpr int kRate = 8000;

// One sample of a channel in a format's bytes (little-endian, as the devices deliver them).
void PutSample(QByteArray& out, QAudioFormat::SampleFormat format, float v)
{
    char bytes[4];
    switch (format) {
    case QAudioFormat::UInt8:
        bytes[0] = char(std::uint8_t(std::lround(128 + v * 127)));
        out.append(bytes, 1);
        break;
    case QAudioFormat::Int16: {
        const auto s = std::int16_t(std::lround(v * 32767));
        std::memcpy(bytes, &s, 2);
        out.append(bytes, 2);
        break;
    }
    case QAudioFormat::Int32: {
        const auto s = std::int32_t(std::lround(double(v) * 2147483647.0));
        std::memcpy(bytes, &s, 4);
        out.append(bytes, 4);
        break;
    }
    default:
        std::memcpy(bytes, &v, 4);
        out.append(bytes, 4);
        break;
    }
}

} // namespace

TEST(AudioSources, DeviceBytesOfEveryFormatBecomeTheMonoSignalAtTheAskedRate)
{
    struct Case {
        const char* name;
        QAudioFormat::SampleFormat format;
        int channels;
        int rate;
        float tolerance;   // the format's resolution
    } cases[] = {
        {"16-bit mono at the asked rate", QAudioFormat::Int16, 1, 8000, 1e-4f},
        {"16-bit stereo at 48 kHz", QAudioFormat::Int16, 2, 48000, 1e-4f},
        {"float stereo at 44.1 kHz", QAudioFormat::Float, 2, 44100, 1e-6f},
        {"8-bit mono at 22.05 kHz", QAudioFormat::UInt8, 1, 22050, 1.0f / 50},
        {"32-bit, four channels at 16 kHz", QAudioFormat::Int32, 4, 16000, 1e-6f},
    };
    // Reads of uneven sizes that cut samples and frames in two.
    const int reads[] = {1, 7, 3, 1000, 2, 333, 4410, 13};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAudioFormat format;
        format.setSampleFormat(c.format);
        format.setChannelCount(c.channels);
        format.setSampleRate(c.rate);
        // A second of a 443 Hz tone on channel 1 and a slower one on the others; the mono signal
        // is their mean.
        std::vector<float> mono;
        QByteArray bytes;
        for (int i = 0; i < c.rate; ++i) {
            const float a = float(0.6 * std::sin(2 * M_PI * 443.0 * i / c.rate));
            const float b = float(0.3 * std::sin(2 * M_PI * 97.0 * i / c.rate));
            float sum = 0;
            for (int ch = 0; ch < c.channels; ++ch) {
                const float v = ch == 0 ? a : b;
                PutSample(bytes, c.format, v);
                sum += v;
            }
            mono.push_back(sum / float(c.channels));
        }
        const std::vector<float> whole = Resample(mono, c.rate, kRate);

        AudioInputDecoder decoder(format, kRate);
        std::vector<float> heard;
        qsizetype at = 0;
        for (std::size_t r = 0; at < bytes.size(); ++r) {
            const qsizetype n = std::min<qsizetype>(reads[r % std::size(reads)], bytes.size() - at);
            decoder.Process(bytes.mid(at, n), heard);
            at += n;
        }
        const std::size_t waiting = std::size_t(kRate / c.rate + 1);
        ASSERT_LE(heard.size(), whole.size());
        ASSERT_GE(heard.size() + waiting, whole.size());
        float worst = 0;
        for (std::size_t i = 0; i < heard.size(); ++i)
            worst = std::max(worst, std::abs(heard[i] - whole[i]));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(AudioSources, TheDefaultDeviceDeliversTheSignalOrSaysWhyNot)
{
    std::unique_ptr<AudioInputSource> input = MakeDefaultAudioInput(kRate);
    EXPECT_EQ(input->SampleRate(), kRate);
    std::vector<float> samples;
    if (!input->Start()) {
        EXPECT_FALSE(input->Error().isEmpty()) << "a device that does not start says why";
        input->Read(samples);
        EXPECT_TRUE(samples.empty());
        return;
    }
    // Listening: samples come (within ten seconds, whatever the machine's load), each in
    // -1..1; stopped, nothing more comes.
    QElapsedTimer waited;
    waited.start();
    while (samples.size() < std::size_t(kRate / 10) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
        input->Read(samples);
    }
    EXPECT_GE(samples.size(), std::size_t(kRate / 10)) << "a tenth of a second of the device's signal";
    for (float s : samples)
        ASSERT_TRUE(s >= -1.0f && s <= 1.0f) << s;
    input->Stop();
    std::vector<float> after;
    input->Read(after);
    EXPECT_TRUE(after.empty());
}
