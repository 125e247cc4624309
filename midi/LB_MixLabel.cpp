// Text cells of the mixer.

#include "midi/LB_MixLabel.h"

#include <QMouseEvent>
#include <QPainter>

#include "midi/LB_Common.h"
#include "render/PainterCanvas.h"

// The bold choice is fixed here for the label's lifetime: it has no setter, so it is not part of
// the cache key in paintEvent.
TMixLabel::TMixLabel(QWidget* parent, bool bold, Qt::Alignment alignment)
    : QWidget(parent)
    , bold_(bold)
    , alignment_(alignment)
{
    setFocusPolicy(Qt::NoFocus);
}

void TMixLabel::SetCaption(const QString& caption)
{
    // An equal caption returns before update(), so setting the same text again causes no repaint.
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void TMixLabel::SetAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void TMixLabel::paintEvent(QPaintEvent*)
{
    const MixPalette p = CurrentMixPalette();
    // A disabled label takes the palette's shadow colour. The colour is part of the cache key, so
    // a palette change also rebuilds the image.
    const uint32_t colour = isEnabled() ? p.WindowText : p.Shadow;
    // The image is rebuilt only when the size, caption, enabled state, alignment or colour differ
    // from the values stored after the last build. Otherwise the stored image is drawn as it is.
    if (cache_.size() != size() || cachedCaption_ != caption_ || cachedEnabled_ != isEnabled() ||
        cachedAlignment_ != alignment_ || cachedColour_ != colour) {
        cache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        cache_.fill(Qt::transparent);
        PainterCanvas c(&cache_);
        c.SetFont(CanvasFont{QStringLiteral("MS Sans Serif"), 8, bold_ ? unsigned(FontBold) : 0u, WinColor(colour)});
        c.SetBrushStyle(BrushStyle::Clear);
        const int w = c.TextWidth(caption_);
        const int h = c.TextHeight(caption_);
        // Left alignment is the default. For example, a 60 pixel cell with 20 pixel text centred
        // gives x = 20. Text wider than the cell gives a negative x and is clipped.
        int x = 0;
        if (alignment_ & Qt::AlignHCenter)
            x = (width() - w) / 2;
        else if (alignment_ & Qt::AlignRight)
            x = width() - w;
        c.TextOut(x, (height() - h) / 2, caption_);
        cachedCaption_ = caption_;
        cachedEnabled_ = isEnabled();
        cachedAlignment_ = alignment_;
        cachedColour_ = colour;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, cache_);
}

void TMixLabel::mousePressEvent(QMouseEvent* event)
{
    // The press is accepted so it is not passed on to the parent widget.
    event->accept();
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint(), event->globalPosition().toPoint());
}

void TMixLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
}

void TMixLabel::mouseReleaseEvent(QMouseEvent*)
{
    if (OnMouseUp)
        OnMouseUp();
}

void TMixLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // The second press of a double click is a press too.
    if (OnMouseDown)
        OnMouseDown(event->button(), event->position().toPoint(), event->globalPosition().toPoint());
    if (OnDoubleClick)
        OnDoubleClick();
}
