// The engine's life cycle, its output devices, ports and instrument-name lists, and the channel
// set-up sent before anything is played.

#include "midi/cMidi.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/AppDir.h"
#include "platform/Cp1252.h"
#include "platform/MidiLibrary.h"
#include "settings/AppMessageBox.h"
#include "settings/MessageBoxLayout.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"
#include "midi/EngineLog.h"

// Null until the main window creates the engine.
std::unique_ptr<cMidi> MidiEngine;

namespace {

// At most this many characters of a device's name are used.
constexpr int kDeviceNameLength = 33;

// Keeps a track's port inside slots 1..4 of PortConfig, Ports and LimitBend: port 0 becomes 1 and
// port 9 becomes 4.
int PortOf(const cPiste& track)
{
    return std::clamp<int>(track.Port, 1, cMidi::PortCount);
}

// SendOnChannel relies on this range to keep the status byte inside the message kind: channel 16
// with 0xB0 gives 0xBF.
int ChannelOf(int channel)
{
    return std::clamp(channel, 1, 16);
}

// A channel value of the 0..16 scale as a controller value: value x 8, the top of the scale
// sent as 127.
int ControllerValue(int value)
{
    // For example, 8 becomes 64, the pan centre that InitChannels sends, and 16 becomes 128,
    // clamped to 127.
    return std::clamp(value * 8, 0, 127);
}

} // namespace

// The engine is the program's MidiServices: it answers every call itself.
static_assert(!std::is_abstract_v<cMidi>, "cMidi answers every call of MidiServices");

cMidi::cMidi()
    : cMidi(MidiLib())
{
}

// Device names are read first and the instrument lists second, so that ports can be given default
// lists. Every port starts without a device and with the placeholder list. Port 1 then takes the
// first device and "General MIDI", or else the first list found. Saved settings override a port's
// device or list only when the saved name is still among those found now, so a device that has
// gone keeps the default. The per-port queues are created last, and the engine installs itself as
// the model's MIDI services.
cMidi::cMidi(MidiLibrary& library)
    : lib_(library)
{
    LogEngineCreated();
    Exporting = false;
    CurrentBarRequest = false;
    TempoQueue = std::make_unique<cBasePile>();
    MetronomeTrack = std::make_unique<cPiste>();
    MetronomeTrack->Solo = false;
    MetronomeTrack->Mute = true;
    MetronomeTrack->Port = 1;
    MetronomeTrack->Channel = 10;
    MetronomeTrack->EffectsChannel = 10;

    LibraryVersion = lib_.GetMaxMidiVersion();
    const int devices = lib_.GetNumOutDevices();
    // The names are cut to kDeviceNameLength characters, and saved device names are later compared
    // with these cut names.
    for (int i = 0; i < devices; ++i)
        DeviceNames << lib_.GetMidiOutDescription(i).left(kDeviceNameLength);

    ListPatchFiles();
    for (int n = 1; n <= PortCount; ++n) {
        cPortSortieConfig& port = PortConfig[std::size_t(n)];
        port.DeviceIndex = -1;
        port.DeviceName = PortDeviceName(-1);
        port.Patch.Name.clear();
        LoadPatchFile(port);
    }

    if (!DeviceNames.isEmpty()) {
        cPortSortieConfig& port = PortConfig[1];
        port.DeviceIndex = 0;
        port.DeviceName = DeviceNames.first();
        const QString gm = QStringLiteral("General MIDI");
        if (InstrumentLists.contains(gm))
            port.Patch.Name = gm;
        else if (!InstrumentLists.isEmpty())
            port.Patch.Name = InstrumentLists.first();
        LoadPatchFile(port);
    }

    if (const cConfig* cfg = Config.get()) {
        for (int n = 1; n <= PortCount; ++n) {
            cPortSortieConfig& port = PortConfig[std::size_t(n)];
            const QString& device = cfg->MidiOut[std::size_t(n)];
            // indexOf gives -1 for a name not found; an empty saved name is skipped without a
            // lookup.
            const int index = device.isEmpty() ? -1 : int(DeviceNames.indexOf(device));
            if (index >= 0) {
                port.DeviceIndex = index;
                port.DeviceName = DeviceNames[index];
            }
            const QString& list = cfg->PatchInstr[std::size_t(n)];
            if (!list.isEmpty() && InstrumentLists.contains(list)) {
                port.Patch.Name = list;
                LoadPatchFile(port);
            }
            // The bend limit is taken from the settings for every port, whether or not its device
            // was found.
            LimitBend[std::size_t(n)] = cfg->LimitBend[std::size_t(n)];
        }
    }

    Loop = false;
    playing_ = false;
    SpeedCoefficient = 0.5;
    CoefficientOn = false;
    // Slot 0 is left empty; Port(n) expects n in 1..4.
    for (int n = 1; n <= PortCount; ++n)
        Ports[std::size_t(n)] = std::make_unique<cPile>(*this, n);
    Sync = 0;

    InstallMidiServices(this);
}

