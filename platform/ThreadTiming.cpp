#include "platform/ThreadTiming.h"

#include <algorithm>
#include <cstdint>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadTiming {

namespace {

// The first fields of the kernel's sched_attr, enough to set a policy and a time slice.
struct SchedAttributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};

// Sets the ordinary class with the thread's own nice value and the slice given (0: the
// kernel's default slice).
bool SetOrdinarySlice(pid_t tid, std::uint64_t sliceNs)
{
#ifdef SYS_sched_setattr
    const pid_t target = tid ? tid : CurrentThreadId();
    // A thread in a real-time class keeps it.
    if (sched_getscheduler(target) != SCHED_OTHER)
        return false;
    SchedAttributes attributes{};
    attributes.size = sizeof(SchedAttributes);
    attributes.policy = SCHED_OTHER;
    attributes.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(target));
    attributes.runtime = sliceNs;
    return syscall(SYS_sched_setattr, target, &attributes, 0) == 0;
#else
    (void)tid;
    (void)sliceNs;
    return false;
#endif
}

} // namespace

pid_t CurrentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

bool AskForShortSlice(pid_t tid)
{
    return SetOrdinarySlice(tid, 100000);   // 0.1 ms, the shortest the kernel takes
}

bool RestoreDefaultSlice(pid_t tid)
{
    return SetOrdinarySlice(tid, 0);
}

bool RaiseToRealtime(bool wanted)
{
    if (wanted) {
        sched_param param{};
        param.sched_priority = std::min(40, sched_get_priority_max(SCHED_FIFO));
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
            return true;
        // Refused: a higher share of the processor if the system allows that much (it rarely
        // lets an unprivileged program go below 0).
        setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()), -10);
    }
    AskForShortSlice();
    return false;
}

void UseFineTimerSlack()
{
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

} // namespace ThreadTiming
