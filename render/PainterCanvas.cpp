/*
 * Draws the canvas primitives onto a QPainter so that their pixels match the canvas conventions
 * exactly. Each Do method returns without drawing while the painter is inactive. One-pixel pens
 * are set pixel by pixel or as one-pixel fills through ThinLine, which carries the dash position
 * across segments. Wider pens go to QPainter with a round-ended pen offset by half a pixel. Fills
 * are plain fillRect calls in the brush colour.
 */
#include "render/PainterCanvas.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// On and off runs of the dash styles of a one-pixel pen, in pixels.
std::vector<int> DashPattern(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash:
        return {18, 6};
    case PenStyle::Dot:
        return {3, 3};
    case PenStyle::DashDot:
        return {9, 6, 3, 6};
    case PenStyle::DashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// True when pixel number index of a line falls on an "on" run of the pattern; an empty pattern is
// solid. For Dot {3, 3} the period is 6: index 7 gives position 1, inside the first (on) run, and
// index 4 gives position 1 of the second (off) run.
bool IsOn(const std::vector<int>& pattern, int index)
{
    if (pattern.empty())
        return true;
    int period = 0;
    for (int run : pattern)
        period += run;
    int pos = index % period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

// Angle in degrees (counter-clockwise on screen, 0 at three o'clock) of the ray from the
// centre of rect towards point.
double RayAngle(const CanvasRect& rect, QPoint point)
{
    const double cx = (rect.Left + rect.Right) / 2.0;
    const double cy = (rect.Top + rect.Bottom) / 2.0;
    const double rx = std::max(1.0, (rect.Right - rect.Left) / 2.0);
    const double ry = std::max(1.0, (rect.Bottom - rect.Top) / 2.0);
    // Scaled to the circle, so the ray meets the ellipse where the angle says.
    return std::atan2(-(point.y() - cy) / ry, (point.x() - cx) / rx) * 180.0 / std::numbers::pi;
}

int DevicePixelsPerInch(QPaintDevice* device)
{
    // A null device still gets 96, so font sizes stay defined on an inactive canvas.
    if (!device)
        return 96;
    const int type = device->devType();
    if (type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget)
        return 96;
    return device->logicalDpiY();
}

} // namespace

PainterCanvas::PainterCanvas(QPaintDevice* device)
    : owned_(std::make_unique<QPainter>()), device_(device)
{
    // A device without paint engine (a null image) cannot be painted on: the canvas stays
    // inactive.
    if (device && device->paintEngine() && owned_->begin(device))
        painter_ = owned_.get();
    SetFontPixelsPerInch(DevicePixelsPerInch(device));
    Setup();
}

// The painter is borrowed: owned_ stays empty, so the destructor leaves it begun.
PainterCanvas::PainterCanvas(QPainter& painter) : painter_(&painter), device_(painter.device())
{
    SetFontPixelsPerInch(DevicePixelsPerInch(device_));
    Setup();
}

PainterCanvas::~PainterCanvas()
{
    // Only the canvas's own painter is ended; a borrowed one belongs to the caller.
    if (owned_ && owned_->isActive())
        owned_->end();
}

bool PainterCanvas::IsActive() const
{
    return painter_ && painter_->isActive();
}

void PainterCanvas::Setup()
{
    if (!IsActive())
        return;
    // Without antialiasing, the QPainter calls below cover whole pixels and match the pixel-set
    // shapes.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

bool PainterCanvas::HasPen() const
{
    return Pen().Style != PenStyle::Clear;
}

bool PainterCanvas::ThinPen() const
{
    return Pen().Width <= 1;
}

QPen PainterCanvas::WidePen() const
{
    // Round caps and joins draw wide pens with round ends and corners.
    return QPen(Pen().Color, Pen().Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void PainterCanvas::Pixels(const std::vector<QPoint>& points, const QColor& color)
{
    for (const QPoint& p : points)
        painter_->fillRect(p.x(), p.y(), 1, 1, color);
}

void PainterCanvas::ThinLine(QPoint from, QPoint to, int& dashIndex)
{
    const std::vector<int> pattern = DashPattern(Pen().Style);
    // Solid pens take a one-fill shortcut for straight runs. The start pixel is set and the end
    // pixel left out: (2,5) to (6,5) fills x 2 to 5, and (6,5) to (2,5) fills x 3 to 6.
    if (pattern.empty() && from.y() == to.y() && from.x() != to.x()) {
        // A horizontal or vertical run as one fill.
        const int x = to.x() > from.x() ? from.x() : to.x() + 1;
        painter_->fillRect(x, from.y(), std::abs(to.x() - from.x()), 1, Pen().Color);
        return;
    }
    if (pattern.empty() && from.x() == to.x() && from.y() != to.y()) {
        const int y = to.y() > from.y() ? from.y() : to.y() + 1;
        painter_->fillRect(from.x(), y, 1, std::abs(to.y() - from.y()), Pen().Color);
        return;
    }
    // Dashed gaps take the brush colour only with a solid brush; otherwise they keep what lies
    // beneath.
    const bool fillGaps = Brush().Style == BrushStyle::Solid;
    for (const QPoint& p : LinePixels(from, to)) {
        if (IsOn(pattern, dashIndex))
            painter_->fillRect(p.x(), p.y(), 1, 1, Pen().Color);
        else if (fillGaps)
            painter_->fillRect(p.x(), p.y(), 1, 1, Brush().Color);
        // The dash position advances on every pixel, on or off, so the pattern runs on into the
        // next segment.
        ++dashIndex;
    }
}

void PainterCanvas::DoLine(QPoint from, QPoint to)
{
    if (!IsActive() || !HasPen())
        return;
    if (ThinPen()) {
        int dash = 0;
        ThinLine(from, to, dash);
        return;
    }
    painter_->setPen(WidePen());
    painter_->setBrush(Qt::NoBrush);
    // The half-pixel offset puts the wide line through pixel centres, so it is centred on the
    // pixels a thin line would set.
    painter_->drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
}

void PainterCanvas::DoPolyline(const std::vector<QPoint>& points)
{
    if (!IsActive() || !HasPen())
        return;
    if (ThinPen()) {
        // One dash counter for the whole polyline, so the pattern does not restart at each vertex.
        int dash = 0;
        for (size_t i = 1; i < points.size(); ++i)
            ThinLine(points[i - 1], points[i], dash);
        return;
    }
    QPolygonF poly;
    for (const QPoint& p : points)
        poly << QPointF(p) + QPointF(0.5, 0.5);
    painter_->setPen(WidePen());
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPolyline(poly);
}

void PainterCanvas::DoFillRect(const CanvasRect& r)
{
    if (!IsActive() || Brush().Style == BrushStyle::Clear)
        return;
    // Right and Bottom are exclusive; empty or inverted rectangles draw nothing.
    if (r.Right > r.Left && r.Bottom > r.Top)
        painter_->fillRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, Brush().Color);
}

void PainterCanvas::DoRectangle(const CanvasRect& r)
{
    if (!IsActive() || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    // The fill goes first, so the outline is drawn over it.
    DoFillRect(r);
    if (!HasPen())
        return;
    if (ThinPen()) {
        // The border pixels of the rectangle, walked around from the top-left corner.
        const int w = r.Right - r.Left;
        const int h = r.Bottom - r.Top;
        int dash = 0;
        // A one-pixel-wide or high rectangle is a single line ending one past its last pixel. For
        // Left 3, Right 4, Top 2, Bottom 6, the line (3,2) to (3,6) sets y 2 to 5.
        if (w == 1 || h == 1) {
            const QPoint end = w == 1 ? QPoint(r.Left, r.Bottom) : QPoint(r.Right, r.Top);
            ThinLine(QPoint(r.Left, r.Top), end, dash);
            return;
        }
        const QPoint tl(r.Left, r.Top), tr(r.Right - 1, r.Top), br(r.Right - 1, r.Bottom - 1),
            bl(r.Left, r.Bottom - 1);
        // Each side leaves out its end pixel, which is where the next side starts. Each corner is
        // therefore set once, and the dash pattern runs on around the border.
        ThinLine(tl, tr, dash);
        ThinLine(tr, br, dash);
        ThinLine(br, bl, dash);
        ThinLine(bl, tl, dash);
        return;
    }
    painter_->setPen(WidePen());
    painter_->setBrush(Qt::NoBrush);
    // Inset by half a pixel and one pixel smaller, so the wide pen is centred on the outermost
    // pixel ring.
    painter_->drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Right - r.Left - 1,
                              r.Bottom - r.Top - 1));
}

void PainterCanvas::DoEllipse(const CanvasRect& r)
{
    if (!IsActive())
        return;
    // One span per pixel row from r.Top; a row whose First exceeds Last is empty.
    const std::vector<EllipseRow> rows = EllipseRows(r);
    if (rows.empty())
        return;
    const bool thin = HasPen() && ThinPen();
    const bool fill = Brush().Style == BrushStyle::Solid;
    for (size_t i = 0; i < rows.size(); ++i) {
        const EllipseRow row = rows[i];
        if (row.First > row.Last)
            continue;
        const int y = r.Top + int(i);
        // With no pen or a wide pen, rows are only filled; a wide outline is stroked over them
        // after the loop.
        if (!thin) {
            if (fill)
                painter_->fillRect(row.First, y, row.Last - row.First + 1, 1, Brush().Color);
            continue;
        }
        // The outline: pixels of the row with a neighbour above, below, left or right outside
        // the ellipse. Inner pixels are those also inside the rows above and below.
        int innerFirst = row.First + 1;
        int innerLast = row.Last - 1;
        // The top and bottom rows are all outline: innerFirst 1 and innerLast 0 make the inner
        // span empty.
        if (i == 0 || i + 1 == rows.size()) {
            innerFirst = 1;
            innerLast = 0;
        } else {
            // The inner span is the row shrunk by one pixel and cut to the rows above and below.
            // For a row 2 to 10 between rows 4 to 8 and 3 to 9, the inner span is 4 to 8, so the
            // outline is 2 to 3 and 9 to 10. An empty neighbouring row leaves no inner span.
            innerFirst = std::max({innerFirst, rows[i - 1].First, rows[i + 1].First});
            innerLast = std::min({innerLast, rows[i - 1].Last, rows[i + 1].Last});
        }
        if (innerFirst > innerLast) {
            painter_->fillRect(row.First, y, row.Last - row.First + 1, 1, Pen().Color);
            continue;
        }
        painter_->fillRect(row.First, y, innerFirst - row.First, 1, Pen().Color);
        painter_->fillRect(innerLast + 1, y, row.Last - innerLast, 1, Pen().Color);
        if (fill)
            painter_->fillRect(innerFirst, y, innerLast - innerFirst + 1, 1, Brush().Color);
    }
    if (HasPen() && !thin) {
        painter_->setPen(WidePen());
        painter_->setBrush(Qt::NoBrush);
        painter_->drawEllipse(QRectF(r.Left + 0.5, r.Top + 0.5, r.Right - r.Left - 1,
                                     r.Bottom - r.Top - 1));
    }
}

void PainterCanvas::DoPolygon(const std::vector<QPoint>& points)
{
    if (!IsActive())
        return;
    if (Brush().Style == BrushStyle::Solid) {
        QPolygon poly;
        for (const QPoint& p : points)
            poly << p;
        // The fill has no pen so that the outline, if any, is drawn through the canvas's own thin
        // or wide line code.
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(Brush().Color);
        painter_->drawPolygon(poly, Qt::OddEvenFill);
    }
    if (!HasPen())
        return;
    std::vector<QPoint> closed = points;
    // The first point is appended to close the outline; the shared dash counter then runs round
    // the whole polygon.
    closed.push_back(points.front());
    DoPolyline(closed);
}

void PainterCanvas::DoArc(const CanvasRect& r, QPoint start, QPoint end)
{
    if (!IsActive() || !HasPen() || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    const double a0 = RayAngle(r, start);
    const double a1 = RayAngle(r, end);
    // The arc goes counter-clockwise from start to end, with a span in (0, 360]. For a0 90 and a1
    // 0 the span is -90, raised to 270.
    double span = a1 - a0;
    while (span <= 0)
        span += 360.0;
    if (start == end)
        span = 360.0;
    QPen pen = ThinPen() ? QPen(Pen().Color, 1, Qt::SolidLine, Qt::FlatCap) : WidePen();
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawArc(QRectF(r.Left + 0.5, r.Top + 0.5, r.Right - r.Left - 1,
                             r.Bottom - r.Top - 1),
                      int(std::lround(a0 * 16)), int(std::lround(span * 16)));
}

void PainterCanvas::DoPixel(QPoint point, const QColor& color)
{
    if (IsActive())
        painter_->fillRect(point.x(), point.y(), 1, 1, color);
}

void PainterCanvas::DoText(QPoint topLeft, const QString& text)
{
    if (!IsActive() || text.isEmpty())
        return;
    if (Brush().Style == BrushStyle::Solid)
        painter_->fillRect(topLeft.x(), topLeft.y(), TextWidth(text), TextHeight(text),
                           Brush().Color);
    // The font is handed to the painter only when it changes.
    if (!fontSet_ || lastFont_ != CurrentQFont()) {
        lastFont_ = CurrentQFont();
        fontSet_ = true;
        painter_->setFont(lastFont_);
    }
    painter_->setPen(Font().Color);
    // The canvas gives the text's top-left corner; QPainter draws from the baseline, one ascent
    // lower.
    painter_->drawText(QPoint(topLeft.x(), topLeft.y() + Metrics().ascent()), text);
}

void PainterCanvas::DoImage(const CanvasRect& dest, const QImage& image, const CanvasRect& source)
{
    if (!IsActive())
        return;
    const QRect d(dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top);
    const QRect s(source.Left, source.Top, source.Right - source.Left,
                  source.Bottom - source.Top);
    if (d.isEmpty() || s.isEmpty())
        return;
    const QPainter::CompositionMode mode = painter_->compositionMode();
    // Source mode copies the image's pixels, alpha included, instead of blending them over the
    // destination; the previous mode is restored after.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(d, image, s);
    painter_->setCompositionMode(mode);
}

QFontMetrics PainterCanvas::MakeMetrics(const QFont& font) const
{
    // Metrics are taken on the device, so measured text sizes follow the device's resolution
    // rather than the screen's.
    if (device_)
        return QFontMetrics(font, device_);
    return QFontMetrics(font);
}
