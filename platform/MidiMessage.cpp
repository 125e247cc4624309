/*
 * Builds and checks outgoing MIDI channel messages. NoteOff and operator== work on a finished
 * message. Accept is the per-port path from a raw output event to a message: it first settles the
 * status byte (dropping system bytes and filling in a left-out status from runningStatus_), then
 * validates or clamps the data bytes for that message kind. Only the first size bytes of a message
 * carry meaning.
 */
#include "platform/MidiMessage.h"

namespace {

constexpr std::uint8_t kTop = 127;

// Keeps an amount in the 0..127 data range, for example 200 becomes 127 and 64 stays 64.
std::uint8_t Clamp(std::uint8_t value)
{
    return value > kTop ? kTop : value;
}

} // namespace

MidiMessage MidiMessage::NoteOff(int channel, int key)
{
    MidiMessage m;
    // Out-of-range arguments are masked rather than rejected, so channel 17 gives channel 1 and
    // key 200 gives key 72.
    m.bytes[0] = static_cast<std::uint8_t>(0x80 | (channel & 0x0F));
    m.bytes[1] = static_cast<std::uint8_t>(key & 0x7F);
    m.bytes[2] = 0;
    m.size = 3;
    return m;
}

bool MidiMessage::operator==(const MidiMessage& other) const
{
    if (size != other.size)
        return false;
    // Only the first size bytes are compared, so a 2-byte message matches another whatever their
    // third bytes hold.
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != other.bytes[i])
            return false;
    }
    return true;
}

std::optional<MidiMessage> MidiStreamSanitizer::Accept(std::uint8_t status, std::uint8_t data1,
                                                       std::uint8_t data2)
{
    if (status >= 0xF0) {
        if (status < 0xF8)
            runningStatus_ = 0;
        return std::nullopt;
    }
    if (status < 0x80) {
        if (runningStatus_ == 0)
            return std::nullopt;
        // The status byte was left out: what stands in its place is the first data byte.
        data2 = data1;
        data1 = status;
        status = runningStatus_;
    } else {
        // The running status is stored before the data bytes are checked, so a message dropped for
        // a bad key still becomes the running status.
        runningStatus_ = status;
    }

    MidiMessage m;
    m.bytes[0] = status;
    switch (status & 0xF0) {
    case 0x80: // note-off
    case 0x90: // note-on
    case 0xA0: // key pressure
    case 0xB0: // controller
        if (data1 > kTop)
            return std::nullopt;
        m.bytes[1] = data1;
        m.bytes[2] = Clamp(data2);
        m.size = 3;
        break;
    case 0xC0: // program change
        if (data1 > kTop)
            return std::nullopt;
        m.bytes[1] = data1;
        m.size = 2;
        break;
    // The only data byte is an amount, so it is clamped and never causes a drop.
    case 0xD0: // channel pressure
        m.bytes[1] = Clamp(data1);
        m.size = 2;
        break;
    // Only 0xE0 reaches this branch, because status is already limited to 0x80..0xEF.
    default: // 0xE0 pitch wheel: low 7 bits, high 7 bits
        if (data2 > kTop) {
            m.bytes[1] = kTop;
            m.bytes[2] = kTop;
        } else {
            m.bytes[1] = Clamp(data1);
            m.bytes[2] = data2;
        }
        m.size = 3;
        break;
    }
    return m;
}
