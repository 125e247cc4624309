#pragma once
// A precise timer behind a small handle-based interface, the timing library of the older
// build's timer component: a timer object is created, given its period, its mode (periodic or
// one tick) and its tick method, and enabled.
//
// Each timer object has a timing thread of its own that keeps the period on the machine's
// monotonic clock: the n-th tick after an enable is due n periods after it (no drift; a tick
// that comes too late to be kept is skipped, and the next one stays on the grid). The thread
// runs in a real-time class when the system allows it, else with a short time slice, and hands
// each tick to the thread that created the timer (the window thread), whose event loop calls
// the method with its data pointer. While a timer of a thread is enabled, that thread asks for
// a short time slice too, so that a tick is taken promptly on a busy machine.
//
// A tick that was handed over before the timer was disabled, re-enabled, given a new period or
// destroyed is dropped. While the previous tick still waits for the window thread, no further
// one is handed over (a busy window thread gets no backlog of ticks). Destroying a timer while
// its method runs on another thread waits for the method to return; destroying it from within
// its own method is allowed. Calls with an unknown handle do nothing.

#include <cstdint>

using MtHandle = int32_t;
using MtMethod = void (*)(void* data);

// A new timer object (disabled, 1000 ms, periodic, no method); never 0. Its ticks reach the
// calling thread, which must run a Qt event loop.
MtHandle mt_CreateIF(int32_t reserved);
// Stops and releases the timer.
void mt_DestroyIF(MtHandle handle);
// 1 starts ticking (the first tick one period later; a running timer starts again), 0 stops.
void mt_SetEnabled(MtHandle handle, int32_t enabled);
// Period in milliseconds (at least 1); a running timer starts again with it.
void mt_SetInterval(MtHandle handle, int32_t milliseconds);
// 0 periodic, 1 a single tick after which the timer is disabled.
void mt_SetTimerMode(MtHandle handle, int32_t mode);
// The method each tick calls, and the data pointer it is given; a null code calls nothing.
void mt_SetOnTimer(MtHandle handle, MtMethod code, void* data);

namespace MultimediaTimerGrid {

// The rule of a timer's grid, as its timing thread keeps it. `counted` ticks of the current
// enable have been handed over or skipped, and the thread woke for the next one `elapsedNs`
// after the enable (never before it was due). Answers the count once that tick is handed over:
// one more; and when the thread woke so late that later ticks are due as well, those are
// skipped (counted without being handed over). The next tick is due (answer + 1) periods after
// the enable: always a whole number of periods, and always still ahead.
std::int64_t TicksCounted(std::int64_t counted, std::int64_t elapsedNs, std::int64_t periodNs);

// A tick as its timing thread handed it over: its place on the grid of its enable (n for the
// tick due n periods after it; the answer of TicksCounted) and when the thread handed it over
// (ns after the enable).
struct Tick {
    std::int64_t place = 0;
    std::int64_t handedOverNs = 0;
};
// While a timer's method runs: the tick it runs for; place 0 on a thread that runs no tick
// method. For tests and measurements.
Tick TickInProgress();

} // namespace MultimediaTimerGrid
