#include "app/WaveExport.h"

#include <QFileInfo>

#include "app/ExportFileName.h"
#include "app/FileActions.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "model/cPiste.h"
#include "platform/MidiLibrary.h"
#include "platform/SynthDevice.h"
#include "platform/WaveRecorder.h"
#include "settings/AppMessageBox.h"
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

void ReportExternal(const QString& output)
{
    Fail(ReplaceFirst(T("Gene-WAVEExportExternal"), QStringLiteral("%s"), output));
}

void ReportUnwritten(const WaveRecorder& recorder)
{
    QString text = ReplaceFirst(T("Gene-WAVEExportFailed"), QStringLiteral("%s"), recorder.FileName());
    if (!recorder.LastError().isEmpty())
        text += QStringLiteral("\n\n") + recorder.LastError();
    Fail(text);
}

} // namespace

QString ExternalOutput(const cPartition& song, const cMidi& engine)
{
    const MidiLibrary& lib = engine.Library();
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

bool ExportWave(WaveExportHost& host, WaveExportContext& context)
{
    if (!context.Song)
        return false;
    if (context.Engine) {
        const QString external = ExternalOutput(*context.Song, *context.Engine);
        if (!external.isEmpty()) {
            ReportExternal(external);
            return false;
        }
    }
    const ExportFileProposal proposal = ProposeExportFile(*context.Song, QStringLiteral("wav"));
    QString chosen;
    if (!host.RunWaveSaveDialog(proposal.Folder, proposal.Name, chosen) || chosen.isEmpty())
        return false;
    if (!ConfirmOverwrite(chosen))
        return false;
    context.Recorder.SetFileName(chosen);
    context.WaveExportRunning = 1;
    Inform(T("Gene-ExportWAVEGo"));
    return true;
}

void StopWaveRecorder(WaveExportContext& context)
{
    if (!context.WaveExportRunning)
        return;
    WaveRecorder& recorder = context.Recorder;
    if (recorder.Recording() || recorder.FileName().isEmpty())
        return;
    SynthDevice* synth = context.Engine ? context.Engine->Library().Synthesizer() : nullptr;
    if (context.Song && context.Engine) {
        const QString external = ExternalOutput(*context.Song, *context.Engine);
        if (!external.isEmpty()) {
            context.WaveExportRunning = 0;
            ReportExternal(external);
            return;
        }
    }
    if (!synth) {
        context.WaveExportRunning = 0;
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

} // namespace WaveExport
