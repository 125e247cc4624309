// The engine's side of the mixer and of the port setup: the mixer services, the setup run and
// the test sound.

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "midi/MidiSetup.h"
#include "midi/TFMIDISetup.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "settings/AppMessageBox.h"
#include "settings/MessageBoxLayout.h"
#include "settings/TextLookup.h"

void cMidi::MixTableFill()
{
    if (Mixer)
        Mixer->MixTableFill();
}

void cMidi::MixTableSyncSelected()
{
    if (Mixer)
        Mixer->MixTableSyncSelected();
}

void cMidi::MixTableSetTrack(int track, int column)
{
    if (Mixer)
        Mixer->MixTableSetTrack(track, column);
}

void cMidi::ShowMidiSetup()
{
    MainWindow().ExecuteStop();
    StopPlayback();
    ClosePorts();
    ListPatchFiles();
    {
        MidiSetupModel model(*this);
        MidiSetupChoice choice = model.Initial();
        const bool ok = RunSetupDialog ? RunSetupDialog(model, choice) : TFMIDISetup::Run(model, choice);
        if (ok) {
            model.Apply(choice);
            if (Mixer)
                Mixer->RefreshInstrumentLists();
        }
        // Closing the dialog stops the test sound and closes what it opened.
        StopPlayback();
        CloseTestPort();
        ClosePorts();
    }
    MixTableSyncSelected();
    if (CurrentSong)
        CountPortTracks(*CurrentSong);
    OpenPorts();
}

void cMidi::CloseTestPort()
{
    if (testHandle_ != 0)
        lib_.CloseMidiOut(testHandle_);
    testHandle_ = 0;
    testDevice_ = -1;
}

bool cMidi::PlayTestSound(int device, const cPartition* song)
{
    if (device < 0 || device >= DeviceNames.size())
        return false;
    StopPlayback();
    // A port that already has the device open plays it; the device is never opened twice.
    MidiHandle handle = 0;
    for (int n = 1; n <= PortCount && handle == 0; ++n)
        if (Port(n).Open && PortConfig[std::size_t(n)].DeviceIndex == device)
            handle = Port(n).Handle;
    if (handle == 0 && testHandle_ != 0 && testDevice_ == device)
        handle = testHandle_;
    if (Sync == 0)
        Sync = lib_.OpenSync();
    if (handle == 0) {
        CloseTestPort();
        handle = lib_.OpenMidiOut(device, Sync);
        if (!OutputOpened(handle)) {
            ReportOutputNotOpened(DeviceNames[device]);
            return false;
        }
        testHandle_ = handle;
        testDevice_ = device;
    }

    // The sound: the open strings of the cursor track from the lowest, one a quarter note apart,
    // each held for a whole note, on the track's main channel with its instrument.
    std::vector<int> pitches;
    int channel = 1;
    int program = 24;
    const cPiste* track = song ? song->TrackAt(song->Cursor.TrackNo) : nullptr;
    if (track) {
        channel = std::clamp<int>(track->Channel, 1, 16);
        program = song->Canal(std::clamp<int>(track->Port, 1, PortCount), channel).Instrument;
        for (int s = std::min<int>(track->StringCount, cPiste::MaxStrings); s >= 1; --s)
            if (track->Tuning[std::size_t(s - 1)] >= 0)
                pitches.push_back(track->Tuning[std::size_t(s - 1)] + track->Capo);
    } else {
        pitches = {40, 45, 50, 55, 59, 64};
    }
    struct Timed {
        quint32 tick;
        quint8 status, data1, data2;
    };
    std::vector<Timed> events;
    const quint8 ch = quint8(channel - 1);
    events.push_back({0, quint8(0xC0 + ch), quint8(std::clamp(program, 0, 127)), 0});
    for (std::size_t k = 0; k < pitches.size(); ++k) {
        const quint8 pitch = quint8(std::clamp(pitches[k], 0, 127));
        events.push_back({quint32(480 * k), quint8(0x90 + ch), pitch, 127});
        events.push_back({quint32(480 * k + 1920), quint8(0x80 + ch), pitch, 50});
    }
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) { return a.tick < b.tick; });

    lib_.StopSync(Sync);
    lib_.SetTempo(Sync, 60000000 / 300);
    quint32 last = 0;
    for (const Timed& e : events) {
        MidiOutEvent out;
        out.delta = e.tick - last;
        out.status = e.status;
        out.data1 = e.data1;
        out.data2 = e.data2;
        MidiOutPut(handle, out);
        last = e.tick;
    }
    lib_.StartSync(Sync);
    playing_ = false;
    return true;
}
