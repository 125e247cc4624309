// The binary streams under the song-file records: byte order, the three string forms, and
// the bounds checks that keep a reader inside its buffer.
#include "model/SongStream.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the expected bytes from a list of ints. Each int is cut to one char, so 0xFE, 0xE9 and
// similar values land as single raw bytes.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

TEST(SongStream, WritesLittleEndianIntegersAndTheThreeStringForms)
{
    // Integers are little-endian: -2 gives FE FF FF FF and 0x01020304 gives 04 03 02 01. A short
    // string field is a length byte plus its characters, zero-padded to the field width: "Ab" in 4
    // gives 02 'A' 'b' 00 00. A counted short string puts an int32 N before that, where N is the
    // length byte plus the characters with no padding: 3 characters give N = 4. A plain string is
    // an int32 length and the characters, with no length byte.
    SongWriter w(406);
    w.I32(-2);
    w.I32(0x01020304);
    w.ShortStringField(QStringLiteral("Ab"), 4);
    w.CountedShortString(QStringLiteral("\u00e9t\u00e9"), 255);   // Windows-1252 on disk
    w.PlainString(QStringLiteral("xy"));
    EXPECT_EQ(w.Data(), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
                               2, 'A', 'b', 0, 0,
                               4, 0, 0, 0, 3, 0xE9, 't', 0xE9,
                               2, 0, 0, 0, 'x', 'y'}));
}

TEST(SongStream, WritersCutTextsToTheirFields)
{
    // The writers truncate instead of failing. "abcdef" in a 3-wide field keeps "abc" (4 bytes).
    // 300 characters under a limit of 255 keep 255, so N = 256, which is 00 01 00 00 on disk,
    // followed by length byte 255. That makes 4 + 4 + 256 bytes in all.
    SongWriter w(406);
    w.ShortStringField(QStringLiteral("abcdef"), 3);
    w.CountedShortString(QString(300, QLatin1Char('z')), 255);
    ASSERT_EQ(w.Size(), 4 + 4 + 256);
    EXPECT_EQ(w.Data().left(4), Bytes({3, 'a', 'b', 'c'}));
    EXPECT_EQ(w.Data().mid(4, 5), Bytes({0, 1, 0, 0, 255}));
}

TEST(SongStream, ReadsBackWhatWasWritten)
{
    SongWriter w(300);
    w.U8(200);
    w.I8(-3);
    w.I32(INT32_MIN);
    w.ShortStringField(QStringLiteral("Guitare"), 40);
    w.CountedShortString(QStringLiteral("Marker"), 100);
    w.PlainString(QStringLiteral("la la"));
    const QByteArray data = w.Data();
    // The reader takes the same version as the writer.
    SongReader r(data, 300);
    EXPECT_EQ(r.U8(), 200);
    EXPECT_EQ(r.I8(), -3);
    EXPECT_EQ(r.I32(), INT32_MIN);
    EXPECT_EQ(r.ShortStringField(40), QStringLiteral("Guitare"));
    EXPECT_EQ(r.CountedShortString(100), QStringLiteral("Marker"));
    // The argument of PlainString is the largest length accepted, not the length to read.
    EXPECT_EQ(r.PlainString(1000), QStringLiteral("la la"));
    EXPECT_TRUE(r.Ok());
    // AtEnd shows that each read took exactly the bytes its writer put down.
    EXPECT_TRUE(r.AtEnd());
}

TEST(SongStream, AShorterLengthByteTakesOnlyTheCharactersItCounts)
{
    // N = 5 bytes follow, but the length byte says 2.
    const QByteArray data = Bytes({5, 0, 0, 0, 2, 'a', 'b', 'c', 'd', 9});
    // N = 5 gives the field 5 bytes after the int32: the length byte and 'a' to 'd'. Only the 2
    // counted characters become text. The reader then skips the rest of the field, so the next U8
    // reads 9.
    SongReader r(data, 406);
    EXPECT_EQ(r.CountedShortString(20), QStringLiteral("ab"));
    EXPECT_EQ(r.U8(), 9);
    EXPECT_TRUE(r.Ok());
}

