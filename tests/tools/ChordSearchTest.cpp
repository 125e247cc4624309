// Chord diagram search: result lists, their order and the tests that reject combinations.
#include <gtest/gtest.h>

#include <QStringList>
#include <set>

#include "tools/ChordCommandLine.h"
#include "tools/ChordSearch.h"

namespace {

// The bass and type come from the selection that ComputeChordTones returns, not straight from the
// arguments. Every request targets a standard six-string guitar.
ChordSearchRequest Request(int root, int type, int bass, int filter = FilterMedium, int ext = 0, bool add = false)
{
    ChordSelection s;
    s.Root = root;
    s.Type = type;
    s.Extension = ext;
    s.Add = add;
    s.Bass = bass;
    const ChordToneSet t = ComputeChordTones(s);
    ChordSearchRequest r;
    r.Degrees = t.Degrees;
    r.Bass = t.Selection.Bass;
    r.Type = t.Selection.Type;
    r.Filter = filter;
    r.Tuning = cPiste::StandardTuningOf(6);
    r.StringCount = 6;
    return r;
}

// Each diagram is rendered by DiagramLine as frets, then tab-separated base fret and any barres.
// For example, "barre 3:1-5" is fret 3 across strings 1 to 5, matching x-3-5-5-5-3.
QStringList Lines(const ChordSearchOutcome& out, int strings = 6)
{
    QStringList lines;
    for (const TDiagramme& d : out.Diagrams)
        lines << DiagramLine(d, strings);
    return lines;
}

DiagramFrets Frets(const char* text, int strings = 6)
{
    DiagramFrets f{};
    // On a parse failure the test is marked failed and the zero-initialised array is returned.
    EXPECT_TRUE(ParseDiagramText(QString::fromLatin1(text), strings, f)) << text;
    return f;
}

// Returns the highest-numbered played string, or 0 when no string is played.
int BassString(const TDiagramme& d)
{
    for (int s = 7; s >= 1; --s) {
        if (d.Frets[size_t(s - 1)] >= 0)
            return s;
    }
    return 0;
}

// Counts every entry of 0 or more across all seven slots.
int PlayedStrings(const TDiagramme& d)
{
    int n = 0;
    for (int f : d.Frets)
        n += f >= 0;
    return n;
}

} // namespace

TEST(ChordSearch, CMajorOnAStandardGuitarMedium)
{
    const ChordSearchOutcome out = SearchChordDiagrams(Request(0, CT_Major, 0));
    // Results come in rising base-fret order. Within base 8 and base 20, the six-string shape is
    // listed before the four-string one.
    const QStringList expected{
        "x-3-2-0-1-0\tbase 1",
        "x-3-2-0-1-3\tbase 1",
        "x-3-2-0-5-3\tbase 1",
        "x-3-5-5-5-3\tbase 1\tbarre 3:1-5",
        "8-7-5-5-5-8\tbase 5\tbarre 5:1-4",
        "8-7-5-5-8-8\tbase 5\tbarre 5:1-4\tbarre 8:1-2",
        "8-10-10-9-8-8\tbase 8\tbarre 8:1-6",
        "x-x-10-9-8-8\tbase 8\tbarre 8:1-2",
        "x-x-10-12-13-12\tbase 10\tbarre 12:1-3",
        "x-15-14-12-13-12\tbase 12\tbarre 12:1-3",
        "x-15-17-17-17-15\tbase 15\tbarre 15:1-5",
        "20-19-17-17-17-20\tbase 17\tbarre 17:1-4",
        "20-19-17-17-20-20\tbase 17\tbarre 17:1-4\tbarre 20:1-2",
        "20-22-22-21-20-20\tbase 20\tbarre 20:1-6",
        "x-x-22-21-20-20\tbase 20\tbarre 20:1-2",
    };
    EXPECT_EQ(Lines(out), expected);
    EXPECT_EQ(out.ToneCount, 3);
    EXPECT_EQ(out.Inversion, 0);
    EXPECT_FALSE(out.OmissionsVisible);
    for (const TDiagramme& d : out.Diagrams) {
        // No C major shape is produced at base frets 2 to 4.
        EXPECT_NE(d.BaseFret, 2);
        EXPECT_NE(d.BaseFret, 3);
        EXPECT_NE(d.BaseFret, 4);
        // The request leaves Sharp at its default, and every result reports Sharps 1.
        EXPECT_EQ(d.Sharps, 1);
    }

    // The Simple filter drops the stretch over four frets and keeps eight.
    const QStringList simple = Lines(SearchChordDiagrams(Request(0, CT_Major, 0, FilterSimple)));
    // Of the 15 Medium results, Simple keeps 8.
    EXPECT_EQ(simple.size(), 8);
    EXPECT_FALSE(simple.contains("x-3-2-0-5-3\tbase 1"));
    EXPECT_TRUE(simple.contains("x-3-2-0-1-3\tbase 1"));
}

