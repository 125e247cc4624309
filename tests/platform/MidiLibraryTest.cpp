/*
 * Tests the MIDI output library on a virtual clock. The VirtualRig fixture supplies a library, a
 * recording device opened as a port and a sync clock. Each test hands timed events with
 * PutMidiOut, starts the clock, moves it with AdvanceClock or AdvanceClockToTick, then compares
 * what the recorder saw. An event's time is a delta from the previous event handed; it becomes a
 * tick, and the tick becomes nanoseconds through the clock's tempo. Further tests cover stopping,
 * filtering of data bytes, notifications queued to the main thread, streaming refills, ports
 * sharing a device, opening failures, the device list and the installed library.
 */
#include "platform/MidiLibrary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "MidiTestSupport.h"
#include "platform/RtMidiDevice.h"
#include "platform/SynthDevice.h"

using namespace miditest;

namespace {

// Tick at which the recorded message n was due, and the message bytes.
struct Seen { std::int64_t tick; int status, d1, d2; };

// Flattens the recorder's entries into comparable records: the due tick plus the status and two
// data bytes.
std::vector<Seen> Seen_(const MidiRecordingDevice& rec)
{
    std::vector<Seen> out;
    for (const auto& e : rec.Entries())
        out.push_back({e.delivery.tick, e.message.Status(), e.message.Data1(), e.message.Data2()});
    return out;
}

bool operator==(const Seen& a, const Seen& b)
{
    return a.tick == b.tick && a.status == b.status && a.d1 == b.d1 && a.d2 == b.d2;
}

// Lets GoogleTest print a Seen in failure messages, with the status in hex.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{" << s.tick << ", 0x" << std::hex << s.status << std::dec << ", " << s.d1 << ", " << s.d2 << "}";
}

} // namespace

class MidiLibraryVirtual : public ::testing::Test {
protected:
    VirtualRig rig;
};

TEST_F(MidiLibraryVirtual, EventsArriveInOrderAtTheirDueTicksAndNotBefore)
{
    // A zero handle would mean the fixture failed to open its port.
    ASSERT_NE(rig.port, 0u);
    // A chord at 0, a note at 120, two events of equal time at 480 kept in the order given.
    const MidiOutEvent events[] = {
        Event(0, 0x90, 60, 100), Event(0, 0x90, 64, 100), Event(120, 0x90, 67, 90),
        Event(360, 0x80, 60, 0), Event(0, 0xB0, 7, 100), Event(480, 0x80, 64, 0),
    };
    // Deltas add up from one event to the next: 0, 0, 120, 120+360=480, 480+0=480 and 480+480=960,
    // as the expected list shows.
    for (const MidiOutEvent& e : events)
        ASSERT_TRUE(rig.lib.PutMidiOut(rig.port, e));

    // The clock moves a second before StartSync and nothing is sent; the start instant then
    // becomes the origin of due times.
    rig.lib.AdvanceClock(1000 * kMs);
    EXPECT_EQ(rig.recorder->Count(), 0u) << "nothing plays before the clock starts";

    rig.lib.StartSync(rig.sync);
    // By tick 119 only the two tick-0 events are out; by 479 the one at 120 has joined them, and
    // those at 480 are still waiting.
    rig.lib.AdvanceClockToTick(rig.sync, 119);
    EXPECT_EQ(rig.recorder->Count(), 2u);
    rig.lib.AdvanceClockToTick(rig.sync, 479);
    EXPECT_EQ(rig.recorder->Count(), 3u);
    EXPECT_EQ(rig.lib.GetPosition(rig.sync), 479u);
    rig.lib.AdvanceClock(2000 * kMs);

    const std::vector<Seen> expected = {
        {0, 0x90, 60, 100}, {0, 0x90, 64, 100}, {120, 0x90, 67, 90},
        {480, 0x80, 60, 0}, {480, 0xB0, 7, 100}, {960, 0x80, 64, 0},
    };
    EXPECT_EQ(Seen_(*rig.recorder), expected);

    // In virtual time each message goes out exactly when due: at 120 a minute a tick lasts
    // 1/960 s, counted from the instant the clock started (1 s in).
    for (const auto& e : rig.recorder->Entries()) {
        EXPECT_EQ(e.delivery.sentNs, e.delivery.dueNs);
        // Due time is the 1 s start offset plus tick × 1e9/960 ns; for tick 120 that is 1e9 +
        // 125e6 ns.
        EXPECT_NEAR(double(e.delivery.dueNs), 1000.0 * kMs + e.delivery.tick * 1e9 / 960.0, 1.0) << e.delivery.tick;
    }
}

