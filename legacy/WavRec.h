#pragma once
// The older build's WAVE recorder component: a file name, a simple PCM format (mono or stereo,
// samples a second, 8 or 16 bits) and its events; StartRecording asks before replacing an
// existing file, checks the format and starts recording what the synthesizer plays through the
// platform layer's WaveRecorder (the same tap as the later build's recorder); StopRecording
// writes the file and tells whether it was really written.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/WaveRecorder.h"

enum TWAVChannels { Mono, Stereo };

struct TSimpleWAVFormat {
    TWAVChannels Channels = Mono;
    int32_t SamplesPerSec = 11025;
    int32_t BitsPerSample = 8;
};

// The format of a WAVE export quality (0 .. 11): 11025, 22050, 44100 samples a second, each
// as 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo. Out of range: the last one.
TSimpleWAVFormat WAVFormatOfQuality(int index);

class TWavRec {
public:
    using TNotifyEvent = std::function<void()>;
    // Starts the recorder on the sound source (the synthesizer's tap); false when it cannot.
    using SourceStart = std::function<bool(WaveRecorder&)>;

    TWavRec(WaveRecorder& recorder, SourceStart start);

    QString Filename;
    TSimpleWAVFormat WAVFormat;
    TNotifyEvent OnError;
    TNotifyEvent OnBegin;
    TNotifyEvent OnStop;
    bool Showerror = true;

    // Asks before replacing an existing file (any answer but Yes is returned as it is and
    // nothing is recorded), refuses a bits-per-sample value other than 8 or 16 and a format
    // the recorder does not take, and starts the recording: non-zero when it runs.
    int StartRecording();

    // Ends the recording and writes the file; true only when a recording ran and its whole
    // file was written.
    bool StopRecording();

    bool Recording() const { return recorder_.Recording(); }

private:
    bool Refuse(const char* message);

    WaveRecorder& recorder_;
    SourceStart start_;
};
