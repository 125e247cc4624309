// The canvas conventions, checked pixel by pixel in images.
#include "render/BackingImage.h"
#include "render/MusicFont.h"
#include "render/PainterCanvas.h"
#include "tests/render/InkBox.h"

#include <QFontMetrics>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Pure colours used both for drawing and, through SameColor, for reading pixels back; qRgb(0, 0,
// 255) set on a source image later compares equal to Blue.
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 255, 0);

// A small white image and a canvas on it; Pixels() lists what the drawing changed.
class CanvasImage : public ::testing::Test {
protected:
    // The background is white because Changed() treats every pixel that is not opaque white as
    // drawn.
    CanvasImage() : image_(NewCanvasImage(40, 30, Qt::white)) {}

    // The canvas is created lazily, so after Done() has reset it the next Canvas() call opens a
    // fresh canvas on the same image. Pen, brush and font set before that reset are not carried
    // over, which is why the loop tests set their colours again in each round.
    PainterCanvas& Canvas()
    {
        if (!canvas_)
            canvas_ = std::make_unique<PainterCanvas>(&image_);
        return *canvas_;
    }
    // Ends the drawing and returns the image.
    const QImage& Done()
    {
        // Any later Canvas() call starts a new canvas, so calling Done() twice, as Changed() after
        // Done() does, is harmless.
        canvas_.reset();
        return image_;
    }
    // This goes through Done(), so reading one pixel also ends the current canvas.
    QColor At(int x, int y) { return QColor(Done().pixel(x, y)); }
    // Every pixel that is no longer white, with its colour.
    std::set<std::pair<int, int>> Changed()
    {
        // The comparison is exact, so a pixel touched only faintly, for example by antialiasing,
        // also counts as changed. The tests therefore check that nothing spills outside the
        // intended area.
        std::set<std::pair<int, int>> result;
        const QImage& img = Done();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255))
                    result.insert({x, y});
        return result;
    }

    QImage image_;
    std::unique_ptr<PainterCanvas> canvas_;
};

// The set is half open: x runs from left to right - 1 and y from top to bottom - 1. For example,
// Block(5, 3, 12, 9) holds 7 x 6 = 42 pixels, the same convention Rectangle is expected to keep.
std::set<std::pair<int, int>> Block(int left, int top, int right, int bottom)
{
    std::set<std::pair<int, int>> result;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            result.insert({x, y});
    return result;
}

} // namespace

// The corners are normalised to (5, 3)-(12, 9), and the right column and bottom row are left out.
// The white pixels at (12, 5) and (8, 9) show this: the outline lies on x 5..11 and y 3..8, and
// only the inside takes the brush.
TEST_F(CanvasImage, RectangleCoversLeftToRightMinusOneWithOutlineInPenAndInsideInBrush)
{
    Canvas().SetPenColor(Qt::black);
    Canvas().SetBrushColor(Red);
    Canvas().Rectangle(12, 9, 5, 3);   // corners in either order
    EXPECT_EQ(Changed(), Block(5, 3, 12, 9));
    EXPECT_TRUE(SameColor(image_.pixel(5, 3), Qt::black));
    EXPECT_TRUE(SameColor(image_.pixel(11, 8), Qt::black));
    EXPECT_TRUE(SameColor(image_.pixel(8, 5), Red));
    EXPECT_TRUE(SameColor(image_.pixel(12, 5), Qt::white));
    EXPECT_TRUE(SameColor(image_.pixel(8, 9), Qt::white));
}

// With a clear pen the fill covers exactly the area a pen would have outlined. With a clear brush
// only the one-pixel frame is drawn: 5 x 5 = 25 pixels minus the 3 x 3 = 9 inside gives 16.
TEST_F(CanvasImage, RectangleWithoutPenFillsTheSameAreaAndWithoutBrushOnlyOutlines)
{
    Canvas().SetPenStyle(PenStyle::Clear);
    Canvas().SetBrushColor(Blue);
    Canvas().Rectangle(2, 2, 6, 5);
    Canvas().SetPenStyle(PenStyle::Solid);
    Canvas().SetBrushStyle(BrushStyle::Clear);
    Canvas().Rectangle(20, 10, 25, 15);
    std::set<std::pair<int, int>> expected = Block(2, 2, 6, 5);
    std::set<std::pair<int, int>> frame = Block(20, 10, 25, 15);
    // Removing the inner block leaves the frame ring only.
    for (const auto& inner : Block(21, 11, 24, 14))
        frame.erase(inner);
    expected.insert(frame.begin(), frame.end());
    EXPECT_EQ(Changed(), expected);
    EXPECT_TRUE(SameColor(image_.pixel(3, 3), Blue));
}

