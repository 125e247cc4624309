#pragma once
// A text cell of the mixer (a row's number, name, port, channel and instrument cells and the
// header's column titles), painted on the canvas in "MS Sans Serif" 8 point, vertically centred
// and transparent. Its mouse events go to the handlers it is given.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

class TMixLabel : public QWidget {
public:
    TMixLabel(QWidget* parent, bool bold, Qt::Alignment alignment);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Bold() const { return bold_; }
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

    std::function<void(Qt::MouseButton button, QPoint pos, QPoint globalPos)> OnMouseDown;
    std::function<void(QPoint pos)> OnMouseMove;
    std::function<void()> OnMouseUp;
    std::function<void()> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString caption_ = QStringLiteral(" ");
    bool bold_ = false;
    Qt::Alignment alignment_;
    // The text drawn last, reused while caption, state and size stay.
    QImage cache_;
    QString cachedCaption_;
    bool cachedEnabled_ = true;
    Qt::Alignment cachedAlignment_;
    uint32_t cachedColour_ = 0;
};
