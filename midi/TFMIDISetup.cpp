// The MIDI port setup dialog.

#include "midi/TFMIDISetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

// Builds one grid row per output port, numbered 1 to cMidi::PortCount, each with a device combo, a
// test button, an instrument-list combo and the pitch-limit box. The widget arrays are indexed by
// port number, so slot 0 stays null. The combos are filled before SetChoice, so the model's
// initial choice can be clamped to their counts. ApplyLanguage then replaces the English captions
// when a language section is found.
TFMIDISetup::TFMIDISetup(MidiSetupModel& model, QWidget* parent)
    : QDialog(parent)
    , model_(model)
{
    setObjectName(QStringLiteral("TFMIDISetup"));
    setWindowTitle(QStringLiteral("MIDI Setup"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    GroupBox_MIDIOutput = new QGroupBox(QStringLiteral(" MIDI Outputs "), this);
    GroupBox_MIDIOutput->setObjectName(QStringLiteral("GroupBox_MIDIOutput"));
    main->addWidget(GroupBox_MIDIOutput);
    auto* grid = new QGridLayout(GroupBox_MIDIOutput);
    Label_Port = new QLabel(QStringLiteral("Port"), GroupBox_MIDIOutput);
    Label_Device = new QLabel(QStringLiteral("Device"), GroupBox_MIDIOutput);
    Label_Patch = new QLabel(QStringLiteral("Instrument Patch"), GroupBox_MIDIOutput);
    grid->addWidget(Label_Port, 0, 0);
    grid->addWidget(Label_Device, 0, 1);
    grid->addWidget(Label_Patch, 0, 3);
    const QStringList devices = model_.DeviceEntries();
    const QStringList patches = model_.PatchEntries();
    // Row 0 holds the column headings, so port n sits in grid row n and in array slot n.
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        const auto i = std::size_t(n);
        grid->addWidget(new QLabel(QString::number(n), GroupBox_MIDIOutput), n, 0);
        auto* device = new QComboBox(GroupBox_MIDIOutput);
        device->setObjectName(QStringLiteral("MIDIOutputDevice") + QString::number(n));
        device->addItems(devices);
        device->setMinimumWidth(220);
        MIDIOutputDevice[i] = device;
        grid->addWidget(device, n, 1);
        auto* test = new QToolButton(GroupBox_MIDIOutput);
        test->setObjectName(QStringLiteral("Ecouter") + QString::number(n));
        test->setAutoRaise(true);
        test->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        test->setToolTip(QStringLiteral("Play a sample with this output"));
        // The lambda captures n and passes it to Ecouter1Click, which hands it on as the port to
        // test.
        test->setProperty("Tag", n);
        connect(test, &QToolButton::clicked, this, [this, n] { Ecouter1Click(n); });
        Ecouter[i] = test;
        grid->addWidget(test, n, 2);
        auto* patch = new QComboBox(GroupBox_MIDIOutput);
        patch->setObjectName(QStringLiteral("MIDIOutputPatch") + QString::number(n));
        patch->addItems(patches);
        patch->setMinimumWidth(160);
        MIDIOutputPatch[i] = patch;
        grid->addWidget(patch, n, 3);
        auto* limit = new QCheckBox(QStringLiteral("Limit pitch variations"), GroupBox_MIDIOutput);
        limit->setObjectName(QStringLiteral("LimiterPitch1Ton") + QString::number(n));
        LimiterPitch1Ton[i] = limit;
        grid->addWidget(limit, n, 4);
    }
    auto* note = new QHBoxLayout;
    BT_Aide = new QToolButton(this);
    BT_Aide->setObjectName(QStringLiteral("BT_Aide"));
    BT_Aide->setAutoRaise(true);
    BT_Aide->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    connect(BT_Aide, &QToolButton::clicked, this, [] { MainWindow().ShowHelpTopic(HelpContext); });
    LibBendConfig = new QLabel(this);
    LibBendConfig->setObjectName(QStringLiteral("LibBendConfig"));
    LibBendConfig->setWordWrap(true);
    note->addWidget(BT_Aide);
    note->addWidget(LibBendConfig, 1);
    main->addLayout(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BT_OK = new QPushButton(QStringLiteral("&OK"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setDefault(true);
    BT_Annuler = new QPushButton(QStringLiteral("Cancel"), this);
    BT_Annuler->setObjectName(QStringLiteral("BT_Annuler"));
    buttons->addWidget(BT_OK);
    buttons->addWidget(BT_Annuler);
    main->addLayout(buttons);
    connect(BT_OK, &QPushButton::clicked, this, [this] { BT_OKClick(); });
    connect(BT_Annuler, &QPushButton::clicked, this, &QDialog::reject);
    // These are the model's initial values; Run sets the caller's choice over them before showing
    // the dialog.
    SetChoice(model_.Initial());
    ApplyLanguage();
}

// Reads the widgets back for every port. QComboBox::currentIndex is -1 when nothing is selected,
// and std::max turns that into 0.
MidiSetupChoice TFMIDISetup::Choice() const
{
    MidiSetupChoice c;
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        const auto i = std::size_t(n);
        c.Device[i] = std::max(0, MIDIOutputDevice[i]->currentIndex());
        c.Patch[i] = std::max(0, MIDIOutputPatch[i]->currentIndex());
        c.Limit[i] = LimiterPitch1Ton[i]->isChecked();
    }
    return c;
}

// Each index is clamped into the combo's range before it is selected: a saved device index of 7
// with 3 devices listed selects index 2, and a negative index selects 0.
void TFMIDISetup::SetChoice(const MidiSetupChoice& c)
{
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        const auto i = std::size_t(n);
        MIDIOutputDevice[i]->setCurrentIndex(std::clamp(c.Device[i], 0, MIDIOutputDevice[i]->count() - 1));
        MIDIOutputPatch[i]->setCurrentIndex(std::clamp(c.Patch[i], 0, MIDIOutputPatch[i]->count() - 1));
        LimiterPitch1Ton[i]->setChecked(c.Limit[i]);
    }
}

// When validation fails the dialog stays open with the user's current selections, so they can be
// corrected.
void TFMIDISetup::BT_OKClick()
{
    // The dialog closes only when no device serves two ports.
    if (model_.ValidateInput(Choice()))
        accept();
}

// The test uses the dialog's current, not yet confirmed, selections together with the port number
// of the clicked button.
void TFMIDISetup::Ecouter1Click(int tag)
{
    model_.TestSound(Choice(), tag, CurrentSong.get());
}

// The shared section DLG_000 gives the OK, Cancel and help texts. The dialog's own section gives
// everything else; without it the English captions of the constructor stay. Both buttons pass the
// same `used` string to AddAutoShortcut, so the second call sees what the first recorded.
void TFMIDISetup::ApplyLanguage()
{
    QString used;
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        BT_OK->setText(AddAutoShortcut(common.text(1), used));
        BT_Annuler->setText(AddAutoShortcut(common.text(2), used));
        BT_Aide->setToolTip(common.text(5));
    }
    const LanguageSection s(QStringLiteral("DLG300_MIDISETUP_000"));
    if (!s.found())
        return;
    setWindowTitle(s.text(1));
    // The spaces around the title match the constructor's " MIDI Outputs ".
    GroupBox_MIDIOutput->setTitle(QStringLiteral(" ") + s.text(2) + QStringLiteral(" "));
    Label_Port->setText(s.text(3));
    Label_Device->setText(s.text(4));
    Label_Patch->setText(s.text(5));
    for (int n = 1; n <= cMidi::PortCount; ++n) {
        LimiterPitch1Ton[std::size_t(n)]->setText(s.text(6));
        Ecouter[std::size_t(n)]->setToolTip(s.text(7));
    }
    // Texts 8 and 9 form one sentence, joined with a space.
    LibBendConfig->setText(s.text(8) + QStringLiteral(" ") + s.text(9));
}

// The active window is the parent, so the modal dialog opens above it. The caller's choice
// replaces the model's initial one. On Cancel, choice is left untouched; it is written only after
// OK.
bool TFMIDISetup::Run(MidiSetupModel& model, MidiSetupChoice& choice)
{
    TFMIDISetup dialog(model, QApplication::activeWindow());
    dialog.SetChoice(choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.Choice();
    return true;
}
