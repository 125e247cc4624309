#pragma once
// The canvas over QPainter: draws into a QImage, a QPixmap or a QPrinter (or any paint device),
// pixel for pixel in the canvas conventions (see Canvas.h).
//
// One-pixel lines, rectangle outlines, ellipses and pixels are set exactly; fills are aliased;
// text is antialiased. Pens wider than one pixel draw with round ends, centred on the shape,
// as wide pens on paper do. Dashed and dotted styles apply to one-pixel pens; their gaps take
// the brush colour when the brush is solid and stay untouched when it is clear.

#include "render/Canvas.h"

#include <QPainter>

#include <memory>

class QPaintDevice;

class PainterCanvas : public Canvas {
public:
    // Begins a painter on the device for the canvas's lifetime. Font sizes are taken at 96
    // pixels per inch on images, pixmaps and widgets, at the device's resolution on printers
    // and other devices.
    explicit PainterCanvas(QPaintDevice* device);
    // Draws through a painter that the caller has begun and keeps; the caller leaves the
    // painter's font to the canvas while the canvas lives.
    explicit PainterCanvas(QPainter& painter);
    ~PainterCanvas() override;

    // False when the painter could not begin (for example on a null image): nothing is drawn.
    bool IsActive() const;
    QPainter& Painter() { return *painter_; }

protected:
    void DoLine(QPoint from, QPoint to) override;
    void DoPolyline(const std::vector<QPoint>& points) override;
    void DoRectangle(const CanvasRect& rect) override;
    void DoEllipse(const CanvasRect& rect) override;
    void DoPolygon(const std::vector<QPoint>& points) override;
    void DoArc(const CanvasRect& rect, QPoint start, QPoint end) override;
    void DoFillRect(const CanvasRect& rect) override;
    void DoPixel(QPoint point, const QColor& color) override;
    void DoText(QPoint topLeft, const QString& text) override;
    void DoImage(const CanvasRect& dest, const QImage& image, const CanvasRect& source) override;
    QFontMetrics MakeMetrics(const QFont& font) const override;

private:
    void Setup();
    bool ThinPen() const;
    bool HasPen() const;
    QPen WidePen() const;
    // Draws the pixels of a one-pixel line in the current pen style; dashIndex carries the
    // position in the dash pattern from one segment to the next.
    void ThinLine(QPoint from, QPoint to, int& dashIndex);
    void Pixels(const std::vector<QPoint>& points, const QColor& color);

    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    QPaintDevice* device_ = nullptr;
    QFont lastFont_;         // the font last handed to the painter
    bool fontSet_ = false;
};
