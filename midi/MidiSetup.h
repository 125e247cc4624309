#pragma once
// The logic of the MIDI port setup dialog: the entries its lists offer (a "none" entry, then
// every output device with the built-in synthesizer first, or every instrument-name list), the
// choice as it stands when the dialog opens, the check that no device serves two ports, the
// test sound and what OK applies to the engine. The dialog (TFMIDISetup) only shows it.

#include <QString>
#include <QStringList>
#include <array>

class cMidi;
class cPartition;

// Entry numbers of the dialog's lists for ports 1..4: 0 is "none", entry k is device or list
// k - 1.
struct MidiSetupChoice {
    std::array<int, 5> Device{};
    std::array<int, 5> Patch{};
    std::array<bool, 5> Limit{};
};

class MidiSetupModel {
public:
    explicit MidiSetupModel(cMidi& engine);

    cMidi& Engine() const { return engine_; }
    QStringList DeviceEntries() const;
    QStringList PatchEntries() const;
    const MidiSetupChoice& Initial() const { return initial_; }

    // The first port (from 2) whose device is also chosen for an earlier port; 0 when none.
    static int DuplicatePort(const MidiSetupChoice& choice);
    // The input check of OK and of the test buttons: false (after the error box) when two ports
    // share a device.
    bool ValidateInput(const MidiSetupChoice& choice) const;
    // Plays the test sound of a port's chosen device (nothing for "none" or a failed check).
    bool TestSound(const MidiSetupChoice& choice, int port, const cPartition* song);
    bool TestPlayed() const { return testPlayed_; }
    // OK: devices, lists and limit flags into the engine.
    void Apply(const MidiSetupChoice& choice);

private:
    cMidi& engine_;
    MidiSetupChoice initial_;
    bool testPlayed_ = false;
};
