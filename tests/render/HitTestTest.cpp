// A click on the score: which track, bar, beat, string or staff step it lands on, and what
// else it does (playback, entry beats, the end of a track, double-click targets).

#include "tests/render/LayoutFixture.h"

#include "model/cDiagramme.h"
#include "tests/common/CaseNames.h"

using namespace layouttest;

namespace {

// Ten bars of four quarters at 800 x 600, drawn once so that the beats have their drawn x.
// Line 1 holds bars 1-6 (stretch 607/600), line 2 bars 7-10 at y 280.
// Bar 1 beats are drawn at x 63, 88, 114, 139; bar 2 at 187, 212, 238, 263; bar 7 at 38, 63,
// 88, 113. Strings lie at y 70, 80 .. 120; the staff from 210 (step 38) to 238 (step 30).
class Click : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        QuarterBarsIn800x600(10);
        Layout();
    }

    void Layout()
    {
        box.keepVisible = false;
        view->TrackChanged(song->FirstTrack);
        view->ForceRepaint = 1;
        view->Paint(false);
        box.keepVisible = true;
    }

    struct Where {
        int track, bar, beat, string;
    };
    Where Cursor() const
    {
        return {song->Cursor.TrackNo, song->Cursor.BarNo, song->Cursor.BeatNo, song->Cursor.StringNo};
    }

    FakeMidi midi;
};

TEST_F(Click, DrawnPositionsAreAsDescribed)
{
    std::vector<int> xs;
    for (int bar : {1, 2, 7})
        for (const cAccord* b = song->CellAt(bar, 1)->FirstBeat; b; b = b->Next)
            xs.push_back(b->DrawnX);
    EXPECT_EQ(xs, (std::vector<int>{63, 88, 114, 139, 187, 212, 238, 263, 38, 63, 88, 113}));
}

struct ClickCase {
    const char* name;
    int x, y, scroll;
    int bar, beat, string;   // string < 0: staff position -string
};

