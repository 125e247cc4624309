#pragma once
// One complete MIDI channel message as it leaves for a device: a status byte (0x80..0xEF) and its
// data bytes, every data byte below 128.
#include <cstdint>
#include <optional>

#include "platform/MidiOutEvent.h"

struct MidiMessage {
    std::uint8_t bytes[3] = {0, 0, 0};
    std::uint8_t size = 0;  // 2 or 3

    std::uint8_t Status() const { return bytes[0]; }
    std::uint8_t Kind() const { return bytes[0] & 0xF0; }     // 0x80 note-off .. 0xE0 pitch wheel
    int Channel() const { return bytes[0] & 0x0F; }           // 0..15
    std::uint8_t Data1() const { return bytes[1]; }
    std::uint8_t Data2() const { return size > 2 ? bytes[2] : 0; }

    // A note-on with a velocity above 0.
    bool StartsNote() const { return Kind() == 0x90 && bytes[2] > 0; }
    // A note-off, or a note-on with velocity 0.
    bool EndsNote() const { return Kind() == 0x80 || (Kind() == 0x90 && bytes[2] == 0); }

    static MidiMessage NoteOff(int channel, int key);

    bool operator==(const MidiMessage& other) const;
};

// Turns the output events handed to one port, in the order they were handed, into messages a
// device can take. One instance per port: it keeps that port's running status.
//
// - Status 0x80..0xEF: a channel message; its status becomes the running status.
// - Status below 0x80: running status, as in a MIDI byte stream: the status byte was left out, so
//   the event's bytes are the data bytes of a message with the running status. Without a running
//   status the event is dropped.
// - Status 0xF0 and above: dropped. An 8-byte event cannot carry a system-exclusive body, 0xFF is a
//   meta event in file records, and nothing in playback sends system messages; system common
//   messages (0xF0..0xF7) also cancel the running status, real-time ones (0xF8..0xFF) do not.
// - A data byte of 128 or more never goes out. A byte that selects something (a key number, a
//   controller number, a program) drops the event: clamping it would play another note or change
//   another setting, and a note-off with the same bad key is dropped the same way. A byte that is
//   an amount (velocity, controller value, pressure, pitch-wheel position) is clamped to 127, the
//   nearest value the device can take; a pitch-wheel whose high byte is out of range goes to the
//   top of the wheel (both bytes 127).
class MidiStreamSanitizer {
public:
    std::optional<MidiMessage> Accept(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    std::optional<MidiMessage> Accept(const MidiOutEvent& event)
    {
        return Accept(event.status, event.data1, event.data2);
    }
    std::uint8_t RunningStatus() const { return runningStatus_; }
    void Reset() { runningStatus_ = 0; }

private:
    std::uint8_t runningStatus_ = 0;
};
