// The chord diagram record: its default, its packed 106-byte and 124-byte layouts, and the
// conversions between them.
#include <gtest/gtest.h>

#include "model/cDiagramme.h"

namespace {

int32_t I32At(const uint8_t* p)
{
    // Each byte is widened to uint32_t before shifting so the top byte's shift cannot overflow a
    // signed int, and the final cast reinterprets the bits as little-endian, so FF FF FF FF reads
    // as -1 on any host.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A record with a distinct value in every field.
TDiagramme Filled()
{
    TDiagramme d;
    d.Sharps = 0;
    d.Reserved1 = {0xA1, 0xA2, 0xA3};
    d.Root = 9;
    d.Type = 5;
    d.Extension = 2;
    d.Bass = -1;
    // Four distinct bytes let the layout test see the byte order: 0x04 lands first at offset 11
    // and 0x01 last at offset 14.
    d.MinusPlus = 0x01020304;
    d.Add = 1;
    // Seven characters, so the length byte is 7 and the last character sits at 17 + 6 = 23.
    d.Name = QStringLiteral("Am7/G \u00e9");   // a Windows-1252 character
    d.Reserved2 = {0xB1, 0xB2};
    d.Fifth = 1;
    d.Ninth = 2;
    // A one-byte -1 packs as 0xFF at offset 41; the version 3 conversion must sign-extend it back
    // to -1.
    d.Eleventh = -1;
    d.BaseFret = 5;
    d.Frets = {0, 1, 2, 3, -1, 15, 7};
    // Four of the five barre slots are used, so conversion to version 3 has to drop the last two.
    d.BarreCount = 4;
    d.BarreFrets = {5, 6, 7, 8, 9};
    d.BarreFirstStrings = {1, 2, 3, 4, 5};
    d.BarreLastStrings = {6, 5, 4, 3, 2};
    d.DegreeFlags = {0, 1, 0, 1, 0, 1, 0};
    d.Reserved3 = 0xC1;
    // Negative fingers pack as 0xFF and 0xFE at offsets 103 and 104.
    d.Fingers = {0, 1, 2, 3, 4, -1, -2};
    d.ShowFingering = 1;
    return d;
}

} // namespace

// The packed default is compared with the record a fresh cDiagramme holds, so the two defaults
// have to match.
TEST(ChordRecord, DefaultRecordBytes)
{
    const TDiagramme d;
    const TDiagramme::Bytes b = d.ToBytes();
    EXPECT_EQ(b[0], 1);      // sharps
    EXPECT_EQ(b[4], 12);     // no root
    EXPECT_EQ(b[16], 0);     // empty name
    // BaseFret defaults to 1; the seven 4-byte frets after it, at offsets 46 to 70, all default to
    // -1.
    EXPECT_EQ(I32At(&b[42]), 1);
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(I32At(&b[46 + 4 * s]), -1);
    EXPECT_EQ(b[74], 0);
    for (int i = 90; i < 97; ++i)
        EXPECT_EQ(b[i], 1);  // every degree left out
    // The seven finger bytes at 98 to 104 hold the packed NoFinger value, as the version 3
    // conversion test also checks at offset 98.
    for (int i = 98; i < 105; ++i)
        EXPECT_EQ(b[i], 254);
    EXPECT_EQ(b[105], 0);
    cDiagramme chord;
    EXPECT_EQ(chord.Record, d);
}

TEST(ChordRecord, PackedLayoutPutsEveryFieldAtItsOffset)
{
    const TDiagramme d = Filled();
    const TDiagramme::Bytes b = d.ToBytes();
    EXPECT_EQ(b.size(), 106u);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0xA1);
    EXPECT_EQ(b[3], 0xA3);
    EXPECT_EQ(b[4], 9);
    EXPECT_EQ(b[5], 5);
    EXPECT_EQ(b[6], 2);
    // Bass is a 32-bit value at the odd offset 7, straight after the byte at 6: the packed layout
    // has no padding.
    EXPECT_EQ(I32At(&b[7]), -1);
    EXPECT_EQ(b[11], 0x04);   // little-endian
    EXPECT_EQ(b[14], 0x01);
    EXPECT_EQ(b[15], 1);
    EXPECT_EQ(b[16], 7);      // name length
    EXPECT_EQ(b[17], 'A');
    EXPECT_EQ(b[23], 0xE9);   // 'é' in Windows-1252
    // The rest of the name field is zero; Reserved2 begins at 37, so the name field runs from 17
    // to 36, twenty bytes, the same limit names are cut to.
    EXPECT_EQ(b[24], 0);
    EXPECT_EQ(b[37], 0xB1);
    EXPECT_EQ(b[38], 0xB2);
    EXPECT_EQ(b[39], 1);
    EXPECT_EQ(b[40], 2);
    EXPECT_EQ(b[41], 0xFF);
    EXPECT_EQ(I32At(&b[42]), 5);
    EXPECT_EQ(I32At(&b[46]), 0);
    // Frets[4] is at 46 + 4 * 4 = 62, and Frets[6] ends at 73, just before the barre count at 74.
    EXPECT_EQ(I32At(&b[62]), -1);
    EXPECT_EQ(I32At(&b[66]), 15);
    EXPECT_EQ(I32At(&b[70]), 7);
    EXPECT_EQ(b[74], 4);
    // Five one-byte slots each: barre frets at 75 to 79, first strings at 80 to 84, last strings
    // at 85 to 89.
    EXPECT_EQ(b[75], 5);
    EXPECT_EQ(b[79], 9);
    EXPECT_EQ(b[80], 1);
    EXPECT_EQ(b[84], 5);
    EXPECT_EQ(b[85], 6);
    EXPECT_EQ(b[89], 2);
    EXPECT_EQ(b[90], 0);
    EXPECT_EQ(b[91], 1);
    EXPECT_EQ(b[97], 0xC1);
    EXPECT_EQ(b[98], 0);
    EXPECT_EQ(b[102], 4);
    EXPECT_EQ(b[103], 0xFF);
    EXPECT_EQ(b[104], 0xFE);
    EXPECT_EQ(b[105], 1);
    // The comparison covers the whole record, reserved bytes included, so FromBytes must restore
    // every field.
    EXPECT_EQ(TDiagramme::FromBytes(b.data()), d);
}

