// Playback driven in virtual time: the clock is advanced 100 ms at a time and the output and
// display timers tick after each step, as the main window's timers do. A recording device stands
// in for port 1's output.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <set>
#include <string>

#include "EngineTestUtil.h"
#include "MidiFileTestUtil.h"
#include "midi/TFEvtRecipient.h"
#include "model/Globals.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"

using namespace enginetest;

namespace {

using Seen = EngineRig::Seen;

using miditest::EnglishTexts;

// `bars` bars of four quarter notes on string 1; the note of bar b, beat k is at fret
// 4 (b - 1) + k - 1, so its pitch (64 + fret) tells where it comes from.
std::unique_ptr<cPartition> Quarters(int bars)
{
    // Bar b's cell of track 1 gets four beats whose frets run 4(b − 1) to 4(b − 1) + 3. With two
    // bars, the pitches are 64 to 71, and bar 2, beat 3 is fret 6, pitch 70.
    auto song = MakeSong(bars);
    for (int b = 1; b <= bars; ++b) {
        cMesurePiste& cell = *song->CellAt(b, 1);
        for (int k = 1; k <= 4; ++k)
            Put(AddBeat(cell), 1, 4 * (b - 1) + k - 1);
    }
    // The cursor is reset only after every beat exists, so tests that never move it start from the
    // filled song.
    song->ResetCursor();
    return song;
}

// Inverts the numbering of Quarters by integer division. Pitch 70 gives (70 − 64) / 4 + 1 = 2, so
// it belongs to bar 2. The result means nothing for pitches below 64 or from other songs.
int BarOfPitch(int pitch)
{
    return (pitch - 64) / 4 + 1;
}

// Keeps note-ons whose status equals channelStatus exactly. With the default of 0x90, metronome
// clicks on 0x99 and other channels' notes are left out, and data 1, the key, is returned in
// arrival order.
std::vector<int> PitchesHeard(const MidiRecordingDevice& device, int channelStatus = 0x90)
{
    std::vector<int> out;
    for (const Seen& s : EngineRig::NoteOns(device))
        if (s.status == channelStatus)
            out.push_back(s.d1);
    return out;
}

// Moves the cursor to a bar and beat of track 1.
void CursorTo(cPartition& song, int bar, int beat)
{
    song.SetCursorBar(bar);
    song.SetCursorBeat(beat);
    // String 1 is the string every helper here writes its notes on.
    song.SetCursorString(1);
}

} // namespace

TEST(Playback, EventsArriveInOrderOnTimeAndTheCursorFollows)
{
    EngineRig rig;
    auto song = Quarters(2);
    rig.engine->StartPlayback(*song);
    ASSERT_TRUE(rig.engine->Playing());
    EXPECT_TRUE(rig.window.midiTimer && rig.window.displayTimer);

    // The cap of 200 steps ends the loop even if playback never stops; the expected run is 40
    // steps.
    int steps = 0;
    while (rig.engine->Playing() && steps < 200) {
        rig.Step();
        ++steps;
        // The cursor is compared only while playback goes on, since after the end it need not
        // stand on a beat.
        if (!rig.engine->Playing())
            break;
        // The cursor stands on the beat being heard.
        const quint32 p = rig.lib.GetPosition(rig.engine->Sync);
        // A quarter note is 480 ticks. Tick 1500 gives beat index 3, which is bar 1, beat 4; tick
        // 2000 gives index 4, which is bar 2, beat 1.
        const int beatIndex = int(p / 480);
        EXPECT_EQ(song->Cursor.BarNo, beatIndex / 4 + 1) << "at tick " << p;
        EXPECT_EQ(song->Cursor.BeatNo, beatIndex % 4 + 1) << "at tick " << p;
    }
    EXPECT_FALSE(rig.engine->Playing()) << "playback stops at the end of the song";
    // At 120 a quarter lasts 0.5 s, so eight quarters take 4 s, that is 40 steps of 100 ms.
    EXPECT_EQ(steps, 40) << "two 4/4 bars at 120 a minute last four seconds";

    std::vector<Seen> notes;
    for (const Seen& s : EngineRig::Received(*rig.recorder))
        if ((s.status & 0xF0) == 0x90 || (s.status & 0xF0) == 0x80)
            notes.push_back(s);
    // Eight notes, each with a note-on and a note-off: 16 events.
    ASSERT_EQ(notes.size(), 16u);
    for (int k = 0; k < 8; ++k) {
        // Note k starts at 480k with pitch 64 + k, and its note-off falls at the next beat's
        // start, so each note holds a full quarter.
        EXPECT_EQ(notes[2 * k].tick, 480 * k);
        EXPECT_EQ(notes[2 * k].status, 0x90);
        EXPECT_EQ(notes[2 * k].d1, 64 + k);
        EXPECT_EQ(notes[2 * k + 1].tick, 480 * (k + 1));
        EXPECT_EQ(notes[2 * k + 1].status, 0x80);
    }
    // Order is checked over every received event, controllers included, not only the notes.
    std::int64_t last = 0;
    for (const Seen& s : EngineRig::Received(*rig.recorder)) {
        EXPECT_GE(s.tick, last) << "in order";
        last = s.tick;
    }
    // Both timers are gone once playback has ended by itself.
    EXPECT_FALSE(rig.window.midiTimer || rig.window.displayTimer);
}

