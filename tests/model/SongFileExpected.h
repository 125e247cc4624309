#pragma once
// Expected bytes of song files, put together by hand from the record layouts (independently
// of the writer under test): the file of a new song in version 4.06 and in version 3.00.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/Cp1252.h"

namespace songfiletest {

// A little-endian byte appender that knows nothing of the song classes.
struct Bytes {
    QByteArray data;

    Bytes& u8(int v) { data.append(char(uint8_t(v))); return *this; }
    Bytes& i32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            data.append(char((u >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& raw(const QByteArray& b) { data.append(b); return *this; }
    Bytes& zeros(int n) { data.append(n, '\0'); return *this; }
    // int32 N = length + 1, the length byte, the characters.
    Bytes& counted(const QString& s)
    {
        const QByteArray b = Cp1252::encode(s);
        i32(int32_t(b.size()) + 1);
        u8(int(b.size()));
        return raw(b);
    }
    // A fixed field: the length byte, the characters, zeros up to max characters.
    Bytes& field(const QString& s, int max)
    {
        const QByteArray b = Cp1252::encode(s);
        u8(int(b.size()));
        raw(b);
        return zeros(max - int(b.size()));
    }
};

// The song file of a new song with an empty default information block: one 4/4 bar, one
// 6-string track named trackName on port 1, channels 1 and 2, one empty beat, no chords.
inline QByteArray ExpectedNewSongFile(int version, const QString& trackName)
{
    const bool v4 = version >= 400;
    Bytes b;
    // Header: the 31-byte field.
    b.field(v4 ? QStringLiteral("FICHIER LYRABELLUM v4.06") : QStringLiteral("FICHIER LYRABELLUM v3.00"), 30);
    // Information record: eight empty texts, no notice line, no triplet feel.
    for (int i = 0; i < 8; ++i)
        b.i32(1).u8(0);
    b.i32(0);      // notice lines
    b.u8(0);       // triplet feel
    if (v4) {
        b.i32(0);  // lyrics track
        for (int i = 0; i < 5; ++i)
            b.i32(1).i32(0);   // start bar 1, empty line
    }
    // Song record.
    b.i32(120);    // tempo
    b.i32(0);      // key
    if (v4)
        b.u8(0);   // reserved byte
    for (int port = 1; port <= 4; ++port)
        for (int ch = 1; ch <= 16; ++ch)
            b.i32(ch == 10 ? 0 : 24).u8(13).u8(8).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    b.i32(1);      // bars
    b.i32(1);      // tracks
    // Bar record: numerator and denominator always on the first bar; version 4 adds the key.
    if (v4)
        b.u8(0x43).u8(4).u8(4).u8(0).u8(0);
    else
        b.u8(0x03).u8(4).u8(4);
    // Track record.
    b.u8(0);
    b.field(trackName, 40);
    b.i32(6);
    for (int pitch : {64, 59, 55, 50, 45, 40, -1})
        b.i32(pitch);
    b.i32(1).i32(1).i32(2);   // port, channel, effects channel
    b.i32(24).i32(0);         // frets, capo
    b.u8(0xFF).u8(0).u8(0).u8(0);   // colour: red
    // Cell: one empty beat (status byte 0, a quarter, no strings).
    b.i32(1);
    b.u8(0x40).u8(0).u8(0).u8(0);
    // Chord-list trailer: empty.
    b.i32(0);
    return b.data;
}

} // namespace songfiletest
