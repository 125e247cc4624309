/*
 * Parses a Standard MIDI File image into SmfFile and serialises tracks back out. ReadSmf checks
 * the header, then walks the chunks and hands each MTrk body to ReadTrack. ReadTrack steps through
 * the body with a Cursor, turns delta times into absolute ticks, and keeps channel and meta events
 * in separate lists. SmfWriter appends each event to a per-track body, and Bytes wraps those
 * bodies with the header, the chunk lengths and the end-of-track events.
 */
#include "platform/SmfFile.h"

#include <cstring>

namespace {

// Big-endian, the byte order of every header field and chunk length in the format.
uint32_t Big32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t Big16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

// Data bytes of a channel message by its status.
int DataBytes(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
    // message carries two.
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// A cursor over one chunk's bytes.
class Cursor {
public:
    Cursor(const uint8_t* p, std::size_t n) : p_(p), n_(n) {}

    std::size_t Left() const { return n_ - at_; }
    bool Byte(uint8_t& b)
    {
        if (at_ >= n_)
            return false;
        b = p_[at_++];
        return true;
    }
    bool Peek(uint8_t& b) const
    {
        if (at_ >= n_)
            return false;
        b = p_[at_];
        return true;
    }
    // A variable-length quantity of at most four bytes.
    SmfError VarLength(uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = 0;
            if (!Byte(b))
                return SmfError::TruncatedEvent;
            // Seven bits per byte, most significant group first, continuing while the top bit is
            // set: 0x81 0x00 gives 128. Four bytes allow at most 28 bits.
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return SmfError::None;
        }
        return SmfError::BadVariableLength;
    }
    const uint8_t* Take(std::size_t n)
    {
        // Precondition: n is at most Left(); each caller checks that before calling Take.
        const uint8_t* at = p_ + at_;
        at_ += n;
        return at;
    }

private:
    const uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

SmfError ReadTrack(const uint8_t* data, std::size_t size, SmfTrack& track)
{
    Cursor c(data, size);
    uint64_t tick = 0;
    uint8_t running = 0;
    // Every event takes at least two bytes: room for the events is known beforehand.
    track.Events.reserve(size / 3);
    while (c.Left() > 0) {
        uint32_t delta = 0;
        if (const SmfError e = c.VarLength(delta); e != SmfError::None)
            return e;
        tick += delta;
        uint8_t first = 0;
        if (!c.Peek(first))
            return SmfError::TruncatedEvent;
        if (first == 0xFF) {
            c.Byte(first);
            uint8_t type = 0;
            if (!c.Byte(type))
                return SmfError::TruncatedEvent;
            uint32_t length = 0;
            if (const SmfError e = c.VarLength(length); e != SmfError::None)
                return e;
            if (length > c.Left())
                return SmfError::TruncatedEvent;
            const uint8_t* bytes = c.Take(length);
            if (type == 0x2F)
                return SmfError::None;   // end of track: whatever follows is not music
            if (type < 0x80)
                track.Metas.push_back({tick, type, QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length))});
            continue;
        }
        // System-exclusive events are skipped by their length, and running status is left as it
        // was.
        if (first == 0xF0 || first == 0xF7) {
            c.Byte(first);
            uint32_t length = 0;
            if (const SmfError e = c.VarLength(length); e != SmfError::None)
                return e;
            if (length > c.Left())
                return SmfError::TruncatedEvent;
            c.Take(length);
            continue;
        }
        // A byte below 0x80 is the first data byte of a message that reuses the previous status
        // (running status); a new status byte replaces it.
        uint8_t status = running;
        if (first & 0x80) {
            c.Byte(first);
            // With 0xFF, 0xF0 and 0xF7 handled above, any other system status is refused.
            if (first >= 0xF0)
                return SmfError::BadStatus;
            status = first;
            running = first;
        } else if (running == 0) {
            return SmfError::BadStatus;
        }
        SmfChannelEvent e;
        e.Tick = tick;
        e.Status = status;
        const int n = DataBytes(status);
        if (c.Left() < std::size_t(n))
            return SmfError::TruncatedEvent;
        e.Data1 = c.Take(1)[0];
        if (n == 2)
            e.Data2 = c.Take(1)[0];
        // Data bytes must be below 0x80; Data2 stays 0 for one-byte messages, so it cannot trip
        // this test.
        if ((e.Data1 | e.Data2) & 0x80)
            return SmfError::BadStatus;
        track.Events.push_back(e);
    }
    // A track chunk without its end-of-track event is read to the end of the chunk.
    return SmfError::None;
}

void PutBig32(QByteArray& out, uint32_t v)
{
    out.append(char(v >> 24));
    out.append(char(v >> 16));
    out.append(char(v >> 8));
    out.append(char(v));
}