TEST(Playback, TheWindowTitleShowsTheEffectiveTempoWhilePlaying)
{
    EngineRig rig;
    auto song = Quarters(2);
    rig.engine->CoefficientOn = true;
    rig.engine->SpeedCoefficient = 1.5;
    rig.engine->StartPlayback(*song);
    ASSERT_FALSE(rig.window.titles.empty());
    // 120 × 1.5 = 180 is the tempo the title shows.
    EXPECT_TRUE(rig.window.titles.back().endsWith(QStringLiteral(" - t=180")));
    // The library keeps microseconds per quarter: 60,000,000 / 180 rounds to 333,333.
    EXPECT_EQ(rig.lib.Tempo(rig.engine->Sync), 333333u);

    rig.engine->CoefficientOn = false;
    // With the coefficient off, setting the song's own tempo shows 120 unscaled.
    rig.engine->SetPlaybackTempo(song->Tempo);
    EXPECT_TRUE(rig.window.titles.back().endsWith(QStringLiteral(" - t=120")));
    rig.engine->StopPlayback();
    // Stopping removes the tempo suffix from the title.
    EXPECT_FALSE(rig.window.titles.back().contains(QStringLiteral(" - t=")));
}

TEST(Playback, TempoChangesOfTheSongApplyWhenTheClockReachesThem)
{
    EngineRig rig;
    auto song = Quarters(2);
    // Beat 3 of bar 1 begins at tick 960, two quarters of 480 in.
    cAccord& third = *song->CellAt(1, 1)->Beat(3);
    third.MixEvent = std::make_unique<cTableMixEvent>();
    third.MixEvent->Tempo = 60;
    rig.engine->StartPlayback(*song);
    // At 120 each 100 ms step runs 96 ticks. The loop stops at 864, the first multiple of 96 that
    // is not below 860 and the last one before 960, so the next step crosses the change.
    while (rig.lib.GetPosition(rig.engine->Sync) < 860)   // the last step before tick 960
        rig.Step();
    EXPECT_EQ(rig.engine->EffectiveTempo, 120);
    rig.Step();
    EXPECT_EQ(rig.engine->EffectiveTempo, 60);
    // 60 a minute is 1,000,000 microseconds a quarter.
    EXPECT_EQ(rig.lib.Tempo(rig.engine->Sync), 1000000u);
    EXPECT_TRUE(rig.window.titles.back().endsWith(QStringLiteral(" - t=60")));
    rig.engine->StopPlayback();
}

namespace {

// The tempo heard between two neighbouring quarter notes of the recording: the clock's instants
// of their note-ons, a quarter note apart.
int TempoBetween(const MidiRecordingDevice::Entry& a, const MidiRecordingDevice::Entry& b)
{
    // 60e9 ns in a minute divided by the gap of one quarter note. A gap of 600,000,000 ns gives
    // 100; 428,571,428 ns gives 140.
    return int(std::nearbyint(60e9 / double(b.delivery.dueNs - a.delivery.dueNs)));
}

std::vector<MidiRecordingDevice::Entry> NoteOnEntries(const MidiRecordingDevice& device, int status)
{
    std::vector<MidiRecordingDevice::Entry> out;
    // A note-on with velocity 0 acts as a note-off in MIDI, so only positive velocities count as
    // notes heard.
    for (const auto& e : device.Entries())
        if (e.message.Status() == status && e.message.Data2() > 0)
            out.push_back(e);
    return out;
}

} // namespace