TEST_F(CanvasImage, OnePixelWideRectangleIsABarLine)
{
    // Bar lines are filled 1 px wide rectangles from the top line to one below the bottom.
    Canvas().SetPenColor(Qt::black);
    Canvas().SetBrushColor(Qt::black);
    // With pen and brush the same colour, a rectangle one column wide from y 4 to 20 inks 16
    // pixels, all in column 7.
    Canvas().Rectangle(7, 4, 8, 20);
    EXPECT_EQ(Changed(), Block(7, 4, 8, 20));
}

// FillRect ignores the pen, so even the corner (1, 1) takes the yellow brush rather than the red
// pen. A clear brush makes the second call draw nothing, leaving only the 3 x 2 block.
TEST_F(CanvasImage, FillRectUsesOnlyTheBrushAndNothingWhenItIsClear)
{
    Canvas().SetPenColor(Red);
    Canvas().SetBrushColor(Yellow);
    Canvas().FillRect(1, 1, 4, 3);
    Canvas().SetBrushStyle(BrushStyle::Clear);
    Canvas().FillRect(10, 10, 20, 20);
    EXPECT_EQ(Changed(), Block(1, 1, 4, 3));
    EXPECT_TRUE(SameColor(image_.pixel(1, 1), Yellow));
}

// The expected pixels come from LinePixels. Each case must include its start point, leave out its
// end point, and contain as many pixels as the larger of |dx| and |dy|. For example, (30, 12) to
// (33, 27) gives 15 pixels, and "right" gives x 2..8, which is 7 pixels.
TEST_F(CanvasImage, LineLeavesOutItsEndPointInEveryDirection)
{
    struct Case { QPoint from, to; };
    const Case cases[] = {
        {{2, 2}, {9, 2}},    // right
        {{9, 6}, {2, 6}},    // left
        {{20, 2}, {20, 9}},  // down
        {{24, 9}, {24, 2}},  // up
        {{2, 12}, {8, 18}},  // diagonal
        {{30, 12}, {33, 27}},
    };
    for (const Case& c : cases) {
        // The image is whitened again for each case; Changed() in the previous round already
        // destroyed the canvas, so Canvas() opens a new one here.
        image_.fill(Qt::white);
        Canvas().MoveTo(c.from.x(), c.from.y());
        Canvas().LineTo(c.to.x(), c.to.y());
        // LineTo must leave the pen at the end point even though that pixel is not inked.
        EXPECT_EQ(Canvas().PenPos(), c.to);
        const auto changed = Changed();
        std::set<std::pair<int, int>> expected;
        for (const QPoint& p : LinePixels(c.from, c.to))
            expected.insert({p.x(), p.y()});
        EXPECT_EQ(changed, expected) << c.from.x() << "," << c.from.y();
        EXPECT_TRUE(changed.count({c.from.x(), c.from.y()}));
        EXPECT_FALSE(changed.count({c.to.x(), c.to.y()}));
        const int length = std::max(std::abs(c.to.x() - c.from.x()),
                                    std::abs(c.to.y() - c.from.y()));
        EXPECT_EQ(int(changed.size()), length);
    }
}

// This is consistent with the end point being left out: a line of length 0 has no pixels.
TEST_F(CanvasImage, LineToTheSamePointDrawsNothing)
{
    Canvas().MoveTo(5, 5);
    Canvas().LineTo(5, 5);
    EXPECT_TRUE(Changed().empty());
}

