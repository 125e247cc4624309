// The older build's timer component: its defaults, the library calls of each property (value
// passed first, stored after), and real ticks at its interval on the calling thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <string>
#include <vector>

#include "legacy/MultimediaTimer.h"
#include "tests/common/EventLoopWait.h"

namespace {

std::vector<std::string> gCalls;
const TMultimediaTimer* gObserved = nullptr;

// What the component held when the library was called: "E0 I1000 M0".
std::string Held()
{
    if (!gObserved)
        return "-";
    return "E" + std::to_string(gObserved->Enabled()) + " I" + std::to_string(gObserved->Interval()) + " M"
           + std::to_string(int(gObserved->TimerMode()));
}

const TMultimediaTimerLibrary kRecorder = {
    [](int32_t r) -> MtHandle {
        gCalls.push_back("create " + std::to_string(r));
        return 77;
    },
    [](MtHandle h) { gCalls.push_back("destroy " + std::to_string(h)); },
    [](MtHandle h, int32_t v) { gCalls.push_back("enabled " + std::to_string(h) + " " + std::to_string(v) + " / " + Held()); },
    [](MtHandle h, int32_t v) { gCalls.push_back("interval " + std::to_string(h) + " " + std::to_string(v) + " / " + Held()); },
    [](MtHandle h, int32_t v) { gCalls.push_back("mode " + std::to_string(h) + " " + std::to_string(v) + " / " + Held()); },
    [](MtHandle h, MtMethod code, void* data) {
        gCalls.push_back("ontimer " + std::to_string(h) + (code ? " code" : " nil") + (data ? " data" : " nil"));
    },
};

struct Counter {
    int ticks = 0;
    QElapsedTimer clock;
    std::vector<qint64> at;
    void Tick()
    {
        ++ticks;
        at.push_back(clock.nsecsElapsed());
    }
};

} // namespace

TEST(MultimediaTimer, DefaultsStayInTheComponentAndEachSetterPassesTheValueFirst)
{
    gCalls.clear();
    {
        TMultimediaTimer timer(kRecorder);
        gObserved = &timer;
        // The constructor only creates the library timer.
        EXPECT_EQ(gCalls, (std::vector<std::string>{"create 0"}));
        EXPECT_FALSE(timer.Enabled());
        EXPECT_EQ(timer.Interval(), 1000);
        EXPECT_EQ(timer.TimerMode(), mtPeriodic);
        EXPECT_EQ(timer.OnTimer().Code, nullptr);

        Counter c;
        timer.SetInterval(100);
        timer.SetOnTimer(TNotifyEvent::Of<Counter, &Counter::Tick>(&c));
        timer.SetTimerMode(mtSingleShot);
        timer.SetEnabled(true);
        timer.SetEnabled(false);
        timer.SetTimerMode(mtPeriodic);
        EXPECT_EQ(timer.Interval(), 100);
        EXPECT_EQ(timer.OnTimer().Data, &c);
        gObserved = nullptr;
    }
    const std::vector<std::string> expected = {
        "create 0",
        "interval 77 100 / E0 I1000 M0",   // the old value is still held when the library is told
        "ontimer 77 code data",
        "mode 77 1 / E0 I100 M0",
        "enabled 77 1 / E0 I100 M1",
        "enabled 77 0 / E1 I100 M1",
        "mode 77 0 / E0 I100 M1",
        "destroy 77",
    };
    EXPECT_EQ(gCalls, expected);
}

TEST(MultimediaTimer, TicksAtItsIntervalOnTheCallingThread)
{
    struct Case {
        const char* name;
        TTimerMode mode;
        int interval;
        int wantTicks;   // ticks to wait for
        int expectTicks; // ticks after waiting ten more intervals
    } cases[] = {
        {"periodic", mtPeriodic, 20, 5, -1},
        {"single shot", mtSingleShot, 20, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counter counter;
        Qt::HANDLE tickThread = nullptr;
        struct Probe {
            Counter* counter;
            Qt::HANDLE* thread;
            void Tick()
            {
                *thread = QThread::currentThreadId();
                counter->Tick();
            }
        } probe{&counter, &tickThread};
        TMultimediaTimer timer;
        timer.SetInterval(c.interval);
        timer.SetTimerMode(c.mode);
        timer.SetOnTimer(TNotifyEvent::Of<Probe, &Probe::Tick>(&probe));
        counter.clock.start();
        timer.SetEnabled(true);
        RunUntil([&] { return counter.ticks >= c.wantTicks; }, 5000);
        ASSERT_GE(counter.ticks, c.wantTicks);
        EXPECT_EQ(tickThread, QThread::currentThreadId());
        // No tick comes before its time: the n-th tick is at least n intervals after the start
        // (less a millisecond of timer rounding).
        for (size_t n = 0; n < counter.at.size(); ++n)
            EXPECT_GE(counter.at[n], qint64(n + 1) * c.interval * 1000000 - 1000000) << "tick " << n + 1;
        if (c.expectTicks >= 0) {
            RunUntil([] { return false; }, c.interval * 10);
            EXPECT_EQ(counter.ticks, c.expectTicks);
        }
        // Disabled, it ticks no more.
        timer.SetEnabled(false);
        const int stopped = counter.ticks;
        RunUntil([] { return false; }, c.interval * 5);
        EXPECT_EQ(counter.ticks, stopped);
    }
}
