/*
 * Renders a song into a format-1 Standard MIDI File in memory and writes it to disk.
 * RenderMidiFile drives the playback engine in export mode. It builds the play order and queues
 * each used port's bars. It then writes track 0 with tempo, title and time-signature metas, and
 * one file track per song track with its name, channel set-up and rendered events. Set-up messages
 * reach the writer through the engine's MidiFileWrite hook at delta 0. Afterwards the engine's
 * export state and queues are cleared. ExportMidiFile saves the bytes and reports a failed write
 * or a cut play order.
 */
#include "midi/MidiExport.h"

#include <algorithm>
#include <cmath>

#include "midi/EngineLog.h"
#include "midi/cMidi.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"
#include "platform/SmfFile.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// This is the division given to the writer for the file header.
constexpr int kDivision = 480;
// The longest delta a file's variable-length number holds.
constexpr uint32_t kMaxDelta = 0x0FFFFFFF;

int64_t RoundTick(double t)
{
    return int64_t(std::nearbyint(t));
}

uint32_t Delta(double from, double to)
{
    // A negative delta is clamped to 0, so a meta never steps back in time. For example, from 100
    // to 99.4 rounds to -1, which becomes 0.
    const int64_t d = RoundTick(to - from);
    return uint32_t(std::clamp<int64_t>(d, 0, int64_t(kMaxDelta)));
}

QByteArray Bytes3(const std::array<uint8_t, 3>& b)
{
    const char data[3] = {char(b[0]), char(b[1]), char(b[2])};
    return QByteArray(data, 3);
}

int PortOf(const cPiste& track)
{
    // An out-of-range port is clamped; for example, port 0 reads port 1's channels.
    return std::clamp<int>(track.Port, 1, cMidi::PortCount);
}

// Power of two of a denominator, Round(ln(d) / ln 2).
int DenominatorPower(int denominator)
{
    // A non-positive denominator gives 2. Other values round, so 8 gives 3, and 6 gives 2.585,
    // which rounds to 3.
    if (denominator <= 0)
        return 2;
    return int(std::nearbyint(std::log(double(denominator)) / std::log(2.0)));
}

// Every event given to the file writer goes through these two, which report it to the engine log.
void WriteFileEvent(SmfWriter& writer, int fileTrack, const MidiOutEvent& event)
{
    LogFileEvent(fileTrack, event);
    writer.WriteEvent(fileTrack, event);
}

void WriteFileMeta(SmfWriter& writer, int fileTrack, uint8_t type, const QByteArray& data, uint32_t delta)
{
    LogFileMeta(fileTrack, type, delta);
    writer.WriteMeta(fileTrack, type, data, delta);
}

// Writes and removes every record of the port's output list into a file track. The track's
// time counts from the file's start as the port's does from its clock's: an event rendered
// before the start (a grace note or the lead of a slide into the first note) is written at
// tick 0 and every later event at its own time.
void WriteTrackEvents(cMidi& engine, cPile& port, SmfWriter& writer, int fileTrack)
{
    // LastSent is zeroed before and after the loop, so each file track's timing starts from the
    // file's start.
    port.Out.LastSent = 0;
    while (!port.Out.Empty()) {
        const cMyEvtMidiOut& r = port.Out.Front();
        const uint8_t kind = r.Status & 0xF0;
        const cPiste* t = r.Track;
        // A muted track, or a non-solo track while any track is soloed, loses its note-ons,
        // controllers and pitch bends. Its other events, such as note-offs, are still written.
        const bool silenced = t && (t->Mute || (engine.SoloActive && !t->Solo));
        if (!(silenced && (kind == 0x90 || kind == 0xE0 || kind == 0xB0))) {
            MidiOutEvent e;
            e.delta = port.Out.HandOver(r.Time, kMaxDelta);
            e.status = r.Status;
            e.data1 = r.Data1;
            e.data2 = r.Data2;
            WriteFileEvent(writer, fileTrack, e);
        }
        // Each record is removed whether it was written or skipped.
        port.Out.PopFront();
    }
    port.Out.LastSent = 0;
}

} // namespace

