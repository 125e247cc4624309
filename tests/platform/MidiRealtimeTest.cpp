// The dispatcher on the machine's clock: order and completeness only; how close to time it keeps
// is measured by the dispatch benchmark.
#include "platform/MidiLibrary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "MidiTestSupport.h"

using namespace miditest;

namespace {

MidiLibrary::Options RealOptions()
{
    MidiLibrary::Options o;
    o.synthesizer = false;
    o.sequencerPorts = false;
    return o;
}

// Runs the main thread's event loop until the condition holds or 10 s have passed.
template <class Condition>
bool SpinUntil(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

} // namespace

TEST(MidiRealtime, ShortRunDeliversEverythingInOrderAndReportsTheEnd)
{
    VirtualRig rig(RealOptions());
    ASSERT_NE(rig.port, 0u);
    Listener listener(rig.lib);
    // About a quarter of a second at 240 a minute, with chords of equal ticks.
    rig.lib.SetTempo(rig.sync, 250000);
    std::vector<std::int64_t> expected;
    std::int64_t tick = 0;
    for (int i = 0; i < 60; ++i) {
        const quint32 delta = (i % 3 == 0) ? 0 : 5;
        tick += delta;
        expected.push_back(tick);
        rig.lib.PutMidiOut(rig.port, Event(delta, 0x90, i, 100));
    }
    rig.lib.StartSync(rig.sync);
    ASSERT_TRUE(SpinUntil([&] { return !listener.dones.empty(); })) << rig.recorder->Count() << " of 60";

    const auto entries = rig.recorder->Entries();
    ASSERT_EQ(entries.size(), 60u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].message.Data1(), int(i)) << "in the order handed";
        EXPECT_EQ(entries[i].delivery.tick, expected[i]);
        EXPECT_GE(entries[i].delivery.sentNs, entries[i].delivery.dueNs) << "never early";
    }
    EXPECT_GE(rig.lib.GetPosition(rig.sync), quint32(expected.back()));
    EXPECT_EQ(listener.dones, std::vector<quint32>{rig.port});
    EXPECT_TRUE(listener.onMainThread) << "the dispatcher's thread reaches the main thread by queued signals";
}

TEST(MidiRealtime, PumpedInBatchesWhileTheClockRuns)
{
    // The engine's pattern: the clock runs while the main thread hands a beat ahead every
    // 100 ms; delivery must not depend on the pump's timing.
    VirtualRig rig(RealOptions());
    rig.lib.SetTempo(rig.sync, 125000);  // 480 a minute: 3840 ticks a second
    rig.lib.StartSync(rig.sync);
    const int total = 200;
    int handed = 0;
    std::int64_t lastTick = 0;
    ASSERT_TRUE(SpinUntil([&] {
        const std::int64_t horizon = rig.lib.GetPosition(rig.sync) + 480;
        while (handed < total && lastTick + 8 <= horizon) {
            rig.lib.PutMidiOut(rig.port, Event(handed == 0 ? 0 : 8, 0xB0 | (handed % 16), 7, handed % 128));
            lastTick += handed == 0 ? 0 : 8;
            ++handed;
        }
        QThread::msleep(20);
        return rig.recorder->Count() == std::size_t(total);
    }));
    const auto entries = rig.recorder->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].delivery.tick, std::int64_t(8 * i));
        ASSERT_EQ(entries[i].message.Data2(), int(i % 128));
    }
}
