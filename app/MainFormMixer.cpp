// The main window's mixer: the table in the mixer side of the bottom panel, its port, main
// channel and effects channel menus, its binding to the song and the engine, and the MIDI port
// setup reached from the Options menu and the port menu.

#include "app/MainForm.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <algorithm>

#include "midi/LB_MixTable.h"
#include "midi/cMidi.h"
#include "midi/uTableMixage.h"
#include "tools/TFInstruments.h"

namespace {

// The main window's mixer shows every column but the view box (the multitrack view adds it),
// with the instrument, volume and pan columns wide.
constexpr TVisibleMix kMixerColumns = MixBit(mNumPiste) | MixBit(mSoloMute) | MixBit(mNomPiste) | MixBit(mPort) |
                                      MixBit(mChannel) | MixBit(mChannelE) | MixBit(mInstrument) | MixBit(mVolume) |
                                      MixBit(mPan) | MixBit(mChorus) | MixBit(mReverb) | MixBit(mPhaser) |
                                      MixBit(mTremolo);
// Gauges drawn wide in the extended view: instrument, volume and pan.
constexpr TExtendedViewJauges kMixerWide = MixBit(jInstrument) | MixBit(jVolume) | MixBit(jPan);

} // namespace

// Returns nullptr for any other name, and for all three names before BuildMixerMenus has run.
QMenu* TMainForm::PopupMenu(const QString& name) const
{
    if (name == QLatin1String("PopupMenu_Ports"))
        return popupPorts_;
    if (name == QLatin1String("PopupMenu_Canaux"))
        return popupCanaux_;
    if (name == QLatin1String("PopupMenu_CanauxE"))
        return popupCanauxE_;
    return nullptr;
}

// Each menu opens with a disabled heading, taken from the window's actions, and a separator,
// followed by checkable numbered items. The menus are built before mixer_ exists, so each item
// forwards to mixer_ only when it is set.
void TMainForm::BuildMixerMenus()
{
    auto titled = [this](const char* name, const char* title) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        QAction* heading = Action(QString::fromLatin1(title));
        heading->setEnabled(false);
        menu->addAction(heading);
        menu->addSeparator();
        return menu;
    };
    popupPorts_ = titled("PopupMenu_Ports", "PopupMenu_Port_Titre");
    // Ports run from 1 to cMidi::PortCount; item names look like "PopupMenu_Port_3".
    for (int port = 1; port <= cMidi::PortCount; ++port) {
        QAction* item = popupPorts_->addAction(QString::number(port));
        item->setObjectName(QStringLiteral("PopupMenu_Port_") + QString::number(port));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, port] {
            if (mixer_)
                mixer_->TrackSetPort(port);
        });
    }
    popupPorts_->addSeparator();
    popupPorts_->addAction(Action(QStringLiteral("PortsConfiguration")));

    popupCanaux_ = titled("PopupMenu_Canaux", "MainChannelSelection1");
    popupCanauxE_ = titled("PopupMenu_CanauxE", "MainChannelSelection2");
    // Channels 1 to 16 in both the main and the effects menu; each item's lambda captures its own
    // number.
    for (int channel = 1; channel <= 16; ++channel) {
        QAction* main = popupCanaux_->addAction(QString::number(channel));
        main->setObjectName(QStringLiteral("PopupMenu_Canal_") + QString::number(channel));
        main->setCheckable(true);
        connect(main, &QAction::triggered, this, [this, channel] {
            if (mixer_)
                mixer_->TrackSetChannel(channel);
        });
        QAction* effects = popupCanauxE_->addAction(QString::number(channel));
        effects->setObjectName(QStringLiteral("PopupMenu_CanalE_") + QString::number(channel));
        effects->setCheckable(true);
        connect(effects, &QAction::triggered, this, [this, channel] {
            if (mixer_)
                mixer_->TrackSetChannelE(channel);
        });
    }
}

// Order matters: the menus exist before the mixer is created and handed them, and MixTableFill
// runs last, after every callback is installed and the engine is linked.
void TMainForm::AttachMixer()
{
    BuildMixerMenus();
    tableMixage_->SetVisibleMix(kMixerColumns);
    tableMixage_->SetExtendedViewJauges(kMixerWide);
    mixer_ = std::make_unique<cTableMixage>(*tableMixage_, *MidiEngine);
    mixer_->SetMenus(popupPorts_, popupCanaux_, popupCanauxE_);
    mixer_->OpenTrackProperties = [this] { Action(QStringLiteral("Track_Properties"))->trigger(); };
    mixer_->RunInstrumentPicker = [](InstrumentPickRequest& request) { TFInstruments::Run(request); };
    // The mixer starts at the grid's first row.
    mixer_->GridFirstTrack = [this] { return scrollGridV_->isEnabled() ? scrollGridV_->value() + 1 : -1; };
    mixer_->ColumnScrollPosition = [this] { return scrollMixerH_->value(); };
    mixer_->FitPanel = [this](int minimum) {
        // The minimum is capped at the window width minus 60 and is never below 1. For example, a
        // window 800 wide asking for 900 gets 740. When the panel is narrower than that, the
        // splitter gives the first pane minimum plus 8 and the other pane the rest of the current
        // total, at least 1.
        mixerSide_->setMinimumWidth(std::min(minimum, std::max(1, width() - 60)));
        if (mixerSide_->width() < mixerSide_->minimumWidth()) {
            const QList<int> sizes = splitterV_->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            const int wanted = mixerSide_->minimumWidth() + 8;
            splitterV_->setSizes({wanted, std::max(1, total - wanted)});
        }
    };
    // The engine holds a raw pointer, while the form owns the mixer through mixer_.
    MidiEngine->Mixer = mixer_.get();
    // Scrolling horizontally recomputes which mixer columns are visible.
    connect(scrollMixerH_, &QScrollBar::valueChanged, this, [this] {
        if (mixer_)
            mixer_->MixTableSetVisibleColumns();
    });
    // The Options menu entry and the ports menu's PortsConfiguration item open the same MIDI
    // setup.
    for (const char* setup : {"Options_MIDISetup", "PortsConfiguration"})
        connect(Action(QString::fromLatin1(setup)), &QAction::triggered, this, [this] { ShowMidiSetup(); });
    mixer_->MixTableFill();
}

void TMainForm::SetMixerCanChangePort(bool allowed)
{
    // Does nothing while the mix table does not exist.
    if (tableMixage_)
        tableMixage_->SetCanChangePort(allowed);
}

void TMainForm::ShowMidiSetup()
{
    if (MidiEngine)
        MidiEngine->ShowMidiSetup();
}
