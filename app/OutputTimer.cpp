/*
 * Hands out the main window's output timer, either from an installed factory or as a QTimer-backed
 * OutputTimer. The factory lives in a function-local static, so it exists before the first window
 * asks for it.
 */
#include "app/OutputTimer.h"

#include <QTimer>

namespace {

class QtOutputTimer : public OutputTimer {
public:
    explicit QtOutputTimer(std::function<void()> tick)
    {
        timer_.setInterval(kMidiTimerInterval);
        timer_.setTimerType(Qt::PreciseTimer);
        // Using the timer as the connection's context ends the connection when the timer is
        // destroyed.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(tick));
    }
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

OutputTimerFactory& Factory()
{
    static OutputTimerFactory factory;
    return factory;
}

} // namespace

void InstallOutputTimerFactory(OutputTimerFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<OutputTimer> CreateOutputTimer(TMainForm& form, std::function<void()> tick)
{
    // A factory that returns null also falls back to the QTimer.
    if (Factory())
        if (std::unique_ptr<OutputTimer> timer = Factory()(form))
            return timer;
    return std::make_unique<QtOutputTimer>(std::move(tick));
}
