/*
 * Schedules MIDI messages on per-port timelines against sync clocks and sends each one to its
 * port's device once its clock reaches the message's tick. Put records events in tick order,
 * EarliestLocked picks the next due message across all ports, and DeliverLocked sends it, tracks
 * sounding notes and raises Refill and Done notices. In real time a private thread loops between
 * EarliestLocked and timed waits on the condition variable; in virtual time the Advance calls run
 * the same loop on the caller's thread. All shared state sits behind one priority-inheriting
 * mutex, and every *Locked method expects that mutex to be held already.
 */
#include "platform/MidiDispatcher.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include <pthread.h>

#include "platform/ThreadTiming.h"

namespace {

// Reads the same steady clock that ThreadMain's wait_until uses, so due times computed from it
// line up with the thread's wake-ups.
std::int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

MidiDispatchMutex::MidiDispatchMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // With PTHREAD_PRIO_INHERIT, a lower-priority thread holding the lock is raised to the
    // priority of a real-time waiter until it unlocks.
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

MidiDispatchMutex::~MidiDispatchMutex()
{
    pthread_mutex_destroy(&mutex_);
}

void MidiDispatchMutex::lock()
{
    pthread_mutex_lock(&mutex_);
}

void MidiDispatchMutex::unlock()
{
    pthread_mutex_unlock(&mutex_);
}

bool MidiDispatchMutex::try_lock()
{
    return pthread_mutex_trylock(&mutex_) == 0;
}

MidiDispatcher::MidiDispatcher(MidiTimeMode mode, bool realtimePriority)
    : mode_(mode)
    , wantRealtime_(realtimePriority)
{
    // Only real time gets a thread; in virtual mode thread_ stays empty, so the destructor's
    // joinable check skips the join.
    if (mode_ == MidiTimeMode::Real) {
        // The thread keeps its end of the promise: it may still be inside set_value when this
        // constructor has its answer and returns.
        auto started = std::make_shared<std::promise<bool>>();
        std::future<bool> raised = started->get_future();
        // The thread sets its scheduling before it first takes the lock in ThreadMain, so every
        // delivery runs with the class it was given.
        thread_ = std::thread([this, started] {
            const bool rt = ThreadTiming::RaiseToRealtime(wantRealtime_);
            ThreadTiming::UseFineTimerSlack();
            started->set_value(rt);
            ThreadMain();
        });
        // Blocks until the thread reports whether it got a real-time class, so RealtimeScheduling
        // is settled by the time the constructor returns.
        realtime_ = raised.get();
    }
}

MidiDispatcher::~MidiDispatcher()
{
    {
        // quit_ is set under the lock so the thread cannot check it, miss the change and then
        // sleep through the notify that follows.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool MidiDispatcher::RealtimeScheduling() const
{
    return realtime_;
}

void MidiDispatcher::SetNoticeHandler(NoticeHandler handler)
{
    std::lock_guard lock(mutex_);
    notice_ = std::move(handler);
}

void MidiDispatcher::SetRefillMark(std::size_t mark)
{
    std::lock_guard lock(mutex_);
    refillMark_ = mark;
}

void MidiDispatcher::SetTimeFollowers(std::vector<MidiOutputDevice*> followers)
{
    std::lock_guard lock(mutex_);
    followers_ = std::move(followers);
}

// --- clocks ---------------------------------------------------------------------------------

void MidiDispatcher::AddClock(std::uint32_t clock)
{
    std::lock_guard lock(mutex_);
    // Assigning a fresh SyncClock also resets a clock that already had this id.
    clocks_[clock] = SyncClock();
}

void MidiDispatcher::RemoveClock(std::uint32_t clock)
{
    // StopClock takes the lock itself, so it runs before this function locks; the clock's ports
    // are emptied and silenced before the clock goes away.
    StopClock(clock);
    std::lock_guard lock(mutex_);
    clocks_.erase(clock);
}

void MidiDispatcher::StartClock(std::uint32_t clock)
{
    {
        std::lock_guard lock(mutex_);
        auto it = clocks_.find(clock);
        if (it == clocks_.end())
            return;
        // Notifying afterwards lets the thread recompute due times, since events of a stopped
        // clock were skipped until now.
        it->second.Start(NowLocked());
    }
    wake_.notify_all();
}

void MidiDispatcher::StopClock(std::uint32_t clock)
{
    {
        std::lock_guard lock(mutex_);
        auto it = clocks_.find(clock);
        if (it == clocks_.end())
            return;
        const std::int64_t now = NowLocked();
        it->second.Stop(now);
        // Every port on this clock loses its queued events, and its timeline goes back to 0 so the
        // next Put counts its delta from tick 0. putCount is not reset; the clock's changed run is
        // what makes earlier notices stale.
        for (auto& [id, port] : ports_) {
            if (port.clock != clock)
                continue;
            port.queue.clear();
            port.timeline = 0;
            port.refillArmed = false;
            SilenceLocked(port, now);
        }
    }
    wake_.notify_all();
}

void MidiDispatcher::SetTempo(std::uint32_t clock, std::uint32_t microsecondsPerQuarter)
{
    {
        std::lock_guard lock(mutex_);
        auto it = clocks_.find(clock);
        if (it == clocks_.end())
            return;
        // Passing the current time lets the clock keep its position at the tempo change; the
        // thread is woken because the due times of queued events move.
        it->second.SetTempo(microsecondsPerQuarter, NowLocked());
    }
    wake_.notify_all();
}

std::uint32_t MidiDispatcher::Tempo(std::uint32_t clock) const
{
    std::lock_guard lock(mutex_);
    auto it = clocks_.find(clock);
    return it == clocks_.end() ? 0 : it->second.Tempo();
}

std::uint32_t MidiDispatcher::Position(std::uint32_t clock) const
{
    std::lock_guard lock(mutex_);
    auto it = clocks_.find(clock);
    return it == clocks_.end() ? 0 : it->second.WholeTicksAt(NowLocked());
}

double MidiDispatcher::ExactPosition(std::uint32_t clock) const
{
    std::lock_guard lock(mutex_);
    auto it = clocks_.find(clock);
    return it == clocks_.end() ? 0.0 : it->second.PositionAt(NowLocked());
}

bool MidiDispatcher::ClockRunning(std::uint32_t clock) const
{
    std::lock_guard lock(mutex_);
    auto it = clocks_.find(clock);
    return it != clocks_.end() && it->second.Running();
}

std::uint64_t MidiDispatcher::ClockRun(std::uint32_t clock) const
{
    std::lock_guard lock(mutex_);
    auto it = clocks_.find(clock);
    return it == clocks_.end() ? 0 : it->second.Run();
}

// --- ports ----------------------------------------------------------------------------------

void MidiDispatcher::AddPort(std::uint32_t port, MidiOutputDevice* device, std::uint32_t clock)
{
    std::lock_guard lock(mutex_);
    Port& p = ports_[port];
    // Re-adding an existing id replaces the port's whole state (queue, timeline, sounding notes)
    // without sending note-offs.
    p = Port();
    p.device = device;
    p.clock = clock;
}

void MidiDispatcher::RemovePort(std::uint32_t port)
{
    {
        std::lock_guard lock(mutex_);
        auto it = ports_.find(port);
        if (it == ports_.end())
            return;
        // Note-offs go out before the port is erased, while its device pointer is still known.
        SilenceLocked(it->second, NowLocked());
        ports_.erase(it);
    }
    wake_.notify_all();
}

bool MidiDispatcher::Put(std::uint32_t portId, const MidiOutEvent& event)
{
    bool newFront = false;
    {
        std::lock_guard lock(mutex_);
        auto it = ports_.find(portId);
        if (it == ports_.end())
            return false;
        Port& port = it->second;
        // The timeline advances even when the sanitizer drops the event, so later deltas still
        // count from this event's tick. A delta of 0xFFFFFFF6 reads as -10 and moves the timeline
        // back ten ticks.
        port.timeline += static_cast<std::int32_t>(event.delta);
        const std::optional<MidiMessage> message = port.sanitizer.Accept(event);
        if (!message)
            return true;

        // arrivals_ is shared by all ports, so its value orders events with equal due times across
        // ports as well as within one.
        Queued pending{port.timeline, ++arrivals_, *message};
        auto pos = port.queue.end();
        // Scans from the back while the previous entry's tick is greater, so an event joins after
        // every queued event of equal tick; appending in order costs one comparison.
        while (pos != port.queue.begin() && std::prev(pos)->tick > pending.tick)
            --pos;
        // Only a new earliest event on this port can make the thread's next wake-up earlier, so
        // other insertions need no notify.
        newFront = pos == port.queue.begin();
        port.queue.insert(pos, pending);
        ++port.putCount;
        // The refill notice is armed only once the queue has grown past the mark, so a port that
        // never exceeds it never asks for more.
        if (port.queue.size() > refillMark_)
            port.refillArmed = true;
    }
    if (newFront)
        wake_.notify_all();
    return true;
}

std::size_t MidiDispatcher::Pending(std::uint32_t port) const
{
    std::lock_guard lock(mutex_);
    auto it = ports_.find(port);
    return it == ports_.end() ? 0 : it->second.queue.size();
}

bool MidiDispatcher::IsCurrent(const MidiNotice& notice) const
{
    std::lock_guard lock(mutex_);
    auto it = ports_.find(notice.port);
    if (it == ports_.end())
        return false;
    const Port& port = it->second;
    auto clock = clocks_.find(port.clock);
    if (clock == clocks_.end() || clock->second.Run() != notice.run)
        return false;
    // A Refill only needs the same clock run; a Done also needs the port to be empty with no Put
    // since it was raised.
    if (notice.kind == MidiNotice::Done)
        return port.queue.empty() && port.putCount == notice.putCount;
    return true;
}

// --- delivery -------------------------------------------------------------------------------

std::int64_t MidiDispatcher::NowNs() const
{
    std::lock_guard lock(mutex_);
    return NowLocked();
}

std::int64_t MidiDispatcher::NowLocked() const
{
    // Virtual time is read directly; the caller's lock is what keeps it consistent.
    return mode_ == MidiTimeMode::Real ? SteadyNowNs() : virtualNow_;
}

bool MidiDispatcher::EarliestLocked(Due& due) const
{
    bool found = false;
    for (const auto& [id, port] : ports_) {
        if (port.queue.empty())
            continue;
        auto clock = clocks_.find(port.clock);
        if (clock == clocks_.end() || !clock->second.Running())
            continue;
        const Queued& front = port.queue.front();
        const std::int64_t dueNs = clock->second.TimeOfTick(static_cast<double>(front.tick));
        // Earliest due time wins; on equal times the lower arrival number wins, so two ports due
        // at once deliver in the order their events were put.
        if (!found || dueNs < due.dueNs || (dueNs == due.dueNs && front.order < due.order)) {
            due = {id, dueNs, front.order};
            found = true;
        }
    }
    return found;
}

void MidiDispatcher::DeliverLocked(std::uint32_t portId, Port& port, std::int64_t dueNs,
                                   std::int64_t nowNs)
{
    // The message is copied before pop_front so it stays valid for Send and the notices.
    const Queued pending = port.queue.front();
    port.queue.pop_front();

    const MidiMessage& m = pending.message;
    if (m.Kind() == 0x80 || m.Kind() == 0x90) {
        // Index channel*128 + note number into the 16*128 sounding table; channel 2, note 44 gives
        // 300.
        const std::size_t note = static_cast<std::size_t>(m.Channel()) * 128 + m.Data1();
        if (m.StartsNote())
            port.sounding[note] = true;
        else
            port.sounding[note] = false;
    }
    // The sending context carries the scheduled tick, the due time and the actual delivery time,
    // which can differ when delivery runs late.
    if (port.device)
        port.device->Send(m, {pending.tick, dueNs, nowNs});

    // Notices go out while the mutex is held, which is why the handler may only forward them.
    if (!notice_)
        return;
    auto clock = clocks_.find(port.clock);
    const std::uint64_t run = clock == clocks_.end() ? 0 : clock->second.Run();
    // Disarming here gives one Refill per rise above the mark; it re-arms only after Put pushes
    // the queue past the mark again.
    if (port.refillArmed && port.queue.size() <= refillMark_) {
        port.refillArmed = false;
        notice_({MidiNotice::Refill, portId, run, port.putCount});
    }
    // A Done is raised every time the queue empties, including after a refill that was then played
    // out.
    if (port.queue.empty())
        notice_({MidiNotice::Done, portId, run, port.putCount});
}

void MidiDispatcher::SilenceLocked(Port& port, std::int64_t nowNs)
{
    // The note-offs are stamped with the clock's current whole tick, or tick 0 when the clock is
    // gone, and with now as both due and sent time.
    std::int64_t tick = 0;
    auto clock = clocks_.find(port.clock);
    if (clock != clocks_.end())
        tick = clock->second.WholeTicksAt(nowNs);
    for (std::size_t note = 0; note < port.sounding.size(); ++note) {
        if (!port.sounding[note])
            continue;
        port.sounding[note] = false;
        if (port.device) {
            // Index 300 maps back to channel 300 / 128 = 2 and note 300 % 128 = 44.
            port.device->Send(MidiMessage::NoteOff(static_cast<int>(note / 128), static_cast<int>(note % 128)),
                              {tick, nowNs, nowNs});
        }
    }
}

void MidiDispatcher::TellFollowersLocked(std::int64_t timeNs)
{
    for (MidiOutputDevice* device : followers_)
        device->AdvanceTo(timeNs);
}

void MidiDispatcher::AdvanceBy(std::int64_t ns)
{
    std::lock_guard lock(mutex_);
    // Negative steps are ignored, so virtual time cannot be pushed backward through AdvanceBy.
    if (mode_ != MidiTimeMode::Virtual || ns < 0)
        return;
    AdvanceToLocked(virtualNow_ + ns);
}

void MidiDispatcher::AdvanceTo(std::int64_t timeNs)
{
    std::lock_guard lock(mutex_);
    if (mode_ != MidiTimeMode::Virtual)
        return;
    AdvanceToLocked(timeNs);
}

void MidiDispatcher::AdvanceToTick(std::uint32_t clock, double tick)
{
    std::lock_guard lock(mutex_);
    if (mode_ != MidiTimeMode::Virtual)
        return;
    auto it = clocks_.find(clock);
    if (it == clocks_.end() || !it->second.Running())
        return;
    // The tick is turned into a time on the virtual scale, then delivery proceeds as in AdvanceTo.
    AdvanceToLocked(it->second.TimeOfTick(tick));
}

void MidiDispatcher::AdvanceToLocked(std::int64_t timeNs)
{
    Due due;
    // Re-queries the earliest event after each delivery because delivering changes the ports'
    // fronts; events due earlier than the current virtual time are still delivered, stamped with
    // the current time.
    while (EarliestLocked(due) && due.dueNs <= timeNs) {
        // max keeps virtual time from moving backward when an event's due time is already past.
        virtualNow_ = std::max(virtualNow_, due.dueNs);
        // Followers catch up to each event's time before it is sent, so a renderer produces the
        // samples that come before the message.
        TellFollowersLocked(virtualNow_);
        DeliverLocked(due.port, ports_[due.port], due.dueNs, virtualNow_);
    }
    // A target earlier than the current virtual time leaves the time unchanged, but events due by
    // that target were still delivered above.
    virtualNow_ = std::max(virtualNow_, timeNs);
    TellFollowersLocked(virtualNow_);
}

void MidiDispatcher::ThreadMain()
{
    // The lock is held throughout except inside the waits, so deliveries and notices always run
    // locked.
    std::unique_lock lock(mutex_);
    while (!quit_) {
        Due due;
        if (!EarliestLocked(due)) {
            // With nothing due the thread sleeps until a Put, clock change or quit notifies it.
            wake_.wait(lock);
            continue;
        }
        // Reads the clock directly, since this loop runs only in real mode, where NowLocked would
        // give the same value.
        const std::int64_t now = SteadyNowNs();
        if (due.dueNs <= now) {
            DeliverLocked(due.port, ports_[due.port], due.dueNs, now);
            continue;
        }
        // The time point is built from the same steady-clock nanoseconds as due.dueNs; whether
        // woken early or on time, the loop recomputes the earliest event.
        wake_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due.dueNs)));
    }
}
