#include "platform/SyncClock.h"

#include <cmath>

double SyncClock::TicksPerNs() const
{
    return kTicksPerQuarter / (static_cast<double>(tempo_) * 1000.0);
}

void SyncClock::Start(std::int64_t nowNs)
{
    anchorNs_ = nowNs;
    anchorTicks_ = 0.0;
    running_ = true;
    ++run_;
}

void SyncClock::Stop(std::int64_t nowNs)
{
    if (!running_)
        return;
    anchorTicks_ = PositionAt(nowNs);
    anchorNs_ = nowNs;
    running_ = false;
    ++run_;
}

void SyncClock::SetTempo(std::uint32_t microsecondsPerQuarter, std::int64_t nowNs)
{
    if (microsecondsPerQuarter == 0)
        return;
    if (running_) {
        anchorTicks_ = PositionAt(nowNs);
        anchorNs_ = nowNs;
    }
    tempo_ = microsecondsPerQuarter;
}

double SyncClock::PositionAt(std::int64_t nowNs) const
{
    if (!running_ || nowNs <= anchorNs_)
        return anchorTicks_;
    return anchorTicks_ + static_cast<double>(nowNs - anchorNs_) * TicksPerNs();
}

std::uint32_t SyncClock::WholeTicksAt(std::int64_t nowNs) const
{
    // Whole ticks are read half a nanosecond late, and TimeOfTick answers to the same half
    // nanosecond: the instant it gives always reads as that tick, the one before it never does,
    // whatever the rounding of the arithmetic.
    const std::int64_t elapsed = running_ && nowNs > anchorNs_ ? nowNs - anchorNs_ : 0;
    const double ticks = std::floor(anchorTicks_ + (static_cast<double>(elapsed) + 0.5) * TicksPerNs());
    if (ticks <= 0.0)
        return 0;
    if (ticks >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(ticks);
}

std::int64_t SyncClock::TimeOfTick(double tick) const
{
    const double ns = (tick - anchorTicks_) / TicksPerNs();
    return anchorNs_ + static_cast<std::int64_t>(std::ceil(ns - 0.5));
}