// Playback stops before the ports close, so nothing more is sent to closed handles. The services
// are cleared only while this engine is the one installed, so a newer engine stays installed.
cMidi::~cMidi()
{
    LogEngineOperation("Destroy");
    StopPlayback();
    ClosePorts();
    if (&Midi() == this)
        InstallMidiServices(nullptr);
    LogEventCounts();
}

// ---------------------------------------------------------------------------------------------
// Devices and ports

QString cMidi::PortDeviceName(int index) const
{
    // An index outside the device list, such as -1 for no device, gives a translated placeholder
    // between dashes.
    if (index < 0 || index >= DeviceNames.size())
        return QStringLiteral("-") + TranslateKey(QStringLiteral("Gene-AucunPort")) + QStringLiteral("-");
    return DeviceNames[index];
}

// A port without a device counts zero tracks even when tracks are routed to it; OpenPorts opens
// only ports with a nonzero count. For example, two tracks on port 2, which has a device, give
// port 2 a TrackCount of 2.
void cMidi::CountPortTracks(const cPartition& song)
{
    for (int n = 1; n <= PortCount; ++n) {
        int count = 0;
        if (PortConfig[std::size_t(n)].DeviceIndex >= 0)
            for (const cPiste* t = song.FirstTrack; t; t = t->Next)
                count += t->Port == n;
        Port(n).TrackCount = count;
    }
}

void cMidi::ReportOutputNotOpened(const QString& deviceName)
{
    const QString text = ReplaceFirst(TranslateKey(QStringLiteral("Gene-FermerAutreLogMIDI1")), QStringLiteral("%s"),
                                      deviceName)
                         + QStringLiteral("\n\n") + TranslateKey(QStringLiteral("Gene-FermerAutreLogMIDI2"));
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK);
}

// The sync clock is opened once and reused. The first pass closes ports that are open but now have
// no tracks. The second opens each port that has a device and tracks and is not open yet. The
// first failure shows the message and returns false; ports opened before it stay open, and later
// ports are not tried.
bool cMidi::OpenPorts()
{
    LogEngineOperation("OpenPorts");
    if (Sync == 0)
        Sync = lib_.OpenSync();
    for (int n = 1; n <= PortCount; ++n) {
        cPile& p = Port(n);
        if (p.Open && p.TrackCount == 0) {
            lib_.CloseMidiOut(p.Handle);
            p.Handle = 0;
            p.Open = false;
        }
    }
    for (int n = 1; n <= PortCount; ++n) {
        cPile& p = Port(n);
        const cPortSortieConfig& config = PortConfig[std::size_t(n)];
        if (config.DeviceIndex < 0 || p.Open || p.TrackCount == 0)
            continue;
        const MidiHandle handle = lib_.OpenMidiOut(config.DeviceIndex, Sync);
        if (!OutputOpened(handle)) {
            ReportOutputNotOpened(config.DeviceName);
            return false;
        }
        p.Handle = handle;
        p.Open = true;
    }
    return true;
}

// Every port is marked closed and its handle reset, then the sync clock is closed.
void cMidi::ClosePorts()
{
    LogEngineOperation("ClosePorts");
    for (int n = 1; n <= PortCount; ++n) {
        cPile& p = Port(n);
        if (p.Open)
            lib_.CloseMidiOut(p.Handle);
        p.Handle = 0;
        p.Open = false;
    }
    if (Sync != 0) {
        lib_.CloseSync(Sync);
        Sync = 0;
    }
}

bool cMidi::PortPlays(int n) const
{
    const cPile& p = Port(n);
    return p.Open && p.TrackCount > 0;
}

// Returns true at the first playing port whose handle the library reports as silent.
bool cMidi::PlaysSilently() const
{
    bool anyPort = false;
    for (int n = 1; n <= PortCount; ++n) {
        if (!PortPlays(n))
            continue;
        if (lib_.PortPlaysSilently(Port(n).Handle))
            return true;
        anyPort = true;
    }
    // No port plays (no device chosen for the song's ports, or none opened): nothing is heard.
    return !anyPort;
}

bool cMidi::PortKeepsTempoOnly(int n) const
{
    // With no song being played there are no routed tracks to keep, so the answer is false.
    if (!song_ || PortPlays(n))
        return false;
    for (const cPiste* t = song_->FirstTrack; t; t = t->Next)
        if (t->Port == n)
            return true;
    return false;
}

// Every event is logged before it goes to the library.
void cMidi::MidiOutPut(MidiHandle handle, const MidiOutEvent& event)
{
    LogOutputEvent(handle, event);
    lib_.PutMidiOut(handle, event);
}

