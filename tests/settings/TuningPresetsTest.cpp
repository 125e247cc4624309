// Tuning presets: loading one string count, damaged lines, adding and deleting presets, and
// the presets file the program ships.
#include "SettingsFixture.h"

#include "settings/TuningPresets.h"

namespace {

// Names of the loaded presets, in the order LoadTuningPresets stored them.
QStringList Names()
{
    QStringList out;
    for (int i = 0; i < TuningPresetCount; ++i)
        out << TuningPresets[size_t(i)].Name;
    return out;
}

} // namespace

class TuningPresetsTest : public SettingsFixture {
protected:
    void PutTunings(const QByteArray& bytes) { PutFile(TuningsFileName(), bytes); }
};

TEST_F(TuningPresetsTest, LoadsTheSectionOfOneStringCountInFileOrder)
{
    // Only the "[Tunings N]" section of the requested string count is read. Pitches are listed
    // from the lowest string up and stored by string number, string 1 being the highest. So 40…64
    // fills Pitches[6]=40 down to Pitches[1]=64, and slots 0 and 7 stay 0.
    PutTunings("[Tunings 6]\r\nStandard=40,45,50,55,59,64\r\nDropped D=38,45,50,55,59,64\r\n"
               "[Tunings 4]\r\nBass=28,33,38,43\r\n");
    LoadTuningPresets(6);
    ASSERT_EQ(TuningPresetCount, 2);
    EXPECT_EQ(Names(), (QStringList{"Standard", "Dropped D"}));
    EXPECT_EQ(TuningPresets[0].Pitches, (std::array<int32_t, 8>{0, 64, 59, 55, 50, 45, 40, 0}));
    EXPECT_EQ(TuningPresets[1].Pitches[6], 38);

    LoadTuningPresets(4);
    ASSERT_EQ(TuningPresetCount, 1);
    EXPECT_EQ(TuningPresets[0].Pitches, (std::array<int32_t, 8>{0, 43, 38, 33, 28, 0, 0, 0}));

    // A section that is not there, or no file at all, leaves zero presets.
    LoadTuningPresets(7);
    EXPECT_EQ(TuningPresetCount, 0);
    QFile::remove(TuningsFileName());
    LoadTuningPresets(6);
    EXPECT_EQ(TuningPresetCount, 0);
}

TEST_F(TuningPresetsTest, DamagedLinesAreReadSafely)
{
    QByteArray many = "[Tunings 6]\r\n";
    for (int i = 1; i <= 60; ++i)
        many += "Preset " + QByteArray::number(i) + "=40,45,50,55,59,64\r\n";
    PutTunings(many);
    LoadTuningPresets(6);
    // Sixty lines are capped at MaxTuningPresets. Preset 51 sitting at index 50 shows that the cap
    // lies above 50.
    EXPECT_EQ(TuningPresetCount, MaxTuningPresets);
    EXPECT_EQ(TuningPresets[50].Name, "Preset 51");

    // A full load first, so that stale pitches would show.
    PutTunings("[Tunings 6]\r\nFull=40,45,50,55,59,64\r\n");
    LoadTuningPresets(6);
    const QString longName(60, QLatin1Char('n'));
    // "Four" fills only four strings. "Too many" has ten numbers. "Bad" and "Empty number" hold a
    // number that is not one and are dropped. The 60-character name is cut to 50, and blanks
    // around numbers are accepted.
    PutTunings("[Tunings 6]\r\nFour=41,46,51,56\r\nToo many=30,31,32,33,34,35,36,37,38,39\r\n"
               "Bad=40,4x,50,55,59,64\r\nEmpty number=40,,50\r\n" + longName.toLatin1() + "=1,2,3,4,5,6\r\n"
               "Spaced= 40 , 45 ,50,55,59,64\r\n");
    LoadTuningPresets(6);
    EXPECT_EQ(Names(), (QStringList{"Four", "Too many", longName.left(50), "Spaced"}));
    // Four numbers set strings 6 to 3; strings 2 and 1 do not keep the earlier load's pitches.
    EXPECT_EQ(TuningPresets[0].Pitches, (std::array<int32_t, 8>{0, 0, 0, 56, 51, 46, 41, 0}));
    // More numbers than strings: the first six.
    EXPECT_EQ(TuningPresets[1].Pitches, (std::array<int32_t, 8>{0, 35, 34, 33, 32, 31, 30, 0}));
    // The spaced line is read like an unspaced one: its lowest string is 40.
    EXPECT_EQ(TuningPresets[3].Pitches[6], 40);
}

