/*
 * Records each drawing call as a CanvasCall instead of painting, so tests can inspect what was
 * drawn. Add stores the pen, brush and font in force at that moment. Each Do… method then fills in
 * the points and any text, colour or image data. CallsOf and Texts filter the stored list in call
 * order.
 */
#include "render/RecordingCanvas.h"

CanvasRect CanvasCall::Rect() const
{
    // Calls with fewer than two points, such as Pixel or Text, give a default rectangle. For Arc
    // only the first two points, its bounding box, are used.
    if (Points.size() < 2)
        return CanvasRect{};
    return CanvasRect{Points[0].x(), Points[0].y(), Points[1].x(), Points[1].y()};
}

std::vector<CanvasCall> RecordingCanvas::CallsOf(CanvasOp op) const
{
    std::vector<CanvasCall> result;
    // Matching calls are copied out in the order they were recorded.
    for (const CanvasCall& call : calls_)
        if (call.Op == op)
            result.push_back(call);
    return result;
}

std::vector<QString> RecordingCanvas::Texts() const
{
    std::vector<QString> result;
    for (const CanvasCall& call : calls_)
        if (call.Op == CanvasOp::Text)
            result.push_back(call.Text);
    return result;
}

CanvasCall& RecordingCanvas::Add(CanvasOp op)
{
    // The returned reference is valid only until the next Add, since the vector may reallocate.
    CanvasCall& call = calls_.emplace_back();
    call.Op = op;
    call.Pen = Pen();
    call.Brush = Brush();
    call.Font = Font();
    return call;
}

void RecordingCanvas::DoLine(QPoint from, QPoint to)
{
    Add(CanvasOp::Line).Points = {from, to};
}

void RecordingCanvas::DoPolyline(const std::vector<QPoint>& points)
{
    Add(CanvasOp::Polyline).Points = points;
}

void RecordingCanvas::DoRectangle(const CanvasRect& r)
{
    Add(CanvasOp::Rectangle).Points = {QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)};
}

void RecordingCanvas::DoEllipse(const CanvasRect& r)
{
    Add(CanvasOp::Ellipse).Points = {QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)};
}

void RecordingCanvas::DoPolygon(const std::vector<QPoint>& points)
{
    Add(CanvasOp::Polygon).Points = points;
}

void RecordingCanvas::DoArc(const CanvasRect& r, QPoint start, QPoint end)
{
    Add(CanvasOp::Arc).Points = {QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom), start, end};
}

void RecordingCanvas::DoFillRect(const CanvasRect& r)
{
    Add(CanvasOp::FillRect).Points = {QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)};
}

void RecordingCanvas::DoPixel(QPoint point, const QColor& color)
{
    CanvasCall& call = Add(CanvasOp::Pixel);
    call.Points = {point};
    call.Color = color;
}

void RecordingCanvas::DoText(QPoint topLeft, const QString& text)
{
    CanvasCall& call = Add(CanvasOp::Text);
    call.Points = {topLeft};
    call.Text = text;
}

void RecordingCanvas::DoImage(const CanvasRect& dest, const QImage& image,
                              const CanvasRect& source)
{
    CanvasCall& call = Add(CanvasOp::Image);
    call.Points = {QPoint(dest.Left, dest.Top), QPoint(dest.Right, dest.Bottom)};
    // Only the image's size and the source rectangle are kept, not its pixels.
    call.ImageSize = image.size();
    call.Source = source;
}
