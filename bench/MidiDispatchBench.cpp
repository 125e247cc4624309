// How close to its clock the MIDI dispatcher delivers, while the machine is busy.
//
// The clock runs at 120 a minute; the main thread hands events a beat ahead every 100 ms, as the
// playback engine's pump does; a device takes the time each event went out. Counters:
// within_2ms_pct (share of events delivered within 2 ms of their due time; goal 99),
// p50_ms, p99_ms and max_ms (delivery error), events, realtime (1 when the dispatcher got its
// real-time scheduling class), handed_late (events handed after their due time, which would not
// be the dispatcher's fault) and steal_ms (time the processors were taken away from this machine
// by its host during the run, as /proc/stat counts it: in a virtual machine a host that pauses
// the processors delays every thread, whatever its class). "busy" runs one spinning thread per
// core meanwhile.
//
// SleepBaseline is the reference: a bare thread of the same class sleeping to the same kind of
// deadlines, without any of the library; the dispatcher cannot do better than the machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BusyMachine.h"
#include "platform/MidiLibrary.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace {

// Processor time stolen by the host so far, in ms (0 where the system does not count it).
double StealMs()
{
    std::ifstream stat("/proc/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0.0;
    std::istringstream fields(line);
    std::string cpu;
    long long values[8] = {};
    fields >> cpu;
    for (long long& v : values)
        fields >> v;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    return ticksPerSecond > 0 ? 1000.0 * double(values[7]) / double(ticksPerSecond) : 0.0;
}

void ReportErrors(benchmark::State& state, std::vector<std::int64_t> errors)
{
    if (errors.empty()) {
        state.SkipWithError("nothing was measured");
        return;
    }
    std::sort(errors.begin(), errors.end());
    const auto within = std::count_if(errors.begin(), errors.end(), [](std::int64_t e) { return e <= 2000000; });
    auto at = [&](double q) {
        return double(errors[std::min(errors.size() - 1, std::size_t(q * double(errors.size())))]) / 1e6;
    };
    state.counters["events"] = double(errors.size());
    state.counters["within_2ms_pct"] = 100.0 * double(within) / double(errors.size());
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = double(errors.back()) / 1e6;
}

class TimingDevice : public MidiOutputDevice {
public:
    explicit TimingDevice(std::size_t capacity) { errors_.resize(capacity); }
    QString Name() const override { return QStringLiteral("Timing port"); }
    bool Open() override { return true; }
    void Close() override {}
    void Send(const MidiMessage&, const MidiDelivery& delivery) override
    {
        const std::size_t n = count_.load(std::memory_order_relaxed);
        if (n < errors_.size())
            errors_[n] = delivery.sentNs - delivery.dueNs;
        count_.store(n + 1, std::memory_order_release);
    }
    std::size_t Count() const { return count_.load(std::memory_order_acquire); }
    std::vector<std::int64_t> Errors() const
    {
        return std::vector<std::int64_t>(errors_.begin(), errors_.begin() + std::min(Count(), errors_.size()));
    }

private:
    std::vector<std::int64_t> errors_;
    std::atomic<std::size_t> count_{0};
};

// Deltas in ticks: chords (0) among short irregular steps, four ticks on average (about 4 ms at
// 120 a minute), so that a run of 600 events lasts two and a half seconds.
constexpr quint32 kDeltas[] = {0, 0, 0, 8, 0, 8, 5, 5, 6, 2, 6, 0, 0, 16, 4, 4, 8, 0, 1, 7};

void DispatchTiming(benchmark::State& state, bool busy, bool realtime)
{
    const int total = 600;
    std::vector<std::int64_t> errors;
    bool gotRealtime = false;
    for (auto _ : state) {
        MidiLibrary::Options options;
        options.synthesizer = false;
        options.sequencerPorts = false;
        options.realtimePriority = realtime;
        MidiLibrary lib(options);
        auto owned = std::make_unique<TimingDevice>(total);
        TimingDevice* device = owned.get();
        const int index = lib.AddOutputDevice(std::move(owned));
        const MidiHandle sync = lib.OpenSync();
        const MidiHandle port = lib.OpenMidiOut(index, sync);
        lib.SetTempo(sync, 500000);
        gotRealtime = lib.RealtimeDispatch();

        BusyMachine load(busy);
        const double stealBefore = StealMs();
        int handed = 0;
        int lateHanded = 0;
        std::int64_t nextTick = 0;
        // Hands every event due before position + 480, as the engine's pump does.
        auto pump = [&](std::int64_t position) {
            while (handed < total) {
                const quint32 delta = handed == 0 ? 0 : kDeltas[handed % std::size(kDeltas)];
                if (nextTick + delta > position + 480)
                    break;
                nextTick += delta;
                MidiOutEvent e;
                e.delta = delta;
                e.status = 0x90;
                e.data1 = static_cast<quint8>(40 + handed % 40);
                e.data2 = 100;
                lib.PutMidiOut(port, e);
                if (nextTick < std::int64_t(lib.GetPosition(sync)))
                    ++lateHanded;
                ++handed;
            }
        };
        // The first beat goes out before the clock starts, then every 100 ms.
        pump(0);
        lib.StartSync(sync);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (device->Count() < std::size_t(total) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(handed < total ? 100 : 10));
            pump(lib.GetPosition(sync));
        }
        lib.StopSync(sync);
        errors = device->Errors();
        state.counters["handed_late"] = lateHanded;
        state.counters["steal_ms"] = StealMs() - stealBefore;
    }
    ReportErrors(state, std::move(errors));
    state.counters["realtime"] = gotRealtime ? 1.0 : 0.0;
}

// A bare thread sleeping to deadlines 4 ms apart, in the real-time class when it may.
void SleepBaseline(benchmark::State& state, bool busy)
{
    std::vector<std::int64_t> errors;
    bool gotRealtime = false;
    double steal = 0.0;
    for (auto _ : state) {
        BusyMachine load(busy);
        const double stealBefore = StealMs();
        std::thread sleeper([&] {
            sched_param param{};
            param.sched_priority = 40;
            gotRealtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
            auto now = [] {
                timespec t;
                clock_gettime(CLOCK_MONOTONIC, &t);
                return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
            };
            std::int64_t due = now();
            for (int i = 0; i < 600; ++i) {
                due += 4000000;
                const timespec at{time_t(due / 1000000000), long(due % 1000000000)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
                errors.push_back(now() - due);
            }
        });
        sleeper.join();
        steal = StealMs() - stealBefore;
    }
    ReportErrors(state, std::move(errors));
    state.counters["realtime"] = gotRealtime ? 1.0 : 0.0;
    state.counters["steal_ms"] = steal;
}

} // namespace

BENCHMARK_CAPTURE(DispatchTiming, idle, false, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DispatchTiming, busy, true, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DispatchTiming, busy_no_realtime_class, true, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SleepBaseline, busy, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
