#pragma once
// The MIDI library the playback engine plays through: the device list, sync clocks and output
// ports taking delta-timed events, with the calls in the shape the engine makes them.
//
// Devices: 0 is the built-in synthesizer (FluidSynth with the General MIDI SoundFont), then the
// ALSA sequencer ports found when the library was made, then any device added by the program or a
// test (the recording device).
//
// Timing: every event handed to a port is due at the previous event's tick on that port plus its
// delta, on the port's sync clock (480 ticks a quarter note, tempo in microseconds a quarter
// note). A dispatcher delivers each event at its due time, whatever the main thread is doing; in
// virtual time the clock only moves when advanced by hand, and the synthesizer renders its samples
// between the events (offline mode).
//
// Notifications: "can take more" (MidiLibraryRefill) when a port's queue runs low, and "timed
// output ended" (MidiLibraryDone) when a port has sent everything it was given. They are queued to
// the thread the library lives in (the main thread) and emitted there from its event loop, never
// from inside a library call; a notification that no longer holds by then (the clock was stopped
// or restarted, or more events were handed to the port) is dropped.
//
// All calls are made from the thread the library lives in.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "platform/MidiDispatcher.h"
#include "platform/MidiOutEvent.h"
#include "platform/MidiOutputDevice.h"

class SynthDevice;

class MidiLibrary : public QObject {
    Q_OBJECT

public:
    static constexpr quint32 kVersion = 100;

    struct Options {
        MidiTimeMode time = MidiTimeMode::Real;
        bool synthesizer = true;       // device 0 is the built-in synthesizer
        bool sequencerPorts = true;    // list the ALSA sequencer ports
        bool audioOutput = true;       // the live synthesizer plays through the audio output
        bool realtimePriority = true;  // the dispatcher asks for a real-time class
        QString soundFont;             // empty: the General MIDI SoundFont
        int sampleRate = 44100;
        std::size_t refillMark = 128;  // queue length at which a port asks for more
    };

    // Options for a library that only renders: virtual time, no sequencer ports, no audio output,
    // no real-time priority; with or without the built-in synthesizer.
    static Options Offline(bool synthesizer);

    // The program's library: the real clock, the synthesizer and the sequencer ports.
    MidiLibrary();
    explicit MidiLibrary(const Options& options);
    ~MidiLibrary() override;

    // --- the calls the playback engine makes ---
    quint32 GetMaxMidiVersion() const { return kVersion; }
    int GetNumOutDevices() const;
    // The device's name; empty for a device number out of range.
    QString GetMidiOutDescription(int device) const;
    // A new sync clock, stopped, at 120 quarter notes a minute.
    MidiHandle OpenSync();
    void CloseSync(MidiHandle sync);
    // Opens an output port on a device, timed by the sync clock; 0 when the device does not open
    // (or the device or the clock is unknown). Handles are never 0 or 2.
    MidiHandle OpenMidiOut(int device, MidiHandle sync);
    // Notes the port started and has not ended are ended first.
    void CloseMidiOut(MidiHandle port);
    // Restarts the clock at tick 0; the events already handed to its ports play from there.
    void StartSync(MidiHandle sync);
    // Stops the clock and ends the timed output: what has not been played is dropped and the
    // notes sounding on its ports get their note-off; the next event handed to a port counts its
    // delta from tick 0 again.
    void StopSync(MidiHandle sync);
    // Ticks since StartSync at the tempo in force; frozen while stopped.
    quint32 GetPosition(MidiHandle sync) const;
    void SetTempo(MidiHandle sync, quint32 microsecondsPerQuarter);
    // Hands one event to a port; false (nothing sent) for a port that is not open.
    bool PutMidiOut(MidiHandle port, const MidiOutEvent& event);

    // --- set-up, offline mode and tests ---
    // Adds a device at the end of the list; returns its number.
    int AddOutputDevice(std::unique_ptr<MidiOutputDevice> device);
    MidiOutputDevice* OutputDevice(int device) const;
    // The port's device plays silently (see MidiOutputDevice::PlaysSilently); false for a port
    // that is not open.
    bool PortPlaysSilently(MidiHandle port) const;
    // The built-in synthesizer, or nullptr when the library was made without it.
    SynthDevice* Synthesizer() const;
    MidiTimeMode TimeMode() const;
    bool RealtimeDispatch() const;
    // Virtual time: runs the clocks forward by ns, delivering what falls due on the way.
    void AdvanceClock(qint64 ns);
    // Virtual time: runs forward until the sync clock reaches the tick.
    void AdvanceClockToTick(MidiHandle sync, quint32 tick);
    quint32 Tempo(MidiHandle sync) const;
    bool SyncRunning(MidiHandle sync) const;
    std::size_t PendingEvents(MidiHandle port) const;

signals:
    void MidiLibraryRefill(quint32 port);
    void MidiLibraryDone(quint32 port);

private:
    struct OpenPort {
        int device = -1;
        MidiHandle sync = 0;
    };

    MidiHandle NewHandle();
    void PostNotice(const MidiNotice& notice);
    void DeliverNotice(const MidiNotice& notice);

    Options options_;
    std::unique_ptr<MidiDispatcher> dispatcher_;
    std::vector<std::unique_ptr<MidiOutputDevice>> devices_;
    std::vector<int> deviceUsers_;
    SynthDevice* synth_ = nullptr;
    std::vector<MidiHandle> syncs_;
    std::vector<std::pair<MidiHandle, OpenPort>> ports_;
    MidiHandle lastHandle_ = 0;
};

// The library the program plays through: the one installed, or else a library of the machine
// (real clock, synthesizer, sequencer ports) made on first use.
MidiLibrary& MidiLib();
// Installs a library (not owned), e.g. a virtual-time one in tests; nullptr goes back to the
// machine's.
void InstallMidiLibrary(MidiLibrary* library);