// An out-of-range port answers -1, the same value as a port without a device.
int cMidi::OutputPortDevice(int port) const
{
    return port >= 1 && port <= PortCount ? PortConfig[std::size_t(port)].DeviceIndex : -1;
}

QString cMidi::OutputPortDeviceName(int port) const
{
    if (port < 1 || port > PortCount || PortConfig[std::size_t(port)].DeviceIndex < 0)
        return QString();
    return PortConfig[std::size_t(port)].DeviceName;
}

QString cMidi::OutputPortPatchName(int port) const
{
    return port >= 1 && port <= PortCount ? PortConfig[std::size_t(port)].Patch.Name : QString();
}

// ---------------------------------------------------------------------------------------------
// Instrument-name lists

void cMidi::ListPatchFiles()
{
    InstrumentLists.clear();
    // Each list name is the file name without its four-character ".lbp" suffix. The order is
    // whatever the directory gives, and the constructor's fallback list is the first entry of it.
    const QDir dir(AppDir + QStringLiteral("lbp/"));
    const QStringList files = dir.entryList({QStringLiteral("*.lbp")}, QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Unsorted);
    for (const QString& f : files)
        InstrumentLists << f.left(f.size() - 4);
}

// Without a list name, or when the file cannot be opened, all 128 lines hold the translated
// placeholder, numbered 0 to 127. Otherwise each file line becomes one entry, up to 128, numbered
// by its position and decoded with Cp1252::decode. A shorter file gives fewer entries.
void cMidi::LoadPatchFile(cPortSortieConfig& port)
{
    QStringList& lines = port.Patch.Lines;
    lines.clear();
    auto fill = [&lines](const QString& key) {
        const QString text = TranslateKey(key);
        for (int i = 0; i < MaxPatchLines; ++i)
            lines << QString::number(i) + QStringLiteral(" - ") + text;
    };
    if (port.Patch.Name.isEmpty()) {
        fill(QStringLiteral("Gene-AucunPatch"));
        return;
    }
    QFile file(AppDir + QStringLiteral("lbp/") + port.Patch.Name + QStringLiteral(".lbp"));
    if (!file.open(QIODevice::ReadOnly)) {
        fill(QStringLiteral("Gene-FichierPatchNonTrouve"));
        return;
    }
    while (lines.size() < MaxPatchLines && !file.atEnd()) {
        QByteArray line = file.readLine();
        // Both '\n' and '\r' are stripped, so files with CRLF line ends give clean names.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines << QString::number(lines.size()) + QStringLiteral(" - ") + Cp1252::decode(line);
    }
}

// ---------------------------------------------------------------------------------------------
// Channel set-up

bool cMidi::EffectsOn() const
{
    const cConfig* cfg = Config.get();
    // Without settings, effects are rendered.
    if (!cfg)
        return true;
    return Exporting ? cfg->ExportEffects : cfg->PlayEffects;
}

// Playback is stopped, tracks counted and ports opened, in that order. Every track then gets its
// pitch-bend range, even when opening failed, and the tempo queue is replaced with an empty one.
// When full is set, each track gets its channel's instrument, volume, pan and effect levels from
// the song's table for its port and channel. Otherwise only the cursor track is touched: pan is
// centred (8 gives 64) and the effects are set to 0, while its program and volume are left alone.
// The result is OpenPorts' answer.
bool cMidi::InitChannels(cPartition& song, bool full)
{
    LogEngineOperation("InitChannels");
    Streaming = false;
    StopPlayback();
    CountPortTracks(song);
    const bool ok = OpenPorts();

    for (const cPiste* t = song.FirstTrack; t; t = t->Next)
        SendPitchBendRange(*t);

    SetPlaybackTempo(song.Tempo);
    TempoQueue = std::make_unique<cBasePile>();

    if (full) {
        for (const cPiste* t = song.FirstTrack; t; t = t->Next) {
            const TCanalMidi& c = song.Canal(PortOf(*t), ChannelOf(t->Channel));
            SendProgramChange(*t, c.Instrument);
            SendVolume(*t, c.Volume);
            SendPan(*t, c.Balance);
            SendChorus(*t, c.Chorus);
            SendReverb(*t, c.Reverb);
            SendPhaser(*t, c.Phaser);
            SendTremolo(*t, c.Tremolo);
        }
    } else if (const cPiste* t = song.TrackAt(song.Cursor.TrackNo)) {
        SendPan(*t, 8);
        SendChorus(*t, 0);
        SendReverb(*t, 0);
        SendPhaser(*t, 0);
        SendTremolo(*t, 0);
    }
    return ok;
}

