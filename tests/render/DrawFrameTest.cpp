// The bar drawing frame: where the beats of a cell go, the colour of a cell whose beats do not
// fill the bar, the bar number, the track lines, the cursor and playback marks, the calls to the
// view controller and the tool views, and cells without beats.
#include "tests/render/DrawFixture.h"

using namespace drawtest;

namespace {

// Fixture with no members of its own; each test builds a song through the DrawFixture helpers,
// lays it out, records one cell's drawing and then inspects the recorded canvas calls.
class DrawFrame : public DrawFixture {};

// The fret texts written, in order.
std::vector<CanvasCall> FretTexts(const std::vector<CanvasCall>& calls, const QString& text)
{
    // Keeps the text calls whose string matches exactly, in drawing order, so `front()` is the
    // first beat's fret text; the result is empty when nothing matches.
    std::vector<CanvasCall> out;
    for (const CanvasCall& c : calls)
        if (c.Op == CanvasOp::Text && c.Text == text)
            out.push_back(c);
    return out;
}

} // namespace

TEST_F(DrawFrame, TrackLayoutGivesTheBlockGeometryThatTheDrawingReads)
{
    // The factory layout: tablature from 70 to 120 for six strings, staff from 210 to 238.
    MakeSong(1);
    // Running the layout step for track 1 is what fills TabTop, TabBottom and StaffTop, which the
    // later assertions and the other tests read.
    view_.ComputeTrackLayout(Song().TrackAt(1));
    EXPECT_EQ(ScreenSettings.TabTop, 70);
    EXPECT_EQ(ScreenSettings.TabBottom, 120);
    EXPECT_EQ(ScreenSettings.StaffTop, 210);
    struct Case {
        int step;
        int y;
    };
    // Each case maps a staff step to its expected y. Steps 38 and 30 hit StaffTop and StaffTop +
    // 28, so eight steps span 28 pixels. Steps 0, -1 and -2 check the values below step 0.
    const Case cases[] = {{38, 210}, {30, 238}, {31, 234}, {39, 206}, {0, 343}, {-1, 345}, {-2, 350}, {23, 262}};
    for (const Case& c : cases)
        EXPECT_EQ(StaffStepY(c.step), c.y) << "step " << c.step;
    // Red goes in the low byte, so RGBColor(1, 2, 3) must equal 1 + 512 + 196608 = 197121.
    EXPECT_EQ(RGBColor(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
}

TEST_F(DrawFrame, BeatsStartAfterTheBarHeaderAndRepeatSign)
{
    MakeSong(3);
    for (int b = 1; b <= 3; ++b) {
        Beat(Cell(b), DurQuarter, {{1, 0}});
        Beat(Cell(b), DurQuarter, {{1, 1}});
    }
    // Only bar 3 opens a repeat, so its first beat must sit 10 pixels further right than an
    // ordinary bar's.
    Song().BarAt(3)->RepeatStart = true;
    Layout();
    CursorAway();
    struct Case {
        int bar;
        int extra;   // 5 for the first bar, 10 for a repeat start, else 0
    };
    const Case cases[] = {{1, 5}, {2, 0}, {3, 10}};
    for (const Case& c : cases) {
        cMesurePiste& cell = Cell(c.bar);
        Record(cell);
        const cMesure& bar = *cell.Mesure;
        const int barLeft = Round(bar.PosX) + ScreenSettings.MargeGaucheLignes;
        // Expected first-beat x: bar left edge plus 23, plus the per-case extra, plus the header
        // width. For bar 1 that is barLeft + 28 + header.
        const int start = barLeft + 23 + c.extra + cell.TabHeaderWidth(true);
        EXPECT_EQ(cell.Beat(1)->DrawnX, start) << "bar " << c.bar;
        // Later beats are placed relative to the first beat by their own LayoutX.
        EXPECT_EQ(cell.Beat(2)->DrawnX, start + cell.Beat(2)->LayoutX) << "bar " << c.bar;
    }
}

TEST_F(DrawFrame, BeatPositionsFollowStretchAndScrollWithHalvesToEven)
{
    MakeSong(2);
    // Zeroing the first beat's LayoutX makes it sit exactly at the computed start.
    Beat(Cell(2), DurQuarter, {{1, 0}}).LayoutX = 0;
    Beat(Cell(2), DurQuarter, {{1, 0}});
    Beat(Cell(2), DurQuarter, {{1, 0}});
    Beat(Cell(1), DurWhole, {{1, 0}});
    Layout();
    cMesure& bar = *Song().BarAt(2);
    bar.PosX = 100.5;   // rounds to 100
    bar.Stretch = 1.5;
    Cell(2).Beat(2)->LayoutX = 15;   // 22.5 rounds to 22
    Cell(2).Beat(3)->LayoutX = 25;   // 37.5 rounds to 38
    CursorAway();
    Record(Cell(2), -30);
    // The -30 scroll passed to Record shifts the whole bar left by 30 pixels, on top of the
    // rounded PosX of 100.
    const int start = 100 + ScreenSettings.MargeGaucheLignes - 30 + 23 + Cell(2).TabHeaderWidth(true);
    EXPECT_EQ(Cell(2).Beat(1)->DrawnX, start);
    // 22.5 goes to 22 and 37.5 goes to 38, both toward the even neighbour, so round-half-up would
    // fail one of these two checks.
    EXPECT_EQ(Cell(2).Beat(2)->DrawnX, start + 22);
    EXPECT_EQ(Cell(2).Beat(3)->DrawnX, start + 38);
}

TEST_F(DrawFrame, CellThatDoesNotFillItsBarIsDrawnInTheBadBarColourUnlessItHoldsTheIdleCursor)
{
    // A pure blue bad-bar colour keeps flagged text apart from the note font's colour.
    ScreenSettings.ColBadBar = RGBColor(0, 0, 200);
    const QColor bad(0, 0, 200);
    const QColor normal = FontHolders.Find(QStringLiteral("FontNotes"))->Color();
    struct Case {
        bool full;
        bool cursorHere;
        bool playing;
        bool flagged;
    };
    // The expected flag is true only for a short cell (three beats) when the cursor is elsewhere
    // or playback runs. A full cell is never flagged, and a short cell holding the cursor while
    // idle is not flagged.
    const Case cases[] = {
        {true, false, false, false},  {true, true, true, false},   {false, false, false, true},
        {false, true, false, false},  {false, true, true, true},   {false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full " << c.full << " cursor " << c.cursorHere << " playing " << c.playing);
        // A fresh song for each case keeps beats from earlier cases from piling up in the same
        // cells.
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(2);
        // Four quarters for a full bar, three for a short one; each beat writes one fret "5" on
        // string 2.
        for (int i = 0; i < (c.full ? 4 : 3); ++i)
            Beat(Cell(1), DurQuarter, {{2, 5}});
        Beat(Cell(2), DurWhole, {{1, 0}});
        Layout();
        if (c.cursorHere)
            CursorAt(1, 1, 6);   // on a string without a note: no box over the fret text
        else
            CursorAt(2, 1, 1);
        // Playback state is set before drawing because it overrides the cursor exemption.
        midi_.IsPlaying = c.playing;
        Record(Cell(1));
        const auto fives = FretTexts(rec_.Calls(), QStringLiteral("5"));
        ASSERT_EQ(fives.size(), c.full ? 4u : 3u);
        EXPECT_EQ(fives.front().Font.Color, c.flagged ? bad : normal);
        // Bar lines keep their colour.
        const auto rects = rec_.CallsOf(CanvasOp::Rectangle);
        const int barLeft = Round(Cell(1).Mesure->PosX) + ScreenSettings.MargeGaucheLignes;
        bool barLineFound = false;
        for (const CanvasCall& r : rects)
            if (r.Rect() == CanvasRect{barLeft, ScreenSettings.TabTop, barLeft + 1, ScreenSettings.StaffBottom + 1}) {
                barLineFound = true;
                // The bar line stays in the rhythm colour even when the beats are flagged.
                EXPECT_EQ(r.Brush.Color, WinColorToQColor(ScreenSettings.ColRythm));
            }
        EXPECT_TRUE(barLineFound);
    }
    // Playback is reset so later tests do not inherit it from the shared fixture.
    midi_.IsPlaying = false;
}

TEST_F(DrawFrame, BarNumberIsCentredOnTheBarLineOnlyWhenShown)
{
    MakeSong(2);
    Beat(Cell(2), DurWhole, {{1, 3}});
    Beat(Cell(1), DurWhole, {{1, 3}});
    Layout();
    CursorAway();
    Record(Cell(2));
    const auto numbers = TextCalls(QStringLiteral("2"));
    ASSERT_EQ(numbers.size(), 1u);
    const int barLeft = Round(Cell(2).Mesure->PosX) + ScreenSettings.MargeGaucheLignes;
    const int w = Width(QStringLiteral("Small Fonts"), 7, 0, QStringLiteral("2"));
    // The number is centred by shifting left half its measured width in the 7-point font, and it
    // sits 14 pixels above the top string.
    EXPECT_EQ(numbers[0].Points[0], QPoint(barLeft - Round(w / 2.0), ScreenSettings.TabTop - 14));
    // With red in the low byte, 255 is pure red.
    EXPECT_EQ(numbers[0].Font.Color, WinColorToQColor(255));
    EXPECT_EQ(numbers[0].Font.Size, 7);

    // Turning the option off must remove the text entirely, not just move it.
    ScreenSettings.AffNum = false;
    Record(Cell(2));
    EXPECT_TRUE(TextCalls(QStringLiteral("2")).empty());
}

TEST_F(DrawFrame, TrackLinesSpanTheMarginsAndTheStaffOnlyWhenShown)
{
    // A four-string track, so the string count is separate from the six-string default.
    MakeSong(1, 4);
    const TParamEcran& p = ScreenSettings;
    for (bool notation : {true, false}) {
        view_.Notation = notation;
        rec_.Clear();
        DrawTrackLines(rec_, 500, Cell(1), 0);
        const auto lines = rec_.CallsOf(CanvasOp::Line);
        // Nine lines with notation: four strings plus five staff lines. Without notation only the
        // four strings are drawn.
        ASSERT_EQ(lines.size(), notation ? 9u : 4u);
        for (int s = 0; s < 4; ++s) {
            // Strings are 10 pixels apart from TabTop. Each one runs from x 15 to 485, which is 15
            // in from the 500-pixel width on both sides.
            EXPECT_EQ(lines[size_t(s)].Points[0], QPoint(15, p.TabTop + 10 * s));
            EXPECT_EQ(lines[size_t(s)].Points[1], QPoint(485, p.TabTop + 10 * s));
            EXPECT_EQ(lines[size_t(s)].Pen.Color, WinColorToQColor(p.ColLines));
        }
        if (notation) {
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(lines[size_t(4 + k)].Points[0], QPoint(15, p.StaffTop + 7 * k));
        }
    }
    // Four strings give three gaps of 10, so the bottom string is 30 below the top one.
    EXPECT_EQ(p.TabBottom, p.TabTop + 30);   // the track-layout step ran for four strings

    // Linear mode: from the margin, never left of 0, to the right edge.
    struct Case {
        int xo;
        int from;
    };
    // The start is 15 + xo clamped at 0: 0 gives 15, -10 gives 5, and -200 gives 0 rather than
    // -185.
    for (const Case& c : {Case{0, 15}, Case{-10, 5}, Case{-200, 0}}) {
        rec_.Clear();
        DrawTrackLinesToEnd(rec_, 300, Cell(1), c.xo);
        const auto lines = rec_.CallsOf(CanvasOp::Line);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].Points[0].x(), c.from) << c.xo;
        // In linear mode the lines run to the full width, with no right margin.
        EXPECT_EQ(lines[0].Points[1].x(), 300);
    }
}

TEST_F(DrawFrame, ClearingFillsWithTheBackgroundPastTheEdges)
{
    ScreenSettings.ColBackG = RGBColor(10, 20, 30);
    // Both fills extend one pixel past the given edges: 100×50 becomes the rectangle to (101, 51).
    ClearViewBitmap(rec_, 100, 50);
    // The lower fill starts at y 250 and reaches 401 for a height of 400, again one past.
    ClearPaintBoxBelow(rec_, 100, 400, 250);
    const auto rects = rec_.CallsOf(CanvasOp::Rectangle);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].Rect(), (CanvasRect{0, 0, 101, 51}));
    EXPECT_EQ(rects[1].Rect(), (CanvasRect{0, 250, 101, 401}));
    for (const CanvasCall& r : rects) {
        EXPECT_EQ(r.Brush.Color, QColor(10, 20, 30));
        EXPECT_EQ(r.Pen.Color, QColor(10, 20, 30));
        EXPECT_EQ(r.Brush.Style, BrushStyle::Solid);
    }
}

