// The fingering file: shape keys, default fingerings, lookups by string count, writing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/IniFile.h"
#include "render/ChordDiagramPainter.h"
#include "tools/ChordCommandLine.h"
#include "tools/ChordFingering.h"

namespace {

// A diagram from its frets (lowest string first) at a base fret, with its barres worked out.
TDiagramme Shape(const char* text, int baseFret = 1, int strings = 6)
{
    // Builds a diagram the way a parsed shape is kept: parsed frets, base fret, and barres worked
    // out from them.
    TDiagramme d;
    DiagramFrets frets{};
    // The check reports a shape text that does not parse, naming the text.
    EXPECT_TRUE(ParseDiagramText(QString::fromLatin1(text), strings, frets)) << text;
    d.Frets = frets;
    d.BaseFret = baseFret;
    const DiagramBarres b = ComputeDiagramBarres(frets, baseFret, false);
    d.BarreCount = uint8_t(b.Count);
    // Copies every barre slot, the unused ones too, so no slot keeps a value from before.
    for (int i = 0; i < TDiagramme::MaxBarres; ++i) {
        d.BarreFrets[size_t(i)] = int8_t(b.Frets[size_t(i)]);
        d.BarreFirstStrings[size_t(i)] = int8_t(b.FirstStrings[size_t(i)]);
        d.BarreLastStrings[size_t(i)] = int8_t(b.LastStrings[size_t(i)]);
    }
    return d;
}

// One character per string 1 to 7, as FingerText gives it: '-' for no finger, '?' for unknown, 'T'
// for the thumb.
QString Fingers(const TDiagramme& d)
{
    QString out;
    for (int8_t f : d.Fingers)
        out += FingerText(f);
    return out;
}

class FingeringFile : public ::testing::Test {
protected:
    // Each test gets an empty temporary folder and points the fingering file at it, so a missing
    // file means defaults only.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/Fingering.dat");
        SetFingeringFilePath(path);
    }
    // Clears the path so later tests do not read or write a file in the folder that was just
    // removed.
    void TearDown() override { SetFingeringFilePath(QString()); }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST(ChordFingering, ShapeKeysAndDefaults)
{
    struct Case {
        const char* diagram;
        int barres;
        const char* key;
        const char* value;
    };
    // Keys list strings 1 to 7, with X for open or muted strings and each fretted string as its
    // fret counted from the lowest fretted one, so 3-2-0-0-0-3 gives 2XXX12X. A '|' follows each
    // string that sounds at a barre's fret.
    const Case cases[] = {
        {"x-3-2-0-1-0", 0, "X1X23XX", "X1X23XX"},
        {"1-3-3-2-1-1", 1, "1|1|2331|X", "112431X"},
        {"x-0-2-2-1-0", 0, "X122XXX", "X132XXX"},
        {"3-2-0-0-0-3", 0, "2XXX12X", "3XXX12X"},
        {"0-2-2-0-0-0", 0, "XXX11XX", "XXX21XX"},
        {"x-2-4-4-4-2", 1, "1|3331|XX", "14321XX"},
        {"x-1-3-3-3-1", 1, "1|3331|XX", "14321XX"},      // the same shape a fret lower
        {"x-x-0-0-0-0", 0, "XXXXXXX", ""},                // nothing fretted: no default
        {"x-1-2-3-4-5", 0, "54321XX", ""},                // five fingers: no default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagram);
        const TDiagramme d = Shape(c.diagram);
        EXPECT_EQ(d.BarreCount, c.barres);
        EXPECT_EQ(DiagramShapeKey(d), QString::fromLatin1(c.key));
        EXPECT_EQ(DefaultDiagramFingering(d), QString::fromLatin1(c.value));
    }
}

TEST(ChordFingering, KeysAreIndependentOfThePosition)
{
    // The F barre shape moved to fret 5 (A) and fret 8 (C).
    const TDiagramme f = Shape("1-3-3-2-1-1");
    const TDiagramme a = Shape("5-7-7-6-5-5", 5);
    const TDiagramme c = Shape("8-10-10-9-8-8", 8);
    // Counting frets from the lowest fretted one makes the key the same at frets 1, 5 and 8.
    EXPECT_EQ(DiagramShapeKey(a), DiagramShapeKey(f));
    EXPECT_EQ(DiagramShapeKey(c), DiagramShapeKey(f));
}

TEST_F(FingeringFile, MissingFileGivesTheDefault)
{
    TDiagramme d = Shape("1-3-3-2-1-1");
    EXPECT_EQ(ReadDiagramFingering(d, 6), "112431X");
    // The default fills strings 1 to 6; string 7 of a six-string track has no finger and shows
    // '-'.
    EXPECT_EQ(Fingers(d), "112431-");   // strings 1 to 7
    EXPECT_TRUE(FingeringComplete(d));

    TDiagramme five = Shape("x-1-2-3-4-5");
    EXPECT_EQ(ReadDiagramFingering(five, 6), QString());
    // A shape that needs five fingers has no default, so each fretted string stays unknown and the
    // fingering is incomplete.
    EXPECT_EQ(Fingers(five), "?????" "--");
    EXPECT_FALSE(FingeringComplete(five));

    TDiagramme open = Shape("x-x-0-0-0-0");
    ReadDiagramFingering(open, 6);
    EXPECT_FALSE(FingeringComplete(open));   // no finger at all
}

TEST_F(FingeringFile, ChosenFingersFollowTheShapeAlongTheNeck)
{
    TDiagramme at5 = Shape("x-7-9-9-8-x", 5);
    ReadDiagramFingering(at5, 6);
    // ChooseFinger takes a string counted from 1 and a finger; after these four choices every
    // fretted string has a finger, so the write succeeds.
    ChooseFinger(at5, 2, 3);
    ChooseFinger(at5, 3, 4);
    ChooseFinger(at5, 4, 2);
    ChooseFinger(at5, 5, 1);
    ASSERT_TRUE(WriteDiagramFingering(at5, 6));

    const IniFile file(path);
    EXPECT_EQ(file.ReadString("ChordFingering", DiagramShapeKey(at5)), "X3421XX");

    TDiagramme at8 = Shape("x-10-12-12-11-x", 8);
    // The same shape three frets higher finds the written entry; string 1 is muted and shows '-'.
    EXPECT_EQ(ReadDiagramFingering(at8, 6), "X3421XX");
    EXPECT_EQ(Fingers(at8), "-3421--");
    // Seven strings read the same entry without a prefix as six strings do.
    TDiagramme seven = Shape("x-x-10-12-12-11-x", 8, 7);
    EXPECT_EQ(ReadDiagramFingering(seven, 7), "X3421XX");
}

TEST_F(FingeringFile, SmallTracksPrefixTheirStringCount)
{
    TDiagramme d = Shape("2-2-1-x", 1, 4);
    ReadDiagramFingering(d, 4);
    ChooseFinger(d, 2, 2);
    ChooseFinger(d, 3, 3);
    ChooseFinger(d, 4, 4);
    // Only a five-string entry exists: the four-string track uses it.
    {
        IniFile file(path);
        file.WriteString("ChordFingering", "5" + DiagramShapeKey(d), "X124XXX");
        file.WriteString("ChordFingering", DiagramShapeKey(d), "X333XXX");
    }
    // With no "4" entry, four strings fall back to the "5" entry, and six strings read the plain
    // key.
    EXPECT_EQ(ReadDiagramFingering(d, 4), "X124XXX");
    EXPECT_EQ(ReadDiagramFingering(d, 5), "X124XXX");
    EXPECT_EQ(ReadDiagramFingering(d, 6), "X333XXX");
    // A four-string entry comes first for four strings.
    ChooseFinger(d, 2, 1);
    ASSERT_TRUE(WriteDiagramFingering(d, 4));
    EXPECT_EQ(IniFile(path).ReadString("ChordFingering", "4" + DiagramShapeKey(d)), "X133XXX");
    ChooseFinger(d, 2, 4);
    // The read drops the in-memory change to finger 4, because the new "4" entry now comes before
    // the "5" entry.
    EXPECT_EQ(ReadDiagramFingering(d, 4), "X133XXX");
    EXPECT_EQ(Fingers(d), "-133---");
    // Fewer than four strings look nothing up.
    EXPECT_EQ(ReadDiagramFingering(d, 3), DefaultDiagramFingering(d));
}

TEST_F(FingeringFile, UnknownFingersAreNeverWritten)
{
    TDiagramme d = Shape("x-1-2-3-4-5");
    ReadDiagramFingering(d, 6);
    // Choosing one finger still leaves the other strings unknown, so nothing is written and the
    // file is never created.
    ChooseFinger(d, 1, 4);
    EXPECT_FALSE(WriteDiagramFingering(d, 6));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FingeringFile, AFailedWriteSaysWhyAndNothingToWriteSaysNothing)
{
    TDiagramme g = Shape("3-2-0-0-0-3");
    ReadDiagramFingering(g, 6);
    ASSERT_TRUE(WriteDiagramFingering(g, 6));
    // Making the file read-only makes the next write fail after a real change (the thumb on string
    // 6).
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ChooseFinger(g, 6, FingerThumb);
    // Starting with a non-empty text shows that the call fills it on failure and clears it when
    // there is nothing to write.
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(WriteDiagramFingering(g, 6, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Fingering"))) << error.toStdString();
    EXPECT_EQ(IniFile(path).ReadString("ChordFingering", "2XXX12X"), "3XXX12X") << "the file keeps its entry";

    TDiagramme unknown = Shape("x-1-2-3-4-5");
    ReadDiagramFingering(unknown, 6);
    EXPECT_FALSE(WriteDiagramFingering(unknown, 6, &error));
    EXPECT_TRUE(error.isEmpty()) << "an unknown finger is nothing to write, not a failure";
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FingeringFile, TheThumbIsWrittenAsZero)
{
    TDiagramme g = Shape("3-2-0-0-0-3");
    ReadDiagramFingering(g, 6);
    ChooseFinger(g, 6, FingerThumb);
    ASSERT_TRUE(WriteDiagramFingering(g, 6));
    // The thumb is stored as '0' and comes back as 'T' when read.
    EXPECT_EQ(IniFile(path).ReadString("ChordFingering", "2XXX12X"), "3XXX10X");
    TDiagramme again = Shape("3-2-0-0-0-3");
    ReadDiagramFingering(again, 6);
    EXPECT_EQ(Fingers(again), "3---1T-");
}

TEST_F(FingeringFile, OddValuesLeaveStringsUnknown)
{
    {
        IniFile file(path);
        // The short value "X1" still gives string 2 finger 1; the fretted strings it does not
        // reach stay unknown.
        file.WriteString("ChordFingering", "X1X23XX", "X1");          // too short
        // '?' and '9' are not fingers, so strings 3 and 4 stay unknown while string 2 keeps finger
        // 1.
        file.WriteString("ChordFingering", "X122XXX", "X1?9XXX");     // not fingers
    }
    TDiagramme c = Shape("x-3-2-0-1-0");
    ReadDiagramFingering(c, 6);
    EXPECT_EQ(Fingers(c), "-1-??" "--");
    TDiagramme am = Shape("x-0-2-2-1-0");
    ReadDiagramFingering(am, 6);
    EXPECT_EQ(Fingers(am), "-1??" "---");
}

TEST(ChordFingering, ChoosingAFingerOnABarre)
{
    TDiagramme f = Shape("1-3-3-2-1-1");
    f.Fingers.fill(FingerUnknown);
    // String 2 sounds at the barre's fret, so its finger goes to every string there: strings 1, 2
    // and 6.
    ChooseFinger(f, 2, 1);
    EXPECT_EQ(Fingers(f), "11???1?");   // strings 1, 2 and 6 share the barre at fret 1
    ChooseFinger(f, 4, 3);              // not on the barre's fret
    EXPECT_EQ(Fingers(f), "11?3?1?");
}

TEST(ChordFingering, ShippedFileFollowsTheRules)
{
    // Every entry of the program's fingering file: a key of seven string parts and a value of
    // seven fingers, a finger exactly on each fretted string of the key.
    const IniFile file(QStringLiteral(LB_SOURCE_DIR "/resources/data/Fingering.dat"));
    const QStringList keys = file.ReadSection("ChordFingering");
    ASSERT_GE(keys.size(), 20);
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        QString bare = key;
        // Drops a leading '4' or '5' only when the key has eight characters without its '|' marks,
        // that is, seven string parts plus the prefix.
        if (bare.size() > 1 && (bare[0] == '4' || bare[0] == '5') && bare.size() - bare.count('|') == 8)
            bare = bare.mid(1);
        const QString value = file.ReadString("ChordFingering", key);
        ASSERT_EQ(value.size(), 7);
        int pos = 0;
        // Each string takes one key character and skips the '|' marks after it; an X part needs an
        // X finger, and a digit part needs a finger from 0 to 4.
        for (int s = 0; s < 7; ++s) {
            ASSERT_LT(pos, bare.size());
            const QChar part = bare[pos++];
            while (pos < bare.size() && bare[pos] == '|')
                ++pos;
            if (part == 'X')
                EXPECT_EQ(value[s], 'X') << "string " << s + 1;
            else
                EXPECT_TRUE(part.isDigit() && value[s] >= '0' && value[s] <= '4') << "string " << s + 1;
        }
        // Ends exactly at the key's end, so a key with extra characters fails.
        EXPECT_EQ(pos, bare.size());
    }
}

// A record as a damaged song file may hold it (found by fuzzing): barres split by single notes
// once walked the fingers past the little finger. A default fingering holds only fingers 0..4
// and "X", or is empty so the user gives it.
TEST(ChordFingering, ADamagedShapeNeverGetsAFingerBeyondTheFourth)
{
    const uint8_t b[40] = {0x01, 0x03, 0xff, 0x26, 0xff, 0xff, 0xff, 0x70, 0x58, 0x0d, 0x0a, 0x03, 0xff, 0x26,
                           0xff, 0xff, 0xff, 0x70, 0x58, 0x0d, 0x0a, 0x58, 0x58, 0x31, 0x58, 0x31, 0x58, 0x31,
                           0x3d, 0x58, 0x33, 0x32, 0x31, 0x58, 0x58, 0x58, 0x58, 0x58, 0x0d, 0x3a};
    // Fills the record field by field from the bytes: base fret, seven frets, barre count, then
    // five barre frets, five first strings and five last strings; the bytes after index 23 are not
    // read.
    TDiagramme d;
    d.BaseFret = int8_t(b[0]);
    for (int s = 0; s < 7; ++s)
        d.Frets[size_t(s)] = int8_t(b[1 + s]);
    d.BarreCount = b[8];
    for (int i = 0; i < 5; ++i) {
        d.BarreFrets[size_t(i)] = int8_t(b[9 + i]);
        d.BarreFirstStrings[size_t(i)] = int8_t(b[14 + i]);
        d.BarreLastStrings[size_t(i)] = int8_t(b[19 + i]);
    }
    const QString value = DefaultDiagramFingering(d);
    if (!value.isEmpty()) {
        ASSERT_EQ(value.size(), 7) << value.toStdString();
        for (QChar c : value)
            EXPECT_TRUE(c == QLatin1Char('X') || (c >= QLatin1Char('0') && c <= QLatin1Char('4'))) << value.toStdString();
    }
}