TEST(ChordSearch, RejectionsOfTheWorkedExample)
{
    const ChordSearchRequest r = Request(0, CT_Major, 0);
    struct Case {
        const char* frets;
        int base;
        DiagramRejection why;
    };
    const Case cases[] = {
        {"x-3-2-0-1-0", 1, DR_None},
        {"x-3-2-0-1-x", 1, DR_NotFullest},     // x-3-2-0-1-0 is playable
        {"x-3-2-0-5-0", 1, DR_Unplayable},     // strings 2 and 1 both sound E 64
        {"x-3-x-0-1-0", 1, DR_Gap},
        {"x-3-2-0-x-x", 1, DR_PlayedCount},
        {"x-3-5-5-x-x", 1, DR_PlayedCount},
        {"x-3-5-5-1-x", 1, DR_Incomplete},     // no E
        {"x-3-5-5-5-3", 2, DR_BaseFretUnused}, // nothing on fret 2
        {"x-3-5-5-5-3", 3, DR_Unplayable},     // the shape belongs to base fret 1
        {"x-3-2-0-1-0", 6, DR_NotCandidate},
        {"0-7-5-5-5-8", 5, DR_NotCandidate},   // open bass string 6 is E, not C
        {"x-x-10-9-8-0", 8, DR_OpenHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frets);
        const DiagramFrets f = Frets(c.frets);
        int sb = 0;
        // Same as BassString: the highest-numbered played string is passed as the bass string.
        for (int s = 7; s >= 1 && sb == 0; --s) {
            if (f[size_t(s - 1)] >= 0)
                sb = s;
        }
        EXPECT_EQ(CheckChordDiagram(r, c.base, sb, f), c.why);
    }
}

