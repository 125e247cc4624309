/*
 * Runs a WAVE export across two playback events. Arming stores the file and sets the shared
 * WaveExportRunning byte. The pre-playback hook then starts recording, and the stop hook stops it
 * and tells the user the outcome. WaveRecorder, reached through WaveExportContext, and
 * WavRecComponent follow the same pattern with separate functions. Both paths refuse a song routed
 * to a non-synthesizer output just before recording. Both clear the flag whenever the export ends,
 * so later playbacks are not recorded.
 */
#include "app/WaveExport.h"

#include <QFileInfo>

#include "app/FileActions.h"
#include "app/WavRecComponent.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "model/cPiste.h"
#include "platform/MidiLibrary.h"
#include "platform/SynthDevice.h"
#include "platform/WaveRecorder.h"
#include "settings/AppMessageBox.h"
#include "settings/cConfig.h"
#include "settings/TextLookup.h"

namespace WaveExport {

namespace {

QString T(const char* key)
{
    return TranslateKey(QLatin1String(key));
}

void Inform(const QString& text)
{
    AppMessageBox(T("Dlg-Information"), text, MI_Information, MB_OK, MD_OK);
}

void Fail(const QString& text)
{
    AppMessageBox(T("Dlg-Erreur"), text, MI_Error, MB_OK, MD_OK);
}

void ReportUnwritten(const QString& file, const QString& reason)
{
    // Only the first "%s" is replaced by the file name. The reason is appended after a blank line
    // only when it is not empty.
    QString text = ReplaceFirst(T("Gene-WAVEExportFailed"), QStringLiteral("%s"), file);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    Fail(text);
}

void ReportUnwritten(const WaveRecorder& recorder)
{
    ReportUnwritten(recorder.FileName(), recorder.LastError());
}

} // namespace

QString ExternalOutput(const cPartition& song, const cMidi& engine)
{
    const MidiLibrary& lib = engine.Library();
    // Tracks are walked in list order, so the first track on a foreign output names it. A port
    // outside 1..PortCount is skipped. A device index with no device counts as external. An empty
    // configured name falls back to the library's description.
    for (const cPiste* t = song.FirstTrack; t; t = t->Next) {
        if (t->Port < 1 || t->Port > cMidi::PortCount)
            continue;
        const cPortSortieConfig& config = engine.PortConfig[std::size_t(t->Port)];
        if (config.DeviceIndex < 0)
            continue;   // a port without output plays nothing
        const MidiOutputDevice* device = lib.OutputDevice(config.DeviceIndex);
        if (!device || device != static_cast<const MidiOutputDevice*>(lib.Synthesizer()))
            return config.DeviceName.isEmpty() ? lib.GetMidiOutDescription(config.DeviceIndex) : config.DeviceName;
    }
    return QString();
}

namespace {

// Right before a recording starts: a song that plays through another output ends the export
// (the flag is cleared) and the user is told; true then.
bool RefusedForExternalOutput(WaveExportContext& context)
{
    if (!RefuseExternalOutput(context.Song, context.Engine))
        return false;
    // Clearing the flag ends the export, so the playback that follows plays unrecorded.
    context.WaveExportRunning = 0;
    return true;
}

} // namespace

bool RefuseExternalOutput(const cPartition* song, const cMidi* engine)
{
    if (!song || !engine)
        return false;
    const QString external = ExternalOutput(*song, *engine);
    if (external.isEmpty())
        return false;
    Fail(ReplaceFirst(T("Gene-WAVEExportExternal"), QStringLiteral("%s"), external));
    return true;
}

void ArmRecorder(WaveExportContext& context, const QString& file)
{
    context.Recorder.SetFileName(file);
    context.WaveExportRunning = 1;
}

void StopWaveRecorder(WaveExportContext& context)
{
    if (!context.WaveExportRunning)
        return;
    WaveRecorder& recorder = context.Recorder;
    // A recorder that is already running, or one with no file, is left alone with the flag still
    // set.
    if (recorder.Recording() || recorder.FileName().isEmpty())
        return;
    SynthDevice* synth = context.Engine ? context.Engine->Library().Synthesizer() : nullptr;
    // The routing check comes before the missing-synthesizer check, so a song sent elsewhere gets
    // the external-output message.
    if (RefusedForExternalOutput(context))
        return;
    if (!synth) {
        context.WaveExportRunning = 0;
        // Without a synthesizer there is nothing to record from, and the generic failure message
        // carries no reason.
        Fail(ReplaceFirst(T("Gene-WAVEExportFailed"), QStringLiteral("%s"), recorder.FileName()));
        return;
    }
    if (!recorder.Start(*synth)) {
        context.WaveExportRunning = 0;
        ReportUnwritten(recorder);
    }
}

void FinishWaveExport(WaveExportContext& context)
{
    if (!context.WaveExportRunning)
        return;
    // The flag is cleared before any check, so every outcome below ends the export.
    context.WaveExportRunning = 0;
    WaveRecorder& recorder = context.Recorder;
    if (!recorder.Recording()) {
        Fail(T("Gene-WAVEExportNotStarted"));
        return;
    }
    if (!recorder.Stop()) {
        ReportUnwritten(recorder);
        return;
    }
    Inform(ReplaceFirst(T("Gene-WAVEExportOK"), QStringLiteral("%s"), recorder.FileName()));
}

bool ChooseWaveFile(WaveExportHost& host, const cPartition* song, int quality, QString& file)
{
    bool mayClose = false;
    const QString folder = song ? song->ExportFolder() : QString();
    const QString proposed = song ? song->ExportFileName(QStringLiteral(".wav")) : QString();
    QString chosen;
    if (host.RunWaveSaveDialog(folder, proposed, chosen) && !chosen.isEmpty()) {
        // Declining to replace the file returns before the quality is saved. A cancelled dialog or
        // an empty path still saves it, but returns false.
        if (!ConfirmOverwrite(chosen))
            return false;
        file = chosen;
        mayClose = true;
    }
    // Config may be null, and then nothing is stored.
    if (Config)
        Config->WAVEExportQuality = quality;
    return mayClose;
}

void ArmWavRec(WavRecComponent& recorder, std::uint8_t& waveExportRunning, const QString& file, int quality)
{
    recorder.SetFilename(file);
    recorder.SetQuality(quality);
    waveExportRunning = 1;
}

void StartWavRec(WavRecComponent& recorder, WaveExportContext& context)
{
    if (!context.WaveExportRunning)
        return;
    if (RefusedForExternalOutput(context))
        return;
    // The result is ignored; a failed start surfaces at the stop through StartFailed.
    recorder.StartRecording();
}

void FinishWavRecExport(WavRecComponent& recorder, std::uint8_t& waveExportRunning)
{
    if (!waveExportRunning)
        return;
    // Recording is read before StopRecording, because stopping would change it.
    const bool recording = recorder.Recording();
    const bool written = recorder.StopRecording();
    waveExportRunning = 0;
    if (!recording) {
        // The recording never ran: the file could not be made, or nothing played.
        if (recorder.StartFailed())
            ReportUnwritten(recorder.Filename(), recorder.ErrorText());
        else
            Fail(T("Gene-WAVEExportNotStarted"));
        return;
    }
    if (!written) {
        ReportUnwritten(recorder.Filename(), recorder.ErrorText());
        return;
    }
    Inform(ReplaceFirst(T("Gene-WAVEExportOK"), QStringLiteral("%s"), recorder.Filename()));
}

} // namespace WaveExport
