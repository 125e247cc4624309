// Page layout of the print: scale, minimum widths, bar measurement, line fitting and
// justification, track heights, the first line's place, page breaks, the chord list and the
// frame, with the page loop's range handling.

#include "tests/render/PrintFixture.h"

#include "render/PrintChords.h"
#include "render/PrintFurniture.h"
#include "tests/common/CaseNames.h"

#include <algorithm>

using namespace printtest;

namespace {

// The layout-mm x of a device x (inverse of prt::AbsX) is not needed: tests compare device
// values computed with the same rounding.
int DevX(double mm)
{
    return prt::AbsX(mm);
}

// Splits the recorded calls into pages at each NewPage.
struct PageSplitter : PrintDocument {
    // Keeps a reference to the canvas, so the canvas must outlive the splitter. It must also not
    // be cleared between the print run and TextsOfPage, because the breaks index into its call
    // list.
    explicit PageSplitter(const RecordingCanvas& c) : canvas(c) {}
    // Each NewPage stores how many calls had been recorded so far. Break k is therefore the first
    // call index of page k + 1. For example, with breaks {40, 95}, page 0 covers calls 0–39, page
    // 1 covers 40–94, and page 2 covers 95 to the end.
    void NewPage() override { breaks.push_back(canvas.Calls().size()); }
    // Texts drawn on page i (0-based) of what was recorded.
    std::vector<QString> TextsOfPage(size_t i) const
    {
        // Page 0 starts at the first recorded call; any later page starts where the previous
        // NewPage was recorded.
        const size_t from = i == 0 ? 0 : breaks[i - 1];
        // The page after the last break has no closing break, so it runs to the end of the
        // recording.
        const size_t to = i < breaks.size() ? breaks[i] : canvas.Calls().size();
        std::vector<QString> texts;
        // Only Text calls are collected. Shapes, lines and rectangles play no part in comparing
        // pages.
        for (size_t k = from; k < to; ++k)
            if (canvas.Calls()[k].Op == CanvasOp::Text)
                texts.push_back(canvas.Calls()[k].Text);
        return texts;
    }
    // A reference, not a copy: TextsOfPage reads whatever the canvas holds at the time it is
    // called.
    const RecordingCanvas& canvas;
    // Call counts at each NewPage, in order. Its size is one less than the number of pages drawn;
    // the tests expect 2 for a three-page song.
    std::vector<size_t> breaks;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Scale and spacing

struct ScaleCase {
    // The global zoom setting. The rows expect a proportion of 1 + g / 20 for positive g and the
    // reciprocal of 1 + |g| / 20 for negative g. For example, 40 gives 3 and -40 gives 1/3.
    int global;
    double dpiX, dpiY;
    double proportion;
};

class PrintScaleTest : public PrintTest, public ::testing::WithParamInterface<ScaleCase> {};

// Each axis keeps its own scale. For the 300 x 600 dpi row at zoom 10, PxPerMmX is 300 / 25.4 x
// 1.5 ≈ 17.72 and PxPerMm, the vertical one, is 600 / 25.4 x 1.5 ≈ 35.43.
TEST_P(PrintScaleTest, ProportionAndPixelsPerMillimetrePerAxis)
{
    const ScaleCase c = GetParam();
    PrintSettings.GlobalProportions_Prt = c.global;
    // UsePage recomputes the scale after setting the resolution, so the zoom must be set before
    // this call to take effect.
    UsePage(210, 297, c.dpiX, c.dpiY);
    EXPECT_NEAR(PrintSettings.Proportion, c.proportion, 1e-12);
    EXPECT_NEAR(PrintSettings.PxPerMmX, c.dpiX / 25.4 * c.proportion, 1e-9);
    EXPECT_NEAR(PrintSettings.PxPerMm, c.dpiY / 25.4 * c.proportion, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintScaleTest,
                         ::testing::Values(ScaleCase{0, 600, 600, 1.0}, ScaleCase{20, 600, 600, 2.0},
                                           ScaleCase{-20, 600, 600, 0.5},
                                           ScaleCase{40, 300, 300, 3.0},
                                           ScaleCase{-40, 300, 300, 1.0 / 3.0},
                                           ScaleCase{10, 300, 600, 1.5},
                                           ScaleCase{0, 1200, 600, 1.0}),
                         [](const auto& row) {
                             return CaseName(row.index, "zoom", row.param.global, "dpi", row.param.dpiX,
                                             row.param.dpiY);
                         });

struct SpacingCase {
    // The spacing setting. The rows give a base factor b of 1 + (coef - 5) / 10 at or below 5, and
    // the square of that above 5. For example, 3 gives 0.8 and 7 gives 1.2² = 1.44.
    int coef;
    double b;
};

class PrintSpacingTest : public PrintTest, public ::testing::WithParamInterface<SpacingCase> {};

// The table is indexed by the code itself. Reading entry 768 with at() also proves the table is at
// least 769 entries long.
TEST_P(PrintSpacingTest, MinimumWidthTable)
{
    const SpacingCase c = GetParam();
    PrintSettings.CoefEspAff_Prt = c.coef;
    UpdatePrintSpacing();
    const TZoneImpression& p = PrintSettings;
    const struct {
        int code;
        double units;
    } rows[] = {{12, 5},  {18, 5},  {24, 5},  {36, 5},  {48, 5},  {72, 5},  {64, 6},
                {96, 6},  {144, 6}, {128, 7}, {192, 7}, {256, 8}, {288, 8}, {384, 9},
                {512, 9}, {576, 9}, {768, 10}, {32, 0}, {100, 0}, {0, 0}};
    // Listed codes get between 5 and 10 units times b. Codes not listed (32, 100 and 0) are
    // expected to stay 0.
    for (const auto& r : rows)
        EXPECT_NEAR(p.WidthTable.at(size_t(r.code)), r.units * c.b, 1e-12) << "code " << r.code;
    // The plain beat unit and the room before each bar are both five units. No room is reserved
    // after a bar.
    EXPECT_NEAR(p.BeatUnit, 5 * c.b, 1e-12);
    EXPECT_NEAR(p.BarLeadWidth, 5 * c.b, 1e-12);
    EXPECT_EQ(p.BarTrailWidth, 0.0);
}

// With coef 10, a code of 6 units expects 6 x 2.25 = 13.5 mm.
INSTANTIATE_TEST_SUITE_P(Cases, PrintSpacingTest,
                         ::testing::Values(SpacingCase{5, 1.0}, SpacingCase{10, 2.25},
                                           SpacingCase{0, 0.5}, SpacingCase{3, 0.8},
                                           SpacingCase{7, 1.44}),
                         [](const auto& row) { return CaseName("coef", row.param.coef); });

// ---------------------------------------------------------------------------------------------
// Bar measurement

struct BarCase {
    const char* name;
    std::vector<BeatSpec> beats;
    bool multiTrack;
    // Expected PrintX of each beat in millimetres, measured from the start of the beats area; the
    // first beat is always at 0.
    std::vector<double> x;
    // Expected PrintBeatsWidth of the bar, that is, the beats area alone without the head and tail
    // rooms.
    double width;
};

class PrintBarWidthTest : public PrintTest, public ::testing::WithParamInterface<BarCase> {};

// The cell is filled by hand rather than through SetBeats: no fret is set and CheckDuration is not
// run. Only the duration fields reach the measurement.
TEST_P(PrintBarWidthTest, BeatPositionsAndWidth)
{
    const BarCase& c = GetParam();
    view.multiTrack = c.multiTrack;
    SetBarCount(2);
    cMesurePiste& cell = *song->CellAt(1, 1);
    cell.DeleteAllBeats();
    cAccord* last = nullptr;
    for (const BeatSpec& s : c.beats) {
        cAccord* b = cell.InsertBeatAfter(last);
        // Six strings are used whatever the track says, so the measurement does not depend on the
        // track's string count.
        cell.ResetBeat(*b, 6);
        b->Status = BeatNormal;
        b->Duration = int8_t(s.duration);
        b->Dotted = s.dotted;
        b->Tuplet = s.tuplet;
        b->ComputeTicks(false);
        last = b;
    }
    cMesure& bar = *song->BarAt(1);
    MeasureBarPrint(bar);
    // The assertion stops the test before the loop below could read past the end of the expected
    // positions.
    ASSERT_EQ(int(c.x.size()), cell.BeatCount);
    int i = 0;
    // Walks the beat list through Next, with i counting the beats in step.
    for (cAccord* b = cell.FirstBeat; b; b = b->Next, ++i)
        EXPECT_NEAR(b->PrintX, c.x[size_t(i)], 1e-3) << c.name << " beat " << i + 1;
    EXPECT_NEAR(bar.PrintBeatsWidth, c.width, 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintBarWidthTest,
    ::testing::Values(
        // Equal beats get BeatUnit (5) each, raised to the quarter's minimum of 7.
        BarCase{"four quarters", {{}, {}, {}, {}}, false, {0, 7, 14, 21}, 28},
        // 5 and 5 / 1.5; the quarters need 7 / 3.333 = 2.1 times their room.
        BarCase{"half and two quarters", {{DurHalf}, {}, {}}, false, {0, 10.5, 17.5}, 24.5},
        BarCase{"eight eighths", {{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}}, false,
                {0, 6, 12, 18, 24, 30, 36, 42}, 48},
        BarCase{"whole", {{DurWhole}}, false, {0}, 10},
        // 4.2256, 2.2222 and 5 mm, scaled by the eighth's 6 / 2.2222 = 2.7.
        BarCase{"dotted quarter, eighth, half", {{DurQuarter, true}, {1}, {DurHalf}}, false,
                {0, 11.409, 17.409}, 30.909},
        // Sixteenth triplets have no minimum width: BeatUnit each.
        BarCase{"sixteenth triplets", {{2, false, 3}, {2, false, 3}, {2, false, 3}, {2, false, 3},
                                       {2, false, 3}, {2, false, 3}},
                false, {0, 5, 10, 15, 20, 25}, 30},
        // Multitrack: widths proportional to length (factor 2), then the quarter's minimum.
        BarCase{"multitrack half and quarters", {{DurHalf}, {}, {}}, true, {0, 14, 21}, 28}),
    RowNames());

TEST_F(PrintTest, MultitrackBarTakesTheWidestCellAndSharedLongestBeat)
{
    view.multiTrack = true;
    SetTrackCount(2);
    // Track 1 holds a single whole note and track 2 holds four quarters, both in bar 1.
    SetBeats(*song->CellAt(1, 1), {{DurWhole}});
    SetBeats(*song->CellAt(1, 2), {{}, {}, {}, {}});
    cMesure& bar = *song->BarAt(1);
    MeasureBarPrint(bar);
    // The whole note is the longest beat: 5 mm; quarters 5 / 2^2 = 1.25, raised by 7 / 1.25.
    EXPECT_NEAR(bar.PrintBeatsWidth, 4 * 7.0, 1e-9);
    EXPECT_NEAR(song->CellAt(1, 2)->Beat(2)->PrintX, 7.0, 1e-9);

    // Once the track is hidden in multitrack, its cell no longer counts. Re-measuring the same bar
    // drops the width from 28 to 10 mm.
    song->TrackAt(2)->ShownInMultitrack = false;
    MeasureBarPrint(bar);
    EXPECT_NEAR(bar.PrintBeatsWidth, 10.0, 1e-9);   // the whole note alone, at its minimum
}

struct HeadTailCase {
    const char* name;
    // Bar 3 is the song's last bar, which alone gets the 2 mm closing room when it has no repeat.
    int bar;             // of three bars
    bool repeatStart;
    // Number of closing repeats; 0 means none.
    int repeatClose;
    bool notation;
    double head;
    double tail;
};

class PrintHeadTailTest : public PrintTest, public ::testing::WithParamInterface<HeadTailCase> {};

// Head is the room before the first beat; tail is the room after the last one.
TEST_P(PrintHeadTailTest, OpeningAndClosingRoom)
{
    const HeadTailCase& c = GetParam();
    view.notation = c.notation;
    SetBarCount(3);
    FillQuarters();
    cMesure& bar = *song->BarAt(c.bar);
    bar.RepeatStart = c.repeatStart;
    bar.RepeatClose = uint8_t(c.repeatClose);
    MeasureBarPrint(bar);
    EXPECT_NEAR(bar.PrintHeadWidth, c.head, 1e-12) << c.name;
    EXPECT_NEAR(bar.PrintTailWidth, c.tail, 1e-12) << c.name;
}

// A repeat start adds 1.5 mm to the first bar (5.5 → 7.0). In a middle bar, the start and close
// each take 3.5 mm. On the last bar, a closing repeat's 3.5 mm replaces the plain 2 mm tail.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintHeadTailTest,
    ::testing::Values(
        // First bar: 2 mm plus the time signature's 3.5 mm.
        HeadTailCase{"first", 1, false, 0, false, 5.5, 0},
        HeadTailCase{"first repeat", 1, true, 0, false, 7.0, 0},
        // With the staff the clef room decides: 3.5 + 1 + 2 = 6.5.
        HeadTailCase{"first with staff", 1, false, 0, true, 8.5, 0},
        HeadTailCase{"middle", 2, false, 0, false, 0, 0},
        HeadTailCase{"middle repeats", 2, true, 2, false, 3.5, 3.5},
        HeadTailCase{"last", 3, false, 0, false, 0, 2},
        HeadTailCase{"last closing repeat", 3, false, 1, false, 0, 3.5}),
    RowNames());

// ---------------------------------------------------------------------------------------------
// Lines

namespace {

// Total width of bars from..to as laid out (fixed parts and stretched beats).
double LineWidth(const cPartition& song, int from, int to)
{
    // Mirrors how a laid-out bar takes its room. For four quarters on A4, bar 1 gives 5 + 0 + 5.5
    // + 28 + 0 = 38.5 mm and each later bar 33 mm.
    double w = 0;
    for (int i = from; i <= to; ++i) {
        const cMesure& b = *song.BarAt(i);
        w += PrintSettings.BarLeadWidth + PrintSettings.BarTrailWidth + b.PrintHeadWidth
            + b.PrintBeatsWidth + b.PrintTailWidth;
    }
    return w;
}

double Avail()
{
    // The line length available to bars: the page width in mm less the left and right line
    // margins.
    return prt::PageWidthMm() - PrintSettings.MargeGaucheLignes - PrintSettings.MargeDroiteLignes;
}

} // namespace

TEST_F(PrintTest, BarsPerLineAndStretchOnA4)
{
    UseA4();
    SetBarCount(12);
    FillQuarters();
    const double avail = Avail();
    // The tolerance covers page pixel rounding. 210 mm at 600 dpi is 4960.63 px, which rounds to
    // 4961 px, or about 210.016 mm back. Less the 20 mm of default margins, that leaves 190.016.
    ASSERT_NEAR(avail, 190.0, 0.02);

    // Bar 1: 5 + 5.5 + 28 = 38.5 mm, the others 33 mm: 38.5 + 4 x 33 = 170.5 fits, a sixth
    // bar does not.
    EXPECT_EQ(DrawPrintSystem(1, false), 5);
    EXPECT_NEAR(LineWidth(*song, 1, 5), avail, 1e-9);
    // The five-bar line has 5 x 5 + 5.5 = 30.5 mm of fixed parts and 5 x 28 = 140 mm of beats.
    // Only the beats stretch, by (190 - 30.5) / 140 ≈ 1.139, so bar 1's beats grow to about 31.9
    // mm.
    EXPECT_NEAR(song->BarAt(1)->PrintBeatsWidth, 28 * (avail - 30.5) / 140, 1e-9);
    // The global start bar is expected to hold the first bar of the line just laid out.
    EXPECT_EQ(PrintLineStartBar, 1);

    // Bars 6–10 are 33 mm each: five make 165 mm and fit, while a sixth would make 198 mm.
    EXPECT_EQ(DrawPrintSystem(6, false), 10);
    EXPECT_NEAR(LineWidth(*song, 6, 10), avail, 1e-9);

    // The last line (bars 11 and 12: 68 mm) is shorter than three quarters: natural width.
    EXPECT_EQ(DrawPrintSystem(11, false), 12);
    EXPECT_NEAR(song->BarAt(11)->PrintBeatsWidth, 28, 1e-9);
    EXPECT_NEAR(LineWidth(*song, 11, 12), 68, 1e-9);
}

TEST_F(PrintTest, LastLineOfThreeQuartersOrMoreIsStretched)
{
    UseA4();
    SetBarCount(10);
    FillQuarters();
    // Bars 6..10: 5 x 33 + 2 = 167 mm, more than three quarters of 190.
    EXPECT_EQ(DrawPrintSystem(6, false), 10);
    EXPECT_NEAR(LineWidth(*song, 6, 10), Avail(), 1e-9);
}

struct ForceCase {
    int force;
    std::vector<int> lineEnds;
};

class PrintForceBarsTest : public PrintTest, public ::testing::WithParamInterface<ForceCase> {};

// With ForceNbBars above 0, each line takes exactly that many bars, and only the last line may
// take fewer. Every full line is justified to the available width, even when this compresses bars.
TEST_P(PrintForceBarsTest, FixedBarsPerLine)
{
    const ForceCase& c = GetParam();
    UseA4();
    SetBarCount(9);
    // Eight eighths: 53 mm a bar, so four bars must be compressed to fit.
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        SetBeats(*b->FirstCell, {{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}});
    PrintSettings.ForceNbBars = c.force;
    std::vector<int> ends;
    // Each pass starts at the bar after the last one the previous line took, and stops after the
    // song's last bar.
    for (int bar = 1; bar <= song->BarCount;) {
        const int last = DrawPrintSystem(bar, false);
        ends.push_back(last);
        // The last line is skipped because it may be short and left at its natural width.
        // Single-bar forcing is not checked for width either.
        if (last < song->BarCount && c.force > 1) {
            EXPECT_NEAR(LineWidth(*song, bar, last), Avail(), 1e-9) << "line from " << bar;
        }
        bar = last + 1;
    }
    EXPECT_EQ(ends, c.lineEnds);
}

// With force 1, every bar gets its own line. With force 4, nine bars give lines ending at 4, 8 and
// 9.
INSTANTIATE_TEST_SUITE_P(Cases, PrintForceBarsTest,
                         ::testing::Values(ForceCase{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                           ForceCase{4, {4, 8, 9}}, ForceCase{2, {2, 4, 6, 8, 9}},
                                           // By width: 58.5 + 53 + 53 = 164.5 fits, four not.
                                           ForceCase{0, {3, 6, 9}}),
                         [](const auto& row) {
                             return row.param.force ? CaseName("force", row.param.force) : CaseName("by_width");
                         });

TEST_F(PrintTest, BarWiderThanTheLineStaysAloneOnItsLine)
{
    UsePage(60, 297);
    SetBarCount(3);
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        SetBeats(*b->FirstCell, {{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}});
    EXPECT_EQ(DrawPrintSystem(1, false), 1);
    EXPECT_EQ(DrawPrintSystem(2, false), 2);
    EXPECT_NEAR(LineWidth(*song, 2, 2), Avail(), 1e-9);   // compressed to the line
}

// Layout works in millimetres and each axis converts with its own resolution. Line breaks must
// therefore match between 600 x 600 and 300 x 1200 dpi.
TEST_F(PrintTest, EachAxisUsesItsOwnResolution)
{
    SetBarCount(20);
    FillQuarters();
    std::vector<int> square, mixed;
    UsePage(210, 297, 600, 600);
    // Each line starts at the bar after the last bar of the line before, taken from the end of the
    // list.
    for (int bar = 1; bar <= song->BarCount; bar = square.back() + 1)
        square.push_back(DrawPrintSystem(bar, false));
    UsePage(210, 297, 300, 1200);
    for (int bar = 1; bar <= song->BarCount; bar = mixed.back() + 1)
        mixed.push_back(DrawPrintSystem(bar, false));
    EXPECT_EQ(square, mixed);
    // The page size read back in mm is expected to match the requested size within rounding on
    // both axes.
    EXPECT_NEAR(prt::PageWidthMm(), 210, 0.1);
    EXPECT_NEAR(prt::PageHeightMm(), 297, 0.1);
}

// ---------------------------------------------------------------------------------------------
// Tracks and pages

struct HeightCase {
    int strings;
    int espPortees;
    bool notation;
    // Expected PrintHeight in mm. From the rows: six strings take 43.75 mm, and each string gap is
    // 2.75 mm, so four strings take 5.5 mm less. The staff adds 40 mm, and the spacing adds half
    // its value.
    double height;
};

class PrintTrackHeightTest : public PrintTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(PrintTrackHeightTest, TrackRoomInALine)
{
    const HeightCase& c = GetParam();
    UseA4();
    view.notation = c.notation;
    PrintSettings.EspPortees_Prt = c.espPortees;
    song->FirstTrack->StringCount = c.strings;
    // Counting the pages is run only because it fills in each track's PrintHeight.
    CountPrintPages();
    EXPECT_NEAR(song->FirstTrack->PrintHeight, c.height, 1e-12);
}

// Last row: seven strings give 43.75 + 2.75 = 46.5 mm, plus 40 mm for the staff, minus 20 mm for
// spacing -40, which makes 66.5.
INSTANTIATE_TEST_SUITE_P(Cases, PrintTrackHeightTest,
                         ::testing::Values(HeightCase{6, 0, false, 43.75},
                                           HeightCase{6, 20, false, 53.75},
                                           HeightCase{6, 20, true, 93.75},
                                           HeightCase{4, 0, false, 38.25},
                                           HeightCase{7, -40, true, 66.5}),
                         [](const auto& row) {
                             return CaseName(row.index, row.param.strings, "strings", "spacing",
                                             row.param.espPortees, row.param.notation ? "staff" : "");
                         });

struct FirstLineCase {
    const char* name;
    bool affTriplet;
    bool tripletFeel;
    int capo;
    bool multiTrack;
    int chords;
    int espTitle, espAuthor;
    // Expected y of the first string line in mm. The triplet-feel symbol or a capo note adds 8 mm,
    // but the capo does not in multitrack. One chord's list adds 15 mm. The two spacings add half
    // their sum, so (10 + 6) / 2 = 8.
    double y;
};

class PrintFirstLineTest : public PrintTest, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(PrintFirstLineTest, FirstStringLineOfPageOne)
{
    const FirstLineCase& c = GetParam();
    UseA4();
    Record();
    view.multiTrack = c.multiTrack;
    PrintSettings.AffTriplet_Prt = c.affTriplet;
    PrintSettings.Esp_Titre_Auteur_Prt = c.espTitle;
    PrintSettings.Esp_Auteur_Tab_Prt = c.espAuthor;
    song->Informations->TripletFeel = c.tripletFeel;
    song->FirstTrack->Capo = c.capo;
    // Default-built diagrams only take room in the chord list; their content is not checked.
    for (int i = 0; i < c.chords; ++i)
        PrintChords.push_back(TDiagramme());
    FillQuarters();
    // Pages 0 to 0 print the whole song. A null document means no NewPage calls are made.
    RunPrintLayout(0, 0, 1, nullptr);
    // The opening double bar line of bar 1 is the first filled shape, from the first string.
    const std::vector<CanvasCall> fills = canvas.CallsOf(CanvasOp::FillRect);
    ASSERT_FALSE(fills.empty());
    // Compared in device pixels through the same conversion the layout uses, so rounding cannot
    // differ.
    EXPECT_EQ(fills.front().Rect().Top, prt::Y(c.y)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintFirstLineTest,
    ::testing::Values(FirstLineCase{"plain", true, false, 0, false, 0, 0, 0, 62},
                      FirstLineCase{"triplet feel", true, true, 0, false, 0, 0, 0, 70},
                      FirstLineCase{"capo", true, false, 2, false, 0, 0, 0, 70},
                      FirstLineCase{"capo in multitrack", true, false, 2, true, 0, 0, 0, 62},
                      FirstLineCase{"symbols off", false, true, 2, false, 0, 0, 0, 62},
                      FirstLineCase{"one chord", true, false, 0, false, 1, 0, 0, 77},
                      FirstLineCase{"spacings", true, false, 0, false, 0, 10, 6, 70}),
    RowNames());

struct PageCase {
    int bars;
    int pages;
};

class PrintPageBreakTest : public PrintTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PrintPageBreakTest, PageCount)
{
    // Five bars a line, lines 43.75 mm apart; page 1 holds five lines (from 62 mm), the others
    // six (from 25 mm), within 297 - 15 - 10 mm.
    const PageCase& c = GetParam();
    UseA4();
    SetBarCount(c.bars);
    FillQuarters();
    // 25 bars fill page 1 and each later page holds 30 bars. That gives 26 → 2 pages, 55 → 2, 56 →
    // 3 and 85 → 3.
    EXPECT_EQ(CountPrintPages(), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintPageBreakTest,
                         ::testing::Values(PageCase{1, 1}, PageCase{25, 1}, PageCase{26, 2},
                                           PageCase{55, 2}, PageCase{56, 3}, PageCase{85, 3},
                                           PageCase{86, 4}),
                         [](const auto& row) { return CaseName(row.param.bars, "bars"); });

TEST_F(PrintTest, MarginsArePutBackAfterTheLayout)
{
    UseA4();
    PrintSettings.FullPage = false;
    PrintSettings.GlobalProportions_Prt = 20;
    ComputePrintScale();
    SetBarCount(30);
    FillQuarters();
    // A full copy of the settings, so every margin can be compared after the layout has run with a
    // zoomed, non-full-page setup.
    const TZoneImpression before = PrintSettings;
    CountPrintPages();
    EXPECT_EQ(PrintSettings.MargeGaucheLignes, before.MargeGaucheLignes);
    EXPECT_EQ(PrintSettings.MargeDroiteLignes, before.MargeDroiteLignes);
    EXPECT_EQ(PrintSettings.MargeHautePart, before.MargeHautePart);
    EXPECT_EQ(PrintSettings.MargeBassePart, before.MargeBassePart);
}

// ---------------------------------------------------------------------------------------------
// Chord list

namespace {

TDiagramme NamedChord(const QString& name)
{
    TDiagramme d;
    d.Name = name;
    // Only the name is checked by the tests; the frets just give the diagram something to draw.
    d.Frets = {0, 1, 0, 2, 3, -1, -1};
    return d;
}

// Centre x (device) of every recorded text of these names, in order.
std::vector<std::pair<int, int>> NameCentres(const RecordingCanvas& canvas, const QString& prefix)
{
    std::vector<std::pair<int, int>> out;
    // A separate canvas at the same font resolution measures each text. The recorded canvas's own
    // call list is left untouched.
    RecordingCanvas measure;
    measure.SetFontPixelsPerInch(canvas.FontPixelsPerInch());
    for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Text))
        if (c.Text.startsWith(prefix)) {
            measure.SetFont(c.Font);
            // The centre is the recorded start x plus half the measured text width. The y is the
            // recorded anchor point as it stands.
            out.emplace_back(c.Points[0].x() + measure.TextWidth(c.Text) / 2, c.Points[0].y());
        }
    return out;
}

} // namespace

TEST_F(PrintTest, ChordListRowsAreCentredAndTakeTheirHeight)
{
    UseA4();
    Record();
    // A 70 mm line holds five diagrams of 8 mm with their 5.33 mm gaps.
    PrintSettings.MargeGaucheLignes = 70;
    PrintSettings.MargeDroiteLignes = 70;
    for (int i = 1; i <= 7; ++i)
        PrintChords.push_back(NamedChord(QStringLiteral("Q%1").arg(i)));
    DrawChordListPrint();
    // One row takes 15 mm and each further row adds 5 x 8 / 3 ≈ 13.33 mm. Seven chords at five per
    // row make two rows, about 28.33 mm.
    EXPECT_NEAR(PrintSettings.ChordListHeight, 5 * 8 / 3.0 + 15, 1e-9);
    EXPECT_NEAR(ChordListHeightPrint(), PrintSettings.ChordListHeight, 1e-12);

    const auto centres = NameCentres(canvas, QStringLiteral("Q"));
    ASSERT_EQ(centres.size(), 7u);
    // One diagram plus one gap: 8 + 16/3 ≈ 13.33 mm. The gap is two thirds of the diagram width.
    const double step = 8 + 16 / 3.0;
    // Row 1 has five names centred on the page's 105 mm. Row 2 holds the remaining two, centred
    // the same way, half a step either side of 105.
    const double xs[7] = {105 - 2 * step, 105 - step, 105, 105 + step, 105 + 2 * step,
                          105 - step / 2, 105 + step / 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(centres[size_t(i)].first, DevX(xs[i]), 2) << "chord " << i + 1;
    // Row 2 lies 5d/3 = 13.33 mm under row 1; names start 0.25 r under the grid's bottom.
    EXPECT_EQ(centres[0].second, prt::Y(15 + 50 - 8 + 0.4));
    EXPECT_EQ(centres[5].second, prt::Y(15 + 50 - 8 + 40 / 3.0 + 0.4));
}

TEST_F(PrintTest, ChordListOfOneChordOrNone)
{
    UseA4();
    Record();
    PrintChords.push_back(NamedChord(QStringLiteral("Q1")));
    DrawChordListPrint();
    // A single row takes the base 15 mm and its only name sits at the centre of the page.
    EXPECT_NEAR(PrintSettings.ChordListHeight, 15, 1e-12);
    const auto centres = NameCentres(canvas, QStringLiteral("Q"));
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_NEAR(centres[0].first, DevX(105), 2);

    canvas.Clear();
    // With the list turned off, the height becomes 0 and nothing at all is drawn.
    PrintSettings.AffListChord_Prt = false;
    DrawChordListPrint();
    EXPECT_EQ(PrintSettings.ChordListHeight, 0);
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(PrintTest, ChordListHoldsAtLeastOneDiagramPerRow)
{
    // A width narrower than one diagram still yields one per row. At 190 mm with 16 mm diagrams,
    // seven take 7 x 16 + 6 x 10.67 = 176 mm, while eight would need about 202.7 mm.
    EXPECT_EQ(ChordListPerRow(5, 8), 1);
    EXPECT_EQ(ChordListPerRow(70, 8), 5);
    EXPECT_EQ(ChordListPerRow(190, 16), 7);
}

// ---------------------------------------------------------------------------------------------
// Frame and page loop

TEST_F(PrintTest, CentredPrintAreaAndItsFrame)
{
    UseA4();
    Record();
    PrintSettings.FullPage = false;
    PrintSettings.Center_Prt = true;
    PrintSettings.TracerCadre_Prt = true;
    PrintSettings.Largeur_Prt = 100;
    SetBarCount(4);
    FillQuarters();
    RunPrintLayout(0, 0, 1, nullptr);

    const std::vector<CanvasCall> rects = canvas.CallsOf(CanvasOp::Rectangle);
    // The frame is told apart from other rectangles by its clear brush and 1-pixel pen.
    const auto frame = std::find_if(rects.begin(), rects.end(), [](const CanvasCall& c) {
        return c.Brush.Style == BrushStyle::Clear && c.Pen.Width == 1;
    });
    ASSERT_NE(frame, rects.end());
    // The frame is expected from 50 to 160 mm, 110 mm wide and centred on A4's 105 mm. The lines
    // inside are inset 10 mm on each side.
    EXPECT_EQ(frame->Rect().Left, DevX(50));
    EXPECT_EQ(frame->Rect().Right, DevX(160));

    // The lines run from 60 to 150 mm: 90 mm wide, centred.
    int left = 1 << 30, right = 0;
    for (const CanvasCall& c : canvas.CallsOf(CanvasOp::FillRect)) {
        left = std::min(left, c.Rect().Left);
        right = std::max(right, c.Rect().Right);
    }
    EXPECT_NEAR(left, DevX(60), 1);
    // The right edge is expected one device pixel past 150 mm, within a pixel.
    EXPECT_NEAR(right, DevX(150) + 1, 1);
}

TEST_F(PrintTest, OnePageSongHasNoFooterLongerSongsOneOnEveryPage)
{
    UseA4();
    Record();
    song->Informations->Title = QStringLiteral("Song");
    song->FirstTrack->Name = QStringLiteral("Lead");
    SetBarCount(20);
    FillQuarters();
    RunPrintLayout(0, 0, 1, nullptr);
    // A one-page song draws no footer, so no text of the "title - page" form appears.
    for (const QString& t : Texts())
        EXPECT_FALSE(t.contains(QStringLiteral(" - "))) << t.toStdString();

    canvas.Clear();
    SetBarCount(60);
    FillQuarters();
    CountingDocument doc;
    const PrintRunResult r = RunPrintLayout(0, 0, 1, &doc);
    EXPECT_EQ(r.PageCount, 3);
    EXPECT_EQ(r.PagesDrawn, 3);
    // Three pages give two NewPage calls: the first page needs none.
    EXPECT_EQ(doc.newPages, 2);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(CountText(QStringLiteral("Song (Lead) - %1").arg(page)), 1) << page;

    canvas.Clear();
    view.multiTrack = true;
    RunPrintLayout(0, 0, 1, nullptr);
    // In multitrack, the footer leaves out the track name.
    EXPECT_TRUE(Drew(QStringLiteral("Song - 1")));
}

struct RangeCase {
    // Pages are numbered from 1; 0 to 0 means every page.
    int from, to;
    int drawn;
    int newPages;
    std::vector<int> footers;
};

class PrintRangeTest : public PrintTest, public ::testing::WithParamInterface<RangeCase> {};

// A range past the last page is cut at page 3, and a range starting after it draws nothing.
// NextBar is 61 in every case, so the layout always runs through every bar. NewPage is called once
// per page drawn after the first one.
TEST_P(PrintRangeTest, OnlyPagesOfTheRangeAreDrawnWithoutBlankSheets)
{
    const RangeCase& c = GetParam();
    UseA4();
    Record();
    song->Informations->Title = QStringLiteral("T");
    view.multiTrack = true;   // footers without a track name
    SetBarCount(60);          // three pages
    FillQuarters();
    CountingDocument doc;
    const PrintRunResult r = RunPrintLayout(c.from, c.to, 1, &doc);
    EXPECT_EQ(r.PageCount, 3);
    EXPECT_EQ(r.PagesDrawn, c.drawn);
    EXPECT_EQ(r.NextBar, 61);
    EXPECT_EQ(doc.newPages, c.newPages);
    std::vector<int> footers;
    for (const QString& t : Texts())
        if (t.startsWith(QStringLiteral("T - ")))
            footers.push_back(t.mid(4).toInt());
    EXPECT_EQ(footers, c.footers);
    if (c.drawn == 0) {
        EXPECT_TRUE(canvas.Calls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintRangeTest,
                         ::testing::Values(RangeCase{0, 0, 3, 2, {1, 2, 3}},
                                           RangeCase{1, 2, 2, 1, {1, 2}},
                                           RangeCase{2, 3, 2, 1, {2, 3}},
                                           RangeCase{2, 2, 1, 0, {2}},
                                           RangeCase{3, 9, 1, 0, {3}},
                                           RangeCase{4, 9, 0, 0, {}}),
                         [](const auto& row) {
                             return CaseName(row.index, "pages", row.param.from, "to", row.param.to);
                         });

TEST_F(PrintTest, PagesBeforeTheRangeAreLaidOutAsInAFullPrint)
{
    UseA4();
    Record();
    SetBarCount(60);
    FillQuarters();
    PageSplitter full(canvas);
    // A full run with page breaks recorded, to get page 2 as it is drawn in a complete print.
    RunPrintLayout(0, 0, 1, &full);
    ASSERT_EQ(full.breaks.size(), 2u);
    const std::vector<QString> pageTwo = full.TextsOfPage(1);

    canvas.Clear();
    PageSplitter part(canvas);
    RunPrintLayout(2, 2, 1, &part);
    // Printing page 2 alone must draw the same texts as page 2 of the full run. Page 1 is
    // therefore still laid out to find where page 2 begins.
    EXPECT_EQ(part.TextsOfPage(0), pageTwo);
    // Page 2 starts with the bar number of its first line.
    ASSERT_FALSE(pageTwo.empty());
    // Page 1 holds 25 bars, so page 2 opens with bar 26's number.
    EXPECT_EQ(pageTwo.front(), QStringLiteral("26"));
}

TEST_F(PrintTest, MultitrackLineGetsABracketJoiningItsTracks)
{
    UseA4();
    Record();
    view.multiTrack = true;
    SetTrackCount(3);
    // Track 2 is hidden, so the line holds only tracks 1 and 3.
    song->TrackAt(2)->ShownInMultitrack = false;
    SetBarCount(2);
    FillQuarters();
    RunPrintLayout(0, 0, 1, nullptr);
    // Tracks 1 and 3 are printed: 2 x 43.75 mm a line, the bracket from the first string of
    // track 1 to the last string of track 3, 0.6 mm left of the line.
    std::vector<CanvasCall> brackets;
    for (const CanvasCall& c : canvas.CallsOf(CanvasOp::Line))
        if (c.Pen.Width == prt::W(0.3))
            brackets.push_back(c);
    ASSERT_EQ(brackets.size(), 1u);
    const int x = prt::AbsX(PrintSettings.MargeGaucheLignes - 0.6);
    EXPECT_EQ(brackets[0].Points[0], QPoint(x, prt::Y(62)));
    // Track 3 starts 43.75 mm below track 1, and its last string lies 5 gaps of 2.75 mm further
    // down. The end point is expected one device pixel lower.
    EXPECT_EQ(brackets[0].Points[1], QPoint(x, prt::Y(62 + 43.75 + 5 * 2.75) + 1));
    // The hidden track gets no room: the two printed tracks take 2 x 43.75 mm.
    EXPECT_NEAR(song->TrackAt(1)->PrintHeight + song->TrackAt(3)->PrintHeight, 87.5, 1e-12);
}
