#pragma once
// The grace-note dialog TFEffetGraceNote ("Grace Note"): fret or dead note, transition,
// duration and dynamic of the grace note of the cursor note. It writes every change into the
// grace note it is given while it is open, so that the score and its listen option show and
// play the grace note as it will be; the caller restores or removes it on Cancel and Clear.
//
// Also the two small pieces the trill and stroke dialogs share with it: the clickable pictures
// beside the duration choices, and the fret field with its spin buttons.

#include <QDialog>
#include <QLabel>
#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TSpinField;
class cEffet_Appogiature;
class cPartition;

// A picture that selects its radio button when clicked.
class TClickPicture : public QLabel {
    Q_OBJECT
public:
    TClickPicture(const char* name, int image, QWidget* parent);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// NbFrets with BT_FretUp and BT_FretDown (at most two digits, spin steps of GraceNoteInput).
struct TFretField {
    QLineEdit* NbFrets = nullptr;
    QToolButton* BT_FretUp = nullptr;
    QToolButton* BT_FretDown = nullptr;
    TSpinField* Spin = nullptr;

    // Builds the three controls into a row of parent; `changed` runs after every step.
    QWidget* Build(QWidget* parent, std::function<void()> changed);
    // Focuses the field and selects its text.
    void FocusAndSelect();
};

class TFEffetGraceNote : public QDialog {
    Q_OBJECT
public:
    explicit TFEffetGraceNote(QWidget* parent = nullptr);
    ~TFEffetGraceNote() override;

    QGroupBox* CTransition = nullptr;
    std::array<QRadioButton*, 4> TransitionItems{};
    QGroupBox* GBNote = nullptr;
    QRadioButton* Radio1 = nullptr;       // "Dead note : X"
    QRadioButton* Radio2 = nullptr;       // "Fret :"
    TFretField Fret;
    QLineEdit* NbFrets = nullptr;         // Fret.NbFrets
    QGroupBox* GBDuration = nullptr;
    QRadioButton* CDuration1 = nullptr;
    QRadioButton* CDuration2 = nullptr;
    QRadioButton* CDuration3 = nullptr;
    TClickPicture* Image4 = nullptr;
    TClickPicture* Image5 = nullptr;
    TClickPicture* Image6 = nullptr;
    QGroupBox* GDyna = nullptr;
    std::array<QToolButton*, 8> BT_DynaNote{};   // BT_DynaNote_1 .. BT_DynaNote_8
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QPushButton* BT_Clear = nullptr;
    QToolButton* Ecouter = nullptr;

    // The dialog's fields.
    cPartition* Song = nullptr;           // the song whose cursor beat the listen option plays
    cEffet_Appogiature* Grace = nullptr;  // the grace note edited
    int PresetDynamic = 6;
    int FretCount = 24;                   // the highest fret OK accepts
    bool Suspended = true;                // set at creation; the caller clears it before showing
    bool ClearRequested = false;

    // Presets from the grace note (existing) or for a new one (the note's fret, the form's
    // defaults and the grace note's dynamic).
    void Preset(cPartition* song, cEffet_Appogiature& grace, bool isNew, int noteFret, int fretCount);

    void ApplyLanguage();
    // OK's check: with "Fret :" selected the field must hold a fret of the track.
    bool ValidateInput();
    // Writes the dialog's choice into the grace note and plays the beat when Ecouter is down.
    void ApplyToGraceNote();
    void FormActivate();

    int SelectedDuration() const;          // 1..3
    int SelectedTransition() const;        // 0..3
    int SelectedDynamic() const;           // 1..8

    void accept() override;
    void done(int result) override;        // FormClose

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* dynamics_ = nullptr;
    bool activated_ = false;
    bool closed_ = false;
};