TEST(Playback, ATempoChangeTakesEffectWhereverItsTrackIsRouted)
{
    // Track 1 plays on port 1 (the recording port); track 2, routed to another port, carries
    // the song's change from 140 to 100 at bar 2. What the recording port heard gives the tempo.
    struct Case {
        const char* name;
        int port;         // track 2's port
        int device;       // its device: -1 none, 1 the second recorder, 2 one that will not open
        bool heard;       // track 2's notes reach the second recorder
    } cases[] = {
        {"port 4 without a device", 4, -1, false},
        {"port 2 whose device did not open", 2, 2, false},
        {"port 3 that opened", 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        miditest::EnglishTexts texts;
        MessageBoxScript boxes;
        auto refusing = std::make_unique<MidiRecordingDevice>(QStringLiteral("Busy"));
        refusing->SetOpenFails(true);
        // The refusing device goes into the list after the two recorders and must get index 2, the
        // value the cases use for it.
        ASSERT_EQ(rig.lib.AddOutputDevice(std::move(refusing)), 2);
        // Every port but 1 loses its device first, so only the case's port decides where track 2
        // goes.
        for (int n = 2; n <= cMidi::PortCount; ++n)
            rig.engine->PortConfig[std::size_t(n)].DeviceIndex = -1;
        rig.engine->PortConfig[std::size_t(c.port)].DeviceIndex = c.device;

        // Three bars and two tracks, each track given the same twelve quarter notes below.
        auto song = MakeSong(3, 2);
        song->Tempo = 140;
        cPiste& second = *song->TrackAt(2);
        second.Port = c.port;
        for (int b = 1; b <= 3; ++b)
            for (int t = 1; t <= 2; ++t)
                for (int k = 1; k <= 4; ++k)
                    Put(AddBeat(*song->CellAt(b, t)), 1, 4 * (b - 1) + k - 1);
        // The tempo change sits only on track 2, so track 1's timing shows whether the change
        // applied on the routing under test.
        cAccord& change = *song->CellAt(2, 2)->Beat(1);
        change.MixEvent = std::make_unique<cTableMixEvent>();
        change.MixEvent->Tempo = 100;
        song->ResetCursor();

        rig.engine->StartPlayback(*song);
        ASSERT_TRUE(rig.engine->Playing());
        rig.RunUntilStopped();
        EXPECT_FALSE(rig.engine->Playing());

        const auto heard = NoteOnEntries(*rig.recorder, 0x90);
        ASSERT_EQ(heard.size(), 12u) << "track 1's twelve quarter notes";
        // Intervals between notes 1–2, 2–3 and 3–4, all inside bar 1 before the change.
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(TempoBetween(heard[std::size_t(k - 1)], heard[std::size_t(k)]), 140) << "bar 1, beat " << k;
        // Notes 9 to 12 are bar 3, wholly after the change. The intervals around bar 2, where the
        // change lands, are not checked.
        for (int k = 9; k < 12; ++k)
            EXPECT_EQ(TempoBetween(heard[std::size_t(k - 1)], heard[std::size_t(k)]), 100) << "bar 3, beat " << k - 7;
        EXPECT_EQ(rig.engine->EffectiveTempo, 100);

        // Track 2's notes: on the port that opened, with track 1's; nowhere else.
        const auto other = NoteOnEntries(*rig.recorder2, 0x92);
        if (c.heard) {
            ASSERT_EQ(other.size(), 12u);
            for (std::size_t i = 0; i < other.size(); ++i)
                EXPECT_EQ(other[i].delivery.tick, heard[i].delivery.tick) << "note " << i + 1 << " of track 2";
        } else {
            EXPECT_TRUE(other.empty());
        }
        // An error box appears only when a device fails to open; a missing device or a successful
        // open shows none.
        EXPECT_EQ(boxes.Shown().size(), c.device == 2 ? 1u : 0u) << "the device that did not open is named";
    }
}

TEST(Playback, CountDownBarPrecedesTheMusicAndTheMetronomeClicksEachBeat)
{
    struct Case {
        std::string name;
        bool countDown, metronome, differentFirst, browser;
        int volume;
        std::vector<std::pair<std::int64_t, int>> clicks;   // tick, velocity
        std::int64_t firstNote;
    };
    // A count-down bar is four clicks at 480-tick spacing before the music, which then starts at
    // 1920. With the metronome, clicks repeat on each beat of both bars, at velocity 64 on bar
    // starts and 45 elsewhere. The browser case gets no count-down.
    const std::vector<Case> cases = {
        {"count-down only", true, false, false, false, 16, {{0, 90}, {480, 90}, {960, 90}, {1440, 90}}, 1920},
        {"metronome only, louder first beat, half volume", false, true, true, false, 8,
         {{0, 64}, {480, 45}, {960, 45}, {1440, 45}, {1920, 64}, {2400, 45}, {2880, 45}, {3360, 45}}, 0},
        {"no count-down in the song browser", true, false, false, true, 16, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        Config->DifferentMetronomeFirstSound = c.differentFirst;
        Config->MetronomeVolume = c.volume;
        rig.window.browser = c.browser;
        rig.engine->SetCountDown(c.countDown);
        rig.engine->SetMetronome(c.metronome);
        auto song = Quarters(2);
        rig.engine->StartPlayback(*song);
        // The cursor stays on bar 1 while the count-down bar plays.
        EXPECT_EQ(song->Cursor.BarNo, 1);
        rig.RunUntilStopped();
        std::vector<std::pair<std::int64_t, int>> clicks;
        std::int64_t firstNote = -1;
        for (const Seen& s : EngineRig::NoteOns(*rig.recorder)) {
            // Clicks are note-ons of key 37 on channel 10 (0x99). The first other note-on gives
            // the tick the music started at.
            if (s.status == 0x99 && s.d1 == 37)
                clicks.emplace_back(s.tick, s.d2);
            else if (firstNote < 0)
                firstNote = s.tick;
        }
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(firstNote, c.firstNote);
    }
}

TEST(Playback, CountDownClicksAreNeverDroppedAtFastTempos)
{
    EngineRig rig;
    auto song = Quarters(1);
    song->Tempo = 500;
    rig.engine->CoefficientOn = true;
    // At 1000 a minute a quarter of 480 ticks lasts 60 ms, so the 1920-tick count-down bar passes
    // in under three steps.
    rig.engine->SpeedCoefficient = 2.0;   // 1000 a minute: each 100 ms step runs 800 ticks
    rig.engine->SetCountDown(true);
    rig.engine->SetMetronome(false);
    rig.engine->StartPlayback(*song);
    rig.RunUntilStopped();
    int ons = 0;
    int offs = 0;
    for (const Seen& s : EngineRig::Received(*rig.recorder)) {
        // Each click must get both its note-on and its note-off (0x89), whatever the step size.
        ons += s.status == 0x99 && s.d1 == 37;
        offs += s.status == 0x89 && s.d1 == 37;
    }
    EXPECT_EQ(ons, 4);
    EXPECT_EQ(offs, 4);
}

TEST(Playback, GraceNoteOnTheFirstBeatDoesNotDelayTheRest)
{
    EngineRig rig;
    auto song = Quarters(1);
    cEffets_Note& fx = song->CellAt(1, 1)->Beat(1)->Note(1)->EnsureEffects();
    fx.GraceNote = std::make_unique<cEffet_Appogiature>();
    fx.GraceNote->Fret = 3;
    fx.GraceNote->Duration = 3;   // 120 ticks before its note: before the clock's start
    rig.engine->StartPlayback(*song);
    rig.RunUntilStopped();
    const std::vector<Seen> ons = EngineRig::NoteOns(*rig.recorder);
    // Four beats plus the grace note.
    ASSERT_EQ(ons.size(), 5u);
    // The grace note, fret 3 or pitch 67, goes at tick 0, clamped rather than started before the
    // clock.
    EXPECT_EQ(ons[0].tick, 0);
    EXPECT_EQ(ons[0].d1, 67) << "the grace note goes at once";
    // Beat 1's own note also keeps tick 0.
    EXPECT_EQ(ons[1].tick, 0);
    for (int k = 2; k < 5; ++k)
        EXPECT_EQ(ons[std::size_t(k)].tick, 480 * (k - 1)) << "the later beats keep their times";
}

TEST(Playback, LoopStartsAgainAtTheFirstBar)
{
    EngineRig rig;
    auto song = Quarters(2);
    rig.engine->Loop = true;
    rig.engine->StartPlayback(*song);
    std::set<int> barsSeenAfterWrap;
    // 59 steps of 96 ticks reach tick 5664. Past 3840, the end of the two bars, the clock is in
    // the second pass.
    for (int i = 0; i < 59; ++i) {   // nearly three bars' worth
        rig.Step();
        if (rig.lib.GetPosition(rig.engine->Sync) > 3840)
            barsSeenAfterWrap.insert(song->Cursor.BarNo);
    }
    EXPECT_TRUE(rig.engine->Playing());
    // 5664 − 3840 = 1824, less than a bar's 1920 ticks, so the second pass never leaves bar 1.
    EXPECT_EQ(barsSeenAfterWrap, (std::set<int>{1}));
    rig.engine->StopPlayback();
    std::vector<int> bars;
    for (int pitch : PitchesHeard(*rig.recorder))
        bars.push_back(BarOfPitch(pitch));
    ASSERT_GE(bars.size(), 12u);
    // The first twelve note-ons: bar 1, bar 2, then bar 1 again.
    EXPECT_EQ(std::vector<int>(bars.begin(), bars.begin() + 12),
              (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1}));
}

TEST(Playback, PlayingFromAMarkerLoopsBackBeforeTheNextMarker)
{
    EngineRig rig;
    auto song = Quarters(4);
    // Markers at bars 2 and 4, so the section from the marker at bar 2 holds bars 2 and 3.
    for (int b : {2, 4}) {
        auto m = std::make_unique<cMarker>();
        m->Bar = song->BarAt(b);
        m->Name = QStringLiteral("M%1").arg(b);
        song->AddMarker(std::move(m));
    }
    CursorTo(*song, 2, 1);
    rig.engine->PlayFromMarker = true;
    rig.engine->MarkerBar = 2;
    rig.engine->Loop = true;
    rig.engine->StartPlayback(*song);
    std::vector<int> cursorBars;
    // 100 steps of 96 ticks are 9600 ticks, five bars of 1920.
    for (int i = 0; i < 100; ++i) {   // five bars' worth
        rig.Step();
        // Only changes of bar are recorded, so each pass through a bar appears once.
        if (cursorBars.empty() || cursorBars.back() != song->Cursor.BarNo)
            cursorBars.push_back(song->Cursor.BarNo);
    }
    rig.engine->StopPlayback();
    // Bar 4, the next marker, is never reached; playback returns to bar 2 after bar 3.
    EXPECT_EQ(cursorBars, (std::vector<int>{2, 3, 2, 3, 2, 3}));
    std::vector<int> bars;
    for (int pitch : PitchesHeard(*rig.recorder))
        if (bars.empty() || bars.back() != BarOfPitch(pitch))
            bars.push_back(BarOfPitch(pitch));
    EXPECT_EQ(std::vector<int>(bars.begin(), bars.begin() + 5), (std::vector<int>{2, 3, 2, 3, 2}));
}

TEST(Playback, CurrentBarModePlaysTheBarAndPutsTheCursorBack)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        EngineRig rig;
        auto song = Quarters(3);
        CursorTo(*song, 2, 3);
        // What the play action does for "Play the Current Bar".
        rig.engine->CurrentBarMode = true;
        // The saved cursor is bar 2, beat 3. Playback itself starts from beat 1 of that bar.
        song->SaveCursor(rig.engine->SavedCursor);
        CursorTo(*song, 2, 1);
        rig.engine->Loop = loop;
        rig.engine->StartPlayback(*song);
        EXPECT_TRUE(song->Selection.Active) << "the bar's beats are selected";
        // The cap of 45 steps is more than two bars; one bar at 120 is 1920 ticks, or 20 steps.
        const int steps = rig.RunUntilStopped(45);
        if (loop) {
            EXPECT_TRUE(rig.engine->Playing());
            EXPECT_EQ(song->Cursor.BarNo, 2);
            rig.engine->StopPlayback();
        } else {
            EXPECT_FALSE(rig.engine->Playing());
            // Without the loop exactly one bar plays, 20 steps.
            EXPECT_EQ(steps, 20);
        }
        std::vector<int> bars;
        for (int pitch : PitchesHeard(*rig.recorder))
            bars.push_back(BarOfPitch(pitch));
        EXPECT_EQ(std::vector<int>(bars.begin(), bars.begin() + 4), (std::vector<int>{2, 2, 2, 2}));
        // More than four notes are heard only when looping.
        EXPECT_EQ(bars.size() > 4, loop);
        if (bars.size() > 4) {
            EXPECT_EQ(bars[4], 2) << "the loop plays the same bar again";
        }
        // In both cases the cursor returns to the saved bar 2, beat 3; when looping, this happens
        // after StopPlayback.
        EXPECT_EQ(song->Cursor.BarNo, 2);
        EXPECT_EQ(song->Cursor.BeatNo, 3) << "the cursor is back where it was";
    }
}

