#pragma once
// The older build's components in the main window: the output timer MidiTimer is a
// TMultimediaTimer (Interval 100, OnTimer the window's MidiTimerTimer, disabled until playback
// starts) and the WAVE recorder WavRec a TWavRec over the window's recorder, recording the
// built-in synthesizer. InstallOlderBuildComponents installs their factories for the windows
// created afterwards.

#include <memory>

#include "app/OutputTimer.h"
#include "app/WavRecComponent.h"
#include "legacy/MultimediaTimer.h"
#include "legacy/WavRec.h"

class TMainForm;

// MidiTimer of the older build's window.
class TMultimediaOutputTimer : public OutputTimer {
public:
    TMultimediaOutputTimer(TMainForm& form, const TMultimediaTimerLibrary& library = PlatformTimerLibrary());
    void Start() override;
    void Stop() override;
    bool IsActive() const override;
    const TMultimediaTimer& Component() const { return timer_; }

private:
    TMultimediaTimer timer_;
};

// WavRec of the older build's window.
class TWavRecComponent : public WavRecComponent {
public:
    TWavRecComponent(WaveRecorder& recorder, TWavRec::SourceStart start);
    QString Filename() const override { return rec_.Filename; }
    void SetFilename(const QString& file) override { rec_.Filename = file; }
    void SetQuality(int index) override;
    int StartRecording() override;
    bool StartFailed() const override { return startFailed_; }
    bool StopRecording() override;
    bool Recording() const override { return rec_.Recording(); }
    QString ErrorText() const override { return errorText_; }
    const TWavRec& Component() const { return rec_; }

private:
    WaveRecorder& recorder_;
    TWavRec rec_;
    bool startFailed_ = false;
    QString errorText_;
};

// Starts a recording of what the built-in synthesizer of the program's MIDI engine plays.
bool StartSynthesizerRecording(WaveRecorder& recorder);

void InstallOlderBuildComponents();
