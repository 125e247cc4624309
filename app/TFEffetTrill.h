#pragma once
// The trill dialog TFEffetTrill ("Trill"): the fret of the trill's second note and the period
// of the alternation (CDuration1 thirty-second, CDuration2 sixteenth, CDuration3 eighth). Its
// caller reads it after OK.

#include <QDialog>

#include "app/TFEffetGraceNote.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TFEffetTrill : public QDialog {
    Q_OBJECT
public:
    explicit TFEffetTrill(QWidget* parent = nullptr);

    QGroupBox* GBNote = nullptr;
    QLabel* Lab_Fret = nullptr;
    TFretField Fret;
    QLineEdit* NbFrets = nullptr;
    QGroupBox* GBDuration = nullptr;
    QRadioButton* CDuration1 = nullptr;
    QRadioButton* CDuration2 = nullptr;
    QRadioButton* CDuration3 = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

    int FretCount = 24;    // the highest fret OK accepts

    // The note's fret in NbFrets and the period's button (1 CDuration3, 2 CDuration2,
    // 3 CDuration1).
    void Preset(int noteFret, int period, int fretCount);
    // After OK: the fret entered and the period of the selected button.
    int TrillFret() const;
    int Period() const;

    void ApplyLanguage();
    bool ValidateInput();
    void FormActivate();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};
