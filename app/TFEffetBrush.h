#pragma once
// The stroke dialog TFEffetBrush ("Brush"): the spread of a down or up brush stroke of the
// cursor beat (CDuration1 the shortest .. CDuration6 the longest) and its rasgueado flag. It
// writes every change into the beat while it is open, so that its listen option plays the
// stroke as it will sound; the caller removes the stroke again on Cancel.

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;
class TClickPicture;
class cEffets_Accord;
class cPartition;

class TFEffetBrush : public QDialog {
    Q_OBJECT
public:
    explicit TFEffetBrush(QWidget* parent = nullptr);

    QGroupBox* GBDuration = nullptr;
    std::array<QRadioButton*, 6> CDuration{};      // CDuration1 .. CDuration6
    std::array<TClickPicture*, 6> Images{};        // the picture of each (Image6, Image1 .. Image5)
    QCheckBox* CB_Rasgueado = nullptr;
    QToolButton* Ecouter = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

    // The dialog's fields.
    int Duration = 4;                  // 1..6
    bool Down = true;                  // the down stroke (else the up stroke)
    cPartition* Song = nullptr;        // the song whose cursor beat the listen option plays
    cEffets_Accord* Effects = nullptr; // the beat effects written while open

    void Preset(cPartition* song, cEffets_Accord& effects, bool down, int duration, bool rasgueado);
    int SelectedDuration() const;
    bool Rasgueado() const;            // CB_Rasgueado ticked

    void ApplyLanguage();
    void FormActivate();
    // Writes the chosen duration and the rasgueado box into the beat; plays it when Ecouter is down.
    void ApplyToBeat();
    void done(int result) override;    // FormClose

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool activated_ = false;
    bool closed_ = false;
};
