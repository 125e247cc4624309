#pragma once
// Ties the mixer of the main window to the current song: fills the rows from the tracks and
// the channel table, turns every mixer action into a change of the song (track flags, channel
// table, a track's port and channels), sends the changed value at once while the engine plays,
// and builds the captions and states of the port, main-channel and effects-channel menus.
//
// Value scales: the channel table keeps effect values 0..16, the mixer slider positions 0..48;
// table to mixer is x 3, mixer to table Round(position / 3). Every write goes to the records of
// the track's main channel and of its effects channel.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "midi/InstrumentTree.h"
#include "midi/LB_Common.h"
#include "midi/cMidi.h"

class QMenu;
class TLB_MixTable;
class cPartition;
class cPiste;

// What the channel menus show, rebuilt on every opening of one of them.
struct ChannelPopupState {
    cPiste* PopupTrack = nullptr;
    int PopupRow = 0;
    std::array<uint8_t, 17> ChannelState{};       // [1..16] 0 free, 1 linked, 2 reserved
    std::array<QString, 17> ChannelOwner;
    std::array<int32_t, 17> ChannelLinkedE{};
    std::array<uint8_t, 17> EffectChannelState{}; // [1..16] 0 free, 1 used
    std::array<QString, 17> EffectChannelOwner;
};

struct MixMenuItem {
    QString Caption;
    bool Enabled = true;
    bool Checked = false;
};

// A run of the instrument picker: the tree to show, the track, and what the picker answered.
struct InstrumentPickRequest {
    InstrumentTree Tree;
    cPiste* Track = nullptr;
    cPartition* Song = nullptr;
    bool Ok = false;
    int Program = -1;
};

class cTableMixage : public MixerHooks {
public:
    cTableMixage(TLB_MixTable& table, cMidi& engine);
    ~cTableMixage() override;
    cTableMixage(const cTableMixage&) = delete;
    cTableMixage& operator=(const cTableMixage&) = delete;

    TLB_MixTable& Table() const { return table_; }

    // What the main window gives: the song (the current song when not set), the track
    // properties dialog, the instrument picker, the overview grid's first track (its vertical
    // scroll position, or -1 while that scroll bar is disabled), the column scroll bar's
    // position, and the mixer panel's minimum width.
    std::function<cPartition*()> Song;
    std::function<void()> OpenTrackProperties;
    std::function<void(InstrumentPickRequest&)> RunInstrumentPicker;
    std::function<int()> GridFirstTrack;
    std::function<int()> ColumnScrollPosition;
    std::function<void(int minimumWidth)> FitPanel;
    // The port menu (items 2..5 after the title and a separator) and the two channel menus
    // (items 2..17).
    void SetMenus(QMenu* port, QMenu* channel, QMenu* channelE);

    void MixTableSetTrack(cPiste& track, int field);
    // The track of that number in the song (nothing out of range).
    void MixTableSetTrack(int track, int field) override;
    void MixTableFill() override;
    void MixTableSyncSelected() override;
    void MixTableOnAction(int numPiste, TMixList qui, TMixActionQuoi quoi, int valeur);
    void TrackSetPort(int port);
    void TrackSetChannel(int channel);
    void TrackSetChannelE(int channel);
    void TrackSyncChannelE(cPiste& track);
    void BuildChannelMenus(int port, cPiste& track);
    void MixTableSetVisibleColumns();
    void MixTableFitPanel();
    // Gives the engine's four instrument lists to the mixer.
    void RefreshInstrumentLists() override;

    ChannelPopupState Popup;
    std::array<MixMenuItem, 5> PortItems;        // [1..4]
    std::array<MixMenuItem, 17> ChannelItems;    // [1..16]
    std::array<MixMenuItem, 17> ChannelEItems;   // [1..16]

private:
    cPartition* CurrentSongOf() const;
    // The track of the popup when a channel may be set on it: a current song, a channel 1..16,
    // channel 10 for a percussion track and only for one; null otherwise.
    cPiste* ChannelTarget(int channel, cPartition*& song) const;
    void ChooseInstrument(int numPiste, cPiste& track);
    void ApplyMenus();
    // Shows one field of a track on its row, leaving the panel's width alone.
    void ShowTrack(cPiste& track, int field);

    TLB_MixTable& table_;
    cMidi& engine_;
    QMenu* portMenu_ = nullptr;
    QMenu* channelMenu_ = nullptr;
    QMenu* channelEMenu_ = nullptr;
};
