// The timing library of the older build's timer component: its own timing thread hands each
// tick to the creating thread, never before it is due, on a grid of whole periods from the
// enable, never two on one place of the grid (the grid's rule is also checked without the
// clock, on cases worked out by hand); single shot; enable,
// disable and a new period drop the ticks handed over before; a held-up window thread gets no
// backlog; destroying a timer while a tick is queued or its method runs is safe; the window
// thread runs with a short time slice while one of its timers is enabled.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "platform/MultimediaTimerLib.h"
#include "platform/ThreadTiming.h"
#include "tests/common/CaseNames.h"
#include "tests/common/EventLoopWait.h"

#include <sched.h>

namespace {

struct Probe {
    QElapsedTimer clock;
    std::vector<qint64> at;          // ns since the clock started
    std::vector<MultimediaTimerGrid::Tick> ticks;   // as the timer handed them over
    std::vector<Qt::HANDLE> threads;
    int Count() const { return int(at.size()); }
    static void Tick(void* data)
    {
        auto* p = static_cast<Probe*>(data);
        p->at.push_back(p->clock.nsecsElapsed());
        p->ticks.push_back(MultimediaTimerGrid::TickInProgress());
        p->threads.push_back(QThread::currentThreadId());
    }
};

void RunFor(int ms)
{
    RunUntil([] { return false; }, ms);
}

// A timer that is destroyed at the end of the scope even when a check fails.
class Timer {
public:
    Timer() : h_(mt_CreateIF(0)) {}
    ~Timer()
    {
        if (h_)
            mt_DestroyIF(h_);
    }
    MtHandle Handle() const { return h_; }
    void Destroy()
    {
        mt_DestroyIF(h_);
        h_ = 0;
    }

private:
    MtHandle h_;
};

} // namespace

TEST(MultimediaTimerLib, HandlesAreDistinctAndUnknownOnesAreIgnored)
{
    Timer a, b;
    EXPECT_NE(a.Handle(), 0);
    EXPECT_NE(b.Handle(), 0);
    EXPECT_NE(a.Handle(), b.Handle());
    const MtHandle gone = mt_CreateIF(0);
    mt_DestroyIF(gone);
    // None of these may touch another timer or crash.
    Probe p;
    mt_SetOnTimer(gone, &Probe::Tick, &p);
    mt_SetInterval(gone, 1);
    mt_SetTimerMode(gone, 0);
    mt_SetEnabled(gone, 1);
    mt_DestroyIF(gone);
    RunFor(30);
    EXPECT_EQ(p.Count(), 0);
}