TEST(Playback, StartingOnAnEmptyEntryBeatDropsItAndPlaysFromTheBeatBefore)
{
    EngineRig rig;
    auto song = Quarters(2);
    cMesurePiste& cell = *song->CellAt(2, 1);
    // An extra beat is appended after bar 2's last beat, and the cursor is put on it as beat 5.
    cAccord* entry = cell.InsertBeatAfter(cell.LastBeat());
    cell.ResetBeat(*entry, 6);
    CursorTo(*song, 2, 5);
    ASSERT_EQ(song->Cursor.Beat, entry);
    rig.engine->StartPlayback(*song);
    // Starting playback removed the beat, back to four, and moved the cursor onto the beat before
    // it.
    EXPECT_EQ(cell.BeatCount, 4);
    EXPECT_EQ(song->Cursor.BeatNo, 4);
    EXPECT_EQ(song->Cursor.Beat, cell.Beat(4));
    EXPECT_EQ(song->Cursor.StringNo, 1);
    EXPECT_FALSE(song->Selection.Active) << "only the current-bar mode selects beats";
    rig.RunUntilStopped(30);
    const std::vector<int> heard = PitchesHeard(*rig.recorder);
    ASSERT_FALSE(heard.empty());
    // Bar 2, beat 4 is fret 4 × (2 − 1) + 4 − 1 = 7, so the first note heard is pitch 71.
    EXPECT_EQ(heard.front(), 64 + 7) << "bar 2, beat 4";
}

