// Beam patterns from time signatures, and the beams they give the beats of a cell.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "model/Timing.h"
#include "model/cMesure.h"
#include "model/cMesurePiste.h"
#include "render/BeamGrouping.h"
#include "tests/common/CaseNames.h"
#include "tests/render/LayoutFixture.h"

namespace {

// Reads Sizes from index 1 through Count inclusive and skips index 0, so the result lists the
// group sizes in order.
std::vector<int> Groups(const TBeamGroups& g)
{
    return std::vector<int>(g.Sizes.begin() + 1, g.Sizes.begin() + 1 + g.Count);
}

// Sums GroupTicks over groups 1..Count. Comparing the sum with BarTicks proves that the groups
// cover the bar exactly, with no gap and no overrun.
double PatternTicks(const TBeamGroups& g)
{
    double sum = 0;
    for (int i = 1; i <= g.Count; ++i)
        sum += g.GroupTicks(i);
    return sum;
}

// A time signature with its expected group sizes and Unit. In every row Unit is the number of
// counting notes per quarter (2 for eighths, 4 for sixteenths, 8 for thirty-seconds), and the
// sizes count those notes. For example, 7/8 gives {3, 2, 2} with unit 2.
struct PatternCase {
    int numerator;
    int denominator;
    std::vector<int> groups;
    int unit;
};

class BeamPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(BeamPatterns, DivideTheBarIntoGroups)
{
    const PatternCase& c = GetParam();
    cMesure bar;
    bar.Numerator = uint8_t(c.numerator);
    bar.Denominator = uint8_t(c.denominator);
    TBeamGroups g;
    BeamPattern(bar, g);
    EXPECT_EQ(Groups(g), c.groups) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(g.Unit, c.unit);
    // The groups add up to the bar's length.
    EXPECT_DOUBLE_EQ(PatternTicks(g), BarTicks(c.numerator, c.denominator));
}

// One group of two eighths per quarter, so 3/2, which is six quarters, expects Twos(6).
std::vector<int> Twos(int n) { return std::vector<int>(size_t(n), 2); }

// Bars counted in quarters or longer notes get one group per quarter: 4/1 has 16 and 32/1 has 128.
// Eighth bars group in threes with trailing twos, as in 10/8 giving {3, 3, 2, 2}.
INSTANTIATE_TEST_SUITE_P(
    Signatures, BeamPatterns,
    ::testing::Values(
        PatternCase{1, 8, {1}, 2}, PatternCase{2, 8, {2}, 2}, PatternCase{3, 8, {3}, 2},
        PatternCase{4, 8, {2, 2}, 2}, PatternCase{5, 8, {3, 2}, 2}, PatternCase{6, 8, {3, 3}, 2},
        PatternCase{7, 8, {3, 2, 2}, 2},
        // 8/8 folds to 4/4: four quarter groups.
        PatternCase{8, 8, {2, 2, 2, 2}, 2}, PatternCase{9, 8, {3, 3, 3}, 2},
        PatternCase{10, 8, {3, 3, 2, 2}, 2}, PatternCase{11, 8, {3, 3, 3, 2}, 2},
        PatternCase{12, 8, {3, 3, 3, 3}, 2},
        // Sixteenths: unit 4.
        PatternCase{8, 16, {3, 3, 2}, 4}, PatternCase{7, 16, {3, 2, 2}, 4},
        // 16/8 folds to 8/4, 32/32 to 4/4.
        PatternCase{16, 8, Twos(8), 2}, PatternCase{32, 32, Twos(4), 2},
        PatternCase{5, 32, {3, 2}, 8},
        PatternCase{4, 4, Twos(4), 2}, PatternCase{6, 4, Twos(6), 2}, PatternCase{3, 2, Twos(6), 2},
        PatternCase{4, 1, Twos(16), 2}, PatternCase{32, 1, Twos(128), 2}),
    [](const auto& row) { return CaseName("time", row.param.numerator, row.param.denominator); });

// 255/1 is 1020 quarters, 255/2 is 510 and 255/4 is 255, so each is expected to stop at MaxGroups.
// 255/8 is grouped in threes and fits.
TEST(BeamPatternLimits, NeverWritesPastTheTable)
{
    // Signatures from a file may exceed what the dialog allows: 255/1 would need 1020 groups.
    cMesure bar;
    bar.Numerator = 255;
    bar.Denominator = 1;
    TBeamGroups g;
    BeamPattern(bar, g);
    EXPECT_EQ(g.Count, TBeamGroups::MaxGroups);
    // Asking for a group past the table yields 0 instead of reading beyond it.
    EXPECT_EQ(g.GroupTicks(TBeamGroups::MaxGroups + 1), 0);
    bar.Denominator = 2;
    BeamPattern(bar, g);
    EXPECT_EQ(g.Count, TBeamGroups::MaxGroups);
    bar.Denominator = 4;
    BeamPattern(bar, g);
    EXPECT_EQ(g.Count, TBeamGroups::MaxGroups);
    bar.Denominator = 8;
    BeamPattern(bar, g);
    EXPECT_EQ(g.Count, 85);   // 255 eighths in groups of three
}

TEST(BeamPatternLimits, UnknownDenominatorGetsItsOwnGrouping)
{
    cMesure sixEight;
    sixEight.Numerator = 6;
    sixEight.Denominator = 8;
    TBeamGroups g;
    // The 6/8 pattern is left in g on purpose, so each later call must rewrite the table
    // completely rather than reuse stale groups.
    BeamPattern(sixEight, g);
    ASSERT_EQ(Groups(g), (std::vector<int>{3, 3}));

    struct Case { int n, m; };
    // Denominators 6, 3, 12 and 5 are not powers of two. A 5/6 bar, for instance, expects five
    // groups whose ticks still sum to BarTicks(5, 6).
    for (Case c : {Case{5, 6}, Case{3, 3}, Case{7, 12}, Case{2, 5}}) {
        cMesure bar;
        bar.Numerator = uint8_t(c.n);
        bar.Denominator = uint8_t(c.m);
        BeamPattern(bar, g);
        // One group per beat of the bar's own note value, not the 6/8 pattern left before.
        EXPECT_EQ(g.Count, c.n) << c.n << "/" << c.m;
        EXPECT_DOUBLE_EQ(PatternTicks(g), BarTicks(c.n, c.m)) << c.n << "/" << c.m;
    }
    cMesure broken;
    broken.Numerator = 4;
    broken.Denominator = 0;
    // A zero denominator gives no groups at all instead of a division by zero.
    BeamPattern(broken, g);
    EXPECT_EQ(g.Count, 0);
}

// ------------------------------------------------------------------------------------------
// Beams of a cell

struct Beat {
    // A Dur* code, not a tick count. The rest flag turns the beat into BeatRest.
    int duration;
    bool rest = false;
};

// counts holds each beat's expected BeamCount and sides its BeamSide, in beat order. In the rows,
// BeamCount is the number of beams reaching on to the next beat and is 0 on a run's last beat.
// BeamSide is 1 only on a beat that ends a beamed run.
struct BeamCase {
    const char* name;
    int numerator, denominator;
    std::vector<Beat> beats;
    std::vector<int> counts;
    std::vector<int> sides;
};

class CellBeams : public ::testing::TestWithParam<BeamCase> {};

TEST_P(CellBeams, JoinBeatsWithinGroups)
{
    const BeamCase& c = GetParam();
    cMesure bar;
    bar.Numerator = uint8_t(c.numerator);
    bar.Denominator = uint8_t(c.denominator);
    cMesurePiste cell;
    cell.Mesure = &bar;
    // Passing nullptr inserts the first beat, and each later beat goes after the previous one, so
    // the list follows the row's order.
    cAccord* last = nullptr;
    for (const Beat& b : c.beats) {
        last = cell.InsertBeatAfter(last);
        last->Status = b.rest ? BeatRest : BeatNormal;
        last->Duration = int8_t(b.duration);
        last->Tuplet = 1;
        // Ticks are computed after Duration and Tuplet are set, so ApplyBeaming sees lengths that
        // match the row.
        last->ComputeTicks(false);
    }
    TBeamGroups g;
    ApplyBeaming(cell, g);
    std::vector<int> counts, sides;
    for (const cAccord* b = cell.FirstBeat; b; b = b->Next) {
        counts.push_back(b->BeamCount);
        sides.push_back(b->BeamSide);
    }
    EXPECT_EQ(counts, c.counts) << c.name;
    EXPECT_EQ(sides, c.sides) << c.name;
}

// Short names keep the rows below readable.
constexpr int Q = DurQuarter, H = DurHalf, E = DurEighth, S = DurSixteenth;

// In the first row the half fills two quarter groups, so the sixteenths form two runs of four,
// each closed with count 0 and side 1. In "overflowing beats", six eighths in a 2/4 bar still pair
// by duration past the bar's end. A quarter between beamed notes never takes a beam.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellBeams,
    ::testing::Values(
        BeamCase{"4/4 half then eight sixteenths", 4, 4,
                 {{H}, {S}, {S}, {S}, {S}, {S}, {S}, {S}, {S}},
                 {0, 2, 2, 2, 0, 2, 2, 2, 0}, {2, 2, 2, 2, 1, 2, 2, 2, 1}},
        BeamCase{"6/8 six eighths", 6, 8, {{E}, {E}, {E}, {E}, {E}, {E}},
                 {1, 1, 0, 1, 1, 0}, {2, 2, 1, 2, 2, 1}},
        BeamCase{"7/8", 7, 8, {{E}, {E}, {E}, {E}, {E}, {E}, {E}},
                 {1, 1, 0, 1, 0, 1, 0}, {2, 2, 1, 2, 1, 2, 1}},
        BeamCase{"6/4 half then eighths in pairs", 6, 4,
                 {{H}, {E}, {E}, {E}, {E}, {E}, {E}, {E}, {E}},
                 {0, 1, 0, 1, 0, 1, 0, 1, 0}, {2, 2, 1, 2, 1, 2, 1, 2, 1}},
        BeamCase{"2/8 keeps one group", 2, 8, {{E}, {E}}, {1, 0}, {2, 1}},
        BeamCase{"eighth, sixteenth, sixteenth", 2, 8, {{E}, {S}, {S}}, {1, 2, 0}, {2, 2, 1}},
        BeamCase{"rest inside a group carries the beam", 3, 8, {{E}, {E, true}, {E}},
                 {1, 1, 0}, {2, 2, 1}},
        BeamCase{"rest between sixteenths lowers the beam", 2, 8, {{S}, {E, true}, {S}},
                 {1, 1, 0}, {2, 2, 1}},
        BeamCase{"leading rest starts no beam", 3, 8, {{E, true}, {E}, {E}},
                 {0, 1, 0}, {2, 2, 1}},
        BeamCase{"quarters never beam", 4, 4, {{Q}, {Q}, {E}, {E}, {Q}},
                 {0, 0, 1, 0, 0}, {2, 2, 2, 1, 2}},
        BeamCase{"overflowing beats beam by their durations", 2, 4,
                 {{E}, {E}, {E}, {E}, {E}, {E}}, {1, 0, 1, 0, 1, 0}, {2, 1, 2, 1, 2, 1}},
        BeamCase{"single beat", 4, 4, {{E}}, {0}, {2}}),
    RowNames());

