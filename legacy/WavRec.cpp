/*
 * Runs the older WAVE recorder's start and stop. StartRecording checks the file and the format,
 * gives the WaveRecorder its file name and format, and calls the source-start function.
 * StopRecording ends the recording and fires OnStop. Refuse is the shared error path for format
 * problems.
 */
#include "legacy/WavRec.h"

#include <QFile>

#include "settings/AppMessageBox.h"

TSimpleWAVFormat WAVFormatOfQuality(int index)
{
    const WaveFormat format = WaveFormat::FromQuality(index);
    TSimpleWAVFormat f;
    f.SamplesPerSec = format.SampleRate;
    f.BitsPerSample = format.Bits;
    // Any channel count other than 2 maps to Mono.
    f.Channels = format.Channels == 2 ? Stereo : Mono;
    return f;
}

TWavRec::TWavRec(WaveRecorder& recorder, SourceStart start) : recorder_(recorder), start_(std::move(start)) {}

bool TWavRec::Refuse(const char* message)
{
    // OnError fires first, and it fires even when Showerror is false.
    if (OnError)
        OnError();
    if (Showerror)
        AppMessageBox(QStringLiteral("Error"), QString::fromLatin1(message), MI_Error, MB_OK, MD_OK);
    return false;
}

int TWavRec::StartRecording()
{
    if (QFile::exists(Filename)) {
        const int answer = AppMessageBox(QStringLiteral("Question:"),
                                         QStringLiteral("The file already exists. Do you want to delete it?"),
                                         MI_Confirmation, MB_Yes | MB_No, MD_Yes);
        // Any answer other than MR_Yes is returned unchanged. It is never 0, so the caller can
        // tell it apart from a failed start.
        if (answer != MR_Yes)
            return answer;
        QFile::remove(Filename);
    }
    if (WAVFormat.BitsPerSample != 8 && WAVFormat.BitsPerSample != 16) {
        Refuse("The number of bits per sample must be 8 or 16");
        return 0;
    }
    WaveFormat format;
    format.Channels = WAVFormat.Channels == Stereo ? 2 : 1;
    format.SampleRate = WAVFormat.SamplesPerSec;
    format.Bits = WAVFormat.BitsPerSample;
    // Inclusive range: 11025 passes, 500 or 200000 is refused.
    if (format.SampleRate < 1000 || format.SampleRate > 192000) {
        Refuse("Your driver does not support this configuration");
        return 0;
    }
    recorder_.SetFileName(Filename);
    recorder_.SetFormat(format);
    // A file that cannot be created or nothing to record from gives no message here: no
    // recording runs, and the end of the export says so.
    if (!start_ || !start_(recorder_))
        return 0;
    if (OnBegin)
        OnBegin();
    return 1;
}

bool TWavRec::StopRecording()
{
    // Stop is called only while a recording runs, so stopping when idle gives false but still
    // fires OnStop.
    const bool written = recorder_.Recording() && recorder_.Stop();
    if (OnStop)
        OnStop();
    return written;
}
