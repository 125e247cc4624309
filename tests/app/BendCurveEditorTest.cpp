// The curve of the bend and tremolo-bar editors: presets, templates, the amplitude list, the
// mouse rules of the point grid, the curve built on OK and the drawing of the grid.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <map>
#include <vector>

#include "app/BendCurveEditor.h"
#include "model/cEffets.h"
#include "tests/common/CaseNames.h"

namespace {

using Kind = BendCurveEditor::Kind;
using Button = BendCurveEditor::Button;

// The non-empty positions of the grid as position -> (value, vibrato).
std::map<int, std::pair<int, int>> Points(const BendCurveEditor& e)
{
    // Only positions for which HasPoint is true are listed, so an editor without points gives an
    // empty map.
    std::map<int, std::pair<int, int>> out;
    for (int p = 0; p < BendCurveEditor::PositionCount; ++p)
        if (e.HasPoint(p))
            out[p] = {e.Values[std::size_t(p)], e.Vibratos[std::size_t(p)]};
    return out;
}

// Every expected point gets vibrato 0. A repeated position keeps its last value, because
// operator[] overwrites.
std::map<int, std::pair<int, int>> Flat(std::initializer_list<std::pair<int, int>> points)
{
    std::map<int, std::pair<int, int>> out;
    for (auto [p, v] : points)
        out[p] = {v, 0};
    return out;
}

// A bend editor opened on a note without a bend (Bend, "Full").
BendCurveEditor NewBend()
{
    // Each test presets the editor before calling Activate, and this helper keeps that order.
    BendCurveEditor e(Kind::Bend);
    e.PresetNone();
    e.Activate();
    return e;
}

// Pixel of a grid position and value.
int X(int position)
{
    return BendCurveEditor::PositionX(position);
}
int BendY(int value)
{
    return int(130 - value / 2.5);
}

TEST(BendCurveEditor, ANoteWithoutBendOpensOnAOneToneBend)
{
    const BendCurveEditor e = NewBend();
    EXPECT_EQ(e.Type, 1);
    EXPECT_EQ(e.PressedButton, 1);
    EXPECT_EQ(e.ListIndex, 8);
    EXPECT_EQ(e.ListItems().at(8), QStringLiteral("Full"));
    EXPECT_EQ(Points(e), Flat({{0, 0}, {30, 100}, {60, 100}}));

    // The built curve copies the grid's points in position order with their vibratos, and Value
    // equals the amplitude chosen in the list.
    const std::unique_ptr<cEffet_Bend> curve = e.BuildCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Type, 1);
    EXPECT_EQ(curve->Value, 100);
    EXPECT_EQ(curve->Points, (std::vector<cEffet_Forme>{{0, 0, 0}, {30, 100, 0}, {60, 100, 0}}));
}

// The tremolo bar starts on type 6, a dip to -100 at position 30 that comes back to 0 at position
// 60.
TEST(BendCurveEditor, ABeatWithoutTremoloBarOpensOnAOneToneDip)
{
    BendCurveEditor e(Kind::TremoloBar);
    e.PresetNone();
    e.Activate();
    EXPECT_EQ(e.Type, 6);
    EXPECT_EQ(e.ListIndex, 10);
    EXPECT_EQ(e.ListItems().at(10), QStringLiteral("± 1"));
    EXPECT_EQ(Points(e), Flat({{0, 0}, {30, -100}, {60, 0}}));
    // Empty tremolo-bar positions hold -1000; -999 is still a point, as is any negative value.
    EXPECT_EQ(e.Values[1], -1000);
}

struct ListCase {
    Kind kind;
    int value;
    int index;   // -1: no entry matches
};

class ListIndexOfValue : public ::testing::TestWithParam<ListCase> {};

