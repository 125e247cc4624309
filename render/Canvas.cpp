/*
 * Keeps the current pen, brush, font and pen position, puts rectangle corners in order and passes
 * each drawing call on to the virtual Do hooks that a concrete canvas supplies. A font change only
 * marks the current font stale. The QFont and its metrics are built on demand in CurrentEntry,
 * from a most-recently-used cache of at most 12 entries, so measuring and drawing text between
 * font switches reuse one entry. SaveState and RestoreState share a single slot. LinePixels and
 * EllipseRows work out which pixels a line or ellipse covers, for canvases that set pixels
 * themselves.
 */
#include "render/Canvas.h"

#include "render/MusicFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::SetFont(const CanvasFont& font)
{
    // Only a change of face, size or style makes the cached QFont stale; the colour is not part of
    // the cache key, so a colour change alone keeps the current entry.
    if (font.Name != font_.Name || font.Size != font_.Size || font.Style != font_.Style) {
        font_ = font;
        FontChanged();
    } else {
        font_.Color = font.Color;
    }
}

void Canvas::SetFont(const QFont& font, const QColor& color)
{
    CanvasFont f;
    f.Name = font.family();
    // A QFont gives either a point size or a pixel size. A pixel size of 16 becomes round(16 x 72
    // / 96) = 12 points, and a font with neither size falls back to 8 points.
    if (font.pointSize() > 0)
        f.Size = font.pointSize();
    else if (font.pixelSize() > 0)   // a size in pixels, read at 96 pixels per inch
        f.Size = int(std::nearbyint(font.pixelSize() * 72.0 / 96.0));
    else
        f.Size = 8;
    f.Style = (font.bold() ? FontBold : 0u) | (font.italic() ? FontItalic : 0u)
        | (font.underline() ? FontUnderline : 0u) | (font.strikeOut() ? FontStrikeOut : 0u);
    f.Color = color;
    SetFont(f);
}

void Canvas::SetFontName(const QString& name)
{
    if (name != font_.Name) {
        font_.Name = name;
        FontChanged();
    }
}

void Canvas::SetFontSize(int points)
{
    if (points != font_.Size) {
        font_.Size = points;
        FontChanged();
    }
}

void Canvas::SetFontStyle(unsigned style)
{
    if (style != font_.Style) {
        font_.Style = style;
        FontChanged();
    }
}

void Canvas::SetFontPixelsPerInch(int pixelsPerInch)
{
    // A resolution of 0 or below is taken as 1, which keeps the pixel-size scaling positive.
    pixelsPerInch = std::max(1, pixelsPerInch);
    if (pixelsPerInch != pixelsPerInch_) {
        pixelsPerInch_ = pixelsPerInch;
        FontChanged();
    }
}

int Canvas::FontPixelSize() const
{
    // For example, 10 points at 96 pixels per inch gives round(10 x 96 / 72) = round(13.33) = 13
    // pixels. A negative size counts by its magnitude, and a result of 0 is raised to 1.
    const double pixels = std::nearbyint(std::abs(font_.Size) * double(pixelsPerInch_) / 72.0);
    return std::max(1, int(pixels));
}

const Canvas::FontEntry& Canvas::CurrentEntry() const
{
    // Every font change clears current_, so while it is set the front entry is known to match
    // font_ and no search is needed.
    if (current_)
        return fonts_.front();
    const auto same = [this](const FontEntry& e) {
        return e.Size == font_.Size && e.Style == font_.Style
            && e.PixelsPerInch == pixelsPerInch_ && e.Name == font_.Name;
    };
    auto it = std::find_if(fonts_.begin(), fonts_.end(), same);
    if (it == fonts_.end()) {
        // When the cache is full, the least recently used entry at the back is dropped before the
        // new one is put at the front.
        constexpr size_t MaxFonts = 12;
        if (fonts_.size() >= MaxFonts)
            fonts_.pop_back();
        QFont f(ResolveFontFamily(font_.Name));
        f.setPixelSize(FontPixelSize());
        f.setBold((font_.Style & FontBold) != 0);
        f.setItalic((font_.Style & FontItalic) != 0);
        f.setUnderline((font_.Style & FontUnderline) != 0);
        f.setStrikeOut((font_.Style & FontStrikeOut) != 0);
        // Texts are measured and drawn letter by letter, without kerning.
        f.setKerning(false);
        fonts_.insert(fonts_.begin(),
                      FontEntry{font_.Name, font_.Size, font_.Style, pixelsPerInch_, f,
                                MakeMetrics(f)});
    } else if (it != fonts_.begin()) {
        // Moves the found entry to the front and keeps the others in their order, so the back
        // stays the least recently used.
        std::rotate(fonts_.begin(), it, it + 1);
    }
    current_ = true;
    return fonts_.front();
}

const QFont& Canvas::CurrentQFont() const
{
    return CurrentEntry().Font;
}

QFontMetrics Canvas::MakeMetrics(const QFont& font) const
{
    return QFontMetrics(font);
}

