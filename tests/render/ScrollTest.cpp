// Scroll ranges and the automatic scrolling that keeps the edit cursor in view.

#include "tests/common/CaseNames.h"
#include "tests/render/LayoutFixture.h"

using namespace layouttest;

namespace {

// Twenty bars of four quarters at 800 pixels: lines of six bars (bars 1-6, 7-12, 13-18,
// 19-20), each one track block (280 pixels) high.
class PageScroll : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        QuarterBarsIn800x600(20);
        box.keepVisible = false;
        view->TrackChanged(song->FirstTrack);
        box.keepVisible = true;
        Config = std::make_unique<cConfig>();
        Config->TypeScrolling = 1;
    }
};

TEST_F(PageScroll, RangeCountsTrackBlocks)
{
    EXPECT_EQ(song->LastBar()->LineNo, 4);
    EXPECT_EQ(box.vMax, 3);
    EXPECT_EQ(box.vLarge, 1);
    EXPECT_TRUE(box.vEnabled);
}

struct VerticalCase {
    const char* name;
    int cursorBar;
    int startPosition;
    int height;
    bool playing;
    int typeScrolling;
    int position;
};

class AutoScrollVerticalCases : public PageScroll,
                                public ::testing::WithParamInterface<VerticalCase> {};

TEST_P(AutoScrollVerticalCases, BringsTheCursorBlockIntoView)
{
    const VerticalCase& c = GetParam();
    box.height = c.height;
    box.vPos = c.startPosition;
    Config->TypeScrolling = c.typeScrolling;
    FakeMidi midi;
    midi.playing = c.playing;
    MidiGuard guard(&midi);
    PutCursor(c.cursorBar, 1);
    view->AutoScrollVertical();
    EXPECT_EQ(box.vPos, c.position) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoScrollVerticalCases,
    ::testing::Values(
        // Line 3 (top 560) in a 600-pixel view: least scroll trunc((560+280-600)/280)+1 = 1.
        VerticalCase{"below the view", 13, 0, 600, false, 1, 1},
        VerticalCase{"line 4 below the view", 19, 0, 600, false, 1, 2},
        VerticalCase{"already visible", 13, 1, 600, false, 1, 1},
        VerticalCase{"above the view", 7, 3, 600, false, 1, 1},
        // Playing, screen per screen: a block leaving the view goes to the top.
        VerticalCase{"playing below the view", 19, 0, 600, true, 1, 3},
        VerticalCase{"playing and visible", 7, 0, 600, true, 1, 0},
        // Staff per staff: the played row always goes to the top.
        VerticalCase{"staff per staff", 7, 0, 600, true, 2, 1},
        VerticalCase{"staff per staff, editing", 7, 0, 600, false, 2, 0},
        // A view lower than one block shows the block's top.
        VerticalCase{"low view", 13, 0, 200, false, 1, 2},
        VerticalCase{"low view above", 1, 3, 200, false, 1, 0}),
    RowNames());

TEST_F(PageScroll, NothingWhenTheScoreFitsTheView)
{
    box.vMax = 0;
    box.vPos = 0;
    PutCursor(20, 1);
    view->AutoScrollVertical();
    EXPECT_EQ(box.vPos, 0);
}

TEST_F(PageScroll, BarChangedScrollsOnlyWithTheKeepVisibleButtonDown)
{
    PutCursor(19, 1);
    box.keepVisible = false;
    view->BarChanged(song->Cursor.Cell);
    EXPECT_EQ(box.vPos, 0);
    box.keepVisible = true;
    view->BarChanged(song->Cursor.Cell);
    EXPECT_EQ(box.vPos, 2);
}

