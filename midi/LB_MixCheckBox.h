#pragma once
// The mixer's 12 x 12 check box: the view box (a green or red square), the solo box (an "S")
// and the mute box (an "M"). Any mouse button toggles it; OnChange fires on every assignment of
// Checked, changed or not, programmatic or not.

#include <QImage>
#include <QWidget>
#include <functional>

#include "midi/LB_Common.h"

class Canvas;

enum TMixCheckBoxType { mctView, mctSolo, mctMute };

// Draws the box into a 12 x 12 area at (0, 0).
void PaintMixCheckBox(Canvas& canvas, TMixCheckBoxType style, bool checked, const MixPalette& palette);

class TLB_MixCheckBox : public QWidget {
public:
    explicit TLB_MixCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    TMixCheckBoxType Style() const { return style_; }
    void SetStyle(TMixCheckBoxType style);

    std::function<void(TLB_MixCheckBox*)> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Change();

    bool checked_ = false;
    TMixCheckBoxType style_ = mctView;
    QImage cache_;
    bool cachedChecked_ = false;
    TMixCheckBoxType cachedStyle_ = mctView;
    MixPalette cachedPalette_;
};