TEST_F(MidiLibraryVirtual, TempoChangeMovesTheLaterDueTimes)
{
    for (int i = 0; i < 4; ++i)
        rig.lib.PutMidiOut(rig.port, Event(i == 0 ? 0 : 480, 0x90, 60 + i, 100));
    // At tempo 500000, 500 ms covers 480 ticks, so the notes at ticks 0 and 480 are out and the
    // two at 960 are not.
    rig.lib.SetTempo(rig.sync, 500000);
    rig.lib.StartSync(rig.sync);
    rig.lib.AdvanceClock(500 * kMs);                 // tick 480
    ASSERT_EQ(rig.recorder->Count(), 2u);
    // Halving the tempo value doubles the speed from the current position only: ticks 480 to 960
    // now take 250 ms instead of 500, while due times already reached stay as they were.
    rig.lib.SetTempo(rig.sync, 250000);              // twice as fast from here
    EXPECT_EQ(rig.lib.Tempo(rig.sync), 250000u);
    rig.lib.AdvanceClock(249 * kMs);
    EXPECT_EQ(rig.recorder->Count(), 2u) << "tick 960 is 250 ms away at the new tempo";
    rig.lib.AdvanceClock(1 * kMs);
    EXPECT_EQ(rig.recorder->Count(), 3u);
    EXPECT_EQ(rig.lib.GetPosition(rig.sync), 960u);
    rig.lib.AdvanceClock(1000 * kMs);
    const auto entries = rig.recorder->Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].delivery.dueNs - entries[1].delivery.dueNs, 250 * kMs);
    EXPECT_EQ(entries[3].delivery.dueNs - entries[2].delivery.dueNs, 250 * kMs);
    // The position keeps counting after the last event: another second at tempo 250000 adds 1920
    // ticks to 960.
    EXPECT_EQ(rig.lib.GetPosition(rig.sync), 960u + 1920u) << "a second at 240 a minute is 1920 ticks";
}

TEST_F(MidiLibraryVirtual, DeltasCountFromThePreviousEventWhenEverItWasHanded)
{
    // The clock runs before any event is handed, yet each delta still counts from the previous
    // event's tick and not from the current position. The 240 handed at 100 ms, about tick 96,
    // lands at 480.
    rig.lib.StartSync(rig.sync);
    // The pump hands events a beat ahead, in batches while the clock runs.
    rig.lib.PutMidiOut(rig.port, Event(0, 0x90, 60, 100));
    rig.lib.PutMidiOut(rig.port, Event(240, 0x80, 60, 0));
    rig.lib.AdvanceClock(100 * kMs);
    rig.lib.PutMidiOut(rig.port, Event(240, 0x90, 62, 100));  // 480
    rig.lib.AdvanceClock(400 * kMs);
    rig.lib.PutMidiOut(rig.port, Event(480, 0x80, 62, 0));    // 960
    rig.lib.AdvanceClock(1000 * kMs);
    EXPECT_EQ(rig.Ticks(), (std::vector<std::int64_t>{0, 240, 480, 960}));

    // An event whose time has already passed goes out at once.
    rig.lib.PutMidiOut(rig.port, Event(10, 0x90, 70, 100));   // tick 970, now about 1440
    // AdvanceClock(0) sends what is already due without moving time. After 1500 ms the clock is
    // near tick 1440, so tick 970 has long passed: the event goes out late, sent after its due
    // time.
    rig.lib.AdvanceClock(0);
    const auto last = rig.recorder->Entries().back();
    EXPECT_EQ(last.delivery.tick, 970);
    EXPECT_GT(last.delivery.sentNs, last.delivery.dueNs);
}

TEST_F(MidiLibraryVirtual, DeltaBelowZeroMovesTheTimelineBackInsteadOfWeeksAhead)
{
    // A flush whose first event lies before the clock's start: -30, 0, 100.
    rig.lib.PutMidiOut(rig.port, Event(static_cast<quint32>(-30), 0x90, 50, 100));
    rig.lib.PutMidiOut(rig.port, Event(30, 0x90, 52, 100));
    rig.lib.PutMidiOut(rig.port, Event(100, 0x80, 50, 0));
    rig.lib.StartSync(rig.sync);
    rig.lib.AdvanceClockToTick(rig.sync, 100);
    EXPECT_EQ(rig.Ticks(), (std::vector<std::int64_t>{-30, 0, 100}));
}