std::array<uint8_t, 3> TempoToBytes(int bpm)
{
    // The value is microseconds per quarter, clamped to 24 bits; a bpm of 0 or less counts as 1.
    // For example, 120 bpm gives 500000, which is 0x07A120, so the bytes are 07 A1 20.
    const long v = std::clamp<long>(long(60000000L / std::max(1, bpm)), 1, 0xFFFFFF);
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

int BytesToTempo(uint8_t b1, uint8_t b2, uint8_t b3)
{
    // This is the inverse: 500000 gives 120, and a value of zero gives 0.
    const long v = long(b1) * 65536 + long(b2) * 256 + long(b3);
    if (v <= 0)
        return 0;
    return int(std::nearbyint(60000000.0 / double(v)));
}

QByteArray RenderMidiFile(cMidi& engine, cPartition& song)
{
    const cConfig* cfg = Config.get();
    // Repeats are expanded only when a config exists and asks for them.
    engine.BuildPlayOrder(song, cfg && cfg->ExportRepeats);
    engine.FollowedCell = song.FirstTrack ? song.FirstTrack->FirstCell : nullptr;
    engine.CurrentBarNo = 1;
    engine.PlayOrderIndex = engine.PlayOrderPosition(1);
    song.DropEmptyCursorBeat();

    engine.InitChannels(song, true);
    engine.QueuedTempo = song.Tempo;
    // built marks the ports used by at least one track. Only those are queued, written and
    // cleared.
    std::array<bool, cMidi::PortCount + 1> built{};
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        bool used = false;
        for (const cPiste* t = song.FirstTrack; t && !used; t = t->Next)
            used = t->Port == n;
        if (used) {
            engine.Port(n).BuildTrackQueues(song, false);
            built[std::size_t(n)] = true;
        }
    }

    // The file has one track for tempo and title plus one per song track.
    SmfWriter writer(1, kDivision, 1 + song.TrackCount);
    engine.Exporting = true;
    // Set-up messages sent while exporting come through this hook and are written at delta 0,
    // ahead of the rendered events.
    engine.MidiFileWrite = [&writer](int32_t, int32_t track, const MidiOutEvent& event) {
        MidiOutEvent e = event;
        e.delta = 0;
        WriteFileEvent(writer, track, e);
    };

    for (int n = 1; n <= cMidi::PortCount; ++n) {
        if (!built[std::size_t(n)])
            continue;
        cPile& port = engine.Port(n);
        // Each port starts at time 0 and queues every bar of the play order whole, in order.
        port.TimeOffset = 0;
        for (int i = 1; i <= engine.PlayOrderCount; ++i)
            if (const cMesure* bar = song.BarAt(engine.PlayOrder[std::size_t(i)]))
                port.QueueBarRange(song, *bar, 0, bar->Duration, false);
    }

    // Track 0: tempo, title, time signatures and tempo changes.
    WriteFileMeta(writer, 0, 0x51, Bytes3(TempoToBytes(song.Tempo)), 0);
    WriteFileMeta(writer, 0, 0x03, Cp1252::encode(song.Informations ? song.Informations->Title : QString()), 0);
    double barStart = 0;
    double lastMeta = 0;
    int numerator = 0;
    int denominator = 0;
    cBasePile& tempos = *engine.TempoQueue;
    for (int i = 1; i <= engine.PlayOrderCount; ++i) {
        const cMesure* bar = song.BarAt(engine.PlayOrder[std::size_t(i)]);
        if (!bar)
            continue;
        // A time signature is written only when it changes. The first bar always writes one,
        // because the stored values start at 0/0. Its data is the numerator, the denominator's
        // power of two, 24 clocks a click and 8 thirty-seconds a quarter.
        if (bar->Numerator != numerator || bar->Denominator != denominator) {
            numerator = bar->Numerator;
            denominator = bar->Denominator;
            const char bytes[4] = {char(numerator), char(DenominatorPower(denominator)), char(24), char(8)};
            const QByteArray data(bytes, 4);
            WriteFileMeta(writer, 0, 0x58, data, Delta(lastMeta, barStart));
            lastMeta = barStart;
        }
        barStart += bar->Duration;
        cEvtPile t;
        // Tempo changes that fall before the end of this bar are written after the bar's time
        // signature, so track 0 stays in time order.
        while (!tempos.Empty() && tempos.Head().Time < barStart) {
            tempos.PopEvent(t);
            WriteFileMeta(writer, 0, 0x51, Bytes3({t.Data1, t.Data2, t.Data3}), Delta(lastMeta, t.Time));
            lastMeta = t.Time;
        }
    }

    // One file track a song track: name, set-up at delta 0, rendered events.
    engine.SoloActive = false;
    // If any track is soloed, every non-solo track is silenced in WriteTrackEvents.
    for (const cPiste* t = song.FirstTrack; t; t = t->Next)
        engine.SoloActive = engine.SoloActive || t->Solo;
    int d = 1;
    for (cPiste* t = song.FirstTrack; t; t = t->Next, ++d) {
        WriteFileMeta(writer, d, 0x03, Cp1252::encode(t->Name), 0);
        engine.SmfTrack = d;
        MainWindow().ProcessPendingMessages();
        // The set-up values are read from the song's settings for the track's clamped port and
        // channel.
        const TCanalMidi& c = song.Canal(PortOf(*t), std::clamp<int>(t->Channel, 1, 16));
        engine.SendPitchBendRange(*t);
        engine.SendProgramChange(*t, c.Instrument);
        engine.SendVolume(*t, c.Volume);
        engine.SendPan(*t, c.Balance);
        engine.SendChorus(*t, c.Chorus);
        engine.SendReverb(*t, c.Reverb);
        engine.SendPhaser(*t, c.Phaser);
        engine.SendTremolo(*t, c.Tremolo);
        MainWindow().ProcessPendingMessages();
        // A track on an unbuilt or out-of-range port gets only its name and set-up.
        if (t->Port >= 1 && t->Port <= cMidi::PortCount && built[std::size_t(t->Port)]) {
            cPile& port = engine.Port(t->Port);
            port.MergeQueues(t);
            WriteTrackEvents(engine, port, writer, d);
        }
    }

    // The engine leaves export mode and the queues of the built ports and the tempo queue are
    // emptied before playback stops.
    engine.MidiFileWrite = nullptr;
    engine.Exporting = false;
    engine.SmfTrack = 0;
    for (int n = 1; n <= cMidi::PortCount; ++n)
        if (built[std::size_t(n)])
            engine.Port(n).ClearQueues();
    engine.TempoQueue->Clear();
    MainWindow().ExecuteStop();
    return writer.Bytes();
}

bool ExportMidiFile(cMidi& engine, cPartition& song, const QString& path)
{
    const QByteArray bytes = RenderMidiFile(engine, song);
    if (WriteFileSafely(path, bytes)) {
        // The file was written, but the play order was cut, so a warning names the limit and the
        // export still counts as done.
        if (engine.PlayOrderCut)
            AppMessageBox(TranslateKey(QStringLiteral("MidiExp-ExportationMIDI")),
                          FormatParam1(TranslateKey(QStringLiteral("MidiExp-RepetitionsTropLongues")),
                                       QString::number(cMidi::MaxPlayOrder)),
                          MI_Warning, MB_OK, MD_OK);
        return true;
    }
    // When the write fails, an error box is shown and false is returned.
    AppMessageBox(TranslateKey(QStringLiteral("MidiExp-ExportationMIDI")),
                  TranslateKey(QStringLiteral("MidiExp-EcritureFichierImpossibleEnregAb")), MI_Error, MB_OK, MD_OK);
    return false;
}
