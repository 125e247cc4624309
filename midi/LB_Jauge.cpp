// The mixer slider and its drawing.

#include "midi/LB_Jauge.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "render/PainterCanvas.h"

namespace {

// Sets the pen colour, moves to the first point and draws a polyline through the rest. It reads
// the first element without checking, so the list must hold at least one point.
void Line(Canvas& c, QColor colour, std::initializer_list<QPoint> points)
{
    c.SetPenColor(colour);
    auto it = points.begin();
    c.MoveTo(it->x(), it->y());
    for (++it; it != points.end(); ++it)
        c.LineTo(it->x(), it->y());
}

// The thumb's area at a slider position: x starts at position + 2, 15 wide and 12 high from y = 3.
// RepaintMoved invalidates it at the old and the new position so the thumb is erased and redrawn.
QRect ThumbRect(int position)
{
    return QRect(position + 2, 3, 15, 12);
}

} // namespace

// For positions 0..48, red rises to full at 24 and green falls from full after 24. At position 12:
// a = 12, b = 24, so red = nearbyint(127.5) = 128 and green = 255. At position 36: red = 255 and
// green = 128. Red goes in the low byte and green in the next byte, with blue zero.
uint32_t JaugeBarColor(int position)
{
    const int a = std::min(24, position);
    const int b = std::min(24, 48 - position);
    const uint32_t red = uint32_t(std::nearbyint(a / 24.0 * 255));
    const uint32_t green = uint32_t(std::nearbyint(b / 24.0 * 255));
    return red + green * 256;
}

// Pen and brush are reset first because the canvas may hold another caller's state. A selected
// slider gets one horizontal line per row, scaled by 1.2 - (y - 2) / 30: factor 1.2 at y = 2 and
// 0.7 at y = 17. TLB_Mix1Piste::paintEvent uses the same gradient, so the two blend.
void PaintJauge(Canvas& c, const JaugeLook& look, const MixPalette& p)
{
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(1);
    c.SetBrushStyle(BrushStyle::Solid);
    const QColor face = WinColor(p.Face);
    if (look.Selected) {
        for (int y = 0; y <= TLB_Jauge::SliderHeight; ++y) {
            c.SetPenColor(WinColor(ScaleColor(p.Face, 1.2 - (y - 2) / 30.0)));
            c.MoveTo(0, y);
            c.LineTo(TLB_Jauge::WideWidth, y);
        }
    } else if (look.ExtendedView) {
        c.SetBrushColor(face);
        c.FillRect(0, 0, TLB_Jauge::WideWidth, TLB_Jauge::SliderHeight);
    }
    // The wide and narrow forms compute their number from Position and MinValue with different
    // functions.
    const QString text = QString::number(look.ExtendedView ? JaugeShownValue(look.Position, look.MinValue)
                                                           : NarrowJaugeShownValue(look.Position, look.MinValue));
    // The narrow form draws only the number, centred on x = 10. A text 12 wide starts at 10 - 6 =
    // 4.
    if (!look.ExtendedView) {
        c.SetBrushStyle(BrushStyle::Clear);
        c.SetFont(CanvasFont{QStringLiteral("MS Sans Serif"), 8, 0, WinColor(p.WindowText)});
        const int w = c.TextWidth(text);
        c.TextOut(10 - int(std::nearbyint(w / 2.0)), 2, text);
        return;
    }
    // Groove.
    Line(c, WinColor(p.Shadow), {{5, 10}, {5, 6}, {61, 6}});
    Line(c, WinColor(p.Highlight), {{6, 11}, {61, 11}, {61, 6}});
    // Bar: green to yellow to red, darker towards the top.
    const uint32_t bar = JaugeBarColor(look.Position);
    // Rows y = 10 up to y = 7 are scaled by 1 - (11 - y) / 15, from about 0.93 at the bottom to
    // about 0.73 at the top.
    for (int y = 10; y >= 7; --y)
        Line(c, WinColor(ScaleColor(bar, 1 - (11 - y) / 15.0)), {{6, y}, {61, y}});
    // Thumb.
    const int x = look.Position;
    c.SetPenColor(look.Dragging ? WinColor(look.ClickColor) : QColor(0, 0, 0));
    c.SetBrushColor(face);
    c.SetBrushStyle(BrushStyle::Solid);
    c.Rectangle(x + 2, 3, x + 17, 15);
    // A bevel: the lighter line on the top-left and the darker lines on the bottom-right make the
    // thumb look raised.
    Line(c, WinColor(ScaleColor(p.Face, 1.3)), {{x + 3, 12}, {x + 3, 4}, {x + 16, 4}});
    Line(c, WinColor(ScaleColor(p.Face, 0.6)), {{x + 3, 13}, {x + 15, 13}, {x + 15, 4}});
    Line(c, WinColor(ScaleColor(p.Face, 0.8)), {{x + 4, 12}, {x + 14, 12}, {x + 14, 4}});
    // Value, centred on the thumb.
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetFont(CanvasFont{QStringLiteral("Small Fonts"), 6, 0,
                         look.Dragging ? WinColor(look.ClickColor) : WinColor(p.WindowText)});
    const int w = c.TextWidth(text);
    const int h = c.TextHeight(text);
    // The number is centred on (x + 8, 9), using half its width and half its height rounded.
    c.TextOut(x + 8 - int(std::nearbyint(w / 2.0)), 9 - int(std::nearbyint(h / 2.0)), text);
}