TEST_F(MidiLibraryVirtual, StopEndsTheTimedOutputAndTheNotesItStarted)
{
    // Due ticks are 0, 0, 0, 100, 960 and 960. By tick 480 the three note-ons and the velocity-0
    // end of note 62 are out, while both note-offs at 960 are pending.
    rig.lib.PutMidiOut(rig.port, Event(0, 0x90, 60, 100));
    rig.lib.PutMidiOut(rig.port, Event(0, 0x95, 40, 80));
    rig.lib.PutMidiOut(rig.port, Event(0, 0x90, 62, 100));
    rig.lib.PutMidiOut(rig.port, Event(100, 0x90, 62, 0));     // ended by velocity 0
    rig.lib.PutMidiOut(rig.port, Event(860, 0x80, 60, 0));     // due at 960
    rig.lib.PutMidiOut(rig.port, Event(0, 0x85, 40, 0));
    rig.lib.StartSync(rig.sync);
    rig.lib.AdvanceClockToTick(rig.sync, 480);
    ASSERT_EQ(rig.recorder->Count(), 4u);

    // StopSync drops the pending events and keeps the position at 480. It sends note-offs at once
    // for the notes still sounding, 60 on channel 0 and 40 on channel 5, but not for 62, which
    // velocity 0 already ended.
    rig.lib.StopSync(rig.sync);
    EXPECT_EQ(rig.lib.PendingEvents(rig.port), 0u);
    EXPECT_EQ(rig.lib.GetPosition(rig.sync), 480u);
    auto entries = rig.recorder->Entries();
    ASSERT_EQ(entries.size(), 6u) << "the two notes still sounding get their note-off at once";
    std::vector<std::vector<int>> offs;
    for (std::size_t i = 4; i < entries.size(); ++i)
        offs.push_back({entries[i].message.Status(), entries[i].message.Data1()});
    EXPECT_EQ(offs, (std::vector<std::vector<int>>{{0x80, 60}, {0x85, 40}}));

    rig.lib.AdvanceClock(5000 * kMs);
    EXPECT_EQ(rig.recorder->Count(), 6u) << "what was pending is dropped";

    // The next event counts from tick 0 again.
    rig.lib.PutMidiOut(rig.port, Event(10, 0x90, 60, 100));
    rig.lib.StartSync(rig.sync);
    rig.lib.AdvanceClock(100 * kMs);
    ASSERT_EQ(rig.recorder->Count(), 7u);
    EXPECT_EQ(rig.recorder->Entries().back().delivery.tick, 10);
}

TEST_F(MidiLibraryVirtual, NoDataByteOf128OrMoreLeavesTheLibrary)
{
    // Data values on both sides of 128 for every status byte from 0 to 255, 36 events per status;
    // each delta is 1, so event n is due at tick n.
    const int values[] = {0, 64, 127, 128, 129, 255};
    int handed = 0;
    for (int status = 0; status < 256; ++status) {
        for (int d1 : values) {
            for (int d2 : values) {
                rig.lib.PutMidiOut(rig.port, Event(1, status, d1, d2));
                ++handed;
            }
        }
    }
    rig.lib.StartSync(rig.sync);
    rig.lib.AdvanceClockToTick(rig.sync, static_cast<quint32>(handed));
    const auto entries = rig.recorder->Entries();
    // Of each status's 36 events, note, key-pressure, controller and program statuses lose the
    // half whose first byte is 128 or more; pressure and pitch-wheel statuses keep all (clamped);
    // system statuses and data bytes without running status lose all.
    ASSERT_EQ(entries.size(), 5u * 16 * 18 + 2u * 16 * 36);
    std::int64_t previousTick = 0;
    for (const auto& e : entries) {
        ASSERT_GE(e.message.Status(), 0x80);
        ASSERT_LT(e.message.Status(), 0xF0);
        for (int i = 1; i < e.message.size; ++i)
            ASSERT_LT(e.message.bytes[i], 128);
        ASSERT_GT(e.delivery.tick, previousTick) << "dropped events keep their place in time";
        previousTick = e.delivery.tick;
    }
    // 256 statuses × 36 = 9216 handed. The 16 statuses from 0xF0 up bring 576 events, all dropped,
    // so the last message sent is due at 8640.
    EXPECT_EQ(entries.back().delivery.tick, handed - int(std::size(values) * std::size(values) * 16))
        << "the last channel message is the last one of status 0xEF";
}

TEST_F(MidiLibraryVirtual, NotificationsAreQueuedToTheMainThread)
{
    // The Listener records the ports named in done and refill notifications, and whether they
    // arrived on the main thread.
    Listener listener(rig.lib);
    rig.lib.PutMidiOut(rig.port, Event(0, 0x90, 60, 100));
    rig.lib.PutMidiOut(rig.port, Event(480, 0x80, 60, 0));
    rig.lib.StartSync(rig.sync);
    rig.lib.AdvanceClock(1000 * kMs);
    ASSERT_EQ(rig.recorder->Count(), 2u);
    EXPECT_TRUE(listener.dones.empty()) << "never emitted from inside a library call";
    // Notifications arrive only when the main thread's event loop runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.dones, std::vector<quint32>{rig.port});
    EXPECT_TRUE(listener.refills.empty()) << "two events never ran low from above the mark";
    EXPECT_TRUE(listener.onMainThread);
}

