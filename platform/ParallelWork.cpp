#include "platform/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A pass over a song waits on memory latency as much as on its bandwidth: every core helps up
// to about eight, where the bandwidth becomes the limit.
constexpr int kMaxThreads = 8;

thread_local bool tInsideWork = false;

class WorkerPool {
public:
    explicit WorkerPool(int workers)
    {
        for (int i = 0; i < workers; ++i) {
            try {
                threads_.emplace_back([this] { Loop(); });
            } catch (...) {
                break;   // no more threads to be had: fewer workers share the work
            }
        }
        // Never joined: the pool lives as long as the program (see Pool()).
        for (std::thread& t : threads_)
            t.detach();
    }

    int ThreadCount() const { return int(threads_.size()) + 1; }

    // False when the pool is already in use; the caller then does the work alone.
    bool Run(int count, const std::function<void(int)>& work)
    {
        std::unique_lock<std::mutex> busy(runMutex_, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        Task task{&work, count};
        uint32_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            generation = ++generation_;
            task_ = task;
            finished_ = 0;
            error_ = nullptr;
            // Pieces are taken with the generation they belong to: a worker that wakes late
            // cannot take a piece of a later task.
            next_.store(uint64_t(generation) << 32, std::memory_order_release);
        }
        wake_.notify_all();
        Share(generation, task);
        // Only pieces that are under way are waited for, not workers that have not woken.
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return finished_ == count; });
        task_ = Task{};
        const std::exception_ptr error = error_;
        error_ = nullptr;
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
        return true;
    }

private:
    struct Task {
        const std::function<void(int)>* work = nullptr;
        int count = 0;
    };

    void Loop()
    {
        tInsideWork = true;
        uint32_t seen = 0;
        for (;;) {
            Task task;
            uint32_t generation = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen && task_.work; });
                generation = seen = generation_;
                task = task_;
            }
            Share(generation, task);
        }
    }

    // Takes pieces of the task until none is left.
    void Share(uint32_t generation, const Task& task)
    {
        const bool wasInside = tInsideWork;
        tInsideWork = true;
        int finished = 0;
        uint64_t v = next_.load(std::memory_order_acquire);
        for (;;) {
            if (uint32_t(v >> 32) != generation || int(uint32_t(v)) >= task.count)
                break;
            if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            const int i = int(uint32_t(v));
            try {
                (*task.work)(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!error_)
                    error_ = std::current_exception();
            }
            ++finished;
            v = next_.load(std::memory_order_acquire);
        }
        tInsideWork = wasInside;
        if (finished > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ += finished;
            if (finished_ == task.count)
                done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex runMutex_;                 // one ParallelFor at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    uint32_t generation_ = 0;
    Task task_;
    std::atomic<uint64_t> next_{0};       // generation << 32 | next piece
    int finished_ = 0;                    // pieces done of the current task
    std::exception_ptr error_;
};

// Never destroyed: the workers wait on its members until the program ends, also while the
// objects with static storage are destroyed.
WorkerPool& Pool()
{
    static WorkerPool* pool = [] {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const int threads = std::min<int>(kMaxThreads, int(cores));
        return new WorkerPool(threads - 1);
    }();
    return *pool;
}

} // namespace

int ParallelThreadCount()
{
    return Pool().ThreadCount();
}

void ParallelFor(int count, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    if (count > 1 && !tInsideWork && Pool().ThreadCount() > 1 && Pool().Run(count, work))
        return;
    for (int i = 0; i < count; ++i)
        work(i);
}
