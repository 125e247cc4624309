#pragma once
// The WAVE recorder: records what the built-in synthesizer plays into a standard PCM WAVE file.
// It listens to the synthesizer's output as it is produced (live through the audio output or
// silently, or offline in virtual time), converts it to the chosen format and has a writer
// thread put it into the file, so that the audio thread never waits on the disk.
//
// Start opens the file (created or emptied) and writes its header; Stop ends the listening,
// writes what is left, puts the sizes into the header and closes the file. Stop is true only
// when the whole file was written.
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFile;
class SynthDevice;

// A PCM format: samples a second, bits a sample (8 or 16), channels (1 or 2).
struct WaveFormat {
    int SampleRate = 44100;
    int Bits = 16;
    int Channels = 2;

    // The formats of the quality list, index 0 to 11: 11025, 22050 and 44100 samples a second,
    // each as 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo. Out of range: the default.
    static WaveFormat FromQuality(int index);
    int BlockAlign() const { return Channels * Bits / 8; }
    bool operator==(const WaveFormat&) const = default;
};

// The 44-byte header of a PCM WAVE file holding dataBytes bytes of samples.
QByteArray WaveHeader(const WaveFormat& format, std::uint32_t dataBytes);

// Turns interleaved stereo float samples at one rate into PCM bytes of a format: the channels
// are averaged for mono, the rate is lowered by averaging the source frames each output frame
// covers (or raised by repeating them), the values are clipped to -1..1 and rounded.
class WaveConverter {
public:
    WaveConverter(int sourceRate, const WaveFormat& format);
    void Convert(const float* samples, int frames, std::vector<char>& out);
    const WaveFormat& Format() const { return format_; }

private:
    void Emit(float left, float right, std::vector<char>& out) const;

    int sourceRate_;
    WaveFormat format_;
    std::int64_t phase_ = 0;   // in source-rate units: output frames owed when it reaches sourceRate
    double sumLeft_ = 0;
    double sumRight_ = 0;
    int summed_ = 0;
};

class WaveRecorder {
public:
    WaveRecorder();
    ~WaveRecorder();
    WaveRecorder(const WaveRecorder&) = delete;
    WaveRecorder& operator=(const WaveRecorder&) = delete;

    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    QString FileName() const { return fileName_; }
    void SetFormat(const WaveFormat& format) { format_ = format; }
    WaveFormat Format() const { return format_; }

    bool Recording() const { return recording_; }
    // Opens the file and starts taking the synthesizer's output. False (LastError says why)
    // when already recording, without a file name, or when the file cannot be created.
    bool Start(SynthDevice& synth);
    // Starts a recording fed by Take alone, at the source rate given (tests, measurements).
    bool StartUnattached(int sourceRate);
    // Feeds interleaved stereo samples to the recording (what the synthesizer's tap does).
    void Take(const float* samples, int frames);
    // Ends the recording and closes the file: true when every byte and the header were written.
    // False when nothing was recording.
    bool Stop();

    // Frames of the file's format taken so far by the current or last recording.
    std::int64_t FramesRecorded() const;
    QString LastError() const { return lastError_; }

private:
    bool Open(int sourceRate);
    void WriterLoop();
    bool WritePending(std::vector<char>& scratch);

    QString fileName_;
    WaveFormat format_;
    QString lastError_;
    bool recording_ = false;
    SynthDevice* synth_ = nullptr;
    std::unique_ptr<QFile> file_;
    std::unique_ptr<WaveConverter> converter_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<char> pending_;   // converted bytes not yet written
    std::int64_t bytesTaken_ = 0;
    bool quit_ = false;
    bool writeFailed_ = false;
    std::thread writer_;
};
