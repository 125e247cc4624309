/*
 * Wraps one ALSA sequencer output port behind the MidiOutputDevice interface using RtMidi. Listing
 * and opening each build their own client through MakeClient, which first checks that the
 * sequencer device exists. Open keeps that client in out_ only once a port of the wanted name is
 * open, so a non-null out_ means the device is connected. Every RtMidi call is wrapped, so its
 * errors end as an empty list, false or a dropped message rather than an exception.
 */
#include "platform/RtMidiDevice.h"

#include <QFileInfo>
#include <RtMidi.h>

namespace {

constexpr const char* kClientName = "Lyrabellum";

bool SequencerPresent()
{
    return QFileInfo::exists(QStringLiteral("/dev/snd/seq"));
}

// A sequencer client for output; nullptr when none can be made. RtMidi reports errors by
// throwing unless a callback is set, which it cannot be before construction.
std::unique_ptr<RtMidiOut> MakeClient()
{
    if (!SequencerPresent())
        return nullptr;
    try {
        auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
        // From here on RtMidi reports errors to this callback, which ignores them, instead of
        // throwing.
        out->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
        return out;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

} // namespace

QStringList RtMidiDevice::ListPorts()
{
    QStringList names;
    std::unique_ptr<RtMidiOut> out = MakeClient();
    if (!out)
        return names;
    try {
        const unsigned count = out->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            const QString name = QString::fromStdString(out->getPortName(i));
            // Ports without a name are left out, since Open can only find a port by its name.
            if (!name.isEmpty())
                names << name;
        }
    } catch (const RtMidiError&) {
    }
    return names;
}

RtMidiDevice::RtMidiDevice(QString portName)
    : portName_(std::move(portName))
{
}

RtMidiDevice::~RtMidiDevice()
{
    Close();
}

bool RtMidiDevice::Open()
{
    if (out_)
        return true;
    std::unique_ptr<RtMidiOut> out = MakeClient();
    if (!out)
        return false;
    try {
        // Port numbers move as clients come and go: find the port by its name.
        const unsigned count = out->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            if (QString::fromStdString(out->getPortName(i)) != portName_)
                continue;
            out->openPort(i, kClientName);
            // Returning here drops the local client, so out_ stays empty and the device counts as
            // closed.
            if (!out->isPortOpen())
                return false;
            out_ = std::move(out);
            return true;
        }
    } catch (const RtMidiError&) {
    }
    return false;
}

void RtMidiDevice::Close()
{
    if (!out_)
        return;
    try {
        out_->closePort();
    } catch (const RtMidiError&) {
    }
    out_.reset();
}

void RtMidiDevice::Send(const MidiMessage& message, const MidiDelivery&)
{
    if (!out_)
        return;
    try {
        out_->sendMessage(message.bytes, message.size);
    } catch (const RtMidiError&) {
    }
}
