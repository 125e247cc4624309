// The scales tool's logic: the scales file, names, interval labels and steps, where a scale lies
// on the neck and the keyboard, the notes that play it, and the scale finder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../midi/EngineTestUtil.h"
#include "model/cMesure.h"
#include "tools/ScaleTable.h"
#include "tests/common/FiveStringBanjo.h"

namespace {

using namespace enginetest;

// Gives each degree the label "-", the same labels a loaded file line gets, so a hand-made scale
// compares equal to a loaded one.
TGamme Scale(const QString& name, std::vector<int> degrees)
{
    TGamme g;
    g.Name = name;
    g.Degrees = std::move(degrees);
    g.Labels.assign(g.Degrees.size(), QStringLiteral("-"));
    return g;
}

// Degrees are semitone places counted from 1: degree d lies d - 1 semitones above the tonic, so 12
// is the major seventh.
const TGamme kMajor = Scale(QStringLiteral("Major"), {1, 3, 5, 6, 8, 10, 12});

// Always writes Scales_eng.dat inside the temporary directory. Whether the open or write worked is
// not checked.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("Scales_eng.dat"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

TEST(ScalesFile, ReadsEveryScaleSkipsCommentsAndBadPiecesWithoutStopping)
{
    QTemporaryDir dir;
    // "Broken" holds three bad pieces: "x", an empty one and 13, outside 1..12. Its other degrees
    // 1, 5 and 8 are kept. LineCount is 4 because the comment line is counted though it gives no
    // scale.
    const QString path = WriteFile(dir, "[Scales]\r\n(a comment)=x\r\nMajor=1,3,5,6,8,10,12\r\n"
                                        "Broken=1,x,5,,13,8\r\nMinor Pentatonic=1,4,6,8,11\r\n");
    ScaleTable table;
    table.Load(path);
    ASSERT_EQ(table.Count(), 3) << "a bad degree no longer stops the loading";
    EXPECT_EQ(table.LineCount(), 4);
    EXPECT_EQ(table.Scales()[0].Name, QStringLiteral("Major"));
    EXPECT_EQ(table.Scales()[1].Degrees, (std::vector<int>{1, 5, 8}));
    EXPECT_EQ(table.SkippedPieces(), 3);
    EXPECT_EQ(table.Scales()[2].Degrees, (std::vector<int>{1, 4, 6, 8, 11}));
    EXPECT_EQ(table.Scales()[2].Labels, std::vector<QString>(5, QStringLiteral("-")));
}

TEST(ScalesFile, HoldsMoreThanAThousandScales)
{
    QTemporaryDir dir;
    QByteArray text = "[Scales]\r\n";
    // 1200 lines, each with its own name, so the count shows that none is dropped past a thousand.
    for (int i = 1; i <= 1200; ++i)
        text += "Scale " + QByteArray::number(i) + "=1,3,5\r\n";
    ScaleTable table;
    table.Load(WriteFile(dir, text));
    EXPECT_EQ(table.Count(), 1200);
    EXPECT_EQ(table.Scales().back().Name, QStringLiteral("Scale 1200"));
}

TEST(ScalesFile, AMissingFileGivesAnEmptyListAndTheLanguageChoosesTheFile)
{
    ScaleTable table;
    table.Load(QStringLiteral("/nonexistent/Scales_eng.dat"));
    EXPECT_EQ(table.Count(), 0);
    // Français chooses the _fra file, and any other language, such as Deutsch, falls back to _eng,
    // both under data/.
    EXPECT_EQ(ScaleTable::FilePath(QStringLiteral("/p/"), QString::fromUtf8("Français")), QStringLiteral("/p/data/Scales_fra.dat"));
    EXPECT_EQ(ScaleTable::FilePath(QStringLiteral("/p/"), QStringLiteral("Deutsch")), QStringLiteral("/p/data/Scales_eng.dat"));
}

TEST(ScalesFile, TheShippedFilesLoadInBothLanguages)
{
    for (const char* name : {"Scales_eng.dat", "Scales_fra.dat"}) {
        ScaleTable table;
        table.Load(QStringLiteral(LB_SOURCE_DIR "/resources/data/") + QString::fromLatin1(name));
        // The shipped files must load without a skipped piece, and both begin with the major
        // scale.
        EXPECT_GE(table.Count(), 20) << name;
        EXPECT_EQ(table.SkippedPieces(), 0) << name;
        EXPECT_EQ(table.Scales().front().Degrees, kMajor.Degrees) << name;
    }
}

TEST(ScaleNames, TheMajorScaleOnCHasItsLabelsAndSteps)
{
    QStringList names, labels, steps;
    for (int k = 1; k <= 7; ++k) {
        // Tonic 0 is C and false chooses sharps, so the names are the plain letters C to B.
        names << DegreeName(kMajor, k, 0, false);
        labels << DegreeLabel(kMajor, k, 0, false);
        if (k < 7)
            steps << StepText(kMajor, k);
    }
    EXPECT_EQ(names, (QStringList{"C", "D", "E", "F", "G", "A", "B"}));
    EXPECT_EQ(labels, (QStringList{"T", "2M", "3M", "4", "5", "6M", "7M"}));
    const QString half = QString(QChar(0x00BD));
    // The major scale's gaps of 2, 2, 1, 2, 2, 2 semitones read as tones, with ½ for the semitone.
    EXPECT_EQ(steps, (QStringList{"1", "1", half, "1", "1", "1"}));
}

TEST(ScaleNames, StepsOfOneAndAHalfAndOfTwo)
{
    const TGamme harmonic = Scale(QStringLiteral("Harmonic Minor"), {1, 3, 4, 6, 8, 9, 12});
    // Harmonic minor degree 9 to 12 is 3 semitones, "1½". In the gaps scale, 1 to 5 is 4
    // semitones, "2", and 5 to 6 is 1, "½".
    EXPECT_EQ(StepText(harmonic, 6), QStringLiteral("1") + QChar(0x00BD));
    const TGamme gaps = Scale(QStringLiteral("Gaps"), {1, 5, 6});
    EXPECT_EQ(StepText(gaps, 1), QStringLiteral("2"));
    EXPECT_EQ(StepText(gaps, 2), QString(QChar(0x00BD)));
}

TEST(ScaleNames, FlatSpellingsAndLetterDistances)
{
    // Minor pentatonic on A# spelled with flats: Bb Db Eb F Ab.
    const TGamme pent = Scale(QStringLiteral("Minor Pentatonic"), {1, 4, 6, 8, 11});
    QStringList names, labels;
    for (int k = 1; k <= 5; ++k) {
        // Tonic 10 with flats set spells the tonic Bb rather than A#, and the other degrees follow
        // in flats.
        names << DegreeName(pent, k, 10, true);
        labels << DegreeLabel(pent, k, 10, true);
    }
    EXPECT_EQ(names, (QStringList{"Bb", "Db", "Eb", "F", "Ab"}));
    EXPECT_EQ(labels, (QStringList{"T", "3m", "4", "5", "7m"}));
}

TEST(ScaleNames, DegreesWhoseLetterLiesBelowTheTonicsAreLabelled)
{
    // On B the seventh is A: its letter lies below B's, a letter distance of 7.
    EXPECT_EQ(LetterDistance(QStringLiteral("B"), QStringLiteral("A")), 7);
    // The label comes from the semitone place and the letter distance, so the seventh of B still
    // reads as a seventh whether it is spelled A# or A.
    EXPECT_EQ(DegreeLabel(kMajor, 7, 11, false), QStringLiteral("7M")) << "A# on B";
    const TGamme minor = Scale(QStringLiteral("Natural Minor"), {1, 3, 4, 6, 8, 9, 11});
    EXPECT_EQ(DegreeLabel(minor, 7, 11, false), QStringLiteral("7m")) << "A on B";
    EXPECT_EQ(DegreeLabel(minor, 6, 11, false), QStringLiteral("6m")) << "G on B";
}

TEST(ScaleNames, IntervalLabelTable)
{
    struct Case {
        int f, g;
        const char* label;
    };
    // The first number is the semitone place, the second the letter distance. Pairs that make no
    // interval, such as 8 with 2 or 1 with 7, give an empty label.
    const Case cases[] = {{1, 1, "T"},  {1, 2, "2-"}, {2, 5, "2m"}, {3, 2, "2M"}, {3, 3, "3-"}, {4, 2, "2+"},
                          {4, 3, "3m"}, {5, 3, "3M"}, {5, 4, "4-"}, {6, 3, "3+"}, {6, 4, "4"},  {7, 4, "4+"},
                          {7, 5, "5-"}, {8, 5, "5"},  {8, 6, "6-"}, {9, 5, "5+"}, {9, 6, "6m"}, {10, 6, "6M"},
                          {10, 7, "7-"}, {11, 6, "6+"}, {11, 7, "7m"}, {12, 1, "7M"}, {8, 2, ""}, {1, 7, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(IntervalLabel(c.f, c.g), QString::fromLatin1(c.label)) << c.f << "/" << c.g;
}

TEST(ScaleOnViews, ThePentatonicOfAOnAStandardGuitarWithAndWithoutCapo)
{
    auto song = MakeSong(1);
    cPiste& track = *song->FirstTrack;
    TGamme pent = Scale(QStringLiteral("Minor Pentatonic"), {1, 4, 6, 8, 11});
    // Tonic 9 is A, with the notes A C D E G.
    FillLabels(pent, 9, false);
    std::vector<TNoteGamme> notes = ScaleNotesOnNeck(pent, 9, track);
    // Five of every twelve frets on each string: 0..30 holds 13 on the high E string.
    int onFirst = 0;
    // Frets 0 to 30 on the high E string hold E's notes from that set at 0, 3, 5, 7, 10, 12, 15,
    // 17, 19, 22, 24, 27 and 29: 13 of them.
    for (const TNoteGamme& n : notes)
        onFirst += n.String == 1;
    EXPECT_EQ(onFirst, 13);
    // The third field is the degree's place in the scale: E is the fourth of A C D E G, and G the
    // fifth.
    EXPECT_EQ(notes.front(), (TNoteGamme{1, 0, 4, QStringLiteral("5")})) << "open E is the fifth of A";
    EXPECT_EQ(notes[1], (TNoteGamme{1, 3, 5, QStringLiteral("7m")})) << "G, the minor seventh";
    track.Capo = 5;
    notes = ScaleNotesOnNeck(pent, 9, track);
    int maxFret = 0;
    for (const TNoteGamme& n : notes)
        maxFret = std::max(maxFret, n.Fret);
    EXPECT_EQ(maxFret, 25) << "frets above the capo stop at 30 - capo";
    EXPECT_EQ(notes.front(), (TNoteGamme{1, 0, 4, QStringLiteral("5")})) << "the capo does not enter the comparison";

    // Every pitch whose class is in the scale, from 12 up to 93: five per octave, 35 in all.
    const std::vector<int> keys = ScalePitchesOnKeyboard(pent, 9);
    EXPECT_EQ(keys.size(), 35u) << "seven octaves of five";
    EXPECT_EQ(keys.front(), 12);
    EXPECT_EQ(keys.back(), 93);
}

// A five-string banjo (D4 B3 G3 D3, short fifth string G4 whose frets are counted on the neck
// from 5) or a guitar, with a capo.
std::unique_ptr<cPartition> SongOn(bool banjo, int capo)
{
    // MakeSong's own track is the guitar used when banjo is false.
    auto song = MakeSong(1);
    cPiste& t = *song->FirstTrack;
    if (banjo) {
        MakeFiveStringBanjo(t);
    }
    t.Capo = capo;
    return song;
}

// The frets of one string where a one-note scale shows on the neck.
struct NeckCase {
    const char* name;
    bool banjo;
    int capo;
    int tonic;
    int string;
    std::vector<int> frets;
};
// Lets gtest name each case in its output.
void PrintTo(const NeckCase& c, std::ostream* os) { *os << c.name; }

class ScaleOnTheNeck : public ::testing::TestWithParam<NeckCase> {};

TEST_P(ScaleOnTheNeck, MarksTheFretsThatSoundTheScale)
{
    const NeckCase& c = GetParam();
    auto song = SongOn(c.banjo, c.capo);
    // A scale holding only the tonic, so each fret found on the string sounds that pitch class.
    TGamme tonicOnly = Scale(QStringLiteral("Tonic"), {1});
    FillLabels(tonicOnly, c.tonic, false);
    std::vector<int> frets;
    for (const TNoteGamme& n : ScaleNotesOnNeck(tonicOnly, c.tonic, *song->FirstTrack))
        if (n.String == c.string)
            frets.push_back(n.Fret);
    EXPECT_EQ(frets, c.frets);
}

// A capo of 5 leaves frets up to 25, which drops the G at 29.
INSTANTIATE_TEST_SUITE_P(Table, ScaleOnTheNeck, ::testing::Values(
    NeckCase{"Banjo_A_OnTheFifthString", true, 0, 9, 5, {7, 19}},
    // G sounds at neck fret 5, which the short string lacks.
    NeckCase{"Banjo_G_SkipsTheMissingFret5", true, 0, 7, 5, {0, 17, 29}},
    NeckCase{"Banjo_Capo5_G_StopsAt25", true, 5, 7, 5, {0, 17}},
    NeckCase{"Banjo_A_OnStringOne", true, 0, 9, 1, {7, 19}},
    NeckCase{"Guitar_A_OnStringFive", false, 0, 9, 5, {0, 12, 24}}),
    [](const ::testing::TestParamInfo<NeckCase>& info) { return std::string(info.param.name); });

// The finder hears one note: the one-note scale on its pitch class is the only one with nothing
// outside.
struct FinderNoteCase {
    const char* name;
    bool banjo;
    int capo;
    int string, fret;
    int tonic;
};
void PrintTo(const FinderNoteCase& c, std::ostream* os) { *os << c.name; }

class FinderHearsTheNote : public ::testing::TestWithParam<FinderNoteCase> {};

TEST_P(FinderHearsTheNote, TheScaleOnItsPitchClassFitsBest)
{
    const FinderNoteCase& c = GetParam();
    auto song = SongOn(c.banjo, c.capo);
    // A single note in bar 1, searched in bar 1 alone, against a table with the one-note scale.
    Put(AddBeat(*song->CellAt(1, 1)), c.string, c.fret);
    ScaleTable one;
    one.LoadLines({QStringLiteral("Single=1")});
    const std::vector<TScaleFinder> r = FindScales(one, *song->FirstTrack, 1, 1);
    // One result per tonic, 12 in all. The one on the note's pitch class comes first, with nothing
    // outside, and every other has the one note outside.
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0], (TScaleFinder{c.tonic, QStringLiteral("Single"), 1, 0}));
    EXPECT_EQ(r[1].Outside, 1);
}

// The capo raises the fifth string's fret 7 from A to B, and the guitar's A string at fret 7
// sounds E.
INSTANTIATE_TEST_SUITE_P(Table, FinderHearsTheNote, ::testing::Values(
    FinderNoteCase{"Banjo_FifthStringFret7_IsA", true, 0, 5, 7, 9},
    FinderNoteCase{"Banjo_Capo2_FifthStringFret7_IsB", true, 2, 5, 7, 11},
    FinderNoteCase{"Banjo_OpenFifthString_IsG", true, 0, 5, 0, 7},
    FinderNoteCase{"Guitar_StringFiveFret7_IsE", false, 0, 5, 7, 4}),
    [](const ::testing::TestParamInfo<FinderNoteCase>& info) { return std::string(info.param.name); });

TEST(ScaleListen, TheWholeScaleAndOneDegree)
{
    // Arguments are the scale, tonic, degree (0 for the whole scale) and a number that appears as
    // the status's low nibble: 3 gives 0x92, and 1 below gives 0x90.
    const std::vector<TListenEvent> whole = ScaleListenEvents(kMajor, 0, 0, 3);
    // Seven degrees each sound 480 ticks after the one before, from 48. The last note, 48 + 12 - 1
    // = 59, is held 1920 ticks, so its note off falls at 480 * 6 + 1920.
    ASSERT_EQ(whole.size(), 14u);
    EXPECT_EQ(whole[0], (TListenEvent{0, 0x92, 48, 127}));
    EXPECT_EQ(whole[1], (TListenEvent{480, 0x92, 50, 127}));
    EXPECT_EQ(whole.back(), (TListenEvent{480 * 6 + 1920, 0x82, 59, 50}));
    // Degree 5 of the major scale on D: A, at 48 + 2 + 8 - 1 = 57.
    EXPECT_EQ(ScaleListenEvents(kMajor, 2, 5, 1),
              (std::vector<TListenEvent>{{0, 0x90, 57, 127}, {1920, 0x80, 57, 50}}));
    // A major scale has no eighth degree, so nothing is played.
    EXPECT_TRUE(ScaleListenEvents(kMajor, 0, 8, 1).empty());
}

// A song whose first bar plays C D E on the high E string, then F# in the second bar.
struct FinderFixture : ::testing::Test {
    // Three bars: the fixture fills bars 1 and 2, and bar 3 stays empty for the tests that need an
    // empty range.
    std::unique_ptr<cPartition> song = MakeSong(3);
    ScaleTable table;