TEST_F(DrawFrame, CursorBoxIsLeftOutDuringPlaybackAndBitmapExport)
{
    MakeSong(1);
    Beat(Cell(1), DurWhole, {{3, 7}});
    Layout();
    CursorAt(1, 1, 3);
    const QColor yellow(255, 255, 0);
    // Counts solid yellow rectangles only, so other yellow-pen strokes are not mistaken for the
    // cursor box.
    auto yellowBoxes = [this, &yellow] {
        int n = 0;
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Rectangle))
            if (c.Brush.Color == yellow && c.Brush.Style == BrushStyle::Solid)
                ++n;
        return n;
    };
    Record(Cell(1));
    EXPECT_EQ(yellowBoxes(), 1);
    // The same cell is drawn again under export and under playback; the box must vanish in each
    // case.
    main_.Exporting = true;
    Record(Cell(1));
    EXPECT_EQ(yellowBoxes(), 0);
    main_.Exporting = false;
    midi_.IsPlaying = true;
    Record(Cell(1));
    EXPECT_EQ(yellowBoxes(), 0);
    midi_.IsPlaying = false;
}

TEST_F(DrawFrame, PlaybackFrameAndTriangleFollowTheOptionsAndNotTheExport)
{
    MakeSong(1);
    Beat(Cell(1), DurHalf, {{1, 0}});
    Beat(Cell(1), DurHalf, {{1, 2}});
    Layout();
    CursorAt(1, 2, 1);
    midi_.IsPlaying = true;
    Config->NoteFollowingRectangle = true;
    Config->NoteFollowingTriangle = true;
    Config->NoteFollowingColor = true;
    const TParamEcran& p = ScreenSettings;
    const QColor select = WinColorToQColor(p.ColSelect);

    Record(Cell(1));
    const cMesure& bar = *Cell(1).Mesure;
    const int barLeft = Round(bar.PosX) + p.MargeGaucheLignes;
    // The right edge is rounded from the float sum of margin, position and both widths, then moved
    // one pixel right.
    const int barRight = Round(p.MargeGaucheLignes + bar.PosX + bar.FixedWidth + bar.BeatsWidth) + 1;
    bool frame = false;
    for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Rectangle))
        if (c.Rect() == CanvasRect{barLeft + 7, p.TabTop - 8, barRight - 6, p.TabBottom + 18}) {
            frame = true;
            EXPECT_EQ(c.Pen.Style, PenStyle::Dot);
            EXPECT_EQ(c.Pen.Color, select);
            EXPECT_EQ(c.Brush.Style, BrushStyle::Clear);
        }
    EXPECT_TRUE(frame);
    const int x = Cell(1).Beat(2)->DrawnX;
    const auto polylines = rec_.CallsOf(CanvasOp::Polyline);
    // The closed triangle repeats its first point; its apex is at the beat x, 4 below TabRhythmY,
    // with the base 4 lower.
    const std::vector<QPoint> triangle{QPoint(x - 4, p.TabRhythmY + 8), QPoint(x, p.TabRhythmY + 4),
                                       QPoint(x + 4, p.TabRhythmY + 8), QPoint(x - 4, p.TabRhythmY + 8)};
    int triangles = 0;
    for (const CanvasCall& c : polylines)
        if (c.Points == triangle)
            ++triangles;
    EXPECT_EQ(triangles, 1);
    // The beat being played is red; the other keeps the note colour.
    EXPECT_EQ(TextCalls(QStringLiteral("2")).front().Font.Color, QColor(255, 0, 0));
    EXPECT_EQ(TextCalls(QStringLiteral("0")).front().Font.Color,
              FontHolders.Find(QStringLiteral("FontNotes"))->Color());

    // Export suppresses the dotted frame and the triangle even though the options and playback
    // stay on.
    main_.Exporting = true;
    Record(Cell(1));
    for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Rectangle))
        EXPECT_NE(c.Pen.Style, PenStyle::Dot);
    for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Polyline))
        EXPECT_NE(c.Points, triangle);
    main_.Exporting = false;

    // With both options off the triangle must disappear while playback continues; the colour
    // option is left on.
    Config->NoteFollowingRectangle = false;
    Config->NoteFollowingTriangle = false;
    Record(Cell(1));
    for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Polyline))
        EXPECT_NE(c.Points, triangle);
    midi_.IsPlaying = false;
}

