// The chord library in the settings file: the text form of a chord in both directions and
// what a damaged section does.
#include "SettingsFixture.h"

namespace {

// Builds a chord with mixed field values and `barres` barres. Barre j, counted from 0, lies on
// fret 5+j from string 1+j to string 6-j, so two barres give (5, 1, 6) and (6, 2, 5). Callers pass
// 0 to 5.
TDiagramme SampleChord(int barres)
{
    TDiagramme c;
    c.Sharps = 0;
    c.Add = 1;
    c.DegreeFlags = {0, 1, 0, 1, 1, 0, 1};
    c.Root = 9;          // A
    c.Type = 5;          // m7
    c.Extension = 2;
    c.MinusPlus = 1;
    c.Fifth = 1;
    c.Ninth = 0;
    c.Eleventh = 1;
    c.BaseFret = 5;
    c.Bass = -1;
    c.Frets = {5, 5, 5, 7, 7, 5, -1};
    c.BarreCount = uint8_t(barres);
    for (int j = 0; j < barres; ++j) {
        c.BarreFrets[size_t(j)] = int8_t(5 + j);
        c.BarreFirstStrings[size_t(j)] = int8_t(1 + j);
        c.BarreLastStrings[size_t(j)] = int8_t(6 - j);
    }
    c.Name = QStringLiteral("Am7/9");
    return c;
}

// The fields that a library line carries.
void ExpectSameStoredFields(const TDiagramme& a, const TDiagramme& b)
{
    // Sharps and Add are compared only as true or false, because the entry text keeps each of them
    // as one of two letters.
    EXPECT_EQ(a.Sharps != 0, b.Sharps != 0);
    EXPECT_EQ(a.Add != 0, b.Add != 0);
    EXPECT_EQ(a.DegreeFlags, b.DegreeFlags);
    EXPECT_EQ(a.Root, b.Root);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Extension, b.Extension);
    EXPECT_EQ(a.MinusPlus, b.MinusPlus);
    EXPECT_EQ(a.Fifth, b.Fifth);
    EXPECT_EQ(a.Ninth, b.Ninth);
    EXPECT_EQ(a.Eleventh, b.Eleventh);
    EXPECT_EQ(a.BaseFret, b.BaseFret);
    EXPECT_EQ(a.Bass, b.Bass);
    EXPECT_EQ(a.Frets, b.Frets);
    // ASSERT rather than EXPECT, so a wrong count stops here before the loop reads barres the
    // other record does not have.
    ASSERT_EQ(a.BarreCount, b.BarreCount);
    for (int j = 0; j < a.BarreCount; ++j) {
        EXPECT_EQ(a.BarreFrets[size_t(j)], b.BarreFrets[size_t(j)]);
        EXPECT_EQ(a.BarreFirstStrings[size_t(j)], b.BarreFirstStrings[size_t(j)]);
        EXPECT_EQ(a.BarreLastStrings[size_t(j)], b.BarreLastStrings[size_t(j)]);
    }
    // The stored name is cut to its first 20 characters, which is why the five-barre round trip
    // uses a longer name.
    EXPECT_EQ(a.Name.left(20), b.Name);
}

} // namespace

class ChordLibraryTest : public SettingsFixture {};

TEST_F(ChordLibraryTest, EntryTextByPosition)
{
    TDiagramme c = SampleChord(0);
    c.Frets = {-1, 0, 12, 1, 2, 3, -1};
    c.BaseFret = 1;
    // Most fields are written as 'A' plus their value, and booleans as N (false) or O (true).
    // Frets and bass are shifted by one so that -1 is 'A': fret 12 becomes 'N', root 9 becomes 'J'
    // and base fret 1 becomes 'B'.
    const QString text = ChordLibraryEntry(c);
    // 26 characters, then the name.
    ASSERT_EQ(text.size(), 26 + 5);
    EXPECT_EQ(text.left(9), "NONONOONO");     // sharps, add, seven degree flags
    EXPECT_EQ(text[9], QLatin1Char('J'));     // root 9
    EXPECT_EQ(text[10], QLatin1Char('F'));    // type 5
    EXPECT_EQ(text[11], QLatin1Char('C'));    // extension 2
    EXPECT_EQ(text[12], QLatin1Char('B'));    // minus/plus 1
    EXPECT_EQ(text.mid(13, 3), "BAB");        // fifth, ninth, eleventh
    EXPECT_EQ(text[16], QLatin1Char('B'));    // base fret 1 at position 17
    EXPECT_EQ(text[17], QLatin1Char('A'));    // no barre at position 18
    EXPECT_EQ(text[18], QLatin1Char('A'));    // bass -1 at position 19
    EXPECT_EQ(text.mid(19, 7), "ABNCDEA");    // frets -1, 0, 12, 1, 2, 3, -1
    EXPECT_EQ(text.mid(26), "Am7/9");

    // Each barre adds three letters after the 26 fixed ones: fret, first string, last string. Two
    // barres therefore make 32 letters before the name.
    const QString barred = ChordLibraryEntry(SampleChord(2));
    ASSERT_EQ(barred.size(), 32 + 5);
    EXPECT_EQ(barred[17], QLatin1Char('C'));  // two barres
    EXPECT_EQ(barred.mid(26, 6), "FBGGCF");   // (5, 1, 6) and (6, 2, 5)
    EXPECT_EQ(barred.mid(32), "Am7/9");
}

