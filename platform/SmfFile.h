#pragma once
// Standard MIDI Files: a reader of formats 0, 1 and 2 into memory and a writer of delta-timed
// tracks. The reader never trusts the file: every length is checked against the bytes left,
// running status is followed, system-exclusive and unknown meta events are skipped, and a file
// it cannot read safely is refused with the reason (SmfError). Absolute times are kept in the
// file's own ticks; the division (ticks a quarter note) says how to convert them.

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "platform/MidiOutEvent.h"

// Why a file was refused.
enum class SmfError {
    None = 0,
    NoHeader,            // the file does not start with an "MThd" chunk
    TruncatedHeader,     // the header chunk is shorter than 6 bytes or cut off
    SmpteDivision,       // time in SMPTE frames: not a tempo-based file
    ZeroDivision,        // 0 ticks a quarter note
    TruncatedChunk,      // a chunk announces more bytes than the file holds
    MissingTracks,       // fewer track chunks than the header announces
    BadVariableLength,   // a delta time or length of more than 4 bytes
    BadStatus,           // a data byte with no running status, or a system byte of no file event
    TruncatedEvent,      // an event cut off by the end of its track chunk
    TooLarge,            // more than MaxFileBytes
};

// A channel message (status 0x80..0xEF) at an absolute time.
struct SmfChannelEvent {
    uint64_t Tick = 0;
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;    // 0 for program change and channel pressure
};

// A meta event (type 0x00..0x7F) at an absolute time; the end-of-track event is not kept.
struct SmfMetaEvent {
    uint64_t Tick = 0;
    uint8_t Type = 0;
    QByteArray Data;
};

struct SmfTrack {
    std::vector<SmfChannelEvent> Events;   // in file order
    std::vector<SmfMetaEvent> Metas;       // in file order
};

struct SmfFile {
    static constexpr qsizetype MaxFileBytes = 16 * 1024 * 1024;

    int Format = 0;          // as the header says (0, 1, 2, or anything else the file claims)
    int Division = 0;        // ticks a quarter note, 1..32767
    std::vector<SmfTrack> Tracks;

    int TrackCount() const { return int(Tracks.size()); }
};

// Reads a whole file image. On failure `out` is left empty and the reason answered.
SmfError ReadSmf(const QByteArray& bytes, SmfFile& out);

// The tempo of a tempo meta event's three bytes (microseconds a quarter note), 0 when the
// data is not three bytes.
uint32_t SmfTempoValue(const QByteArray& data);

// Builds a file of delta-timed tracks. Channel events are written with their status byte each
// time; every track ends with the end-of-track event when the file is made.
class SmfWriter {
public:
    SmfWriter(int format, int division, int trackCount);

    int TrackCount() const { return int(tracks_.size()); }
    // A meta event (its data length is written before the data). Nothing for a track out of range.
    void WriteMeta(int track, uint8_t type, const QByteArray& data, uint32_t delta);
    // A channel event with its delta; system statuses are not written.
    void WriteEvent(int track, const MidiOutEvent& event);
    // The whole file.
    QByteArray Bytes() const;

private:
    int format_;
    int division_;
    std::vector<QByteArray> tracks_;
};
