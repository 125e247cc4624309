#pragma once
// A precise timer behind a small handle-based interface, the timing library of the older
// build's timer component: a timer object is created, given its period, its mode (periodic or
// one tick) and its tick method, and enabled. Each tick calls the method with its data pointer
// on the thread that created the timer (the window thread), through that thread's event loop.
// Calls with an unknown handle do nothing.

#include <cstdint>

using MtHandle = int32_t;
using MtMethod = void (*)(void* data);

// A new timer object (disabled, 1000 ms, periodic, no method); never 0.
MtHandle mt_CreateIF(int32_t reserved);
// Stops and releases the timer.
void mt_DestroyIF(MtHandle handle);
// 1 starts ticking (the first tick one period later), 0 stops.
void mt_SetEnabled(MtHandle handle, int32_t enabled);
// Period in milliseconds (at least 1); a running timer restarts with it.
void mt_SetInterval(MtHandle handle, int32_t milliseconds);
// 0 periodic, 1 a single tick after which the timer is disabled.
void mt_SetTimerMode(MtHandle handle, int32_t mode);
// The method each tick calls, and the data pointer it is given; a null code calls nothing.
void mt_SetOnTimer(MtHandle handle, MtMethod code, void* data);
