/*
 * Drives FluidSynth as a MIDI output. Load creates the settings, the synthesizer and its
 * SoundFont; Open adds audio in Live mode; Send turns each channel message into the matching
 * synthesizer call. In Live mode, sound comes from an audio output that calls RenderOutputBlock.
 * When no output is opened, a thread instead renders blocks in real time and discards them. In
 * Offline mode nothing renders until AdvanceTo asks for frames up to a time. Each rendering path
 * hands interleaved stereo to the tap, which is guarded by tapMutex_ because audio callbacks
 * arrive on another thread.
 */
#include "platform/SynthDevice.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <fluidsynth.h>

namespace {

// Frames per block for the silent loop and Render; buffers hold two interleaved channels, so 1024
// floats.
constexpr int kBlockFrames = 512;

// FluidSynth reports through one process-wide log. Its chatter (driver probing, voice stealing)
// is no concern of the user's; the last error is kept so that a failed opening can say why.
std::mutex logMutex;
QString lastFluidError;

void FluidLog(int level, const char* message, void*)
{
    if (level != FLUID_PANIC && level != FLUID_ERR)
        return;
    std::lock_guard lock(logMutex);
    // Only the most recent error is kept, replacing any earlier one.
    lastFluidError = QString::fromLocal8Bit(message);
}

void InstallFluidLog()
{
    static std::once_flag once;
    // Log functions are process-wide, so they are installed once however many devices are built.
    std::call_once(once, [] {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, FluidLog, nullptr);
    });
}

QString TakeFluidError()
{
    std::lock_guard lock(logMutex);
    // Reading also clears the message, so an error from one attempt does not appear in a later
    // report.
    QString text = lastFluidError;
    lastFluidError.clear();
    return text;
}

void CollectOption(void* data, const char*, const char* option)
{
    static_cast<QStringList*>(data)->append(QString::fromLatin1(option));
}

// The audio outputs worth trying, in order: a sound server first, then the sound card itself.
// JACK is left out (it may try to start a server), and so are SDL (it needs the application to
// start its audio first) and the file driver (it would write a file).
QStringList AudioDriverCandidates(fluid_settings_t* settings)
{
    QStringList available;
    fluid_settings_foreach_option(settings, "audio.driver", &available, CollectOption);
    QStringList candidates;
    for (const char* name : {"pipewire", "pulseaudio"}) {
        if (available.contains(QLatin1String(name)))
            candidates << QLatin1String(name);
    }
    // Without a sound card these would only fail, noisily.
    if (available.contains(QLatin1String("alsa")) && QFileInfo::exists(QStringLiteral("/dev/snd")))
        candidates << QStringLiteral("alsa");
    if (available.contains(QLatin1String("oss")) && QFileInfo::exists(QStringLiteral("/dev/dsp")))
        candidates << QStringLiteral("oss");
    return candidates;
}

// The machine's audio output: a FluidSynth audio driver that calls back for each block.
class FluidAudioOutput : public SynthAudioOutput {
public:
    FluidAudioOutput(fluid_audio_driver_t* driver, QString name)
        : driver_(driver)
        , name_(std::move(name))
    {
    }
    ~FluidAudioOutput() override { delete_fluid_audio_driver(driver_); }
    QString Name() const override { return name_; }

private:
    fluid_audio_driver_t* driver_;
    QString name_;
};

} // namespace

QString SynthDevice::DefaultSoundFont()
{
    return QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");
}

SynthDevice::SynthDevice(Mode mode, Options options)
    : mode_(mode)
    , options_(std::move(options))
{
    InstallFluidLog();
}

SynthDevice::SynthDevice(Mode mode)
    : SynthDevice(mode, Options())
{
}

