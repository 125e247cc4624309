#include "platform/SyncClock.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSecond = 1000 * kMs;

} // namespace

TEST(SyncClock, CountsTicksAtTheTempo)
{
    struct Case { std::uint32_t tempo; std::int64_t elapsed; std::uint32_t ticks; };
    const Case cases[] = {
        {500000, 500 * kMs, 480},      // 120 a minute: a quarter in half a second
        {500000, 2 * kSecond, 1920},
        {250000, 500 * kMs, 960},      // 240 a minute
        {1000000, 1 * kSecond, 480},   // 60 a minute
        {600000, 100 * kMs, 80},       // 100 a minute: 0.8 ticks a millisecond
        {500000, 1 * kMs, 0},          // 0.96 of a tick is not yet a tick
    };
    for (const Case& c : cases) {
        SyncClock clock;
        clock.SetTempo(c.tempo, 7 * kSecond);
        clock.Start(7 * kSecond);
        EXPECT_EQ(clock.WholeTicksAt(7 * kSecond + c.elapsed), c.ticks) << c.tempo << " " << c.elapsed;
    }
}

TEST(SyncClock, TempoChangeKeepsTheTicksAlreadyCounted)
{
    SyncClock clock;
    clock.Start(0);
    EXPECT_EQ(clock.WholeTicksAt(1 * kSecond), 960u);
    clock.SetTempo(1000000, 1 * kSecond);  // half the speed from here
    EXPECT_EQ(clock.WholeTicksAt(1 * kSecond), 960u);
    EXPECT_EQ(clock.WholeTicksAt(2 * kSecond), 1440u);
    // A tick ahead is reached at the new tempo.
    EXPECT_EQ(clock.TimeOfTick(1920), 3 * kSecond);
}

TEST(SyncClock, StopFreezesAndStartRestartsAtZero)
{
    SyncClock clock;
    EXPECT_EQ(clock.WholeTicksAt(5 * kSecond), 0u) << "a clock never started stands at 0";
    clock.Start(0);
    const std::uint64_t firstRun = clock.Run();
    clock.Stop(250 * kMs);
    EXPECT_FALSE(clock.Running());
    EXPECT_EQ(clock.WholeTicksAt(250 * kMs), 240u);
    EXPECT_EQ(clock.WholeTicksAt(9 * kSecond), 240u);
    clock.Start(10 * kSecond);
    EXPECT_EQ(clock.WholeTicksAt(10 * kSecond), 0u);
    EXPECT_EQ(clock.WholeTicksAt(10 * kSecond + 500 * kMs), 480u);
    EXPECT_GT(clock.Run(), firstRun + 1) << "stop and start each begin a new run";
}

TEST(SyncClock, ZeroTempoIsIgnored)
{
    SyncClock clock;
    clock.Start(0);
    clock.SetTempo(0, 100 * kMs);
    EXPECT_EQ(clock.Tempo(), SyncClock::kDefaultTempo);
    EXPECT_EQ(clock.WholeTicksAt(500 * kMs), 480u);
}

TEST(SyncClock, TimeOfTickIsTheFirstInstantTheTickIsReached)
{
    // Tempos that do not divide evenly into nanoseconds a tick.
    for (std::uint32_t tempo : {500000u, 428571u, 333333u, 731707u, 1u, 60000000u}) {
        SyncClock clock;
        clock.SetTempo(tempo, 0);
        clock.Start(123456789);
        clock.SetTempo(tempo + 7, 123456789 + 3 * kMs);  // an anchor off the start
        for (std::uint32_t tick : {1u, 479u, 480u, 481u, 96001u, 1000000u}) {
            const std::int64_t at = clock.TimeOfTick(tick);
            if (at < 123456789 + 3 * kMs)
                continue;  // reached before the last change: not on this tempo's line
            EXPECT_EQ(clock.WholeTicksAt(at), tick) << tempo << " " << tick;
            EXPECT_EQ(clock.WholeTicksAt(at - 1), tick - 1) << tempo << " " << tick;
        }
    }
}
