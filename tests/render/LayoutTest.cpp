// Layout of the score: track-block geometry, beat spacing, fixed widths, line breaking,
// linear mode and the change notifications.

#include "tests/common/CaseNames.h"
#include "tests/render/LayoutFixture.h"

using namespace layouttest;

namespace {

// ------------------------------------------------------------------------------------------
// Track-block geometry

struct GeometryCase {
    int espPortees;
    bool staff;
    int strings;
    int tabTop, tabBottom, tabRhythmY, tabBelowY, staffTop, staffBottom, staffStepBase, block;
};

class TrackGeometry : public ViewTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(TrackGeometry, FollowsSpacingStaffAndStringCount)
{
    const GeometryCase& c = GetParam();
    ScreenSettings.EspPortees = c.espPortees;
    view->ShowNotation = c.staff ? 1 : 0;
    cPiste& track = *song->FirstTrack;
    track.StringCount = c.strings;
    view->ComputeTrackLayout(&track);
    const TParamEcran& p = ScreenSettings;
    EXPECT_EQ(p.TabAboveStaff, 1);
    EXPECT_EQ(p.TabTop, c.tabTop);
    EXPECT_EQ(p.TabBottom, c.tabBottom);
    EXPECT_EQ(p.TabRhythmY, c.tabRhythmY);
    EXPECT_EQ(p.TabBelowY, c.tabBelowY);
    EXPECT_EQ(p.StaffTop, c.staffTop);
    EXPECT_EQ(p.StaffBottom, c.staffBottom);
    EXPECT_EQ(p.StaffStepBase, c.staffStepBase);
    EXPECT_EQ(p.TrackBlockHeight, c.block);
    EXPECT_EQ(p.StaffBlockHeight, 80);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackGeometry,
    ::testing::Values(
        // Default spacing 100: staff shown, six strings.
        GeometryCase{100, true, 6, 70, 120, 140, 147, 210, 238, 343, 280},
        // Staff hidden: 110 pixels less, the staff geometry starts at 0.
        GeometryCase{100, false, 6, 70, 120, 140, 147, 0, 28, 133, 170},
        GeometryCase{100, true, 4, 70, 100, 120, 127, 210, 238, 343, 280},
        GeometryCase{100, true, 7, 70, 130, 150, 157, 210, 238, 343, 280},
        // Half of an odd spacing rounds to even: 101 / 2 = 50.5 -> 50, 103 / 2 = 51.5 -> 52.
        GeometryCase{101, true, 6, 70, 120, 140, 147, 211, 239, 344, 281},
        GeometryCase{103, false, 6, 72, 122, 142, 149, 0, 28, 133, 173}),
    [](const auto& row) {
        return CaseName(row.index, "spacing", row.param.espPortees, row.param.strings, "strings",
                        row.param.staff ? "staff" : "no_staff");
    });

// ------------------------------------------------------------------------------------------
// Spacing unit

struct UnitCase {
    int coefEspAff;
    double smallest;
    int unit;
};

class SpacingUnitTable : public ViewTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(SpacingUnitTable, GivesTheWidthOfTheShortestBeat)
{
    ScreenSettings.CoefEspAff = GetParam().coefEspAff;
    EXPECT_EQ(view->SpacingUnit(GetParam().smallest), GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpacingUnitTable,
    ::testing::Values(UnitCase{5, 15, 12}, UnitCase{5, 60, 12}, UnitCase{5, 61, 15},
                      UnitCase{5, 120, 15}, UnitCase{5, 240, 20}, UnitCase{5, 480, 25},
                      UnitCase{5, 481, 30}, UnitCase{5, 2880, 30},
                      // Coefficient 10: factor 1.5 (22.5 and 37.5 round to even).
                      UnitCase{10, 60, 18}, UnitCase{10, 120, 22}, UnitCase{10, 240, 30},
                      UnitCase{10, 480, 38}, UnitCase{10, 960, 45},
                      // Coefficient 0: factor 0.5.
                      UnitCase{0, 480, 12}),
    [](const auto& row) {
        return CaseName(row.index, "coef", row.param.coefEspAff, "shortest", row.param.smallest);
    });

// ------------------------------------------------------------------------------------------
// Beat positions inside a bar

struct SpacingCase {
    const char* name;
    std::vector<int> durations;
    std::vector<int> layoutX;
    double beatsWidth;
};

class BeatSpacing : public ViewTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(BeatSpacing, DefaultProportions)
{
    const SpacingCase& c = GetParam();
    cMesurePiste& cell = *song->FirstBar->FirstCell;
    cell.DeleteAllBeats();
    cAccord* last = nullptr;
    for (int d : c.durations) {
        last = cell.InsertBeatAfter(last);
        cell.ResetBeat(*last, 6);
        last->Status = BeatNormal;
        last->Duration = int8_t(d);
        last->ComputeTicks(false);
    }
    view->LayoutBar(*song->FirstBar);
    std::vector<int> xs;
    for (const cAccord* b = cell.FirstBeat; b; b = b->Next)
        xs.push_back(b->LayoutX);
    EXPECT_EQ(xs, c.layoutX) << c.name;
    EXPECT_NEAR(song->FirstBar->BeatsWidth, c.beatsWidth, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeatSpacing,
    ::testing::Values(
        SpacingCase{"four quarters", {0, 0, 0, 0}, {0, 25, 50, 75}, 100},
        // A half note is sqrt(2) quarter units wide with the default exponent 0.5.
        SpacingCase{"half and two quarters", {-1, 0, 0}, {0, 35, 60}, 25 * std::sqrt(2.0) + 50},
        SpacingCase{"eight eighths", {1, 1, 1, 1, 1, 1, 1, 1}, {0, 20, 40, 60, 80, 100, 120, 140}, 160},
        // Shortest a sixteenth (120 ticks): unit 15; an eighth is sqrt(2) units.
        SpacingCase{"eighth and sixteenths", {1, 2, 2}, {0, 21, 36}, 15 * std::sqrt(2.0) + 30},
        // Shortest a 64th (30 ticks): unit 12.
        SpacingCase{"quarter and 64th", {0, 4}, {0, 48}, 12 * std::sqrt(16.0) + 12},
        SpacingCase{"whole note", {-2}, {0}, 30}),
    RowNames());

TEST_F(ViewTest, ShortestBeatIsClampedTo15And2880Ticks)
{
    cMesurePiste& cell = *song->FirstBar->FirstCell;
    SetBeats(cell, {DurQuarter, DurQuarter});
    cell.Beat(1)->Ticks = 3840;
    cell.Beat(2)->Ticks = 3840;
    view->LayoutBar(*song->FirstBar);
    // Both beats are spaced as if the shortest were 2880 ticks (unit 30).
    EXPECT_EQ(cell.Beat(2)->LayoutX, int(std::nearbyint(30 * std::sqrt(3840.0 / 2880))));

    cell.Beat(1)->Ticks = 10;
    cell.Beat(2)->Ticks = 10;
    view->LayoutBar(*song->FirstBar);
    // Shorter than 15 ticks: spaced as if they were 15 ticks long (unit 12).
    EXPECT_NEAR(song->FirstBar->BeatsWidth, 2 * 12 * std::sqrt(10.0 / 15), 1e-9);
}

TEST_F(ViewTest, BarWithoutBeatsHasNoBeatWidth)
{
    song->FirstBar->FirstCell->DeleteAllBeats();
    view->LayoutBar(*song->FirstBar);
    EXPECT_EQ(song->FirstBar->BeatsWidth, 0);
}

TEST_F(ViewTest, MultitrackWithTwoShownTracksIsStrictlyProportional)
{
    SetTrackCount(2);
    for (cPiste* t = song->FirstTrack; t; t = t->Next)
        t->ShownInMultitrack = true;
    view->MultiTrack = 1;
    view->CountVisibleTracks();
    cMesure& bar = *song->FirstBar;
    SetBeats(*bar.Cell(1), {DurHalf, DurHalf});
    SetBeats(*bar.Cell(2), {1, 1, 1, 1, 1, 1, 1, 1});
    ScreenSettings.RowHeight = 280;
    view->LayoutBar(bar);
    // Shortest an eighth: unit 20; a half is four eighths, so 80 pixels (k = 1).
    EXPECT_EQ(bar.Cell(1)->Beat(2)->LayoutX, 80);
    EXPECT_EQ(bar.Cell(2)->Beat(8)->LayoutX, 140);
    EXPECT_EQ(bar.BeatsWidth, 160);
    EXPECT_EQ(song->TrackAt(1)->ShownRank, 1);
    EXPECT_EQ(song->TrackAt(2)->ShownRank, 2);
    EXPECT_EQ(song->TrackAt(1)->RowTop, 0);
    EXPECT_EQ(song->TrackAt(2)->RowTop, 280);

    // One shown track only: the default exponent applies again (two halves, unit 30).
    song->TrackAt(2)->ShownInMultitrack = false;
    bar.Cell(2)->Beat(1)->Ticks = 240;   // hidden: not counted
    view->LayoutBar(bar);
    EXPECT_EQ(bar.Cell(1)->Beat(2)->LayoutX, 30);
    EXPECT_EQ(bar.BeatsWidth, 60);
}

TEST_F(ViewTest, RegularSpacingEvensTheCursorBarUnlessPlaying)
{
    SetBarCount(2);
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        SetBeats(*b->FirstCell, {DurHalf, DurQuarter, 1, 1});
    PutCursor(1, 1);
    view->RegularSpacing = 1;
    view->LayoutBar(*song->BarAt(1));
    view->LayoutBar(*song->BarAt(2));
    std::vector<int> cursorBar, otherBar;
    for (const cAccord* b = song->BarAt(1)->FirstCell->FirstBeat; b; b = b->Next)
        cursorBar.push_back(b->LayoutX);
    for (const cAccord* b = song->BarAt(2)->FirstCell->FirstBeat; b; b = b->Next)
        otherBar.push_back(b->LayoutX);
    EXPECT_EQ(cursorBar, (std::vector<int>{0, 25, 50, 75}));
    EXPECT_EQ(otherBar, (std::vector<int>{0, 40, 68, 88}));   // unit 20: 2, sqrt 2, 1, 1

    FakeMidi midi;
    midi.playing = true;
    MidiGuard guard(&midi);
    view->LayoutBar(*song->BarAt(1));
    EXPECT_EQ(song->BarAt(1)->FirstCell->Beat(2)->LayoutX, 40);
}

// ------------------------------------------------------------------------------------------
// Fixed widths

struct FixedCase {
    const char* name;
    int bar;                 // 1 or 2
    bool repeatStart;
    int repeatClose;
    int numerator;           // of bar 2 (bar 1 stays 4/4)
    int key;                 // of the bar
    bool staff;
    int fixed;
};

class FixedWidth : public ViewTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedWidth, CountsBarLinesRepeatsAndSignatures)
{
    const FixedCase& c = GetParam();
    SetBarCount(2);
    cMesure& bar = *song->BarAt(c.bar);
    bar.RepeatStart = c.repeatStart;
    bar.RepeatClose = uint8_t(c.repeatClose);
    bar.Key = int8_t(c.key);
    if (c.bar == 2)
        bar.Numerator = uint8_t(c.numerator);
    view->ShowNotation = c.staff ? 1 : 0;
    view->LayoutBar(bar);
    EXPECT_EQ(bar.FixedWidth, c.fixed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedWidth,
    ::testing::Values(
        // First bar: 23 + 5, and 20 for the time signature (and clef room with the staff).
        FixedCase{"first bar", 1, false, 0, 4, 0, true, 48},
        FixedCase{"first bar without staff", 1, false, 0, 4, 0, false, 48},
        FixedCase{"first bar opening a repeat", 1, true, 0, 4, 0, true, 53},
        FixedCase{"first bar with two sharps", 1, false, 0, 4, 2, true, 60},
        FixedCase{"first bar closing a repeat", 1, false, 2, 4, 0, true, 58},
        FixedCase{"following bar", 2, false, 0, 4, 0, true, 23},
        FixedCase{"following bar opening a repeat", 2, true, 0, 4, 0, true, 33},
        FixedCase{"following bar closing a repeat", 2, false, 1, 4, 0, true, 33},
        FixedCase{"following bar with both repeats", 2, true, 3, 4, 0, true, 43},
        FixedCase{"following bar in 3/4", 2, false, 0, 3, 0, true, 43},
        FixedCase{"following bar changing key", 2, false, 0, 4, -3, true, 41},
        FixedCase{"following bar changing key, staff hidden", 2, false, 0, 4, -3, false, 23}),
    RowNames());

// ------------------------------------------------------------------------------------------
// Line breaking

class LineBreaking : public ViewTest {
protected:
    void TenBars()
    {
        SetBarCount(10);
        FillQuarters();
        PutCursor(1, 1);
        view->TrackChanged(song->FirstTrack);
    }
};

TEST_F(LineBreaking, TenBarsIn800PixelsBreakAfterBarSix)
{
    box.width = 800;
    TenBars();
    // Available 770: bar 1 is 148 wide, the others 123: six bars make 763, seven 886.
    const double stretch = (770.0 - 163) / 600;
    std::vector<int> lines;
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        lines.push_back(b->LineNo);
    EXPECT_EQ(lines, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2}));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_DOUBLE_EQ(song->BarAt(i)->Stretch, stretch) << i;
        EXPECT_EQ(song->BarAt(i)->PosY, 0);
    }
    EXPECT_DOUBLE_EQ(song->BarAt(1)->PosX, 0);
    EXPECT_DOUBLE_EQ(song->BarAt(2)->PosX, 100 * stretch + 48);
    EXPECT_DOUBLE_EQ(song->BarAt(6)->PosX, 500 * stretch + 48 + 4 * 23);
    // The justified line ends exactly at the available width.
    const cMesure& six = *song->BarAt(6);
    EXPECT_NEAR(six.PosX + six.BeatsWidth * six.Stretch + six.FixedWidth, 770, 1e-9);
    // The last line is not widened and starts one row lower.
    for (int i = 7; i <= 10; ++i) {
        EXPECT_EQ(song->BarAt(i)->Stretch, 1.0) << i;
        EXPECT_EQ(song->BarAt(i)->PosY, 280);
    }
    EXPECT_DOUBLE_EQ(song->BarAt(8)->PosX, 123);
    EXPECT_EQ(box.vMax, 1);
    EXPECT_TRUE(box.vEnabled);
}

