/*
 * Binds the platform layer's mt_ entry points into a library table. It also forwards each property
 * change of the timer component to that library, through the handle made at construction.
 */
#include "legacy/MultimediaTimer.h"

const TMultimediaTimerLibrary& PlatformTimerLibrary()
{
    // Built once on first call and returned by reference; each timer keeps that reference, so the
    // table lives for the whole program.
    static const TMultimediaTimerLibrary library = {mt_CreateIF,   mt_DestroyIF,    mt_SetEnabled,
                                                    mt_SetInterval, mt_SetTimerMode, mt_SetOnTimer};
    return library;
}

TMultimediaTimer::TMultimediaTimer(const TMultimediaTimerLibrary& library) : library_(library)
{
    // The handle exists before any setter runs. The defaults below are written only to the fields
    // and are never sent to the library.
    handle_ = library_.CreateIF(0);
    onTimer_ = {};
    enabled_ = false;
    timerMode_ = mtPeriodic;
    interval_ = 1000;
}

TMultimediaTimer::~TMultimediaTimer()
{
    library_.DestroyIF(handle_);
}

void TMultimediaTimer::SetEnabled(bool value)
{
    library_.SetEnabled(handle_, value ? 1 : 0);
    enabled_ = value;
}

void TMultimediaTimer::SetInterval(int32_t value)
{
    library_.SetInterval(handle_, value);
    interval_ = value;
}

void TMultimediaTimer::SetTimerMode(TTimerMode value)
{
    // The library takes 1 for single shot and 0 for periodic.
    library_.SetTimerMode(handle_, value == mtSingleShot ? 1 : 0);
    timerMode_ = value;
}

void TMultimediaTimer::SetOnTimer(TNotifyEvent value)
{
    library_.SetOnTimer(handle_, value.Code, value.Data);
    onTimer_ = value;
}
