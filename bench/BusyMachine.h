/*
 * The constructor starts the worker threads and the destructor raises the shared stop flag and
 * joins them, so the load lasts exactly as long as the object; copying is disabled.
 */
#pragma once
// Load for the timing benchmarks: one thread per core doing pointless arithmetic while the
// object lives (none when not busy).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class BusyMachine {
public:
    explicit BusyMachine(bool busy)
    {
        // hardware_concurrency may return 0 when the count is unknown, so at least one worker runs
        // when busy.
        const unsigned n = busy ? std::max(1u, std::thread::hardware_concurrency()) : 0u;
        for (unsigned i = 0; i < n; ++i) {
            threads_.emplace_back([this, i] {
                std::uint64_t x = i + 1;
                while (!stop_.load(std::memory_order_relaxed)) {
                    for (int k = 0; k < 1000; ++k)
                        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
                }
                // Publishing x gives the loop an observable result, so it cannot be optimised
                // away.
                sink_.fetch_add(x, std::memory_order_relaxed);
            });
        }
    }
    ~BusyMachine()
    {
        // The flag must be set before joining, or each join would wait forever.
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sink_{0};
};