// The status is kind plus channel minus one: 0xC0 on channel 10 gives 0xC9. While exporting, the
// message goes to the file writer unless toPortOnly is set. When no writer is set, the message is
// dropped. SetupMessage keeps the last message built.
void cMidi::SendOnChannel(const cPiste& track, int channel, uint8_t kind, int data1, int data2, bool toPortOnly)
{
    SetupMessage = MidiOutEvent();
    SetupMessage.status = uint8_t(kind + ChannelOf(channel) - 1);
    SetupMessage.data1 = uint8_t(std::clamp(data1, 0, 127));
    SetupMessage.data2 = uint8_t(std::clamp(data2, 0, 127));
    if (Exporting && !toPortOnly) {
        if (MidiFileWrite)
            MidiFileWrite(SmfHandle, SmfTrack, SetupMessage);
    } else {
        MidiOutPut(Port(PortOf(track)).Handle, SetupMessage);
    }
}

// The effects channel gets the same message only when it differs, so nothing is sent twice.
void cMidi::SendChannelMessage(const cPiste& track, uint8_t kind, int data1, int data2, bool toPortOnly)
{
    const int main = ChannelOf(track.Channel);
    const int effects = ChannelOf(track.EffectsChannel);
    SendOnChannel(track, main, kind, data1, data2, toPortOnly);
    if (effects != main)
        SendOnChannel(track, effects, kind, data1, data2, toPortOnly);
}

// The standard MIDI sequence selects RPN 0 (controllers 101 and 100 set to 0) and sets the range
// in semitones with data entry 6: 2 with the port's bend limit, 12 without. Pitch bend is then
// centred (LSB 0, MSB 64). The loop runs a second time only for a distinct effects channel.
void cMidi::SendPitchBendRange(const cPiste& track)
{
    const int range = LimitBend[std::size_t(PortOf(track))] ? 2 : 12;
    const int main = ChannelOf(track.Channel);
    const int effects = ChannelOf(track.EffectsChannel);
    // Each channel gets its whole sequence, the main channel first.
    for (int c : {main, effects}) {
        SendOnChannel(track, c, 0xB0, 100, 0, false);
        SendOnChannel(track, c, 0xB0, 101, 0, false);
        SendOnChannel(track, c, 0xB0, 6, range, false);
        SendOnChannel(track, c, 0xE0, 0, 64, false);
        if (effects == main)
            break;
    }
}

void cMidi::SendProgramChange(const cPiste& track, int program)
{
    // A negative program is sent as program 0.
    SendChannelMessage(track, 0xC0, program < 0 ? 0 : program, 0);
}

void cMidi::SendController(const cPiste& track, int controller, int value)
{
    SendChannelMessage(track, 0xB0, controller, ControllerValue(value));
}

void cMidi::SendVolume(const cPiste& track, int value) { SendController(track, 7, value); }
void cMidi::SendPan(const cPiste& track, int value) { SendController(track, 10, value); }
void cMidi::SendChorus(const cPiste& track, int value) { SendController(track, 93, value); }
void cMidi::SendReverb(const cPiste& track, int value) { SendController(track, 91, value); }
void cMidi::SendPhaser(const cPiste& track, int value) { SendController(track, 92, value); }
void cMidi::SendTremolo(const cPiste& track, int value) { SendController(track, 95, value); }

void cMidi::AllNotesOff(const cPiste& track)
{
    // Controller 123 turns all notes off; toPortOnly keeps it out of an exported file.
    SendChannelMessage(track, 0xB0, 123, 0, true);
}

// The first pass finds whether any track is soloed. The second silences muted tracks and, under
// solo, every track that is not soloed. For example, with A soloed and B plain, B is silenced.
// Nothing is turned back on here.
void cMidi::UpdateSoloMute(const cPartition& song)
{
    SoloActive = false;
    for (const cPiste* t = song.FirstTrack; t; t = t->Next)
        SoloActive = SoloActive || t->Solo;
    for (const cPiste* t = song.FirstTrack; t; t = t->Next)
        if (t->Mute || (SoloActive && !t->Solo))
            AllNotesOff(*t);
}

void cMidi::CopyChannelSettings(cPartition& song, int fromPort, int fromChannel, int toPort, int toChannel)
{
    auto valid = [](int port, int channel) {
        return port >= 1 && port <= cPartition::PortCount && channel >= 1 && channel <= cPartition::ChannelsPerPort;
    };
    // An out-of-range port or channel on either side leaves the song unchanged.
    if (!valid(fromPort, fromChannel) || !valid(toPort, toChannel))
        return;
    // The source is copied by value, so copying a channel onto itself leaves it as it was.
    const TCanalMidi source = song.Canal(fromPort, fromChannel);
    TCanalMidi& target = song.Canal(toPort, toChannel);
    target.Instrument = source.Instrument;
    target.Volume = source.Volume;
    target.Balance = source.Balance;
    target.Chorus = source.Chorus;
    target.Reverb = source.Reverb;
    target.Phaser = source.Phaser;
    target.Tremolo = source.Tremolo;
}
