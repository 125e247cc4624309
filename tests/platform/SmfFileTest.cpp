// The Standard MIDI File reader and writer: formats, running status, skipped events, absolute
// times, and the refusal of files that cannot be read safely.
#include <gtest/gtest.h>

#include <QByteArray>
#include <initializer_list>
#include <string>

#include "platform/SmfFile.h"

namespace {

// Each int becomes one byte through char, so callers keep the values within 0..255 and can mix raw
// bytes with characters such as 'L'.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// Only the low byte of the chunk length is written, so length must be below 256. A length above 6
// only changes what is declared, and the caller appends the extra header bytes. The default header
// is 14 bytes.
QByteArray Header(int format, int tracks, int division, int length = 6)
{
    QByteArray h = QByteArray("MThd", 4) + B({0, 0, 0, length});
    h += B({format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF, division >> 8, division & 0xFF});
    return h;
}

// A negative declaredLength writes the real body size. Any other value is written as is, so a test
// can declare a track longer than its bytes.
QByteArray Track(const QByteArray& body, int declaredLength = -1)
{
    const int n = declaredLength >= 0 ? declaredLength : int(body.size());
    return QByteArray("MTrk", 4) + B({(n >> 24) & 0xFF, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF}) + body;
}

// Delta 0 followed by the end-of-track meta event (FF 2F) with no data.
const QByteArray kEnd = B({0x00, 0xFF, 0x2F, 0x00});

TEST(SmfReader, ReadsChannelEventsWithRunningStatusAndAbsoluteTimes)
{
    // Note on, then two more with running status, a program change (one data byte) with
    // running status, a delta of two bytes (0x81 0x00 = 128).
    const QByteArray body = B({0x00, 0x90, 60, 100, 0x10, 64, 90, 0x81, 0x00, 60, 0, 0x00, 0xC2, 5, 0x05, 7}) + kEnd;
    SmfFile f;
    ASSERT_EQ(ReadSmf(Header(0, 1, 96) + Track(body), f), SmfError::None);
    EXPECT_EQ(f.Format, 0);
    EXPECT_EQ(f.Division, 96);
    ASSERT_EQ(f.TrackCount(), 1);
    struct Want {
        uint64_t tick;
        int status, d1, d2;
    };
    // Ticks add up the deltas 0, 16, 128, 0 and 5 in turn. The program changes carry 0 in Data2
    // because they take one data byte.
    const Want want[] = {{0, 0x90, 60, 100}, {16, 0x90, 64, 90}, {144, 0x90, 60, 0}, {144, 0xC2, 5, 0}, {149, 0xC2, 7, 0}};
    ASSERT_EQ(f.Tracks[0].Events.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const SmfChannelEvent& e = f.Tracks[0].Events[i];
        EXPECT_EQ(e.Tick, want[i].tick) << i;
        EXPECT_EQ(e.Status, want[i].status) << i;
        EXPECT_EQ(e.Data1, want[i].d1) << i;
        EXPECT_EQ(e.Data2, want[i].d2) << i;
    }
}

TEST(SmfReader, SkipsSysExAndKeepsMetaEventsWithTheirTimes)
{
    const QByteArray body = B({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,          // system exclusive
                               0x00, 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd',  // track name
                               0x60, 0xF7, 0x01, 0x00,                      // escape sequence
                               0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,    // tempo at 96
                               0x00, 0x80, 60, 64})
                            + kEnd + B({0x00, 0x90, 1, 1});   // after the end: not music
    SmfFile f;
    ASSERT_EQ(ReadSmf(Header(1, 1, 480) + Track(body), f), SmfError::None);
    const SmfTrack& t = f.Tracks[0];
    // Only two metas are kept: the end-of-track meta is not stored.
    ASSERT_EQ(t.Metas.size(), 2u);
    EXPECT_EQ(t.Metas[0].Type, 0x03);
    EXPECT_EQ(t.Metas[0].Data, QByteArray("Lead"));
    EXPECT_EQ(t.Metas[1].Type, 0x51);
    // Tick 0x60 comes from the delta before the skipped escape sequence, so a skipped event still
    // moves time on.
    EXPECT_EQ(t.Metas[1].Tick, 0x60u);
    EXPECT_EQ(SmfTempoValue(t.Metas[1].Data), 500000u);
    ASSERT_EQ(t.Events.size(), 1u);
    EXPECT_EQ(t.Events[0].Status, 0x80);
    EXPECT_EQ(t.Events[0].Tick, 0x60u);
}

TEST(SmfReader, SkipsUnknownChunksAndReadsEveryTrack)
{
    // A chunk of an unknown type with 3 bytes of data. The reader must step over it by its length
    // and not count it as a track.
    const QByteArray junk = QByteArray("XFIH", 4) + B({0, 0, 0, 3, 1, 2, 3});
    const QByteArray file = Header(1, 2, 480) + junk + Track(kEnd) + Track(B({0x00, 0x91, 40, 1}) + kEnd);
    SmfFile f;
    ASSERT_EQ(ReadSmf(file, f), SmfError::None);
    ASSERT_EQ(f.TrackCount(), 2);
    EXPECT_TRUE(f.Tracks[0].Events.empty());
    ASSERT_EQ(f.Tracks[1].Events.size(), 1u);
    EXPECT_EQ(f.Tracks[1].Events[0].Status, 0x91);
}

TEST(SmfReader, AcceptsALongerHeaderAndATrackWithoutItsEnd)
{
    // A header length of 8 followed by two spare bytes that the reader must skip before the first
    // track.
    QByteArray header = Header(1, 1, 240, 8) + B({9, 9});
    SmfFile f;
    // The track stops without an end-of-track meta. Its second event, at delta 0x10, uses running
    // status.
    ASSERT_EQ(ReadSmf(header + Track(B({0x00, 0x90, 60, 1, 0x10, 60, 0})), f), SmfError::None);
    EXPECT_EQ(f.Division, 240);
    EXPECT_EQ(f.Tracks[0].Events.size(), 2u);
}

TEST(SmfReader, RefusesWhatCannotBeReadSafely)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        SmfError error;
    };
    const QByteArray good = Track(kEnd);
    // Every case must fail with its own error, from empty input to a file 14 bytes over
    // SmfFile::MaxFileBytes. 0xE728 has its top bit set, which marks an SMPTE division. 0x7FFFFFF0
    // declares a track far beyond the data. A delta of five bytes is longer than a variable-length
    // number may be.
    const Case cases[] = {
        {"empty", QByteArray(), SmfError::NoHeader},
        {"not a MIDI file", QByteArray("RIFF\0\0\0\0WAVE", 12), SmfError::NoHeader},
        {"header cut off", QByteArray("MThd", 4) + B({0, 0, 0, 6, 0, 1}), SmfError::TruncatedHeader},
        {"header length below 6", Header(0, 1, 96, 4) + good, SmfError::TruncatedHeader},
        {"header length beyond the file", QByteArray("MThd", 4) + B({0x7F, 0xFF, 0xFF, 0xFF}), SmfError::TruncatedHeader},
        {"SMPTE division", Header(1, 1, 0xE728) + good, SmfError::SmpteDivision},
        {"division 0", Header(1, 1, 0) + good, SmfError::ZeroDivision},
        {"track longer than the file", Header(0, 1, 96) + Track(kEnd, 1000), SmfError::TruncatedChunk},
        {"huge track length", Header(0, 1, 96) + Track(kEnd, 0x7FFFFFF0), SmfError::TruncatedChunk},
        {"fewer tracks than announced", Header(1, 3, 96) + good + good, SmfError::MissingTracks},
        {"five-byte delta", Header(0, 1, 96) + Track(B({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 1, 1})),
         SmfError::BadVariableLength},
        {"data byte without status", Header(0, 1, 96) + Track(B({0x00, 0x40, 0x40})), SmfError::BadStatus},
        {"system status in a track", Header(0, 1, 96) + Track(B({0x00, 0xF2, 0x00, 0x00})), SmfError::BadStatus},
        {"status byte as data", Header(0, 1, 96) + Track(B({0x00, 0x90, 0x3C, 0x90})), SmfError::BadStatus},
        {"note cut off", Header(0, 1, 96) + Track(B({0x00, 0x90, 0x3C})), SmfError::TruncatedEvent},
        {"meta longer than its track", Header(0, 1, 96) + Track(B({0x00, 0xFF, 0x03, 0x7F, 'a'})),
         SmfError::TruncatedEvent},
        {"sysex longer than its track", Header(0, 1, 96) + Track(B({0x00, 0xF0, 0x0A, 0x01})),
         SmfError::TruncatedEvent},
        {"delta cut off", Header(0, 1, 96) + Track(B({0x00, 0x90, 1, 1, 0x81})), SmfError::TruncatedEvent},
        {"too large", Header(0, 1, 96) + QByteArray(SmfFile::MaxFileBytes, '\0'), SmfError::TooLarge},
    };
    for (const Case& c : cases) {
        SmfFile f;
        // Format is preset to 7 so that the check below shows a failed read resets the output, not
        // merely leaves it alone.
        f.Format = 7;
        EXPECT_EQ(ReadSmf(c.bytes, f), c.error) << c.what;
        EXPECT_EQ(f.TrackCount(), 0) << c.what;
        EXPECT_EQ(f.Format, 0) << c.what;
    }
}

