#pragma once
// A picture the chord dialog draws into (the diagram editor, the solution list, the hover
// popup): a widget showing a QImage of its own size, passing mouse presses, moves and releases
// on to the dialog.

#include <QImage>
#include <QWidget>
#include <functional>

class DiagramImage : public QWidget {
    Q_OBJECT
public:
    DiagramImage(const QString& name, int width, int height, QWidget* parent = nullptr);

    QImage& Picture() { return picture_; }
    const QImage& Picture() const { return picture_; }
    void Clear();   // white

    std::function<void(int x, int y)> MouseDown;
    std::function<void(int x, int y, bool buttonDown)> MouseMove;
    std::function<void(int x, int y)> MouseUp;

    QSize sizeHint() const override { return picture_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};
