#include "platform/MultimediaTimerLib.h"

#include <QTimer>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct TimerObject {
    QTimer timer;
    MtMethod code = nullptr;
    void* data = nullptr;
};

std::mutex gMutex;
std::map<MtHandle, std::unique_ptr<TimerObject>> gTimers;
MtHandle gNextHandle = 1;

TimerObject* Find(MtHandle handle)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const auto it = gTimers.find(handle);
    return it == gTimers.end() ? nullptr : it->second.get();
}

} // namespace

MtHandle mt_CreateIF(int32_t)
{
    auto object = std::make_unique<TimerObject>();
    TimerObject* t = object.get();
    t->timer.setTimerType(Qt::PreciseTimer);
    t->timer.setInterval(1000);
    QObject::connect(&t->timer, &QTimer::timeout, [t] {
        if (t->code)
            t->code(t->data);
    });
    std::lock_guard<std::mutex> lock(gMutex);
    const MtHandle handle = gNextHandle++;
    gTimers.emplace(handle, std::move(object));
    return handle;
}

void mt_DestroyIF(MtHandle handle)
{
    std::unique_ptr<TimerObject> object;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        const auto it = gTimers.find(handle);
        if (it == gTimers.end())
            return;
        object = std::move(it->second);
        gTimers.erase(it);
    }
    object->timer.stop();
}

void mt_SetEnabled(MtHandle handle, int32_t enabled)
{
    if (TimerObject* t = Find(handle)) {
        if (enabled)
            t->timer.start();
        else
            t->timer.stop();
    }
}

void mt_SetInterval(MtHandle handle, int32_t milliseconds)
{
    if (TimerObject* t = Find(handle))
        t->timer.setInterval(milliseconds < 1 ? 1 : milliseconds);
}

void mt_SetTimerMode(MtHandle handle, int32_t mode)
{
    if (TimerObject* t = Find(handle))
        t->timer.setSingleShot(mode == 1);
}

void mt_SetOnTimer(MtHandle handle, MtMethod code, void* data)
{
    if (TimerObject* t = Find(handle)) {
        t->code = code;
        t->data = data;
    }
}
