// The mixer binding: fills the mixer from the song and applies its actions.

#include "midi/uTableMixage.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "midi/LB_MixTable.h"
#include "midi/cMidi.h"
#include "model/BarTrackDialogs.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "settings/TextLookup.h"
#include "platform/BuildVariant.h"

namespace {

// Clamps the track's port into 1..cMidi::PortCount, so the PortConfig and Canal lookups below stay
// in range; a port of 0 reads as port 1.
int PortOf(const cPiste& t)
{
    return std::clamp<int>(t.Port, 1, cMidi::PortCount);
}

// Clamps a channel into 1..16: 0 reads as 1 and 17 as 16. The track keeps its own value; only the
// lookup uses the clamped one.
int ChannelOf(int channel)
{
    return std::clamp(channel, 1, 16);
}

// The mixer's changes are no edits: undo and redo of the current song leave them as they are.
void KeepMixerSettings(const cPartition& song)
{
    // Only the current song's undo history is told; a song supplied through the Song callback that
    // is not CurrentSong is left out.
    if (UndoHistory && CurrentSong.get() == &song)
        UndoHistory->KeepMixerSettings();
}

// Writes into the records of the track's main channel and of its effects channel.
template <class F>
void WriteBoth(cPartition& song, const cPiste& track, F write)
{
    write(song.Canal(PortOf(track), ChannelOf(track.Channel)));
    // The channels are compared after clamping, so a track whose effects channel equals its main
    // channel gets a single write, not two.
    if (ChannelOf(track.EffectsChannel) != ChannelOf(track.Channel))
        write(song.Canal(PortOf(track), ChannelOf(track.EffectsChannel)));
}

// Maps the six effect columns to their byte in a channel record; any other column gives nullptr.
// The volume-to-tremolo case in MixTableOnAction only passes those six.
uint8_t* EffectByte(TCanalMidi& c, TMixList column)
{
    switch (column) {
    case mVolume: return &c.Volume;
    case mPan: return &c.Balance;
    case mChorus: return &c.Chorus;
    case mReverb: return &c.Reverb;
    case mPhaser: return &c.Phaser;
    case mTremolo: return &c.Tremolo;
    default: return nullptr;
    }
}

// Pads to two digits for channel numbers below 10: 7 gives "07", 12 stays "12".
QString TwoDigits(int n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

// Writes count items onto the menu's actions from index first on. Callers pass 2, so the first two
// actions are untouched. It stops early when the menu has fewer actions. A null menu does nothing.
// Every written action is made checkable.
void ApplyItems(QMenu* menu, int first, const MixMenuItem* items, int count)
{
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < count; ++i) {
        const int index = first + i;
        if (index >= actions.size())
            return;
        QAction* a = actions[index];
        a->setText(items[i].Caption);
        a->setEnabled(items[i].Enabled);
        a->setCheckable(true);
        a->setChecked(items[i].Checked);
    }
}

} // namespace

// Routes the table's intercepted mix actions into MixTableOnAction, then gives the table every
// port's instrument list.
cTableMixage::cTableMixage(TLB_MixTable& table, cMidi& engine)
    : table_(table)
    , engine_(engine)
{
    table_.OnMixActionIntercepted = [this](TLB_MixTable*, int n, TMixList qui, TMixActionQuoi quoi, int valeur) {
        MixTableOnAction(n, qui, quoi, valeur);
    };
    RefreshInstrumentLists();
}

cTableMixage::~cTableMixage()
{
    // The callback captures this, so it is cleared before the object goes and the table cannot
    // call into it afterwards.
    table_.OnMixActionIntercepted = nullptr;
}

// The menus are kept for ApplyItems and also handed to the table as its popups; both refer to the
// same menus.
void cTableMixage::SetMenus(QMenu* port, QMenu* channel, QMenu* channelE)
{
    portMenu_ = port;
    channelMenu_ = channel;
    channelEMenu_ = channelE;
    table_.SetPopups(port, channel, channelE);
}

cPartition* cTableMixage::CurrentSongOf() const
{
    // The Song callback, when set, takes precedence over CurrentSong. Either may give null, and
    // every caller checks.
    return Song ? Song() : CurrentSong.get();
}

void cTableMixage::RefreshInstrumentLists()
{
    // Ports are indexed from 1 in PortConfig. The table receives the address of each port's patch
    // lines rather than a list of its own.
    for (int port = 1; port <= cMidi::PortCount; ++port)
        table_.SetInstrumentList(port, &engine_.PortConfig[std::size_t(port)].Patch.Lines);
    table_.RefreshInstrumentLists();
}

