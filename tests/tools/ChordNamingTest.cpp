// Naming a drawn diagram, and the round trip from names back to the search.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <random>
#include <string>

#include "tools/ChordCommandLine.h"
#include "tools/ChordNaming.h"
#include "tools/ChordSearch.h"

namespace {

// Turns frets into sounding pitches: for each string s up to strings, tuning plus fret. Unplayed
// strings (-1) and strings beyond the count stay -1. For example, string 1 open on a standard
// guitar gives 64 + 0 = 64.
std::array<int, 7> Pitches(const DiagramFrets& frets, const std::array<int, 7>& tuning, int strings)
{
    std::array<int, 7> p{-1, -1, -1, -1, -1, -1, -1};
    for (int s = 1; s <= strings; ++s) {
        if (frets[size_t(s - 1)] >= 0)
            p[size_t(s - 1)] = tuning[size_t(s - 1)] + frets[size_t(s - 1)];
    }
    return p;
}

// "name (score)" lines of a diagram on a standard guitar.
QStringList Named(const char* diagram, bool alwaysAddBass)
{
    // The text is parsed for 6 strings, and a parse failure is recorded as a test failure.
    // FindChordNames is called with sharp spelling (true), and its candidates are kept in the
    // order it returns them.
    DiagramFrets frets{};
    EXPECT_TRUE(ParseDiagramText(QString::fromLatin1(diagram), 6, frets));
    QStringList out;
    for (const ChordNameCandidate& c : FindChordNames(Pitches(frets, cPiste::StandardTuningOf(6), 6), true, alwaysAddBass))
        out << QStringLiteral("%1 (%2)").arg(c.Name).arg(c.Score);
    return out;
}

} // namespace