    void SetUp() override
    {
        // Placed in the table, Major is 1 and Pentatonic 4, matching the third field of the
        // expected results.
        table.LoadLines({QStringLiteral("Major=1,3,5,6,8,10,12"), QStringLiteral("Lydian Mode=1,3,5,7,8,10,12"),
                         QStringLiteral("Chromatic=1,2,3,4,5,6,7,8,9,10,11,12"), QStringLiteral("Pentatonic=1,3,5,8,10")});
        cMesurePiste& c1 = *song->CellAt(1, 1);
        // The open high E is 64, so frets 8, 10 and 12 sound 72, 74 and 76, and fret 2 in bar 2
        // gives 66.
        for (int fret : {8, 10, 12})   // C, D, E on the high E string
            Put(AddBeat(c1), 1, fret);
        Put(AddBeat(*song->CellAt(2, 1)), 1, 2);   // F#
    }
    const cPiste& track() const { return *song->FirstTrack; }
};

TEST_F(FinderFixture, RanksByNotesOutsideKeepingTonicOrderAndSkipsModesAndChromatic)
{
    const std::vector<TScaleFinder> r = FindScales(table, track(), 1, 1);
    ASSERT_FALSE(r.empty());
    // Lydian Mode and Chromatic never appear among the results, only Major and Pentatonic.
    for (const TScaleFinder& f : r)
        EXPECT_TRUE(f.Name == QLatin1String("Major") || f.Name == QLatin1String("Pentatonic")) << f.Name.toStdString();
    // C, D, E lie in the major scales of C, F and G (and the pentatonics of C and G, and A# no).
    EXPECT_EQ(r[0], (TScaleFinder{0, QStringLiteral("Major"), 1, 0}));
    // With equal outside counts, results stay in tonic order and, on one tonic, in table order: C
    // major, C pentatonic, then F major.
    EXPECT_EQ(r[1], (TScaleFinder{0, QStringLiteral("Pentatonic"), 4, 0}));
    EXPECT_EQ(r[2], (TScaleFinder{5, QStringLiteral("Major"), 1, 0}));
    for (size_t i = 1; i < r.size(); ++i)
        EXPECT_LE(r[i - 1].Outside, r[i].Outside);
    // Bars 1..2 add the F#: C major counts one outside, G major none.
    const std::vector<TScaleFinder> two = FindScales(table, track(), 1, 2);
    EXPECT_EQ(two[0], (TScaleFinder{7, QStringLiteral("Major"), 1, 0}));
}

TEST_F(FinderFixture, EmptyRangesProposeEveryScaleAndTooManyOutsideGiveNothing)
{
    int progress = 0;
    // The progress callback runs for every tonic and every scale in the table, 12 * 4, including
    // the two that never appear in the results.
    const std::vector<TScaleFinder> none = FindScales(table, track(), 3, 3, [&] { ++progress; });
    EXPECT_EQ(progress, 12 * 4);
    EXPECT_EQ(none.size(), 24u) << "two scales on twelve tonics, 0 outside";
    // A range starting past the last bar counts as empty, like bar 3.
    EXPECT_TRUE(FindScales(table, track(), 9, 12).size() == 24u) << "a start beyond the last cell";

    // Six different notes outside a one-note scale on every tonic.
    ScaleTable one;
    one.LoadLines({QStringLiteral("Single=1")});
    cMesurePiste& c3 = *song->CellAt(3, 1);
    for (int fret : {0, 1, 2, 3, 4, 5, 6})
        Put(AddBeat(c3), 1, fret);
    // Frets 0 to 6 sound seven pitch classes, and none of the twelve one-note scales survives.
    EXPECT_TRUE(FindScales(one, track(), 3, 3).empty());
}

TEST_F(FinderFixture, ResultsStopAtFiveHundred)
{
    QStringList lines;
    for (int i = 1; i <= 50; ++i)
        lines << QStringLiteral("S%1=1,3,5").arg(i);
    ScaleTable many;
    many.LoadLines(lines);
    // 50 scales on 12 tonics make 600 results with nothing outside in the empty bar 3, and only
    // 500 are returned.
    EXPECT_EQ(FindScales(many, track(), 3, 3).size(), 500u);
}

} // namespace