TEST(ChordRecord, NamesAreCutToTwentyAndOddCountsReadSafely)
{
    TDiagramme d;
    d.Name = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    TDiagramme::Bytes b = d.ToBytes();
    EXPECT_EQ(b[16], 20);
    EXPECT_EQ(TDiagramme::FromBytes(b.data()).Name, QStringLiteral("abcdefghijklmnopqrst"));
    // A length of 200 would run past the twenty-byte name field; FromBytes reads no more than
    // twenty characters.
    b[16] = 200;   // a length beyond the field
    b[74] = 9;     // more barres than the record holds
    const TDiagramme r = TDiagramme::FromBytes(b.data());
    EXPECT_EQ(r.Name.size(), 20);
    // A count of 9 is read as the five barres the record can hold.
    EXPECT_EQ(r.BarreCount, 5);
}

// Version 3 widens root, type, extension, bass and MinusPlus to 32 bits at offsets 4 to 20, so Add
// moves to 24 and the name length to 25.
TEST(ChordRecord, Version3LayoutPutsEveryFieldAtItsOffset)
{
    TDiagrammeV3 v;
    v.Sharps = 1;
    v.Reserved1 = {7, 8, 9};
    v.Root = 4;
    v.Type = 13;
    v.Extension = 1;
    v.Bass = 11;
    v.MinusPlus = 1;
    v.Add = 1;
    v.Name = QStringLiteral("E+");
    v.Reserved2 = {3, 4};
    v.Fifth = 1;
    v.Ninth = 2;
    v.Eleventh = 1;
    v.BaseFret = 3;
    v.Frets = {0, 1, 1, 2, 2, -1};
    v.BarreCount = 2;
    v.BarreFrets = {3, 5};
    v.BarreFirstStrings = {1, 2};
    v.BarreLastStrings = {6, 4};
    v.DegreeFlags = {1, 0, 0, 1, 1, 1, 1};
    v.Reserved3 = 0x55;
    const TDiagrammeV3::Bytes b = v.ToBytes();
    EXPECT_EQ(b.size(), 124u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[2], 8);
    EXPECT_EQ(I32At(&b[4]), 4);
    EXPECT_EQ(I32At(&b[8]), 13);
    EXPECT_EQ(I32At(&b[12]), 1);
    EXPECT_EQ(I32At(&b[16]), 11);
    EXPECT_EQ(I32At(&b[20]), 1);
    EXPECT_EQ(b[24], 1);
    EXPECT_EQ(b[25], 2);
    EXPECT_EQ(b[26], 'E');
    EXPECT_EQ(b[46], 3);
    EXPECT_EQ(b[47], 4);
    EXPECT_EQ(I32At(&b[48]), 1);
    EXPECT_EQ(I32At(&b[52]), 2);
    EXPECT_EQ(I32At(&b[56]), 1);
    EXPECT_EQ(I32At(&b[60]), 3);
    EXPECT_EQ(I32At(&b[64]), 0);
    EXPECT_EQ(I32At(&b[84]), -1);
    EXPECT_EQ(b[88], 2);
    // Three zero bytes after the one-byte count at 88 put the barre arrays on a 4-byte boundary at
    // 92.
    EXPECT_EQ(b[89] | b[90] | b[91], 0);   // padding
    EXPECT_EQ(I32At(&b[92]), 3);
    EXPECT_EQ(I32At(&b[96]), 5);
    EXPECT_EQ(I32At(&b[100]), 1);
    EXPECT_EQ(I32At(&b[104]), 2);
    EXPECT_EQ(I32At(&b[108]), 6);
    EXPECT_EQ(I32At(&b[112]), 4);
    EXPECT_EQ(b[116], 1);
    EXPECT_EQ(b[117], 0);
    // Degree flags fill 116 to 122, leaving Reserved3 as the last of the 124 bytes.
    EXPECT_EQ(b[123], 0x55);
    EXPECT_EQ(TDiagrammeV3::FromBytes(b.data()), v);
}

