// Queues, merging, the pump and the flush of a port; opening ports; channel set-up messages;
// instrument-name lists.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EngineTestUtil.h"
#include "MidiFileTestUtil.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"

using namespace enginetest;

namespace {

using Seen = EngineRig::Seen;

// Opens port 1 for a song (its tracks routed there) and builds its queues.
cPile& OpenPort1(EngineRig& rig, cPartition& song, bool single = false)
{
    // Returns through EXPECT rather than ASSERT, since gtest's ASSERT macros work only in
    // functions returning void. Tracks are counted before the ports open, and queues are built
    // once port 1 is open.
    rig.engine->CountPortTracks(song);
    EXPECT_TRUE(rig.engine->OpenPorts());
    cPile& port = rig.engine->Port(1);
    port.BuildTrackQueues(song, single);
    return port;
}

// Runs the clock long enough for everything handed to the ports to arrive.
void Deliver(EngineRig& rig)
{
    rig.lib.StartSync(rig.engine->Sync);
    // Twenty seconds of virtual time after starting the sync.
    rig.lib.AdvanceClock(20000 * kMs);
}

} // namespace

// --- queues -----------------------------------------------------------------------------------

TEST(Queues, KeepTimeOrderAndTheOrderOfEqualTimes)
{
    cBasePile q;
    // The arguments are status, data 1, time and data 2.
    q.AddEvent(0x90, 1, 100, 0);
    q.AddEvent(0x90, 2, 50, 0);
    q.AddEvent(0x90, 3, 100, 0);
    q.AddEvent(0x90, 4, 0, 0);
    q.AddEvent(0x90, 5, 50, 0);
    std::vector<int> order;
    cEvtPile e;
    while (q.PopEvent(e))
        order.push_back(e.Data1);
    // Pop order is by time, and equal times keep insertion order: 4 at time 0, then 2 and 5 at 50,
    // then 1 and 3 at 100.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 5, 1, 3}));
    EXPECT_TRUE(q.Empty());

    // Far out of order: an event goes back past many later ones, after those of its own time.
    for (int i = 0; i < 40; ++i)
        q.AddEvent(0x90, uint8_t(i), 10.0 * i, 0);
    q.AddEvent(0x90, 100, 55, 0);
    q.AddEvent(0x90, 101, 50, 0);
    q.AddEvent(0x90, 102, 0, 0);
    std::vector<std::pair<double, int>> got;
    for (const cEvtPile& ev : q.Events())
        got.emplace_back(ev.Time, ev.Data1);
    ASSERT_EQ(got.size(), 43u);
    EXPECT_EQ(got[0], std::make_pair(0.0, 0));
    // 102 goes after event 0, the earlier event of the same time.
    EXPECT_EQ(got[1], std::make_pair(0.0, 102));
    EXPECT_EQ(got[6], std::make_pair(50.0, 5));
    EXPECT_EQ(got[7], std::make_pair(50.0, 101));
    // 100, at time 55, sits between time 50's events and event 6 at 60.
    EXPECT_EQ(got[8], std::make_pair(55.0, 100));
    EXPECT_EQ(got[9], std::make_pair(60.0, 6));
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
}

TEST(Queues, MergeTakesEqualTimesInChainOrderWithTheMetronomeLast)
{
    EngineRig rig;
    auto song = MakeSong(1, 2);
    cPile& port = rig.engine->Port(1);
    port.BuildTrackQueues(*song, false);
    ASSERT_EQ(port.Queues.size(), 3u);
    EXPECT_EQ(port.Queues[2]->Track, rig.engine->MetronomeTrack.get());
    // The third queue belongs to the metronome track.
    EXPECT_EQ(port.Queues[2]->Values, (std::array<int32_t, 6>{16, 0, 0, 0, 0, 0}));
    // The metronome's event is added first but must come out last among the time-0 events.
    port.Queues[2]->AddEvent(0x99, 30, 0, 1);
    port.Queues[1]->AddEvent(0x92, 20, 0, 1);
    port.Queues[0]->AddEvent(0x90, 10, 0, 1);
    port.Queues[1]->AddEvent(0x92, 21, 5, 1);
    port.Queues[0]->AddEvent(0x90, 11, 10, 1);
    // Returns the number of events moved to the output: all five.
    EXPECT_EQ(port.MergeQueues(), 5);
    std::vector<int> order;
    for (const cMyEvtMidiOut& r : port.Out.Records())
        order.push_back(r.Data1);
    // Time 0 in queue order (tracks 1 and 2, then the metronome), then 21 at 5 and 11 at 10.
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30, 21, 11}));
    for (const auto& q : port.Queues)
        EXPECT_TRUE(q->Empty());

    // Only one track's queue.
    port.Queues[0]->AddEvent(0x90, 12, 20, 1);
    port.Queues[1]->AddEvent(0x92, 22, 20, 1);
    // Only track 2's queue is merged: one event, and track 1's event stays queued.
    EXPECT_EQ(port.MergeQueues(song->TrackAt(2)), 1);
    EXPECT_FALSE(port.Queues[0]->Empty());
}

