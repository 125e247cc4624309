#pragma once
// The drawing surface of the score, the overview grid, the chord diagrams and the print.
//
// A small canvas with the conventions the drawing code is written against:
// - one pen (colour, style, width), one brush (colour, solid or clear) and one font (face
//   name, size in points, style, colour) at a time, plus the pen position for MoveTo/LineTo;
// - rectangles and ellipses are given as (left, top, right, bottom) and cover the pixels from
//   left to right - 1 and from top to bottom - 1 (corners may come in either order);
// - a line covers its start point and leaves out its end point;
// - text is placed by the top-left corner of its cell, which is TextWidth wide and TextHeight
//   high (the font's ascent plus descent); a solid brush fills the cell behind the text;
// - font sizes are points, turned into pixels at FontPixelsPerInch (96 on images and the
//   screen, the device resolution on a printer);
// - one saved state: SaveState copies the pen and brush colours and styles and the font's
//   name, size, style and colour into a single slot, RestoreState puts them back.
//
// PainterCanvas draws with QPainter into an image, pixmap or printer; RecordingCanvas keeps a
// list of the calls for tests and answers text metrics from the same fonts.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class BrushStyle { Solid, Clear };

// Font style bits.
enum FontStyleBits : unsigned {
    FontBold = 1,
    FontItalic = 2,
    FontUnderline = 4,
    FontStrikeOut = 8,
};

struct CanvasPen {
    QColor Color = Qt::black;
    PenStyle Style = PenStyle::Solid;
    int Width = 1;
    bool operator==(const CanvasPen&) const = default;
};

struct CanvasBrush {
    QColor Color = Qt::white;
    BrushStyle Style = BrushStyle::Solid;
    bool operator==(const CanvasBrush&) const = default;
};

struct CanvasFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8;            // points
    unsigned Style = 0;      // FontStyleBits
    QColor Color = Qt::black;
    bool operator==(const CanvasFont&) const = default;
};

// A rectangle in the canvas convention: right and bottom are excluded.
struct CanvasRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const CanvasRect&) const = default;
};

class Canvas {
public:
    Canvas();
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Pen, brush and font.
    const CanvasPen& Pen() const { return pen_; }
    void SetPen(const CanvasPen& pen) { pen_ = pen; }
    void SetPenColor(const QColor& color) { pen_.Color = color; }
    void SetPenStyle(PenStyle style) { pen_.Style = style; }
    void SetPenWidth(int width) { pen_.Width = width; }

    const CanvasBrush& Brush() const { return brush_; }
    void SetBrush(const CanvasBrush& brush) { brush_ = brush; }
    void SetBrushColor(const QColor& color) { brush_.Color = color; }
    void SetBrushStyle(BrushStyle style) { brush_.Style = style; }

    const CanvasFont& Font() const { return font_; }
    void SetFont(const CanvasFont& font);
    // Face, point size, bold, italic, underline and strike-out of a QFont (a font holder's
    // font), with the given colour.
    void SetFont(const QFont& font, const QColor& color);
    void SetFontName(const QString& name);
    void SetFontSize(int points);
    void SetFontStyle(unsigned style);
    void SetFontColor(const QColor& color) { font_.Color = color; }

    // Pixels per inch at which point sizes become pixels (on a printer its resolution, from
    // which the print layout derives its pixels per millimetre).
    int FontPixelsPerInch() const { return pixelsPerInch_; }
    void SetFontPixelsPerInch(int pixelsPerInch);
    // Pixel size of the current font: round(size x pixels per inch / 72), at least 1.
    int FontPixelSize() const;
    // The QFont that draws the current font (its face mapped by ResolveFontFamily).
    const QFont& CurrentQFont() const;

    // One saved state (see the file comment).
    void SaveState();
    void RestoreState();

    // Lines.
    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    void LineTo(int x, int y);
    // Lines from point to point; the last point is left out. The pen position stays.
    void Polyline(const std::vector<QPoint>& points);

    // Shapes: outline in the pen, inside in the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // A closed polygon (alternate filling).
    void Polygon(const std::vector<QPoint>& points);
    // The part of the ellipse's outline that runs counter-clockwise from the ray towards
    // (startX, startY) to the ray towards (endX, endY); the whole outline when both rays are
    // the same.
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
             int endY);
    // Fills the rectangle with the brush, without outline (nothing with a clear brush).
    void FillRect(int left, int top, int right, int bottom);
    void SetPixel(int x, int y, const QColor& color);

    // Text in the current font; the pen position moves to (x + TextWidth(text), y).
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    // Copies an image with its top-left corner at (x, y), pixel for pixel.
    void DrawImage(int x, int y, const QImage& image);
    // Copies the part source of the image into dest, stretched when the sizes differ.
    void CopyRect(const CanvasRect& dest, const QImage& image, const CanvasRect& source);

protected:
    // The drawing itself; coordinates are normalised (left <= right, top <= bottom) where it
    // matters, and the current pen, brush and font are those to use.
    virtual void DoLine(QPoint from, QPoint to) = 0;
    virtual void DoPolyline(const std::vector<QPoint>& points) = 0;
    virtual void DoRectangle(const CanvasRect& rect) = 0;
    virtual void DoEllipse(const CanvasRect& rect) = 0;
    virtual void DoPolygon(const std::vector<QPoint>& points) = 0;
    virtual void DoArc(const CanvasRect& rect, QPoint start, QPoint end) = 0;
    virtual void DoFillRect(const CanvasRect& rect) = 0;
    virtual void DoPixel(QPoint point, const QColor& color) = 0;
    virtual void DoText(QPoint topLeft, const QString& text) = 0;
    virtual void DoImage(const CanvasRect& dest, const QImage& image,
                         const CanvasRect& source) = 0;
    // Metrics of a font; a painter canvas measures for its own device.
    virtual QFontMetrics MakeMetrics(const QFont& font) const;
    // Metrics of the current font.
    const QFontMetrics& Metrics() const;

private:
    struct SavedState {
        QColor PenColor = Qt::black;
        QColor BrushColor = Qt::white;
        PenStyle PenStyleValue = PenStyle::Solid;
        BrushStyle BrushStyleValue = BrushStyle::Solid;
        CanvasFont FontValue;
    };

    // The QFont and metrics of a font, kept for the few fonts a drawing switches between.
    struct FontEntry {
        QString Name;
        int Size;
        unsigned Style;
        int PixelsPerInch;
        QFont Font;
        QFontMetrics Metrics;
    };

    void FontChanged();
    const FontEntry& CurrentEntry() const;

    CanvasPen pen_;
    CanvasBrush brush_;
    CanvasFont font_;
    int pixelsPerInch_ = 96;
    QPoint penPos_;
    SavedState saved_;
    mutable std::vector<FontEntry> fonts_;   // most recently used first
    mutable bool current_ = false;           // fonts_.front() is the current font
};

// Normalises a rectangle so that left <= right and top <= bottom.
CanvasRect NormalisedRect(int left, int top, int right, int bottom);

// The pixels of a one-pixel line from `from` up to but not including `to`, in drawing order.
std::vector<QPoint> LinePixels(QPoint from, QPoint to);

// The pixel rows of an ellipse inscribed in rect (right and bottom excluded): for each row from
// rect.Top, the first and last pixel column inside it (first > last for an empty row). A pixel
// is inside when its centre lies in the ellipse.
struct EllipseRow {
    int First;
    int Last;
};
std::vector<EllipseRow> EllipseRows(const CanvasRect& rect);
