#pragma once
// The mix-change dialog: from the cursor's beat on, new values for the instrument, volume,
// pan, chorus, reverb, phaser, tremolo and tempo of the track, each at once or over a number
// of beats, the six controller values optionally on every track. A row shows its controls
// only while its box is ticked. It loads the beat's mix change each time it becomes active.

#include <QStringList>
#include <array>
#include <memory>

#include "app/DialogParts.h"
#include "app/MixChangeInput.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class TSpinField;
class cPartition;

class TFChgtParam : public TCheckedDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 18;

    TFChgtParam(cPartition& song, QWidget* parent = nullptr);
    ~TFChgtParam() override;

    // The lines of the cursor track's instrument-name list (entry k is program k).
    QStringList InstrumentNames;

    QLabel* Intro = nullptr;
    QLabel* Lab_NewValue = nullptr;
    QLabel* Lab_Transition = nullptr;
    QLabel* Label1 = nullptr;
    // Rows in MixChangeInput::Row order.
    std::array<QCheckBox*, MixChangeInput::RowCount> CB{};
    QComboBox* L_Instrument = nullptr;
    std::array<QSlider*, cTableMixEvent::ParamCount> J{};     // J_Volume .. J_Tremolo
    QLineEdit* J_Tempo = nullptr;
    QToolButton* BT_TempoUp = nullptr;
    QToolButton* BT_TempoDown = nullptr;
    std::array<QComboBox*, 7> L{};                             // L_Volume .. L_Tremolo, L_Tempo
    std::array<QCheckBox*, 7> CB_All{};                        // CB_Volume_All .. CB_Tempo_All
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QPushButton* BT_Clear = nullptr;
    QToolButton* BT_Aide = nullptr;
    std::unique_ptr<TSpinField> TempoSpin;

    void ApplyLanguage();
    // Allows closing, fills the instrument list, loads the values and shows the ticked rows.
    void FormActivate() override;
    void UpdateRows();
    void BT_ClearClick();
    MixChangeInput::TState State() const;
    // The record the rows make; none when no row is ticked.
    std::unique_ptr<cTableMixEvent> BuildMixTableEvent() const;
    // The tempo field: see MixChangeInput::ValidTempo. A refusal shows the invalid-entry
    // message, focuses the field when visible with its text selected, and loads the values
    // again as a new activation does.
    bool ValidateInput() override;

private:
    cPartition& song_;
    void SetState(const MixChangeInput::TState& state);
};