// The index is 12 minus the value in list steps, with 25 per step for a bend and 50 per step for
// the tremolo bar. So 100 maps to 12 - 4 = 8 and 600 maps to 12 - 12 = 0. Values between steps
// (37, 75) or outside the list (0, 325) give -1. The round trip through AmplitudeOfIndex is
// checked only for valid indices.
TEST_P(ListIndexOfValue, IsTwelveLessTheValueInSteps)
{
    const ListCase& c = GetParam();
    BendCurveEditor e(c.kind);
    EXPECT_EQ(e.ListIndexOfValue(c.value), c.index);
    if (c.index >= 0) {
        EXPECT_EQ(e.AmplitudeOfIndex(c.index), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ListIndexOfValue, ::testing::Values(
    ListCase{Kind::Bend, 300, 0}, ListCase{Kind::Bend, 100, 8}, ListCase{Kind::Bend, 25, 11},
    ListCase{Kind::Bend, 150, 6}, ListCase{Kind::Bend, 0, -1}, ListCase{Kind::Bend, 325, -1},
    ListCase{Kind::Bend, 37, -1}, ListCase{Kind::TremoloBar, 600, 0}, ListCase{Kind::TremoloBar, 50, 11},
    ListCase{Kind::TremoloBar, 100, 10}, ListCase{Kind::TremoloBar, 75, -1}),
    [](const auto& row) {
        // Each row's name is built from its index, its kind and its value.
        return CaseName(row.index, row.param.kind == Kind::Bend ? "bend" : "tremolo_bar", row.param.value);
    });

// Type 5 with a 150 amplitude opens on list index 12 - 150 / 25 = 6. The vibratos at positions 20
// and 60 must also come back unchanged.
TEST(BendCurveEditor, AStoredCurveIsShownAsItIs)
{
    cEffet_Bend stored;
    stored.Type = 5;
    stored.Value = 150;
    stored.Points = {{0, 150, 0}, {20, 150, 2}, {40, 0, 0}, {60, 0, 1}};
    BendCurveEditor e(Kind::Bend);
    e.PresetFrom(stored);
    e.Activate();
    EXPECT_EQ(e.Type, 5);
    EXPECT_EQ(e.PressedButton, 5);
    EXPECT_EQ(e.ListIndex, 6);
    EXPECT_EQ(*e.BuildCurve(), stored) << "OK without a change gives the stored curve back";
}

// An amplitude of 37 matches no list entry, so the index is -1. A template click then draws at 37
// instead of falling back to a list value.
TEST(BendCurveEditor, AnAmplitudeOffTheListIsKeptByATemplateClick)
{
    cEffet_Bend stored;
    stored.Type = 1;
    stored.Value = 37;
    stored.Points = {{0, 0, 0}, {60, 37, 0}};
    BendCurveEditor e(Kind::Bend);
    e.PresetFrom(stored);
    e.Activate();
    EXPECT_EQ(e.ListIndex, -1);
    e.ClickTypeButton(2);
    EXPECT_EQ(e.Amplitude, 37);
    EXPECT_EQ(Points(e), Flat({{0, 0}, {15, 37}, {30, 37}, {45, 0}, {60, 0}}));
}

struct TemplateCase {
    int type;
    std::vector<std::pair<int, int>> points;   // for amplitude 200
};

class Templates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(Templates, TypeButtonDrawsItsTemplateAtTheChosenAmplitude)
{
    const TemplateCase& c = GetParam();
    // Types 1 to 5 are bend templates and types 6 to 11 are tremolo-bar templates.
    BendCurveEditor e(c.type <= 5 ? Kind::Bend : Kind::TremoloBar);
    e.PresetNone();
    e.Activate();
    // 200 is 12 - 200 / 50 = 8 steps into the tremolo-bar list and 12 - 200 / 25 = 4 steps into
    // the bend list.
    e.SelectListIndex(e.tremoloBar() ? 8 : 4);   // "± 2" / "2": amplitude 200
    // Clear releases the pressed button. Without it, clicking type 1 on a fresh bend editor would
    // release that button instead of drawing its template.
    e.Clear();
    e.ClickTypeButton(c.type);
    EXPECT_EQ(e.Type, c.type);
    EXPECT_EQ(e.Amplitude, 200);
    std::map<int, std::pair<int, int>> expected;
    for (auto [p, v] : c.points)
        expected[p] = {v, 0};
    EXPECT_EQ(Points(e), expected);
}

// Types 6 to 8 go below zero and types 9 to 11 go above it. Every template starts at position 0
// and ends at position 60.
INSTANTIATE_TEST_SUITE_P(EveryType, Templates, ::testing::Values(
    TemplateCase{1, {{0, 0}, {30, 200}, {60, 200}}},
    TemplateCase{2, {{0, 0}, {15, 200}, {30, 200}, {45, 0}, {60, 0}}},
    TemplateCase{3, {{0, 0}, {10, 200}, {20, 200}, {30, 0}, {40, 0}, {50, 200}, {60, 200}}},
    TemplateCase{4, {{0, 200}, {60, 200}}},
    TemplateCase{5, {{0, 200}, {20, 200}, {40, 0}, {60, 0}}},
    TemplateCase{6, {{0, 0}, {30, -200}, {60, 0}}},
    TemplateCase{7, {{0, 0}, {45, -200}, {60, -200}}},
    TemplateCase{8, {{0, -200}, {45, -200}, {60, 0}}},
    TemplateCase{9, {{0, 0}, {30, 200}, {60, 0}}},
    TemplateCase{10, {{0, 0}, {45, 200}, {60, 200}}},
    TemplateCase{11, {{0, 200}, {45, 200}, {60, 0}}}),
    [](const auto& row) { return CaseName("type", row.param.type); });

TEST(BendCurveEditor, AListClickThrowsTheEditsAwayAndRedrawsTheTemplate)
{
    BendCurveEditor e = NewBend();
    // The hand-made point at position 45 with value 50 must be gone after the list click.
    ASSERT_TRUE(e.MouseDown(X(45), BendY(50), Button::Left));   // a hand-made point
    e.SelectListIndex(11);                                      // "¼"
    EXPECT_EQ(e.Amplitude, 25);
    EXPECT_EQ(Points(e), Flat({{0, 0}, {30, 25}, {60, 25}}));
}

TEST(BendCurveEditor, ReleasingThePressedButtonOrClearLeavesNoCurve)
{
    BendCurveEditor e = NewBend();
    // Clicking the button that is already down releases it. That leaves type 0, an empty grid, no
    // curve, and a grid that refuses mouse edits.
    e.ClickTypeButton(1);   // already down: released
    EXPECT_EQ(e.Type, 0);
    EXPECT_EQ(e.PointCount(), 0);
    EXPECT_EQ(e.BuildCurve(), nullptr);
    EXPECT_FALSE(e.MouseDown(X(30), BendY(100), Button::Left)) << "no editing without a type";

    e.ClickTypeButton(3);
    EXPECT_EQ(e.PointCount(), 7);
    e.Clear();
    EXPECT_EQ(e.Type, 0);
    EXPECT_EQ(e.PressedButton, 0);
    EXPECT_EQ(e.BuildCurve(), nullptr);
}

// --- mouse rules -------------------------------------------------------------------------------

struct MouseCase {
    const char* what;
    int x, y;
    Button button;
    // The grid expected after one click on the bend "Full" preset, whose points are 0 at position
    // 0 and 100 at positions 30 and 60.
    std::map<int, std::pair<int, int>> after;   // the grid after the click (from Bend "Full")
    // What MouseDown must return: true only when the click set, moved, removed or stepped a point.
    bool changed;
};

class MouseOnBend : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseOnBend, FollowsThePointRules)
{
    const MouseCase& c = GetParam();
    BendCurveEditor e = NewBend();
    // This pins the starting vibrato at position 30 to 0, so the right-click and middle-click rows
    // step it from a known level.
    e.Vibratos[30] = 0;
    EXPECT_EQ(e.MouseDown(c.x, c.y, c.button), c.changed) << c.what;
    EXPECT_EQ(Points(e), c.after) << c.what;
}

using P = std::map<int, std::pair<int, int>>;
// Positions 0 and 60 are never removed. A middle point clicked at its own value is removed by the
// left button and has its vibrato stepped by the other buttons. Clicks within one position of an
// existing point are ignored. So are values outside 0 to 300; BendY(325) is y 0 and BendY(-25) is
// y 140. One pixel beyond either edge of the grid snaps to the edge position.
INSTANTIATE_TEST_SUITE_P(Table, MouseOnBend, ::testing::Values(
    MouseCase{"left click on the first point's own value keeps it", X(0), BendY(0), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, true},
    MouseCase{"right click on the first point's own value steps its vibrato", X(0), BendY(0), Button::Right,
              P{{0, {0, 1}}, {30, {100, 0}}, {60, {100, 0}}}, true},
    MouseCase{"the last point at its own value is set again, never removed", X(60), BendY(100), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, true},
    MouseCase{"right click on the last point gives it vibrato 1", X(60), BendY(100), Button::Right,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 1}}}, true},
    MouseCase{"left click on a middle point at its value removes it", X(30), BendY(100), Button::Left,
              P{{0, {0, 0}}, {60, {100, 0}}}, true},
    MouseCase{"middle click on a point at its value steps its vibrato", X(30), BendY(100), Button::Middle,
              P{{0, {0, 0}}, {30, {100, 1}}, {60, {100, 0}}}, true},
    MouseCase{"a point clicked at another value moves", X(30), BendY(200), Button::Left,
              P{{0, {0, 0}}, {30, {200, 0}}, {60, {100, 0}}}, true},
    MouseCase{"moved with the right button it gets vibrato 1", X(30), BendY(200), Button::Right,
              P{{0, {0, 0}}, {30, {200, 1}}, {60, {100, 0}}}, true},
    MouseCase{"a new point in an empty stretch", X(45), BendY(150), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {45, {150, 0}}, {60, {100, 0}}}, true},
    MouseCase{"a new point with the right button has vibrato", X(45), BendY(150), Button::Right,
              P{{0, {0, 0}}, {30, {100, 0}}, {45, {150, 1}}, {60, {100, 0}}}, true},
    MouseCase{"nothing at position 1", X(1), BendY(50), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, false},
    MouseCase{"nothing at position 59", X(59), BendY(50), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, false},
    MouseCase{"nothing next to a point", X(31), BendY(50), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, false},
    MouseCase{"a value above the range is ignored", X(45), BendY(325), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, false},
    MouseCase{"a value below the range is ignored", X(45), BendY(-25), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, false},
    MouseCase{"just left of the grid counts as position 0", X(-1), BendY(50), Button::Left,
              P{{0, {50, 0}}, {30, {100, 0}}, {60, {100, 0}}}, true},
    MouseCase{"just right of the grid counts as position 60", X(61), BendY(250), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {250, 0}}}, true},
    MouseCase{"further out is ignored", X(-2), BendY(50), Button::Left,
              P{{0, {0, 0}}, {30, {100, 0}}, {60, {100, 0}}}, false},
    MouseCase{"half a position rounds to the even one (12.5 -> 12)", X(12) + 2, BendY(50) + 3, Button::Left,
              P{{0, {0, 0}}, {12, {50, 0}}, {30, {100, 0}}, {60, {100, 0}}}, true}),
    [](const auto& row) { return CaseName(row.param.what); });

