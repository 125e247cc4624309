/*
 * Adapts the older build's timer and recorder components to the window's OutputTimer and
 * WavRecComponent interfaces. It installs factories that create them for each new main window. The
 * timer ticks the form's MidiTimerTimer, and the recorder takes its sound from the MIDI engine's
 * built-in synthesizer.
 */
#include "legacy/WindowComponents.h"

#include "app/MainForm.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "platform/MidiLibrary.h"
#include "platform/SynthDevice.h"

TMultimediaOutputTimer::TMultimediaOutputTimer(TMainForm& form, const TMultimediaTimerLibrary& library)
    : timer_(library)
{
    // As the form resource sets them: the period, then the tick method.
    timer_.SetInterval(kMidiTimerInterval);
    timer_.SetOnTimer(TNotifyEvent::Of<TMainForm, &TMainForm::MidiTimerTimer>(&form));
}

void TMultimediaOutputTimer::Start()
{
    timer_.SetEnabled(true);
}

void TMultimediaOutputTimer::Stop()
{
    timer_.SetEnabled(false);
}

bool TMultimediaOutputTimer::IsActive() const
{
    // Reports the Enabled value stored in the component, not a state read from the library.
    return timer_.Enabled();
}

TWavRecComponent::TWavRecComponent(WaveRecorder& recorder, TWavRec::SourceStart start)
    : recorder_(recorder), rec_(recorder, std::move(start))
{
    // The window's instance as the form resource has it.
    rec_.WAVFormat.Channels = Mono;
    rec_.WAVFormat.SamplesPerSec = 44100;
    rec_.WAVFormat.BitsPerSample = 16;
}

void TWavRecComponent::SetQuality(int index)
{
    rec_.WAVFormat = WAVFormatOfQuality(index);
}

int TWavRecComponent::StartRecording()
{
    // Both are reset at each start, so they describe only this attempt.
    startFailed_ = false;
    errorText_.clear();
    bool refused = false;
    // The lambda holds a reference to a local, so it is cleared right after the call.
    rec_.OnError = [&refused] { refused = true; };
    const int result = rec_.StartRecording();
    rec_.OnError = nullptr;
    // A declined question gives its answer; a refused format has shown its message already.
    if (!rec_.Recording() && !refused && result == 0) {
        startFailed_ = true;
        errorText_ = recorder_.LastError();
    }
    // Gives 1 only while actually recording, so a declined question's answer is not passed on.
    return rec_.Recording() ? 1 : 0;
}

bool TWavRecComponent::StopRecording()
{
    const bool written = rec_.StopRecording();
    // Success clears the error text left by an earlier attempt.
    errorText_ = written ? QString() : recorder_.LastError();
    return written;
}

bool StartSynthesizerRecording(WaveRecorder& recorder)
{
    // With no engine or no synthesizer, this is null and no recording starts.
    SynthDevice* synth = MidiEngine ? MidiEngine->Library().Synthesizer() : nullptr;
    return synth && recorder.Start(*synth);
}

void InstallOlderBuildComponents()
{
    InstallOutputTimerFactory([](TMainForm& form) { return std::make_unique<TMultimediaOutputTimer>(form); });
    InstallWavRecFactory([](TMainForm& form) -> std::unique_ptr<WavRecComponent> {
        // A window without a recorder gets no WavRec component.
        if (!form.MMWaveRecorder1)
            return nullptr;
        return std::make_unique<TWavRecComponent>(*form.MMWaveRecorder1, &StartSynthesizerRecording);
    });
}