void cTableMixage::MixTableSetTrack(cPiste& track, int field)
{
    ShowTrack(track, field);
    MixTableFitPanel();
}

// The table's row count is matched to the song first. The six mix values are read from the main
// channel's record only and converted with TableToMixer. Port and channels are shown as stored,
// although the record is found with clamped values.
void cTableMixage::ShowTrack(cPiste& track, int field)
{
    cPartition* song = CurrentSongOf();
    if (!song)
        return;
    if (song->TrackCount != table_.NbPistes())
        table_.SetNbPistes(song->TrackCount);
    const TCanalMidi& c = song->Canal(PortOf(track), ChannelOf(track.Channel));
    TLB_MixTable_Values_UnePiste v;
    v.NumPiste = track.Number;
    v.View = track.ShownInMultitrack;
    v.Solo = track.Solo;
    v.Mute = track.Mute;
    v.Batterie = track.Percussion;
    v.NomPiste = track.Name;
    v.Port = track.Port;
    v.Channel = track.Channel;
    v.ChannelE = track.EffectsChannel;
    v.Instrument = c.Instrument;
    v.Volume = TableToMixer(c.Volume);
    v.Pan = TableToMixer(c.Balance);
    v.Chorus = TableToMixer(c.Chorus);
    v.Reverb = TableToMixer(c.Reverb);
    v.Phaser = TableToMixer(c.Phaser);
    v.Tremolo = TableToMixer(c.Tremolo);
    table_.SetMixValues(track.Number, v, field);
    table_.SetTrackObject(track.Number, &track);
}

void cTableMixage::MixTableSetTrack(int track, int field)
{
    cPartition* song = CurrentSongOf();
    if (!song)
        return;
    // A number that names no track leaves the table as it is.
    if (cPiste* t = song->TrackAt(track))
        MixTableSetTrack(*t, field);
}

void cTableMixage::MixTableFill()
{
    cPartition* song = CurrentSongOf();
    if (!song)
        return;
    // Repainting is off and the table is in an update from here to the end. A GridFirstTrack
    // position of 0 or below makes track 1 the first shown.
    table_.setUpdatesEnabled(false);
    table_.BeginUpdate();
    if (song->TrackCount != table_.NbPistes())
        table_.SetNbPistes(song->TrackCount);
    int first = 1;
    if (GridFirstTrack) {
        const int position = GridFirstTrack();
        first = position < 0 ? 1 : std::max(1, position);
    }
    table_.SetPremNumPiste(first);
    // The name column is fitted once all names are in (at EndUpdate), and the panel after it.
    for (cPiste* t = song->FirstTrack; t; t = t->Next)
        ShowTrack(*t, mMixLine);
    table_.EndUpdate();
    MixTableFitPanel();
    MixTableSyncSelected();
    table_.setUpdatesEnabled(true);
}

void cTableMixage::MixTableSyncSelected()
{
    cPartition* song = CurrentSongOf();
    // The selection is set only when it differs from the cursor track.
    if (song && table_.SelectedPiste() != song->Cursor.TrackNo)
        table_.SetSelectedPiste(song->Cursor.TrackNo);
}

