#pragma once
// The older build's tempo box on the play toolbar: a spin edit whose up and down buttons leave
// a whole number (the value stepped, then rounded), while typing may give any value until the
// box is left.

#include <QDoubleSpinBox>

#include "app/TempoInput.h"

class TTempoSpinEdit : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    void stepBy(int steps) override
    {
        QDoubleSpinBox::stepBy(steps);
        setValue(TempoInput::RoundedToolbarValue(value()));
    }
};
