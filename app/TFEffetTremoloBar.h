#pragma once
// The tremolo-bar editor TFEffetTremoloBar ("Tremolo Bar"): the curve editor of the bend
// editor (TFEffetCurve) over values -600..600 in steps of 50, with the types Dip, Dive,
// Release (up), Inverted Dip, Return and Release (down), for the tremolo bar of the cursor beat.

#include "app/TFEffetBend.h"

class TFEffetTremoloBar : public TFEffetCurve {
    Q_OBJECT
public:
    explicit TFEffetTremoloBar(QWidget* parent = nullptr);
    QToolButton* Model_Dip = nullptr;
    QToolButton* Model_Dive = nullptr;
    QToolButton* Model_ReleaseUp = nullptr;
    QToolButton* Model_InvertedDip = nullptr;
    QToolButton* Model_Return = nullptr;
    QToolButton* Model_ReleaseDown = nullptr;

    void ApplyLanguage();
};
