#pragma once
// The widgets of the main window's central area that the score view controller and the
// overview grid draw into: a paint box (a widget showing an off-screen image that the drawing
// fills, with mouse and resize callbacks), a clickable status pane, and the two adapters that
// describe the score area (ScorePaintBox) and the grid area (OrchestreGridBox) to the drawing.

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>

#include "render/OrchestreGrid.h"
#include "render/ScorePaintBox.h"

class QScrollBar;
class QToolButton;

// A paint box: shows its image; the paint callback fills the image first (the whole box is
// drawn again at every paint). Mouse and resize events go to their callbacks.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(const QString& name, QWidget* parent = nullptr);

    // The image the box shows, sized to the box.
    QImage& Image();
    // Copies part of an image to the same place of the box's image and repaints that part.
    void ShowPart(const QImage& source, const QRect& rect);
    // Inside the paint callback: true (drawing into the image then needs no further repaint).
    bool Painting() const { return painting_; }

    std::function<void()> OnPaint;                        // fill Image() before it is shown
    std::function<void(QMouseEvent*)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseUp;
    std::function<void(QMouseEvent*)> OnDoubleClick;
    std::function<void()> OnResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    bool painting_ = false;
};

// The hidden control that holds the keyboard focus of the score (Edit_Invisible): it takes no
// shortcut for itself, so the actions' shortcuts come first, and passes every other key on.
class TFocusHolder : public QWidget {
    Q_OBJECT

public:
    explicit TFocusHolder(QWidget* parent = nullptr);
    std::function<void(QKeyEvent*)> OnKey;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A status pane that reacts to a click (Status_Track, Status_Title).
class TClickLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The score area as the view controller sees it: PaintBox_Partition, its scroll bars, the
// keep-visible button and the bottom track panel's height.
class TScoreArea : public ScorePaintBox {
public:
    TScoreArea(TPaintBox& box, QScrollBar& vertical, QScrollBar& horizontal, QToolButton& keepVisible,
               std::function<void(int)> setTrackPanelHeight);

    int Width() const override;
    int Height() const override;
    std::unique_ptr<Canvas> OpenCanvas() override;
    int VerticalPosition() const override;
    int VerticalMaximum() const override;
    void SetVerticalPosition(int position) override;
    void SetVerticalRange(int maximum, int largeChange, bool enabled) override;
    int HorizontalPosition() const override;
    int HorizontalMaximum() const override;
    void SetHorizontalPosition(int position) override;
    void SetHorizontalRange(int maximum, int largeChange, bool enabled) override;
    bool KeepCurrentBarVisible() const override;
    void SetTrackPanelHeight(int height) override;
    QColor ButtonFaceColor() const override;
    // The bitmap export's picture while its window exists (Img_Export), else nullptr.
    QImage* ExportImage() override { return ExportTarget; }
    QImage* ExportTarget = nullptr;

private:
    TPaintBox& box_;
    QScrollBar& vertical_;
    QScrollBar& horizontal_;
    QToolButton& keepVisible_;
    std::function<void(int)> setTrackPanelHeight_;
};

// The overview grid's area: the grid and header paint boxes, their scroll bars, the
// keep-visible button, the system colours and the marker dialog.
class TGridArea : public OrchestreGridBox {
public:
    TGridArea(TPaintBox& grid, TPaintBox& header, QScrollBar& vertical, QScrollBar& horizontal,
              QToolButton& keepVisible);

    int GridWidth() const override;
    int GridHeight() const override;
    int HeaderWidth() const override;
    int HeaderHeight() const override;
    void ShowGrid(const QImage& image, const QRect& rect) override;
    void ShowHeader(const QImage& image, const QRect& rect) override;
    int VerticalPosition() const override;
    void SetVerticalRange(int maximum, bool enabled) override;
    int HorizontalPosition() const override;
    int HorizontalMaximum() const override;
    void SetHorizontalPosition(int position) override;
    void SetHorizontalRange(int maximum, int largeChange, bool enabled) override;
    bool KeepCurrentBarVisible() const override;
    QColor ButtonFace() const override;
    QColor ButtonShadow() const override;
    QColor ButtonHighlight() const override;
    QColor WindowText() const override;
    bool EditMarkerDialog(int barNumber, bool editing, QString& name, uint32_t& colour) override;
    QString DefaultMarkerName() const override;

private:
    TPaintBox& grid_;
    TPaintBox& header_;
    QScrollBar& vertical_;
    QScrollBar& horizontal_;
    QToolButton& keepVisible_;
};