TEST(Playback, StartingAndStoppingSwitchTheWindowAndTheEditing)
{
    EngineRig rig;
    auto song = Quarters(2);
    // The action name stored here is what the play button is given back on stop.
    rig.engine->SavedPlayAction = QStringLiteral("Lecture_JouerDebut");
    rig.engine->StartPlayback(*song);
    ASSERT_EQ(rig.window.buttons.size(), 1u);
    // Each button record pairs the playing state with an action name; starting adds one record
    // with true.
    EXPECT_TRUE(rig.window.buttons.back().first);
    EXPECT_EQ(rig.window.editing, (std::vector<bool>{false}));
    EXPECT_FALSE(rig.window.canChangePort);
    EXPECT_FALSE(rig.view.barChanged.empty());

    // Seven steps run 672 ticks, so beats at 0 and 480 sound, which gives the two note-ons checked
    // below.
    for (int i = 0; i < 7; ++i)
        rig.Step();
    rig.engine->StopPlayback();
    EXPECT_FALSE(rig.engine->Playing());
    EXPECT_EQ(rig.window.buttons.back(), std::make_pair(false, QStringLiteral("Lecture_JouerDebut")));
    EXPECT_EQ(rig.window.editing.back(), true);
    EXPECT_TRUE(rig.window.canChangePort);
    EXPECT_EQ(rig.window.waveExportsFinished, 1);
    EXPECT_FALSE(rig.window.midiTimer || rig.window.displayTimer);

    const std::size_t heard = EngineRig::NoteOns(*rig.recorder).size();
    EXPECT_EQ(heard, 2u);
    // Three more seconds pass and both timer handlers are called directly, as a timer event that
    // was already queued would be.
    rig.lib.AdvanceClock(3000 * kMs);
    rig.engine->MidiTimerTick();   // a tick queued before the stop does nothing
    rig.engine->AffichageTimerTick();
    EXPECT_EQ(EngineRig::NoteOns(*rig.recorder).size(), heard) << "nothing more sounds after the stop";

    // Stopping again changes nothing but the title.
    rig.engine->StopPlayback();
    // The second stop adds a button record but no second wave-export notice.
    EXPECT_EQ(rig.window.buttons.size(), 2u);
    EXPECT_EQ(rig.window.waveExportsFinished, 1);
}

