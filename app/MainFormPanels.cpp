/*
 * Provides the Qt widgets and adapters through which the drawing code reaches the score and grid
 * areas. TPaintBox keeps an off-screen RGB32 image sized to the widget. Its paint event runs
 * OnPaint to fill that image, then copies it to the screen. ShowPart and BoxCanvas draw into the
 * same image and ask for a repaint only when they run outside that callback. TScoreArea and
 * TGridArea hold references to their paint boxes, scroll bars and keep-visible button, and pass on
 * sizes, positions, ranges and palette colours. TFocusHolder and TClickLabel hand key presses and
 * left clicks to their callbacks.
 */
#include "app/MainFormPanels.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "app/BarTrackDialogsImpl.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/PainterCanvas.h"

namespace {

// A canvas over a paint box's image that shows what it drew when it is done (outside the
// box's own paint, which shows the image itself).
class BoxCanvas : public PainterCanvas {
public:
    explicit BoxCanvas(TPaintBox& box) : PainterCanvas(&box.Image()), box_(box) {}
    // Outside the paint callback, the finished drawing is only shown once update() schedules a
    // repaint. Inside the callback, paintEvent copies the image to the screen right after OnPaint
    // returns, so no update is queued.
    ~BoxCanvas() override
    {
        if (!box_.Painting())
            box_.update();
    }

private:
    TPaintBox& box_;
};

} // namespace

TPaintBox::TPaintBox(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

QImage& TPaintBox::Image()
{
    // A widget of zero size still gets a 1x1 image, so the image is never null and a painter on it
    // can start. For example, a 0x300 widget gives a 1x300 image.
    const QSize size(std::max(1, width()), std::max(1, height()));
    // A change of size throws the old contents away. The new image is filled with the button
    // colour, so no undefined pixels show before the drawing code fills it.
    if (image_.size() != size) {
        image_ = QImage(size, QImage::Format_RGB32);
        image_.fill(palette().color(QPalette::Button));
    }
    return image_;
}

void TPaintBox::ShowPart(const QImage& source, const QRect& rect)
{
    QImage& image = Image();
    // The rectangle is clipped to both images before copying. For example, rect (-10,0,50,50) on a
    // 40x40 image with a larger source becomes (0,0,40,40); a rect lying fully outside returns
    // without drawing.
    const QRect r = rect.intersected(image.rect()).intersected(source.rect());
    if (r.isEmpty())
        return;
    {
        QPainter p(&image);
        p.drawImage(r.topLeft(), source, r);
    }
    // During OnPaint the whole image is copied to the screen straight after, so a further update
    // would only queue an extra paint.
    if (!painting_)
        update(r);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // The image is called up first so that it matches the current size before OnPaint draws into
    // it and before it is copied.
    Image();
    if (OnPaint) {
        painting_ = true;
        OnPaint();
        painting_ = false;
    }
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (OnDoubleClick)
        OnDoubleClick(event);
}

void TPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}

TFocusHolder::TFocusHolder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Edit_Invisible"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(1, 1);
}

