#pragma once
// Shared pieces of the MIDI library tests: a virtual-time library with a recording port, and a
// listener that counts the library's notifications and the thread they arrive on.
#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <vector>

#include "platform/MidiLibrary.h"
#include "platform/MidiRecordingDevice.h"

namespace miditest {

constexpr qint64 kMs = 1000000;

inline MidiOutEvent Event(quint32 delta, int status, int d1, int d2 = 0)
{
    MidiOutEvent e;
    e.delta = delta;
    e.status = static_cast<quint8>(status);
    e.data1 = static_cast<quint8>(d1);
    e.data2 = static_cast<quint8>(d2);
    return e;
}

inline MidiLibrary::Options VirtualOptions()
{
    MidiLibrary::Options o;
    o.time = MidiTimeMode::Virtual;
    o.synthesizer = false;
    o.sequencerPorts = false;
    return o;
}

// Records the notifications with the thread each one arrived on.
struct Listener {
    explicit Listener(MidiLibrary& lib)
    {
        QObject::connect(&lib, &MidiLibrary::MidiLibraryRefill, &context, [this](quint32 port) {
            refills.push_back(port);
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        QObject::connect(&lib, &MidiLibrary::MidiLibraryDone, &context, [this](quint32 port) {
            dones.push_back(port);
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }
    QObject context;
    std::vector<quint32> refills;
    std::vector<quint32> dones;
    bool onMainThread = true;
};

// A library in virtual time whose device 0 is a recording port, with a clock and a port open.
struct VirtualRig {
    explicit VirtualRig(MidiLibrary::Options options = VirtualOptions())
        : lib(options)
    {
        auto device = std::make_unique<MidiRecordingDevice>();
        recorder = device.get();
        deviceIndex = lib.AddOutputDevice(std::move(device));
        sync = lib.OpenSync();
        port = lib.OpenMidiOut(deviceIndex, sync);
    }
    std::vector<std::int64_t> Ticks() const
    {
        std::vector<std::int64_t> ticks;
        for (const auto& e : recorder->Entries())
            ticks.push_back(e.delivery.tick);
        return ticks;
    }

    MidiLibrary lib;
    MidiRecordingDevice* recorder = nullptr;
    int deviceIndex = -1;
    MidiHandle sync = 0;
    MidiHandle port = 0;
};

} // namespace miditest
