#pragma once
// The older build's WAVE recorder component (TWavRec) as the main window and the WAVE export
// use it: a file name, a quality of the export's list, and the recording started when playback
// starts and stopped when it stops. The older build installs its factory before the window is
// created; the later build has none and records through MMWaveRecorder1.

#include <QString>
#include <functional>
#include <memory>

class TMainForm;

class WavRecComponent {
public:
    virtual ~WavRecComponent() = default;
    virtual QString Filename() const = 0;
    virtual void SetFilename(const QString& file) = 0;
    // WAVFormat := the format of a quality of the export's list (0 .. 11).
    virtual void SetQuality(int index) = 0;
    // StartRecording: non-zero when the recording runs.
    virtual int StartRecording() = 0;
    // The last StartRecording could not start the recording (the file could not be made, or
    // there is nothing to record from); false when it runs, was declined by the user, refused
    // the format with its own message, or was never called.
    virtual bool StartFailed() const = 0;
    // StopRecording: true only when a recording ran and its whole file was written.
    virtual bool StopRecording() = 0;
    virtual bool Recording() const = 0;
    // Why the last start or stop failed, as the platform says it (may be empty).
    virtual QString ErrorText() const = 0;
};

using WavRecFactory = std::function<std::unique_ptr<WavRecComponent>(TMainForm& form)>;
// Installs the factory the windows created from now on use; an empty one: no component.
void InstallWavRecFactory(WavRecFactory factory);
// The component of a new window; null when none is installed.
std::unique_ptr<WavRecComponent> CreateWavRec(TMainForm& form);
