#pragma once
// A canvas that draws nothing and keeps the list of drawing calls, each with the pen, brush and
// font in force, so that tests can check what a drawing routine did and where. Text metrics
// come from the real fonts, as on a painter canvas at 96 pixels per inch.

#include "render/Canvas.h"

#include <QSize>

#include <vector>

enum class CanvasOp { Line, Polyline, Rectangle, Ellipse, Polygon, Arc, FillRect, Pixel, Text,
                      Image };

struct CanvasCall {
    CanvasOp Op = CanvasOp::Line;
    // Line: from, to. Polyline and Polygon: the points. Rectangle, Ellipse, FillRect, Image:
    // the rectangle as (left, top) and (right, bottom). Arc: the rectangle, then the start and
    // end points. Pixel and Text: the point (top-left of the text cell).
    std::vector<QPoint> Points;
    QString Text;            // Text
    QColor Color;            // Pixel
    QSize ImageSize;         // Image: size of the source image
    CanvasRect Source;       // Image: the part copied
    CanvasPen Pen;
    CanvasBrush Brush;
    CanvasFont Font;

    CanvasRect Rect() const;     // Rectangle, Ellipse, FillRect, Arc, Image
};

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas() = default;

    const std::vector<CanvasCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    // The calls of one kind, in order.
    std::vector<CanvasCall> CallsOf(CanvasOp op) const;
    // The texts written, in order.
    std::vector<QString> Texts() const;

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

private:
    CanvasCall& Add(CanvasOp op);

    std::vector<CanvasCall> calls_;
};
