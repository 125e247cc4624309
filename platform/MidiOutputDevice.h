#pragma once
// An output device of the MIDI library: the built-in synthesizer, an ALSA sequencer port, or the
// recording device of the tests. The library opens it when the first port on it opens and closes
// it when the last one closes; the dispatcher hands it every message at its due time.
#include <QString>
#include <cstdint>

#include "platform/MidiMessage.h"

// When a message was due and when it went out. Times are nanoseconds on the library's time scale
// (the monotonic clock, or the virtual clock in offline mode).
struct MidiDelivery {
    std::int64_t tick = 0;    // due position on the port's sync clock
    std::int64_t dueNs = 0;   // the instant the clock reached that tick
    std::int64_t sentNs = 0;  // the instant the message was handed to the device
};

class MidiOutputDevice {
public:
    virtual ~MidiOutputDevice() = default;

    // The name shown in the device list.
    virtual QString Name() const = 0;

    // Makes the device ready; false when it cannot play (the port then does not open).
    virtual bool Open() = 0;
    virtual void Close() = 0;

    // Plays one message now. Called on the dispatching thread (the dispatcher's own thread in
    // real time, the caller of the clock's advance in virtual time), never concurrently.
    virtual void Send(const MidiMessage& message, const MidiDelivery& delivery) = 0;

    // Virtual time only: the clock has run up to this instant (a synthesizer renders its
    // samples up to it before the next message). Called on the dispatching thread.
    virtual void AdvanceTo(std::int64_t /*timeNs*/) {}

    // Open, it plays what it is sent but nobody hears it: the built-in synthesizer when no audio
    // output could be opened for it.
    virtual bool PlaysSilently() const { return false; }
};