TEST(Playback, SpeedTrainerRaisesTheTempoEachPass)
{
    EngineRig rig;
    auto song = Quarters(2);
    cMidi& e = *rig.engine;
    e.TrainerOn = true;
    e.TrainerStartBar = 1;
    e.TrainerEndBar = 2;
    e.TrainerStartTempo = 80;
    e.TrainerEndTempo = 100;
    e.TrainerStep = 10;
    e.TrainerPassTempo = 80;
    e.StartPlayback(*song);
    // The trainer's tempo is applied once playback has started, beginning at the pass tempo of 80.
    e.SetPlaybackTempo(e.TrainerPassTempo);
    // Passes of two bars: at 80, 90, then 100 held (about 160 steps of 100 ms in all).
    std::vector<int> tempos{e.EffectiveTempo};
    for (int i = 0; i < 250; ++i) {
        rig.Step();
        if (e.EffectiveTempo != tempos.back())
            tempos.push_back(e.EffectiveTempo);
    }
    EXPECT_TRUE(e.Playing()) << "the trainer plays on";
    e.StopPlayback();
    // The tempo rises by TrainerStep after each pass and stays at TrainerEndTempo, 100, once it
    // gets there.
    EXPECT_EQ(tempos, (std::vector<int>{80, 90, 100}));
}

namespace {

// A long song played from a bar near its end, in each mode that follows the play order.
struct LongSongPlay {
    std::string name;
    int startBar;
    bool loop = false;
    int trainerEndBar = 0;      // speed trainer from the start bar to this bar; 0 off
    bool browser = false;       // song browser, jumping after the score
    std::vector<int> bars;      // the bars the cursor goes through, in order
    bool stops = true;          // the playback ends after them
    // Lets gtest print a case by its name alone.
    friend void PrintTo(const LongSongPlay& c, std::ostream* os) { *os << c.name; }
};

// The bars from `from` to `to`, in order.
std::vector<int> BarRun(int from, int to)
{
    // Empty when from is past to.
    std::vector<int> out;
    for (int b = from; b <= to; ++b)
        out.push_back(b);
    return out;
}

// a is taken by value and returned with b appended.
std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LongSongPlayback : public ::testing::TestWithParam<LongSongPlay> {};

} // namespace

TEST_P(LongSongPlayback, TheCursorFollowsThePlayOrderToItsEnd)
{
    const LongSongPlay& c = GetParam();
    EngineRig rig;
    // The largest song, a whole note a bar at 240 a minute (one second a bar); the note of bar
    // b sounds pitch 64 + (b - 1) mod 20.
    auto song = MakeSong(cPartition::MaxBars);
    song->Tempo = 240;
    // Frets wrap every 20 bars: bar 1024 gets fret 1023 % 20 = 3, pitch 67.
    for (int b = 1; b <= song->BarCount; ++b)
        Put(AddBeat(*song->CellAt(b, 1), DurWhole), 1, (b - 1) % 20);
    CursorTo(*song, c.startBar, 1);
    cMidi& e = *rig.engine;
    e.Loop = c.loop;
    rig.window.browser = c.browser;
    rig.window.jumpAfter = 6;   // after the score
    if (c.trainerEndBar > 0) {
        e.TrainerOn = true;
        e.TrainerStartBar = c.startBar;
        e.TrainerEndBar = c.trainerEndBar;
        // All trainer tempos are 240, so the trainer changes no tempo and only bounds the passes
        // from the start bar to its end bar.
        e.TrainerStartTempo = e.TrainerEndTempo = e.TrainerPassTempo = 240;
        e.TrainerStep = 10;
    }
    e.StartPlayback(*song);
    ASSERT_TRUE(e.Playing());

    std::vector<int> bars{song->Cursor.BarNo};
    // Ten steps a bar; a few bars more than expected show what comes after them.
    const int limit = 10 * (int(c.bars.size()) + 3);
    for (int i = 0; i < limit && e.Playing(); ++i) {
        rig.Step();
        if (song->Cursor.BarNo != bars.back())
            bars.push_back(song->Cursor.BarNo);
        // A case that does not stop is cut off once it has gone through as many bars as expected.
        if (!c.stops && bars.size() >= c.bars.size())
            break;
    }
    EXPECT_EQ(bars, c.bars);
    EXPECT_EQ(!e.Playing(), c.stops);
    if (c.stops) {
        // Every bar gone through was heard, and nothing else.
        std::vector<int> expected;
        for (int b : c.bars)
            expected.push_back(64 + (b - 1) % 20);
        EXPECT_EQ(PitchesHeard(*rig.recorder), expected);
    }
    // The browser asks for the next file exactly once when the score ends; otherwise it never
    // asks.
    EXPECT_EQ(rig.window.nextFiles, c.browser ? 1 : 0);
    e.StopPlayback();
}