TEST(ChordSearch, IsPlayableDiagramRules)
{
    const ChordSearchRequest medium = Request(0, CT_Major, 0, FilterMedium);
    const ChordSearchRequest simple = Request(0, CT_Major, 0, FilterSimple);
    const ChordSearchRequest all = Request(0, CT_Major, 0, FilterAll);
    const ChordSearchRequest power = Request(7, CT_Power, 7, FilterMedium);
    struct Case {
        const ChordSearchRequest* r;
        const char* frets;
        int base;
        bool playable;
        const char* why;
    };
    const Case cases[] = {
        {&medium, "x-3-2-0-1-0", 1, true, "open C"},
        {&medium, "x-3-2-0-5-0", 1, false, "unison on strings 1 and 2"},
        {&medium, "x-3-5-5-5-x", 3, false, "fits the window of base fret 1"},
        {&medium, "x-3-5-5-6-x", 3, true, "a fret of 6 or more"},
        {&all, "1-2-3-4-5-x", 1, false, "five fingers"},
        {&all, "5-1-5-3-x-x", 1, false, "four fingers over rows 1 and 5 with three notes"},
        {&all, "5-x-2-3-1-x", 1, true, "four fingers, rows 1 and 5 with two notes"},
        {&simple, "x-3-2-0-5-3", 1, false, "Simple: a stretch over four frets"},
        {&medium, "x-3-2-0-5-3", 1, true, "Medium allows four"},
        {&medium, "x-5-2-0-1-x", 1, false, "Medium: five frets"},
        {&all, "x-5-2-0-1-x", 1, true, "All: the window is the limit"},
        {&power, "3-5-5-x-x-x", 1, true, "G5"},
        {&power, "3-5-6-x-x-x", 1, true, "power rules see only pitch classes of the two lowest"},
        {&power, "3-10-5-x-x-x", 1, false, "the string above the root sounds its class"},
        {&power, "0-5-5-x-x-x", 1, false, "open root, fretted strings above fret 3"},
        {&power, "3-5-5-x-x-x", 2, false, "row 1 empty above base fret 1"},
        {&power, "x-x-x-x-x-x", 1, true, "nothing played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DiagramFrets f = Frets(c.frets);
        int sb = 0;
        for (int s = 7; s >= 1 && sb == 0; --s) {
            if (f[size_t(s - 1)] >= 0)
                sb = s;
        }
        const DiagramBarres barres = ComputeDiagramBarres(f, c.base, false);
        // std::max(sb, 1) passes string 1 for the silent diagram instead of 0. The barres are
        // computed for the same base fret that is being checked.
        EXPECT_EQ(IsPlayableDiagram(*c.r, f, c.base, std::max(sb, 1), barres), c.playable);
    }
}

TEST(ChordSearch, BassOutsideTheChord)
{
    const ChordSearchOutcome out = SearchChordDiagrams(Request(0, CT_Major, 11));
    // B (11) is not a tone of C major, so the inversion is -1.
    EXPECT_EQ(out.Inversion, -1);
    ASSERT_GE(out.Diagrams.size(), 2u);
    EXPECT_EQ(DiagramText(out.Diagrams[0].Frets, 6), "x-2-2-0-1-0");
    EXPECT_EQ(DiagramText(out.Diagrams[1].Frets, 6), "x-2-2-0-1-3");
    for (const TDiagramme& d : out.Diagrams) {
        const int sb = BassString(d);
        // For every result, the lowest played string sounds pitch class 11: tuning plus fret, mod
        // 12.
        EXPECT_EQ((cPiste::StandardTuningOf(6)[size_t(sb - 1)] + d.Frets[size_t(sb - 1)]) % 12, 11);
    }
}

TEST(ChordSearch, InversionsFollowTheBass)
{
    // The inversion is the bass's position among the chord tones: E is 1 and G is 2 in C, and Bb
    // is 3 in C7.
    EXPECT_EQ(SearchChordDiagrams(Request(0, CT_Major, 4)).Inversion, 1);
    EXPECT_EQ(SearchChordDiagrams(Request(0, CT_Major, 7)).Inversion, 2);
    EXPECT_EQ(SearchChordDiagrams(Request(0, CT_Seventh, 10)).Inversion, 3);
    const ChordSearchOutcome none = SearchChordDiagrams(Request(0, CT_Major, -1));
    // With bass -1 the search still runs but finds nothing.
    EXPECT_TRUE(none.Searched);
    EXPECT_TRUE(none.Diagrams.empty());   // no bass: no bass position
}

TEST(ChordSearch, FourStringTracksTakeTheBassOnString4)
{
    ChordSearchRequest r = Request(0, CT_Major, 0);
    r.StringCount = 4;
    r.Tuning = {43, 38, 33, 28, -1, -1, -1};   // bass guitar E A D G
    const ChordSearchOutcome out = SearchChordDiagrams(r);
    ASSERT_FALSE(out.Diagrams.empty());
    EXPECT_EQ(DiagramText(out.Diagrams[0].Frets, 4), "8-7-5-5");
    // Every result uses all four strings, with the bass on string 4.
    for (const TDiagramme& d : out.Diagrams) {
        EXPECT_EQ(BassString(d), 4);
        EXPECT_EQ(PlayedStrings(d), 4);
    }
}

TEST(ChordSearch, PowerChordsAreThreeNeighbouringStringsListedOnce)
{
    for (int root = 0; root < 12; ++root) {
        for (int filter : {FilterSimple, FilterMedium, FilterAll}) {
            SCOPED_TRACE(testing::Message() << "root " << root << " filter " << filter);
            const ChordSearchOutcome out = SearchChordDiagrams(Request(root, CT_Power, root, filter));
            ASSERT_FALSE(out.Diagrams.empty());
            std::set<QString> seen;
            for (const TDiagramme& d : out.Diagrams) {
                const QString text = DiagramText(d.Frets, 6);
                // std::set::insert returns false for a diagram already seen, which catches
                // duplicates.
                EXPECT_TRUE(seen.insert(text).second) << "listed twice: " << text.toStdString();
                const int sb = BassString(d);
                EXPECT_GE(sb, 4);
                EXPECT_EQ(PlayedStrings(d), 3);
                // Indices sb-2 and sb-3 are the two strings above the bass. Both must be fretted
                // at 1 or higher, never open.
                EXPECT_GE(d.Frets[size_t(sb - 2)], 1);
                EXPECT_GE(d.Frets[size_t(sb - 3)], 1);
            }
        }
    }
    // G5 on string 6 fits the windows of base frets 1 and 3: it is listed once, at base fret 1.
    const QStringList g5 = Lines(SearchChordDiagrams(Request(7, CT_Power, 7)));
    EXPECT_EQ(g5.filter("3-5-5-x-x-x").size(), 1);
    EXPECT_TRUE(g5.front().startsWith("3-5-5-x-x-x\tbase 1"));
}

TEST(ChordSearch, ToneCountLimits)
{
    // C13 without add: seven distinct tones.
    ChordSearchRequest r = Request(0, CT_Major, 0, FilterMedium, 3);
    ChordSearchOutcome out = SearchChordDiagrams(r);
    EXPECT_EQ(out.ToneCount, 7);
    EXPECT_TRUE(out.OmissionsVisible);
    // With seven tones the search is not run at all, and OmissionsVisible is raised so degrees can
    // be unticked.
    EXPECT_FALSE(out.Searched);
    EXPECT_TRUE(out.Diagrams.empty());

    r.Degrees.Checked[4] = false;   // leave out the ninth: six tones
    out = SearchChordDiagrams(r);
    EXPECT_EQ(out.ToneCount, 6);
    EXPECT_FALSE(out.OmissionsVisible);
    EXPECT_TRUE(out.Searched);

    for (int i = 1; i < 7; ++i)
        r.Degrees.Checked[size_t(i)] = false;   // the root alone
    out = SearchChordDiagrams(r);
    EXPECT_EQ(out.ToneCount, 1);
    // A single tone is also refused, so a search runs only for two to six distinct tones.
    EXPECT_FALSE(out.Searched);
    EXPECT_TRUE(out.Diagrams.empty());
}

TEST(ChordSearch, AtMost300AndBaseFret20)
{
    ChordSearchRequest r = Request(4, CT_MinorSeventh, 4, FilterAll);
    const ChordSearchOutcome out = SearchChordDiagrams(r);
    // E minor seventh under FilterAll fills the result list to its cap.
    EXPECT_EQ(int(out.Diagrams.size()), MaxDiagramResults);

    // At base fret 20 the first fret of the window need not be played.
    const QStringList c7 = Lines(SearchChordDiagrams(Request(0, CT_Seventh, 0, FilterAll)));
    // Here the window starts at fret 20, yet the shape uses only 22 and 23 plus open strings.
    EXPECT_TRUE(c7.contains("x-x-22-0-23-0\tbase 20"));
}

TEST(ChordSearch, SevenStringTrack)
{
    ChordSearchRequest r = Request(0, CT_Major, 0, FilterAll);
    r.StringCount = 7;
    r.Tuning = cPiste::StandardTuning;
    const ChordSearchOutcome out = SearchChordDiagrams(r);
    ASSERT_FALSE(out.Diagrams.empty());
    bool seventhBass = false;
    for (const TDiagramme& d : out.Diagrams)
        seventhBass = seventhBass || BassString(d) == 7;
    EXPECT_TRUE(seventhBass);
    // The bass strings come in the order 7, 6, 5, 4 within a base fret.
    int previousBase = 0;
    // 8 lies above any string number, so the first diagram of each base fret always passes the
    // check.
    int previousBass = 8;
    for (const TDiagramme& d : out.Diagrams) {
        if (d.BaseFret != previousBase) {
            // Base frets never decrease along the list.
            EXPECT_GT(d.BaseFret, previousBase);
            previousBase = d.BaseFret;
            previousBass = 8;
        }
        EXPECT_LE(BassString(d), previousBass);
        previousBass = BassString(d);
    }
}

TEST(ChordSearch, ResultsCarryNameAndSpelling)
{
    ChordSearchRequest r = Request(1, CT_Minor, 1);
    // The name is passed with a trailing "/G#" segment. The results keep everything before it.
    r.Name = "C#m7M13+/5+/9+/11+/G#";
    r.Sharp = false;
    const ChordSearchOutcome out = SearchChordDiagrams(r);
    ASSERT_FALSE(out.Diagrams.empty());
    EXPECT_EQ(out.Diagrams[0].Name, "C#m7M13+/5+/9+/11+");
    // Sharp false on the request gives Sharps 0 on the results.
    EXPECT_EQ(out.Diagrams[0].Sharps, 0);
}
