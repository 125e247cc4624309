/*
 * Shows a rendered note board for the current song in an inner widget. eventFilter takes over that
 * widget's paint, click and mouse-move events and hands them to RenderBoard, ClickBoard and
 * HoverBoard. The image is kept in shown_ and refreshed by RepaintBoard, the hover label shows the
 * name HoverBoard reports, and key presses go to KeyTarget when it is set.
 */
#include "tools/TNoteBoardView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "model/Globals.h"
#include "model/cPartition.h"

TNoteBoardView::TNoteBoardView(QWidget* parent)
    : QWidget(parent)
{
    labSurvol_ = new QLabel(this);
    labSurvol_->setObjectName(QStringLiteral("Lab_Survol"));
    labSurvol_->setMinimumWidth(30);
    img_ = new QWidget(this);
    img_->setObjectName(QStringLiteral("Img"));
    // Mouse tracking lets hover names update without a button held down.
    img_->setMouseTracking(true);
    img_->installEventFilter(this);
}

cPartition* TNoteBoardView::Song() const
{
    return CurrentSong.get();
}

QString TNoteBoardView::HoverText() const
{
    return labSurvol_->text();
}

void TNoteBoardView::RepaintBoard()
{
    // Without a song, the old picture stays and is only repainted.
    if (Song())
        shown_ = RenderBoard(*Song());
    img_->update();
}

void TNoteBoardView::OpenScalesIfNone(bool noScale)
{
    // An unset ScalesVisible counts as scales not shown, and OpenScales is called only when it is
    // set.
    if (noScale && !(ScalesVisible && ScalesVisible()) && OpenScales)
        OpenScales();
}

bool TNoteBoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != img_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(img_);
        // The first paint renders the board if RepaintBoard has not done so yet.
        if (shown_.isNull() && Song())
            shown_ = RenderBoard(*Song());
        p.drawImage(0, 0, shown_);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (Song())
            ClickBoard(*Song(), int(e->position().x()), int(e->position().y()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!Song())
            return true;
        bool moved = false;
        const QString name = HoverBoard(*Song(), int(e->position().x()), int(e->position().y()), moved);
        // An empty name never clears the label; a name replaces it only when HoverBoard reports a
        // move or the label is still empty.
        if (!name.isEmpty() && (moved || labSurvol_->text().isEmpty()))
            labSurvol_->setText(name);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TNoteBoardView::keyPressEvent(QKeyEvent* event)
{
    if (KeyTarget) {
        // A copy of the event is sent synchronously to KeyTarget, which then handles the key
        // instead of this view.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(KeyTarget, &copy);
        return;
    }
    QWidget::keyPressEvent(event);
}