// Looping from 1022 wraps to bar 1 after the last bar, 1024. The trainer case repeats 1020–1022.
// The browser case plays to the end and then asks for the next file.
INSTANTIATE_TEST_SUITE_P(
    Playback, LongSongPlayback,
    ::testing::Values(
        LongSongPlay{"FromTheFirstBarToTheLast", 1, false, 0, false, BarRun(1, cPartition::MaxBars)},
        LongSongPlay{"FromABarPastTheThousandth", 1001, false, 0, false, BarRun(1001, cPartition::MaxBars)},
        LongSongPlay{"LoopingBackToTheFirstBar", 1022, true, 0, false, Joined(BarRun(1022, 1024), {1, 2}), false},
        LongSongPlay{"SpeedTrainerOverTheLastBars", 1020, false, 1022, false,
                     Joined(BarRun(1020, 1022), BarRun(1020, 1022)), false},
        LongSongPlay{"BrowserJumpingAfterTheScore", 1015, false, 0, true, BarRun(1015, 1024)}),
    [](const ::testing::TestParamInfo<LongSongPlay>& info) { return info.param.name; });

TEST(Playback, SeekInBarRepointsTheCurrentBeat)
{
    EngineRig rig;
    auto song = Quarters(1);
    cMidi& e = *rig.engine;
    e.FollowedCell = song->CellAt(1, 1);
    e.BeatStart = 1000;
    // The expected values take BeatStart as the present tick and the argument as the offset into
    // the bar. The bar starts at 1000 − 700 = 300, the offset 700 falls in beat 2 (480 to 960),
    // and beat 2 starts at 300 + 480 = 780.
    e.SeekInBar(700);
    EXPECT_EQ(e.CurrentBeat, song->CellAt(1, 1)->Beat(2));
    EXPECT_EQ(e.CurrentBeatNo, 2);
    EXPECT_DOUBLE_EQ(e.BeatStart, 780);

    // The cursor changed track: the other track's cell is followed from there.
    auto two = MakeSong(1, 2);
    Fill(*two->CellAt(1, 1), {DurQuarter, DurQuarter, DurQuarter, DurQuarter});
    Fill(*two->CellAt(1, 2), {DurHalf, DurHalf});
    e.FollowedCell = two->CellAt(1, 1);
    e.BeatStart = 480;
    // This overload also switches the followed cell to the one passed in.
    Midi().SeekInBar(two->CellAt(1, 2), 1200);
    EXPECT_EQ(e.FollowedCell, two->CellAt(1, 2));
    EXPECT_EQ(e.CurrentBeat, two->CellAt(1, 2)->Beat(2));
    EXPECT_EQ(Midi().CurrentBeatNumber(), 2);
    // On half notes, offset 1200 falls in beat 2 (960 to 1920), so 480 − 1200 + 960 = 240.
    EXPECT_DOUBLE_EQ(e.BeatStart, 240);
}

// --- the beat under the cursor and the library's notices --------------------------------------

TEST(Listen, PlayCurrentBeatLeavesRoomForAGraceNote)
{
    EngineRig rig;
    auto song = Quarters(1);
    cEffets_Note& fx = song->CellAt(1, 1)->Beat(2)->Note(1)->EnsureEffects();
    fx.GraceNote = std::make_unique<cEffet_Appogiature>();
    fx.GraceNote->Fret = 3;
    fx.GraceNote->Duration = 2;
    CursorTo(*song, 1, 2);
    rig.engine->PlayCurrentBeat(*song);
    EXPECT_FALSE(rig.engine->Playing());
    rig.lib.AdvanceClock(2000 * kMs);
    const std::vector<Seen> ons = EngineRig::NoteOns(*rig.recorder);
    ASSERT_EQ(ons.size(), 2u);
    // The grace note, fret 3, is expected at tick 60, and beat 2's own note, fret 1 or pitch 65,
    // at tick 120.
    EXPECT_EQ(ons[0].tick, 60);
    EXPECT_EQ(ons[0].d1, 67);
    EXPECT_EQ(ons[1].tick, 120);
    EXPECT_EQ(ons[1].d1, 65);

    // With playing during entry turned off, PlayCurrentBeat sends nothing.
    Config->JouerPendantSaisie = false;
    rig.recorder->Clear();
    rig.engine->PlayCurrentBeat(*song);
    rig.lib.AdvanceClock(2000 * kMs);
    EXPECT_EQ(rig.recorder->Count(), 0u) << "only while playing while entering";
}

