/*
 * A fixed-size widget that shows a white RGB32 image at its origin. It hands mouse press, move and
 * release to optional callbacks in widget coordinates; the move callback also gets whether any
 * button is held.
 */
#include "tools/DiagramImage.h"

#include <QMouseEvent>
#include <QPainter>

DiagramImage::DiagramImage(const QString& name, int width, int height, QWidget* parent)
    : QWidget(parent)
    , picture_(width, height, QImage::Format_RGB32)
{
    setObjectName(name);
    setFixedSize(width, height);
    // Tracking is on so moves with no button held still reach MouseMove.
    setMouseTracking(true);
    Clear();
}

void DiagramImage::Clear()
{
    picture_.fill(Qt::white);
    update();
}

void DiagramImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void DiagramImage::mousePressEvent(QMouseEvent* event)
{
    // Each callback may be empty; the event is then ignored.
    if (MouseDown)
        MouseDown(int(event->position().x()), int(event->position().y()));
}

void DiagramImage::mouseMoveEvent(QMouseEvent* event)
{
    if (MouseMove)
        MouseMove(int(event->position().x()), int(event->position().y()), event->buttons() != Qt::NoButton);
}

void DiagramImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (MouseUp)
        MouseUp(int(event->position().x()), int(event->position().y()));
}