struct WidthCase {
    const char* name;
    int boxWidth;
    std::vector<int> lines;       // line of each bar
    std::vector<double> stretch;  // stretch of each bar
};

class LineBreakingWidths : public LineBreaking, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(LineBreakingWidths, BreakAndJustify)
{
    const WidthCase& c = GetParam();
    box.width = c.boxWidth;
    SetBarCount(int(c.lines.size()));
    FillQuarters();
    PutCursor(1, 1);
    view->TrackChanged(song->FirstTrack);
    for (size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(song->BarAt(int(i) + 1)->LineNo, c.lines[i]) << c.name << " bar " << i + 1;
        EXPECT_NEAR(song->BarAt(int(i) + 1)->Stretch, c.stretch[i], 1e-12) << c.name << " bar " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakingWidths,
    ::testing::Values(
        // 148 + 123 = 271 exactly fills a box of 301: the second bar goes to the next line.
        WidthCase{"exact width", 301, {1, 2, 2}, {(271.0 - 48) / 100, 1, 1}},
        WidthCase{"one pixel more", 302, {1, 1, 2}, {(272.0 - 71) / 200, (272.0 - 71) / 200, 1}},
        // A bar wider than the room stands alone, compressed, also on the last line.
        WidthCase{"too narrow", 150, {1, 2}, {(120.0 - 48) / 100, (120.0 - 23) / 100}},
        // Fixed parts wider than the room: natural width, never a stretch of zero or below.
        // (Bar 2 still has 7 pixels for its beats: compressed, not reversed.)
        WidthCase{"narrower than the fixed part", 60, {1, 2}, {1, 0.07}},
        WidthCase{"no room at all", 10, {1, 2, 3}, {1, 1, 1}}),
    RowNames());

TEST_F(LineBreaking, BarChangedRebreaksFromTheLineBeforeAndStopsWhenUnchanged)
{
    box.width = 800;
    SetBarCount(30);
    FillQuarters();
    PutCursor(1, 1);
    view->TrackChanged(song->FirstTrack);
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        b->Redraw = 0;

    // Bar 14 (line 3) gets an eighth more: its width grows, its line is justified again.
    cMesurePiste& cell = *song->BarAt(14)->FirstCell;
    PutCursor(14, 1);
    view->PendingBar = &cell;   // the refresh after the cursor came here
    SetBeats(cell, {DurQuarter, DurQuarter, DurQuarter, 1, 1});
    view->BarChanged(&cell);
    std::vector<int> redrawn;
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        if (b->Redraw)
            redrawn.push_back(b->Number);
    // Lines 3 (bars 13-18) repaint; line 2 was laid out again but kept its place.
    EXPECT_EQ(redrawn, (std::vector<int>{13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(song->BarAt(19)->LineNo, 4);
}

TEST_F(LineBreaking, RedrawFlagsAccumulateUntilPainted)
{
    box.width = 800;
    TenBars();
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        b->Redraw = 0;
    // A wider bar 3 pushes bar 6 onto line 2.
    SetBeats(*song->BarAt(3)->FirstCell, {1, 1, 1, 1, 1, 1, 1, 1});
    view->BarChanged(song->BarAt(3)->FirstCell);
    ASSERT_EQ(song->BarAt(6)->LineNo, 2);
    ASSERT_EQ(song->BarAt(6)->Redraw, 1);
    // A second relayout before any paint finds bar 6 where the first one put it; its line
    // must still be painted.
    view->BarChanged(song->BarAt(3)->FirstCell);
    EXPECT_EQ(song->BarAt(6)->Redraw, 1);
    EXPECT_EQ(song->BarAt(10)->Redraw, 1);
    view->Paint(false);
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        EXPECT_EQ(b->Redraw, 0) << b->Number;
}

TEST_F(LineBreaking, MultitrackLinesHoldOneRowPerShownTrack)
{
    box.width = 800;
    SetBarCount(10);
    SetTrackCount(3);
    FillQuarters();
    song->TrackAt(1)->ShownInMultitrack = true;
    song->TrackAt(3)->ShownInMultitrack = true;
    view->MultiTrack = 1;
    view->CountVisibleTracks();
    ASSERT_EQ(view->VisibleTrackCount, 2);
    PutCursor(1, 1);
    view->TrackChanged(song->FirstTrack);
    EXPECT_EQ(song->BarAt(7)->LineNo, 2);
    EXPECT_EQ(song->BarAt(7)->PosY, 2 * 280);
    EXPECT_EQ(song->TrackAt(3)->ShownRank, 2);
    EXPECT_EQ(song->TrackAt(3)->RowTop, 280);
    EXPECT_EQ(box.vMax, 3);   // two lines of two rows
}

TEST_F(LineBreaking, NotLaidOutBarBreaksFromLineOne)
{
    box.width = 800;
    TenBars();
    cMesure* inserted = song->InsertBarBefore(song->BarAt(9));
    song->ResetBarHeader(inserted);
    SetBeats(*inserted->FirstCell, {DurQuarter, DurQuarter, DurQuarter, DurQuarter});
    ASSERT_EQ(inserted->LineNo, 1);
    view->BarChanged(inserted->FirstCell);
    std::vector<int> lines;
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        lines.push_back(b->LineNo);
    EXPECT_EQ(lines, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
}

TEST_F(LineBreaking, PendingBarThatWasDeletedIsIgnored)
{
    box.width = 800;
    TenBars();
    view->PendingBar = song->BarAt(10)->FirstCell;
    song->DeleteBar(song->BarAt(10));
    view->BarChanged(song->BarAt(2)->FirstCell);
    EXPECT_EQ(view->PendingBar, nullptr);
    EXPECT_EQ(song->BarAt(9)->LineNo, 2);
}

TEST_F(LineBreaking, BusySongIsLeftAlone)
{
    box.width = 800;
    TenBars();
    song->Busy = true;
    song->BarAt(1)->LineNo = 7;
    view->TrackChanged(song->FirstTrack);
    view->BarChanged(song->BarAt(1)->FirstCell);
    song->Busy = false;
    EXPECT_EQ(song->BarAt(1)->LineNo, 7);
}

// ------------------------------------------------------------------------------------------
// Linear mode

TEST_F(ViewTest, LinearModePutsAllBarsOnOneLine)
{
    box.width = 800;
    SetBarCount(10);
    FillQuarters();
    PutCursor(1, 1);
    view->PageMode = 0;
    view->TrackChanged(song->FirstTrack);
    double x = 0;
    for (cMesure* b = song->FirstBar; b; b = b->Next) {
        EXPECT_DOUBLE_EQ(b->PosX, x) << b->Number;
        EXPECT_EQ(b->PosY, 0);
        x += b->BeatsWidth + b->FixedWidth;
    }
    EXPECT_DOUBLE_EQ(view->LinearWidth, 148 + 9 * 123);
    // Horizontal range: round(1255 + 25) - 800; large change: width - 30.
    EXPECT_EQ(box.hMax, 480);
    EXPECT_EQ(box.hLarge, 770);
    EXPECT_TRUE(box.hEnabled);
    EXPECT_EQ(box.vMax, 0);
    EXPECT_FALSE(box.vEnabled);
}

struct LinearRangeCase {
    int boxWidth;
    int tracksShown;     // 0: single-track view
    int hMax;
    bool hEnabled;
    int vMax;
};

class LinearRanges : public ViewTest, public ::testing::WithParamInterface<LinearRangeCase> {};

TEST_P(LinearRanges, FollowWidthAndShownTracks)
{
    const LinearRangeCase& c = GetParam();
    box.width = c.boxWidth;
    SetBarCount(4);
    SetTrackCount(3);
    FillQuarters();
    if (c.tracksShown > 0) {
        for (int t = 1; t <= c.tracksShown; ++t)
            song->TrackAt(t)->ShownInMultitrack = true;
        view->MultiTrack = 1;
        view->CountVisibleTracks();
    }
    PutCursor(1, 1);
    view->PageMode = 0;
    view->TrackChanged(song->FirstTrack);
    // Four bars: 148 + 3 x 123 = 517 pixels, plus 25.
    EXPECT_EQ(box.hMax, c.hMax);
    EXPECT_EQ(box.hEnabled, c.hEnabled);
    EXPECT_EQ(box.vMax, c.vMax);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearRanges,
                         ::testing::Values(LinearRangeCase{400, 0, 142, true, 0},
                                           LinearRangeCase{542, 0, 0, false, 0},
                                           LinearRangeCase{1000, 0, 0, false, 0},
                                           LinearRangeCase{400, 3, 142, true, 2},
                                           LinearRangeCase{400, 2, 142, true, 1}),
                         [](const auto& row) {
                             return CaseName(row.index, "width", row.param.boxWidth, "tracks",
                                             row.param.tracksShown);
                         });

// ------------------------------------------------------------------------------------------
// Notifications and panel

TEST_F(ViewTest, TrackPanelHeightCapsAtTwelveTracks)
{
    SetTrackCount(15);
    view->SetTrackPanelHeight(false);
    EXPECT_EQ(box.trackPanelHeight, 12 * 20 + 54);
    view->SetTrackPanelHeight(true);
    EXPECT_EQ(box.trackPanelHeight, 15 * 20 + 54);
}

TEST_F(ViewTest, ModelRefreshReachesTheController)
{
    SetBarCount(3);
    FillQuarters();
    PutCursor(2, 1);
    box.width = 800;
    // The song's refresh records the cursor's cell as the pending bar and paints.
    song->RefreshView();
    EXPECT_EQ(view->PendingBar, song->CellAt(2, 1));
    View().ForceRepaint();
    EXPECT_EQ(view->ForceRepaint, 1);
    View().TrackChanged(song->FirstTrack);
    EXPECT_EQ(song->BarAt(3)->PosX, 148 + 123);
    EXPECT_TRUE(View().ShowNotation());
    view->ShowNotation = 0;
    EXPECT_FALSE(View().ShowNotation());
}

TEST_F(ViewTest, BarChangedMakesTheToolViewsForgetTheirBeat)
{
    struct Tools : NullToolServices {
        int forgets = 0;
        void ForgetShownCell() override { ++forgets; }
    } tools;
    ToolGuard guard(&tools);
    view->BarChanged(song->FirstBar->FirstCell);
    EXPECT_EQ(tools.forgets, 1);
}

TEST_F(ViewTest, ControllerUninstallsItselfWhenFreed)
{
    // While it lives, the model reaches this controller through View().
    view->ShowNotation = 0;
    view->ForceRepaint = 0;
    EXPECT_FALSE(View().ShowNotation());
    View().ForceRepaint();
    EXPECT_EQ(view->ForceRepaint, 1);

    // A second controller takes its place; freeing the first, no longer installed, leaves the
    // second where it is.
    auto second = std::make_unique<cAffichage>();
    second->ShowNotation = 0;
    second->ForceRepaint = 0;
    view.reset();
    View().ForceRepaint();
    EXPECT_EQ(second->ForceRepaint, 1);
    EXPECT_FALSE(View().ShowNotation());

    // Freeing the installed one leaves the do-nothing view: the model's calls reach no
    // controller any more (the staff counts as shown, the track layout is not computed).
    ScreenSettings.TrackBlockHeight = -1;
    second.reset();
    EXPECT_TRUE(View().ShowNotation());
    View().ComputeTrackLayout(song->FirstTrack);
    View().TrackChanged(song->FirstTrack);
    EXPECT_EQ(ScreenSettings.TrackBlockHeight, -1);
}

TEST_F(ViewTest, LayoutBeforeAnyPaintKeepsLinesApart)
{
    ScreenSettings.RowHeight = 0;
    box.width = 200;   // one bar a line
    SetBarCount(3);
    FillQuarters();
    PutCursor(1, 1);
    view->TrackChanged(song->FirstTrack);
    EXPECT_EQ(song->BarAt(2)->PosY, 280);
    EXPECT_EQ(song->BarAt(3)->PosY, 560);
}

} // namespace