TEST(MultimediaTimerLib, TicksComeOnTheCreatingThreadOnAGridOfWholePeriods)
{
    struct Case {
        const char* name;
        int interval;
        int ticks;
    } cases[] = {{"10 ms", 10, 12}, {"25 ms", 25, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        Probe p;
        mt_SetInterval(timer.Handle(), c.interval);
        mt_SetOnTimer(timer.Handle(), &Probe::Tick, &p);
        p.clock.start();
        mt_SetEnabled(timer.Handle(), 1);
        RunUntil([&] { return p.Count() >= c.ticks; }, 10000);
        mt_SetEnabled(timer.Handle(), 0);
        ASSERT_GE(p.Count(), c.ticks);
        const std::set<Qt::HANDLE> threads(p.threads.begin(), p.threads.end());
        EXPECT_EQ(threads, std::set<Qt::HANDLE>{QThread::currentThreadId()});
        // What the timer did with each tick, on its own clock, holds however late a busy machine
        // let the timing thread or this one run: no two ticks handed over in one period (a late
        // thread skips the ticks already past, never catches up with a burst), each on a place
        // of the grid of its own, never handed over before that place was due. When the event
        // loop took them is the machine's business (the TimerJitter benchmark measures it), but
        // never before they were due (a millisecond allowed for the two clocks).
        const std::int64_t period = c.interval * 1000000LL;
        EXPECT_GE(p.ticks.front().place, 1);
        for (int n = 0; n < p.Count(); ++n) {
            const MultimediaTimerGrid::Tick& t = p.ticks[n];
            SCOPED_TRACE("tick " + std::to_string(n + 1) + ": place " + std::to_string(t.place) + ", handed over at "
                         + std::to_string(t.handedOverNs) + " ns");
            EXPECT_LE(t.place * period, t.handedOverNs) << "handed over before it was due";
            EXPECT_GE(p.at[n], t.place * period - 1000000) << "taken before it was due";
            if (n > 0) {
                const MultimediaTimerGrid::Tick& before = p.ticks[n - 1];
                EXPECT_GT(t.place, before.place) << "the same place twice";
                EXPECT_GT(t.handedOverNs / period, before.handedOverNs / period) << "two in one period";
            }
        }
    }
    EXPECT_EQ(MultimediaTimerGrid::TickInProgress().place, 0) << "outside a tick";
}

namespace {

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kUs = 1000;

// The timing thread wakes for tick counted + 1 (due (counted + 1) periods after the enable),
// `woke` ns after the enable. Worked out by hand: the tick handed over is the last one due by
// then, those due before it are skipped, and the next is due one period after it.
struct GridCase {
    const char* name;
    std::int64_t period;
    std::int64_t counted;
    std::int64_t woke;
    std::int64_t handedOver;   // its place on the grid: ticks counted after it
};

class TheGrid : public ::testing::TestWithParam<GridCase> {};

} // namespace

TEST_P(TheGrid, HandsOverTheLastTickDueAndKeepsTheNextOnTheGrid)
{
    const GridCase& c = GetParam();
    EXPECT_EQ(MultimediaTimerGrid::TicksCounted(c.counted, c.woke, c.period), c.handedOver);
}

INSTANTIATE_TEST_SUITE_P(Table, TheGrid, ::testing::Values(
    // 10 ms: ticks due at 10, 20, 30 ... ms.
    GridCase{"first tick on time", 10 * kMs, 0, 10 * kMs, 1},
    GridCase{"a little late: the next stays due at 20 ms", 10 * kMs, 0, 13 * kMs, 1},
    GridCase{"a microsecond before the next is due", 10 * kMs, 0, 20 * kMs - kUs, 1},
    GridCase{"just as the next is due: tick 1 skipped, tick 2 handed over", 10 * kMs, 0, 20 * kMs, 2},
    GridCase{"tick 5 late by almost a period", 10 * kMs, 4, 59 * kMs + 500 * kUs, 5},
    GridCase{"tick 5 at 85 ms: 5 to 7 skipped, 8 handed over, 9 due at 90 ms", 10 * kMs, 4, 85 * kMs, 8},
    GridCase{"stalled for a second: tick 100, the next due at 1010 ms", 10 * kMs, 0, 1005 * kMs, 100},
    GridCase{"tick 1000 on time after ten seconds", 10 * kMs, 999, 10 * 1000 * kMs, 1000},
    GridCase{"woken before its time it still counts one", 10 * kMs, 3, 20 * kMs, 4},
    // 1 ms, and a period that is no whole number of milliseconds.
    GridCase{"1 ms period, 2.5 ms in: tick 2", 1 * kMs, 0, 2500 * kUs, 2},
    GridCase{"1 ms period, tick 3 on time", 1 * kMs, 2, 3 * kMs, 3},
    GridCase{"7.5 ms period, 31 ms in: tick 4 (due at 30 ms)", 7500 * kUs, 1, 31 * kMs, 4}),
    RowNames());

TEST(MultimediaTimerLib, WhenEverItWakesTheTickHandedOverIsDueAndTheNextStillAhead)
{
    // The contract the timing thread relies on, wherever it wakes in the five periods after
    // the tick it waited for: one tick at least counts (never the same twice), the one handed
    // over is due by then (never early), and the next is still ahead (never one at once).
    using MultimediaTimerGrid::TicksCounted;
    const std::int64_t period = 10 * kMs;
    for (std::int64_t counted = 0; counted < 20; ++counted)
        for (std::int64_t woke = (counted + 1) * period; woke < (counted + 6) * period; woke += kMs / 4) {
            const std::int64_t after = TicksCounted(counted, woke, period);
            ASSERT_GT(after, counted) << counted << " " << woke;
            ASSERT_LE(after * period, woke) << counted << " " << woke;
            ASSERT_GT((after + 1) * period, woke) << counted << " " << woke;
        }
}

TEST(MultimediaTimerLib, SingleShotTicksOnceAndDisablesItself)
{
    Timer timer;
    Probe p;
    mt_SetInterval(timer.Handle(), 10);
    mt_SetTimerMode(timer.Handle(), 1);
    mt_SetOnTimer(timer.Handle(), &Probe::Tick, &p);
    p.clock.start();
    mt_SetEnabled(timer.Handle(), 1);
    RunUntil([&] { return p.Count() >= 1; }, 5000);
    RunFor(100);
    EXPECT_EQ(p.Count(), 1);
    EXPECT_GE(p.at.at(0), 9000000);
    // Enabled again it gives one more; back in periodic mode it keeps ticking.
    mt_SetEnabled(timer.Handle(), 1);
    RunUntil([&] { return p.Count() >= 2; }, 5000);
    RunFor(100);
    EXPECT_EQ(p.Count(), 2);
    mt_SetTimerMode(timer.Handle(), 0);
    mt_SetEnabled(timer.Handle(), 1);
    RunUntil([&] { return p.Count() >= 5; }, 5000);
    EXPECT_GE(p.Count(), 5);
}

TEST(MultimediaTimerLib, DisableAndNewPeriodDropTheTickAlreadyHandedOver)
{
    struct Case {
        const char* name;
        bool disable;      // else a new period is set
        int least;         // ticks taken in the end
        int mostAtOnce;    // ticks taken right after the thread was held up
    } cases[] = {
        {"kept running", false, 1, 2},
        {"disabled", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        Probe p;
        mt_SetInterval(timer.Handle(), 5);
        mt_SetOnTimer(timer.Handle(), &Probe::Tick, &p);
        p.clock.start();
        mt_SetEnabled(timer.Handle(), 1);
        // This thread takes no events for many periods: a tick waits for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (c.disable)
            mt_SetEnabled(timer.Handle(), 0);
        QCoreApplication::processEvents();
        // Only the one waiting tick (and at most the next one, due meanwhile), never a backlog
        // of the thirty periods that passed.
        EXPECT_LE(p.Count(), c.mostAtOnce);
        if (c.disable) {
            RunFor(50);
            EXPECT_EQ(p.Count(), 0);
        } else {
            // Kept running, it goes on ticking (the waiting tick may not even have been handed
            // over yet when the timing thread got no processor during the hold-up).
            RunUntil([&] { return p.Count() >= c.least; }, 5000);
            EXPECT_GE(p.Count(), c.least);
        }
    }
    // A new period: the waiting tick of the old one is dropped, and the ticks come on the grid
    // of the new period, counted from the change. The clock starts before the change, so the
    // new grid starts no earlier than the clock however late this thread gets the processor
    // around the call: a tick taken before its place on the new grid is a tick of the old one.
    Timer timer;
    Probe p;
    mt_SetInterval(timer.Handle(), 5);
    mt_SetOnTimer(timer.Handle(), &Probe::Tick, &p);
    mt_SetEnabled(timer.Handle(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    p.clock.start();
    mt_SetInterval(timer.Handle(), 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Count(), 0) << "the tick of the old period was taken";
    RunUntil([&] { return p.Count() >= 2; }, 5000);
    ASSERT_GE(p.Count(), 2);
    const std::int64_t period = 40 * kMs;
    for (int n = 0; n < 2; ++n) {
        const MultimediaTimerGrid::Tick& t = p.ticks[n];
        SCOPED_TRACE("tick " + std::to_string(n + 1) + ": place " + std::to_string(t.place) + ", handed over at "
                     + std::to_string(t.handedOverNs) + " ns, taken at " + std::to_string(p.at[n]) + " ns");
        // The n-th tick has a place n or later on the new grid, was due there when it was
        // handed over, and was taken no earlier (a millisecond allowed for the two clocks): so
        // at least n periods after the change.
        EXPECT_GE(t.place, n + 1);
        EXPECT_LE(t.place * period, t.handedOverNs) << "handed over before it was due on the new grid";
        EXPECT_GE(p.at[n], t.place * period - kMs) << "taken before it was due";
    }
    EXPECT_GT(p.ticks[1].place, p.ticks[0].place) << "a period apart on the grid";
}

TEST(MultimediaTimerLib, DestroyedWithATickQueuedCallsNothing)
{
    Probe p;
    {
        Timer timer;
        mt_SetInterval(timer.Handle(), 2);
        mt_SetOnTimer(timer.Handle(), &Probe::Tick, &p);
        mt_SetEnabled(timer.Handle(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    RunFor(30);
    EXPECT_EQ(p.Count(), 0);
}

TEST(MultimediaTimerLib, DestroyedFromItsOwnMethodTicksNoMore)
{
    struct SelfDestroying {
        MtHandle handle = 0;
        int ticks = 0;
        static void Tick(void* data)
        {
            auto* s = static_cast<SelfDestroying*>(data);
            ++s->ticks;
            mt_DestroyIF(s->handle);
        }
    } s;
    s.handle = mt_CreateIF(0);
    mt_SetInterval(s.handle, 5);
    mt_SetOnTimer(s.handle, &SelfDestroying::Tick, &s);
    mt_SetEnabled(s.handle, 1);
    RunUntil([&] { return s.ticks >= 1; }, 5000);
    RunFor(60);
    EXPECT_EQ(s.ticks, 1);
}

TEST(MultimediaTimerLib, DestroyFromAnotherThreadWaitsForTheRunningMethod)
{
    struct Slow {
        std::atomic<bool> inside{false};
        std::atomic<bool> finished{false};
        std::atomic<int> ticks{0};
        static void Tick(void* data)
        {
            auto* s = static_cast<Slow*>(data);
            ++s->ticks;
            s->inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            s->finished = true;
            s->inside = false;
        }
    };
    auto slow = std::make_unique<Slow>();
    const MtHandle h = mt_CreateIF(0);
    mt_SetInterval(h, 5);
    mt_SetOnTimer(h, &Slow::Tick, slow.get());
    mt_SetEnabled(h, 1);
    std::atomic<bool> finishedWhenDestroyed{false};
    std::thread destroyer([&] {
        while (!slow->inside)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mt_DestroyIF(h);
        // The method had returned before the destroy did: its object may go now.
        finishedWhenDestroyed = slow->finished.load();
    });
    RunUntil([&] { return slow->ticks >= 1 && !slow->inside; }, 5000);
    destroyer.join();
    EXPECT_TRUE(finishedWhenDestroyed);
    const int ticks = slow->ticks;
    RunFor(40);
    EXPECT_EQ(slow->ticks, ticks);
}

namespace {

// The calling thread's time slice as the kernel shows it (ns); -1 when it does not.
long long ThreadSliceNs()
{
    QFile f(QStringLiteral("/proc/self/task/%1/sched").arg(ThreadTiming::CurrentThreadId()));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("se.slice"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return -1;
}

} // namespace

TEST(MultimediaTimerLib, TheWindowThreadHasAShortSliceWhileOneOfItsTimersIsEnabled)
{
    const long long normal = ThreadSliceNs();
    if (normal < 0 || sched_getscheduler(0) != SCHED_OTHER)
        GTEST_SKIP() << "the kernel does not show the thread's slice";
    Timer a, b;
    mt_SetInterval(a.Handle(), 1000);
    mt_SetInterval(b.Handle(), 1000);
    mt_SetEnabled(a.Handle(), 1);
    const long long shortSlice = ThreadSliceNs();
    if (shortSlice == normal)
        GTEST_SKIP() << "the kernel keeps one slice for every thread";
    EXPECT_LT(shortSlice, normal);
    mt_SetEnabled(b.Handle(), 1);
    mt_SetEnabled(a.Handle(), 0);
    EXPECT_EQ(ThreadSliceNs(), shortSlice) << "another timer still runs";
    b.Destroy();
    EXPECT_EQ(ThreadSliceNs(), normal) << "the ordinary slice back once none runs";
}
