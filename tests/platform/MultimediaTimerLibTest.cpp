// The timing library of the older build's timer component: its own timing thread hands each
// tick to the creating thread, on a grid of whole periods from the enable; single shot; enable,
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
#include "tests/common/EventLoopWait.h"

#include <sched.h>

namespace {

struct Probe {
    QElapsedTimer clock;
    std::vector<qint64> at;          // ns since the clock started
    std::vector<Qt::HANDLE> threads;
    int Count() const { return int(at.size()); }
    static void Tick(void* data)
    {
        auto* p = static_cast<Probe*>(data);
        p->at.push_back(p->clock.nsecsElapsed());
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
        // The n-th tick is never before n periods from the enable (a millisecond allowed for
        // the clocks' rounding), and no two ticks share a period of the grid.
        for (int n = 0; n < p.Count(); ++n)
            EXPECT_GE(p.at[n], qint64(n + 1) * c.interval * 1000000 - 1000000) << "tick " << n + 1;
        for (int n = 1; n < p.Count(); ++n)
            EXPECT_NE(p.at[n] / (c.interval * 1000000), p.at[n - 1] / (c.interval * 1000000)) << "tick " << n + 1;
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
        int leastAtOnce;   // ticks taken right after the thread was held up
        int mostAtOnce;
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
        EXPECT_GE(p.Count(), c.leastAtOnce);
        EXPECT_LE(p.Count(), c.mostAtOnce);
        if (c.disable) {
            RunFor(50);
            EXPECT_EQ(p.Count(), 0);
        }
    }
    // A new period: the waiting tick of the old one is dropped, the next comes a new period
    // after the change.
    Timer timer;
    Probe p;
    mt_SetInterval(timer.Handle(), 5);
    mt_SetOnTimer(timer.Handle(), &Probe::Tick, &p);
    mt_SetEnabled(timer.Handle(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mt_SetInterval(timer.Handle(), 40);
    p.clock.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Count(), 0);
    RunUntil([&] { return p.Count() >= 2; }, 5000);
    ASSERT_GE(p.Count(), 2);
    EXPECT_GE(p.at[0], 39000000);
    EXPECT_GE(p.at[1], 79000000);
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