void PutVarLength(QByteArray& out, uint32_t v)
{
    // Only 28 bits fit in four bytes; any higher bits are dropped.
    v &= 0x0FFFFFFF;
    char bytes[4];
    int n = 0;
    // Groups are collected lowest first, with the continuation bit on all but the lowest, then
    // appended in reverse: 200 becomes 0x81 0x48.
    bytes[n++] = char(v & 0x7F);
    while ((v >>= 7) != 0)
        bytes[n++] = char((v & 0x7F) | 0x80);
    while (n > 0)
        out.append(bytes[--n]);
}

} // namespace

SmfError ReadSmf(const QByteArray& bytes, SmfFile& out)
{
    out = SmfFile();
    if (bytes.size() > SmfFile::MaxFileBytes)
        return SmfError::TooLarge;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    if (size < 8 || std::memcmp(p, "MThd", 4) != 0)
        return SmfError::NoHeader;
    const uint32_t headerLength = Big32(p + 4);
    // size is at least 8 here, so size - 8 cannot wrap; the header body must fit after the 8-byte
    // chunk heading.
    if (headerLength < 6 || headerLength > size - 8)
        return SmfError::TruncatedHeader;
    SmfFile file;
    file.Format = Big16(p + 8);
    const int declared = Big16(p + 10);
    const uint16_t division = Big16(p + 12);
    // A set top bit means SMPTE timing, which gives no ticks per quarter note.
    if (division & 0x8000)
        return SmfError::SmpteDivision;
    if (division == 0)
        return SmfError::ZeroDivision;
    file.Division = division;

    std::size_t at = 8 + std::size_t(headerLength);
    // Reading stops once the declared number of tracks is found, so later chunks are ignored.
    // Fewer than 8 bytes left cannot hold another chunk heading.
    while (int(file.Tracks.size()) < declared && size - at >= 8) {
        const uint8_t* chunk = p + at;
        const uint32_t length = Big32(chunk + 4);
        if (length > size - at - 8)
            return SmfError::TruncatedChunk;
        // Chunks with any other identifier are skipped by their length.
        if (std::memcmp(chunk, "MTrk", 4) == 0) {
            SmfTrack track;
            if (const SmfError e = ReadTrack(chunk + 8, length, track); e != SmfError::None)
                return e;
            file.Tracks.push_back(std::move(track));
        }
        at += 8 + std::size_t(length);
    }
    if (int(file.Tracks.size()) < declared)
        return SmfError::MissingTracks;
    out = std::move(file);
    return SmfError::None;
}

uint32_t SmfTempoValue(const QByteArray& data)
{
    if (data.size() != 3)
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    // A 24-bit big-endian value: bytes 07 A1 20 give 500000.
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

// ---------------------------------------------------------------------------------------------
// Writing

SmfWriter::SmfWriter(int format, int division, int trackCount)
    : format_(format)
    , division_(division)
    , tracks_(std::size_t(trackCount > 0 ? trackCount : 0))
{
}

void SmfWriter::WriteMeta(int track, uint8_t type, const QByteArray& data, uint32_t delta)
{
    if (track < 0 || track >= TrackCount())
        return;
    QByteArray& t = tracks_[std::size_t(track)];
    PutVarLength(t, delta);
    t.append(char(0xFF));
    // The type is masked to 7 bits, so any meta event written here is one ReadTrack keeps.
    t.append(char(type & 0x7F));
    PutVarLength(t, uint32_t(data.size()));
    t.append(data);
}

void SmfWriter::WriteEvent(int track, const MidiOutEvent& event)
{
    // Only channel statuses are written, and the data bytes are masked to 7 bits below, so no data
    // position ever holds a status byte.
    if (track < 0 || track >= TrackCount() || event.status < 0x80 || event.status >= 0xF0)
        return;
    QByteArray& t = tracks_[std::size_t(track)];
    PutVarLength(t, event.delta);
    t.append(char(event.status));
    t.append(char(event.data1 & 0x7F));
    if (DataBytes(event.status) == 2)
        t.append(char(event.data2 & 0x7F));
}

QByteArray SmfWriter::Bytes() const
{
    QByteArray out;
    out.append("MThd", 4);
    PutBig32(out, 6);
    out.append(char(format_ >> 8));
    out.append(char(format_));
    out.append(char(TrackCount() >> 8));
    out.append(char(TrackCount()));
    out.append(char(division_ >> 8));
    out.append(char(division_));
    for (const QByteArray& t : tracks_) {
        out.append("MTrk", 4);
        // The chunk length counts the 4-byte end-of-track event (delta 0, then FF 2F 00) appended
        // after the body.
        PutBig32(out, uint32_t(t.size() + 4));
        out.append(t);
        out.append("\x00\xFF\x2F\x00", 4);
    }
    return out;
}
