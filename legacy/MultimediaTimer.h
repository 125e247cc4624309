#pragma once
// The older build's output timer component: it keeps its properties (Enabled, Interval,
// TimerMode, OnTimer) and passes each change to the timing library of the platform layer,
// which does the timing and calls OnTimer on the window thread. Each setter gives the library
// the new value first and then stores it; the defaults set by the constructor stay in the
// component until a property is set.

#include <cstdint>

#include "platform/MultimediaTimerLib.h"

enum TTimerMode { mtPeriodic, mtSingleShot };

// A method and the object it is called for.
struct TNotifyEvent {
    MtMethod Code = nullptr;
    void* Data = nullptr;

    // The event calling obj->*M().
    template <class T, void (T::*M)()>
    static TNotifyEvent Of(T* obj)
    {
        return {[](void* data) { (static_cast<T*>(data)->*M)(); }, obj};
    }
};

// The library's entry points; tests give a recording one.
struct TMultimediaTimerLibrary {
    MtHandle (*CreateIF)(int32_t);
    void (*DestroyIF)(MtHandle);
    void (*SetEnabled)(MtHandle, int32_t);
    void (*SetInterval)(MtHandle, int32_t);
    void (*SetTimerMode)(MtHandle, int32_t);
    void (*SetOnTimer)(MtHandle, MtMethod, void*);
};

// The platform layer's timer.
const TMultimediaTimerLibrary& PlatformTimerLibrary();

class TMultimediaTimer {
public:
    explicit TMultimediaTimer(const TMultimediaTimerLibrary& library = PlatformTimerLibrary());
    ~TMultimediaTimer();
    TMultimediaTimer(const TMultimediaTimer&) = delete;
    TMultimediaTimer& operator=(const TMultimediaTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    int32_t Interval() const { return interval_; }
    void SetInterval(int32_t value);
    TTimerMode TimerMode() const { return timerMode_; }
    void SetTimerMode(TTimerMode value);
    TNotifyEvent OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent value);

private:
    const TMultimediaTimerLibrary& library_;
    bool enabled_ = false;
    int32_t interval_ = 1000;
    TTimerMode timerMode_ = mtPeriodic;
    TNotifyEvent onTimer_;
    MtHandle handle_ = 0;
};