class ClickCases : public Click, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickCases, MoveTheCursorThere)
{
    const ClickCase& c = GetParam();
    box.vMax = 1;
    box.vPos = c.scroll;
    MidiGuard guard(&midi);
    view->HitTest(c.x, c.y);
    const Where w = Cursor();
    EXPECT_EQ(w.track, 1) << c.name;
    EXPECT_EQ(w.bar, c.bar) << c.name;
    EXPECT_EQ(w.beat, c.beat) << c.name;
    EXPECT_EQ(w.string, c.string) << c.name;
    EXPECT_EQ(song->Cursor.Cell, song->CellAt(c.bar, 1)) << c.name;
    EXPECT_EQ(song->Cursor.Beat, song->Cursor.Cell->Beat(c.beat)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickCases,
    ::testing::Values(
        ClickCase{"on string 3 of bar 2, beat 2", 212, 90, 0, 2, 2, 3},
        ClickCase{"nearer the first beat", 199, 90, 0, 2, 1, 3},
        ClickCase{"nearer the second beat", 200, 90, 0, 2, 2, 3},
        // Exactly between two beats: the earlier one.
        ClickCase{"between beats", 225, 90, 0, 2, 2, 3},
        // String = round((y - 70) / 10) + 1, halves to even.
        ClickCase{"just below string 1", 63, 74, 0, 1, 1, 1},
        ClickCase{"half way to string 2", 63, 75, 0, 1, 1, 1},
        ClickCase{"nearer string 2", 63, 76, 0, 1, 1, 2},
        ClickCase{"half way between strings 2 and 3", 63, 85, 0, 1, 1, 3},
        ClickCase{"above the top string", 63, 40, 0, 1, 1, 1},
        ClickCase{"below the bottom string", 63, 140, 0, 1, 1, 6},
        // The staff: step = round((343 - y) x 2 / 7), the middle line (224) is step 34.
        ClickCase{"middle staff line", 114, 224, 0, 1, 3, -34},
        ClickCase{"top staff line", 114, 210, 0, 1, 3, -38},
        ClickCase{"61 below the top line", 114, 271, 0, 1, 3, -21},
        ClickCase{"62 below the top line: lowest step", 114, 272, 0, 1, 3, -21},
        ClickCase{"far below the staff", 114, 279, 0, 1, 3, -21},
        ClickCase{"47 above the top line: staff", 114, 163, 0, 1, 3, -51},
        ClickCase{"48 above the top line: tablature", 114, 162, 0, 1, 3, 6},
        ClickCase{"second line", 63, 370, 0, 7, 2, 3},
        ClickCase{"second line, scrolled", 63, 90, 1, 7, 2, 3},
        ClickCase{"last bar", 410, 370, 0, 10, 1, 3}),
    RowNames());

TEST_F(Click, ClearsTheSelectionAndRelaysOut)
{
    MidiGuard guard(&midi);
    song->Selection.Active = true;
    view->HitTest(212, 90);
    EXPECT_FALSE(song->Selection.Active);
    EXPECT_EQ(view->PendingBar, song->CellAt(2, 1));   // the refresh recorded the new cell
    EXPECT_EQ(midi.starts, 0);
    EXPECT_EQ(midi.mixerSyncs, 1);
}

TEST_F(Click, AfterTheEndOfTheTrackGoesToItsLastBeatAndStepsOn)
{
    MidiGuard guard(&midi);
    // Right of the last bar of line 2 (bar 10 ends at 15 + 369 + 123 = 507).
    view->HitTest(700, 370);
    // The last beat holds a note: the next-beat step goes on into a new bar at the end.
    EXPECT_EQ(song->BarCount, 11);
    EXPECT_EQ(song->Cursor.BarNo, 11);
}

TEST_F(Click, InTheLeftMarginCountsAsAfterTheEnd)
{
    // An empty last beat: the cursor stays there, nothing is appended.
    cMesurePiste& last = *song->CellAt(10, 1);
    SetBeats(last, {DurQuarter, DurQuarter, DurQuarter, DurQuarter, DurQuarter}, BeatNormal);
    last.LastBeat()->Status = BeatEmpty;
    MidiGuard guard(&midi);
    view->HitTest(5, 90);
    EXPECT_EQ(song->BarCount, 10);
    EXPECT_EQ(song->Cursor.BarNo, 10);
    EXPECT_EQ(song->Cursor.BeatNo, 5);
}

TEST_F(Click, DuringPlaybackJumpsThePlayback)
{
    MidiGuard guard(&midi);
    midi.playing = true;
    view->HitTest(212, 90);
    EXPECT_EQ(midi.stops, 1);
    EXPECT_EQ(midi.stopsWhilePlaying, 0);   // the flag is cleared before the engine stops
    EXPECT_EQ(midi.starts, 1);
    EXPECT_EQ(song->Cursor.BarNo, 2);
    EXPECT_EQ(song->Cursor.BeatNo, 2);
}

TEST_F(Click, AfterTheEndDuringPlaybackOnlyRestarts)
{
    MidiGuard guard(&midi);
    midi.playing = true;
    view->HitTest(700, 370);
    EXPECT_EQ(midi.starts, 1);
    EXPECT_EQ(song->Cursor.BarNo, 1);
    EXPECT_EQ(song->BarCount, 10);
}

TEST_F(Click, DropsTheEmptyEntryBeatItLeaves)
{
    cMesurePiste& cell = *song->CellAt(2, 1);
    cAccord* entry = cell.InsertBeatAfter(cell.LastBeat());
    cell.ResetBeat(*entry, 6);
    PutCursor(2, 1, 5);
    ASSERT_EQ(song->Cursor.Beat->Status, BeatEmpty);
    Layout();
    // Five beats now share the bar: click where beat 2 is drawn in this layout.
    cAccord* second = cell.Beat(2);
    MidiGuard guard(&midi);
    view->HitTest(second->DrawnX, 90);
    EXPECT_EQ(cell.BeatCount, 4);
    EXPECT_EQ(cell.LastBeat()->Status, BeatNormal);
    EXPECT_EQ(song->Cursor.BeatNo, 2);
    EXPECT_EQ(song->Cursor.Beat, second);
}

TEST_F(Click, OnTheEntryBeatItselfKeepsIt)
{
    cMesurePiste& cell = *song->CellAt(2, 1);
    cAccord* entry = cell.InsertBeatAfter(cell.LastBeat());
    cell.ResetBeat(*entry, 6);
    PutCursor(2, 1, 5);
    Layout();
    MidiGuard guard(&midi);
    view->HitTest(entry->DrawnX, 90);
    EXPECT_EQ(cell.BeatCount, 5);
    EXPECT_EQ(song->Cursor.Beat, entry);
}

TEST_F(Click, MarksWhatADoubleClickOpens)
{
    MidiGuard guard(&midi);
    // Left of the first beat of the first bar: the signatures.
    THitTestResult r = view->HitTest(53, 90);
    EXPECT_TRUE(r.DblClickTimeSignature);
    EXPECT_FALSE(r.DblClickKeySignature);
    r = view->HitTest(53, 224);
    EXPECT_TRUE(r.DblClickKeySignature);
    EXPECT_FALSE(r.DblClickTimeSignature);
    r = view->HitTest(54, 90);
    EXPECT_FALSE(r.DblClickTimeSignature);
    // In a later bar nothing.
    r = view->HitTest(177, 90);
    EXPECT_FALSE(r.DblClickTimeSignature || r.DblClickKeySignature);

    // Well above the top string (one and a half spacings) on a beat with a chord diagram.
    song->CellAt(2, 1)->Beat(2)->Diagramme = std::make_unique<cDiagramme>();
    r = view->HitTest(212, 55);
    EXPECT_TRUE(r.DblClickDiagram);
    r = view->HitTest(212, 56);
    EXPECT_FALSE(r.DblClickDiagram);
    r = view->HitTest(238, 40);   // no diagram there
    EXPECT_FALSE(r.DblClickDiagram);
}

// ------------------------------------------------------------------------------------------
// Multitrack view: tracks 1 and 3 of three shown, two rows a line.

class MultitrackClick : public Click {
protected:
    void SetUp() override
    {
        Click::SetUp();
        SetTrackCount(3);
        FillQuarters();
        song->TrackAt(1)->ShownInMultitrack = true;
        song->TrackAt(3)->ShownInMultitrack = true;
        view->MultiTrack = 1;
        view->CountVisibleTracks();
        box.height = 1200;
        Layout();
    }
};

struct RowCase {
    int y, scroll;
    int track, bar, string;
};

class MultitrackRows : public MultitrackClick, public ::testing::WithParamInterface<RowCase> {};

TEST_P(MultitrackRows, PickTheTrackOfTheRow)
{
    const RowCase& c = GetParam();
    box.vMax = 3;
    box.vPos = c.scroll;
    MidiGuard guard(&midi);
    view->HitTest(88, c.y);
    EXPECT_EQ(song->Cursor.TrackNo, c.track);
    EXPECT_EQ(song->Cursor.BarNo, c.bar);
    EXPECT_EQ(song->Cursor.StringNo, c.string);
    EXPECT_EQ(song->Cursor.Cell, song->CellAt(c.bar, c.track));
}

INSTANTIATE_TEST_SUITE_P(Cases, MultitrackRows,
                         ::testing::Values(RowCase{90, 0, 1, 1, 3}, RowCase{370, 0, 3, 1, 3},
                                           RowCase{650, 0, 1, 7, 3}, RowCase{930, 0, 3, 7, 3},
                                           RowCase{90, 1, 3, 1, 3}, RowCase{90, 2, 1, 7, 3},
                                           RowCase{280 + 224, 0, 3, 1, -34}),
                         [](const auto& row) {
                             return CaseName(row.index, "y", row.param.y, "scroll", row.param.scroll);
                         });

TEST_F(MultitrackClick, ChangingTrackRefreshesBothGridRows)
{
    struct Window : NullMainWindowServices {
        std::vector<int> rows;
        void RefreshOrchestreGridRow(cPiste*, int trackNo, bool keepVisible) override
        {
            rows.push_back(keepVisible ? trackNo : -trackNo);
        }
    } window;
    MainWindowGuard windowGuard(&window);
    MidiGuard guard(&midi);
    view->HitTest(88, 370);
    EXPECT_EQ(window.rows, (std::vector<int>{1, 3}));
    window.rows.clear();
    view->HitTest(114, 370);
    EXPECT_EQ(window.rows, (std::vector<int>{3}));
}

TEST_F(MultitrackClick, StaffRowFollowsTheClickedTracksPercussionFlag)
{
    song->TrackAt(3)->Percussion = true;
    MidiGuard guard(&midi);
    // From track 1 (not percussion) onto the staff area of the percussion track: a string.
    view->HitTest(88, 280 + 224);
    EXPECT_EQ(song->Cursor.TrackNo, 3);
    EXPECT_EQ(song->Cursor.StringNo, 6);
    // From the percussion track onto the staff of track 1: a staff step.
    view->HitTest(88, 224);
    EXPECT_EQ(song->Cursor.TrackNo, 1);
    EXPECT_EQ(song->Cursor.StringNo, -34);
}

TEST_F(MultitrackClick, NoShownTrackFallsBackOnTheCursorTrack)
{
    view->VisibleTrackCount = 0;
    MidiGuard guard(&midi);
    view->HitTest(88, 90);
    EXPECT_EQ(song->Cursor.TrackNo, 1);
    EXPECT_EQ(song->Cursor.BarNo, 1);
}

TEST_F(Click, BassTrackStaffPositionsAreShiftedAnOctave)
{
    cPiste& track = *song->FirstTrack;
    track.StringCount = 4;
    track.Tuning = {43, 38, 33, 28, -1, -1, -1};
    Layout();
    MidiGuard guard(&midi);
    view->HitTest(114, 224);
    // Staff step 34 of a track written an octave up: string number 12 - 34.
    EXPECT_EQ(song->Cursor.StringNo, 12 - 34);
}

TEST_F(Click, LinearModeCountsTheHorizontalScroll)
{
    view->PageMode = 0;
    Layout();
    box.hMax = 2000;
    box.hPos = 500;
    view->ForceRepaint = 1;
    view->Paint(false);
    // Bar 5 starts at 148 + 3 x 123 = 517, its beats at 517 + 15 + 23 - 500 = 55, 80 ...
    MidiGuard guard(&midi);
    view->HitTest(80, 90);
    EXPECT_EQ(song->Cursor.BarNo, 5);
    EXPECT_EQ(song->Cursor.BeatNo, 2);
}

} // namespace