void cTableMixage::MixTableOnAction(int numPiste, TMixList qui, TMixActionQuoi quoi, int valeur)
{
    cPartition* song = CurrentSongOf();
    auto* track = static_cast<cPiste*>(table_.TrackObject(numPiste));
    if (!song || !track)
        return;
    cPiste* cursorTrack = song->TrackAt(song->Cursor.TrackNo);

    // Selecting a row is handled before any column. The cursor track's row opens the track
    // properties unless a dialog is already open. Another row moves the cursor to that track, but
    // in multitrack view only when the track is shown there.
    if (quoi == maSelectionPiste) {
        if (track == cursorTrack) {
            if (!TrackDialogOpen && OpenTrackProperties)
                OpenTrackProperties();
        } else if (!View().MultiTrack() || track->ShownInMultitrack) {
            song->Navigate(1, 4, numPiste);
        }
        return;
    }

    // A default record in which each branch fills only the field of the column it sends back to
    // the table.
    TLB_MixTable_Values_UnePiste record;
    switch (qui) {
    case mView:
        // In multitrack view the cursor track cannot be hidden, so its View box is set back on and
        // nothing else changes.
        if (View().MultiTrack() && track == cursorTrack) {
            record.View = true;
            table_.SetMixValues(numPiste, record, mView);
            return;
        }
        track->ShownInMultitrack = valeur == 1;
        View().CountVisibleTracks();
        if (View().MultiTrack()) {
            View().ForceRepaint();
            View().TrackChanged(cursorTrack);
            song->RefreshView();
        }
        return;
    case mSolo:
    case mMute: {
        const bool on = valeur == 1;
        if (qui == mSolo)
            track->Solo = on;
        else
            track->Mute = on;
        // Solo and mute exclude each other: with mute on, switching solo on clears mute in the
        // track and unticks it in the table, and the reverse.
        if (track->Solo && track->Mute) {
            record.Solo = record.Mute = false;
            if (qui == mSolo) {
                track->Mute = false;
                table_.SetMixValues(numPiste, record, mMute);
            } else {
                track->Solo = false;
                table_.SetMixValues(numPiste, record, mSolo);
            }
        }
        engine_.UpdateSoloMute(*song);
        KeepMixerSettings(*song);
        return;
    }
    case mPort: {
        for (int p = 1; p <= cMidi::PortCount; ++p) {
            // Captions read "port : device name", with the track's current port checked. Popup
            // keeps the track and row so a later TrackSetPort knows which track to change.
            PortItems[std::size_t(p)].Caption =
                QString::number(p) + QStringLiteral(" : ") + engine_.PortConfig[std::size_t(p)].DeviceName;
            PortItems[std::size_t(p)].Enabled = true;
            PortItems[std::size_t(p)].Checked = p == track->Port;
        }
        Popup.PopupTrack = track;
        Popup.PopupRow = numPiste;
        ApplyItems(portMenu_, 2, &PortItems[1], cMidi::PortCount);
        return;
    }
    case mChannel:
    case mChannelE:
        Popup.PopupTrack = track;
        Popup.PopupRow = numPiste;
        // The channel menus are built for the track's clamped port, from the other tracks on it.
        BuildChannelMenus(PortOf(*track), *track);
        return;
    case mInstrument:
        if (quoi == maNouvelleValeur) {
            // The new program is clamped to 0..127 and written to both channels. It is sent to the
            // engine only while playing. A left click opens the picker instead.
            const int program = std::clamp(valeur, 0, 127);
            WriteBoth(*song, *track, [program](TCanalMidi& c) { c.Instrument = program; });
            if (engine_.Playing())
                engine_.SendProgramChange(*track, program);
            song->MarkModified(false);
        } else if (quoi == maClicGauche) {
            ChooseInstrument(numPiste, *track);
        }
        KeepMixerSettings(*song);
        return;
    case mVolume:
    case mPan:
    case mChorus:
    case mReverb:
    case mPhaser:
    case mTremolo: {
        // Converts the mixer value back and clamps it to 0..16. When the main channel already
        // holds that value, nothing is written, sent or marked.
        const int value = std::clamp(MixerToTable(valeur), 0, 16);
        TCanalMidi& main = song->Canal(PortOf(*track), ChannelOf(track->Channel));
        if (*EffectByte(main, qui) == value)
            return;
        // Only the main channel is compared; the effects channel is overwritten with the same
        // value.
        WriteBoth(*song, *track, [qui, value](TCanalMidi& c) { *EffectByte(c, qui) = uint8_t(value); });
        if (engine_.Playing()) {
            switch (qui) {
            case mVolume: engine_.SendVolume(*track, value); break;
            case mPan: engine_.SendPan(*track, value); break;
            case mChorus: engine_.SendChorus(*track, value); break;
            case mReverb: engine_.SendReverb(*track, value); break;
            case mPhaser: engine_.SendPhaser(*track, value); break;
            // Only mTremolo reaches this branch.
            default: engine_.SendTremolo(*track, value); break;
            }
        }
        // The older build lets these columns write the automatic backup like every other edit.
        song->MarkModified(!OlderBuild());
        KeepMixerSettings(*song);
        return;
    }
    default:
        return;
    }
}

void cTableMixage::ChooseInstrument(int numPiste, cPiste& track)
{
    cPartition* song = CurrentSongOf();
    if (!song || !RunInstrumentPicker)
        return;
    const cPortSortieConfig& port = engine_.PortConfig[std::size_t(PortOf(track))];
    TCanalMidi& main = song->Canal(PortOf(track), ChannelOf(track.Channel));
    InstrumentPickRequest request;
    request.Tree = BuildInstrumentTree(track.Percussion, port.Patch.Name, port.Patch.Lines, main.Instrument);
    request.Track = &track;
    request.Song = song;
    // The program before the picker runs. On cancel it is written back to both channels, whatever
    // they hold by then.
    const int old = main.Instrument;
    RunInstrumentPicker(request);
    if (request.Ok) {
        // A confirmed pick with program -1 changes nothing and leaves the song unmarked.
        if (request.Program != -1) {
            const int program = std::clamp(request.Program, 0, 127);
            WriteBoth(*song, track, [program](TCanalMidi& c) { c.Instrument = program; });
            TLB_MixTable_Values_UnePiste record;
            record.Instrument = program;
            table_.SetMixValues(numPiste, record, mInstrument);
            MixTableSyncSelected();
            song->MarkModified(false);
        }
    } else {
        WriteBoth(*song, track, [old](TCanalMidi& c) { c.Instrument = old; });
    }
    // While playing, the engine gets the main channel's program as it stands after the pick or the
    // cancel.
    if (engine_.Playing())
        engine_.SendProgramChange(track, song->Canal(PortOf(track), ChannelOf(track.Channel)).Instrument);
}

