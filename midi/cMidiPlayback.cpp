// Playback control: the play order of the bars, starting from the edit cursor (after a
// count-down bar when asked), one bar queued ahead of the one heard, the display following the
// clock with the edit cursor, loops, the current-bar, marker and speed-trainer modes, stopping,
// the beat played while entering notes and the marker menus.

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "midi/cMidi.h"
#include "model/ToolDialogs.h"
#include "model/Globals.h"
#include "model/cMarker.h"
#include "platform/MidiLibrary.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"
#include "midi/EngineLog.h"

namespace {

int RoundInt(double x)
{
    return int(std::nearbyint(x));
}

// Falls back to the open song when nothing is playing, so the window title and tempo display still
// have a song to refresh after a stop.
cPartition* TitleSong(cPartition* played)
{
    return played ? played : CurrentSong.get();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Play order

void cMidi::BuildPlayOrder(const cPartition& song, bool followRepeats)
{
    // PlayOrder is used from index 1: the pre-increment stores the first bar at PlayOrder[1], and
    // slot 0 is left alone.
    int count = 0;
    if (!followRepeats) {
        for (int b = 1; b <= song.BarCount && count < MaxPlayOrder; ++b)
            PlayOrder[std::size_t(++count)] = b;
        PlayOrderCount = count;
        // Cut only when MaxPlayOrder entries were filled before the last bar.
        PlayOrderCut = count < song.BarCount;
        return;
    }
    // Traced example: bar 1 opens a repeat, bar 2 is ending 1 with a repeat close of 1, bar 3 is
    // ending 2 and bar 4 follows. The order becomes 1, 2, 1, 3, 4: on the second pass, bar 2
    // raises pass to 2, which is above 1, so it is skipped and its close turns include back on.
    int b = 1;
    int pass = 0;
    int closeCount = 0;
    bool include = true;
    int sectionStart = 1;
    bool jumpedBack = false;
    // Repeats without bars to play cannot run for ever on odd songs.
    long steps = 0;
    // The step count, not the bar count, ends a walk that keeps jumping back without adding bars,
    // because count only grows on included bars.
    const long maxSteps = long(MaxPlayOrder + 1) * (song.BarCount + 1) * 4;
    while (count < MaxPlayOrder && b >= 1 && b <= song.BarCount && ++steps < maxSteps) {
        const cMesure* bar = song.BarAt(b);
        if (bar->RepeatStart) {
            sectionStart = b;
            if (!jumpedBack) {
                // A new section: its passes count from the start.
                pass = 0;
                include = true;
            }
        }
        // A jump back lands on the section start, marked or not (bar 1 often is not): from the
        // next bar on, a repeat start opens a new section again.
        jumpedBack = false;
        // pass counts the alternate endings reached since the section began; a jump back keeps it,
        // so the next ending can compare its number against the passes already made.
        if (bar->AlternateEnding > 0 && !bar->RepeatStart) {
            ++pass;
            if (pass > bar->AlternateEnding) {
                --pass;
                include = false;
            }
        }
        if (include)
            PlayOrder[std::size_t(++count)] = b;
        if (bar->RepeatClose > 0) {
            // Without alternate endings, closeCount counts the jumps made. A close of 1 on bars
            // 2..3 of a 4-bar song gives 1, 2, 3, 2, 3, 4. It is then reset to 0 so a later close
            // starts fresh.
            if (pass == 0) {
                ++closeCount;
                if (closeCount <= bar->RepeatClose)
                    b = sectionStart - 1;
                else
                    closeCount = 0;
            } else if (include) {
                b = sectionStart - 1;
                jumpedBack = true;
            } else {
                include = true;   // the skipped ending is over: the bars after it play
            }
        }
        ++b;
    }
    PlayOrderCount = count;
    // Stopped before going past the last bar: the rest of the song is not in the order.
    PlayOrderCut = b >= 1 && b <= song.BarCount;
}

// Returns the first occurrence, so starting on a repeated bar begins at its first pass. A bar that
// is not in the order, or an empty order, gives 1.
int cMidi::PlayOrderPosition(int bar) const
{
    for (int i = 1; i <= PlayOrderCount; ++i)
        if (PlayOrder[std::size_t(i)] == bar)
            return i;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Start and stop

void cMidi::StartPlayback(cPartition& song)
{
    LogEngineOperation("StartPlayback");
    cMesurePiste* startCell = song.Cursor.Cell;
    // A cursor with no cell or no bar cannot start playback; nothing has been changed yet at this
    // point.
    if (!startCell || !startCell->Mesure)
        return;

    // Pending messages are processed so the buttons are redrawn before the slower queue building.
    MainWindow().ShowPlaybackButtons(true, SavedPlayAction);
    MainWindow().ProcessPendingMessages();
    const cConfig* cfg = Config.get();
    BuildPlayOrder(song, cfg && cfg->PlayRepeats);
    if (CurrentBarMode)
        song.SelectBeats(song.Cursor.Cell->BeatCount);
    song.DropEmptyCursorBeat();

    // The channels are set up before any port builds its track queues or queues a bar.
    InitChannels(song, true);
    song_ = &song;
    // Without a sound output, or with no port to play on, the playback runs unheard: the user is
    // told so, once.
    if (!SilenceReported && PlaysSilently()) {
        SilenceReported = true;
        MainWindow().ShowStatusNotice(TranslateKey(QStringLiteral("Gene-NoSoundOutput")));
    }
    for (int n = 1; n <= PortCount; ++n)
        if (PortPlays(n))
            Port(n).BuildTrackQueues(song, false);

    SetPlaybackTempo(song.Tempo);
    // QueuedTempo starts at the song tempo; it is not changed elsewhere in this file.
    QueuedTempo = song.Tempo;
    MainWindow().SetMixerCanChangePort(false);

    const TCurseur& c = song.Cursor;
    FollowedCell = c.Cell;
    CurrentBeat = c.Beat;
    CurrentBarNo = c.BarNo;
    CurrentBeatNo = c.BeatNo;
    CurrentBar = c.Cell->Mesure;
    PlayOrderIndex = PlayOrderPosition(CurrentBarNo);
    // Clock times are measured from the cursor beat. For example, a 1920-tick bar with the cursor
    // on a beat starting at 960 gives BarEnd 960, so the first bar ends after 960 ticks of music.
    BeatStart = 0;
    const double cursorStart = cPartition::BeatStartTime(CurrentBeat);
    BarEnd = CurrentBar->Duration - cursorStart;
    playing_ = true;
    song.UpdateWindowTitle();
    MainWindow().UpdatePercussionAssistant();

    const bool browser = MainWindow().BrowserMode();
    Port(1).TimeOffset = 0;
    CountDownLength = 0;
    // The count-down bar is the cursor's whole bar, queued on port 1 only and flagged as
    // count-down. PlaybackTick subtracts its length from the clock, so the display waits for it.
    if (PortPlays(1) && CountDownOn && !browser) {
        Port(1).QueueBarRange(song, *CurrentBar, 0, CurrentBar->Duration, true);
        Port(1).MergeQueues();
        CountDownLength = CurrentBar->Duration;
    }
    CountDownActive = CountDownOn && !browser;
    // Every port starts where port 1's music starts (after its count-down bar), also the ports
    // queued after port 1 has grown its own offset by the first bar.
    const double musicStart = Port(1).TimeOffset;
    for (int n = 1; n <= PortCount; ++n) {
        if (PortPlays(n)) {
            Port(n).TimeOffset = musicStart;
            Port(n).QueueBarRange(song, *CurrentBar, cursorStart, CurrentBar->Duration, false);
            Port(n).MergeQueues();
        } else if (PortKeepsTempoOnly(n)) {
            Port(n).TimeOffset = musicStart;
            Port(n).QueueTempoRange(song, *CurrentBar, cursorStart, CurrentBar->Duration);
        }
    }
    UpdateSoloMute(song);
    BarsPlayed = 0;
    if (browser) {
        // The browser's jump-after choice is an index: index 3 stops after 5 bars. Index 0, index
        // 6 and any value out of range give 5000.
        static constexpr int kJumps[] = {5000, 1, 2, 5, 10, 25, 5000};
        const int index = MainWindow().BrowserJumpAfter();
        JumpAfterCount = index >= 0 && index <= 6 ? kJumps[index] : 5000;
    }

    View().BarChanged(song.Cursor.Cell);
    song.RefreshView();
    MainWindow().RefreshOrchestreGridRow(song.Cursor.Cell->Piste, song.Cursor.TrackNo, true);
    MainWindow().SetEditingEnabled(false);

    // Queues the bar after the first one before the clock runs, so one bar is always queued ahead
    // of the bar being heard.
    QueueNextBar();
    MidiTimerEnabled = true;
    MainWindow().SetPlaybackTimers(MidiTimerEnabled, AffichageTimerEnabled);
    // Events due at position 0 go out before the sync starts. The display timer is switched on
    // only after the sync starts, so PlaybackTick reads a running clock.
    for (int n = 1; n <= PortCount; ++n)
        if (PortPlays(n))
            Port(n).SendDueEvents(0);
    lib_.StartSync(Sync);
    AffichageTimerEnabled = true;
    MainWindow().SetPlaybackTimers(MidiTimerEnabled, AffichageTimerEnabled);
}

void cMidi::StopPlayback()
{
    LogEngineOperation("StopPlayback");
    MainWindow().UpdatePercussionAssistant();
    if (Sync != 0)
        lib_.StopSync(Sync);
    // Taken before song_ is cleared, so the title and the cursor can still be restored after the
    // stop.
    cPartition* song = TitleSong(song_);
    if (playing_) {
        MainWindow().ShowPlaybackButtons(false, SavedPlayAction);
        MainWindow().SetEditingEnabled(true);
        MainWindow().FinishWaveExport();
        playing_ = false;
        MainWindow().SetMixerCanChangePort(true);
        MidiTimerEnabled = false;
        AffichageTimerEnabled = false;
        MainWindow().SetPlaybackTimers(false, false);
        MainWindow().ProcessPendingMessages();
        if (song) {
            // Current-bar mode moved the cursor to select the bar; the cursor saved before that is
            // put back.
            if (CurrentBarMode)
                song->RestoreCursor(SavedCursor);
            View().BarChanged(song->Cursor.Cell);
            song->RefreshView();
        }
        song_ = nullptr;
    }
    // The title is refreshed even when nothing was playing, for example after a single beat played
    // while entering notes.
    if (song)
        song->UpdateWindowTitle();
}

void cMidi::OutputEnded()
{
    // Ignored during playback: PlaybackTick decides the end there. After a beat or test sound,
    // playing_ is false and the stop waits for the ports to drain.
    if (playing_)
        return;
    // A listen still sounding on one of the ports is not over.
    for (int n = 1; n <= PortCount; ++n) {
        const cPile& p = Port(n);
        if (p.Open && lib_.PendingEvents(p.Handle) > 0)
            return;
    }
    StopPlayback();
}

// ---------------------------------------------------------------------------------------------
// Queuing ahead and following the clock

bool cMidi::QueueNextBar()
{
    // Works one bar ahead of the display. Its choice of the next bar must match the one
    // PlaybackTick makes when the heard bar ends, or the display and the sound drift apart.
    cPartition* song = song_;
    if (!song)
        return false;
    const int i = PlayOrderIndex;
    const int n = PlayOrderCount;
    // Queues nothing more when the last entry is playing and neither a loop nor the trainer is on.
    if (!(i < n || (Loop && !TrainerOn) || TrainerOn))
        return false;

    const cMesure* chosen = nullptr;
    if (CurrentBarMode) {
        // Played once, the bar is not queued again: its start would sound at the stop.
        if (!Loop)
            return false;
        chosen = CurrentBar;
    } else if (i < n || TrainerOn) {
        // Past either end of the order, the bar number is 0, and the bar BarAt returns for it
        // decides the outcome at the check below.
        const int barOfEntry = i >= 1 && i <= n ? PlayOrder[std::size_t(i)] : 0;
        const int nextEntry = i + 1 <= n ? PlayOrder[std::size_t(i + 1)] : 0;
        const cMesure* next = song->BarAt(nextEntry);
        // At the trainer's last bar, playback goes back to its first bar, looked up in the order;
        // if the first bar is not in the order, it falls back to PlayOrder[1].
        if (TrainerOn && barOfEntry >= TrainerEndBar)
            chosen = song->BarAt(PlayOrder[std::size_t(PlayOrderPosition(TrainerStartBar))]);
        else if (PlayFromMarker && Loop && !TrainerOn && next && next->Marker)
            chosen = song->BarAt(MarkerBar);
        else
            chosen = next;
    } else {
        // At the end of the order with a loop on, the bar queued is the marker bar or bar 1.
        chosen = PlayFromMarker ? song->BarAt(MarkerBar) : song->FirstBar;
    }
    if (!chosen)
        return false;
    // From here on, CurrentBar is the last bar queued, not the bar being heard; the display tracks
    // the heard bar through FollowedCell and CurrentBarNo.
    CurrentBar = const_cast<cMesure*>(chosen);
    for (int p = 1; p <= PortCount; ++p) {
        if (PortPlays(p))
            Port(p).QueueBarRange(*song, *CurrentBar, 0, CurrentBar->Duration, false);
        else if (PortKeepsTempoOnly(p))
            Port(p).QueueTempoRange(*song, *CurrentBar, 0, CurrentBar->Duration);
    }
    // All ports queue the bar before any of them merges, so every port's queue holds the same bar
    // when it is merged.
    for (int p = 1; p <= PortCount; ++p)
        if (PortPlays(p))
            Port(p).MergeQueues();
    return true;
}

void cMidi::MidiTimerTick()
{
    LogEngineOperation("MidiTimerTick");
    if (!MidiTimerEnabled)
        return;
    // One clock position is read for all ports, so they send against the same time.
    const quint32 position = lib_.GetPosition(Sync);
    for (int n = 1; n <= PortCount; ++n)
        if (Port(n).TrackCount > 0)
            Port(n).SendDueEvents(position);
}

void cMidi::AffichageTimerTick()
{
    if (AffichageTimerEnabled)
        PlaybackTick();
}

void cMidi::MoveCursorToPlayback(cPartition& song, bool barChanged)
{
    // Processing messages here can stop playback, so playing_ is checked only after it.
    MainWindow().ProcessPendingMessages();
    if (!playing_)
        return;
    song.SetCursorBar(CurrentBarNo);
    song.SetCursorBeat(CurrentBeatNo);
    song.SetCursorString(song.Cursor.StringNo);
    View().BarChanged(song.Cursor.Cell);
    song.RefreshView();
    if (barChanged)
        MainWindow().RefreshOrchestreGridRow(song.Cursor.Cell ? song.Cursor.Cell->Piste : nullptr, song.Cursor.TrackNo,
                                       true);
}

void cMidi::PlaybackTick()
{
    LogEngineOperation("PlaybackTick");
    cPartition* song = song_;
    if (!playing_ || !song)
        return;
    const quint32 p = lib_.GetPosition(Sync);
    // Music time: the clock minus the count-down bar, so during the count-down e is negative and
    // no beat or bar can end.
    const double e = double(p) - std::nearbyint(CountDownLength);

    // At most one tempo change a tick.
    if (!TempoQueue->Empty() && TempoQueue->Head().Time <= p) {
        cEvtPile t;
        TempoQueue->PopEvent(t);
        // The three bytes form microseconds per quarter note, as in a MIDI set-tempo event: 500000
        // gives 60000000 / 500000 = 120 bpm. The trainer ignores these changes so its own tempo
        // holds.
        const long us = (long(t.Data1) << 16) | (long(t.Data2) << 8) | long(t.Data3);
        if (!TrainerOn && us > 0)
            SetPlaybackTempo(RoundInt(60000000.0 / double(us)));
    }

    const bool browser = MainWindow().BrowserMode();
    // In browser mode, BarsPlayed counts the bars heard; when it reaches JumpAfterCount, playback
    // stops and the next file is selected.
    if (e >= BarEnd) {
        ++BarsPlayed;
        if (browser && BarsPlayed >= JumpAfterCount) {
            StopPlayback();
            BrowserAdvance();
            return;
        }
    }
    const int n = PlayOrderCount;
    // Playback stops at the end of the last entry, or at the end of the single bar in current-bar
    // mode, unless a loop or the trainer keeps it going.
    if (e >= BarEnd && !Loop && !TrainerOn && (PlayOrderIndex >= n || CurrentBarMode)) {
        StopPlayback();
        if (browser)
            BrowserAdvance();
        return;
    }
    const double beatLength = CurrentBeat ? CurrentBeat->Ticks : 0;
    // Only one beat moves per tick. With 480-tick beats and e = 500, the next step goes to beat 2
    // with BeatStart 480.
    if (e < BeatStart + beatLength && e < BarEnd)
        return;
    if (CurrentBeat && CurrentBeat->Next && e < BarEnd) {
        BeatStart += beatLength;
        CurrentBeat = CurrentBeat->Next;
        ++CurrentBeatNo;
        MoveCursorToPlayback(*song, false);
        return;
    }
    if (e < BarEnd)
        return;

    // The bar has ended: the next bar the display follows.
    const int previousBar = CurrentBarNo;
    int& i = PlayOrderIndex;
    // In the current-bar loop, the bar number stays the same; only BarEnd grows below, by the same
    // bar's length.
    if (CurrentBarMode && Loop && !TrainerOn) {
        BeatStart = BarEnd;
    } else if (i < n || TrainerOn || (PlayFromMarker && Loop && !TrainerOn)) {
        BeatStart = BarEnd;
        const int barOfEntry = i >= 1 && i <= n ? PlayOrder[std::size_t(i)] : 0;
        const cMesure* next = i + 1 <= n ? song->BarAt(PlayOrder[std::size_t(i + 1)]) : nullptr;
        if (TrainerOn && barOfEntry >= TrainerEndBar) {
            i = PlayOrderPosition(TrainerStartBar);
            // Each trainer pass adds the step and then stops at the end tempo. Start 60, end 100
            // and step 15 give passes at 60, 75, 90 and 100.
            TrainerPassTempo += TrainerStep;
            const bool rising = TrainerEndTempo >= TrainerStartTempo;
            if ((rising && TrainerPassTempo >= TrainerEndTempo) || (!rising && TrainerPassTempo <= TrainerEndTempo))
                TrainerPassTempo = TrainerEndTempo;
            SetPlaybackTempo(TrainerPassTempo);
        } else if (PlayFromMarker && Loop && !TrainerOn && ((next && next->Marker) || i == n)) {
            i = PlayOrderPosition(MarkerBar);
        } else {
            i = i + 1;
        }
        i = std::clamp(i, 1, std::max(1, n));
        CurrentBarNo = PlayOrder[std::size_t(i)];
        // A bar that follows the previous one uses the cell link; a jump looks the cell up on the
        // cursor track.
        if (FollowedCell && FollowedCell->NextInTrack && CurrentBarNo == previousBar + 1)
            FollowedCell = FollowedCell->NextInTrack;
        else
            FollowedCell = song->CellAt(CurrentBarNo, song->Cursor.TrackNo);
    } else if (Loop && !TrainerOn) {
        BeatStart = BarEnd;
        i = 1;
        const cPiste* track = FollowedCell ? FollowedCell->Piste : nullptr;
        FollowedCell = track ? track->FirstCell : song->CellAt(1, song->Cursor.TrackNo);
        CurrentBarNo = 1;
        SetPlaybackTempo(song->Tempo);
    } else {
        return;
    }
    // A bar with no cell on the followed track ends the playback.
    if (!FollowedCell || !FollowedCell->Mesure) {
        StopPlayback();
        return;
    }
    // BarEnd keeps adding bar lengths, so it stays on the same clock as e.
    BarEnd += FollowedCell->Mesure->Duration;
    CurrentBeat = FollowedCell->FirstBeat;
    CurrentBeatNo = 1;
    MoveCursorToPlayback(*song, CurrentBarNo != previousBar);
    // MoveCursorToPlayback processes messages and may have stopped playback; queuing after a stop
    // would leave a bar sounding.
    if (playing_)
        QueueNextBar();
}

// Finds the beat containing offset, measured in ticks from the bar start. With 480-tick beats,
// offset 1000 stops on beat 3, which starts at 960, so BeatStart moves by -40. An offset past the
// end stays on the last beat.
void cMidi::SeekInBar(double offset)
{
    if (!FollowedCell)
        return;
    CurrentBeatNo = 1;
    cAccord* beat = FollowedCell->FirstBeat;
    double start = 0;
    while (beat && beat->Next && start + beat->Ticks <= offset) {
        start += beat->Ticks;
        beat = beat->Next;
        ++CurrentBeatNo;
    }
    BeatStart += start - offset;
    CurrentBeat = beat;
}

void cMidi::SeekInBar(cMesurePiste* cell, double time)
{
    if (cell)
        FollowedCell = cell;
    SeekInBar(time);
}

void cMidi::BrowserAdvance()
{
    // Nothing is selected when jump-after is off or the file list is hidden.
    if (MainWindow().BrowserJumpAfter() > 0 && MainWindow().BrowserFileListVisible())
        MainWindow().BrowserSelectNextFile();
}

void cMidi::SetPlaybackTempo(int bpm)
{
    if (bpm <= 0)
        return;
    // The coefficient scales the tempo sent to the clock. 120 bpm with 0.5 gives 1000000
    // microseconds per quarter and EffectiveTempo 60.
    const double c = CoefficientOn ? SpeedCoefficient : 1.0;
    if (Sync != 0 && c > 0)
        lib_.SetTempo(Sync, quint32(std::nearbyint(60000000.0 / bpm / c)));
    EffectiveTempo = RoundInt(bpm * c);
    if (cPartition* song = TitleSong(song_))
        song->UpdateWindowTitle();
}

void cMidi::SetMetronome(bool on)
{
    MetronomeOn = on;
    // The metronome plays through its own track, so switching it off only mutes that track.
    MetronomeTrack->Mute = !on;
}

void cMidi::SetCountDown(bool on)
{
    // Read by the next StartPlayback; a playback already running keeps its count-down state.
    CountDownOn = on;
}

// ---------------------------------------------------------------------------------------------
// The beat under the cursor, and the marker menus

void cMidi::PlayCurrentBeat(cPartition& song)
{
    const cConfig* cfg = Config.get();
    // Only plays when the option to play while entering notes is set.
    if (!cfg || !cfg->JouerPendantSaisie)
        return;
    cMesurePiste* cell = song.Cursor.Cell;
    cAccord* beat = song.Cursor.Beat;
    if (!cell || !beat || !cell->Piste)
        return;
    // A track port out of range is clamped to 1..PortCount.
    const int port = std::clamp<int>(cell->Piste->Port, 1, PortCount);
    double lead = 0;
    // If any sounding note is a grace note or has a negative slide, the beat is queued with a lead
    // of 120, leaving room before the main note.
    for (int s = 1; s <= beat->NoteCount; ++s) {
        const cNote* note = beat->Note(s);
        if (note->Type != NoteNone && note->Effects && (note->Effects->GraceNote || note->Effects->Slide < 0))
            lead = 120;
    }
    InitChannels(song, true);
    cPile& p = Port(port);
    p.BuildTrackQueues(song, true);
    // Nothing is sent when the port built no queue.
    if (p.Queues.empty())
        return;
    p.QueueBeat(song, *beat, *cell, lead, *p.Queues.front());
    p.MergeQueues();
    lib_.StartSync(Sync);
    p.FlushAll();
    // playing_ stays false, so OutputEnded waits for the port to drain and then runs StopPlayback,
    // which only stops the sync and refreshes the title.
    playing_ = false;
}

void cMidi::BuildMarkerMenus()
{
    QStringList goTo;
    QStringList playFrom;
    const cPartition* song = CurrentSong.get();
    // Each marker adds one entry to each menu, with its name put in place of the first %s of the
    // translated text.
    for (const cMarker* m = song ? song->FirstMarker : nullptr; m; m = m->Next) {
        goTo << ReplaceFirst(TranslateKey(QStringLiteral("Gene-AllerA")), QStringLiteral("%s"), m->Name);
        playFrom << ReplaceFirst(TranslateKey(QStringLiteral("Gene-JouerDepuis")), QStringLiteral("%s"), m->Name);
    }
    const bool hasMarkers = !goTo.isEmpty();
    // An empty list gets one entry in brackets, and hasMarkers tells the window to treat it as a
    // label rather than a command.
    if (!hasMarkers) {
        const QString none = QStringLiteral("(") + TranslateKey(QStringLiteral("Gene-NoMarker")) + QStringLiteral(")");
        goTo << none;
        playFrom << none;
    }
    MainWindow().SetMarkerMenus(goTo, playFrom, hasMarkers);
}

// ---------------------------------------------------------------------------------------------
// Speed trainer

bool cMidi::SpeedTrainerValues(TSpeedTrainerValues& values) const
{
    // The values are only there once a trainer has been started, so the dialog can offer them
    // again.
    if (!TrainerValuesSet)
        return false;
    values.FirstBar = TrainerStartBar;
    values.LastBar = TrainerEndBar;
    values.StartTempo = TrainerStartTempo;
    values.EndTempo = TrainerEndTempo;
    values.Step = TrainerStep;
    return true;
}

void cMidi::StartSpeedTrainer(cPartition& song, const TSpeedTrainerValues& values)
{
    TrainerOn = true;
    TrainerValuesSet = true;
    // The trainer moves through the play order; current-bar mode would hold the bar and bypass the
    // trainer's passes.
    CurrentBarMode = false;
    TrainerStartBar = values.FirstBar;
    TrainerEndBar = values.LastBar;
    TrainerStartTempo = values.StartTempo;
    TrainerEndTempo = values.EndTempo;
    TrainerStep = values.Step;
    TrainerPassTempo = values.StartTempo;
    // Saved before StartPlayback, which shows the playback buttons with this action.
    SavedPlayAction = MainWindow().PlayButtonAction();
    StartPlayback(song);
    // Set after StartPlayback, which sets the song tempo, so the first pass plays at the trainer's
    // start tempo.
    SetPlaybackTempo(TrainerPassTempo);
}
