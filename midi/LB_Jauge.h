#pragma once
// The mixer's slider: a position 0..48 set by dragging a thumb along a coloured bar (wide form,
// 67 x 18) or stepped three positions at a time by holding the mouse on the upper or lower half
// of a number (narrow form, 21 wide). It shows Round((Position + MinValue) / 3).

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "midi/LB_Common.h"

class Canvas;
class QTimer;

struct JaugeLook {
    int Position = 39;
    int MinValue = 0;
    bool ExtendedView = true;
    bool Selected = false;
    bool Dragging = false;
    uint32_t ClickColor = 0xFF0000;
    bool operator==(const JaugeLook&) const = default;
};

// Draws the slider into a 67 x 18 area at (0, 0). The narrow form leaves the background
// untouched unless the slider is selected (the row's colour shows through).
void PaintJauge(Canvas& canvas, const JaugeLook& look, const MixPalette& palette);
// The bar's colour at a position: green at 0, yellow at 24, red at 48.
uint32_t JaugeBarColor(int position);

class TLB_Jauge : public QWidget {
public:
    static constexpr int WideWidth = 67;
    static constexpr int NarrowWidth = 21;
    static constexpr int SliderHeight = 18;

    explicit TLB_Jauge(QWidget* parent = nullptr);
    ~TLB_Jauge() override;

    int Position() const { return look_.Position; }
    void SetPosition(int position);
    bool ExtendedView() const { return look_.ExtendedView; }
    void SetExtendedView(bool extended);
    bool Selected() const { return look_.Selected; }
    void SetSelected(bool selected);
    int MinValue() const { return look_.MinValue; }
    void SetMinValue(int value);
    bool Dragging() const { return look_.Dragging; }
    // The shown number.
    int ShownValue() const { return JaugeShownValue(look_.Position, look_.MinValue); }

    // The handler of the repeat timer (narrow form): one step, the interval shortened.
    virtual void StepTimer();
    const MixRepeat& Repeat() const { return repeat_; }

    std::function<void(TLB_Jauge*)> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Change();
    void RepaintMoved(int oldPosition);

    JaugeLook look_;
    // The last picture drawn, reused while neither the look nor the colours change.
    QImage cache_;
    JaugeLook cachedLook_;
    MixPalette cachedPalette_;
    MixRepeat repeat_;
    std::unique_ptr<QTimer> timer_;
    int lastPainted_ = 39;
    bool paintedOnce_ = false;
};