TEST_F(MidiLibraryVirtual, DoneThatNoLongerHoldsIsDropped)
{
    Listener listener(rig.lib);
    rig.lib.PutMidiOut(rig.port, Event(0, 0x90, 60, 100));
    rig.lib.StartSync(rig.sync);
    // After 10 ms the only note is out and a done is queued; handing more output before that done
    // is delivered makes it stale, so delivery drops it.
    rig.lib.AdvanceClock(10 * kMs);
    // More output was handed before the notification reached the main thread.
    rig.lib.PutMidiOut(rig.port, Event(480, 0x80, 60, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(listener.dones.empty());
    rig.lib.AdvanceClock(1000 * kMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.dones.size(), 1u);

    // Stopped and restarted meanwhile: the old run's end is not this run's.
    rig.lib.PutMidiOut(rig.port, Event(0, 0x90, 61, 100));
    rig.lib.AdvanceClock(1 * kMs);
    // Stop and restart happen before the queued done is processed; it belongs to the earlier run
    // and is dropped.
    rig.lib.StopSync(rig.sync);
    rig.lib.StartSync(rig.sync);
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.dones.size(), 1u);
}

TEST_F(MidiLibraryVirtual, StreamingRefillsAsThePortRunsLow)
{
    // The MIDI import preview: 1000 events, 250 handed at once and 250 more on each request.
    Listener listener(rig.lib);
    int handed = 0;
    // Each portion hands up to 250 events 12 ticks apart, cycling channel and key, with velocity
    // 1..127 so that no note-on counts as a note-off.
    auto sendPortion = [&] {
        for (int i = 0; i < 250 && handed < 1000; ++i, ++handed)
            rig.lib.PutMidiOut(rig.port, Event(handed == 0 ? 0 : 12, 0x90 | (handed % 16), handed % 128, 1 + handed % 127));
    };
    int portions = 0;
    // Portions are counted only while events remain, so the fourth request, made after all 1000
    // are handed, adds none.
    QObject::connect(&rig.lib, &MidiLibrary::MidiLibraryRefill, &listener.context, [&](quint32 port) {
        EXPECT_EQ(port, rig.port);
        if (handed < 1000)
            ++portions;
        sendPortion();
    });
    rig.lib.StartSync(rig.sync);
    sendPortion();
    // Up to 400 steps of 50 ms, 20 s of virtual time, against about 12.5 s needed: 999 × 12 =
    // 11988 ticks at 960 ticks a second. The loop stops once done arrives.
    for (int step = 0; step < 400 && listener.dones.empty(); ++step) {
        rig.lib.AdvanceClock(50 * kMs);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(portions, 3);
    EXPECT_EQ(listener.refills.size(), 4u) << "the last request finds nothing more to send";
    EXPECT_EQ(listener.dones.size(), 1u);
    const auto ticks = rig.Ticks();
    ASSERT_EQ(ticks.size(), 1000u);
    // Ticks 0, 12, 24 and on, with no gap at the refill boundaries.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        ASSERT_EQ(ticks[i], static_cast<std::int64_t>(12 * i));
}

TEST_F(MidiLibraryVirtual, ClosingAPortEndsItsNotesAndReleasesTheDevice)
{
    // A second port on the same device and clock.
    const MidiHandle second = rig.lib.OpenMidiOut(rig.deviceIndex, rig.sync);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, rig.port);
    EXPECT_EQ(rig.recorder->OpenCount(), 1) << "a device shared by two ports opens once";

    rig.lib.PutMidiOut(second, Event(0, 0x92, 70, 100));
    rig.lib.StartSync(rig.sync);
    rig.lib.AdvanceClock(10 * kMs);
    // Closing the second port sends a note-off for its sounding key 70 on channel 2, while the
    // device stays open for the first port.
    rig.lib.CloseMidiOut(second);
    const auto entries = rig.recorder->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].message.Status(), 0x82);
    EXPECT_EQ(entries[1].message.Data1(), 70);
    EXPECT_TRUE(rig.recorder->IsOpen()) << "the first port still uses it";
    EXPECT_FALSE(rig.lib.PutMidiOut(second, Event(0, 0x90, 1, 1)));

    rig.lib.CloseMidiOut(rig.port);
    EXPECT_FALSE(rig.recorder->IsOpen());
}

