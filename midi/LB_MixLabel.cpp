// Text cells of the mixer.

#include "midi/LB_MixLabel.h"

#include <QMouseEvent>
#include <QPainter>

#include "midi/LB_Common.h"
#include "render/PainterCanvas.h"

TMixLabel::TMixLabel(QWidget* parent, bool bold, Qt::Alignment alignment)
    : QWidget(parent)
    , bold_(bold)
    , alignment_(alignment)
{
    setFocusPolicy(Qt::NoFocus);
}

void TMixLabel::SetCaption(const QString& caption)
{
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
    QPainter painter(this);
    PainterCanvas c(painter);
    const MixPalette p = CurrentMixPalette();
    QColor text = WinColor(p.WindowText);
    if (!isEnabled())
        text = WinColor(p.Shadow);
    c.SetFont(CanvasFont{QStringLiteral("MS Sans Serif"), 8, bold_ ? unsigned(FontBold) : 0u, text});
    c.SetBrushStyle(BrushStyle::Clear);
    const int w = c.TextWidth(caption_);
    const int h = c.TextHeight(caption_);
    int x = 0;
    if (alignment_ & Qt::AlignHCenter)
        x = (width() - w) / 2;
    else if (alignment_ & Qt::AlignRight)
        x = width() - w;
    painter.setClipRect(rect());
    c.TextOut(x, (height() - h) / 2, caption_);
}

void TMixLabel::mousePressEvent(QMouseEvent* event)
{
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
