#pragma once
// Audio input for the tuner: a source of mono samples at a chosen rate, read as they come.
// The default input device through Qt Multimedia (QAudioSource), or a source that plays given
// samples or a WAVE file a tenth of a second at each read, for tests and machines without a
// sound card.

#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class AudioInputSource {
public:
    virtual ~AudioInputSource() = default;
    // Starts listening; false (with Error() saying why) when there is nothing to listen to.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Appends the samples (-1..1) received since the last read.
    virtual void Read(std::vector<float>& out) = 0;
    virtual int SampleRate() const = 0;
    QString Error() const { return error_; }

protected:
    QString error_;
};

// The system's default audio input at `sampleRate` samples per second (other device rates are
// converted). Start() fails when the machine has no input device.
std::unique_ptr<AudioInputSource> MakeDefaultAudioInput(int sampleRate);

// Plays samples already held: each Read hands out the next `chunk` samples (a tenth of a second
// by default), nothing once they are used up.
class SampleAudioSource : public AudioInputSource {
public:
    SampleAudioSource(std::vector<float> samples, int sampleRate, int chunk = 0);
    bool Start() override;
    void Stop() override { running_ = false; }
    void Read(std::vector<float>& out) override;
    int SampleRate() const override { return rate_; }
    void Append(const std::vector<float>& samples);
    bool Finished() const { return pos_ >= samples_.size(); }

private:
    std::vector<float> samples_;
    std::size_t pos_ = 0;
    int rate_;
    int chunk_;
    bool running_ = false;
};

// A WAVE file's samples (PCM 8, 16, 24 or 32 bits, or 32-bit float; any channel count, mixed to
// mono), converted to `sampleRate`. Empty with `error` set when the data is not such a file;
// every length in the file is checked against the data.
std::vector<float> ReadWaveSamples(const QByteArray& data, int sampleRate, QString* error = nullptr);
std::vector<float> ReadWaveFile(const QString& path, int sampleRate, QString* error = nullptr);
// A mono 16-bit PCM WAVE file of the samples.
QByteArray MakeWave(const std::vector<float>& samples, int sampleRate);
// Linear conversion from one rate to another.
std::vector<float> Resample(const std::vector<float>& in, int fromRate, int toRate);

// Linear conversion of a signal that arrives in pieces (an input device's reads). The place
// between input samples and the last input sample carry over from one piece to the next, so
// pieces of any sizes give the samples that converting the whole signal at once gives; each
// output sample comes as soon as both input samples around it have arrived.
class StreamResampler {
public:
    StreamResampler(int fromRate, int toRate);
    // Appends the output samples that the piece completes.
    void Process(const float* in, std::size_t count, std::vector<float>& out);
    // Forgets the signal so far: the next piece starts a new one.
    void Reset();

private:
    std::int64_t from_;
    std::int64_t to_;
    std::int64_t produced_ = 0;   // output samples so far
    std::int64_t consumed_ = 0;   // input samples so far
    float last_ = 0.0f;           // input sample consumed_ - 1
};

// What an input device delivers, as the tuner takes it: bytes in the device's format (any
// channel count, mixed to mono; any sample format) become samples (-1..1) at the asked rate. A
// frame that one read cuts in two is completed by the next.
class AudioInputDecoder {
public:
    AudioInputDecoder(const QAudioFormat& format, int toRate);
    // Appends the samples that the bytes complete.
    void Process(const QByteArray& bytes, std::vector<float>& out);

private:
    QAudioFormat format_;
    QByteArray partial_;          // the start of a frame cut by the last read
    StreamResampler resampler_;
    std::vector<float> mono_;
};
