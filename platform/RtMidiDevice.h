#pragma once
// An ALSA sequencer output port (a hardware MIDI interface, an outboard synthesizer or another
// program), reached through RtMidi. A machine without a sound card has no sequencer and lists no
// such port.
#include <QStringList>
#include <memory>

#include "platform/MidiOutputDevice.h"

class RtMidiOut;

class RtMidiDevice : public MidiOutputDevice {
public:
    // The names of the sequencer ports that take MIDI output now; empty, without an error, when
    // there is no sequencer.
    static QStringList ListPorts();

    explicit RtMidiDevice(QString portName);
    ~RtMidiDevice() override;

    QString Name() const override { return portName_; }
    // Connects to the port of that name; false when it has gone or refuses the connection.
    bool Open() override;
    void Close() override;
    void Send(const MidiMessage& message, const MidiDelivery& delivery) override;

private:
    QString portName_;
    std::unique_ptr<RtMidiOut> out_;
};