// Three triplet eighths fill one quarter group, so six of them form two runs of three.
TEST(CellBeamsTuplets, TripletEighthsBeamThroughTheirGroup)
{
    cMesure bar;
    bar.Numerator = 2;
    bar.Denominator = 4;
    cMesurePiste cell;
    cell.Mesure = &bar;
    cAccord* last = nullptr;
    for (int i = 0; i < 6; ++i) {
        last = cell.InsertBeatAfter(last);
        last->Status = BeatNormal;
        last->Duration = DurEighth;
        last->Tuplet = 3;
        last->ComputeTicks(false);
    }
    TBeamGroups g;
    ApplyBeaming(cell, g);
    std::vector<int> counts;
    for (const cAccord* b = cell.FirstBeat; b; b = b->Next)
        counts.push_back(b->BeamCount);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0, 1, 1, 0}));

    // Septuplet sixteenths: seven lengths of 480 x 4/7 / 4 add up to a quarter only up to a
    // rounding error, which must not cut the beam.
    cMesurePiste seven;
    seven.Mesure = &bar;
    last = nullptr;
    for (int i = 0; i < 14; ++i) {
        last = seven.InsertBeatAfter(last);
        last->Status = BeatNormal;
        last->Duration = DurSixteenth;
        last->Tuplet = 7;
        last->ComputeTicks(false);
    }
    ApplyBeaming(seven, g);
    counts.clear();
    for (const cAccord* b = seven.FirstBeat; b; b = b->Next)
        counts.push_back(b->BeamCount);
    // Each run of seven septuplet sixteenths fills one quarter, and only its seventh beat closes
    // the beam.
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 2, 0}));
}

