#pragma once
// The small dialog that asks for the name of a new tuning preset (at most 50 characters).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFNewTuning : public QDialog {
    Q_OBJECT

public:
    explicit TFNewTuning(QWidget* parent = nullptr);

    QLabel* Texte = nullptr;
    QLineEdit* Ed_Name = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    void ApplyLanguage();
};