SynthDevice::~SynthDevice()
{
    StopAudio();
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

QString SynthDevice::Name() const
{
    return QStringLiteral("Software Synthesizer (FluidSynth)");
}

bool SynthDevice::Load()
{
    if (synth_)
        return true;
    if (!QFileInfo(options_.soundFont).isFile()) {
        lastError_ = QStringLiteral("SoundFont not found: %1").arg(options_.soundFont);
        return false;
    }
    settings_ = new_fluid_settings();
    if (!settings_) {
        lastError_ = QStringLiteral("FluidSynth settings could not be created");
        return false;
    }
    // Set before new_fluid_synth, which takes its configuration from these settings.
    fluid_settings_setnum(settings_, "synth.sample-rate", options_.sampleRate);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        lastError_ = TakeFluidError();
        delete_fluid_settings(settings_);
        settings_ = nullptr;
        return false;
    }
    const QByteArray path = QFile::encodeName(options_.soundFont);
    // On failure, everything built so far is deleted and synth_ and settings_ are nulled, so a
    // later Load starts over from scratch.
    if (fluid_synth_sfload(synth_, path.constData(), 1) == FLUID_FAILED) {
        lastError_ = QStringLiteral("SoundFont could not be loaded: %1 %2").arg(options_.soundFont, TakeFluidError());
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
        return false;
    }
    buffer_.assign(2 * kBlockFrames, 0.0f);
    return true;
}

bool SynthDevice::Open()
{
    if (open_)
        return true;
    if (!Load())
        return false;
    if (mode_ == Mode::Live)
        StartAudio();
    open_ = true;
    return true;
}

void SynthDevice::Close()
{
    if (!open_)
        return;
    StopAudio();
    open_ = false;
}

void SynthDevice::StartAudio()
{
    // An injected openAudioOutput takes precedence over the FluidSynth drivers. With audioOutput
    // off, neither is tried and the silent thread runs.
    if (options_.audioOutput) {
        if (options_.openAudioOutput) {
            output_ = options_.openAudioOutput(*this);
        } else {
            for (const QString& name : AudioDriverCandidates(settings_)) {
                // Candidates are tried in order, and the first driver that opens is kept.
                fluid_settings_setstr(settings_, "audio.driver", name.toLatin1().constData());
                if (fluid_audio_driver_t* driver = new_fluid_audio_driver2(settings_, &SynthDevice::AudioCallback, this)) {
                    output_ = std::make_unique<FluidAudioOutput>(driver, name);
                    break;
                }
            }
            // Discards the errors of drivers that failed to open, so they do not show up in a
            // later message.
            TakeFluidError();
        }
        if (output_) {
            driverName_ = output_->Name();
            return;
        }
    }
    // No audio output: keep the synthesizer running in real time all the same.
    {
        std::lock_guard lock(silentMutex_);
        // Cleared under the lock before the thread starts; otherwise a flag left true by an
        // earlier StopAudio would end the new loop at once.
        silentQuit_ = false;
    }
    silent_ = std::thread([this] { SilentLoop(); });
}

void SynthDevice::StopAudio()
{
    if (output_) {
        // Deletes the FluidSynth driver through FluidAudioOutput's destructor.
        output_.reset();
        driverName_.clear();
    }
    if (silent_.joinable()) {
        {
            std::lock_guard lock(silentMutex_);
            // The flag is set under the mutex before notifying, so the loop cannot miss the
            // wake-up between its check and its wait.
            silentQuit_ = true;
        }
        silentWake_.notify_all();
        silent_.join();
    }
}

bool SynthDevice::PlaysSilently() const
{
    return mode_ == Mode::Live && open_ && !output_;
}

void SynthDevice::SilentLoop()
{
    using Clock = std::chrono::steady_clock;
    // One block's duration: at 44100 Hz, 512 frames take 11609977 ns after truncation.
    const auto period = std::chrono::nanoseconds(std::int64_t(kBlockFrames) * 1000000000 / options_.sampleRate);
    std::vector<float> scratch(2 * kBlockFrames);
    auto next = Clock::now();
    // The mutex is held while rendering and released only inside wait_until, so StopAudio's flag
    // change waits for the current block to finish.
    std::unique_lock lock(silentMutex_);
    while (!silentQuit_) {
        fluid_synth_write_float(synth_, kBlockFrames, scratch.data(), 0, 2, scratch.data(), 1, 2);
        Tap(scratch.data(), kBlockFrames);
        renderedFrames_ += kBlockFrames;
        next += period;
        // After a long stall, catch up from now rather than rendering the backlog in a burst.
        if (next < Clock::now() - 10 * period)
            next = Clock::now();
        silentWake_.wait_until(lock, next, [this] { return silentQuit_; });
    }
}