TEST(SmfReader, ReportsTheFormatOfAFileItReads)
{
    // Format 5 is read and reported as it stands, like 0, 1 and 2.
    for (int format : {0, 1, 2, 5}) {
        SmfFile f;
        ASSERT_EQ(ReadSmf(Header(format, 1, 96) + Track(kEnd), f), SmfError::None);
        EXPECT_EQ(f.Format, format);
    }
}

TEST(SmfWriter, WritesWhatTheReaderReadsBack)
{
    // Format 1, 480 ticks a quarter, two tracks. The first field of MidiOutEvent is a delta, as
    // the ticks read back below show.
    SmfWriter w(1, 480, 2);
    w.WriteMeta(0, 0x51, B({0x07, 0xA1, 0x20}), 0);
    w.WriteMeta(0, 0x58, B({3, 2, 24, 8}), 7680);
    w.WriteEvent(1, MidiOutEvent{0, 0xC1, 33, 0, 0});
    w.WriteEvent(1, MidiOutEvent{200, 0x91, 40, 100, 0});
    w.WriteEvent(1, MidiOutEvent{0x0FFFFFFF, 0x81, 40, 0, 0});
    w.WriteEvent(1, MidiOutEvent{5, 0xF0, 1, 2, 0});     // no file event: left out
    w.WriteMeta(4, 0x03, QByteArray("x"), 0);            // no such track: left out
    const QByteArray bytes = w.Bytes();
    // The first 14 bytes must match the test's own header builder exactly.
    EXPECT_EQ(bytes.left(14), Header(1, 2, 480));

    SmfFile f;
    ASSERT_EQ(ReadSmf(bytes, f), SmfError::None);
    ASSERT_EQ(f.TrackCount(), 2);
    ASSERT_EQ(f.Tracks[0].Metas.size(), 2u);
    EXPECT_EQ(f.Tracks[0].Metas[1].Tick, 7680u);
    EXPECT_EQ(f.Tracks[0].Metas[1].Data, B({3, 2, 24, 8}));
    const auto& ev = f.Tracks[1].Events;
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].Status, 0xC1);
    EXPECT_EQ(ev[0].Data1, 33);
    EXPECT_EQ(ev[1].Tick, 200u);
    // The delta 0x0FFFFFFF is the largest a four-byte variable-length number holds, and it adds to
    // the 200 before it.
    EXPECT_EQ(ev[2].Tick, 200u + 0x0FFFFFFFu);
    // Chunk lengths: the tempo (7 bytes), the signature with a two-byte delta (9) and the end
    // (4); a program change takes one data byte, deltas take 1, 2 and 4 bytes.
    EXPECT_EQ(bytes.mid(14 + 4, 4), B({0, 0, 0, 7 + 9 + 4}));
    // 14 + 8 + 20 skips the header and the first track whole, and + 4 skips "MTrk". Track 1 holds
    // 3 for the program change, 5 for delta 200 (two bytes) plus a note, 7 for the four-byte delta
    // plus a note, and 4 for the end.
    EXPECT_EQ(bytes.mid(14 + 8 + 20 + 4, 4), B({0, 0, 0, 3 + 5 + 7 + 4}));
    // 14 + 8 + 20 + 8 + 19 = 69 bytes, so the two dropped writes added nothing.
    EXPECT_EQ(bytes.size(), 14 + 8 + 20 + 8 + 19);
}

} // namespace
