/*
 * Tests the recording canvas, which keeps a list of its drawing calls, each with its coordinates
 * and the pen, brush and font in force when it was made. Other tests check that its text
 * measurements match a painter canvas drawing on an image, and how text output and polylines move
 * the pen position. The last two tests check the line and ellipse rasterising helpers on their
 * edge cases.
 */
#include "render/BackingImage.h"
#include "render/MusicFont.h"
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"

#include <gtest/gtest.h>

TEST(RecordingCanvas, RecordsEachCallWithItsCoordinatesAndTheStateInForce)
{
    RecordingCanvas canvas;
    canvas.SetPen(CanvasPen{QColor(128, 128, 128), PenStyle::Dot, 1});
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.Rectangle(40, 30, 10, 20);     // the playback frame, corners swapped
    canvas.MoveTo(3, 4);
    canvas.LineTo(3, 9);
    canvas.SetPixel(1, 2, Qt::red);
    canvas.SetFont(CanvasFont{MusicFontFace, 21, 0, Qt::blue});
    canvas.TextOut(7, 8, QStringLiteral("B"));
    canvas.Polygon({{0, 0}, {4, 0}, {2, 3}});

    const auto& calls = canvas.Calls();
    // Nine calls are made, but the pen, brush, font and move calls only change state. The move and
    // line-to pair makes a single line call, so five calls are recorded.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].Op, CanvasOp::Rectangle);
    // Rect() orders the corners, so the swapped call (40, 30, 10, 20) reads back as 10, 20, 40,
    // 30.
    EXPECT_EQ(calls[0].Rect(), (CanvasRect{10, 20, 40, 30}));
    EXPECT_EQ(calls[0].Pen.Style, PenStyle::Dot);
    EXPECT_EQ(calls[0].Brush.Style, BrushStyle::Clear);
    EXPECT_EQ(calls[1].Op, CanvasOp::Line);
    // The line call holds the point set by MoveTo as its start and the LineTo point as its end.
    EXPECT_EQ(calls[1].Points, (std::vector<QPoint>{{3, 4}, {3, 9}}));
    EXPECT_EQ(calls[2].Op, CanvasOp::Pixel);
    EXPECT_EQ(calls[2].Color, QColor(Qt::red));
    EXPECT_EQ(calls[3].Op, CanvasOp::Text);
    EXPECT_EQ(calls[3].Points.front(), QPoint(7, 8));
    EXPECT_EQ(calls[3].Font.Name, MusicFontFace);
    EXPECT_EQ(calls[3].Font.Color, QColor(Qt::blue));
    EXPECT_EQ(calls[4].Op, CanvasOp::Polygon);
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Text).size(), 1u);
    EXPECT_EQ(canvas.Texts(), std::vector<QString>{QStringLiteral("B")});
}

TEST(RecordingCanvas, MeasuresTextLikeAPainterCanvasOnAnImage)
{
    // The music font is registered first because two of the fonts below use MusicFontFace.
    RegisterMusicFont();
    const CanvasFont fonts[] = {
        {QStringLiteral("Arial"), 8, FontBold, Qt::black},
        {QStringLiteral("Arial"), 9, FontBold | FontItalic, Qt::black},
        {QStringLiteral("Small Fonts"), 6, 0, Qt::black},
        {QStringLiteral("MS Sans Serif"), 6, 0, Qt::black},
        {MusicFontFace, 21, 0, Qt::black},
        {MusicFontFace, 23, 0, Qt::black},
    };
    const QString texts[] = {QStringLiteral("12"), QStringLiteral("(10)"),
                             QStringLiteral("P.M."), QStringLiteral("B"), QStringLiteral("34")};
    // The image only backs the painter canvas. Nothing is drawn on it; text is only measured.
    QImage image = NewCanvasImage(8, 8, Qt::white);
    PainterCanvas painter(&image);
    RecordingCanvas recorder;
    for (const CanvasFont& font : fonts) {
        painter.SetFont(font);
        recorder.SetFont(font);
        for (const QString& text : texts) {
            // The font name is printed so that a failure shows which font differs.
            EXPECT_EQ(recorder.TextWidth(text), painter.TextWidth(text)) << font.Name.toStdString();
            EXPECT_EQ(recorder.TextHeight(text), painter.TextHeight(text));
        }
    }
}

TEST(RecordingCanvas, TextMovesThePenPositionAndPolylineKeepsIt)
{
    RecordingCanvas canvas;
    canvas.SetFont(CanvasFont{QStringLiteral("Arial"), 8, 0, Qt::black});
    canvas.TextOut(10, 5, QStringLiteral("N.H."));
    // Text output leaves the pen just after the text: x plus its width, on the same y.
    EXPECT_EQ(canvas.PenPos(), QPoint(10 + canvas.TextWidth(QStringLiteral("N.H.")), 5));
    canvas.MoveTo(1, 1);
    canvas.Polyline({{0, 0}, {5, 5}, {9, 0}});
    // A polyline leaves the pen where MoveTo put it, not at its last vertex.
    EXPECT_EQ(canvas.PenPos(), QPoint(1, 1));
    canvas.Polyline({{0, 0}});   // one point: nothing to draw
    // Only the three-point polyline was recorded.
    EXPECT_EQ(canvas.CallsOf(CanvasOp::Polyline).size(), 1u);
}

TEST(LinePixels, FollowsTheLineAndStopsBeforeTheEnd)
{
    // The end point is never included: a zero-length line gives no pixels, and (0,0) to (3,0)
    // gives three.
    EXPECT_TRUE(LinePixels({3, 3}, {3, 3}).empty());
    EXPECT_EQ(LinePixels({0, 0}, {3, 0}), (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(LinePixels({0, 0}, {-3, -3}), (std::vector<QPoint>{{0, 0}, {-1, -1}, {-2, -2}}));
    // A tremolo-picking stroke: 7 across, 7 up.
    const auto stroke = LinePixels({10, 20}, {17, 13});
    ASSERT_EQ(stroke.size(), 7u);
    for (size_t i = 0; i < stroke.size(); ++i)
        EXPECT_EQ(stroke[i], QPoint(10 + int(i), 20 - int(i)));
    // A shallow slide: every column once, the row never jumping by more than one.
    const auto slide = LinePixels({0, 0}, {20, 4});
    // The x span (20) is longer than the y span (4), so there is one pixel per column, with the
    // end column left out.
    ASSERT_EQ(slide.size(), 20u);
    for (size_t i = 1; i < slide.size(); ++i) {
        EXPECT_EQ(slide[i].x(), slide[i - 1].x() + 1);
        EXPECT_LE(slide[i].y() - slide[i - 1].y(), 1);
        EXPECT_GE(slide[i].y(), slide[i - 1].y());
    }
    EXPECT_EQ(slide.back().y(), 4);   // round(19 x 4 / 20)
}

TEST(EllipseRows, EmptyBoxesGiveNoRows)
{
    // Right and bottom are exclusive, so a box of zero width or zero height has no rows. The box
    // (5,5)-(6,6) is one pixel, giving one row from column 5 to column 5.
    EXPECT_TRUE(EllipseRows(CanvasRect{5, 5, 5, 9}).empty());
    EXPECT_TRUE(EllipseRows(CanvasRect{5, 5, 9, 5}).empty());
    const auto one = EllipseRows(CanvasRect{5, 5, 6, 6});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].First, 5);
    EXPECT_EQ(one[0].Last, 5);
}
