#pragma once
// The MIDI port setup dialog: for each of the four output ports a device, an instrument-name
// list, the "Limit pitch variations" box and a test button. It shows a MidiSetupModel and
// leaves the choice in a MidiSetupChoice.

#include <QDialog>
#include <array>

#include "midi/MidiSetup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

class TFMIDISetup : public QDialog {
public:
    static constexpr int HelpContext = 39;

    TFMIDISetup(MidiSetupModel& model, QWidget* parent = nullptr);

    // Shows the dialog modally on the choice: true when it closed with OK (choice filled).
    static bool Run(MidiSetupModel& model, MidiSetupChoice& choice);

    MidiSetupChoice Choice() const;
    void SetChoice(const MidiSetupChoice& choice);

    QGroupBox* GroupBox_MIDIOutput = nullptr;
    QLabel* Label_Port = nullptr;
    QLabel* Label_Device = nullptr;
    QLabel* Label_Patch = nullptr;
    std::array<QComboBox*, 5> MIDIOutputDevice{};
    std::array<QComboBox*, 5> MIDIOutputPatch{};
    std::array<QCheckBox*, 5> LimiterPitch1Ton{};
    std::array<QToolButton*, 5> Ecouter{};
    QToolButton* BT_Aide = nullptr;
    QLabel* LibBendConfig = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

    void BT_OKClick();
    void Ecouter1Click(int tag);
    void ApplyLanguage();

private:
    MidiSetupModel& model_;
};
