#pragma once
// Runs the thread's event loop until a condition holds or a time limit passes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

template <class F>
void RunUntil(F done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}