// A middle point cycles its vibrato through 1, 2, 3 and back to 0. The point at position 60 stays
// at 1, however often it is right-clicked.
TEST(BendCurveEditor, VibratoStepsThroughFourLevelsAndTheLastPointOnlyReachesOne)
{
    BendCurveEditor e = NewBend();
    for (int expected : {1, 2, 3, 0, 1}) {
        e.MouseDown(X(30), BendY(100), Button::Right);
        EXPECT_EQ(e.Vibratos[30], expected);
    }
    for (int i = 0; i < 3; ++i)
        e.MouseDown(X(60), BendY(100), Button::Right);
    EXPECT_EQ(e.Vibratos[60], 1);
}

// The scale here is 5 hundredths per pixel. y 190 gives (130 - 190) * 5 = -300, y 10 gives 600,
// and y 260 gives -650, which is below the -600 limit and is refused.
TEST(BendCurveEditor, TremoloBarClicksTakeStepsOfFiftyBothWays)
{
    BendCurveEditor e(Kind::TremoloBar);
    e.PresetNone();
    e.Activate();
    // y = 130 - value / 5.
    ASSERT_TRUE(e.MouseDown(X(45), 130 + 60, Button::Left));
    EXPECT_EQ(e.Values[45], -300);
    ASSERT_TRUE(e.MouseDown(X(15), 130 - 120, Button::Left));
    EXPECT_EQ(e.Values[15], 600);
    EXPECT_FALSE(e.MouseDown(X(50), 130 + 130, Button::Left)) << "below -600";
    const std::unique_ptr<cEffet_Bend> curve = e.BuildCurve();
    // The preset points at positions 0, 30 and 60 stay, and the two new points are merged in by
    // position.
    EXPECT_EQ(curve->Points, (std::vector<cEffet_Forme>{{0, 0, 0}, {15, 600, 0}, {30, -100, 0}, {45, -300, 0},
                                                        {60, 0, 0}}));
}