TEST(MidiLibrary, OpeningFailuresGiveNoHandle)
{
    MidiLibrary lib(VirtualOptions());
    auto device = std::make_unique<MidiRecordingDevice>();
    MidiRecordingDevice* rec = device.get();
    const int index = lib.AddOutputDevice(std::move(device));
    const MidiHandle sync = lib.OpenSync();
    EXPECT_NE(sync, 0u);

    EXPECT_EQ(lib.OpenMidiOut(index + 1, sync), 0u) << "no such device";
    EXPECT_EQ(lib.OpenMidiOut(-1, sync), 0u);
    EXPECT_EQ(lib.OpenMidiOut(index, 0), 0u) << "no such clock";
    rec->SetOpenFails(true);
    EXPECT_EQ(lib.OpenMidiOut(index, sync), 0u) << "the device refused";
    EXPECT_FALSE(lib.PutMidiOut(0, Event(0, 0x90, 60, 100)));

    // Handles the engine would read as failures are never given out.
    rec->SetOpenFails(false);
    // Repeated opening and closing never yields 0, the failure value, and never 2.
    for (int i = 0; i < 20; ++i) {
        const MidiHandle h = lib.OpenMidiOut(index, sync);
        EXPECT_NE(h, 0u);
        EXPECT_NE(h, 2u);
        lib.CloseMidiOut(h);
    }
    // Closing twice, or closing what was never opened, does nothing.
    lib.CloseMidiOut(12345);
    lib.CloseSync(sync);
    lib.CloseSync(sync);
    EXPECT_EQ(lib.GetPosition(sync), 0u);
}

TEST(MidiLibrary, DeviceListStartsWithTheSynthesizer)
{
    MidiLibrary::Options options;
    options.audioOutput = false;
    MidiLibrary lib(options);
    const QStringList system = RtMidiDevice::ListPorts();
    // With the system's devices, index 0 is the built-in synthesizer and the system ports follow
    // in ListPorts order; any index out of range gives an empty name.
    ASSERT_EQ(lib.GetNumOutDevices(), 1 + system.size());
    const QString name = lib.GetMidiOutDescription(0);
    EXPECT_TRUE(name.contains(QLatin1String("Synth"))) << name.toStdString();
    EXPECT_LE(name.size(), 33) << "the engine keeps 33 characters of a device name";
    for (int i = 0; i < system.size(); ++i)
        EXPECT_EQ(lib.GetMidiOutDescription(1 + i), system[i]);
    EXPECT_TRUE(lib.GetMidiOutDescription(lib.GetNumOutDevices()).isEmpty());
    EXPECT_TRUE(lib.GetMidiOutDescription(-1).isEmpty());
    EXPECT_EQ(lib.Synthesizer(), lib.OutputDevice(0));
    EXPECT_NE(lib.GetMaxMidiVersion(), 0u);

    MidiLibrary bare(VirtualOptions());
    EXPECT_EQ(bare.GetNumOutDevices(), 0);
    EXPECT_EQ(bare.Synthesizer(), nullptr);
}

TEST(MidiLibrary, InstalledLibraryIsTheOneTheProgramUses)
{
    MidiLibrary lib(VirtualOptions());
    // MidiLib returns the installed library; after installing nullptr it returns a different one.
    InstallMidiLibrary(&lib);
    EXPECT_EQ(&MidiLib(), &lib);
    InstallMidiLibrary(nullptr);
    EXPECT_NE(&MidiLib(), &lib);
}

TEST(MidiLibrary, SequencerPortsAreListedWhenPresentAndAGonePortDoesNotOpen)
{
    const QStringList ports = RtMidiDevice::ListPorts();
    // Without the ALSA sequencer device, ListPorts returns an empty list instead of failing.
    if (!QFileInfo::exists(QStringLiteral("/dev/snd/seq"))) {
        EXPECT_TRUE(ports.isEmpty()) << "no sequencer, no port, and no error";
    }
    // A port named in the settings that is not there any more: the port stays closed.
    MidiLibrary lib(VirtualOptions());
    // The device keeps the port name it was given as its description, but opening a port that is
    // not there gives handle 0.
    const int index = lib.AddOutputDevice(std::make_unique<RtMidiDevice>(QStringLiteral("Gone:Gone Port 99:0")));
    EXPECT_EQ(lib.GetMidiOutDescription(index), QStringLiteral("Gone:Gone Port 99:0"));
    EXPECT_EQ(lib.OpenMidiOut(index, lib.OpenSync()), 0u);
}