TEST_F(ChordLibraryTest, EntriesReadBackWithEveryStoredField)
{
    // Covers every barre count the sample builder supports, so each length of the barre block is
    // parsed.
    for (int barres = 0; barres <= 5; ++barres) {
        TDiagramme original = SampleChord(barres);
        if (barres == 5)
            original.Name = QStringLiteral("A name longer than twenty characters");
        // Fingers are set away from their defaults on the original, so a parser that copied them
        // from elsewhere would fail the default check below.
        original.Fingers = {1, 2, 3, 4, 0, -2, -2};   // not stored
        TDiagramme back;
        ASSERT_TRUE(ParseChordLibraryEntry(ChordLibraryEntry(original), back)) << barres;
        ExpectSameStoredFields(original, back);
        // What the line does not carry takes the default record's values.
        EXPECT_EQ(back.Fingers, TDiagramme().Fingers);
        EXPECT_EQ(back.ShowFingering, 0);
    }
    // A negative byte field survives (modulo 256 on the way out, signed on the way in).
    TDiagramme odd = SampleChord(1);
    odd.BarreFrets[0] = -1;
    TDiagramme back;
    ASSERT_TRUE(ParseChordLibraryEntry(ChordLibraryEntry(odd), back));
    EXPECT_EQ(back.BarreFrets[0], -1);
}

TEST_F(ChordLibraryTest, LibrarySurvivesASaveAndALoadThroughTheSettings)
{
    PutLanguage("English");
    ASSERT_TRUE(LoadConfig());
    for (int i = 1; i <= 5; ++i) {
        // Slots are numbered from 1. i % 3 gives barre counts 1, 2, 0, 1, 2, and the accented
        // names check that non-ASCII text survives the settings file.
        ChordLibrary[size_t(i)] = std::make_unique<TDiagramme>(SampleChord(i % 3));
        ChordLibrary[size_t(i)]->Name = QStringLiteral("Chord \u00e9 %1").arg(i);
    }
    ChordLibraryCount = 5;
    std::vector<TDiagramme> saved;
    for (int i = 1; i <= 5; ++i)
        saved.push_back(*ChordLibrary[size_t(i)]);
    SaveConfig();
    // Emptying the library before the load means the comparison can only pass on entries read back
    // from the file.
    ClearChordLibrary();
    ASSERT_TRUE(LoadConfig());
    ASSERT_EQ(ChordLibraryCount, 5);
    for (int i = 1; i <= 5; ++i)
        ExpectSameStoredFields(saved[size_t(i - 1)], *ChordLibrary[size_t(i)]);

    // A library of 3 saved over one of 5: "Total" 3, the old fourth and fifth keys stay unread.
    ChordLibrary[4].reset();
    ChordLibrary[5].reset();
    ChordLibraryCount = 3;
    SaveConfig();
    const IniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadInteger("ChordsLib", "Total", 0), 3);
    // The save leaves keys beyond the new total in the file. The load below shows that the reading
    // stops at Total.
    EXPECT_TRUE(ini.ValueExists("ChordsLib", "C005"));
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(ChordLibraryCount, 3);
}

TEST_F(ChordLibraryTest, DamagedSectionsAreReadSafely)
{
    const QString good = ChordLibraryEntry(SampleChord(1));
    const QByteArray goodBytes = good.toLatin1();
    struct Case { const char* what; QByteArray section; int count; };
    // Builds 250 good entries under Total=250 to check the cap: only 200 are loaded.
    QByteArray over = "[ChordsLib]\r\nTotal=250\r\n";
    for (int i = 1; i <= 250; ++i)
        over += ChordLibraryKey(i).toLatin1() + "=" + goodBytes + "\r\n";
    const Case cases[] = {
        {"no section", "", 0},
        {"total 0", "[ChordsLib]\r\nTotal=0\r\nC001=" + goodBytes + "\r\n", 0},
        {"negative total", "[ChordsLib]\r\nTotal=-4\r\n", 0},
        {"missing entry ends it", "[ChordsLib]\r\nTotal=3\r\nC001=" + goodBytes + "\r\nC003=" + goodBytes + "\r\n", 1},
        {"total above 200", over, 200},
        {"barre count beyond the record", "[ChordsLib]\r\nTotal=2\r\nC001=NNNNNNNNNMAAAAAAAHABBBBBBB" + QByteArray(30, 'B') +
                                              "\r\nC002=" + goodBytes + "\r\n", 1},
        {"too short for its barres", "[ChordsLib]\r\nTotal=2\r\nC001=NNNNNNNNNMAAAAAAADABBBBBBBBBB\r\nC002=" + goodBytes + "\r\n", 1},
        {"shorter than a chord", "[ChordsLib]\r\nTotal=1\r\nC001=NNO\r\n", 0},
    };
    for (const Case& c : cases) {
        PutSettings(c.section);
        const IniFile ini(SettingsFileName());
        ReadChordLibrary(ini);
        EXPECT_EQ(ChordLibraryCount, c.count) << c.what;
        // Loaded slots are filled from 1 with no gaps, whichever entries were skipped. Every slot
        // past the count must stay empty.
        for (int i = 1; i <= ChordLibraryCount; ++i) {
            ASSERT_NE(ChordLibrary[size_t(i)], nullptr) << c.what;
            EXPECT_EQ(ChordLibrary[size_t(i)]->Name, SampleChord(1).Name) << c.what;
        }
        for (int i = ChordLibraryCount + 1; i <= MaxChordLibrary; ++i)
            EXPECT_EQ(ChordLibrary[size_t(i)], nullptr) << c.what;
    }
}

TEST_F(ChordLibraryTest, KeysHaveAtLeastThreeDigits)
{
    // Numbers are zero-padded to three digits; 200 already has three.
    EXPECT_EQ(ChordLibraryKey(1), "C001");
    EXPECT_EQ(ChordLibraryKey(99), "C099");
    EXPECT_EQ(ChordLibraryKey(200), "C200");
}