// Polyline neither uses nor moves the pen position. Each segment leaves out its end point, but the
// next segment starts there, so the corner (6, 2) is drawn and only the final (6, 6) is missing: 5
// + 3 = 8 pixels.
TEST_F(CanvasImage, PolylineDrawsItsCornersButNotTheLastPointAndKeepsThePenPosition)
{
    Canvas().MoveTo(30, 25);
    Canvas().Polyline({{2, 2}, {6, 2}, {6, 6}});
    EXPECT_EQ(Canvas().PenPos(), QPoint(30, 25));
    std::set<std::pair<int, int>> expected = {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2},
                                              {6, 3}, {6, 4}, {6, 5}};
    EXPECT_EQ(Changed(), expected);
}

// Unlike Rectangle, the polygon includes its right and bottom vertices. Points 2..7 give Block(2,
// 2, 8, 8), which is 6 x 6 = 36 pixels with the black outline on (7, 7).
TEST_F(CanvasImage, PolygonIsClosedOutlinedAndFilled)
{
    Canvas().SetPenColor(Qt::black);
    Canvas().SetBrushColor(Red);
    Canvas().Polygon({{2, 2}, {7, 2}, {7, 7}, {2, 7}});
    EXPECT_EQ(Changed(), Block(2, 2, 8, 8));
    EXPECT_TRUE(SameColor(image_.pixel(7, 7), Qt::black));
    EXPECT_TRUE(SameColor(image_.pixel(4, 4), Red));
}

TEST_F(CanvasImage, EllipseStaysInsideItsBoxAndIsSymmetric)
{
    // Box sizes used by the drawing: repeat dots (5 x 5, 4 x 4), fingering circles (11 x 11),
    // whole rests on the staff, and a wide flat one.
    struct Case { int width, height; std::vector<int> rowWidths; };
    // An empty rowWidths means only the bounding box and the symmetry are checked for that size.
    const Case cases[] = {
        {5, 5, {3, 5, 5, 5, 3}},
        {4, 4, {2, 4, 4, 2}},
        {2, 2, {2, 2}},
        {11, 11, {}},
        {16, 5, {}},
    };
    for (const Case& c : cases) {
        image_.fill(Qt::white);
        Canvas().SetPenColor(Qt::black);
        Canvas().SetBrushColor(Qt::black);
        // The right and bottom arguments are exclusive, as with Rectangle, so the ink must fill
        // exactly c.width x c.height starting at (3, 4).
        Canvas().Ellipse(3, 4, 3 + c.width, 4 + c.height);
        const QImage& img = Done();
        const QRect ink = InkBox(img);
        EXPECT_EQ(ink, QRect(3, 4, c.width, c.height)) << c.width << "x" << c.height;
        for (int y = 0; y < c.height; ++y) {
            int count = 0;
            for (int x = 0; x < c.width; ++x) {
                const bool here = IsInk(img, 3 + x, 4 + y);
                count += here;
                // Each pixel is compared with its mirror across the vertical centre line and
                // across the horizontal one; for width 5, x = 0 pairs with x = 4.
                EXPECT_EQ(here, IsInk(img, 3 + c.width - 1 - x, 4 + y));
                EXPECT_EQ(here, IsInk(img, 3 + x, 4 + c.height - 1 - y));
            }
            if (!c.rowWidths.empty()) {
                EXPECT_EQ(count, c.rowWidths[size_t(y)])
                    << c.width << "x" << c.height << " row " << y;
            }
        }
    }
}

TEST_F(CanvasImage, EllipseOutlineIsThinAndLeavesTheInsideToTheBrush)
{
    Canvas().SetPenColor(Qt::black);
    Canvas().SetBrushStyle(BrushStyle::Clear);
    // The pixels inside the outline must stay white because the brush is clear; the test asserts
    // that (10, 10) is not ink.
    Canvas().Ellipse(5, 5, 16, 16);   // a fingering circle
    const QImage& img = Done();
    EXPECT_EQ(InkBox(img), QRect(5, 5, 11, 11));
    EXPECT_FALSE(IsInk(img, 10, 10));
    // Thin: along the middle row only the two ends are drawn.
    int count = 0;
    // The middle row spans x 5..15. Only its two outermost pixels may carry ink, so the outline is
    // one pixel wide.
    for (int x = 5; x < 16; ++x)
        count += IsInk(img, x, 10);
    EXPECT_EQ(count, 2);
}

