#include "platform/MultimediaTimerLib.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ThreadTiming.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tick whose method runs on this thread.
thread_local MultimediaTimerGrid::Tick tTickInProgress;

// The threads that own an enabled timer ask for a short slice; the count per thread says when
// to give the ordinary slice back.
std::mutex gSliceMutex;
std::map<pid_t, int> gEnabledPerThread;

void CountEnabled(pid_t owner, int change)
{
    std::lock_guard lock(gSliceMutex);
    int& n = gEnabledPerThread[owner];
    const int before = n;
    n += change;
    if (before == 0 && n > 0)
        ThreadTiming::AskForShortSlice(owner);
    else if (before > 0 && n == 0)
        ThreadTiming::RestoreDefaultSlice(owner);
    if (n <= 0)
        gEnabledPerThread.erase(owner);
}

struct TimerObject : std::enable_shared_from_this<TimerObject> {
    std::mutex mutex;
    std::condition_variable wake;        // the timing thread: settings changed or quit
    std::condition_variable delivered;   // a destroyer: the method has returned

    bool enabled = false;
    int interval = 1000;
    bool singleShot = false;
    MtMethod code = nullptr;
    void* data = nullptr;
    // Bumped by every enable, disable and new period: ticks of an older epoch are dropped.
    std::uint64_t epoch = 1;
    std::uint64_t pendingEpoch = 0;      // the epoch of the tick waiting for the window thread
    Clock::time_point start;             // the enable the ticks count from
    std::int64_t ticksDue = 0;           // ticks of this epoch handed over or skipped
    bool alive = true;
    int delivering = 0;
    std::thread::id deliveringThread;

    pid_t owner = 0;                     // the creating thread, to which ticks go
    QObject* receiver = nullptr;         // lives in the creating thread
    std::thread thread;

    // A timer left undestroyed at the end of the program stops its thread here.
    ~TimerObject()
    {
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) {
            {
                std::lock_guard lock(mutex);
                alive = false;
                wake.notify_all();
            }
            thread.join();
        } else if (thread.joinable()) {
            thread.detach();
        }
    }

    void SetEnabledLocked(bool on)
    {
        if (on != enabled)
            CountEnabled(owner, on ? 1 : -1);
        enabled = on;
    }

    void Restart()
    {
        ++epoch;
        start = Clock::now();
        ticksDue = 0;
    }

    // The timing thread.
    void Run()
    {
        ThreadTiming::RaiseToRealtime(true);
        ThreadTiming::UseFineTimerSlack();
        std::unique_lock lock(mutex);
        while (alive) {
            if (!enabled) {
                wake.wait(lock);
                continue;
            }
            const std::uint64_t e = epoch;
            const auto period = std::chrono::milliseconds(interval);
            const Clock::time_point due = start + period * (ticksDue + 1);
            if (wake.wait_until(lock, due, [&] { return !alive || epoch != e || !enabled; }))
                continue;
            // Due: one tick, then the next one on the grid still ahead.
            const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
            ticksDue = MultimediaTimerGrid::TicksCounted(
                ticksDue, elapsed.count(), std::chrono::duration_cast<std::chrono::nanoseconds>(period).count());
            const MultimediaTimerGrid::Tick tick{ticksDue, elapsed.count()};
            const bool post = pendingEpoch != e;
            if (post)
                pendingEpoch = e;
            if (singleShot)
                SetEnabledLocked(false);   // the epoch stays: this tick still counts
            if (post) {
                std::weak_ptr<TimerObject> self = weak_from_this();
                QMetaObject::invokeMethod(
                    receiver, [self, e, tick] { Deliver(self, e, tick); }, Qt::QueuedConnection);
            }
        }
    }

    // On the creating thread: the tick of epoch e.
    static void Deliver(const std::weak_ptr<TimerObject>& weak, std::uint64_t e, MultimediaTimerGrid::Tick tick)
    {
        const std::shared_ptr<TimerObject> t = weak.lock();
        if (!t)
            return;
        std::unique_lock lock(t->mutex);
        if (t->pendingEpoch == e)
            t->pendingEpoch = 0;
        if (!t->alive || t->epoch != e || !t->code)
            return;
        const MtMethod code = t->code;
        void* const data = t->data;
        ++t->delivering;
        t->deliveringThread = std::this_thread::get_id();
        lock.unlock();
        const MultimediaTimerGrid::Tick outer = tTickInProgress;   // a nested event loop may run another's
        tTickInProgress = tick;
        code(data);
        tTickInProgress = outer;
        lock.lock();
        if (--t->delivering == 0)
            t->delivered.notify_all();
    }
};

