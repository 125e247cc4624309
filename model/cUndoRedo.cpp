#include "model/cUndoRedo.h"

#include <algorithm>
#include <utility>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/cConfig.h"

std::unique_ptr<cUndoRedo> UndoHistory;

namespace {

bool UndoTurnedOff()
{
    return Config && Config->NoUndoRedo;
}

} // namespace

cUndoRedo::cUndoRedo() = default;

cUndoRedo::~cUndoRedo()
{
    Clear();
}

void cUndoRedo::Clear()
{
    for (auto& s : snapshots)
        s.reset();
    count = 0;
    undone = 0;
}

const cPartition* cUndoRedo::Snapshot(int i) const
{
    return i >= 1 && i <= count ? snapshots[i - 1].get() : nullptr;
}

void cUndoRedo::PushSnapshot(bool force)
{
    if (UndoTurnedOff() && !force)
        return;
    if (!CurrentSong)
        return;

    // A snapshot that is dropped lends its object to the new copy: copying into a song that
    // already holds a similar grid is much cheaper than building a new one.
    std::unique_ptr<cPartition> target;

    // The redo states go.
    if (undone > 0) {
        target = std::move(snapshots[0]);
        for (int i = 0; i < count; ++i)
            snapshots[i] = i + undone < count ? std::move(snapshots[i + undone]) : nullptr;
        count -= undone;
        undone = 0;
    }

    int n = count + 1;
    if (n > MaxSnapshots) {
        // The oldest snapshot is dropped.
        target = std::move(snapshots[MaxSnapshots - 1]);
        n = MaxSnapshots;
    }
    for (int i = n - 1; i >= 1; --i)
        snapshots[i] = std::move(snapshots[i - 1]);

    if (!target)
        target = std::make_unique<cPartition>();
    cPartition::CopySong(*CurrentSong, *target);
    snapshots[0] = std::move(target);
    count = n;

    UpdateActionStates();
}

void cUndoRedo::StoreCursor()
{
    if (UndoTurnedOff() || !CurrentSong || count == 0)
        return;
    // The state shown is slot undone + 1 (slot 1 right after an edit).
    cPartition& shown = *snapshots[undone];
    shown.Cursor.TrackNo = CurrentSong->Cursor.TrackNo;
    shown.Cursor.BarNo = CurrentSong->Cursor.BarNo;
    shown.Cursor.BeatNo = CurrentSong->Cursor.BeatNo;
    shown.Cursor.StringNo = CurrentSong->Cursor.StringNo;
}

void cUndoRedo::KeepMixerSettings()
{
    if (!CurrentSong || count == 0)
        return;
    const cPartition& song = *CurrentSong;
    const cPartition& shown = *snapshots[undone];
    for (int port = 1; port <= cPartition::PortCount; ++port) {
        for (int channel = 1; channel <= cPartition::ChannelsPerPort; ++channel) {
            const TCanalMidi& now = song.Canal(port, channel);
            // A copy: the state shown is one of the snapshots written below.
            const TCanalMidi was = shown.Canal(port, channel);
            if (now == was)
                continue;
            const auto carry = [&](auto TCanalMidi::*field) {
                if (now.*field == was.*field)
                    return;
                for (int i = 0; i < count; ++i)
                    snapshots[i]->Canal(port, channel).*field = now.*field;
            };
            carry(&TCanalMidi::Instrument);
            carry(&TCanalMidi::Volume);
            carry(&TCanalMidi::Balance);
            carry(&TCanalMidi::Chorus);
            carry(&TCanalMidi::Reverb);
            carry(&TCanalMidi::Phaser);
            carry(&TCanalMidi::Tremolo);
        }
    }
    const int tracks = std::min(song.TrackCount, shown.TrackCount);
    for (int t = 1; t <= tracks; ++t) {
        const cPiste& now = *song.TrackAt(t);
        // A copy: the state shown is one of the snapshots written below.
        const QString name = shown.TrackAt(t)->Name;
        const bool solo = now.Solo != shown.TrackAt(t)->Solo;
        const bool mute = now.Mute != shown.TrackAt(t)->Mute;
        if (!solo && !mute)
            continue;
        for (int i = 0; i < count; ++i) {
            cPiste* kept = snapshots[i]->TrackAt(t);
            if (!kept || kept->Name != name)
                continue;
            if (solo)
                kept->Solo = now.Solo;
            if (mute)
                kept->Mute = now.Mute;
        }
    }
}

void cUndoRedo::Undo()
{
    if (!CanUndo() || !CurrentSong)
        return;
    KeepMixerSettings();
    Restore(undone + 2);
    ++undone;
    CurrentSong->MarkModified(false);
    UpdateActionStates();
}

void cUndoRedo::Redo()
{
    if (!CanRedo() || !CurrentSong)
        return;
    KeepMixerSettings();
    Restore(undone);
    --undone;
    CurrentSong->MarkModified(false);
    UpdateActionStates();
}

void cUndoRedo::Restore(int slot)
{
    cPartition& song = *CurrentSong;
    cPartition::CopySong(*snapshots[slot - 1], song);
    // The cells the view remembered are gone with the old content.
    View().SetPendingBar(nullptr);

    // The cursor from its numbers (kept within the restored grid).
    song.PlaceCursor(song.Cursor.BarNo, song.Cursor.TrackNo, song.Cursor.BeatNo);
    song.ClearCursorFlags();
    song.RefreshWholeSong(TSongRefresh::Restored);
}

void cUndoRedo::UpdateActionStates() const
{
    if (Midi().Playing())
        return;
    MainWindow().SetUndoEnabled(CanUndo());
    MainWindow().SetRedoEnabled(CanRedo());
}