TEST(ChordConversion, ToVersion3WidensWithSignAndKeepsTwoBarres)
{
    const TDiagramme d = Filled();
    TDiagrammeV3 v;
    ConvertChordRecordV4ToV3(d, v);
    EXPECT_EQ(v.Sharps, d.Sharps);
    EXPECT_EQ(v.Reserved1, d.Reserved1);
    EXPECT_EQ(v.Root, 9);
    EXPECT_EQ(v.Eleventh, -1);            // a byte 255 becomes -1
    EXPECT_EQ(v.Bass, -1);
    EXPECT_EQ(v.MinusPlus, 0x01020304);
    EXPECT_EQ(v.Name, d.Name);
    EXPECT_EQ(v.BaseFret, 5);
    EXPECT_EQ(v.Frets, (std::array<int32_t, 6>{0, 1, 2, 3, -1, 15}));
    EXPECT_EQ(v.BarreCount, 2);           // four barres: the first two remain
    EXPECT_EQ(v.BarreFrets, (std::array<int32_t, 2>{5, 6}));
    EXPECT_EQ(v.BarreFirstStrings, (std::array<int32_t, 2>{1, 2}));
    EXPECT_EQ(v.BarreLastStrings, (std::array<int32_t, 2>{6, 5}));
    EXPECT_EQ(v.DegreeFlags, d.DegreeFlags);
    EXPECT_EQ(v.Reserved3, 0xC1);
}

TEST(ChordConversion, FromVersion3TakesLowBytesAndDefaultsTheRest)
{
    TDiagrammeV3 v;
    v.Sharps = 1;
    v.Root = 0x0102;            // only the low byte survives
    v.Type = 3;
    v.Extension = 0;
    v.Bass = 7;
    v.Fifth = -1;
    v.BaseFret = 2;
    v.Frets = {3, 3, 4, 5, 5, 3};
    v.BarreCount = 1;
    v.BarreFrets = {3, 0};
    v.BarreFirstStrings = {1, 0};
    v.BarreLastStrings = {6, 0};
    v.DegreeFlags = {0, 0, 0, 1, 1, 1, 1};
    TDiagramme d = Filled();    // a target that held something else
    ConvertChordRecordV3ToV4(v, d);
    // 0x0102 keeps its low byte, 2.
    EXPECT_EQ(d.Root, 2);
    EXPECT_EQ(d.Type, 3);
    EXPECT_EQ(d.Fifth, -1);
    EXPECT_EQ(d.Bass, 7);
    // Version 3 has no seventh string, so that fret becomes -1.
    EXPECT_EQ(d.Frets, (std::array<int32_t, 7>{3, 3, 4, 5, 5, 3, -1}));
    EXPECT_EQ(d.BarreCount, 1);
    EXPECT_EQ(d.BarreFrets[0], 3);
    EXPECT_EQ(d.BarreLastStrings[0], 6);
    for (int8_t f : d.Fingers)
        EXPECT_EQ(f, TDiagramme::NoFinger);
    EXPECT_EQ(d.ShowFingering, 0);
    // Offset 98 is the first finger byte, so a converted record packs the NoFinger default there.
    EXPECT_EQ(d.ToBytes()[98], 254);

    // A version 3 record announcing more than its two barres is read as two.
    TDiagrammeV3::Bytes bytes = v.ToBytes();
    bytes[88] = 7;
    const TDiagrammeV3 odd = TDiagrammeV3::FromBytes(bytes.data());
    // FromBytes reads a count of 7 as the two barres the layout holds.
    EXPECT_EQ(odd.BarreCount, 2);
    TDiagrammeV3 wide = v;
    wide.BarreCount = 9;
    // The conversion also limits a count set on the record directly, not only one read from bytes.
    ConvertChordRecordV3ToV4(wide, d);
    EXPECT_EQ(d.BarreCount, 2);
}

// Every field version 3 cannot hold is first set to what the way back produces (barres past two,
// the seventh fret, fingers, ShowFingering), so the round trip has to keep everything else
// exactly.
TEST(ChordConversion, RoundTripThroughVersion3KeepsWhatVersion3Holds)
{
    TDiagramme d = Filled();
    d.BarreCount = 2;
    for (int j = 2; j < TDiagramme::MaxBarres; ++j)
        d.BarreFrets[j] = d.BarreFirstStrings[j] = d.BarreLastStrings[j] = 0;
    d.Frets[6] = -1;
    d.Fingers.fill(TDiagramme::NoFinger);
    d.ShowFingering = 0;
    TDiagrammeV3 v;
    ConvertChordRecordV4ToV3(d, v);
    TDiagramme back;
    ConvertChordRecordV3ToV4(v, back);
    EXPECT_EQ(back, d);
}
