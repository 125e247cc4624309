#pragma once
// The properties dialog of an instrument track: name, colour, string count (4..7), the tuning
// of each string with a library of tuning presets per string count, frets, capo and the
// 12-string and banjo options, and a listen function that plays the open strings. A colour
// change is written into the edited track at once (its caller puts the old colour back on
// Cancel); presets are added to and deleted from the presets file at once.

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "app/TrackTuningInput.h"
#include "model/BarTrackDialogs.h"
#include "settings/SpinRepeat.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TColourComboBox;
class TFNewTuning;
class cPartition;
class cPiste;

class TFPisteProprietes : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 8;
    static constexpr int Rows = TrackTuningInput::Rows;

    TFPisteProprietes(cPartition& song, QWidget* parent = nullptr);
    ~TFPisteProprietes() override;

    int TuningRow = 0;
    int ListenRow = 0;
    cPiste* EditedTrack = nullptr;
    bool IsPercussion = false;
    int StringCount = 6;
    bool ChangesEnabled = true;
    TrackTuningInput::Tuning Tuning{};
    int SavedTempo = 0;
    bool IsNewTrack = false;
    // The tuning library's messages: no tuning chosen to delete, the deletion question (%s the
    // name), already in the library, no name, name taken.
    std::array<QString, 5> Messages;

    QLabel* Lab_Nom = nullptr;
    QLineEdit* Name = nullptr;
    QLabel* Lab_Couleur = nullptr;
    TColourComboBox* Couleur = nullptr;
    QLabel* Lab_NbCordes = nullptr;
    QComboBox* NbCordes = nullptr;
    QLabel* Lab_Modele = nullptr;
    QComboBox* ModeleList = nullptr;
    QToolButton* Add_Lib = nullptr;
    QToolButton* Suppr_Lib = nullptr;
    QGroupBox* GroupBox_Accordage = nullptr;
    std::array<QLineEdit*, Rows> NoteCorde{};
    std::array<QToolButton*, Rows> BT_CUp{};
    std::array<QToolButton*, Rows> BT_CDown{};
    std::array<QToolButton*, Rows> Ecouter{};
    QToolButton* EcouterTout = nullptr;
    QToolButton* ToutUp = nullptr;
    QToolButton* ToutDown = nullptr;
    QLabel* Lab_NbFrets = nullptr;
    QLineEdit* NbFrets = nullptr;
    QToolButton* BT_FretUp = nullptr;
    QToolButton* BT_FretDown = nullptr;
    QLabel* Lab_Capo = nullptr;
    QLineEdit* Capo = nullptr;
    QToolButton* BT_CapoUp = nullptr;
    QToolButton* BT_CapoDown = nullptr;
    QCheckBox* DouzeStrings = nullptr;
    QCheckBox* Banjo5Cordes = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;
    QTimer TimerEcouter;

    // Runs the new-tuning dialog in place of its modal run (tests).
    std::function<int(TFNewTuning&)> NewTuningRunner;
    // Plays the open strings (string 0: all of them); the program's plays them through the
    // MIDI engine, tests record.
    std::function<void(int string)> StringPlayer;

    void ApplyLanguage();
    // The dialog preset with values (the caller sets EditedTrack and IsNewTrack first).
    void Preset(const TNewTrackValues& values);
    void Read(TNewTrackValues& values) const;

    // Handlers.
    void FormActivate();
    // NbCordes shows StringCount (without its change handler).
    void ShowStringCount();
    void ShowStringRows();
    void ShowStringNotes();
    void TuningClick(int row, int step);
    void AllStringsClick(int step);
    void FillTuningPresets();
    void TuningPresetChanged();
    void StringCountChanged();
    void CouleurChange(uint32_t colour);
    void Add_LibClick();
    void Suppr_LibClick();
    void ListenClicked(int row);   // 0: EcouterTout
    void PlayStrings(int string);
    void StopListening();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    // The note fields: Up and numpad plus step their string up, Down and numpad minus down.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    cPartition& song_;
    bool activated_ = false;
    bool flats_ = false;
    QtRepeatTimer tuningTimer_;
    std::unique_ptr<SpinRepeater> tuningRepeat_;
    std::unique_ptr<TSpinField> fretSpin_;
    std::unique_ptr<TSpinField> capoSpin_;

    void SelectPreset(int index);
};