TEST(Queues, SingleBuildsOneQueueForTheFirstTrackOfThePort)
{
    EngineRig rig;
    auto song = MakeSong(1, 3);
    // Track 1 moves to port 2, so port 1's first track is track 2.
    song->TrackAt(1)->Port = 2;
    cPile& port = rig.engine->Port(1);
    port.BuildTrackQueues(*song, true);
    ASSERT_EQ(port.Queues.size(), 1u);
    EXPECT_EQ(port.Queues[0]->Track, song->TrackAt(2));
    rig.engine->Port(2).BuildTrackQueues(*song, false);
    // Port 2 gets one queue, for track 1, and no metronome queue.
    EXPECT_EQ(rig.engine->Port(2).Queues.size(), 1u) << "no metronome but on port 1";
}

// --- the pump and the flush -------------------------------------------------------------------

TEST(Pump, HandsAQuarterNoteAheadWithDeltasFromTheLastEventSent)
{
    EngineRig rig;
    auto song = MakeSong(1);
    cPile& port = OpenPort1(rig, *song, true);
    cBasePile& q = *port.Queues[0];
    for (int t : {0, 200, 480, 481, 960})
        q.AddEvent(0xB0, 7, t, t % 128);
    port.MergeQueues();
    port.SendDueEvents(0);
    // SendDueEvents(0) hands out events up to 480 ticks ahead: 0, 200 and 480 go, while 481 and
    // 960 stay.
    EXPECT_EQ(port.Out.Count(), 2u) << "481 and 960 are not due yet";
    // At 480 the horizon is 960, so the rest go.
    port.SendDueEvents(480);
    EXPECT_TRUE(port.Out.Empty());
    Deliver(rig);
    std::vector<std::int64_t> ticks;
    for (const Seen& s : EngineRig::Received(*rig.recorder))
        if (s.status == 0xB0 && s.d1 == 7)
            ticks.push_back(s.tick);
    // Each event arrives at its own tick, so deltas measured from the last sent event lose no
    // time.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{0, 200, 480, 481, 960}));
}

TEST(Pump, EventsBeforeTimeZeroGoAtOnceWithoutShiftingTheOthers)
{
    EngineRig rig;
    auto song = MakeSong(1);
    cPile& port = OpenPort1(rig, *song, true);
    cBasePile& q = *port.Queues[0];
    // Two events before time zero: both go at tick 0.
    q.AddEvent(0x90, 60, -120, 100);
    q.AddEvent(0x80, 60, -1, 80);
    q.AddEvent(0x90, 62, 0, 100);
    q.AddEvent(0x80, 62, 480, 80);
    port.MergeQueues();
    port.SendDueEvents(0);
    Deliver(rig);
    // Seen values are tick, status, data 1 and data 2. The events at 0 and 480 keep their ticks.
    const std::vector<Seen> expected = {{0, 0x90, 60, 100}, {0, 0x80, 60, 80}, {0, 0x90, 62, 100}, {480, 0x80, 62, 80}};
    EXPECT_EQ(EngineRig::Received(*rig.recorder), expected);
}

TEST(Pump, FlushClampsANegativeDeltaInsteadOfWrappingIt)
{
    EngineRig rig;
    auto song = MakeSong(1);
    cPile& port = OpenPort1(rig, *song, true);
    cBasePile& q = *port.Queues[0];
    // The note-on is at −50, so the delta to the note-off is taken from 0, giving tick 100.
    q.AddEvent(0x90, 60, -50, 100);
    q.AddEvent(0x80, 60, 100, 80);
    port.MergeQueues();
    // The sync is started before FlushAll so the flushed events are timed from its start.
    rig.lib.StartSync(rig.engine->Sync);
    port.FlushAll();
    rig.lib.AdvanceClock(2000 * kMs);
    const std::vector<Seen> expected = {{0, 0x90, 60, 100}, {100, 0x80, 60, 80}};
    EXPECT_EQ(EngineRig::Received(*rig.recorder), expected);
}

