#pragma once
// The WAVE recording that the song's WAVE export (cPartition::ExportWave) arms: the file is
// handed to the main window's recorder (MMWaveRecorder1) and sets the window's WAVE-export flag; the next
// playback starts the recording (StopWaveRecorder) and its stop ends it (FinishWaveExport),
// which tells the user whether the file was really written.
//
// Only the built-in synthesizer can be recorded: a song playing through another MIDI output is
// refused before anything is armed or recorded.

#include <QString>
#include <cstdint>

class cMidi;
class cPartition;
class WaveRecorder;
class WavRecComponent;

// The window side of the export: the save dialog (SaveDialog1 of TFExportWAVE).
class WaveExportHost {
public:
    virtual ~WaveExportHost() = default;
    // Runs the save dialog starting in folder (when not empty) with the proposed name (may be
    // empty): true with the chosen path.
    virtual bool RunWaveSaveDialog(const QString& folder, const QString& proposed, QString& chosen) = 0;
};

// What the export and the recording work on: the window's recorder and flag, the song and the
// engine it plays through (the engine may be absent).
struct WaveExportContext {
    WaveRecorder& Recorder;
    std::uint8_t& WaveExportRunning;
    cPartition* Song = nullptr;
    cMidi* Engine = nullptr;
};

namespace WaveExport {

// The name of the first MIDI output other than the built-in synthesizer that a track of the
// song plays through; empty when everything plays through the synthesizer.
QString ExternalOutput(const cPartition& song, const cMidi& engine);

// The one refusal of a song that plays through another output than the synthesizer: the user
// is told which output ("Gene-WAVEExportExternal"); true then. Nothing is refused without a
// song or an engine.
bool RefuseExternalOutput(const cPartition* song, const cMidi* engine);

// The later build's arming: the recorder takes the file and the WAVE-export flag is set; the
// next playback records.
void ArmRecorder(WaveExportContext& context, const QString& file);

// Right before a playback starts: with the flag set, the recorder starts into its file unless
// it is recording already or has no file. When the song plays through another output, or the
// file cannot be created, the user is told and the export ends (the flag is cleared).
void StopWaveRecorder(WaveExportContext& context);

// When a playback stops: with the flag set, the recorder is stopped and the flag cleared; the
// user learns that the file was recorded ("Gene-WAVEExportOK"), could not be written, or that
// no playback was recorded. Nothing happens when the flag is clear.
void FinishWaveExport(WaveExportContext& context);

// The Export button of TFExportWAVE: the save dialog with the proposed name, the question
// before replacing an existing file. True (with file) when the dialog may close. The quality
// is stored in the settings ("WAVEExportQuality") also when the save dialog was cancelled, but
// not when replacing the file was declined.
bool ChooseWaveFile(WaveExportHost& host, const cPartition* song, int quality, QString& file);

// The older build's recorder component (TWavRec):

// After TFExportWAVE closed with Export: the recorder takes the file and the format of the
// quality, and the WAVE-export flag is set.
void ArmWavRec(WavRecComponent& recorder, std::uint8_t& waveExportRunning, const QString& file, int quality);

// Right before a playback starts, with the flag set: the recording starts. A song playing
// through another output than the synthesizer is refused at once (the export ends).
void StartWavRec(WavRecComponent& recorder, WaveExportContext& context);

// When a playback stops, with the flag set: the recording stops and the flag is cleared;
// "Gene-WAVEExportOK" only when the file was really written, else why not.
void FinishWavRecExport(WavRecComponent& recorder, std::uint8_t& waveExportRunning);

} // namespace WaveExport
