#pragma once
// The text dialog: the text shown above the cursor's beat, at most 50 characters. It has no
// check; an emptied text removes the beat's text.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFText : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 16;

    explicit TFText(QWidget* parent = nullptr);

    QLabel* Texte = nullptr;
    QLineEdit* Ed_Text = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    void ApplyLanguage();

protected:
    void showEvent(QShowEvent* event) override;
};