// --- drawing -----------------------------------------------------------------------------------

QColor At(const QImage& image, int x, int y)
{
    // The image is RGB32, so the returned colour is opaque and compares by RGB only.
    return QColor(image.pixel(x, y));
}

TEST(CurveGrid, DrawsTheGuideLinesTheCurveAndItsPoints)
{
    BendCurveEditor e = NewBend();
    QImage image(CurveGridWidth(), CurveGridHeight(e), QImage::Format_RGB32);
    // The bend grid is 140 pixels high, and its zero line is at y 130.
    ASSERT_EQ(image.height(), 140);
    PaintCurveGrid(e, image);

    EXPECT_EQ(At(image, 5, 5), QColor(Qt::white));
    EXPECT_EQ(At(image, 200, 10), QColor(0x80, 0x80, 0x80)) << "the frame's top";
    // y 100 is 30 pixels above the zero line at position 15, and this pixel is still on the solid
    // blue guide.
    EXPECT_EQ(At(image, X(15), 130 - 30), QColor(Qt::blue)) << "solid blue at position 15";
    EXPECT_EQ(At(image, X(20), 12), QColor(Qt::blue)) << "dashed blue at position 20: a dash";
    EXPECT_EQ(At(image, X(20), 17), QColor(Qt::white)) << "dashed blue at position 20: a gap";
    EXPECT_EQ(At(image, 251, BendY(200)), QColor(Qt::red)) << "solid red at 200";
    EXPECT_EQ(At(image, 21, BendY(150)), QColor(Qt::red)) << "dashed red at 150: a dash";
    EXPECT_EQ(At(image, 26, BendY(150)), QColor(Qt::white)) << "dashed red at 150: a gap";

    // Points: black squares of 7 x 7; the segment between them silver.
    EXPECT_EQ(At(image, X(30) + 3, BendY(100) + 3), QColor(Qt::black));
    // Position 45 lies halfway between two points that both have value 100, so the pixel lies on
    // the silver segment between them.
    EXPECT_EQ(At(image, X(45), BendY(100)), QColor(0xC0, 0xC0, 0xC0));
}