// The dot pattern is three pixels on and three off, starting at x = 0, in the default black pen.
// With a clear brush the gaps stay white; with a solid brush they take the brush colour, as Qt
// fills pattern gaps with the background.
TEST_F(CanvasImage, DottedPenLeavesGapsClearOrInTheBrushColour)
{
    Canvas().SetPenStyle(PenStyle::Dot);
    Canvas().SetBrushStyle(BrushStyle::Clear);
    Canvas().MoveTo(0, 2);
    Canvas().LineTo(12, 2);
    Canvas().SetBrushStyle(BrushStyle::Solid);
    Canvas().SetBrushColor(Yellow);
    Canvas().MoveTo(0, 5);
    Canvas().LineTo(12, 5);
    Done();
    for (int x = 0; x < 12; ++x) {
        // For example, x = 4 gives 4 / 3 = 1, which is odd, so that pixel lies in a gap. LineTo to
        // 12 covers x 0..11 only.
        const bool on = (x / 3) % 2 == 0;
        EXPECT_TRUE(SameColor(image_.pixel(x, 2), on ? Qt::black : Qt::white)) << x;
        EXPECT_TRUE(SameColor(image_.pixel(x, 5), on ? Qt::black : Yellow)) << x;
    }
}

// A clear pen suppresses both LineTo and Polyline, even though both would otherwise ink pixels.
TEST_F(CanvasImage, ClearPenDrawsNoLine)
{
    Canvas().SetPenStyle(PenStyle::Clear);
    Canvas().MoveTo(0, 0);
    Canvas().LineTo(20, 20);
    Canvas().Polyline({{0, 5}, {10, 5}});
    EXPECT_TRUE(Changed().empty());
}

TEST_F(CanvasImage, SetPixelSetsOnePixel)
{
    // SetPixel takes its own colour, independent of the pen, and touches exactly one pixel.
    Canvas().SetPixel(7, 8, Red);
    EXPECT_EQ(Changed(), (std::set<std::pair<int, int>>{{7, 8}}));
    EXPECT_TRUE(SameColor(image_.pixel(7, 8), Red));
}

TEST_F(CanvasImage, ArcRunsCounterClockwiseFromStartToEnd)
{
    // The lower half of the box (from the left ray round to the right ray).
    Canvas().Arc(5, 5, 35, 25, 5, 15, 35, 15);
    const QImage& img = Done();
    const QRect ink = InkBox(img);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.top(), 14);
    EXPECT_LE(ink.bottom(), 24);
    EXPECT_LE(ink.left(), 6);
    EXPECT_GE(ink.right(), 33);
}

TEST_F(CanvasImage, DrawImageCopiesPixelForPixelAndCopyRectCopiesAPart)
{
    QImage source = NewCanvasImage(4, 3, Red);
    source.setPixel(0, 0, qRgb(0, 0, 255));
    // The 4 x 3 source lands at x 10..13 and y 10..12, with its blue top-left pixel at (10, 10).
    Canvas().DrawImage(10, 10, source);
    // The destination and source rectangles are exclusive on the right and bottom like Block, so
    // only the source's top-left 2 x 2 pixels are copied to (30, 5)-(31, 6).
    Canvas().CopyRect(CanvasRect{30, 5, 32, 7}, source, CanvasRect{0, 0, 2, 2});
    Done();
    EXPECT_EQ(Changed(), [] {
        auto s = Block(10, 10, 14, 13);
        auto t = Block(30, 5, 32, 7);
        s.insert(t.begin(), t.end());
        return s;
    }());
    EXPECT_TRUE(SameColor(image_.pixel(10, 10), Blue));
    EXPECT_TRUE(SameColor(image_.pixel(13, 12), Red));
    EXPECT_TRUE(SameColor(image_.pixel(30, 5), Blue));
    EXPECT_TRUE(SameColor(image_.pixel(31, 6), Red));
}

class CanvasText : public ::testing::Test {
protected:
    // Every text test runs with the music font registered.
    void SetUp() override { RegisterMusicFont(); }
};

