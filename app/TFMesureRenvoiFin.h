#pragma once
// The repeat-close dialog: how many times the section repeats (two digits, 0 leaves the bar
// without a repeat close), with spin buttons that keep the count within 1..99.

#include <memory>

#include "app/DialogParts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TSpinField;

class TFMesureRenvoiFin : public TCheckedDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 17;

    explicit TFMesureRenvoiFin(QWidget* parent = nullptr);
    ~TFMesureRenvoiFin() override;


    QLabel* NbRenv = nullptr;
    QLineEdit* Ed_NbRenv = nullptr;
    QToolButton* RenvUp = nullptr;
    QToolButton* RenvDown = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    std::unique_ptr<TSpinField> Spin;

    void ApplyLanguage();
    int Count() const;
    // A whole number of at least 0; otherwise the invalid-entry message and the field focused.
    bool ValidateInput() override;

private:
    void FormActivate() override;
};
