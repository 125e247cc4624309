#pragma once
// The paste dialog: how many times to paste the clipboard's bars and where (at the selected
// bar, inserted before it, or added at the end of the score), under a confirmation text that
// says how many bars of one or of several tracks the clipboard holds. It only collects the
// answer; the paste command reads it after Yes.

#include <QDialog>
#include <memory>

#include "model/BarTrackDialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QtRepeatTimer;
class TSpinField;

class TFMesureColler : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 27;

    explicit TFMesureColler(QWidget* parent = nullptr);
    ~TFMesureColler() override;

    bool CloseAllowed = true;
    // The confirmation texts for a clipboard of one track and of several, "#1" standing for
    // the number of bars.
    QString OneTrackText;
    QString ManyTracksText;
    // What the count is checked against: the clipboard's bars and the song's (set by Preset).
    TPasteRequest Request;

    QLabel* Image_Conf = nullptr;
    QLabel* Confirm = nullptr;
    QRadioButton* OpAtSel = nullptr;
    QRadioButton* OpInsert = nullptr;
    QRadioButton* OpEnd = nullptr;
    QLabel* LibNbFois = nullptr;
    QLineEdit* NbPasting = nullptr;
    QToolButton* NbPasteUp = nullptr;
    QToolButton* NbPasteDown = nullptr;
    QPushButton* BT_Oui = nullptr;
    QPushButton* BT_Non = nullptr;
    QToolButton* BT_Aide = nullptr;
    std::unique_ptr<QtRepeatTimer> Timer1;

    // Captions from "DLG_000" and "DLG_PASTE_000" (run when the dialog is created).
    void ApplyLanguage();
    // The confirmation for the clipboard and the song the count is checked against.
    void Preset(const TPasteRequest& request);
    // The count check: not a number above 0 shows the invalid-entry message, a count that
    // would take the song past 1024 bars the bar-limit message; either keeps the dialog open
    // with the focus on the count (false).
    bool ValidateInput();
    int Count() const;
    int Mode() const;   // PasteMode

    TSpinField& CountField() { return *countField_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<TSpinField> countField_;

    void FormActivate();
};
