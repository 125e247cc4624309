// MIDI port setup: the device and list entries, the check against one device on two ports,
// applying a choice, Cancel leaving the ports as they were, and the test sound (played on the
// port that already has the device open, the song's tempo left alone).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QToolButton>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "MixerTestUtil.h"
#include "midi/LB_MixLabel.h"
#include "midi/MidiSetup.h"
#include "midi/TFMIDISetup.h"
#include "model/Globals.h"
#include "platform/AppDir.h"
#include "platform/SynthDevice.h"
#include "settings/AppMessageBox.h"

using namespace enginetest;
using namespace mixertest;

namespace {

// AppDir is a fresh folder for the life of a test; lists are written into its lbp/ folder.
class PatchFolder {
public:
    PatchFolder()
        : saved_(AppDir)
    {
        AppDir = dir_.path() + QLatin1Char('/');
    }
    ~PatchFolder() { AppDir = saved_; }
    void Write(const QString& name, int lines) const
    {
        QDir(dir_.path()).mkpath(QStringLiteral("lbp"));
        QFile f(AppDir + QStringLiteral("lbp/") + name + QStringLiteral(".lbp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < lines; ++i)
            f.write("Instrument " + QByteArray::number(i) + "\r\n");
    }

private:
    QTemporaryDir dir_;
    QString saved_;
};

MidiSetupChoice Devices(std::array<int, 5> devices)
{
    MidiSetupChoice c;
    c.Device = devices;
    return c;
}

} // namespace

TEST(MidiSetup, DevicesAreListedAfterTheNoneEntryWithTheSynthesizerFirst)
{
    ConfigGuard config;
    EnglishTexts english;
    MidiLibrary lib(VirtualOptions(true));
    lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder A")));
    cMidi engine(lib);
    MidiSetupModel model(engine);
    const QStringList entries = model.DeviceEntries();
    ASSERT_EQ(entries.size(), lib.GetNumOutDevices() + 1);
    EXPECT_EQ(entries[0], QStringLiteral("-None-"));
    ASSERT_NE(lib.Synthesizer(), nullptr);
    EXPECT_EQ(entries[1], lib.Synthesizer()->Name().left(33));
    EXPECT_EQ(entries.last(), QStringLiteral("Recorder A"));
    // Port 1 starts on the first device, the others on none.
    EXPECT_EQ(model.Initial().Device, (std::array<int, 5>{0, 1, 0, 0, 0}));
}

TEST(MidiSetup, TheSameDeviceOnTwoPortsIsRefusedAndNoneIsAllowedEverywhere)
{
    EnglishTexts english;
    EngineRig rig;
    MidiSetupModel model(*rig.engine);
    struct Case {
        std::array<int, 5> devices;
        int duplicate;
    };
    const Case cases[] = {
        {{0, 1, 0, 1, 0}, 3},   // ports 1 and 3 on one device
        {{0, 0, 2, 0, 2}, 4},
        {{0, 0, 0, 0, 0}, 0},   // "none" on every port
        {{0, 1, 2, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MidiSetupModel::DuplicatePort(Devices(c.devices)), c.duplicate);
        MessageBoxScript boxes;
        EXPECT_EQ(model.ValidateInput(Devices(c.devices)), c.duplicate == 0);
        ASSERT_EQ(boxes.Shown().size(), c.duplicate == 0 ? 0u : 1u);
        if (c.duplicate) {
            EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Error"));
            EXPECT_EQ(boxes.Shown()[0].text,
                      QStringLiteral("The same device is chosen for two ports. Please choose another device."));
            EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
        }
    }
    // A test button with a duplicate plays nothing.
    MessageBoxScript boxes;
    EXPECT_FALSE(model.TestSound(Devices({0, 1, 0, 1, 0}), 1, nullptr));
    EXPECT_FALSE(model.TestPlayed());
    EXPECT_EQ(rig.recorder->Count(), 0u);
}

TEST(MidiSetup, InstrumentListsComeFromTheFilesOfTheListFolder)
{
    ConfigGuard config;
    EnglishTexts english;
    PatchFolder folder;
    EngineRig rig;
    // No list folder: only the "none" entry.
    rig.engine->ListPatchFiles();
    EXPECT_EQ(MidiSetupModel(*rig.engine).PatchEntries(), QStringList{QStringLiteral("-None-")});

    folder.Write(QStringLiteral("Long"), 200);
    folder.Write(QStringLiteral("Short"), 10);
    rig.engine->ListPatchFiles();
    MidiSetupModel model(*rig.engine);
    QStringList entries = model.PatchEntries();
    EXPECT_EQ(entries.takeFirst(), QStringLiteral("-None-"));
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Long"), QStringLiteral("Short")}));

    // OK applies devices, lists and limit flags; the lists are loaded at once.
    MidiSetupChoice choice = model.Initial();
    choice.Device = {0, 2, 1, 0, 0};
    choice.Patch[1] = int(model.PatchEntries().indexOf(QStringLiteral("Long")));
    choice.Patch[2] = int(model.PatchEntries().indexOf(QStringLiteral("Short")));
    choice.Patch[3] = 0;
    choice.Limit[2] = true;
    model.Apply(choice);
    const auto& ports = rig.engine->PortConfig;
    EXPECT_EQ(ports[1].DeviceIndex, 1);
    EXPECT_EQ(ports[1].DeviceName, QStringLiteral("Recorder B"));
    EXPECT_EQ(ports[2].DeviceIndex, 0);
    EXPECT_EQ(ports[3].DeviceIndex, -1);
    EXPECT_EQ(ports[3].DeviceName, QStringLiteral("-None-"));
    EXPECT_EQ(ports[1].Patch.Lines.size(), 128);
    EXPECT_EQ(ports[2].Patch.Lines.size(), 10);
    EXPECT_EQ(ports[2].Patch.Lines[9], QStringLiteral("9 - Instrument 9"));
    EXPECT_TRUE(ports[3].Patch.Name.isEmpty());
    EXPECT_EQ(ports[3].Patch.Lines[5], QStringLiteral("5 - (no instrument list)"));
    EXPECT_TRUE(rig.engine->LimitBend[2]);
    EXPECT_FALSE(rig.engine->LimitBend[1]);
    EXPECT_TRUE(Config->LimitBend[2]);   // saved with the settings at exit

    // The dialog opens on what the engine has.
    const MidiSetupChoice again = MidiSetupModel(*rig.engine).Initial();
    EXPECT_EQ(again.Device, choice.Device);
    EXPECT_EQ(again.Patch, choice.Patch);
}

TEST(MidiSetup, TheTestSoundPlaysOnTheOpenPortAndLeavesTheSongTempo)
{
    ConfigGuard config;
    EnglishTexts english;
    EngineRig rig;
    auto song = MakeSong(1, 1);
    song->Tempo = 90;
    cPiste& t = *song->TrackAt(1);
    t.Capo = 2;
    song->Canal(1, 1).Instrument = 25;
    rig.engine->CountPortTracks(*song);
    ASSERT_TRUE(rig.engine->OpenPorts());
    ASSERT_EQ(rig.recorder->OpenCount(), 1);

    EXPECT_TRUE(rig.engine->PlayTestSound(0, song.get()));
    EXPECT_EQ(rig.recorder->OpenCount(), 1);   // not opened a second time
    EXPECT_EQ(rig.engine->TestPort(), 0u);
    EXPECT_EQ(song->Tempo, 90);
    EXPECT_EQ(rig.lib.Tempo(rig.engine->Sync), 200000u);   // 300 quarter notes a minute
    rig.lib.AdvanceClock(5000 * kMs);
    // Each string's note-on and, a whole note later, its note-off, lowest string first; at equal
    // ticks the events come in the order they were made.
    std::vector<EngineRig::Seen> all = {{0, 0xC0, 25, 0}};
    const int strings = t.StringCount;
    for (int k = 0; k < strings; ++k) {
        const int pitch = t.Tuning[std::size_t(strings - 1 - k)] + 2;
        all.push_back({480 * k, 0x90, pitch, 127});
        all.push_back({480 * k + 1920, 0x80, pitch, 50});
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
    const std::vector<EngineRig::Seen> got = EngineRig::Received(*rig.recorder);
    EXPECT_EQ(got, all);

    // A device no port has open gets a test port of its own, kept for the next test.
    EXPECT_TRUE(rig.engine->PlayTestSound(1, nullptr));
    EXPECT_TRUE(rig.engine->PlayTestSound(1, nullptr));
    EXPECT_EQ(rig.recorder2->OpenCount(), 1);
    EXPECT_NE(rig.engine->TestPort(), 0u);
    rig.engine->CloseTestPort();
    EXPECT_FALSE(rig.recorder2->IsOpen());
    EXPECT_FALSE(rig.engine->PlayTestSound(7, nullptr));   // no such device
}

TEST(MidiSetup, CancelAfterATestSoundLeavesEveryPortAsItWas)
{
    ConfigGuard config;
    EnglishTexts english;
    PatchFolder folder;
    folder.Write(QStringLiteral("General MIDI"), 128);
    MixerRig m(1);
    const auto before = m.rig.engine->PortConfig;
    int runs = 0;
    m.rig.engine->RunSetupDialog = [&](MidiSetupModel& model, MidiSetupChoice& choice) {
        ++runs;
        choice.Device = {0, 0, 0, 2, 0};   // port 3 on the second device, tried and cancelled
        EXPECT_TRUE(model.TestSound(choice, 3, m.song.get()));
        m.rig.lib.AdvanceClock(200 * kMs);
        EXPECT_TRUE(model.TestPlayed());
        return false;
    };
    m.rig.engine->ShowMidiSetup();
    EXPECT_EQ(runs, 1);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(m.rig.engine->PortConfig[std::size_t(n)].DeviceIndex, before[std::size_t(n)].DeviceIndex) << n;
        EXPECT_EQ(m.rig.engine->PortConfig[std::size_t(n)].Patch.Name, before[std::size_t(n)].Patch.Name) << n;
    }
    EXPECT_GT(m.rig.recorder2->Count(), 0u);   // the test was heard on the second device
    EXPECT_FALSE(m.rig.recorder2->IsOpen());   // and its port closed with the dialog

    // OK: the mixer rows show the new list of their port.
    m.rig.engine->RunSetupDialog = [&](MidiSetupModel& model, MidiSetupChoice& choice) {
        choice.Patch[1] = int(model.PatchEntries().indexOf(QStringLiteral("General MIDI")));
        return true;
    };
    m.rig.engine->ShowMidiSetup();
    EXPECT_EQ(m.rig.engine->PortConfig[1].Patch.Name, QStringLiteral("General MIDI"));
    EXPECT_EQ(m.table.Row(1)->Label(mInstrument)->Caption(), QStringLiteral(" 24 - Instrument 24"));
}

TEST(MidiSetupDialog, ShowsTheChoiceRefusesADuplicateOnOkAndPlaysTheTestSound)
{
    ConfigGuard config;
    EnglishTexts english;
    EngineRig rig;
    MidiSetupModel model(*rig.engine);
    TFMIDISetup dialog(model);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MIDI Setup"));
    EXPECT_EQ(dialog.GroupBox_MIDIOutput->title(), QStringLiteral(" MIDI Outputs "));
    EXPECT_EQ(dialog.LimiterPitch1Ton[3]->text(), QStringLiteral("Limit pitch variations"));
    EXPECT_EQ(dialog.Ecouter[2]->toolTip(), QStringLiteral("Play a sample with this output"));
    ASSERT_EQ(dialog.MIDIOutputDevice[1]->count(), 3);
    EXPECT_EQ(dialog.MIDIOutputDevice[1]->itemText(2), QStringLiteral("Recorder B"));
    // It opens on the engine's configuration.
    EXPECT_EQ(dialog.Choice().Device, model.Initial().Device);

    MidiSetupChoice choice = dialog.Choice();
    choice.Device = {0, 1, 1, 0, 0};
    choice.Limit[4] = true;
    dialog.SetChoice(choice);
    EXPECT_EQ(dialog.Choice().Device, choice.Device);
    EXPECT_TRUE(dialog.Choice().Limit[4]);
    {
        MessageBoxScript boxes;
        dialog.BT_OKClick();
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(dialog.result(), QDialog::Accepted);   // stays open
    }
    // The test button of port 2 plays on its device at once.
    choice.Device = {0, 1, 2, 0, 0};
    dialog.SetChoice(choice);
    dialog.Ecouter[2]->click();
    rig.lib.AdvanceClock(3000 * kMs);
    EXPECT_GT(rig.recorder2->Count(), 0u);
    EXPECT_EQ(rig.recorder->Count(), 0u);
    MessageBoxScript boxes;
    dialog.BT_OKClick();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    rig.engine->CloseTestPort();
}