TEST_F(DrawFrame, DrawingRunsTheViewStepsAndMovesTheVisibleToolViewsForTheCursorBeat)
{
    MakeSong(1);
    Beat(Cell(1), DurHalf, {{1, 0}});
    Beat(Cell(1), DurHalf, {{1, 2}});
    Layout();
    CursorAt(1, 2, 1);
    // Resetting the counter means only layout calls made by this draw are counted.
    view_.LayoutCalls = 0;
    main_.VisibleToolbars = {QStringLiteral("TBToolbar_Fretboard"), QStringLiteral("TBToolbar_Keyboard")};
    Record(Cell(1));
    EXPECT_GE(view_.LayoutCalls, 1);
    ASSERT_EQ(view_.Beamed.size(), 1u);
    EXPECT_EQ(view_.Beamed[0], &Cell(1));
    // Fretboard calls come before keyboard calls, and each tool view gets its beat update before
    // its refresh.
    EXPECT_EQ(tools_.Calls, (QStringList{QStringLiteral("UpdateFretBoardBeat"), QStringLiteral("RefreshFretBoard"),
                                         QStringLiteral("UpdateKeyBoardBeat"), QStringLiteral("RefreshKeyBoard")}));

    tools_.Calls.clear();
    main_.VisibleToolbars = {QStringLiteral("TBToolbar_Keyboard")};
    Record(Cell(1));
    EXPECT_EQ(tools_.Calls, (QStringList{QStringLiteral("UpdateKeyBoardBeat"), QStringLiteral("RefreshKeyBoard")}));

    tools_.Calls.clear();
    // Without a cursor beat in the cell no tool view is touched, even when both are visible.
    CursorAway();
    main_.VisibleToolbars = {QStringLiteral("TBToolbar_Fretboard"), QStringLiteral("TBToolbar_Keyboard")};
    Record(Cell(1));
    EXPECT_TRUE(tools_.Calls.isEmpty());
}

TEST_F(DrawFrame, CellWithoutBeatsIsDrawnAsAnEmptyBar)
{
    MakeSong(2);
    Beat(Cell(1), DurWhole, {{1, 0}});
    Layout();
    // The second cell must really have no beats, or the test would not be covering the empty path.
    ASSERT_EQ(Cell(2).FirstBeat, nullptr);
    CursorAway();
    Record(Cell(2));
    // The bar lines are there; nothing of a beat is.
    EXPECT_FALSE(rec_.CallsOf(CanvasOp::Rectangle).empty());
    // The only text allowed is music-font glyphs or the bar number "2"; a fret number would mean a
    // beat was drawn.
    for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Text))
        EXPECT_TRUE(c.Font.Name == MusicFontFace || c.Text == QStringLiteral("2")) << c.Text.toStdString();

    // A cell cut off from its bar or track draws nothing.
    cMesurePiste loose;
    rec_.Clear();
    DrawBarTrack(rec_, loose, 0);
    EXPECT_TRUE(rec_.Calls().empty());
}