std::mutex gMutex;
std::map<MtHandle, std::shared_ptr<TimerObject>> gTimers;
MtHandle gNextHandle = 1;

std::shared_ptr<TimerObject> Find(MtHandle handle)
{
    std::lock_guard lock(gMutex);
    const auto it = gTimers.find(handle);
    return it == gTimers.end() ? nullptr : it->second;
}

} // namespace

std::int64_t MultimediaTimerGrid::TicksCounted(std::int64_t counted, std::int64_t elapsedNs, std::int64_t periodNs)
{
    if (periodNs <= 0)
        return counted + 1;
    return std::max<std::int64_t>(counted + 1, elapsedNs / periodNs);
}

MultimediaTimerGrid::Tick MultimediaTimerGrid::TickInProgress()
{
    return tTickInProgress;
}

MtHandle mt_CreateIF(int32_t)
{
    auto t = std::make_shared<TimerObject>();
    t->owner = ThreadTiming::CurrentThreadId();
    t->receiver = new QObject;
    t->thread = std::thread([raw = t.get()] { raw->Run(); });
    std::lock_guard lock(gMutex);
    const MtHandle handle = gNextHandle++;
    gTimers.emplace(handle, std::move(t));
    return handle;
}

void mt_DestroyIF(MtHandle handle)
{
    std::shared_ptr<TimerObject> t;
    {
        std::lock_guard lock(gMutex);
        const auto it = gTimers.find(handle);
        if (it == gTimers.end())
            return;
        t = std::move(it->second);
        gTimers.erase(it);
    }
    bool insideItsMethod = false;
    {
        std::unique_lock lock(t->mutex);
        t->SetEnabledLocked(false);
        t->alive = false;
        t->code = nullptr;
        t->data = nullptr;
        t->wake.notify_all();
        insideItsMethod = t->delivering > 0 && t->deliveringThread == std::this_thread::get_id();
        if (!insideItsMethod)
            t->delivered.wait(lock, [&] { return t->delivering == 0; });
    }
    t->thread.join();
    // A queued tick holds only a weak reference; the receiver goes with its thread's events.
    if (!insideItsMethod && t->receiver->thread() == QThread::currentThread())
        delete t->receiver;
    else
        t->receiver->deleteLater();
    t->receiver = nullptr;
}

void mt_SetEnabled(MtHandle handle, int32_t enabled)
{
    if (const auto t = Find(handle)) {
        std::lock_guard lock(t->mutex);
        t->SetEnabledLocked(enabled != 0);
        t->Restart();
        t->wake.notify_all();
    }
}

void mt_SetInterval(MtHandle handle, int32_t milliseconds)
{
    if (const auto t = Find(handle)) {
        std::lock_guard lock(t->mutex);
        t->interval = milliseconds < 1 ? 1 : milliseconds;
        if (t->enabled) {
            t->Restart();
            t->wake.notify_all();
        }
    }
}

void mt_SetTimerMode(MtHandle handle, int32_t mode)
{
    if (const auto t = Find(handle)) {
        std::lock_guard lock(t->mutex);
        t->singleShot = mode == 1;
    }
}

void mt_SetOnTimer(MtHandle handle, MtMethod code, void* data)
{
    if (const auto t = Find(handle)) {
        std::lock_guard lock(t->mutex);
        t->code = code;
        t->data = data;
    }
}
