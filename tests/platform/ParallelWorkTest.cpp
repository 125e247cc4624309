// ParallelFor: every piece runs once, nested and concurrent calls, exceptions.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/ParallelWork.h"

namespace {

// How often each piece ran.
std::vector<int> RunCounts(int count)
{
    // A negative count sizes the counters to zero instead of converting to a huge std::size_t, for
    // example -3 would wrap to nearly its maximum.
    std::vector<std::atomic<int>> runs(std::size_t(count > 0 ? count : 0));
    ParallelFor(count, [&runs](int i) { runs[std::size_t(i)].fetch_add(1); });
    std::vector<int> result;
    // Atomics cannot be copied, so each counter is loaded into a plain int one at a time.
    for (const auto& r : runs)
        result.push_back(r.load());
    return result;
}

} // namespace

TEST(ParallelFor, RunsEveryPieceExactlyOnce)
{
    EXPECT_GE(ParallelThreadCount(), 1);
    // The counts run from no piece and a single one up to far more pieces than threads, so both
    // trivial and split-up work are covered.
    for (int count : {0, 1, 2, 7, 1000, 20000}) {
        SCOPED_TRACE(count);
        const std::vector<int> runs = RunCounts(count);
        ASSERT_EQ(runs.size(), std::size_t(count));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(runs[std::size_t(i)], 1) << "piece " << i;
    }
    // Any piece run for a negative count records a failure through FAIL inside the lambda.
    ParallelFor(-3, [](int) { FAIL() << "no piece for a negative count"; });
}

TEST(ParallelFor, ANestedCallRunsItsPiecesBeforeReturning)
{
    // Outer piece i owns slots i*16 to i*16+15, so piece 3 writes slots 48 to 63 and no two outer
    // pieces share a counter.
    std::vector<std::atomic<int>> inner(64 * 16);
    ParallelFor(64, [&inner](int i) {
        ParallelFor(16, [&inner, i](int k) { inner[std::size_t(i * 16 + k)].fetch_add(1); });
        // Every piece of the nested call is done here.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(inner[std::size_t(i * 16 + k)].load(), 1);
    });
    for (const auto& n : inner)
        EXPECT_EQ(n.load(), 1);
}

TEST(ParallelFor, CallsFromSeveralThreadsAtOnceAllComplete)
{
    constexpr int kThreads = 4;
    constexpr int kPieces = 5000;
    std::vector<std::vector<std::atomic<int>>> runs(kThreads);
    for (auto& r : runs)
        r = std::vector<std::atomic<int>>(kPieces);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&runs, t] {
            // Five rounds per thread mean every slot must end at exactly 5, so a lost or repeated
            // piece under contention shows as another number.
            for (int round = 0; round < 5; ++round)
                ParallelFor(kPieces, [&runs, t](int i) { runs[std::size_t(t)][std::size_t(i)].fetch_add(1); });
        });
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPieces; ++i)
            ASSERT_EQ(runs[std::size_t(t)][std::size_t(i)].load(), 5) << "thread " << t << " piece " << i;
}

TEST(ParallelFor, AnExceptionComesBackAfterEveryOtherPieceRan)
{
    constexpr int kPieces = 400;
    std::vector<std::atomic<int>> runs(kPieces);
    bool caught = false;
    try {
        ParallelFor(kPieces, [&runs](int i) {
            runs[std::size_t(i)].fetch_add(1);
            // Pieces 13, 110, 207 and 304 throw, so several exceptions can arise while only one
            // runtime_error is expected back.
            if (i % 97 == 13)
                throw std::runtime_error("piece failed");
        });
    } catch (const std::runtime_error& e) {
        caught = true;
        EXPECT_STREQ(e.what(), "piece failed");
    }
    EXPECT_TRUE(caught);
    // Throwing pieces included, each ran once: one failure does not stop the other pieces.
    for (int i = 0; i < kPieces; ++i)
        EXPECT_EQ(runs[std::size_t(i)].load(), 1) << "piece " << i;
    // The workers are still there for the next call.
    const std::vector<int> again = RunCounts(3000);
    for (int n : again)
        ASSERT_EQ(n, 1);
}
