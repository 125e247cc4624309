#pragma once
// Shared pieces of the engine tests: settings for the life of a test, fake neighbours that record
// what the engine asks of the main window and the score view, small song builders, and a rig
// with a virtual-time MIDI library whose device 0 records what it is sent.

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "../common/ServiceGuard.h"
#include "midi/cMidi.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "platform/MidiRecordingDevice.h"
#include "settings/cConfig.h"

namespace enginetest {

constexpr qint64 kMs = 1000000;

// A fresh settings object for the life of a test: effects and repeats played, full metronome.
class ConfigGuard {
public:
    ConfigGuard()
        : previous_(std::move(Config))
    {
        Config = std::make_unique<cConfig>();
        Config->PlayEffects = true;
        Config->PlayRepeats = true;
        Config->MetronomeVolume = 16;
        Config->JouerPendantSaisie = true;
    }
    ~ConfigGuard() { Config = std::move(previous_); }
    ConfigGuard(const ConfigGuard&) = delete;
    ConfigGuard& operator=(const ConfigGuard&) = delete;

private:
    std::unique_ptr<cConfig> previous_;
};

struct FakeMainWindow : NullMainWindowServices {
    std::vector<QString> titles;
    bool midiTimer = false;
    bool displayTimer = false;
    std::vector<std::pair<bool, QString>> buttons;
    bool canChangePort = true;
    int waveExportsFinished = 0;
    QStringList goTo;
    QStringList playFrom;
    bool hasMarkers = false;
    bool browser = false;
    int jumpAfter = 0;
    int nextFiles = 0;

    void SetWindowTitle(const QString& title) override { titles.push_back(title); }
    void ShowPlaybackButtons(bool playing, const QString& action) override { buttons.emplace_back(playing, action); }
    void SetPlaybackTimers(bool midi, bool display) override
    {
        midiTimer = midi;
        displayTimer = display;
    }
    void FinishWaveExport() override { ++waveExportsFinished; }
    void SetMixerCanChangePort(bool allowed) override { canChangePort = allowed; }
    void SetMarkerMenus(const QStringList& g, const QStringList& p, bool has) override
    {
        goTo = g;
        playFrom = p;
        hasMarkers = has;
    }
    bool BrowserMode() const override { return browser; }
    int BrowserJumpAfter() const override { return jumpAfter; }
    bool BrowserFileListVisible() const override { return true; }
    void BrowserSelectNextFile() override { ++nextFiles; }
    std::vector<bool> editing;
    int rows = 0;
    void SetEditingEnabled(bool enabled) override { editing.push_back(enabled); }
    void RefreshOrchestreGridRow(cPiste*, int, bool) override { ++rows; }
};

struct FakeView : NullScoreViewServices {
    std::vector<cMesurePiste*> barChanged;

