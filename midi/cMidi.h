#pragma once
// The playback engine: the one object through which the program makes sound. It knows the MIDI
// library's output devices and the instrument-name lists, keeps the configuration of four output
// ports, renders the song bar by bar into per-track queues of each port (cPile), hands them to
// the library a quarter note ahead of its clock, follows the clock with the edit cursor and sets
// up the channels before anything is played.
//
// Everything runs on the main thread. The main window drives playback with two 100 ms timers:
// MidiTimerTick (the output pump) and AffichageTimerTick (the display); the engine tells it
// through MainWindowServices::SetPlaybackTimers when they are to run.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "midi/MidiQueues.h"
#include "midi/cPile.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "platform/MidiOutEvent.h"

class MidiLibrary;
class MidiSetupModel;
struct MidiSetupChoice;

// An instrument-name list: its name (empty for none) and at most 128 lines "n - name".
struct cPatchInstrument {
    QString Name;
    QStringList Lines;
};

// What the engine asks of the mixer of the main window (the mixer binding answers).
class MixerHooks {
public:
    virtual ~MixerHooks() = default;
    virtual void MixTableFill() = 0;
    virtual void MixTableSyncSelected() = 0;
    virtual void MixTableSetTrack(int track, int field) = 0;
    // The ports' instrument-name lists changed.
    virtual void RefreshInstrumentLists() = 0;
};

// The configuration of one output port.
struct cPortSortieConfig {
    int32_t DeviceIndex = -1;      // -1: no device
    QString DeviceName;
    cPatchInstrument Patch;
};

class cMidi : public MidiServices {
public:
    static constexpr int PortCount = 4;
    // The longest play order: every bar of the largest song four times over, so that a song
    // without repeats always plays and exports whole. Longer orders (repeats, or marks that never
    // end) stop there, with PlayOrderCut set.
    static constexpr int MaxPlayOrder = 4 * cPartition::MaxBars;
    static constexpr int MaxPatchLines = 128;

    // Creates the engine on a library (the program's by default) and installs it as the MIDI
    // neighbour of the model.
    explicit cMidi(MidiLibrary& library);
    cMidi();
    ~cMidi() override;
    cMidi(const cMidi&) = delete;
    cMidi& operator=(const cMidi&) = delete;

    MidiLibrary& Library() const { return lib_; }

    // --- devices, lists and ports ---
    quint32 LibraryVersion = 0;
    QStringList DeviceNames;                            // index = library device number
    QStringList InstrumentLists;                        // names of the lists found in lbp/
    std::array<cPortSortieConfig, PortCount + 1> PortConfig;   // [1..4]
    std::array<bool, PortCount + 1> LimitBend{};               // [1..4]: bend range 2 instead of 12
    MidiOutEvent SetupMessage;                          // the last set-up message sent
    MidiHandle Sync = 0;                                // the sync clock, 0 when not opened

    cPile& Port(int n) const { return *Ports[std::size_t(n)]; }

    void CountPortTracks(const cPartition& song);
    bool OpenPorts();
    void ClosePorts();
    QString PortDeviceName(int index) const;
    // Rebuilds InstrumentLists from the files *.lbp of AppDir + "lbp/".
    void ListPatchFiles();
    // Rebuilds a port's list (at most 128 lines) from its list name.
    static void LoadPatchFile(cPortSortieConfig& port);
    void MidiOutPut(MidiHandle handle, const MidiOutEvent& event);

    // --- the tempo queue, the metronome and the state of a playback ---
    std::unique_ptr<cBasePile> TempoQueue;
    int32_t QueuedTempo = 0;        // tempo at the end of what has been queued
    int32_t EffectiveTempo = 0;     // tempo times the speed coefficient (window title)
    bool Loop = false;
    bool MetronomeOn = false;
    std::unique_ptr<cPiste> MetronomeTrack;
    bool CountDownOn = false;
    bool CountDownActive = false;
    double CountDownLength = 0;
    cMesure* CurrentBar = nullptr;  // the bar most recently queued
    bool CurrentBarMode = false;
    double SpeedCoefficient = 0.5;
    bool CoefficientOn = false;
    bool TrainerOn = false;
    bool TrainerValuesSet = false;
    int32_t TrainerStartBar = 0;
    int32_t TrainerEndBar = 0;
    int32_t TrainerStartTempo = 0;
    int32_t TrainerEndTempo = 0;
    int32_t TrainerStep = 0;
    int32_t TrainerPassTempo = 0;
    bool PlayFromMarker = false;
    int32_t MarkerBar = 0;
    cMesurePiste* FollowedCell = nullptr;
    cAccord* CurrentBeat = nullptr;
    int32_t CurrentBarNo = 0;
    int32_t CurrentBeatNo = 0;
    double BeatStart = 0;
    double BarEnd = 0;
    int32_t BarsPlayed = 0;
    int32_t JumpAfterCount = 5000;
    QString SavedPlayAction;        // the play action put back on the play button at stop
    TCurseur SavedCursor;           // the cursor of a current-bar play
    bool SoloActive = false;
    bool Streaming = false;         // the MIDI-import preview streams events
    std::array<int32_t, MaxPlayOrder + 1> PlayOrder{};   // [1..PlayOrderCount]
    int32_t PlayOrderCount = 0;
    // The order stopped at MaxPlayOrder entries before the end of the song.
    bool PlayOrderCut = false;
    int32_t PlayOrderIndex = 0;
    int32_t SmfHandle = 0;
    int32_t SmfTrack = 0;
    bool Exporting = false;         // MIDI file export: set-up messages go to the file writer
    bool CurrentBarRequest = false;
    // The user has been told that a playback was not heard (no sound output): said once.
    bool SilenceReported = false;
    // Writes one set-up message into the open MIDI file while exporting.
    std::function<void(int32_t smfHandle, int32_t smfTrack, const MidiOutEvent& event)> MidiFileWrite;