TEST_F(PageScroll, MultitrackCountsTheCursorTrackRank)
{
    SetTrackCount(3);
    FillQuarters();
    for (cPiste* t = song->FirstTrack; t; t = t->Next)
        t->ShownInMultitrack = true;
    view->MultiTrack = 1;
    view->CountVisibleTracks();
    PutCursor(1, 3);
    box.keepVisible = false;
    view->TrackChanged(song->FirstTrack);
    EXPECT_EQ(box.vMax, 4 * 3 - 1);
    // Track 3 of line 1 lies at 560: one block of scroll shows it whole in 600 pixels.
    view->AutoScrollVertical();
    EXPECT_EQ(box.vPos, 1);
    PutCursor(7, 2);   // line 2, rank 2: top 3 x 280 + 280 = 1120
    view->AutoScrollVertical();
    EXPECT_EQ(box.vPos, 3);
}

// Linear mode: twenty bars on one line, 2510 pixels wide.
class LinearScroll : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        box.width = 800;
        SetBarCount(20);
        FillQuarters();
        PutCursor(1, 1);
        view->PageMode = 0;
        box.keepVisible = false;
        view->TrackChanged(song->FirstTrack);
        box.keepVisible = true;
    }
};

TEST_F(LinearScroll, Ranges)
{
    EXPECT_DOUBLE_EQ(view->LinearWidth, 148 + 19 * 123);
    EXPECT_EQ(box.hMax, 2510 - 800);
    EXPECT_EQ(box.hLarge, 770);
}

struct HorizontalCase {
    const char* name;
    int bar, beat;
    int startPosition;
    bool playing;
    int position;
};

class AutoScrollHorizontalCases : public LinearScroll,
                                  public ::testing::WithParamInterface<HorizontalCase> {};

TEST_P(AutoScrollHorizontalCases, BringsTheCursorBeatIntoView)
{
    const HorizontalCase& c = GetParam();
    box.hPos = c.startPosition;
    FakeMidi midi;
    midi.playing = c.playing;
    MidiGuard guard(&midi);
    PutCursor(c.bar, 1, c.beat);
    view->AutoScrollHorizontal();
    EXPECT_EQ(box.hPos, c.position) << c.name;
}

// Bar 10 starts at 148 + 8 x 123 = 1132; its beat 3 lies at 15 + 1132 + 23 + 50 = 1220.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoScrollHorizontalCases,
    ::testing::Values(
        // Right of the view: the beat goes to the right margin (70 pixels in).
        HorizontalCase{"right of the view", 10, 3, 0, false, 1220 + 70 - 800},
        // During playback it goes to the left margin.
        HorizontalCase{"playing, right of the view", 10, 3, 0, true, 1220 - 70},
        HorizontalCase{"left of the view", 10, 3, 1200, false, 1220 - 70},
        HorizontalCase{"visible", 10, 3, 500, false, 500},
        // The first bar's beats: 15 + 0 + 23 + 10 + 20 (header) = 68, left of margin + h.
        HorizontalCase{"first beat", 1, 1, 300, false, 0}),
    RowNames());

TEST_F(LinearScroll, MultitrackAlsoScrollsToTheCursorTrack)
{
    SetTrackCount(4);
    FillQuarters();
    for (cPiste* t = song->FirstTrack; t; t = t->Next)
        t->ShownInMultitrack = true;
    view->MultiTrack = 1;
    view->CountVisibleTracks();
    box.height = 600;
    PutCursor(1, 4);
    view->TrackChanged(song->FirstTrack);
    EXPECT_EQ(box.vMax, 3);
    // Track 4 lies at 840: least scroll trunc((840 + 280 - 600) / 280) + 1 = 2.
    EXPECT_EQ(box.vPos, 2);
}

TEST_F(LinearScroll, ScrollsRightBeforeTheCursorBarWasEverDrawn)
{
    // The stretch of a bar never broken into page lines must not hide the beat's offset.
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        b->Stretch = 0;
    PutCursor(10, 1, 3);
    view->TrackChanged(song->FirstTrack);
    EXPECT_EQ(box.hPos, 1220 + 70 - 800);
}

} // namespace
