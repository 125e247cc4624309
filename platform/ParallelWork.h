#pragma once
// Spreads work that falls into independent pieces over a few processor cores: the calling
// thread and a small set of worker threads kept for the life of the program. Used where one
// pass over a whole song waits on memory (the deep copy of the undo snapshot), which several
// cores do much faster than one.

#include <functional>

// Runs work(i) for every i in 0..count-1 and returns when every call has finished. The calls
// run on the calling thread and on the workers in no particular order, so calls for different
// i must not touch the same objects. A call made while another ParallelFor is running (from a
// work item or from another thread) runs every piece on its own thread, in order. When calls
// throw, the first exception is rethrown here once the other calls have finished.
void ParallelFor(int count, const std::function<void(int)>& work);

// Threads that share a ParallelFor, the calling thread included (at least 1).
int ParallelThreadCount();
