/*
 * Implements the tuner's audio sources and WAVE handling. A live source takes raw bytes from the
 * default input device on each Read and passes them through an AudioInputDecoder, which joins
 * frames, mixes channels to mono and hands the result to a StreamResampler, which converts it to
 * the requested rate. SampleAudioSource instead releases stored samples one chunk per Read.
 * ReadWaveSamples walks a RIFF file's chunks and mixes and resamples its data, and MakeWave writes
 * the reverse. Start must come before Read, and after Stop, Read appends nothing.
 */
#include "platform/AudioInput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

#include "platform/WaveRecorder.h"

namespace {

class QtAudioInput : public AudioInputSource {
public:
    explicit QtAudioInput(int rate) : rate_(rate) {}
    ~QtAudioInput() override { Stop(); }

    bool Start() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            error_ = QStringLiteral("No audio input device was found.");
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(rate_);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // When the device does not accept mono 16-bit at rate_, its preferred format is used; the
        // decoder copes with any channel count and sample format and converts that format's rate
        // to rate_.
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        // A new decoder on each Start, so a half frame or a resampler position left from an
        // earlier run does not carry over.
        decoder_ = std::make_unique<AudioInputDecoder>(format, rate_);
        source_ = std::make_unique<QAudioSource>(device, format);
        io_ = source_->start();
        if (!io_) {
            error_ = QStringLiteral("The audio input device could not be opened.");
            source_.reset();
            return false;
        }
        return true;
    }

    void Stop() override
    {
        if (source_)
            source_->stop();
        source_.reset();
        // The device belongs to the source just freed, so it is cleared; Read does nothing until
        // the next Start.
        io_ = nullptr;
    }

    void Read(std::vector<float>& out) override
    {
        // Takes whatever bytes arrived since the last read; a frame cut short waits in the
        // decoder.
        if (io_ && decoder_)
            decoder_->Process(io_->readAll(), out);
    }

    int SampleRate() const override { return rate_; }

private:
    int rate_;
    std::unique_ptr<AudioInputDecoder> decoder_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
};

// Little-endian reads, the byte order of WAVE headers and samples.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

AudioInputDecoder::AudioInputDecoder(const QAudioFormat& format, int toRate)
    : format_(format)
    , resampler_(format.sampleRate(), toRate)
{
}

void AudioInputDecoder::Process(const QByteArray& bytes, std::vector<float>& out)
{
    // A channel count of 0 counts as 1; a format with no sample size decodes nothing.
    const int channels = std::max(1, format_.channelCount());
    const int size = format_.bytesPerSample();
    if (size <= 0)
        return;
    const qsizetype frameBytes = qsizetype(size) * channels;
    partial_.append(bytes);
    // Whole frames only: with 2 channels of 2 bytes, frameBytes is 4, so 10 buffered bytes give 2
    // frames and 2 bytes stay in partial_ for the next call.
    const qsizetype frames = partial_.size() / frameBytes;
    mono_.assign(std::size_t(frames), 0.0f);
    const char* data = partial_.constData();
    for (qsizetype f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += format_.normalizedSampleValue(data + f * frameBytes + qsizetype(c) * size);
        mono_[std::size_t(f)] = sum / float(channels);
    }
    partial_.remove(0, frames * frameBytes);
    // mono_ is reused from call to call as scratch space.
    resampler_.Process(mono_.data(), mono_.size(), out);
}

std::unique_ptr<AudioInputSource> MakeDefaultAudioInput(int sampleRate)
{
    return std::make_unique<QtAudioInput>(sampleRate);
}

SampleAudioSource::SampleAudioSource(std::vector<float> samples, int sampleRate, int chunk)
    : samples_(std::move(samples)), rate_(sampleRate), chunk_(chunk > 0 ? chunk : std::max(1, sampleRate / 10))
{
}

bool SampleAudioSource::Start()
{
    running_ = true;
    return true;
}

void SampleAudioSource::Append(const std::vector<float>& samples)
{
    // Appended samples are read after those still pending, and Finished turns false again.
    samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void SampleAudioSource::Read(std::vector<float>& out)
{
    // Before Start or after Stop, nothing is handed out and pos_ stays where it is.
    if (!running_ || pos_ >= samples_.size())
        return;
    const std::size_t n = std::min(std::size_t(chunk_), samples_.size() - pos_);
    out.insert(out.end(), samples_.begin() + std::ptrdiff_t(pos_), samples_.begin() + std::ptrdiff_t(pos_ + n));
    pos_ += n;
}

std::vector<float> Resample(const std::vector<float>& in, int fromRate, int toRate)
{
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate || in.empty())
        return in;
    // step is input samples per output sample: from 48000 to 16000 it is 3, so 9 inputs give 3
    // outputs taken at positions 0, 3 and 6.
    const double step = double(fromRate) / double(toRate);
    const std::size_t count = std::size_t(double(in.size()) / step);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = double(i) * step;
        const std::size_t k = std::size_t(x);
        const double frac = x - double(k);
        // Indices are held to the last sample, so the final output may read past the end without
        // leaving the vector.
        const float a = in[std::min(k, in.size() - 1)];
        const float b = in[std::min(k + 1, in.size() - 1)];
        out[i] = float(a + (b - a) * frac);
    }
    return out;
}

StreamResampler::StreamResampler(int fromRate, int toRate)
    : from_(std::max(0, fromRate)), to_(std::max(0, toRate))
{
}

