// The mixer check box and its drawing.

#include "midi/LB_MixCheckBox.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "render/PainterCanvas.h"

namespace {

// Draws two joined segments, from the first point through the second to the third.
void Line3(Canvas& c, QColor colour, int x1, int y1, int x2, int y2, int x3, int y3)
{
    c.SetPenColor(colour);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    c.LineTo(x3, y3);
}

// Outer frame: sunken draws shadow top-left and highlight bottom-right, raised the reverse.
void Frame(Canvas& c, bool sunken, const MixPalette& p, int inset)
{
    const QColor shadow = WinColor(p.Shadow);
    const QColor light = WinColor(p.Highlight);
    const QColor topLeft = sunken ? shadow : light;
    const QColor bottomRight = sunken ? light : shadow;
    const int lo = inset;
    // With inset 0, the frame runs from 0 to 11 and covers the whole 12 x 12 box.
    const int hi = 11 - inset;
    Line3(c, topLeft, lo, hi - 1, lo, lo, hi, lo);
    Line3(c, bottomRight, lo + 1, hi, hi, hi, hi, lo);
}

// Each triple is {y, x1, x2}: one horizontal line per row. VLines uses {x, y1, y2}.
void HLines(Canvas& c, QColor colour, std::initializer_list<std::array<int, 3>> rows)
{
    c.SetPenColor(colour);
    for (const auto& r : rows) {
        c.MoveTo(r[1], r[0]);
        c.LineTo(r[2], r[0]);
    }
}

void VLines(Canvas& c, QColor colour, std::initializer_list<std::array<int, 3>> cols)
{
    c.SetPenColor(colour);
    for (const auto& r : cols) {
        c.MoveTo(r[0], r[1]);
        c.LineTo(r[0], r[2]);
    }
}

} // namespace

// The face fills the whole 12 x 12 area before any style draws, so nothing underneath shows. The
// view box looks raised when checked and sunken when not, with a green-based fill when checked and
// red otherwise. Solo and mute look sunken when checked. Their line pattern is blue or red when
// checked and a brightened face colour otherwise.
void PaintMixCheckBox(Canvas& c, TMixCheckBoxType style, bool checked, const MixPalette& p)
{
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(1);
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColor(WinColor(p.Face));
    c.FillRect(0, 0, 12, 12);
    const QColor dim = WinColor(ScaleColor(p.Face, 1.2));
    switch (style) {
    case mctView: {
        const bool sunken = !checked;
        Frame(c, sunken, p, 0);
        // The inner frame takes the opposite colours of the outer one.
        const QColor shadow = WinColor(p.Shadow);
        const QColor light = WinColor(p.Highlight);
        Line3(c, sunken ? light : shadow, 2, 8, 2, 2, 9, 2);
        Line3(c, sunken ? shadow : light, 3, 9, 9, 9, 9, 2);
        c.SetBrushColor(checked ? WinColor(ScaleColor(0x00FF00, 0.8)) : QColor(255, 0, 0));
        c.FillRect(3, 3, 9, 9);
        break;
    }
    case mctSolo:
        Frame(c, checked, p, 0);
        HLines(c, checked ? QColor(0, 0, 255) : dim,
               {{2, 4, 9}, {3, 3, 9}, {4, 3, 5}, {5, 3, 8}, {6, 4, 9}, {7, 7, 9}, {8, 3, 9}, {9, 3, 8}});
        break;
    case mctMute:
        Frame(c, checked, p, 0);
        VLines(c, checked ? QColor(255, 0, 0) : dim,
               {{2, 2, 10}, {3, 2, 10}, {8, 2, 10}, {9, 2, 10}, {4, 3, 6}, {7, 3, 6}, {5, 4, 7}, {6, 4, 7}});
        break;
    }
}

TLB_MixCheckBox::TLB_MixCheckBox(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(12, 12);
    setFocusPolicy(Qt::NoFocus);
}

// OnChange fires on every call, even when the state is unchanged.
void TLB_MixCheckBox::SetChecked(bool checked)
{
    checked_ = checked;
    Change();
    update();
}

void TLB_MixCheckBox::SetStyle(TMixCheckBoxType style)
{
    style_ = style;
    update();
}

void TLB_MixCheckBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TLB_MixCheckBox::paintEvent(QPaintEvent*)
{
    const MixPalette palette = CurrentMixPalette();
    if (cache_.isNull() || cachedChecked_ != checked_ || cachedStyle_ != style_ || !(cachedPalette_ == palette)) {
        // The opaque format is enough because PaintMixCheckBox fills every pixel.
        cache_ = QImage(12, 12, QImage::Format_RGB32);
        PainterCanvas canvas(&cache_);
        PaintMixCheckBox(canvas, style_, checked_, palette);
        cachedChecked_ = checked_;
        cachedStyle_ = style_;
        cachedPalette_ = palette;
    }
    QPainter p(this);
    p.drawImage(0, 0, cache_);
}

void TLB_MixCheckBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A click toggles the box and reports through SetChecked.
    SetChecked(!checked_);
}
