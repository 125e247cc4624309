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

#include "legacy/MultimediaTimer.h"

namespace {

// Keeps every core busy with arithmetic while it lives.
class CoreLoad {
public:
    explicit CoreLoad(bool on)
    {
        const unsigned n = on ? std::max(1u, std::thread::hardware_concurrency()) : 0u;
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this, i] {
                std::uint64_t x = i + 1;
                while (!stop_.load(std::memory_order_relaxed))
                    for (int k = 0; k < 1000; ++k)
                        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
                sink_ += x;
            });
    }
    ~CoreLoad()
    {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sink_{0};
};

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
        CoreLoad load(busy);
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
