/*
 * Checks a background-filled image that keeps painted pixels. It starts empty. Resize gives it a
 * size and reports whether anything changed. OpenCanvas hands out a single drawing canvas at a
 * time, and PaintOnto copies a region onto a QPainter. The tests expect paints to build up, a
 * resize to keep the overlapping pixels and fill new area with the background, and both a second
 * canvas and a resize to be refused while a canvas lives. NewCanvasImage builds a filled RGB32
 * image at 96 dpi, or a null one for a zero dimension.
 */
#include "render/BackingImage.h"
#include "tests/render/InkBox.h"

#include <QPainter>

#include <gtest/gtest.h>

TEST(BackingImage, KeepsItsPixelsBetweenPaintsAndAcrossResizes)
{
    // This background colour is what the grown area must show at (25, 11) further down.
    BackingImage backing(QColor(240, 240, 240));
    EXPECT_TRUE(backing.IsEmpty());
    // Before the first Resize there is nothing to draw on, so no canvas is handed out.
    EXPECT_EQ(backing.OpenCanvas(), nullptr);
    ASSERT_TRUE(backing.Resize(20, 10));
    {
        // The canvas lives only in this scope, and only one may be open at a time, so it must be
        // released before the next OpenCanvas can succeed.
        auto canvas = backing.OpenCanvas();
        ASSERT_NE(canvas, nullptr);
        canvas->SetPenColor(Qt::black);
        canvas->SetBrushColor(Qt::red);
        canvas->Rectangle(2, 2, 6, 6);
    }
    // A later paint draws only a part; the rest stays.
    {
        auto canvas = backing.OpenCanvas();
        canvas->SetPixel(15, 5, Qt::blue);
    }
    // (3, 3) lies inside the rectangle from (2, 2) to (6, 6), so it must still be red after the
    // second paint, which touched only (15, 5).
    EXPECT_TRUE(SameColor(backing.Image().pixel(3, 3), Qt::red));
    EXPECT_TRUE(SameColor(backing.Image().pixel(15, 5), Qt::blue));

    // Growing keeps what was drawn and fills the new part with the background.
    ASSERT_TRUE(backing.Resize(30, 12));
    EXPECT_TRUE(SameColor(backing.Image().pixel(3, 3), Qt::red));
    EXPECT_TRUE(SameColor(backing.Image().pixel(15, 5), Qt::blue));
    // (25, 11) lies outside the old 20 x 10 area on both axes, so only the background can be
    // there.
    EXPECT_TRUE(SameColor(backing.Image().pixel(25, 11), QColor(240, 240, 240)));
    // Shrinking keeps the part that remains.
    ASSERT_TRUE(backing.Resize(10, 8));
    EXPECT_TRUE(SameColor(backing.Image().pixel(3, 3), Qt::red));
    // Resizing to the current size reports false because nothing changes.
    EXPECT_FALSE(backing.Resize(10, 8));
}

TEST(BackingImage, RefusesASecondCanvasAndResizingWhileOneIsOpen)
{
    BackingImage backing;
    backing.Resize(8, 8);
    auto first = backing.OpenCanvas();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(backing.CanvasOpen());
    EXPECT_EQ(backing.OpenCanvas(), nullptr);
    // Resizing while a canvas is open is refused, and the width stays 8.
    EXPECT_FALSE(backing.Resize(16, 16));
    EXPECT_EQ(backing.Width(), 8);
    // Dropping the only owner of the canvas closes it, and the resize below then succeeds.
    first.reset();
    EXPECT_FALSE(backing.CanvasOpen());
    EXPECT_TRUE(backing.Resize(16, 16));
}

TEST(BackingImage, PaintsTheExposedAreaOntoAWidgetPainter)
{
    BackingImage backing;
    backing.Resize(10, 10);
    {
        auto canvas = backing.OpenCanvas();
        canvas->SetPenColor(Qt::black);
        canvas->SetBrushColor(Qt::black);
        canvas->Rectangle(0, 0, 10, 10);
    }
    QImage screen(20, 20, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        // The rectangle spans x and y from 5 to 19, but the image covers only 0 to 9. Ink may
        // therefore appear only in the overlap from 5 to 9, at the image's own coordinates, which
        // gives the 5 x 5 box expected below.
        backing.PaintOnto(painter, QRect(5, 5, 15, 15));   // partly outside the image
    }
    EXPECT_EQ(InkBox(screen), QRect(5, 5, 5, 5));
}

TEST(BackingImage, NewCanvasImagesAreFilledRgbAt96PerInch)
{
    const QImage image = NewCanvasImage(3, 2, QColor(1, 2, 3));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.logicalDpiX(), 96);
    EXPECT_TRUE(SameColor(image.pixel(2, 1), QColor(1, 2, 3)));
    // A zero width gives a null image rather than an allocated empty one.
    EXPECT_TRUE(NewCanvasImage(0, 5, Qt::white).isNull());
}
