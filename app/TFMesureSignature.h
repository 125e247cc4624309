#pragma once
// The time-signature dialog: numerator (1..32) and denominator (1..32, powers of two) in two
// editable lists, and whether the signature goes on until the last bar.

#include "app/DialogParts.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class TFMesureSignature : public TCheckedDialog {
    Q_OBJECT

public:
    explicit TFMesureSignature(QWidget* parent = nullptr);


    QComboBox* SignNum = nullptr;
    QComboBox* SignDen = nullptr;
    QCheckBox* ApplyAll = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

    void ApplyLanguage();
    void Preset(int numerator, int denominator);
    int Numerator() const;
    int Denominator() const;
    // Both fields whole numbers, 1 <= numerator <= 32, denominator a power of two up to 32;
    // otherwise the invalid-entry message, the numerator focused with its text selected.
    bool ValidateInput() override;

private:
    void FormActivate() override;
};