// With a solid brush, TextOut fills exactly TextWidth x TextHeight from its top-left point. All
// four corners are yellow, and the pixels one step outside each edge stay white. The pen moves
// right by the text width only.
TEST_F(CanvasText, SolidBrushFillsExactlyTheTextCell)
{
    QImage image = NewCanvasImage(120, 60, Qt::white);
    int w = 0, h = 0;
    {
        PainterCanvas canvas(&image);
        canvas.SetFont(CanvasFont{QStringLiteral("Arial"), 12, FontBold, Qt::black});
        canvas.SetBrushColor(Yellow);
        canvas.TextOut(10, 20, QStringLiteral("12"));
        w = canvas.TextWidth(QStringLiteral("12"));
        h = canvas.TextHeight(QStringLiteral("12"));
        EXPECT_EQ(canvas.PenPos(), QPoint(10 + w, 20));
    }
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    for (const QPoint& corner : {QPoint(10, 20), QPoint(10 + w - 1, 20), QPoint(10, 20 + h - 1),
                                 QPoint(10 + w - 1, 20 + h - 1)})
        EXPECT_TRUE(SameColor(image.pixel(corner), Yellow)) << corner.x() << "," << corner.y();
    for (const QPoint& outside : {QPoint(9, 20), QPoint(10 + w, 20), QPoint(10, 19),
                                  QPoint(10, 20 + h)})
        EXPECT_TRUE(SameColor(image.pixel(outside), Qt::white))
            << outside.x() << "," << outside.y();
    // The black ink lies in the cell, resting on the baseline at the font's ascent.
    int inkBottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) < 128) {
                EXPECT_TRUE(QRect(10, 20, w, h).contains(x, y)) << x << "," << y;
                inkBottom = y;
            }
    ASSERT_GE(inkBottom, 0);
    QFont font(ResolveFontFamily(QStringLiteral("Arial")));
    // Twelve points at the default 96 pixels per inch is 12 x 96 / 72 = 16 pixels. The reference
    // font is built at that size to find the baseline, 20 + ascent.
    font.setPixelSize(16);
    font.setBold(true);
    const int ascent = QFontMetrics(font).ascent();
    EXPECT_NEAR(inkBottom, 20 + ascent - 1, 1);
}

TEST_F(CanvasText, ClearBrushLeavesTheCellBackground)
{
    QImage image = NewCanvasImage(60, 40, Qt::white);
    {
        PainterCanvas canvas(&image);
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.SetFont(CanvasFont{QStringLiteral("Arial"), 12, 0, Red});
        canvas.TextOut(5, 5, QStringLiteral("T"));
    }
    // The cell's top-left corner stays white, showing that no background was painted.
    EXPECT_TRUE(SameColor(image.pixel(5, 5), Qt::white));
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    // Red text has a high red channel, which tells it apart from black ink.
    EXPECT_GT(qRed(image.pixel(ink.center())), 200);   // drawn in the font colour
}

TEST_F(CanvasText, PointSizesArePixelsAt96PerInchUnlessTheCanvasSaysOtherwise)
{
    struct Case { int points, pixelsPerInch, pixels; };
    // Pixels are points x pixels-per-inch / 72, rounded to nearest. For example, 8 x 96 / 72 =
    // 10.67 gives 11, 23 gives 30.67 and so 31, and 10 pt at 600 gives 83.33 and so 83.
    const Case cases[] = {
        {8, 96, 11}, {9, 96, 12}, {19, 96, 25}, {21, 96, 28}, {23, 96, 31}, {28, 96, 37},
        {12, 300, 50}, {10, 600, 83},
    };
    QImage image = NewCanvasImage(10, 10, Qt::white);
    PainterCanvas canvas(&image);
    EXPECT_EQ(canvas.FontPixelsPerInch(), 96);
    for (const Case& c : cases) {
        canvas.SetFontPixelsPerInch(c.pixelsPerInch);
        canvas.SetFont(CanvasFont{QStringLiteral("Arial"), c.points, 0, Qt::black});
        EXPECT_EQ(canvas.FontPixelSize(), c.pixels) << c.points << " pt at " << c.pixelsPerInch;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(c.pixels);
        font.setKerning(false);   // texts are measured letter by letter
        const QFontMetrics metrics(font);
        // Height is ascent plus descent, and width is the advance of the whole string, measured on
        // the reference font at the expected pixel size.
        EXPECT_EQ(canvas.TextHeight(QStringLiteral("X")), metrics.ascent() + metrics.descent());
        EXPECT_EQ(canvas.TextWidth(QStringLiteral("Tab 12")),
                  metrics.horizontalAdvance(QStringLiteral("Tab 12")));
    }
}

