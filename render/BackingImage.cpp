/*
 * Keeps a persistent RGB32 image that is drawn into through one canvas at a time and copied onto a
 * widget. The Guard canvas counts itself in openCanvases_ while it lives. Resize, Clear and
 * OpenCanvas do nothing while that count is nonzero, so the image is never replaced or refilled
 * under an open painter.
 */
#include "render/BackingImage.h"

#include <QPainter>

#include <algorithm>

namespace {

// Screen images measure at 96 pixels per inch: 3780 dots per metre.
constexpr int DotsPerMetre96 = 3780;

} // namespace

QImage NewCanvasImage(int width, int height, const QColor& fill)
{
    // Negative sizes clamp to 0, and a zero size yields a null image, which is returned unfilled.
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(DotsPerMetre96);
    image.setDotsPerMeterY(DotsPerMetre96);
    image.fill(fill);
    return image;
}

// The canvas handed out by OpenCanvas: tells the image when it is closed.
class BackingImage::Guard : public PainterCanvas {
public:
    Guard(BackingImage& owner) : PainterCanvas(&owner.image_), owner_(owner)
    {
        ++owner_.openCanvases_;
    }
    ~Guard() override { --owner_.openCanvases_; }

private:
    BackingImage& owner_;
};

BackingImage::BackingImage(const QColor& background) : background_(background) {}

BackingImage::~BackingImage() = default;

bool BackingImage::Resize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    // Returns false when a canvas is open or the size is unchanged. A zero width or height empties
    // the image and counts as a change.
    if (openCanvases_ > 0 || (width == image_.width() && height == image_.height()))
        return false;
    if (width == 0 || height == 0) {
        image_ = QImage();
        return true;
    }
    QImage next = NewCanvasImage(width, height, background_);
    if (!image_.isNull()) {
        QPainter painter(&next);
        // Source mode copies the old pixels unblended over the background fill; pixels beyond the
        // new size are cut off.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), image_);
    }
    image_ = std::move(next);
    return true;
}

void BackingImage::Clear()
{
    if (openCanvases_ == 0 && !image_.isNull())
        image_.fill(background_);
}

std::unique_ptr<PainterCanvas> BackingImage::OpenCanvas()
{
    if (openCanvases_ > 0 || image_.isNull())
        return nullptr;
    return std::make_unique<Guard>(*this);
}

void BackingImage::PaintOnto(QPainter& painter, const QRect& area) const
{
    if (image_.isNull())
        return;
    // Only the part inside the image is drawn; an area wholly outside it draws nothing.
    const QRect part = area.intersected(image_.rect());
    if (!part.isEmpty())
        painter.drawImage(part.topLeft(), image_, part);
}
