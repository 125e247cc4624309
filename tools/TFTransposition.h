#pragma once
// The transposition dialog ("Transposer"): by how many semitones (+12 down to -12) and whether
// all tracks or the current one. It checks and changes nothing; its runner transposes.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

class TFTransposition : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 21;

    explicit TFTransposition(QWidget* parent = nullptr);

    QLabel* Lab_Transpo = nullptr;
    QComboBox* Valeur = nullptr;
    QLabel* Lab_demiton = nullptr;
    QCheckBox* CB_AllTracks = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    // The chosen interval (the item's text as a signed number) and the all-tracks box.
    int Semitones() const;
    bool AllTracks() const;

    void ApplyLanguage();
    // Each activation: "0" chosen again.
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
};