TEST(CurveGrid, VibratoSegmentsAreDottedAndTheTremoloBarHasItsZeroLine)
{
    BendCurveEditor e(Kind::TremoloBar);
    e.PresetNone();
    e.Activate();
    // The vibrato belongs to the segment that starts at this point.
    e.Vibratos[30] = 3;   // the segment from 30 to 60 wobbles
    QImage image(CurveGridWidth(), CurveGridHeight(e), QImage::Format_RGB32);
    // The tremolo grid is taller than the bend grid because it also runs below zero.
    ASSERT_EQ(image.height(), 255);
    PaintCurveGrid(e, image);

    // The zero line is centred on y 130, so rows 129 and 131 belong to it as well.
    EXPECT_EQ(At(image, 60, 129), QColor(Qt::black)) << "the zero line, 3 pixels thick";
    EXPECT_EQ(At(image, 60, 131), QColor(Qt::black));
    EXPECT_EQ(At(image, 200, 250), QColor(0x80, 0x80, 0x80)) << "the frame runs 120 pixels down";
    // No silver on the vibrato segment, but black dots on and beside it.
    int silver = 0;
    int black = 0;
    // The scan runs from position 33 to position 57 and skips the point squares at both ends.
    for (int x = X(33); x <= X(57); ++x) {
        // This is the straight segment from -100 at position 30 (y 150) to 0 at position 60 (y
        // 130): it rises 20 pixels over 150 pixels. Each column is checked two rows above and
        // below it.
        const int y = int(130 + 20 - (x - X(30)) * 20.0 / 150.0);
        for (int dy = -2; dy <= 2; ++dy) {
            silver += At(image, x, y + dy) == QColor(0xC0, 0xC0, 0xC0);
            black += At(image, x, y + dy) == QColor(Qt::black);
        }
    }
    EXPECT_EQ(silver, 0);
    EXPECT_GT(black, 30);
}

} // namespace
