#pragma once
// The timing heart of the MIDI library: sync clocks, output ports with their queues of timed
// messages, and the delivery of every message at its due time on its port's clock.
//
// Each port keeps a timeline: an event handed to it is due at the previous event's tick plus its
// delta. Events wait while their clock is stopped; once it runs, each goes to the device when the
// clock reaches its tick. In real time a thread of the dispatcher's own does this, whatever the
// caller does meanwhile; in virtual time the caller advances the clock by hand and the events due
// on the way are delivered on the calling thread, in order, with the devices told how far time has
// run before each one (the synthesizer renders its samples in between).
//
// Notices: a port whose queue falls to the refill mark reports that it can take more, and a port
// whose last queued event has gone reports that its timed output has ended. They are handed to the
// notice handler on the dispatching thread; the library carries them to the main thread.
#include <condition_variable>
#include <pthread.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MidiMessage.h"
#include "platform/MidiOutEvent.h"
#include "platform/MidiOutputDevice.h"
#include "platform/SyncClock.h"

// A mutex with priority inheritance: while the dispatcher's real-time thread waits for it, the
// thread holding it (the main thread handing events) runs at the waiter's priority, so a busy
// machine cannot hold the dispatcher up behind a preempted main thread.
class MidiDispatchMutex {
public:
    MidiDispatchMutex();
    ~MidiDispatchMutex();
    MidiDispatchMutex(const MidiDispatchMutex&) = delete;
    MidiDispatchMutex& operator=(const MidiDispatchMutex&) = delete;
    void lock();
    void unlock();
    bool try_lock();

private:
    pthread_mutex_t mutex_;
};

enum class MidiTimeMode {
    Real,     // the machine's monotonic clock; a thread delivers the events
    Virtual,  // a clock advanced by hand; delivery happens inside the advance
};

struct MidiNotice {
    enum Kind { Refill, Done };
    Kind kind = Refill;
    std::uint32_t port = 0;
    std::uint64_t run = 0;       // run of the port's clock when the notice was raised
    std::uint64_t putCount = 0;  // events handed to the port by then
};

class MidiDispatcher {
public:
    using NoticeHandler = std::function<void(const MidiNotice&)>;

    // With realtimePriority the delivering thread asks for a real-time scheduling class, which
    // keeps it on time while the machine is busy; without the right to it, it runs as it can.
    explicit MidiDispatcher(MidiTimeMode mode, bool realtimePriority = true);
    ~MidiDispatcher();
    MidiDispatcher(const MidiDispatcher&) = delete;
    MidiDispatcher& operator=(const MidiDispatcher&) = delete;

    MidiTimeMode Mode() const { return mode_; }
    // Whether the delivering thread got its real-time class (real time only).
    bool RealtimeScheduling() const;

    // Set before use; the handler is called on the dispatching thread with the dispatcher busy,
    // so it must only pass the notice on.
    void SetNoticeHandler(NoticeHandler handler);
    // The queue length at or below which a port asks for more (128 when not set).
    void SetRefillMark(std::size_t mark);
    // Devices told how far virtual time has run (all devices of the library).
    void SetTimeFollowers(std::vector<MidiOutputDevice*> followers);

    // Clocks.
    void AddClock(std::uint32_t clock);
    void RemoveClock(std::uint32_t clock);
    // Restarts the clock at tick 0; the events of its ports become due against it.
    void StartClock(std::uint32_t clock);
    // Stops the clock and ends the timed output of its ports: what has not gone is dropped, the
    // notes they started and have not ended get their note-off, and their timelines go back to 0.
    void StopClock(std::uint32_t clock);
    void SetTempo(std::uint32_t clock, std::uint32_t microsecondsPerQuarter);
    std::uint32_t Tempo(std::uint32_t clock) const;
    std::uint32_t Position(std::uint32_t clock) const;
    double ExactPosition(std::uint32_t clock) const;
    bool ClockRunning(std::uint32_t clock) const;
    std::uint64_t ClockRun(std::uint32_t clock) const;

    // Ports. A removed port's sounding notes get their note-off first.
    void AddPort(std::uint32_t port, MidiOutputDevice* device, std::uint32_t clock);
    void RemovePort(std::uint32_t port);
    // Queues one event on the port's timeline; false for an unknown port. The delta is read as a
    // signed 32-bit number: a delta that went below zero in the caller's arithmetic moves the
    // timeline back instead of putting the event weeks ahead.
    bool Put(std::uint32_t port, const MidiOutEvent& event);
    std::size_t Pending(std::uint32_t port) const;

    // Whether a notice still describes the port: same clock run and, for Done, nothing queued
    // since. The library drops stale notices.
    bool IsCurrent(const MidiNotice& notice) const;

    // The time scale, in ns.
    std::int64_t NowNs() const;
    // Virtual time: runs the clock forward, delivering what falls due on the way.
    void AdvanceBy(std::int64_t ns);
    void AdvanceTo(std::int64_t timeNs);
    // Virtual time: runs forward until the clock reaches the tick (nothing when it is stopped).
    void AdvanceToTick(std::uint32_t clock, double tick);

private:
    struct Queued {
        std::int64_t tick = 0;
        std::uint64_t order = 0;  // order of arrival, across ports
        MidiMessage message;
    };
    struct Port {
        MidiOutputDevice* device = nullptr;
        std::uint32_t clock = 0;
        std::deque<Queued> queue;   // by tick, equal ticks in order of arrival
        std::int64_t timeline = 0;   // tick of the last event handed
        MidiStreamSanitizer sanitizer;
        bool refillArmed = false;
        std::uint64_t putCount = 0;
        std::vector<bool> sounding = std::vector<bool>(16 * 128, false);
    };
    struct Due {
        std::uint32_t port = 0;
        std::int64_t dueNs = 0;
        std::uint64_t order = 0;
    };

    std::int64_t NowLocked() const;
    bool EarliestLocked(Due& due) const;
    void DeliverLocked(std::uint32_t portId, Port& port, std::int64_t dueNs, std::int64_t nowNs);
    void SilenceLocked(Port& port, std::int64_t nowNs);
    void AdvanceToLocked(std::int64_t timeNs);
    void ThreadMain();
    void TellFollowersLocked(std::int64_t timeNs);

    const MidiTimeMode mode_;
    const bool wantRealtime_;
    mutable MidiDispatchMutex mutex_;
    std::condition_variable_any wake_;
    std::thread thread_;
    bool quit_ = false;
    bool realtime_ = false;

    NoticeHandler notice_;
    std::size_t refillMark_ = 128;
    std::vector<MidiOutputDevice*> followers_;
    std::map<std::uint32_t, SyncClock> clocks_;
    std::map<std::uint32_t, Port> ports_;
    std::uint64_t arrivals_ = 0;
    std::int64_t virtualNow_ = 0;
};