TEST_F(CanvasText, ImagesOfAnyResolutionMeasureAt96AndPrintersAtTheirOwn)
{
    QImage image = NewCanvasImage(10, 10, Qt::white);
    // The image resolution is ignored: measuring stays at 96 pixels per inch.
    image.setDotsPerMeterX(11811);   // 300 per inch
    image.setDotsPerMeterY(11811);
    EXPECT_EQ(PainterCanvas(&image).FontPixelsPerInch(), 96);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    // The PDF goes into a temporary folder that is removed when the test ends.
    PainterCanvas canvas(&printer);
    ASSERT_TRUE(canvas.IsActive());
    EXPECT_EQ(canvas.FontPixelsPerInch(), printer.resolution());
    canvas.SetFont(CanvasFont{QStringLiteral("Arial"), 9, 0, Qt::black});
    // The printer's own resolution is used. At 1200 per inch, for example, 9 pt would be 9 x 1200
    // / 72 = 150 pixels.
    EXPECT_EQ(canvas.FontPixelSize(), int(std::nearbyint(9.0 * printer.resolution() / 72)));
}

TEST(CanvasState, OneSlotSavesColoursStylesAndFont)
{
    QImage image = NewCanvasImage(4, 4, Qt::white);
    PainterCanvas canvas(&image);
    const CanvasFont notes{QStringLiteral("Arial"), 8, FontBold, Qt::black};
    canvas.SetPen(CanvasPen{Blue, PenStyle::Dot, 1});
    canvas.SetBrush(CanvasBrush{Yellow, BrushStyle::Clear});
    canvas.SetFont(notes);
    // There is a single saved slot: RestoreState brings back the pen, brush and font together.
    canvas.SaveState();
    canvas.SetPen(CanvasPen{Red, PenStyle::Solid, 1});
    canvas.SetBrush(CanvasBrush{Red, BrushStyle::Solid});
    canvas.SetFont(CanvasFont{MusicFontFace, 21, 0, Red});
    canvas.RestoreState();
    EXPECT_EQ(canvas.Pen(), (CanvasPen{Blue, PenStyle::Dot, 1}));
    EXPECT_EQ(canvas.Brush(), (CanvasBrush{Yellow, BrushStyle::Clear}));
    EXPECT_EQ(canvas.Font(), notes);
    // The rebuilt QFont follows the restored font, with "Arial" resolving to Liberation Sans.
    EXPECT_EQ(canvas.CurrentQFont().family(), QStringLiteral("Liberation Sans"));

    // A second save overwrites the first.
    canvas.SetPenColor(Red);
    // This save replaces the earlier one rather than stacking on it, so the restore below yields
    // red, not blue.
    canvas.SaveState();
    canvas.SetPenColor(Qt::green);
    canvas.RestoreState();
    EXPECT_EQ(canvas.Pen().Color, Red);
}

TEST(CanvasState, AFontHolderFontGivesFaceSizeStyleAndColour)
{
    QImage image = NewCanvasImage(4, 4, Qt::white);
    PainterCanvas canvas(&image);
    QFont holder(QStringLiteral("Arial"), 9);
    holder.setBold(true);
    holder.setItalic(true);
    // A QFont supplies face, point size and bold and italic flags, while the colour comes from the
    // second argument. Nine points at 96 per inch is 9 x 96 / 72 = 12 pixels.
    canvas.SetFont(holder, Red);
    EXPECT_EQ(canvas.Font(), (CanvasFont{QStringLiteral("Arial"), 9, FontBold | FontItalic, Red}));
    EXPECT_EQ(canvas.FontPixelSize(), 12);
}

TEST(PainterCanvas, NullImageDrawsNothingAndDoesNotCrash)
{
    QImage image;
    PainterCanvas canvas(&image);
    // A null image leaves the canvas inactive: drawing calls must do nothing, yet text can still
    // be measured.
    EXPECT_FALSE(canvas.IsActive());
    canvas.Rectangle(0, 0, 5, 5);
    canvas.TextOut(0, 0, QStringLiteral("x"));
    canvas.Ellipse(0, 0, 5, 5);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("x")), 0);
}