TEST_F(TuningPresetsTest, PitchesThatAreNoMidiNoteMakeALineDamaged)
{
    struct Case {
        const char* line;
        bool kept;
    };
    // Every pitch read must lie in 0..127, or the whole line is dropped. The seventh number is not
    // read, so 500 there does no harm, while the short line fails on 200. Before and After stay,
    // so a dropped line does not stop the reading.
    const Case cases[] = {
        {"Lowest=0,45,50,55,59,64", true},
        {"Highest=40,45,50,55,59,127", true},
        {"Above=40,45,50,55,59,128", false},
        {"Far above=40,45,50,55,59,1000", false},
        {"Below=-1,45,50,55,59,64", false},
        {"Far below=40,45,-2147483648,55,59,64", false},
        {"Beyond the strings=40,45,50,55,59,64,500", true},   // the seventh number is not read
        {"Short=40,45,200", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PutTunings(QByteArray("[Tunings 6]\r\nBefore=40,45,50,55,59,64\r\n") + c.line
                   + "\r\nAfter=38,45,50,55,59,64\r\n");
        LoadTuningPresets(6);
        const QString name = QString::fromLatin1(c.line).section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(Names(), c.kept ? QStringList({"Before", name, "After"}) : QStringList({"Before", "After"}));
        for (int i = 0; i < TuningPresetCount; ++i)
            for (int st = 1; st <= 6; ++st)
                EXPECT_TRUE(TuningPresets[size_t(i)].Pitches[size_t(st)] >= 0
                            && TuningPresets[size_t(i)].Pitches[size_t(st)] <= 127);
    }
}

TEST_F(TuningPresetsTest, NamesTheFileCannotHold)
{
    PutTunings("[Tunings 6]\r\nStandard=40,45,50,55,59,64\r\n");
    const std::array<int32_t, 8> pitches{0, 64, 59, 55, 50, 45, 38, 0};
    struct Case {
        const char* name;
        bool fits;
    };
    // A name fits when, after trimming, it is not empty and has no "=" and no line break. "[x]",
    // ";c" and "  ;c" are refused, while "x]" and "a;b" are accepted.
    const Case cases[] = {
        {"Drop D", true},    {"  Drop C  ", true}, {"x]", true},   {"a;b", true}, {"A=B", false},
        {"[x]", false},      {";c", false},        {"  ;c", false}, {"", false},  {"   ", false},
        {"two\nlines", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(TuningPresetNameFits(name), c.fits);
        // AddTuningPreset gives the same answer as TuningPresetNameFits, and only an accepted name
        // reaches the file.
        EXPECT_EQ(AddTuningPreset(6, name, pitches), c.fits);
        LoadTuningPresets(6);
        // The preset is stored under the trimmed name, and it is deleted again so each case starts
        // from the one Standard preset.
        EXPECT_EQ(Names().contains(name.trimmed()), c.fits);
        if (c.fits) {
            ASSERT_TRUE(DeleteTuningPreset(6, name));
        }
    }
    LoadTuningPresets(6);
    EXPECT_EQ(Names(), QStringList{"Standard"});
}

TEST_F(TuningPresetsTest, AddingAndDeletingWriteTheFile)
{
    PutTunings("[Tunings 6]\r\nStandard=40,45,50,55,59,64\r\n");
    std::array<int32_t, 8> open{0, 62, 59, 55, 50, 43, 38, 0};
    ASSERT_TRUE(AddTuningPreset(6, QStringLiteral("  Open G  "), open));
    // The name is written trimmed and the pitches lowest string first (Pitches[6] down to
    // Pitches[1]). The line goes to the end of its section, ended by CRLF.
    EXPECT_EQ(FileBytes(TuningsFileName()), QByteArray("[Tunings 6]\r\nStandard=40,45,50,55,59,64\r\n"
                                                       "Open G=38,43,50,55,59,62\r\n"));
    std::array<int32_t, 8> seven{0, 64, 59, 55, 50, 45, 40, 35};
    // A seven-string preset gets its own section, and its Pitches[7]=35 reads back unchanged.
    ASSERT_TRUE(AddTuningPreset(7, QStringLiteral("Seven"), seven));
    LoadTuningPresets(7);
    ASSERT_EQ(TuningPresetCount, 1);
    EXPECT_EQ(TuningPresets[0].Pitches, seven);

    // Same name in other letter case: the preset is replaced, not doubled.
    open[1] = 64;
    // A name that differs only in letter case replaces the existing preset in place. It keeps the
    // stored spelling "Open G" and its position.
    ASSERT_TRUE(AddTuningPreset(6, QStringLiteral("OPEN G"), open));
    LoadTuningPresets(6);
    EXPECT_EQ(Names(), (QStringList{"Standard", "Open G"}));
    EXPECT_EQ(TuningPresets[1].Pitches[1], 64);

    // Deleting also matches the name in any letter case.
    ASSERT_TRUE(DeleteTuningPreset(6, QStringLiteral("standard")));
    LoadTuningPresets(6);
    EXPECT_EQ(Names(), QStringList{"Open G"});
    EXPECT_FALSE(FileBytes(TuningsFileName()).contains("Standard"));

    EXPECT_FALSE(AddTuningPreset(6, QStringLiteral("   "), open));
    EXPECT_FALSE(AddTuningPreset(6, QStringLiteral("a=b"), open));
}

TEST_F(TuningPresetsTest, RefusedWriteIsReportedToTheCaller)
{
    // Without data/ the write fails, and AddTuningPreset reports it by returning false.
    QDir(Path("data")).removeRecursively();
    std::array<int32_t, 8> pitches{0, 64, 59, 55, 50, 45, 40, 0};
    EXPECT_FALSE(AddTuningPreset(6, QStringLiteral("Standard"), pitches));
}

TEST_F(TuningPresetsTest, ShippedPresetsCoverFourToSevenStrings)
{
    // AppDir points at the build output folder, so the presets file shipped there is read. Each
    // string count from 4 to 7 must give at least two presets with pitches in 20..90.
    AppDir = QStringLiteral(LB_BIN_DIR) + QLatin1Char('/');
    for (int n = 4; n <= 7; ++n) {
        LoadTuningPresets(n);
        EXPECT_GE(TuningPresetCount, 2) << n;
        for (int i = 0; i < TuningPresetCount; ++i) {
            const TTuningPreset& p = TuningPresets[size_t(i)];
            for (int s = 1; s <= n; ++s)
                EXPECT_TRUE(p.Pitches[size_t(s)] >= 20 && p.Pitches[size_t(s)] <= 90)
                    << n << " " << p.Name.toStdString() << " string " << s;
        }
    }
    LoadTuningPresets(6);
    ASSERT_GE(TuningPresetCount, 1);
    // The first six-string preset is standard E tuning, stored highest string first.
    EXPECT_EQ(TuningPresets[0].Pitches, (std::array<int32_t, 8>{0, 64, 59, 55, 50, 45, 40, 0}));
}
