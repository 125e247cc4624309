// MIDI port setup: entries, check, test sound and applying the choice.

#include "midi/MidiSetup.h"

#include "midi/cMidi.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBoxLayout.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// The "none" entry that heads both lists: the translated no-port text between dashes. Because it
// is always entry 0, device and list entries are numbered from 1.
QString NoneEntry()
{
    return QStringLiteral("-") + TranslateKey(QStringLiteral("Gene-AucunPort")) + QStringLiteral("-");
}

} // namespace

MidiSetupModel::MidiSetupModel(cMidi& engine)
    : engine_(engine)
{
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        const cPortSortieConfig& port = engine_.PortConfig[std::size_t(n)];
        const int device = port.DeviceIndex;
        // Turns the engine's device index into an entry number. Index 2 gives entry 3; a negative
        // index, or one past the device list, gives 0 ("none").
        initial_.Device[std::size_t(n)] = device >= 0 && device < engine_.DeviceNames.size() ? device + 1 : 0;
        // An empty list name gives 0. A name missing from the lists gives indexOf's -1, plus 1,
        // which is also 0.
        initial_.Patch[std::size_t(n)] = port.Patch.Name.isEmpty() ? 0 : int(engine_.InstrumentLists.indexOf(port.Patch.Name)) + 1;
        initial_.Limit[std::size_t(n)] = engine_.LimitBend[std::size_t(n)];
    }
}

QStringList MidiSetupModel::DeviceEntries() const
{
    return QStringList{NoneEntry()} + engine_.DeviceNames;
}

QStringList MidiSetupModel::PatchEntries() const
{
    return QStringList{NoneEntry()} + engine_.InstrumentLists;
}

int MidiSetupModel::DuplicatePort(const MidiSetupChoice& choice)
{
    // Compares each port from 2 with every earlier port. Only a real device (entry above 0)
    // counts, so several ports left on "none" are not duplicates. With Device entries 3, 0, 3 for
    // ports 1 to 3, port 3 is returned.
    for (int n = 2; n <= cMidi::PortCount; ++n)
        for (int m = 1; m < n; ++m)
            if (choice.Device[std::size_t(n)] > 0 && choice.Device[std::size_t(n)] == choice.Device[std::size_t(m)])
                return n;
    return 0;
}

bool MidiSetupModel::ValidateInput(const MidiSetupChoice& choice) const
{
    if (DuplicatePort(choice) == 0)
        return true;
    const LanguageSection texts(QStringLiteral("DLG300_MIDISETUP_000"));
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), texts.text(10), MI_Error, MB_OK, MD_OK);
    return false;
}

bool MidiSetupModel::TestSound(const MidiSetupChoice& choice, int port, const cPartition* song)
{
    // A port outside 1..4 plays nothing. A failed check also plays nothing, and ValidateInput has
    // already shown its error box.
    if (port < 1 || port > cMidi::PortCount || !ValidateInput(choice))
        return false;
    const int device = choice.Device[std::size_t(port)] - 1;
    if (device < 0)
        return false;
    // Set before the call, so it records that a test was tried even when PlayTestSound returns
    // false.
    testPlayed_ = true;
    return engine_.PlayTestSound(device, song);
}

void MidiSetupModel::Apply(const MidiSetupChoice& choice)
{
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        cPortSortieConfig& port = engine_.PortConfig[std::size_t(n)];
        const int device = choice.Device[std::size_t(n)] - 1;
        // Maps an entry back to an index: entry 0, or an entry past the device list, gives -1. The
        // name is then looked up from that index.
        port.DeviceIndex = device >= 0 && device < engine_.DeviceNames.size() ? device : -1;
        port.DeviceName = engine_.PortDeviceName(port.DeviceIndex);
        const int list = choice.Patch[std::size_t(n)];
        // List entry k names list k - 1; 0 or an out-of-range entry clears the name. The name is
        // set before LoadPatchFile is called with the port.
        port.Patch.Name = list > 0 && list <= engine_.InstrumentLists.size() ? engine_.InstrumentLists[list - 1] : QString();
        cMidi::LoadPatchFile(port);
        engine_.LimitBend[std::size_t(n)] = choice.Limit[std::size_t(n)];
        // The settings file keeps the flags from the settings object.
        if (Config)
            Config->LimitBend[std::size_t(n)] = choice.Limit[std::size_t(n)];
    }
}
