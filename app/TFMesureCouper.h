#pragma once
// The cut dialog: which bars to cut. A cut always takes every track, so the track choice of
// the shared bar-range layout is checked on all tracks, disabled and hidden, and an
// explanation says how to cut bars of one track only.

#include "app/TFMesureCopier.h"

class TFMesureCouper : public TBarRangeDialog {
    Q_OBJECT

public:
    explicit TFMesureCouper(QWidget* parent = nullptr);

    // Captions from "DLG_000" and "DLG_CUT_000" (run when the dialog is created).
    void ApplyLanguage();
};
