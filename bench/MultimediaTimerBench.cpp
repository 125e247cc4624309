// Tick jitter of the older build's timer component: the time between two ticks against its
// interval, taken where OnTimer runs (a thread that sleeps in its event loop between ticks, as
// the window thread does), on an idle machine and with every core loaded. Counters: the share
// of ticks within 2 ms of the interval (percent), the 99th percentile and the largest deviation
// (ms).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <thread>
#include <vector>

#include "bench/BusyMachine.h"
#include "legacy/MultimediaTimer.h"

namespace {

// The ticks' times; the event loop ends when enough have come.
struct TickLog {
    QElapsedTimer clock;
    std::vector<qint64> at;
    std::size_t wanted = 0;
    QEventLoop* loop = nullptr;
    void Tick()
    {
        at.push_back(clock.nsecsElapsed());
        if (at.size() >= wanted && loop)
            loop->quit();
    }
};

void TimerJitter(benchmark::State& state, bool busy)
{
    const int interval = 10;
    const std::size_t ticks = 300;
    std::vector<double> deviations;
    for (auto _ : state) {
        BusyMachine load(busy);
        TickLog log;
        log.at.reserve(ticks + 1);
        TMultimediaTimer timer;
        timer.SetInterval(interval);
        timer.SetOnTimer(TNotifyEvent::Of<TickLog, &TickLog::Tick>(&log));
        // The thread sleeps in its event loop between ticks, as the window thread does.
        QEventLoop loop;
        log.wanted = ticks + 1;
        log.loop = &loop;
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        log.clock.start();
        timer.SetEnabled(true);
        loop.exec();
        timer.SetEnabled(false);
        deviations.clear();
        for (std::size_t i = 1; i < log.at.size(); ++i)
            deviations.push_back(std::abs(double(log.at[i] - log.at[i - 1]) / 1e6 - interval));
    }
    std::sort(deviations.begin(), deviations.end());
    const auto within = std::count_if(deviations.begin(), deviations.end(), [](double d) { return d <= 2.0; });
    state.counters["within_2ms_pct"] = deviations.empty() ? 0.0 : 100.0 * double(within) / double(deviations.size());
    state.counters["p99_ms"] = deviations.empty() ? 0.0 : deviations[std::size_t(0.99 * double(deviations.size() - 1))];
    state.counters["max_ms"] = deviations.empty() ? 0.0 : deviations.back();
    state.counters["ticks"] = double(deviations.size());
}

} // namespace

BENCHMARK_CAPTURE(TimerJitter, idle, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TimerJitter, busy, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
