#pragma once
// The alternate-ending dialog: the passes an ending serves, from the first one it can take
// (shown, not editable) to the last one typed (two digits, at least the first one).

#include <memory>

#include "app/DialogParts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TSpinField;

class TFMesureRepet : public TCheckedDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 17;

    explicit TFMesureRepet(QWidget* parent = nullptr);
    ~TFMesureRepet() override;


    QLineEdit* Ed_De = nullptr;
    QLabel* Lab_a = nullptr;
    QLineEdit* Ed_NbRepet = nullptr;
    QToolButton* RepetUp = nullptr;
    QToolButton* RepetDown = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    std::unique_ptr<TSpinField> Spin;

    void ApplyLanguage();
    void Preset(int firstPass);
    int FirstPass() const;
    int LastPass() const;
    // A whole number other than 0, not below the first pass; otherwise the invalid-entry
    // message and the field focused with its text selected.
    bool ValidateInput() override;

private:
    void FormActivate() override;
};