void StreamResampler::Reset()
{
    produced_ = 0;
    consumed_ = 0;
    last_ = 0.0f;
}

void StreamResampler::Process(const float* in, std::size_t count, std::vector<float>& out)
{
    if (count == 0)
        return;
    if (from_ <= 0 || to_ <= 0 || from_ == to_) {
        out.insert(out.end(), in, in + count);
        return;
    }
    // Example with from 3 and to 2: a first piece of 4 samples gives outputs at input positions 0
    // and 1.5, then stops at 3 because sample 4 has not arrived. The next piece yields position 3
    // from last_ and its own first sample.
    const std::int64_t end = consumed_ + std::int64_t(count);   // input samples known after this piece
    for (;;) {
        // Output sample i lies at input position i * from / to, between samples k and k + 1.
        const std::int64_t scaled = produced_ * from_;
        const std::int64_t k = scaled / to_;
        // The sample after k is still to come, so this output waits for the next piece.
        if (k + 1 >= end)
            break;
        const double frac = double(scaled % to_) / double(to_);
        // k is at least consumed_ - 1: the output stopped short of the piece before's end.
        const float a = k < consumed_ ? last_ : in[k - consumed_];
        const float b = in[k + 1 - consumed_];
        out.push_back(float(a + (b - a) * frac));
        ++produced_;
    }
    // Kept for an output that falls between this piece and the next.
    last_ = in[count - 1];
    consumed_ = end;
}

std::vector<float> ReadWaveSamples(const QByteArray& data, int sampleRate, QString* error)
{
    auto fail = [&](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return std::vector<float>();
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const std::size_t size = std::size_t(data.size());
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return fail("not a WAVE file");
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    const uint8_t* samples = nullptr;
    std::size_t sampleBytes = 0;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const uint32_t length = U32(bytes + pos + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        // A length that overruns the data is cut to the bytes present, so a truncated file is read
        // as far as it goes.
        const std::size_t len = std::min<std::size_t>(length, available);
        if (std::memcmp(bytes + pos, "fmt ", 4) == 0) {
            if (len < 16)
                return fail("format chunk too short");
            format = U16(bytes + body);
            channels = U16(bytes + body + 2);
            rate = int(U32(bytes + body + 4));
            bits = U16(bytes + body + 14);
            // The extensible format stores the actual format code at the start of its subformat,
            // offset 24.
            if (format == 0xFFFE && len >= 26)
                format = U16(bytes + body + 24);
        } else if (std::memcmp(bytes + pos, "data", 4) == 0) {
            samples = bytes + body;
            sampleBytes = len;
        }
        // Chunks are padded to an even length.
        const std::size_t next = body + std::size_t(length) + (length & 1);
        // An offset that does not move forward ends the walk, so the loop always finishes.
        if (next <= pos)
            break;
        pos = next;
    }
    // A later fmt or data chunk replaces an earlier one, and the limits reject header values that
    // make no sense.
    if (!samples || channels <= 0 || channels > 32 || rate <= 0 || rate > 1000000)
        return fail("no usable format or data chunk");
    // Format 1 is integer PCM and 3 is IEEE float, the only two accepted.
    const bool isFloat = format == 3 && bits == 32;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
        return fail("unsupported sample format");
    const std::size_t width = std::size_t(bits / 8);
    // A trailing partial frame is dropped.
    const std::size_t frames = sampleBytes / (width * std::size_t(channels));
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const uint8_t* p = samples + (f * std::size_t(channels) + std::size_t(c)) * width;
            float v = 0;
            if (isFloat) {
                uint32_t u = U32(p);
                std::memcpy(&v, &u, 4);
                // Values outside -1..1 are clamped to it, and NaN, which fails both comparisons,
                // becomes 0.
                if (!(v >= -1.0f && v <= 1.0f))
                    v = v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f;
            } else if (bits == 8) {
                // 8-bit samples are unsigned, centred on 128.
                v = (float(p[0]) - 128.0f) / 128.0f;
            } else if (bits == 16) {
                v = float(int16_t(U16(p))) / 32768.0f;
            } else if (bits == 24) {
                // The three bytes go to the top of a 32-bit word, and the arithmetic shift back
                // brings the sign: bytes 00 00 80 give -8388608, which is -1.0.
                int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                v = float(s) / 8388608.0f;
            } else {
                v = float(int32_t(U32(p))) / 2147483648.0f;
            }
            sum += v;
        }
        mono[f] = sum / float(channels);
    }
    // Returned unchanged when the file's rate already equals sampleRate.
    return Resample(mono, rate, sampleRate);
}

std::vector<float> ReadWaveFile(const QString& path, int sampleRate, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    // An open failure gives an empty vector and the file's own error text.
    return ReadWaveSamples(file.readAll(), sampleRate, error);
}

QByteArray MakeWave(const std::vector<float>& samples, int sampleRate)
{
    const WaveFormat format{sampleRate, 16, 1};
    // Two bytes per mono 16-bit sample, the data length the header records.
    QByteArray out = WaveHeader(format, std::uint32_t(samples.size() * 2));
    out.reserve(out.size() + qsizetype(samples.size() * 2));
    for (float s : samples) {
        // Clamped, scaled by 32767 and cut toward zero, then written low byte first: 0.5 gives
        // 16383, bytes FF 3F.
        const auto v = std::uint16_t(std::int16_t(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    }
    return out;
}
