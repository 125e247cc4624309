// Automatic fingering: the cost of a placement, the choice among all string assignments, and
// the placement over a range of bars.
#include <gtest/gtest.h>

#include <cmath>

#include "FingeringTestUtil.h"
#include "tests/common/ServiceGuard.h"
#include "model/AutoFingering.h"

using namespace modeltest;

namespace {

// Fills the work area of one beat and costs its notes on the given strings.
double CostOn(FingerSong& t, int bar, int beatNo, std::vector<int> strings, bool startOfSong = false)
{
    FillFingeringWork(*t.track, t.Beat(bar, beatNo));
    FingeringRunState().StartOfSong = startOfSong;
    return FingeringCost(&t.Cell(bar), bar, beatNo, int(strings.size()), strings.data());
}

} // namespace

TEST(FingeringCost, OneNoteOnEveryStringOfAStandardGuitar)
{
    // Pitch 64 lies on string 1 fret 0, string 2 fret 5 ... string 6 fret 24.
    struct Case { int string; double cost; };
    const Case cases[] = {{1, 0}, {2, 1.75}, {3, 3.15}, {4, 4.9}, {5, 6.65}, {6, 8.4}};
    FingerSong t;
    PutNote(t.Beat(1), 1, 0);
    for (const Case& c : cases)
        EXPECT_NEAR(CostOn(t, 1, 1, {c.string}), c.cost, 1e-9) << "string " << c.string;

    OptimiseFingerPlacement(t.track, 1, 1);
    EXPECT_EQ(t.Placed(t.Beat(1)), (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST(FingeringCost, TermsOfTheCost)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> earlier;   // one earlier beat per entry: (string, fret)
        std::vector<std::pair<int, int>> notes;     // the costed beat, costed as written
        double cost;
    };
    const Case cases[] = {
        // Span of a chord: frets 2 and 5 stretch 3 (3^1.5) and sit at 3.5 (x 0.35).
        {"span of three", {}, {{2, 5}, {3, 2}}, std::pow(3.0, 1.5) + 3.5 * 0.35},
        {"span of four", {}, {{2, 5}, {3, 1}}, 16 + 3 * 0.35},
        {"span of two", {}, {{2, 5}, {3, 3}}, 2 + 4 * 0.35},
        {"span of six", {}, {{2, 7}, {3, 1}}, 216 + 4 * 0.35},
        // Open strings take no part in the span.
        {"open string with a fretted note", {}, {{1, 0}, {2, 5}}, 5 * 0.35},
        // One earlier beat at fret 7 weighs 7 per fret of distance; an open string 0.7 per fret.
        {"moving from fret 7 to fret 5", {{2, 7}}, {{2, 5}}, 2 * 7 / 2.0 + 1.75},
        {"open string after fret 7", {{2, 7}}, {{1, 0}}, 7 * 0.7},
        {"fret 5 after an open string", {{1, 0}}, {{2, 5}}, 5 * 0.7 + 1.75},
        {"open after open", {{1, 0}}, {{1, 0}}, 0},
    };
    for (const Case& c : cases) {
        FingerSong t(1);
        int beatNo = 1;
        for (const auto& [s, f] : c.earlier)
            PutNote(t.BeatAt(1, beatNo++), s, f);
        std::vector<int> strings;
        for (const auto& [s, f] : c.notes) {
            PutNote(t.BeatAt(1, beatNo), s, f);
            strings.push_back(s);
        }
        EXPECT_NEAR(CostOn(t, 1, beatNo, strings), c.cost, 1e-9) << c.what;
    }
}

TEST(FingeringCost, ThreeEarlierBeatsWeighSevenThreeAndNothing)
{
    // Earlier beats (nearest first) at frets 7, 9 and 12 of string 2; the note at fret 5.
    FingerSong t(2);
    PutNote(t.BeatAt(1, 1), 2, 1);        // a fourth beat back: too far to count
    PutNote(t.BeatAt(1, 2), 2, 12);
    t.BeatAt(1, 3).Status = BeatRest;     // rests are passed over
    PutNote(t.BeatAt(1, 4), 2, 9);
    PutNote(t.BeatAt(2, 1), 2, 7);        // the walk goes back across the bar line
    PutNote(t.BeatAt(2, 2), 2, 5);
    const double expected = (2 * 7 + 4 * 3 + 7 * 0) / 6.0 + 5 * 0.35;
    EXPECT_NEAR(CostOn(t, 2, 2, {2}), expected, 1e-9);
}

TEST(FingeringCost, LookAheadAtTheStartOfTheSong)
{
    // The next beat's note (pitch 69) lies lowest at fret 5 of string 1: the first beat is
    // drawn towards fret 5, four times its mean distance.
    FingerSong t;
    PutNote(t.BeatAt(1, 1), 1, 0);                       // pitch 64
    t.BeatAt(1, 2).Status = BeatRest;
    PutNote(t.BeatAt(1, 3), 2, 10);                      // pitch 69
    EXPECT_NEAR(CostOn(t, 1, 1, {1}, true), 4 * 5, 1e-9);
    EXPECT_NEAR(CostOn(t, 1, 1, {2}, true), 4 * 0 + 1.75, 1e-9);
    EXPECT_NEAR(CostOn(t, 1, 1, {1}, false), 0, 1e-9);   // only at the start of the song

    // Placed from bar 1, the first beat moves to fret 5 of string 2.
    OptimiseFingerPlacement(t.track, 1, 1);
    EXPECT_EQ(t.Placed(t.Beat(1, 1)), (std::vector<std::pair<int, int>>{{2, 5}}));
}

TEST(FingeringCost, OnlyRestsArePassedOver)
{
    // An empty beat (an empty bar) is no rest: it is one of the three earlier beats, and the
    // look-ahead stops at it; it holds no note, so it adds nothing itself.
    struct Case {
        const char* what;
        std::string bar1, bar3;
        int costedBar;
        int string;
        bool startOfSong;
        double cost;
    };
    const Case cases[] = {
        // Fret 7 two beats back weighs 3 per fret, not 7.
        {"earlier beats", "2:7", "2:5", 3, 2, false, 2 * 3 / 2.0 + 5 * 0.35},
        {"earlier beats, a rest between", "2:7", "- 2:5", 3, 2, false, 2 * 3 / 2.0 + 5 * 0.35},
        // The next beat is the empty one: M = 0.
        {"look-ahead, open string", "1:0", "2:10", 1, 1, true, 0},
        {"look-ahead, fret 5", "1:0", "2:10", 1, 2, true, 4 * 5 + 5 * 0.35},
    };
    for (const Case& c : cases) {
        FingerSong t(3);
        t.Write(1, c.bar1);
        t.Write(3, c.bar3);
        ASSERT_EQ(t.Beat(2).Status, BeatEmpty);
        const int beatNo = t.Cell(c.costedBar).BeatCount;
        EXPECT_NEAR(CostOn(t, c.costedBar, beatNo, {c.string}, c.startOfSong), c.cost, 1e-9) << c.what;
    }
}

TEST(FingeringCost, FretsBeyondTheNeck)
{
    // On a 20-fret guitar pitch 62 at fret 22 of string 6 costs 2000 more than within the neck.
    FingerSong t(1, {64, 59, 55, 50, 45, 40}, 20);
    PutNote(t.Beat(1), 6, 22);
    EXPECT_NEAR(CostOn(t, 1, 1, {6}), 2000 + 22 * 0.35, 1e-9);
    EXPECT_NEAR(CostOn(t, 1, 1, {5}), 17 * 0.35, 1e-9);
    // Pitch 66 fits only on strings 1 (2), 2 (7) and so on: a placement at fret 24 on a
    // 20-fret neck is never taken when another string fits.
    FingerSong u(1, {64, 59, 55, 50, 45, 40}, 20);
    PutNote(u.Beat(1), 6, 26);
    OptimiseFingerPlacement(u.track, 1, 1);
    EXPECT_EQ(u.Placed(u.Beat(1)), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(AutoFingering, PitchesKeptOnEveryKindOfTrack)
{
    struct Case {
        const char* what;
        std::vector<int> tuning;
        bool banjo;
        bool twelve;
        std::vector<std::pair<int, int>> written;
        std::vector<std::pair<int, int>> placed;
    };
    const Case cases[] = {
        // A bass riff note written high up the E string moves to the open D string.
        {"4-string bass", {43, 38, 33, 28}, false, false, {{4, 10}}, {{2, 0}}},
        {"5-string bass", {43, 38, 33, 28, 23}, false, false, {{5, 5}}, {{4, 0}}},
        // E minor chord written at the seventh position goes to the open position.
        {"standard guitar", {64, 59, 55, 50, 45, 40}, false, false, {{3, 9}, {4, 9}, {5, 7}},
         {{1, 0}, {2, 0}, {4, 2}}},
        {"12-string guitar", {64, 59, 55, 50, 45, 40}, false, true, {{2, 12}}, {{1, 7}}},
        // The low B of a 7-string is only on string 7.
        {"7-string guitar", {64, 59, 55, 50, 45, 40, 35}, false, false, {{7, 2}}, {{7, 2}}},
        // Banjo (gDGBD, fifth string G4): pitch 67 written on string 1 at fret 5 becomes the
        // open fifth string; pitch 69 there sits at fret 2+5 of the neck, as dear as fret 7 of
        // string 1, which comes first.
        {"banjo open fifth string", {62, 59, 55, 50, 67}, true, false, {{1, 5}}, {{5, 0}}},
        {"banjo, fifth string fretted", {62, 59, 55, 50, 67}, true, false, {{5, 7}}, {{1, 7}}},
    };
    for (const Case& c : cases) {
        FingerSong t(1);
        t.track->Banjo = c.banjo;
        t.track->TwelveString = c.twelve;
        t.Retune({}, 24);
        t.track->StringCount = int(c.tuning.size());
        for (std::size_t i = 0; i < c.tuning.size(); ++i)
            t.track->Tuning[i] = c.tuning[i];
        t.track->SetStringCount(0);
        cAccord& b = t.Beat(1);
        b.Status = BeatEmpty;
        for (const auto& [s, f] : c.written)
            PutNote(b, s, f);
        const std::vector<int> before = t.Pitches(b);
        EXPECT_EQ(OptimiseFingerPlacement(t.track, 1, 1), 0) << c.what;
        EXPECT_EQ(t.Pitches(b), before) << c.what;
        EXPECT_EQ(t.Placed(b), c.placed) << c.what;
    }
}

TEST(AutoFingering, BanjoFifthStringCountedOnTheNeck)
{
    // Pitch 93 is 26 above the fifth string's G4 (67), fret 31 of the neck, and fret 31 of
    // string 1: no string carries it. Counted without the fifth string's offset it would seem
    // playable there and leave a normal beat without notes; it becomes a rest, one note dropped.
    FingerSong t(1, {62, 59, 55, 50, 67});
    t.track->Banjo = true;
    PutNote(t.Beat(1), 1, 31);
    EXPECT_EQ(OptimiseFingerPlacement(t.track, 1, 1), 1);
    EXPECT_EQ(t.Beat(1).Status, BeatRest);

    struct Case { int pitch; int string; int fret; int playable; };
    const Case cases[] = {
        {67, 5, 0, 1},    // open fifth string
        {68, 5, 6, 1},    // first fret above it is fret 6 of the neck
        {92, 5, 30, 1},
        {94, 5, 32, 0},   // 27 above G4: within 30 only without the offset
        {94, 1, 32, 0},
        {92, 1, 30, 1},
        {60, 5, -7, 0},
    };
    for (const Case& c : cases) {
        FingerSong u(1, {62, 59, 55, 50, 67});
        u.track->Banjo = true;
        EXPECT_EQ(FingeringFret(*u.track, c.pitch, c.string), c.fret) << c.pitch << " on " << c.string;
        cAccord& b = u.Beat(1);
        b.Fingering = TFingeringWork();
        b.Fingering.PitchCount = 1;
        b.Fingering.Pitches[0] = int8_t(c.pitch);
        b.Fingering.Strings[0] = 1;
        const int strings[] = {c.string};
        EXPECT_EQ(CountPlayableNotes(*u.track, b, strings), c.playable) << c.pitch << " on " << c.string;
    }
}

TEST(AutoFingering, ChordOfWhichOnlyTwoNotesFit)
{
    // Pitches 86, 87 and 88 fit only on strings 1 and 2 of a guitar: two notes are placed, the
    // third is dropped and counted, and the beat stays normal.
    FingerSong t;
    cAccord& b = t.Beat(1);
    PutNote(b, 1, 22).Dynamic = 1;   // 86
    PutNote(b, 2, 28).Dynamic = 2;   // 87
    PutNote(b, 3, 33).Dynamic = 3;   // 88
    EXPECT_EQ(OptimiseFingerPlacement(t.track, 1, 1), 1);
    EXPECT_EQ(b.Status, BeatNormal);
    const auto placed = t.Placed(b);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].first, 1);
    EXPECT_EQ(placed[1].first, 2);
    // Each placed note keeps its own attributes, whichever candidate left it out before.
    for (const auto& [s, f] : placed) {
        EXPECT_LE(f, 30);
        EXPECT_EQ(b.Note(s)->Dynamic, t.Pitch(b, s) - 85);
    }
}

TEST(AutoFingering, NoteThatFitsNowhereMakesARest)
{
    FingerSong t;
    PutNote(t.Beat(1), 6, 200);   // byte sum 240: no string reaches it
    EXPECT_EQ(OptimiseFingerPlacement(t.track, 1, 1), 1);
    EXPECT_EQ(t.Beat(1).Status, BeatRest);
    EXPECT_TRUE(t.Placed(t.Beat(1)).empty());
}

TEST(AutoFingering, DeadNoteAndTieLockTheirStrings)
{
    // Pitch 64 would go to the open first string, which holds a dead note.
    FingerSong t;
    cAccord& b = t.Beat(1);
    PutNote(b, 1, 0, NoteDead);
    PutNote(b, 3, 9);
    OptimiseFingerPlacement(t.track, 1, 1);
    EXPECT_EQ(b.Note(1)->Type, NoteDead);
    EXPECT_EQ(t.Placed(b), (std::vector<std::pair<int, int>>{{2, 5}}));

    // A tie on string 2 keeps it: the note goes to string 3.
    FingerSong u;
    cAccord& c = u.Beat(1);
    PutNote(c, 1, 0, NoteDead);
    PutNote(c, 2, 5, NoteTie);
    PutNote(c, 4, 14);
    OptimiseFingerPlacement(u.track, 1, 1);
    EXPECT_EQ(c.Note(2)->Type, NoteTie);
    EXPECT_EQ(u.Placed(c), (std::vector<std::pair<int, int>>{{3, 9}}));
}

TEST(AutoFingering, LockedStringDoesNotHideWhatTheFreeStringsCanCarry)
{
    // Pitch 90 fits only on string 1 (fret 26), which a dead note holds. Counting the locked
    // string would promise two placed notes that no allowed assignment reaches, and leave both
    // notes as written (one at fret 31). The free strings place the other note; the first is
    // dropped and counted.
    FingerSong t;
    cAccord& b = t.Beat(1);
    PutNote(b, 1, 0, NoteDead);
    PutNote(b, 2, 31);   // 90
    PutNote(b, 3, 9);    // 64
    EXPECT_EQ(OptimiseFingerPlacement(t.track, 1, 1), 1);
    EXPECT_EQ(b.Note(1)->Type, NoteDead);
    EXPECT_EQ(t.Pitches(b), (std::vector<int>{64}));
    for (const auto& [s, f] : t.Placed(b))
        EXPECT_LE(f, 30);
}

TEST(AutoFingering, TiedNoteMovesWithItsTies)
{
    // Pitch 64 written at fret 9 of string 3, tied over two beats; a normal note stands on
    // string 1 in the second of them. The note moves to string 1 with its ties, and that
    // normal note goes to string 3 at the same pitch.
    FingerSong t(2);
    cAccord& first = t.BeatAt(1, 1);
    PutNote(first, 3, 9);
    cAccord& tie1 = t.BeatAt(1, 2);
    PutNote(tie1, 3, 9, NoteTie);
    cAccord& tie2 = t.BeatAt(2, 1);                   // across the bar line
    PutNote(tie2, 3, 9, NoteTie);
    PutNote(tie2, 1, 3);                              // pitch 67
    FillFingeringWork(*t.track, first);
    FingeringRunState().StartOfSong = false;
    ASSERT_TRUE(OptimizeBeatFingering(&t.Cell(1), 1, 1));
    EXPECT_EQ(t.Placed(first), (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(tie1.Note(1)->Type, NoteTie);
    EXPECT_EQ(tie1.Note(3)->Type, NoteNone);
    EXPECT_EQ(tie2.Note(1)->Type, NoteTie);
    EXPECT_EQ(tie2.Note(3)->Type, NoteNormal);
    EXPECT_EQ(t.Pitch(tie2, 3), 67);
    EXPECT_EQ(tie2.Note(3)->String, 3);
    EXPECT_EQ(tie2.Note(1)->String, 1);
}

TEST(AutoFingering, ProgressWindowSteps)
{
    struct Case { int bars; int first; int last; std::vector<int> steps; };
    const Case cases[] = {
        {1, 1, 1, {0, 28}},
        {3, 1, 3, {0, 9, 19, 28}},
        {5, 2, 4, {0, 9, 19, 28}},
    };
    for (const Case& c : cases) {
        FingerSong t(c.bars);
        ProgressRecorder progress;
        ToolGuard guard(&progress);
        OptimiseFingerPlacement(t.track, c.first, c.last);
        EXPECT_EQ(progress.Steps, c.steps) << c.bars << " bars";
        EXPECT_EQ(progress.Shown, 1);
        EXPECT_EQ(progress.Closed, 1);
    }
}

TEST(AutoFingering, PercussionTrackAndEmptyRangeUntouched)
{
    FingerSong t(2);
    PutNote(t.Beat(1), 6, 24);
    t.track->Percussion = true;
    ProgressRecorder progress;
    ToolGuard guard(&progress);
    OptimiseFingerPlacement(t.track, 1, 2);
    EXPECT_EQ(t.Placed(t.Beat(1)), (std::vector<std::pair<int, int>>{{6, 24}}));
    EXPECT_EQ(progress.Shown, 0);

    t.track->Percussion = false;
    OptimiseFingerPlacement(t.track, 2, 1);          // reversed range: nothing
    OptimiseFingerPlacement(t.track, 3, 9);          // beyond the track: nothing
    EXPECT_EQ(t.Placed(t.Beat(1)), (std::vector<std::pair<int, int>>{{6, 24}}));
    EXPECT_EQ(progress.Shown, 0);
}

TEST(AutoFingering, RangeLeavesOtherBarsAlone)
{
    // Bar 2 alone: its note (pitch 64) follows bar 1's fret 5 of string 2; bars 1 and 3 keep
    // their notes where they are written.
    FingerSong t(3);
    PutNote(t.Beat(1), 2, 5);
    PutNote(t.Beat(2), 6, 24);
    PutNote(t.Beat(3), 6, 24);
    OptimiseFingerPlacement(t.track, 2, 2);
    EXPECT_EQ(t.Placed(t.Beat(1)), (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_EQ(t.Placed(t.Beat(2)), (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_EQ(t.Placed(t.Beat(3)), (std::vector<std::pair<int, int>>{{6, 24}}));
}

TEST(AutoFingering, RestsStayRestsAndTheNoteAttributesFollow)
{
    FingerSong t;
    cAccord& rest = t.BeatAt(1, 1);
    rest.Status = BeatRest;
    cAccord& b = t.BeatAt(1, 2);
    cNote& n = PutNote(b, 6, 24);
    n.Dynamic = 3;
    n.Accent = true;
    n.EnsureEffects().LetRing = true;
    OptimiseFingerPlacement(t.track, 1, 1);
    EXPECT_EQ(rest.Status, BeatRest);
    ASSERT_EQ(t.Placed(b), (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(b.Note(1)->Dynamic, 3);
    EXPECT_TRUE(b.Note(1)->Accent);
    ASSERT_TRUE(b.Note(1)->Effects);
    EXPECT_TRUE(b.Note(1)->Effects->LetRing);
    EXPECT_EQ(b.Note(6)->Type, NoteNone);
    EXPECT_FALSE(b.Note(6)->Effects);
}
