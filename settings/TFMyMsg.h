#pragma once
// The window of the program's message box (shown through AppMessageBox): an icon, the text
// wrapped to at most 425 pixels (at 96 pixels per inch), and a centred row of the buttons
// OK, Yes, No and Cancel, in that order.

#include <QDialog>

class QLabel;
class QPushButton;

class TFMyMsg : public QDialog {
    Q_OBJECT
public:
    explicit TFMyMsg(QWidget* parent = nullptr);

    // Title, text, icon code, button set, default-button code and placement of the next showing.
    void Setup(const QString& title, const QString& text, int icon, int buttons, int defaultButton,
               bool centred);

    // Lays the box out for its text and buttons (done again each time the box is shown).
    void LayOut();

    // Captions of the buttons from section "DLG_000" of the language file, with automatic
    // shortcuts when the file asks for them.
    void ApplyLanguage();

    QLabel* Image_Inf = nullptr;
    QLabel* Image_Err = nullptr;
    QLabel* Image_War = nullptr;
    QLabel* Image_Conf = nullptr;
    QLabel* Texte = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Non = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QPushButton* BT_Oui = nullptr;

    // The button that Esc presses: Cancel when shown, else No; none when neither is shown.
    QPushButton* EscapeButton() const;
    QPushButton* DefaultButton() const;

public slots:
    // Closing the box through its window menu answers Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int defaultButton_ = 2;
    bool centred_ = true;
};