void cTableMixage::BuildChannelMenus(int port, cPiste& track)
{
    cPartition* song = CurrentSongOf();
    // Channel states: 0 free, 1 a main channel of another track on this port, 2 only another
    // track's effects channel. Every track is rescanned, and a later track's mark overwrites an
    // earlier one's on the same channel.
    Popup.ChannelState.fill(0);
    Popup.ChannelLinkedE.fill(0);
    Popup.EffectChannelState.fill(0);
    for (int n = 1; n <= 16; ++n) {
        Popup.ChannelOwner[std::size_t(n)].clear();
        Popup.EffectChannelOwner[std::size_t(n)].clear();
    }
    if (song) {
        for (const cPiste* t = song->FirstTrack; t; t = t->Next) {
            // The track itself, percussion tracks and tracks on other ports reserve nothing.
            if (t == &track || t->Percussion || t->Port != port)
                continue;
            const auto main = std::size_t(ChannelOf(t->Channel));
            const auto effects = std::size_t(ChannelOf(t->EffectsChannel));
            Popup.ChannelState[main] = 1;
            Popup.ChannelOwner[main] = t->Name;
            // Remembers the other track's effects channel, so TrackSyncChannelE can make a track
            // that joins this main channel follow it.
            Popup.ChannelLinkedE[main] = int32_t(effects);
            Popup.EffectChannelState[main] = 1;
            Popup.EffectChannelOwner[main] = t->Name;
            Popup.EffectChannelState[effects] = 1;
            Popup.EffectChannelOwner[effects] = t->Name;
            if (effects != main) {
                Popup.ChannelState[effects] = 2;
                Popup.ChannelOwner[effects] = t->Name;
            }
        }
    }
    // The track's own two channels stay choosable as effects channels.
    Popup.EffectChannelState[std::size_t(ChannelOf(track.Channel))] = 0;
    Popup.EffectChannelState[std::size_t(ChannelOf(track.EffectsChannel))] = 0;

    const QString drumsOnly = TranslateKey(QStringLiteral("Gene-PisteBattUniquement"));
    const QString free = TranslateKey(QStringLiteral("Gene-Libre"));
    const QString linked = TranslateKey(QStringLiteral("Gene-LieAvec"));
    const QString reserved = TranslateKey(QStringLiteral("Gene-R\u00e9serv\u00e9Par"));
    // The first %s in the translated text is replaced by the owning track's name.
    const QString placeholder = QStringLiteral("%s");
    for (int n = 1; n <= 16; ++n) {
        const auto i = std::size_t(n);
        const QString head = TwoDigits(n) + QStringLiteral(" - ");
        MixMenuItem& item = ChannelItems[i];
        MixMenuItem& itemE = ChannelEItems[i];
        if (n == 10) {
            item.Caption = head + drumsOnly;
            itemE.Caption = head + drumsOnly;
        } else {
            switch (Popup.ChannelState[i]) {
            case 0: item.Caption = head + free; break;
            case 1: item.Caption = head + ReplaceFirst(linked, placeholder, Popup.ChannelOwner[i]); break;
            default: item.Caption = head + ReplaceFirst(reserved, placeholder, Popup.ChannelOwner[i]); break;
            }
            itemE.Caption = head + (Popup.EffectChannelState[i] == 0
                                        ? free
                                        : ReplaceFirst(reserved, placeholder, Popup.EffectChannelOwner[i]));
        }
        // A channel that is only another track's effects channel cannot be a main channel. Another
        // track's main channel cannot become an effects channel.
        item.Enabled = Popup.ChannelState[i] != 2;
        itemE.Enabled = Popup.EffectChannelState[i] != 1;
        // Percussion tracks may take channel 10 alone, and other tracks anything but 10.
        if (track.Percussion ? n != 10 : n == 10) {
            item.Enabled = false;
            itemE.Enabled = false;
        }
        item.Checked = n == ChannelOf(track.Channel);
        itemE.Checked = n == ChannelOf(track.EffectsChannel);
    }
    ApplyMenus();
}