TLB_Jauge::TLB_Jauge(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(WideWidth, SliderHeight);
    setFocusPolicy(Qt::NoFocus);
}

TLB_Jauge::~TLB_Jauge() = default;

// Positions are clamped to 0..48. Only the narrow form skips an unchanged position; the wide form
// always goes on and fires OnChange. lastPainted_ is read before it is overwritten so that
// RepaintMoved can erase the old thumb. Before the first paint there is no cache to patch, so the
// whole widget is invalidated. A hidden slider schedules no repaint.
void TLB_Jauge::SetPosition(int position)
{
    position = std::clamp(position, 0, 48);
    if (position == look_.Position && !look_.ExtendedView)
        return;
    const int old = lastPainted_;
    look_.Position = position;
    Change();
    if (!paintedOnce_)
        update();
    else if (isVisible())
        RepaintMoved(old);
    lastPainted_ = position;
}

// The cached picture stays 67 wide. Narrowing the widget shows only its left 21 pixels, where the
// narrow form draws its number.
void TLB_Jauge::SetExtendedView(bool extended)
{
    look_.ExtendedView = extended;
    setFixedWidth(extended ? WideWidth : NarrowWidth);
    update();
}

void TLB_Jauge::SetSelected(bool selected)
{
    look_.Selected = selected;
    update();
}

void TLB_Jauge::SetMinValue(int value)
{
    look_.MinValue = value;
    update();
}

void TLB_Jauge::Change()
{
    if (OnChange)
        OnChange(this);
}

// In the wide form the bar's colour depends on the position, so its interior (x 6..61, y 7..11) is
// invalidated with both thumb areas. This avoids repainting the whole slider.
void TLB_Jauge::RepaintMoved(int oldPosition)
{
    if (!look_.ExtendedView) {
        update();
        return;
    }
    QRegion region(QRect(6, 7, 56, 5));
    region += ThumbRect(oldPosition);
    region += ThumbRect(look_.Position);
    update(region);
}

// SetPosition clamps, so holding the mouse stops at 0 or 48. The interval is re-read after each
// tick because the repeat changes it.
void TLB_Jauge::StepTimer()
{
    SetPosition(look_.Position + repeat_.Tick());
    if (timer_)
        timer_->setInterval(repeat_.Interval());
}

// The whole JaugeLook is compared, Dragging included, so a change of drag state also redraws the
// cache. paintedOnce_ and lastPainted_ let SetPosition repaint only the changed parts afterwards.
void TLB_Jauge::paintEvent(QPaintEvent*)
{
    const MixPalette palette = CurrentMixPalette();
    if (cache_.isNull() || !(cachedLook_ == look_) || !(cachedPalette_ == palette)) {
        cache_ = QImage(WideWidth, SliderHeight, QImage::Format_ARGB32_Premultiplied);
        cache_.fill(Qt::transparent);
        PainterCanvas canvas(&cache_);
        PaintJauge(canvas, look_, palette);
        cachedLook_ = look_;
        cachedPalette_ = palette;
    }
    QPainter p(this);
    p.drawImage(0, 0, cache_);
    paintedOnce_ = true;
    lastPainted_ = look_.Position;
}

// Dragging is set before the position changes so that the redraw shows the drag colour. In the
// wide form the thumb's centre follows the mouse: x = 9 gives 0 and x = 57 gives 48. In the narrow
// form the upper half (y <= 8) steps +3 and the lower half steps -3. One step is taken at once,
// then the timer repeats it. Replacing timer_ destroys any earlier timer.
void TLB_Jauge::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint pos = event->position().toPoint();
    look_.Dragging = true;
    if (look_.ExtendedView) {
        SetPosition(std::clamp(pos.x() - 9, 0, 48));
        update();
        return;
    }
    repeat_.Start(pos.y() <= 8 ? 3 : -3);
    SetPosition(look_.Position + repeat_.Step());
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(repeat_.Interval());
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { StepTimer(); });
    timer_->start();
}

// Moves count only between a press and a release. In the narrow form only the direction follows
// the mouse, with the same upper and lower halves as the press.
void TLB_Jauge::mouseMoveEvent(QMouseEvent* event)
{
    if (!look_.Dragging)
        return;
    const QPoint pos = event->position().toPoint();
    if (look_.ExtendedView) {
        const int p = std::clamp(pos.x() - 9, 0, 48);
        if (p != look_.Position)
            SetPosition(p);
        return;
    }
    repeat_.SetStep(pos.y() >= 9 ? -3 : 3);
}

// Destroying the timer stops the repeat. update redraws the slider without the drag colour.
void TLB_Jauge::mouseReleaseEvent(QMouseEvent*)
{
    look_.Dragging = false;
    repeat_.Stop();
    timer_.reset();
    update();
}