    // The main window's playback timers (their ticks do nothing while disabled).
    bool MidiTimerEnabled = false;
    bool AffichageTimerEnabled = false;
    void MidiTimerTick();
    void AffichageTimerTick();

    // The song being played (the one StartPlayback was given), nullptr when stopped.
    cPartition* PlayedSong() const { return song_; }

    // --- playback control ---
    void BuildPlayOrder(const cPartition& song, bool followRepeats);
    int PlayOrderPosition(int bar) const;
    bool QueueNextBar();
    void PlaybackTick();
    // Re-points the current beat of the followed cell at an offset from the start of its bar.
    void SeekInBar(double offset);
    void BrowserAdvance();
    void SetPlaybackTempo(int bpm) override;
    void SetMetronome(bool on);
    void SetCountDown(bool on);

    // --- channel set-up and live controllers ---
    bool InitChannels(cPartition& song, bool full);
    void SendPitchBendRange(const cPiste& track);
    void SendProgramChange(const cPiste& track, int program);
    void SendVolume(const cPiste& track, int value);
    void SendPan(const cPiste& track, int value);
    void SendChorus(const cPiste& track, int value);
    void SendReverb(const cPiste& track, int value);
    void SendPhaser(const cPiste& track, int value);
    void SendTremolo(const cPiste& track, int value);
    void AllNotesOff(const cPiste& track);
    void UpdateSoloMute(const cPartition& song);
    static void CopyChannelSettings(cPartition& song, int fromPort, int fromChannel, int toPort, int toChannel);

    // Whether effects are rendered: "ExportEffects" while exporting, else "PlayEffects".
    bool EffectsOn() const;

    // The "timed output ended" notice of the library: stops when nothing plays and no port of
    // the engine still has events waiting in the library.
    void OutputEnded();

    // --- the mixer and the port setup ---
    // The mixer of the main window (not owned); nullptr without a mixer.
    MixerHooks* Mixer = nullptr;
    // Runs the port setup: stops playback, closes the ports, lists the instrument-name files,
    // shows the dialog, applies it on OK, and opens the ports again.
    void ShowMidiSetup();
    // Replaces the dialog (tests): fills the choice and answers true for OK.
    std::function<bool(MidiSetupModel&, MidiSetupChoice&)> RunSetupDialog;
    // The test sound of a device: the cursor track's open strings (a standard-tuned guitar
    // without a song), lowest first, at 300 quarter notes a minute. It plays on the port that
    // already has the device open, or else on a test port of its own that stays open until
    // CloseTestPort; the song's tempo is left alone.
    bool PlayTestSound(int device, const cPartition* song);
    void CloseTestPort();
    MidiHandle TestPort() const { return testHandle_; }

    // --- MidiServices ---
    void MixTableFill() override;
    void MixTableSyncSelected() override;
    void MixTableSetTrack(int track, int column) override;
    bool Playing() const override { return playing_; }
    void PlayCurrentBeat(cPartition& song) override;
    void StartPlayback(cPartition& song) override;
    void StopPlayback() override;
    void BuildMarkerMenus() override;
    int CurrentTempo() const override { return EffectiveTempo; }
    bool SpeedTrainerValues(TSpeedTrainerValues& values) const override;
    void StartSpeedTrainer(cPartition& song, const TSpeedTrainerValues& values) override;
    int OutputPortDevice(int port) const override;
    QString OutputPortDeviceName(int port) const override;
    QString OutputPortPatchName(int port) const override;
    // The cursor went to another cell of the bar being played (another track): it becomes the
    // followed cell, and the current beat is the one at the time given.
    void SeekInBar(cMesurePiste* cell, double time) override;
    int CurrentBarNumber() const override { return CurrentBarNo; }
    int CurrentBeatNumber() const override { return CurrentBeatNo; }
    // Sets or clears the playing flag alone (a click in the score clears it before stopping).
    void SetPlaying(bool playing) override { playing_ = playing; }

private:
    // An output that could not be opened: the user is told to close the program using it. The
    // library answers 0 or 2 for such an output.
    static bool OutputOpened(MidiHandle handle) { return handle != 0 && handle != 2; }
    static void ReportOutputNotOpened(const QString& deviceName);

    void SendOnChannel(const cPiste& track, int channel, uint8_t kind, int data1, int data2, bool toPortOnly);
    void SendChannelMessage(const cPiste& track, uint8_t kind, int data1, int data2, bool toPortOnly = false);
    void SendController(const cPiste& track, int controller, int value);
    void MoveCursorToPlayback(cPartition& song, bool barChanged);
    bool PortPlays(int n) const;
    // A port that plays nothing although tracks of the played song are routed to it: only the
    // tempo changes of its tracks are queued.
    bool PortKeepsTempoOnly(int n) const;
    // The playback is not heard: no port plays (every port of the song's tracks is without a
    // device or did not open), or some port plays on a device that nobody hears.
    bool PlaysSilently() const;

    MidiLibrary& lib_;
    MidiHandle testHandle_ = 0;
    int testDevice_ = -1;
    bool playing_ = false;
    cPartition* song_ = nullptr;
    std::array<std::unique_ptr<cPile>, PortCount + 1> Ports;   // [1..4]
};

// The engine of the program: created and freed by the main window; null before and after.
extern std::unique_ptr<cMidi> MidiEngine;
