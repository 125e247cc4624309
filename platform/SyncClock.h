#pragma once
// The playback clock: counts ticks, 480 a quarter note, from its start, at a tempo given in
// microseconds per quarter note. The caller passes the time in (nanoseconds on a monotonic
// scale), so the same clock runs on the machine's clock or on a virtual one advanced by hand.
// Not thread-safe: the dispatcher guards it.
#include <cstdint>

class SyncClock {
public:
    static constexpr int kTicksPerQuarter = 480;
    static constexpr std::uint32_t kDefaultTempo = 500000;  // 120 quarter notes a minute

    // Restarts at tick 0 and runs.
    void Start(std::int64_t nowNs);
    // Stops; the position stays where it was.
    void Stop(std::int64_t nowNs);
    bool Running() const { return running_; }

    // Changes the speed from now on; the ticks already counted stay. A tempo of 0 is ignored.
    void SetTempo(std::uint32_t microsecondsPerQuarter, std::int64_t nowNs);
    std::uint32_t Tempo() const { return tempo_; }

    // Position in ticks (fractional) at an instant not earlier than the last start or change.
    double PositionAt(std::int64_t nowNs) const;
    // The whole ticks counted, as the library reports them.
    std::uint32_t WholeTicksAt(std::int64_t nowNs) const;

    // The first instant (ns) at which the running clock's position reaches the tick at the
    // current tempo. Earlier ticks give instants in the past.
    std::int64_t TimeOfTick(double tick) const;

    // Counts the starts and stops: something reported for one run is stale in the next.
    std::uint64_t Run() const { return run_; }

private:
    double TicksPerNs() const;

    std::uint32_t tempo_ = kDefaultTempo;
    bool running_ = false;
    std::int64_t anchorNs_ = 0;   // instant of the last start or tempo change
    double anchorTicks_ = 0.0;    // position at that instant
    std::uint64_t run_ = 0;
};