void SynthDevice::Send(const MidiMessage& m, const MidiDelivery&)
{
    if (!synth_)
        return;
    const int channel = m.Channel();
    switch (m.Kind()) {
    case 0x80:
        fluid_synth_noteoff(synth_, channel, m.Data1());
        break;
    case 0x90:
        // In MIDI, a note-on with velocity 0 means note-off.
        if (m.Data2() == 0)
            fluid_synth_noteoff(synth_, channel, m.Data1());
        else
            fluid_synth_noteon(synth_, channel, m.Data1(), m.Data2());
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth_, channel, m.Data1(), m.Data2());
        break;
    case 0xB0:
        fluid_synth_cc(synth_, channel, m.Data1(), m.Data2());
        break;
    case 0xC0:
        fluid_synth_program_change(synth_, channel, m.Data1());
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth_, channel, m.Data1());
        break;
    case 0xE0:
        // The two 7-bit data bytes form the 14-bit bend value, least significant first: Data1 0
        // and Data2 64 give 8192, the centre.
        fluid_synth_pitch_bend(synth_, channel, (m.Data2() << 7) | m.Data1());
        break;
    default:
        break;
    }
}

void SynthDevice::SetSampleSink(SampleSink sink)
{
    sink_ = std::move(sink);
}

void SynthDevice::AdvanceTo(std::int64_t timeNs)
{
    if (mode_ != Mode::Offline || timeNs <= 0)
        return;
    // The 128-bit product keeps timeNs * sampleRate from overflowing. For example, 1.5 s at 48000
    // Hz gives target frame 72000, and only the frames past renderedFrames_ are rendered.
    const auto target = static_cast<std::int64_t>(static_cast<__int128>(timeNs) * options_.sampleRate / 1000000000);
    const std::int64_t frames = target - renderedFrames_.load();
    if (frames > 0)
        Render(frames);
}

void SynthDevice::Render(std::int64_t frames)
{
    if (buffer_.empty())
        buffer_.assign(2 * kBlockFrames, 0.0f);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(frames, kBlockFrames));
        // Without a loaded synthesizer, the block is zeroed instead, so sink and tap still get
        // silence of the right length and the frame count keeps pace.
        if (synth_)
            fluid_synth_write_float(synth_, n, buffer_.data(), 0, 2, buffer_.data(), 1, 2);
        else
            std::fill(buffer_.begin(), buffer_.begin() + 2 * n, 0.0f);
        if (sink_)
            sink_(buffer_.data(), n);
        Tap(buffer_.data(), n);
        renderedFrames_ += n;
        frames -= n;
    }
}

void SynthDevice::SetTap(SampleSink tap)
{
    std::lock_guard lock(tapMutex_);
    tap_ = std::move(tap);
}

void SynthDevice::Tap(const float* samples, int frames)
{
    std::lock_guard lock(tapMutex_);
    if (tap_)
        tap_(samples, frames);
}

int SynthDevice::AudioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[])
{
    // The driver's user data is the device itself, registered as this in StartAudio.
    return static_cast<SynthDevice*>(data)->RenderOutputBlock(len, nfx, fx, nout, out);
}

int SynthDevice::RenderOutputBlock(int len, int nfx, float* fx[], int nout, float* out[])
{
    if (!synth_)
        return FLUID_FAILED;
    int result;
    if (nfx == 0 && nout >= 1) {
        // Without effect buffers FluidSynth would leave the reverb and chorus out: have it add
        // them to the dry channels (reverb left/right, chorus left/right).
        float* right = nout >= 2 ? out[1] : out[0];
        float* mixed[4] = {out[0], right, out[0], right};
        result = fluid_synth_process(synth_, len, 4, mixed, nout, out);
    } else {
        result = fluid_synth_process(synth_, len, nfx, fx, nout, out);
    }
    if (result != FLUID_OK || nout < 1)
        return result;
    std::lock_guard lock(tapMutex_);
    if (!tap_)
        return result;
    auto& buffer = tapBuffer_;
    // The driver hands separate channel buffers while the tap takes interleaved stereo, so they
    // are interleaved here; a mono output goes to both sides.
    buffer.resize(std::size_t(2 * len));
    const float* left = out[0];
    const float* right = nout >= 2 ? out[1] : out[0];
    for (int i = 0; i < len; ++i) {
        buffer[std::size_t(2 * i)] = left[i];
        buffer[std::size_t(2 * i + 1)] = right[i];
    }
    tap_(buffer.data(), len);
    return result;
}