void cTableMixage::ApplyMenus()
{
    ApplyItems(channelMenu_, 2, &ChannelItems[1], 16);
    ApplyItems(channelEMenu_, 2, &ChannelEItems[1], 16);
}

void cTableMixage::TrackSyncChannelE(cPiste& track)
{
    const auto main = std::size_t(ChannelOf(track.Channel));
    // Relies on Popup having just been rebuilt for the track's port. Joining a channel already
    // used as a main channel takes that track's effects channel too.
    if (Popup.ChannelState[main] == 1)
        track.EffectsChannel = Popup.ChannelLinkedE[main];
}

// Acts on the track remembered by the last port popup.
void cTableMixage::TrackSetPort(int port)
{
    cPartition* song = CurrentSongOf();
    cPiste* track = Popup.PopupTrack;
    if (!song || !track || port < 1 || port > cMidi::PortCount)
        return;
    const int old = PortOf(*track);
    track->Port = port;
    BuildChannelMenus(port, *track);
    const int main = ChannelOf(track->Channel);
    // When the main channel is free on the new port, the old port's settings of that channel are
    // copied to both the main and the effects channel on the new port.
    if (Popup.ChannelState[std::size_t(main)] == 0) {
        cMidi::CopyChannelSettings(*song, old, main, port, main);
        cMidi::CopyChannelSettings(*song, old, main, port, ChannelOf(track->EffectsChannel));
    }
    TrackSyncChannelE(*track);
    MixTableSetTrack(*track, mMixLine);
    song->MarkModified(false);
}

cPiste* cTableMixage::ChannelTarget(int channel, cPartition*& song) const
{
    song = CurrentSongOf();
    cPiste* track = Popup.PopupTrack;
    if (!song || !track || channel < 1 || channel > 16)
        return nullptr;
    // Channel 10 belongs to percussion tracks, and a percussion track plays on it alone.
    if ((channel == 10) != track->Percussion)
        return nullptr;
    return track;
}

void cTableMixage::TrackSetChannel(int channel)
{
    cPartition* song = nullptr;
    cPiste* track = ChannelTarget(channel, song);
    if (!track)
        return;
    const int port = PortOf(*track);
    const int old = ChannelOf(track->Channel);
    track->Channel = channel;
    // Both channels move to the new one. When it is free, the old channel's settings are copied
    // into it.
    track->EffectsChannel = channel;
    BuildChannelMenus(port, *track);
    if (Popup.ChannelState[std::size_t(channel)] == 0)
        cMidi::CopyChannelSettings(*song, port, old, port, channel);
    TrackSyncChannelE(*track);
    MixTableSetTrack(*track, mMixLine);
    song->MarkModified(false);
}

void cTableMixage::TrackSetChannelE(int channel)
{
    cPartition* song = nullptr;
    cPiste* track = ChannelTarget(channel, song);
    if (!track)
        return;
    const int port = PortOf(*track);
    const int main = ChannelOf(track->Channel);
    track->EffectsChannel = channel;
    // The new effects channel takes the main channel's settings.
    cMidi::CopyChannelSettings(*song, port, main, port, channel);
    // Every track on the same port and main channel, this one included, gets the new effects
    // channel. Row k is the track's position in the song's list, counted from 1.
    int k = 0;
    for (cPiste* t = song->FirstTrack; t; t = t->Next) {
        ++k;
        if (PortOf(*t) != port || ChannelOf(t->Channel) != main)
            continue;
        t->EffectsChannel = channel;
        TLB_MixTable_Values_UnePiste record;
        record.ChannelE = channel;
        table_.SetMixValues(k, record, mChannelE);
    }
    song->MarkModified(false);
}

void cTableMixage::MixTableSetVisibleColumns()
{
    // With no scroll callback the position is 0 and every column shows.
    const int p = std::clamp(ColumnScrollPosition ? ColumnScrollPosition() : 0, 0, 10);
    TVisibleMix visible = table_.VisibleMix();
    for (int i = 0; i < 10; ++i) {
        // The ten columns from mPort on. At position 3, mPort to mPort+2 are hidden and the rest
        // shown.
        const int column = mPort + i;
        if (i < p)
            visible &= ~MixBit(column);
        else
            visible |= MixBit(column);
    }
    if (visible != table_.VisibleMix())
        table_.SetVisibleMix(visible);
}

void cTableMixage::MixTableFitPanel()
{
    // The panel gets the right edge of the name column plus 8, so it is fitted only after all
    // names are in.
    if (FitPanel)
        FitPanel(table_.NameRight() + 8);
}