TEST(Pump, MutedAndNonSoloTracksLoseTheirNotesButKeepTheirControllers)
{
    struct Case {
        std::string name;
        bool mute1, solo2, metronomeOn;
        std::vector<int> heard;   // data 1 of the note and wheel events that went out
    };
    // Wheel events count as notes: muting or a solo elsewhere drops them with the notes, while
    // controllers and program changes always go.
    const std::vector<Case> cases = {
        {"all open", false, false, true, {10, 11, 20, 21, 30}},
        {"track 1 muted", true, false, true, {20, 21, 30}},
        {"track 2 solo: track 1 silent, the metronome not", false, true, true, {20, 21, 30}},
        {"metronome off", false, false, false, {10, 11, 20, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        auto song = MakeSong(1, 2);
        song->TrackAt(1)->Mute = c.mute1;
        song->TrackAt(2)->Solo = c.solo2;
        rig.engine->SetMetronome(c.metronomeOn);
        cPile& port = OpenPort1(rig, *song);
        rig.engine->UpdateSoloMute(*song);
        port.Queues[0]->AddEvent(0x90, 10, 0, 100);
        port.Queues[0]->AddEvent(0xE1, 11, 0, 64);
        port.Queues[0]->AddEvent(0xB0, 7, 0, 99);     // a controller: always sent
        port.Queues[0]->AddEvent(0xC0, 5, 0, 0);      // a program change: always sent
        port.Queues[1]->AddEvent(0x92, 20, 0, 100);
        port.Queues[1]->AddEvent(0xE3, 21, 0, 64);
        port.Queues[2]->AddEvent(0x99, 30, 0, 90);
        port.MergeQueues();
        // Cleared so the all-notes-off messages UpdateSoloMute may send are not counted.
        rig.recorder->Clear();
        port.SendDueEvents(0);
        Deliver(rig);
        std::vector<int> heard;
        bool controller = false, program = false;
        for (const Seen& s : EngineRig::Received(*rig.recorder)) {
            const int kind = s.status & 0xF0;
            if (kind == 0x90 || kind == 0xE0)
                heard.push_back(kind == 0xE0 ? (s.status == 0xE1 ? 11 : 21) : s.d1);
            controller = controller || (s.status == 0xB0 && s.d1 == 7 && s.d2 == 99);
            program = program || (s.status == 0xC0 && s.d1 == 5);
        }
        EXPECT_EQ(heard, c.heard);
        EXPECT_TRUE(controller);
        EXPECT_TRUE(program);
    }
}

// --- ports ------------------------------------------------------------------------------------

TEST(Ports, APortWithoutDeviceNeverOpensAndAFailureStopsTheOpening)
{
    EngineRig rig;
    auto song = MakeSong(1, 4);
    for (int t = 1; t <= 4; ++t)
        song->TrackAt(t)->Port = t;
    // Port 1 on the recorder, port 2 on a device that refuses to open, port 3 on the second
    // recorder, port 4 without a device.
    auto refusing = std::make_unique<MidiRecordingDevice>(QStringLiteral("Busy"));
    refusing->SetOpenFails(true);
    // AddOutputDevice returns the new device's index.
    const int busy = rig.lib.AddOutputDevice(std::move(refusing));
    rig.engine->PortConfig[2].DeviceIndex = busy;
    rig.engine->PortConfig[2].DeviceName = QStringLiteral("Busy");
    rig.engine->PortConfig[3].DeviceIndex = 1;
    rig.engine->PortConfig[4].DeviceIndex = -1;

    miditest::EnglishTexts texts;
    MessageBoxScript boxes;
    rig.engine->CountPortTracks(*song);
    // Port 4 has no device, so its track is not counted there.
    EXPECT_EQ(rig.engine->Port(4).TrackCount, 0) << "no device, no tracks";
    EXPECT_FALSE(rig.engine->OpenPorts());
    EXPECT_TRUE(rig.engine->Port(1).Open);
    EXPECT_FALSE(rig.engine->Port(2).Open);
    EXPECT_FALSE(rig.engine->Port(3).Open) << "ports after the failing one wait for the next attempt";
    EXPECT_FALSE(rig.engine->Port(4).Open);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // A single error box, naming the device.
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("Busy"))) << "the message names the device";

    // The device is free again: the next attempt opens ports 2 and 3.
    rig.engine->PortConfig[2].DeviceIndex = 1;
    // Port 2 moves to the second recorder and port 3 to the first.
    rig.engine->PortConfig[3].DeviceIndex = 0;
    // Ports are closed before the second attempt.
    rig.engine->ClosePorts();
    EXPECT_TRUE(rig.engine->OpenPorts());
    EXPECT_TRUE(rig.engine->Port(2).Open);
    EXPECT_TRUE(rig.engine->Port(3).Open);
    // The successful attempt adds no box.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(Ports, CreationTakesTheDevicesAndListsNamedInTheSettings)
{
    ConfigGuard config;
    Config->MidiOut[2] = QStringLiteral("Recorder B");
    // No device is called "Nowhere", so port 3 ends up with no device.
    Config->MidiOut[3] = QStringLiteral("Nowhere");
    Config->PatchInstr[2] = QStringLiteral("General MIDI");
    Config->LimitBend[4] = true;
    MidiLibrary lib(VirtualOptions());
    lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder A")));
    lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder B")));
    cMidi engine(lib);
    EXPECT_EQ(&Midi(), &engine) << "the engine is the model's MIDI neighbour";
    // Port 1 has no name in the settings and takes device 0.
    EXPECT_EQ(engine.OutputPortDevice(1), 0) << "port 1 takes the first device";
    EXPECT_EQ(engine.OutputPortDeviceName(1), QStringLiteral("Recorder A"));
    EXPECT_EQ(engine.OutputPortDevice(2), 1);
    // A name missing from the device list gives −1 and an empty device name.
    EXPECT_EQ(engine.OutputPortDevice(3), -1) << "a device not in the list";
    EXPECT_TRUE(engine.OutputPortDeviceName(3).isEmpty());
    EXPECT_TRUE(engine.PortDeviceName(-1).startsWith(QStringLiteral("-")));
    EXPECT_EQ(engine.OutputPortPatchName(1), QStringLiteral("General MIDI")) << "preferred for port 1";
    EXPECT_EQ(engine.OutputPortPatchName(2), QStringLiteral("General MIDI"));
    EXPECT_TRUE(engine.OutputPortPatchName(3).isEmpty());
    // A set patch name gives 128 numbered instrument lines.
    ASSERT_EQ(engine.PortConfig[2].Patch.Lines.size(), 128);
    EXPECT_EQ(engine.PortConfig[2].Patch.Lines[0], QStringLiteral("0 - Acoustic Grand Piano"));
    // Port 3 has no patch name yet still gets 128 lines.
    EXPECT_EQ(engine.PortConfig[3].Patch.Lines.size(), 128);
    EXPECT_TRUE(engine.LimitBend[4]);
    EXPECT_FALSE(engine.LimitBend[1]);
    EXPECT_FALSE(engine.Playing());
    // A new engine is stopped, with coefficient 0.5 and a muted metronome track on channel 10.
    EXPECT_DOUBLE_EQ(engine.SpeedCoefficient, 0.5);
    EXPECT_TRUE(engine.MetronomeTrack->Mute);
    EXPECT_EQ(engine.MetronomeTrack->Channel, 10);
}

TEST(Ports, InstrumentListsReadAtMost128Lines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = AppDir;
    // Instrument lists are read from AppDir's lbp folder, so AppDir points to the temporary folder
    // until it is restored at the end.
    AppDir = dir.path() + QLatin1Char('/');
    QDir(dir.path()).mkdir(QStringLiteral("lbp"));
    auto write = [&](const QString& name, int lines) {
        QFile f(AppDir + QStringLiteral("lbp/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < lines; ++i)
            f.write(QByteArray("Instr\xe9 ") + QByteArray::number(i) + "\r\n");
    };
    write(QStringLiteral("Long.lbp"), 200);
    write(QStringLiteral("Short.lbp"), 10);
    {
        EngineRig rig;
        QStringList lists = rig.engine->InstrumentLists;
        lists.sort();
        // Lists are named by file name without the .lbp extension.
        EXPECT_EQ(lists, (QStringList{QStringLiteral("Long"), QStringLiteral("Short")}));
        cPortSortieConfig port;
        port.Patch.Name = QStringLiteral("Long");
        cMidi::LoadPatchFile(port);
        EXPECT_EQ(port.Patch.Lines.size(), 128);
        // Reading stops after 128 lines; each line is prefixed with its index, so the last is "127
        // - ".
        EXPECT_EQ(port.Patch.Lines[127], QString::fromUtf8("127 - Instr\u00e9 127"));
        port.Patch.Name = QStringLiteral("Short");
        cMidi::LoadPatchFile(port);
        // A short file gives only its own 10 lines, with no padding.
        EXPECT_EQ(port.Patch.Lines.size(), 10);
        port.Patch.Name = QStringLiteral("Gone");
        cMidi::LoadPatchFile(port);
        // A missing file or an empty name falls back to 128 default numbered lines.
        EXPECT_EQ(port.Patch.Lines.size(), 128);
        EXPECT_TRUE(port.Patch.Lines[5].startsWith(QStringLiteral("5 - ")));
        port.Patch.Name.clear();
        cMidi::LoadPatchFile(port);
        EXPECT_EQ(port.Patch.Lines.size(), 128);
    }
    AppDir = saved;
}

// --- channel set-up ---------------------------------------------------------------------------

TEST(ChannelSetup, EveryTrackGetsItsBendRangeProgramAndControllers)
{
    EngineRig rig;
    auto song = MakeSong(1, 2);
    cPiste& t2 = *song->TrackAt(2);
    t2.Channel = 3;
    // With EffectsChannel equal to Channel, track 2 uses one channel; track 1's messages appear on
    // two.
    t2.EffectsChannel = 3;   // one channel: every message once
    TCanalMidi& c1 = song->Canal(1, 1);
    // Program 25; volume, pan and four effect values given as 16, 8, 0, 2, 3, 4. The expected
    // output scales them by 8 and caps them at 127: 16 gives 127, 8 gives 64, 2 gives 16, 3 gives
    // 24, 4 gives 32.
    c1 = {25, 16, 8, 0, 2, 3, 4, {}};
    TCanalMidi& c3 = song->Canal(1, 3);
    c3 = {-1, 0, 0, 16, 16, 16, 16, {}};
    rig.engine->InitChannels(*song, true);
    Deliver(rig);
    const std::vector<Seen> expected = {
        // bend ranges: each channel's whole sequence, main channel first
        {0, 0xB0, 100, 0}, {0, 0xB0, 101, 0}, {0, 0xB0, 6, 12}, {0, 0xE0, 0, 64},
        {0, 0xB1, 100, 0}, {0, 0xB1, 101, 0}, {0, 0xB1, 6, 12}, {0, 0xE1, 0, 64},
        {0, 0xB2, 100, 0}, {0, 0xB2, 101, 0}, {0, 0xB2, 6, 12}, {0, 0xE2, 0, 64},
        // track 1: program and the six controllers on both channels
        {0, 0xC0, 25, 0}, {0, 0xC1, 25, 0},
        {0, 0xB0, 7, 127}, {0, 0xB1, 7, 127},     // volume 16
        {0, 0xB0, 10, 64}, {0, 0xB1, 10, 64},     // pan 8, the centre
        {0, 0xB0, 93, 0}, {0, 0xB1, 93, 0},       // chorus
        {0, 0xB0, 91, 16}, {0, 0xB1, 91, 16},     // reverb
        {0, 0xB0, 92, 24}, {0, 0xB1, 92, 24},     // phaser
        {0, 0xB0, 95, 32}, {0, 0xB1, 95, 32},     // tremolo
        // track 2: program -1 goes out as 0
        {0, 0xC2, 0, 0}, {0, 0xB2, 7, 0}, {0, 0xB2, 10, 0}, {0, 0xB2, 93, 127}, {0, 0xB2, 91, 127},
        {0, 0xB2, 92, 127}, {0, 0xB2, 95, 127}};
    EXPECT_EQ(EngineRig::Received(*rig.recorder), expected);
}

TEST(ChannelSetup, TheLimitFlagOfAPortSetsItsBendRangeToTwoSemitones)
{
    EngineRig rig;
    auto song = MakeSong(1, 2);
    // Track 2 is on port 2, whose device is the second recorder and whose limit flag is set.
    song->TrackAt(2)->Port = 2;
    rig.engine->PortConfig[2].DeviceIndex = 1;
    rig.engine->LimitBend[2] = true;
    rig.engine->InitChannels(*song, false);
    Deliver(rig);
    auto range = [](const MidiRecordingDevice& d) {
        std::vector<int> r;
        for (const Seen& s : EngineRig::Received(d))
            if ((s.status & 0xF0) == 0xB0 && s.d1 == 6)
                r.push_back(s.d2);
        return r;
    };
    // Two channels per track, so each recorder gets two range messages: 12 without the limit and 2
    // with it.
    EXPECT_EQ(range(*rig.recorder), (std::vector<int>{12, 12}));
    EXPECT_EQ(range(*rig.recorder2), (std::vector<int>{2, 2}));
}

TEST(ChannelSetup, PreviewSetUpCentresTheCursorTrackOnly)
{
    EngineRig rig;
    auto song = MakeSong(1, 2);
    rig.engine->InitChannels(*song, false);
    Deliver(rig);
    std::vector<Seen> rest;
    for (const Seen& s : EngineRig::Received(*rig.recorder))
        if (!(s.d1 == 100 || s.d1 == 101 || s.d1 == 6 || (s.status & 0xF0) == 0xE0))
            rest.push_back(s);
    // Only track 1's two channels get pan centred at 64 and effects at 0; no program or volume
    // goes out, and track 2 gets nothing.
    const std::vector<Seen> expected = {
        {0, 0xB0, 10, 64}, {0, 0xB1, 10, 64}, {0, 0xB0, 93, 0}, {0, 0xB1, 93, 0}, {0, 0xB0, 91, 0},
        {0, 0xB1, 91, 0}, {0, 0xB0, 92, 0}, {0, 0xB1, 92, 0}, {0, 0xB0, 95, 0}, {0, 0xB1, 95, 0}};
    EXPECT_EQ(rest, expected);
}

TEST(ChannelSetup, SoloAndMuteSilenceTracksWithAllNotesOff)
{
    struct Case {
        std::string name;
        int solo, mute;   // track numbers, 0 none
        // The expectations put track t on channels 2t − 1 and 2t.
        std::vector<int> silenced;   // channels that get controller 123
    };
    const std::vector<Case> cases = {
        {"solo track 2", 2, 0, {1, 2, 5, 6}},
        {"mute track 3", 0, 3, {5, 6}},
        {"nothing", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        auto song = MakeSong(1, 3);
        if (c.solo)
            song->TrackAt(c.solo)->Solo = true;
        if (c.mute)
            song->TrackAt(c.mute)->Mute = true;
        rig.engine->CountPortTracks(*song);
        rig.engine->OpenPorts();
        rig.engine->UpdateSoloMute(*song);
        // SoloActive is set only when some track is solo.
        EXPECT_EQ(rig.engine->SoloActive, c.solo != 0);
        Deliver(rig);
        std::vector<int> channels;
        for (const Seen& s : EngineRig::Received(*rig.recorder)) {
            // Only controller 123, all notes off, is sent.
            EXPECT_EQ(s.status & 0xF0, 0xB0);
            EXPECT_EQ(s.d1, 123);
            // The status nibble counts channels from 0, so 1 is added.
            channels.push_back((s.status & 0x0F) + 1);
        }
        EXPECT_EQ(channels, c.silenced);
    }
}

TEST(ChannelSetup, CopyChannelSettingsCopiesProgramAndValuesOnly)
{
    auto song = MakeSong(1);
    // The source channel's Spare is {7, 8}; the destination's is set to {1, 1}.
    song->Canal(1, 4) = {40, 1, 2, 3, 4, 5, 6, {7, 8}};
    song->Canal(2, 9).Spare = {1, 1};
    cMidi::CopyChannelSettings(*song, 1, 4, 2, 9);
    // Program and the six values are copied, while the destination keeps its own Spare.
    const TCanalMidi expected{40, 1, 2, 3, 4, 5, 6, {1, 1}};
    EXPECT_EQ(song->Canal(2, 9), expected);
    // Port 0 and channel 17 are out of range, and the song is left unchanged.
    cMidi::CopyChannelSettings(*song, 0, 4, 2, 17);   // out of range: nothing
    EXPECT_EQ(song->Canal(2, 9), expected);
}