// In every expected list the scores rise, so candidates come best first. AlwaysAddBass appends the
// sounding bass even when the name otherwise omits it: C6 becomes C6/A, and Em/5+ over C becomes
// Em/5+/C. A name whose root is the bass, like C over C, is unchanged.
TEST(ChordNaming, WorkedExamples)
{
    struct Case {
        const char* diagram;
        bool alwaysAddBass;
        QStringList names;
    };
    const Case cases[] = {
        {"x-3-2-0-1-0", false, {"C (0)", "Em/5+ (4)", "Gsus4add13 (no5) (12)"}},
        {"x-0-2-2-1-0", false, {"Am (1)", "C6 (no5) (5)", "Esus4/5+ (7)"}},
        {"x-0-2-0-1-0", false,
         {"C/A (0)", "C6 (1)", "Am7 (2)", "Em/5+/A (4)", "Emadd11/5+ (8)", "Gsus4add13/A (no5) (12)"}},
        {"x-x-0-2-1-2", false,
         {"D7 (1)", "F#m/5-/D (4)", "Am6/D (no5) (6)", "C6/5-/D (no3) (8)", "F#madd13-/5- (9)",
          "Am6add11 (no5) (10)", "Csus2add13/5- (11)"}},
        {"x-x-x-x-0-2", false, {"B5 (1)", "F#sus4 (no5) (8)"}},
        {"x-x-x-x-0-0", false, {"E (no3) (4)", "Bsus4 (no5) (8)"}},
        {"x-x-x-x-x-0", false, {}},
        {"x-x-2-x-x-0", false, {}},           // E and E: one pitch class
        {"x-x-x-x-x-x", false, {}},
        {"x-0-2-0-1-0", true,
         {"C/A (0)", "C6/A (1)", "Am7 (2)", "Em/5+/A (4)", "Emadd11/5+/A (8)", "Gsus4add13/A (no5) (12)"}},
        {"x-3-2-0-1-0", true, {"C (0)", "Em/5+/C (4)", "Gsus4add13/C (no5) (12)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diagram << (c.alwaysAddBass ? " with AlwaysAddBass" : ""));
        EXPECT_EQ(Named(c.diagram, c.alwaysAddBass), c.names);
    }
}

TEST(ChordNaming, SpecialSetsAndSelections)
{
    struct Case {
        const char* diagram;
        const char* first;
        int type;
        // One omitted flag per degree, in the same order used by the degree arrays elsewhere.
        DegreeFlags omitted;
    };
    const Case cases[] = {
        // D# A C F#: four diminished sevenths of one score; the shortest name comes first.
        {"x-x-1-2-1-2", "Adim", CT_Dim, {false, false, false, false, true, true, true}},
        {"x-x-2-1-1-0", "Eaug", CT_Aug, {false, false, false, true, true, true, true}},
        {"x-x-x-x-0-2", "B5", CT_Power, {false, true, false, true, true, true, true}},
        {"x-3-2-0-1-0", "C", CT_Major, {false, false, false, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagram);
        DiagramFrets frets{};
        ASSERT_TRUE(ParseDiagramText(QString::fromLatin1(c.diagram), 6, frets));
        const auto names = FindChordNames(Pitches(frets, cPiste::StandardTuningOf(6), 6), true, false);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names[0].Name, c.first);
        EXPECT_EQ(names[0].Type, c.type);
        EXPECT_EQ(names[0].Omitted, c.omitted);
        // Every one of these best names comes from pass 1.
        EXPECT_EQ(names[0].Pass, 1);
    }

    // A seventh string sounds in the intervals but is never a root.
    std::array<int, 7> p{64, 60, 55, -1, -1, -1, 33};   // E C G over a low A on string 7
    const auto names = FindChordNames(p, true, false);
    ASSERT_FALSE(names.empty());
    for (const ChordNameCandidate& c : names)
        EXPECT_NE(c.Root, 9) << c.Name.toStdString();
    EXPECT_EQ(names[0].Name, "C/A");

    // Flat spelling names the same chords.
    std::array<int, 7> fs{66, 61, 58, 54, -1, -1, -1};   // F# A# C# F#
    // The same pitches spelled with flats (false) give Gb, and with sharps give F#.
    EXPECT_EQ(FindChordNames(fs, false, false).at(0).Name, "Gb");
    EXPECT_EQ(FindChordNames(fs, true, false).at(0).Name, "F#");
}

TEST(ChordNaming, Complexity)
{
    ChordNameCandidate c;
    c.Root = 0;
    // A candidate with only root 0 and default fields scores 0.
    EXPECT_EQ(ChordNameComplexity(c), 0);
    c.Type = CT_SeventhSus4;
    EXPECT_EQ(ChordNameComplexity(c), 5);
    c.Type = CT_Dim;
    EXPECT_EQ(ChordNameComplexity(c), 1);
    c.Type = CT_Minor;
    c.Extension = 2;
    c.ExtensionAlteration = 1;
    c.Fifth = 1;
    c.Ninth = 2;
    c.Add = true;
    c.ShownOmissions = {false, true, false, true, false, false, false};
    // The expected score is a sum of one term per feature set above. Setting Bass next leaves it
    // unchanged, so a bass adds nothing to complexity.
    EXPECT_EQ(ChordNameComplexity(c), 1 + 2 + 1 + 3 + 3 + 2 + 8);
    c.Bass = 5;
    EXPECT_EQ(ChordNameComplexity(c), 1 + 2 + 1 + 3 + 3 + 2 + 8);
}

// Diagrams found by the search are named; every name, searched again with its own root,
// type, extension, alterations, "add", bass and sounding degrees, finds the diagram. Where it
// does not, the search's own tests must say why: the name reads a note as a chord tone that
// the first search had only as a bass (so the fullness test sees more candidate frets), or a
// power chord's name fits a diagram of more than three strings, or the list ran full.
TEST(ChordNaming, NamesSearchBackToTheirDiagram)
{
    // A fixed seed makes every run draw the same 300 diagrams, so a failure can be reproduced.
    std::mt19937 rng(20261214);
    // tunings and stringCounts are parallel arrays indexed by t: two six-string tunings and the
    // seven-string standard tuning.
    const std::array<int, 7> tunings[] = {cPiste::StandardTuningOf(6), {62, 57, 55, 50, 45, 38, -1},
                                          cPiste::StandardTuning};
    const int stringCounts[] = {6, 6, 7};
    int diagrams = 0;
    int names = 0;
    int foundBack = 0;
    int explained = 0;
    std::map<int, int> reasons;
    // Only searches that return diagrams count toward the 300; empty results are skipped.
    while (diagrams < 300) {
        const int t = int(rng() % 3);
        ChordSelection s;
        s.Root = int(rng() % 12);
        s.Type = int(rng() % ChordTypeCount);
        s.Extension = int(rng() % 4);
        s.ExtensionAlteration = int(rng() % 3);
        s.Add = rng() % 2;
        // The fifth is altered about one time in three, and otherwise left at 0.
        s.Fifth = rng() % 3 == 0 ? int(rng() % 3) : 0;
        const ChordToneSet tones = ComputeChordTones(s);
        ChordSearchRequest r;
        r.Degrees = tones.Degrees;
        std::vector<int> distinct = DistinctChordTones(r.Degrees);
        // Random degrees at indices 1 to 6 are unticked until at most six distinct tones remain;
        // the root at index 0 is never dropped. A search with seven tones is refused (see
        // ChordSearchTest's ToneCountLimits).
        while (distinct.size() > 6) {
            r.Degrees.Checked[size_t(1 + rng() % 6)] = false;
            distinct = DistinctChordTones(r.Degrees);
        }
        // The bass is drawn from the tones actually requested.
        r.Bass = distinct[rng() % distinct.size()];
        r.Type = tones.Selection.Type;
        r.Filter = int(rng() % 3);
        r.Tuning = tunings[t];
        r.StringCount = stringCounts[t];
        const ChordSearchOutcome out = SearchChordDiagrams(r);
        if (out.Diagrams.empty())
            continue;
        const TDiagramme& d = out.Diagrams[rng() % out.Diagrams.size()];
        ++diagrams;

        // The chosen diagram is named with sharp spelling and without AlwaysAddBass.
        const auto candidates = FindChordNames(Pitches(d.Frets, r.Tuning, r.StringCount), true, false);
        ASSERT_FALSE(candidates.empty()) << DiagramText(d.Frets, r.StringCount).toStdString();
        for (const ChordNameCandidate& c : candidates) {
            ++names;
            // The candidate is turned back into a selection and its tones are recomputed. The
            // assertions below require ComputeChordTones to keep each naming field unchanged.
            ChordSelection back = c.Selection();
            const ChordToneSet again = ComputeChordTones(back);
            // The lists keep every value the naming gives.
            ASSERT_EQ(again.Selection.Type, c.Type) << c.Name.toStdString();
            ASSERT_EQ(again.Selection.Extension, c.Extension) << c.Name.toStdString();
            ASSERT_EQ(again.Selection.Add, c.Add) << c.Name.toStdString();
            ASSERT_EQ(again.Selection.Fifth, c.Fifth) << c.Name.toStdString();
            ASSERT_EQ(again.Selection.Ninth, c.Ninth) << c.Name.toStdString();
            ASSERT_EQ(again.Selection.Eleventh, c.Eleventh) << c.Name.toStdString();
            ChordSearchRequest q = r;
            q.Degrees = again.Degrees;
            // A degree is ticked only when it is enabled for the name and not omitted. The request
            // therefore asks for exactly the degrees the name says are sounding.
            for (int i = 0; i < DegreeCount; ++i)
                q.Degrees.Checked[size_t(i)] = again.Degrees.Enabled[size_t(i)] && !c.Omitted[size_t(i)];
            // The degrees that sound are exactly the name's.
            for (int i = 0; i < DegreeCount; ++i) {
                if (!c.Omitted[size_t(i)]) {
                    ASSERT_TRUE(again.Degrees.Enabled[size_t(i)]) << c.Name.toStdString() << " degree " << i;
                }
            }
            q.Bass = c.Bass;
            q.Type = c.Type;
            const ChordSearchOutcome found = SearchChordDiagrams(q);
            // A match needs identical frets only; the base fret is not compared.
            const bool there = std::any_of(found.Diagrams.begin(), found.Diagrams.end(),
                                           [&d](const TDiagramme& e) { return e.Frets == d.Frets; });
            if (there) {
                ++foundBack;
                continue;
            }
            // sb is the highest-numbered played string, which is the bass string the check
            // expects.
            int sb = 0;
            for (int k = 7; k >= 1 && sb == 0; --k) {
                if (d.Frets[size_t(k - 1)] >= 0)
                    sb = k;
            }
            const DiagramRejection why = CheckChordDiagram(q, d.BaseFret, sb, d.Frets);
            const bool bassNowATone = std::count(distinct.begin(), distinct.end(), r.Bass) == 0
                || DistinctChordTones(q.Degrees).size() > distinct.size();
            // A result list at MaxDiagramResults may have cut the diagram off even though it
            // passes every check.
            const bool fullList = int(found.Diagrams.size()) == MaxDiagramResults;
            // These are the three explanations allowed by the comment above the test. Each one
            // pairs a rejection code with the condition that accounts for it.
            const bool explainedHere = (why == DR_NotFullest && bassNowATone)
                || (why == DR_PlayedCount && (c.Type == CT_Power || r.Type == CT_Power)) || (why == DR_None && fullList);
            EXPECT_TRUE(explainedHere) << c.Name.toStdString() << " does not find "
                                       << DiagramText(d.Frets, r.StringCount).toStdString() << " (base "
                                       << d.BaseFret << "), rejection " << why;
            explained += explainedHere;
            ++reasons[int(why)];
        }
    }
    // On average a diagram has more than one name, and more than three quarters of all names must
    // find their diagram again.
    EXPECT_GT(names, diagrams);
    EXPECT_GT(foundBack, names * 3 / 4);
    // RecordProperty writes the counts to the test report, so the unexplained cases and rejection
    // kinds can be inspected.
    RecordProperty("names", names);
    RecordProperty("explained", explained);
    for (const auto& [why, count] : reasons)
        RecordProperty("rejection" + std::to_string(why), count);
}
