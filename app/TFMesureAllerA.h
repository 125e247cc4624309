#pragma once
// The go-to-bar dialog: one bar number, checked against the song's bar count on OK. It keeps
// its built-in English texts.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFMesureAllerA : public QDialog {
    Q_OBJECT

public:
    explicit TFMesureAllerA(QWidget* parent = nullptr);

    bool CloseAllowed = true;
    int BarLimit = 1;

    QLabel* Label1 = nullptr;
    QLineEdit* NumBar = nullptr;
    QPushButton* Button1 = nullptr;   // OK
    QPushButton* Button2 = nullptr;   // Cancel

    void Preset(int bar, int barCount);
    int Bar() const;
    // A whole number 1..BarLimit; otherwise the invalid-entry message, the field focused with
    // its text selected, and the dialog stays open.
    bool ValidateInput();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
};
