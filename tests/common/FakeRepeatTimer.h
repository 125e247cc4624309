#pragma once
// A repeat timer on a clock that the test advances by hand. Changing the interval of a running
// timer restarts it from now, as QTimer does.

#include "settings/SpinRepeat.h"

class FakeRepeatTimer : public RepeatTimer {
public:
    void Start(int intervalMs) override
    {
        interval_ = intervalMs;
        due_ = now_ + intervalMs;
        running_ = true;
    }
    void SetInterval(int intervalMs) override
    {
        interval_ = intervalMs;
        if (running_)
            due_ = now_ + intervalMs;
    }
    void Stop() override { running_ = false; }
    bool Running() const override { return running_; }

    // Moves the clock on by ms, ticking at every due time on the way.
    void Advance(int ms)
    {
        const long long end = now_ + ms;
        while (running_ && due_ <= end) {
            now_ = due_;
            due_ = now_ + interval_;
            if (OnTick)
                OnTick();
        }
        now_ = end;
    }
    long long Now() const { return now_; }

private:
    long long now_ = 0;
    long long due_ = 0;
    int interval_ = 0;
    bool running_ = false;
};
