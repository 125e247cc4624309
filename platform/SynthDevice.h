#pragma once
// The built-in software synthesizer: FluidSynth with the General MIDI SoundFont, so that songs
// play without any MIDI hardware. Device 0 of the MIDI library.
//
// Live: it plays through the machine's audio output. Where no audio output can be opened it still
// runs, silently, rendering and discarding its samples in real time so that notes start and end
// as they would be heard.
// Offline: nothing is played; the synthesizer renders its samples in virtual time, up to each
// instant the library's clock is advanced to, and hands them to a sample sink (the basis of the
// WAVE export).
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MidiOutputDevice.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

class SynthDevice;

// What the live synthesizer plays through: while it exists it takes the synthesizer's blocks
// (SynthDevice::RenderOutputBlock) at the pace of its sound card or sound server; destroying it
// ends that.
class SynthAudioOutput {
public:
    virtual ~SynthAudioOutput() = default;
    // The driver's name ("pulseaudio", "alsa", ...).
    virtual QString Name() const = 0;
};

class SynthDevice : public MidiOutputDevice {
public:
    enum class Mode { Live, Offline };

    // Opens an audio output for the synthesizer; nullptr when none can be opened.
    using AudioOutputOpener = std::function<std::unique_ptr<SynthAudioOutput>(SynthDevice& synth)>;

    struct Options {
        QString soundFont = DefaultSoundFont();
        int sampleRate = 44100;
        bool audioOutput = true;  // live: try the machine's audio output
        // How the audio output is opened; empty: the machine's, through FluidSynth's drivers.
        AudioOutputOpener openAudioOutput;
    };

    // Interleaved stereo samples (left, right, left, ...), frames pairs of them.
    using SampleSink = std::function<void(const float* samples, int frames)>;

    static QString DefaultSoundFont();

    explicit SynthDevice(Mode mode, Options options);
    explicit SynthDevice(Mode mode);
    ~SynthDevice() override;
    SynthDevice(const SynthDevice&) = delete;
    SynthDevice& operator=(const SynthDevice&) = delete;

    QString Name() const override;
    // Loads the SoundFont on first use; false when it cannot be loaded (LastError says why).
    bool Open() override;
    void Close() override;
    void Send(const MidiMessage& message, const MidiDelivery& delivery) override;
    // Offline: renders the samples up to the instant and hands them to the sink.
    void AdvanceTo(std::int64_t timeNs) override;

    Mode GetMode() const { return mode_; }
    int SampleRate() const { return options_.sampleRate; }
    // Offline: receives every rendered block, on the thread that advances the clock. Set it
    // before advancing; the samples rendered before it was set are not kept.
    void SetSampleSink(SampleSink sink);
    // Receives every block the synthesizer produces, in any mode (live output included), on the
    // thread that renders it: how a recording listens to what is played. An empty tap ends it;
    // once SetTap returns, the previous tap is no longer called.
    void SetTap(SampleSink tap);
    // Frames rendered so far (offline, or by the silent live output).
    std::int64_t RenderedFrames() const { return renderedFrames_.load(); }

    bool IsOpen() const { return open_; }
    // The audio output playing the synthesizer ("pulseaudio", "alsa", ...); empty while it plays
    // silently, offline, or closed.
    QString AudioDriver() const { return driverName_; }
    // Live and open without an audio output: it runs, and nobody hears it.
    bool PlaysSilently() const override;
    QString LastError() const { return lastError_; }

    // One block of the audio output, in its own layout: len frames added to nout buffers (one
    // per channel), the effects to nfx effect buffers. An output without effect buffers (nfx 0)
    // gets the reverb and chorus mixed into its channels, as the offline render has them. The
    // block then goes to the tap.
    int RenderOutputBlock(int len, int nfx, float* fx[], int nout, float* out[]);

private:
    bool Load();
    void StartAudio();
    void StopAudio();
    void SilentLoop();
    void Render(std::int64_t frames);
    void Tap(const float* samples, int frames);
    static int AudioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]);

    const Mode mode_;
    const Options options_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::unique_ptr<SynthAudioOutput> output_;
    QString driverName_;
    QString lastError_;
    bool open_ = false;

    // Offline rendering.
    SampleSink sink_;
    std::vector<float> buffer_;
    std::atomic<std::int64_t> renderedFrames_{0};

    // The recording tap, and the interleaving buffer of the audio output's blocks.
    std::mutex tapMutex_;
    SampleSink tap_;
    std::vector<float> tapBuffer_;

    // Silent live output.
    std::thread silent_;
    std::mutex silentMutex_;
    std::condition_variable silentWake_;
    bool silentQuit_ = false;
};
