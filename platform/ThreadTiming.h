#pragma once
// Helpers that keep a thread on time on a busy machine: a real-time scheduling class when the
// system allows it, otherwise a higher share and a short time slice in the ordinary class (since
// Linux 6.12 a waking thread with a shorter slice than the running one takes the processor at
// once instead of at the end of the other's slice), and the finest timer slack for its sleeps.
// The MIDI dispatcher's delivering thread and the multimedia timer's timing thread use them.

#include <sys/types.h>

namespace ThreadTiming {

// The kernel's id of the calling thread.
pid_t CurrentThreadId();

// Asks, for the thread tid (0: the calling thread), for a short time slice in the ordinary
// class, keeping its nice value; older kernels ignore it. False when the kernel refused.
bool AskForShortSlice(pid_t tid = 0);

// Gives the thread tid (0: the calling thread) the ordinary slice back.
bool RestoreDefaultSlice(pid_t tid = 0);

// Asks for a real-time class for the calling thread when wanted; when refused (or not wanted)
// it asks for a higher share of the processor (when wanted) and a short slice. True when the
// thread runs in the real-time class.
bool RaiseToRealtime(bool wanted);

// Wake-ups of the calling thread as close to the asked instant as the kernel can make them.
void UseFineTimerSlack();

} // namespace ThreadTiming
