#pragma once
// The pixels of a paint box that outlive a paint.
//
// The score and the overview grid draw only what changed (page mode repaints only the lines
// whose bars changed), so their widgets keep the drawn picture in a BackingImage: the view
// controller draws into it through a canvas, and the widget's paint handler copies the exposed
// part onto the screen.

#include "render/PainterCanvas.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <memory>

class QPainter;

// A new image for drawing through a canvas: 32-bit RGB, 96 pixels per inch, filled with fill.
// The view's line bitmap and the export image are made this way too.
QImage NewCanvasImage(int width, int height, const QColor& fill);

class BackingImage {
public:
    explicit BackingImage(const QColor& background = Qt::white);
    ~BackingImage();
    BackingImage(const BackingImage&) = delete;
    BackingImage& operator=(const BackingImage&) = delete;

    // Gives the image a new size. Pixels inside both the old and the new size are kept, new
    // ones take the background colour. False (and nothing changes) while a canvas is open or
    // when the size is the same; negative sizes count as 0.
    bool Resize(int width, int height);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull(); }

    const QColor& Background() const { return background_; }
    void SetBackground(const QColor& color) { background_ = color; }
    // Fills the whole image with the background colour (not while a canvas is open).
    void Clear();

    const QImage& Image() const { return image_; }

    // A canvas that draws into the image until it is destroyed; nullptr while another is open or
    // while the image is empty. It must not outlive this object.
    std::unique_ptr<PainterCanvas> OpenCanvas();
    bool CanvasOpen() const { return openCanvases_ > 0; }

    // Copies the area of the image onto a widget's painter, at the same place.
    void PaintOnto(QPainter& painter, const QRect& area) const;

private:
    class Guard;

    QImage image_;
    QColor background_;
    int openCanvases_ = 0;
};