// When no OnKey callback is set, the key goes to QWidget's default handling.
void TFocusHolder::keyPressEvent(QKeyEvent* event)
{
    if (OnKey)
        OnKey(event);
    else
        QWidget::keyPressEvent(event);
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    // The base handler runs first. Only a left-button press with a callback set triggers OnClick.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

// --- score area ---

TScoreArea::TScoreArea(TPaintBox& box, QScrollBar& vertical, QScrollBar& horizontal, QToolButton& keepVisible,
                       std::function<void(int)> setTrackPanelHeight)
    : box_(box), vertical_(vertical), horizontal_(horizontal), keepVisible_(keepVisible),
      setTrackPanelHeight_(std::move(setTrackPanelHeight))
{
}

int TScoreArea::Width() const { return box_.width(); }
int TScoreArea::Height() const { return box_.height(); }

std::unique_ptr<Canvas> TScoreArea::OpenCanvas()
{
    // A null canvas is returned for an empty box or a painter that could not start, so callers
    // must check for nullptr before drawing.
    if (box_.width() <= 0 || box_.height() <= 0)
        return nullptr;
    auto canvas = std::make_unique<BoxCanvas>(box_);
    if (!canvas->IsActive())
        return nullptr;
    return canvas;
}

int TScoreArea::VerticalPosition() const { return vertical_.value(); }
int TScoreArea::VerticalMaximum() const { return vertical_.maximum(); }
void TScoreArea::SetVerticalPosition(int position) { vertical_.setValue(position); }

void TScoreArea::SetVerticalRange(int maximum, int largeChange, bool enabled)
{
    // A negative maximum is clamped to 0 so the range is never inverted, and the page step is at
    // least 1. For example, (-5, 0) gives the range 0..0 with step 1.
    vertical_.setRange(0, std::max(0, maximum));
    vertical_.setPageStep(std::max(1, largeChange));
    vertical_.setEnabled(enabled);
}

int TScoreArea::HorizontalPosition() const { return horizontal_.value(); }
int TScoreArea::HorizontalMaximum() const { return horizontal_.maximum(); }
void TScoreArea::SetHorizontalPosition(int position) { horizontal_.setValue(position); }

void TScoreArea::SetHorizontalRange(int maximum, int largeChange, bool enabled)
{
    horizontal_.setRange(0, std::max(0, maximum));
    horizontal_.setPageStep(std::max(1, largeChange));
    horizontal_.setEnabled(enabled);
}

bool TScoreArea::KeepCurrentBarVisible() const { return keepVisible_.isChecked(); }

void TScoreArea::SetTrackPanelHeight(int height)
{
    if (setTrackPanelHeight_)
        setTrackPanelHeight_(height);
}

QColor TScoreArea::ButtonFaceColor() const { return box_.palette().color(QPalette::Button); }

// --- grid area ---

TGridArea::TGridArea(TPaintBox& grid, TPaintBox& header, QScrollBar& vertical, QScrollBar& horizontal,
                     QToolButton& keepVisible)
    : grid_(grid), header_(header), vertical_(vertical), horizontal_(horizontal), keepVisible_(keepVisible)
{
}

int TGridArea::GridWidth() const { return grid_.width(); }
int TGridArea::GridHeight() const { return grid_.height(); }
int TGridArea::HeaderWidth() const { return header_.width(); }
int TGridArea::HeaderHeight() const { return header_.height(); }
void TGridArea::ShowGrid(const QImage& image, const QRect& rect) { grid_.ShowPart(image, rect); }
void TGridArea::ShowHeader(const QImage& image, const QRect& rect) { header_.ShowPart(image, rect); }
int TGridArea::VerticalPosition() const { return vertical_.value(); }

void TGridArea::SetVerticalRange(int maximum, bool enabled)
{
    vertical_.setRange(0, std::max(0, maximum));
    vertical_.setEnabled(enabled);
}

int TGridArea::HorizontalPosition() const { return horizontal_.value(); }
int TGridArea::HorizontalMaximum() const { return horizontal_.maximum(); }
void TGridArea::SetHorizontalPosition(int position) { horizontal_.setValue(position); }

void TGridArea::SetHorizontalRange(int maximum, int largeChange, bool enabled)
{
    horizontal_.setRange(0, std::max(0, maximum));
    horizontal_.setPageStep(std::max(1, largeChange));
    horizontal_.setEnabled(enabled);
}

bool TGridArea::KeepCurrentBarVisible() const { return keepVisible_.isChecked(); }
QColor TGridArea::ButtonFace() const { return grid_.palette().color(QPalette::Button); }
QColor TGridArea::ButtonShadow() const { return grid_.palette().color(QPalette::Dark); }
QColor TGridArea::ButtonHighlight() const { return grid_.palette().color(QPalette::Light); }
QColor TGridArea::WindowText() const { return grid_.palette().color(QPalette::WindowText); }

bool TGridArea::EditMarkerDialog(int barNumber, bool editing, QString& name, uint32_t& colour)
{
    TMarkerValues values;
    values.Edit = editing;
    values.Bar = barNumber;
    values.BarEnabled = false;
    // With no song loaded, the bar count falls back to the given bar number, so the bar count is
    // never below that bar.
    values.BarCount = CurrentSong ? CurrentSong->BarCount : barNumber;
    values.Name = name;
    values.Colour = colour;
    // The name and colour are written back only when the dialog returns true. On cancel, the
    // caller's values stay unchanged.
    if (!MainBarTrackDialogs().RunMarkerDialog(values))
        return false;
    name = values.Name;
    colour = values.Colour;
    return true;
}

QString TGridArea::DefaultMarkerName() const
{
    return MarkerNamePrefix();
}
