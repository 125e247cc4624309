#pragma once
// The go-to-bar dialog: one bar number, checked against the song's bar count on OK. It keeps
// its built-in English texts.

#include "app/DialogParts.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFMesureAllerA : public TCheckedDialog {
    Q_OBJECT

public:
    explicit TFMesureAllerA(QWidget* parent = nullptr);

    int BarLimit = 1;

    QLabel* Label1 = nullptr;
    QLineEdit* NumBar = nullptr;
    QPushButton* Button1 = nullptr;   // OK
    QPushButton* Button2 = nullptr;   // Cancel

    void Preset(int bar, int barCount);
    int Bar() const;
    // A whole number 1..BarLimit; otherwise the invalid-entry message, the field focused with
    // its text selected, and the dialog stays open.
    bool ValidateInput() override;

private:
    void FormActivate() override;
};