TEST(Listen, AnEndedEarlierListenDoesNotStopALaterOne)
{
    EngineRig rig;
    TFEvtRecipient recipient(rig.lib, rig.engine.get());
    auto song = Quarters(1);
    CursorTo(*song, 1, 1);
    rig.engine->PlayCurrentBeat(*song);
    // A full second outlasts the quarter note, so the first listen's end notice is queued before
    // the second starts.
    rig.lib.AdvanceClock(1000 * kMs);   // the first listen ends: its notice waits in the queue
    CursorTo(*song, 1, 4);
    rig.recorder->Clear();
    rig.engine->PlayCurrentBeat(*song);
    // Queued notices are processed before the late Done for the first listen is delivered by hand.
    QCoreApplication::processEvents();
    recipient.Done(rig.engine->Port(1).Handle);   // however late the first notice comes
    rig.lib.AdvanceClock(1000 * kMs);
    const std::vector<Seen> ons = EngineRig::NoteOns(*rig.recorder);
    ASSERT_EQ(ons.size(), 1u);
    // Beat 4 of bar 1 is fret 3, pitch 67.
    EXPECT_EQ(ons[0].d1, 67);
    std::size_t offs = 0;
    for (const Seen& s : EngineRig::Received(*rig.recorder))
        offs += s.status == 0x80 && s.d1 == 67;
    EXPECT_EQ(offs, 1u) << "the later listen plays to its end";
}

TEST(Listen, NoticesDuringPlaybackAndTheStreamingRefill)
{
    EngineRig rig;
    TFEvtRecipient recipient(rig.lib, rig.engine.get());
    auto song = Quarters(2);
    rig.engine->StartPlayback(*song);
    // A done notice during playback does not end it; only the display tick does.
    recipient.Done(rig.engine->Port(1).Handle);
    EXPECT_TRUE(rig.engine->Playing()) << "a playback ends through its own display tick";
    rig.engine->StopPlayback();

    cPile& port = rig.engine->Port(1);
    // The queues are emptied so only the 300 events put in below are in the output.
    port.ClearQueues();
    for (int i = 0; i < 300; ++i)
        port.Out.InsertEvent({nullptr, double(i), 0xB0, 7, 100, 0});
    recipient.Refill(port.Handle);
    // Refill sends nothing while Streaming is off.
    EXPECT_EQ(port.Out.Count(), 300u) << "nothing is sent while not streaming";
    rig.engine->Streaming = true;
    recipient.Refill(port.Handle);
    // One refill sends 250 of the 300 queued events.
    EXPECT_EQ(port.Out.Count(), 50u);
}

TEST(Listen, MarkerMenusListTheSongsMarkers)
{
    EnglishTexts english;
    EngineRig rig;
    // BuildMarkerMenus reads the global current song, which is reset at the end so later tests do
    // not see it.
    CurrentSong = Quarters(3);
    rig.engine->BuildMarkerMenus();
    EXPECT_FALSE(rig.window.hasMarkers);
    ASSERT_EQ(rig.window.goTo.size(), 1) << "one disabled item in each menu";
    EXPECT_EQ(rig.window.playFrom, rig.window.goTo);
    // With no markers, each menu holds one disabled item whose text is in parentheses.
    EXPECT_TRUE(rig.window.goTo[0].startsWith(QLatin1Char('(')) && rig.window.goTo[0].endsWith(QLatin1Char(')')));
    // Markers are added bar 3 first; the menus still list bar 1's Intro before bar 3's Chorus.
    for (int b : {3, 1}) {
        auto m = std::make_unique<cMarker>();
        m->Bar = CurrentSong->BarAt(b);
        m->Name = b == 1 ? QStringLiteral("Intro") : QStringLiteral("Chorus");
        CurrentSong->AddMarker(std::move(m));
    }
    rig.engine->BuildMarkerMenus();
    EXPECT_TRUE(rig.window.hasMarkers);
    EXPECT_EQ(rig.window.goTo, (QStringList{QStringLiteral("Go to Intro"), QStringLiteral("Go to Chorus")}));
    EXPECT_EQ(rig.window.playFrom, (QStringList{QStringLiteral("Play from Intro"), QStringLiteral("Play from Chorus")}));
    CurrentSong.reset();
}
