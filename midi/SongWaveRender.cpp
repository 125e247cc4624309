/*
 * Renders a song into a WAVE file with no real-time playback, by running the playback engine
 * against a MIDI library whose clock moves only when told to. Every port is pointed at device 0,
 * the recorder is started on the library's synthesizer, and playback starts from a reset cursor.
 * The loop then advances the clock in 10 ms steps, lets the library's queued notices be delivered,
 * and ticks both engine timers. It stops when playback ends or the time limit is used up, then
 * lets half a second more ring out before the file is closed.
 */
#include "midi/SongWaveRender.h"

#include <QCoreApplication>

#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "platform/SynthDevice.h"

SongWaveResult RenderSongToWave(cPartition& song, const QString& path, const WaveFormat& format, double maxSeconds)
{
    constexpr qint64 kStepNs = 10 * 1000 * 1000;   // the engine's timers every 10 ms
    SongWaveResult result;
    MidiLibrary library(MidiLibrary::Offline(true));
    SynthDevice* synth = library.Synthesizer();
    if (!synth) {
        result.Error = QStringLiteral("The built-in synthesizer is not available.");
        return result;
    }
    auto engine = std::make_unique<cMidi>(library);
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        engine->PortConfig[std::size_t(n)].DeviceIndex = 0;
        engine->PortConfig[std::size_t(n)].DeviceName = library.GetMidiOutDescription(0);
    }
    WaveRecorder recorder;
    recorder.SetFileName(path);
    recorder.SetFormat(format);
    if (!recorder.Start(*synth)) {
        result.Error = recorder.LastError();
        return result;
    }
    song.ResetCursor();
    engine->StartPlayback(song);
    if (!engine->Playing() && !synth->IsOpen()) {
        recorder.Stop();
        result.Error = synth->LastError();
        return result;
    }
    // With the default 3600 seconds this gives 360000 steps of 10 ms.
    const qint64 steps = qint64(maxSeconds * 1e9 / double(kStepNs));
    for (qint64 i = 0; i < steps && engine->Playing(); ++i) {
        library.AdvanceClock(kStepNs);
        // The library's notices (more wanted, output ended) arrive through the event loop.
        QCoreApplication::processEvents();
        engine->MidiTimerTick();
        engine->AffichageTimerTick();
    }
    engine->StopPlayback();
    // The last notes ring on for a moment after the song's end.
    library.AdvanceClock(500 * kStepNs / 10);
    // Taken from the frames recorded before Stop. For example, 88200 frames at 44100 Hz is 2
    // seconds.
    result.Seconds = double(recorder.FramesRecorded()) / double(format.SampleRate);
    result.Written = recorder.Stop();
    if (!result.Written)
        result.Error = recorder.LastError();
    // Destroys the engine here, while the recorder still exists. Otherwise the recorder, declared
    // later, would be destroyed first.
    engine.reset();
    return result;
}