TEST(SongStream, RefusesEveryReadBeyondItsBufferOrField)
{
    struct Case {
        const char* what;
        QByteArray data;
        std::function<void(SongReader&)> read;
    };
    // Each case makes one read that must fail. "N beyond the field" is N = 22 against a
    // 20-character field with its length byte. "Huge count" asks Fits for a count times size that
    // would overflow a 64-bit product, and Fits must still refuse it.
    const Case cases[] = {
        {"int32 with three bytes left", Bytes({1, 2, 3}), [](SongReader& r) { r.I32(); }},
        {"byte at the end", QByteArray(), [](SongReader& r) { r.U8(); }},
        {"field longer than the buffer", Bytes({1, 'a'}), [](SongReader& r) { r.ShortStringField(40); }},
        {"length byte beyond its field", Bytes({5, 'a', 'b', 'c'}), [](SongReader& r) { r.ShortStringField(3); }},
        {"counted string: N = 0", Bytes({0, 0, 0, 0}), [](SongReader& r) { r.CountedShortString(20); }},
        {"counted string: N negative", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0}), [](SongReader& r) { r.CountedShortString(20); }},
        {"counted string: N beyond the field", Bytes({22, 0, 0, 0, 0}), [](SongReader& r) { r.CountedShortString(20); }},
        {"counted string: N beyond the bytes left", Bytes({3, 0, 0, 0, 2, 'a'}), [](SongReader& r) { r.CountedShortString(20); }},
        {"counted string: length byte beyond N - 1", Bytes({2, 0, 0, 0, 2, 'a'}), [](SongReader& r) { r.CountedShortString(20); }},
        {"plain string: negative length", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), [](SongReader& r) { r.PlainString(100); }},
        {"plain string: longer than left", Bytes({9, 0, 0, 0, 'a'}), [](SongReader& r) { r.PlainString(100); }},
        {"plain string: longer than allowed", Bytes({3, 0, 0, 0, 'a', 'b', 'c'}), [](SongReader& r) { r.PlainString(2); }},
        {"negative count", Bytes({0}), [](SongReader& r) { r.Fits(-1, 1); }},
        {"count beyond the bytes left", Bytes({0, 0, 0}), [](SongReader& r) { r.Fits(2, 2); }},
        {"huge count", Bytes({0, 0, 0}), [](SongReader& r) { r.Fits(INT64_MAX / 2, 9); }},
        {"skip past the end", Bytes({0, 0}), [](SongReader& r) { r.Skip(3); }},
    };
    // Every case gets a fresh reader over its own bytes, so one failure cannot leak into the next
    // case.
    for (const Case& c : cases) {
        SongReader r(c.data, 406);
        c.read(r);
        EXPECT_FALSE(r.Ok()) << c.what;
        // Failure is sticky: nothing more is read and reads give zeros.
        EXPECT_EQ(r.I32(), 0) << c.what;
        // After any failure the reader reports nothing left, even where bytes remain, as with the
        // 2-byte skip case.
        EXPECT_EQ(r.Remaining(), 0) << c.what;
        EXPECT_TRUE(r.AtEnd()) << c.what;
    }
}

// Fits(count, size) is true when count * size is no more than what is left. It reads nothing, so
// 3×4 and 12×1 both pass on the same 12 bytes, and 0 items of any size pass. Ok is checked before
// the 4×4 = 16 case, because that case fails and the failure sticks.
TEST(SongStream, FitsAcceptsWhatTheBytesLeftCanHold)
{
    const QByteArray data(12, '\0');
    SongReader r(data, 406);
    EXPECT_TRUE(r.Fits(0, 100));
    EXPECT_TRUE(r.Fits(3, 4));
    EXPECT_TRUE(r.Fits(12, 1));
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.Fits(4, 4));
}

TEST(SongStream, BytesCopiesOrZeroFills)
{
    const QByteArray data = Bytes({1, 2, 3});
    SongReader r(data, 406);
    char out[3] = {9, 9, 9};
    // The first call copies 2 of the 3 bytes and returns true. The second asks for 2 when 1 is
    // left, so it returns false and writes zeros over the destination rather than leaving the old
    // bytes there.
    EXPECT_TRUE(r.Bytes(out, 2));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_FALSE(r.Bytes(out, 2));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
}