    void BarChanged(cMesurePiste* cell) override { barChanged.push_back(cell); }
};

// A song of `bars` 4/4 bars and `tracks` six-string tracks in standard tuning; track k plays on
// port 1, main channel 2k - 1 and effects channel 2k. Cells are empty until filled.
inline std::unique_ptr<cPartition> MakeSong(int bars, int tracks = 1)
{
    auto song = std::make_unique<cPartition>();
    song->InitNewSong();
    while (song->BarCount < bars)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    while (song->TrackCount < tracks) {
        cPiste* t = song->InsertTrackAfter(song->LastTrack());
        song->ResetTrack(t, false);
    }
    int k = 1;
    for (cPiste* t = song->FirstTrack; t; t = t->Next, ++k) {
        t->Port = 1;
        t->Channel = 2 * k - 1;
        t->EffectsChannel = 2 * k;
    }
    for (cMesure* b = song->FirstBar; b; b = b->Next) {
        b->ComputeDuration();
        for (cMesurePiste* c = b->FirstCell; c; c = c->NextInBar)
            c->DeleteAllBeats();
    }
    song->ResetCursor();
    return song;
}

// Appends a beat of the given duration to a cell (one empty slot per string of its track).
inline cAccord& AddBeat(cMesurePiste& cell, int8_t duration = DurQuarter, bool dotted = false, int tuplet = 1)
{
    cAccord* beat = cell.InsertBeatAfter(cell.LastBeat());
    cell.ResetBeat(*beat, cell.Piste->StringCount);
    beat->Duration = duration;
    beat->Dotted = dotted;
    beat->Tuplet = tuplet;
    beat->ComputeTicks(false);
    beat->ApplyDurationToNotes();
    beat->Status = BeatRest;
    cell.CheckDuration();
    return *beat;
}

// Fills a cell with beats of the given durations, all rests.
inline void Fill(cMesurePiste& cell, std::initializer_list<int8_t> durations)
{
    for (int8_t d : durations)
        AddBeat(cell, d);
}

// Puts a note on a string of a beat (the beat becomes normal).
inline cNote& Put(cAccord& beat, int string, int fret, int dynamic = 8, uint8_t type = NoteNormal)
{
    cNote& n = *beat.Note(string);
    n.Type = type;
    n.Fret = int8_t(fret);
    n.Dynamic = uint8_t(dynamic);
    beat.Status = BeatNormal;
    return n;
}

// A one-track song at tempo whose bars each hold four quarter notes on the first string, frets
// 1 to 4.
inline std::unique_ptr<cPartition> QuarterNoteSong(int bars, int tempo)
{
    auto song = MakeSong(bars);
    song->Tempo = tempo;
    for (int b = 1; b <= bars; ++b)
        for (int k = 1; k <= 4; ++k)
            Put(AddBeat(*song->CellAt(b, 1)), 1, k);
    return song;
}

// One queued or received event.
struct Ev {
    double time = 0;
    int status = 0;
    int d1 = 0;
    int d2 = 0;
    bool operator==(const Ev& o) const
    {
        return std::fabs(time - o.time) < 1e-6 && status == o.status && d1 == o.d1 && d2 == o.d2;
    }
};

inline void PrintTo(const Ev& e, std::ostream* os)
{
    *os << "{" << e.time << ", 0x" << std::hex << e.status << std::dec << ", " << e.d1 << ", " << e.d2 << "}";
}

inline std::vector<Ev> EventsOf(const cBasePile& queue)
{
    std::vector<Ev> out;
    for (const cEvtPile& e : queue.Events())
        out.push_back({e.Time, e.Status, e.Data1, e.Data2});
    return out;
}

// The events of a kind (status & 0xF0): 0x90 note-ons, 0x80 note-offs, 0xE0 wheel, 0xB0 ...
inline std::vector<Ev> OfKind(const std::vector<Ev>& events, int kind)
{
    std::vector<Ev> out;
    for (const Ev& e : events)
        if ((e.status & 0xF0) == kind)
            out.push_back(e);
    return out;
}

inline MidiLibrary::Options VirtualOptions(bool synthesizer = false, const QString& soundFont = QString())
{
    MidiLibrary::Options o = MidiLibrary::Offline(synthesizer);
    o.soundFont = soundFont;   // empty: the program's General MIDI SoundFont
    return o;
}

// The engine on a virtual-time library; device 0 (port 1's device) and device 1 record.
struct EngineRig {
    explicit EngineRig(bool synthesizer = false, const QString& soundFont = QString())
        : lib(VirtualOptions(synthesizer, soundFont))
    {
        if (!synthesizer) {
            auto device = std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder A"));
            recorder = device.get();
            lib.AddOutputDevice(std::move(device));
            auto second = std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder B"));
            recorder2 = second.get();
            lib.AddOutputDevice(std::move(second));
        }
        engine = std::make_unique<cMidi>(lib);
    }

    // Renders a whole bar of a song on port 1 into its track queues (no metronome queue when
    // single) and answers the events of the first track.
    std::vector<Ev> Render(cPartition& song, int bar = 1, bool single = true)
    {
        cPile& port = engine->Port(1);
        port.BuildTrackQueues(song, single);
        port.TimeOffset = 0;
        const cMesure& b = *song.BarAt(bar);
        port.QueueBarRange(song, b, 0, b.Duration, false);
        return EventsOf(*port.Queues.front());
    }

    // One 100 ms step of virtual time with the two timers' ticks.
    void Step()
    {
        lib.AdvanceClock(100 * kMs);
        engine->MidiTimerTick();
        engine->AffichageTimerTick();
    }

    // Steps until playback stops (at most `limit` steps); answers the steps taken.
    int RunUntilStopped(int limit = 2000)
    {
        int steps = 0;
        while (engine->Playing() && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }

    struct Seen {
        std::int64_t tick;
        int status, d1, d2;
        bool operator==(const Seen& o) const
        {
            return tick == o.tick && status == o.status && d1 == o.d1 && d2 == o.d2;
        }
        friend void PrintTo(const Seen& s, std::ostream* os)
        {
            *os << "{" << s.tick << ", 0x" << std::hex << s.status << std::dec << ", " << s.d1 << ", " << s.d2 << "}";
        }
    };
    static std::vector<Seen> Received(const MidiRecordingDevice& device)
    {
        std::vector<Seen> out;
        for (const auto& e : device.Entries())
            out.push_back({e.delivery.tick, e.message.Status(), e.message.Data1(), e.message.Data2()});
        return out;
    }
    static std::vector<Seen> NoteOns(const MidiRecordingDevice& device)
    {
        std::vector<Seen> out;
        for (const Seen& s : Received(device))
            if ((s.status & 0xF0) == 0x90 && s.d2 > 0)
                out.push_back(s);
        return out;
    }

    ConfigGuard config;
    FakeMainWindow window;
    FakeView view;
    MainWindowGuard windowGuard{&window};
    ScoreViewGuard viewGuard{&view};
    MidiLibrary lib;
    MidiRecordingDevice* recorder = nullptr;
    MidiRecordingDevice* recorder2 = nullptr;
    std::unique_ptr<cMidi> engine;
};

} // namespace enginetest