const QFontMetrics& Canvas::Metrics() const
{
    return CurrentEntry().Metrics;
}

void Canvas::FontChanged()
{
    current_ = false;
}

void Canvas::SaveState()
{
    saved_.PenColor = pen_.Color;
    saved_.BrushColor = brush_.Color;
    saved_.PenStyleValue = pen_.Style;
    saved_.BrushStyleValue = brush_.Style;
    saved_.FontValue = font_;
}

void Canvas::RestoreState()
{
    pen_.Color = saved_.PenColor;
    brush_.Color = saved_.BrushColor;
    pen_.Style = saved_.PenStyleValue;
    brush_.Style = saved_.BrushStyleValue;
    // Goes through SetFont so that a restored face, size or style marks the cached font stale; pen
    // width and pen position are not saved.
    SetFont(saved_.FontValue);
}

void Canvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    DoLine(penPos_, to);
    penPos_ = to;
}

void Canvas::Polyline(const std::vector<QPoint>& points)
{
    if (points.size() >= 2)
        DoPolyline(points);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    DoRectangle(NormalisedRect(left, top, right, bottom));
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    DoEllipse(NormalisedRect(left, top, right, bottom));
}

void Canvas::Polygon(const std::vector<QPoint>& points)
{
    if (points.size() >= 2)
        DoPolygon(points);
}

void Canvas::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                 int endY)
{
    DoArc(NormalisedRect(left, top, right, bottom), QPoint(startX, startY), QPoint(endX, endY));
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    DoFillRect(NormalisedRect(left, top, right, bottom));
}

void Canvas::SetPixel(int x, int y, const QColor& color)
{
    DoPixel(QPoint(x, y), color);
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    DoText(QPoint(x, y), text);
    // The pen position moves by the text's advance, so a following LineTo starts at the end of the
    // text.
    penPos_ = QPoint(x + TextWidth(text), y);
}

int Canvas::TextWidth(const QString& text) const
{
    return Metrics().horizontalAdvance(text);
}

int Canvas::TextHeight(const QString&) const
{
    const QFontMetrics& m = Metrics();
    return m.ascent() + m.descent();
}

void Canvas::DrawImage(int x, int y, const QImage& image)
{
    if (image.isNull())
        return;
    const CanvasRect dest{x, y, x + image.width(), y + image.height()};
    DoImage(dest, image, CanvasRect{0, 0, image.width(), image.height()});
}

void Canvas::CopyRect(const CanvasRect& dest, const QImage& image, const CanvasRect& source)
{
    if (image.isNull())
        return;
    DoImage(dest, image, source);
}

CanvasRect NormalisedRect(int left, int top, int right, int bottom)
{
    return CanvasRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                      std::max(top, bottom)};
}

std::vector<QPoint> LinePixels(QPoint from, QPoint to)
{
    std::vector<QPoint> pixels;
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    const int steps = std::max(adx, ady);
    // A zero-length line yields no pixels, since its only point is the excluded end.
    if (steps == 0)
        return pixels;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    pixels.reserve(size_t(steps));
    // The minor coordinate follows the ideal line, rounded to the nearest pixel (halves away
    // from the start point).
    for (int i = 0; i < steps; ++i) {
        if (adx >= ady) {
            // From (0,0) to (4,2): adx is 4 and ady is 2, so minor = (4i + 4) / 8 gives 0, 1, 1,
            // 2. The pixels are (0,0), (1,1), (2,1) and (3,2), and (4,2) is left out.
            const int minor = (2 * i * ady + adx) / (2 * adx);
            pixels.emplace_back(from.x() + sx * i, from.y() + sy * minor);
        } else {
            const int minor = (2 * i * adx + ady) / (2 * ady);
            pixels.emplace_back(from.x() + sx * minor, from.y() + sy * i);
        }
    }
    return pixels;
}

std::vector<EllipseRow> EllipseRows(const CanvasRect& rect)
{
    std::vector<EllipseRow> rows;
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    if (width <= 0 || height <= 0)
        return rows;
    rows.reserve(size_t(height));
    const double cx = (rect.Left + rect.Right) / 2.0;
    const double cy = (rect.Top + rect.Bottom) / 2.0;
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    constexpr double eps = 1e-9;
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        const double v = (y + 0.5 - cy) / ry;
        const double rest = 1.0 - v * v;
        // A row that misses the ellipse gets first 1 and last 0, an empty row, so the result still
        // has one entry per row.
        if (rest < -eps) {
            rows.push_back({1, 0});
            continue;
        }
        const double half = rx * std::sqrt(std::max(0.0, rest));
        // Takes the columns whose pixel centre, column + 0.5, lies within half of cx; eps keeps
        // centres exactly on the outline inside despite rounding.
        int first = int(std::ceil(cx - half - 0.5 - eps));
        int last = int(std::floor(cx + half - 0.5 + eps));
        // Keeps the columns inside the rectangle, whose right edge is excluded.
        first = std::max(first, rect.Left);
        last = std::min(last, rect.Right - 1);
        rows.push_back({first, last});
    }
    return rows;
}