// A cell with no beats must come through ApplyBeaming with its beat list still empty.
TEST(CellBeamsEmpty, CellWithoutBeatsIsLeftAlone)
{
    cMesure bar;
    bar.Numerator = 4;
    bar.Denominator = 4;
    cMesurePiste cell;
    cell.Mesure = &bar;
    TBeamGroups g;
    ApplyBeaming(cell, g);
    EXPECT_EQ(cell.FirstBeat, nullptr);
}

using ViewBeams = layouttest::ViewTest;

// In 7/8 the controller's own BeamGroups is expected to hold {3, 2, 2}. Beat 3 therefore closes
// the first group with count 0, and beat 4 opens the second with count 1.
TEST_F(ViewBeams, ControllerBeamsThroughItsOwnPattern)
{
    cMesure& bar = *song->FirstBar;
    bar.Numerator = 7;
    bar.Denominator = 8;
    bar.ComputeDuration();
    SetBeats(*bar.FirstCell, {DurEighth, DurEighth, DurEighth, DurEighth, DurEighth, DurEighth, DurEighth});
    // The bar drawing asks for it through the view services.
    View().ApplyBeaming(bar.FirstCell);
    EXPECT_EQ(view->BeamGroups.Count, 3);
    EXPECT_EQ(bar.FirstCell->Beat(3)->BeamCount, 0);
    EXPECT_EQ(bar.FirstCell->Beat(4)->BeamCount, 1);
}

} // namespace
