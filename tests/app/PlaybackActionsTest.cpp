// The main window's playback, tempo and marker actions and its two playback timers, on a
// virtual-time MIDI library whose device 0 (port 1) records what it receives. The clock is
// advanced 100 ms at a time and the window's timer ticks run after each step, as the timers do.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/SongSteps.h"
#include "app/TFTempo.h"
#include "app/TempoInput.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cMarker.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "platform/MidiLibrary.h"
#include "platform/MidiRecordingDevice.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeySend.h"
#include "tests/midi/EngineTestUtil.h"

namespace {

using enginetest::AddBeat;
using enginetest::EngineRig;
using enginetest::kMs;
using enginetest::Put;
using Seen = EngineRig::Seen;

// The note of bar b, beat k (string 1) is at fret 4 (b - 1) + k - 1: its pitch tells where it
// comes from.
int PitchOf(int bar, int beat)
{
    return 64 + 4 * (bar - 1) + beat - 1;
}

class PlaybackActionsTest : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Config->MetronomeVolume = 16;
        Config->PlayEffects = true;
        auto device = std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder"));
        recorder = device.get();
        lib.AddOutputDevice(std::move(device));
        InstallMidiLibrary(&lib);
        form = std::make_unique<TMainForm>();
        UseSong(4);
    }

    void TearDown() override
    {
        SetTempoDialogHandler(nullptr);
        form.reset();
        InstallMidiLibrary(nullptr);
        AppFixture::TearDown();
    }

    // A song of `bars` 4/4 bars of four quarter notes on track 1, as if it had been opened.
    void UseSong(int bars)
    {
        auto song = enginetest::MakeSong(bars);
        for (int b = 1; b <= bars; ++b) {
            cMesurePiste& cell = *song->CellAt(b, 1);
            for (int k = 1; k <= 4; ++k)
                Put(AddBeat(cell), 1, PitchOf(b, k) - 64);
        }
        ReplaceCurrentSong(std::move(song));
        CurrentSong->RefreshAfterLoad();
        ResetUndoHistory();
    }

    cPartition& Song() { return *CurrentSong; }
    cMidi& Engine() { return *MidiEngine; }
    QAction* A(const char* name) { return form->Action(QString::fromLatin1(name)); }
    void Trigger(const char* name) { A(name)->trigger(); }

    void CursorTo(int bar, int beat)
    {
        Song().SetCursorBar(bar);
        Song().SetCursorBeat(beat);
        Song().SetCursorString(1);
    }

    // One 100 ms step of the clock with the ticks of the two timers.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            lib.AdvanceClock(100 * kMs);
            form->MidiTimerTimer();
            form->AffichageTimerTimer();
        }
    }

    int RunUntilStopped(int limit = 400)
    {
        int steps = 0;
        while (Engine().Playing() && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }

    // The note-ons received since the last Clear.
    std::vector<Seen> NoteOns() const { return EngineRig::NoteOns(*recorder); }
    std::vector<int> Pitches() const
    {
        std::vector<int> out;
        for (const Seen& s : NoteOns())
            if (s.status == 0x90)
                out.push_back(s.d1);
        return out;
    }

    QString Title() const { return form->windowTitle(); }
    bool TitleShowsTempo(int tempo) const
    {
        return Title().endsWith(QStringLiteral(" - t=") + QString::number(tempo));
    }

    // The items of a marker submenu of the menu bar.
    QList<QAction*> MarkerItems(const char* submenu)
    {
        return form->Submenu(QString::fromLatin1(submenu))->actions();
    }

    void AddMarker(int bar, const QString& name)
    {
        auto marker = std::make_unique<cMarker>();
        marker->Bar = Song().BarAt(bar);
        marker->Name = name;
        Song().AddMarker(std::move(marker));
    }

    MidiLibrary lib{enginetest::VirtualOptions()};
    MidiRecordingDevice* recorder = nullptr;
    std::unique_ptr<TMainForm> form;
};

// ---------------------------------------------------------------------------------------------
// Play, stop and the timers

TEST_F(PlaybackActionsTest, PlayFromTheCursorSendsOnTimeMovesTheCursorAndShowsTheTempo)
{
    CursorTo(2, 3);
    recorder->Clear();
    Trigger("Lecture_JouerPosEC");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_TRUE(form->MidiTimerRunning());
    EXPECT_TRUE(form->AffichageTimerRunning());
    EXPECT_TRUE(TitleShowsTempo(120)) << Title().toStdString();
    // While playing the play button stops, the step buttons wind, and editing is off.
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_Stop"));
    EXPECT_EQ(form->Button(QStringLiteral("TBI_BTLecture_PasAPas_Av"))->defaultAction()->objectName(),
              QStringLiteral("Lecture_AvanceRapide"));
    EXPECT_FALSE(A("Bar_Insert")->isEnabled());

    // Beat 3 of bar 2 sounds at once, every later beat 480 ticks after the one before; the
    // cursor stands on the beat heard.
    for (int step = 1; step <= 30 && Engine().Playing(); ++step) {
        Step();
        const quint32 p = lib.GetPosition(Engine().Sync);
        const int beatsFromStart = int(p / 480) + 2;   // from beat 1 of bar 2
        if (beatsFromStart >= 4 * 3)
            break;
        EXPECT_EQ(Song().Cursor.BarNo, 2 + beatsFromStart / 4) << "tick " << p;
        EXPECT_EQ(Song().Cursor.BeatNo, beatsFromStart % 4 + 1) << "tick " << p;
    }
    RunUntilStopped();
    EXPECT_FALSE(Engine().Playing());
    const std::vector<Seen> ons = NoteOns();
    ASSERT_EQ(ons.size(), 10u);   // two beats of bar 2, then bars 3 and 4
    for (std::size_t k = 0; k < ons.size(); ++k) {
        const int beat = int(k) + 2;   // counted from beat 1 of bar 2
        EXPECT_EQ(ons[k].tick, 480 * std::int64_t(k));
        EXPECT_EQ(ons[k].d1, PitchOf(2 + beat / 4, beat % 4 + 1));
    }

    // The end of the song stops: timers off, the tempo gone from the title, the buttons and
    // the editing actions back.
    EXPECT_FALSE(form->MidiTimerRunning());
    EXPECT_FALSE(form->AffichageTimerRunning());
    EXPECT_EQ(Title(), QStringLiteral("Lyrabellum 4.0 - ") + TranslateKey(QStringLiteral("Fichier-SansNom")));
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerPosEC"));
    EXPECT_EQ(form->Button(QStringLiteral("TBI_BTLecture_PasAPas_Av"))->defaultAction()->objectName(),
              QStringLiteral("Lecture_PasAPas_Av"));
    EXPECT_TRUE(A("Bar_Insert")->isEnabled());
}

TEST_F(PlaybackActionsTest, StopEndsThePlaybackAndLaterTicksDoNothing)
{
    Trigger("Lecture_JouerPosEC");
    Step(5);
    ASSERT_TRUE(Engine().Playing());
    Trigger("Lecture_Stop");
    EXPECT_FALSE(Engine().Playing());
    EXPECT_FALSE(form->MidiTimerRunning());
    EXPECT_FALSE(form->AffichageTimerRunning());
    EXPECT_FALSE(Title().contains(QStringLiteral(" - t=")));

    // Ticks that come after the stop (already queued, or called by hand) send and move nothing.
    const std::size_t received = recorder->Count();
    const TCurseur cursor = Song().Cursor;
    for (int i = 0; i < 20; ++i) {
        lib.AdvanceClock(100 * kMs);
        form->MidiTimerTimer();
        form->AffichageTimerTimer();
        Engine().MidiTimerTick();
        Engine().AffichageTimerTick();
    }
    EXPECT_EQ(recorder->Count(), received);
    EXPECT_EQ(Song().Cursor.Beat, cursor.Beat);

    // Stop when nothing plays does nothing.
    Trigger("Lecture_Stop");
    EXPECT_FALSE(Engine().Playing());
}

TEST_F(PlaybackActionsTest, TheRealTimersDriveTheEngine)
{
    // The window's own 100 ms timers pump the events and move the cursor as the clock runs.
    recorder->Clear();
    Trigger("Lecture_JouerPosEC");
    ASSERT_TRUE(Engine().Playing());
    auto runEvents = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The output timer has pumped at the clock's position: nothing is left to hand over up to
    // a quarter note ahead of it.
    auto pumped = [this] {
        const cMyHMidiOut& out = Engine().Port(1).Out;
        return out.Empty() || out.Front().Time > double(lib.GetPosition(Engine().Sync)) + cPile::LookAheadTicks;
    };
    // The clock runs 100 ms at a time, each step once the window's event loop has run a little
    // longer than a tick and the output timer has pumped (however long a busy machine makes
    // the window wait for its timers).
    for (int i = 0; i < 25; ++i) {
        lib.AdvanceClock(100 * kMs);
        runEvents(150);
        QElapsedTimer waited;
        waited.start();
        while (!pumped() && waited.elapsed() < 10000)
            runEvents(20);
        ASSERT_TRUE(pumped()) << "step " << i + 1;
    }
    QElapsedTimer waited;
    waited.start();
    while ((Song().Cursor.BarNo != 2 || Song().Cursor.BeatNo != 2) && waited.elapsed() < 10000)
        runEvents(50);
    EXPECT_EQ(Song().Cursor.BarNo, 2) << "2.5 s into the song: bar 2, beat 2";
    EXPECT_EQ(Song().Cursor.BeatNo, 2);
    // The events of bar 2 went out within the look-ahead of the position reached.
    std::vector<int> pitches = Pitches();
    ASSERT_GE(pitches.size(), 5u);
    EXPECT_EQ(pitches[4], PitchOf(2, 1));
    Trigger("Lecture_Stop");
}

TEST_F(PlaybackActionsTest, PlayFromTheBeginningIsRememberedByThePlayButton)
{
    CursorTo(3, 2);
    recorder->Clear();
    Trigger("Lecture_JouerDebut");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 1);
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    Step();
    ASSERT_FALSE(Pitches().empty());
    EXPECT_EQ(Pitches().front(), PitchOf(1, 1));
    EXPECT_EQ(Config->BTLectureSur, 2);
    RunUntilStopped();
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerDebut"));
    // Space (the play button) now plays from the beginning again.
    CursorTo(4, 1);
    form->Button(QStringLiteral("TBS_BTLecture"))->defaultAction()->trigger();
    EXPECT_TRUE(Engine().Playing());
    EXPECT_EQ(Engine().CurrentBarNo, 1);
    Trigger("Lecture_Stop");
}

TEST_F(PlaybackActionsTest, PlayingAgainWhilePlayingRestartsAndTheButtonTakesTheNewAction)
{
    Trigger("Lecture_JouerPosEC");
    Step(12);
    ASSERT_TRUE(Engine().Playing());
    ASSERT_EQ(Song().Cursor.BarNo, 1);
    // Chosen from the play menu during the playback: a new playback from the beginning.
    recorder->Clear();
    Trigger("Lecture_JouerDebut");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(lib.GetPosition(Engine().Sync), 0u);
    Step();
    ASSERT_FALSE(NoteOns().empty());
    EXPECT_EQ(NoteOns().front().tick, 0);
    EXPECT_EQ(NoteOns().front().d1, PitchOf(1, 1));
    Trigger("Lecture_Stop");
    // The button repeats the action chosen last, not the one of the playback it interrupted.
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerDebut"));
    EXPECT_EQ(Config->BTLectureSur, 2);
}

TEST_F(PlaybackActionsTest, PlayTheCurrentBarPlaysItFromItsFirstBeatAndPutsTheCursorBack)
{
    CursorTo(2, 3);
    recorder->Clear();
    Trigger("Lecture_JouerMesureEC");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_TRUE(Engine().CurrentBarMode);
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    const int steps = RunUntilStopped();
    EXPECT_EQ(steps, 20) << "one 4/4 bar at 120 lasts two seconds";
    EXPECT_EQ(Pitches(), (std::vector<int>{PitchOf(2, 1), PitchOf(2, 2), PitchOf(2, 3), PitchOf(2, 4)}));
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    EXPECT_EQ(Song().Cursor.BeatNo, 3);
    EXPECT_EQ(Song().Cursor.Beat, Song().CellAt(2, 1)->Beat(3));
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerMesureEC"));
    EXPECT_EQ(Config->BTLectureSur, 3);

    // With the loop on, the bar plays again and again.
    Trigger("Lecture_EnBoucle");
    Trigger("Lecture_JouerMesureEC");
    Step(50);
    EXPECT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    Trigger("Lecture_Stop");
    EXPECT_EQ(Song().Cursor.BeatNo, 3);
}

TEST_F(PlaybackActionsTest, PlayTheCurrentBarDuringAPlaybackStartsAtItsFirstBeat)
{
    Trigger("Lecture_JouerPosEC");
    Step(33);   // bar 2, beat 3
    ASSERT_EQ(Song().Cursor.BarNo, 2);
    ASSERT_EQ(Song().Cursor.BeatNo, 3);
    recorder->Clear();
    Trigger("Lecture_JouerMesureEC");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    RunUntilStopped();
    EXPECT_EQ(Pitches(), (std::vector<int>{PitchOf(2, 1), PitchOf(2, 2), PitchOf(2, 3), PitchOf(2, 4)}));
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    EXPECT_EQ(Song().Cursor.BeatNo, 3);
}

TEST_F(PlaybackActionsTest, TheCurrentBarFromAnEntryBeatComesBackToARealBeat)
{
    // Bar 2 holds three quarters and the cursor stands on the empty entry beat after them.
    cMesurePiste& cell = *Song().CellAt(2, 1);
    cell.DeleteBeat(cell.LastBeat());
    CursorTo(2, 3);
    Song().Navigate(3, 2);
    ASSERT_EQ(cell.BeatCount, 4);
    ASSERT_EQ(Song().Cursor.Beat->Status, BeatEmpty);

    Trigger("Lecture_JouerMesureEC");
    ASSERT_TRUE(Engine().Playing());
    RunUntilStopped();
    // The entry beat is gone and the cursor is back on the beat before it, a beat of the cell.
    EXPECT_EQ(cell.BeatCount, 3);
    EXPECT_EQ(Song().Cursor.BeatNo, 3);
    EXPECT_EQ(Song().Cursor.Beat, cell.Beat(3));
    EXPECT_EQ(Song().Cursor.Note, cell.Beat(3)->Note(1));
}

TEST_F(PlaybackActionsTest, GoToTheBeginningOrTheEndStopsFirst)
{
    CursorTo(2, 2);
    Trigger("Lecture_JouerPosEC");
    ASSERT_TRUE(Engine().Playing());
    Trigger("Lecture_Fin");
    EXPECT_FALSE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 4);
    EXPECT_EQ(Song().Cursor.BeatNo, 4);
    Trigger("Lecture_Debut");
    EXPECT_EQ(Song().Cursor.BarNo, 1);
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
}

// ---------------------------------------------------------------------------------------------
// Step and fast wind

TEST_F(PlaybackActionsTest, StepsMoveOneBeatAndPlayItWhilePlayWhileEnteringIsOn)
{
    Trigger("Lecture_JouerPendantSaisie");
    ASSERT_TRUE(Config->JouerPendantSaisie);
    struct Case {
        int bar, beat;
        const char* action;
        int wantBar, wantBeat;
        bool plays;
    };
    const Case cases[] = {
        {1, 1, "Lecture_PasAPas_Av", 1, 2, true},
        {1, 4, "Lecture_PasAPas_Av", 2, 1, true},    // into the next bar
        {4, 4, "Lecture_PasAPas_Av", 4, 4, false},   // the song's last beat: nothing
        {2, 3, "Lecture_PasAPas_Ar", 2, 2, true},
        {2, 1, "Lecture_PasAPas_Ar", 1, 4, true},    // back into the previous bar
        {1, 1, "Lecture_PasAPas_Ar", 1, 1, false},   // the first beat: nothing
    };
    for (const Case& c : cases) {
        CursorTo(c.bar, c.beat);
        recorder->Clear();
        Trigger(c.action);
        lib.AdvanceClock(100 * kMs);   // what was handed to the port sounds
        EXPECT_EQ(Song().Cursor.BarNo, c.wantBar) << c.action << " from " << c.bar << ":" << c.beat;
        EXPECT_EQ(Song().Cursor.BeatNo, c.wantBeat) << c.action << " from " << c.bar << ":" << c.beat;
        EXPECT_EQ(Pitches(), c.plays ? std::vector<int>{PitchOf(c.wantBar, c.wantBeat)} : std::vector<int>{})
            << c.action << " from " << c.bar << ":" << c.beat;
        EXPECT_FALSE(Engine().Playing());
    }
    EXPECT_EQ(Song().BarCount, 4) << "no bar appended";

    // Off: the step moves and plays nothing.
    Trigger("Lecture_JouerPendantSaisie");
    EXPECT_FALSE(Config->JouerPendantSaisie);
    CursorTo(1, 1);
    recorder->Clear();
    Trigger("Lecture_PasAPas_Av");
    lib.AdvanceClock(100 * kMs);
    EXPECT_EQ(Song().Cursor.BeatNo, 2);
    EXPECT_TRUE(Pitches().empty());
}

TEST_F(PlaybackActionsTest, FastWindRestartsThePlaybackAtTheNextOrPreviousBar)
{
    Trigger("Lecture_JouerPosEC");
    Step(5);
    ASSERT_EQ(Song().Cursor.BarNo, 1);
    recorder->Clear();
    Trigger("Lecture_AvanceRapide");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    EXPECT_EQ(lib.GetPosition(Engine().Sync), 0u);
    Step();
    ASSERT_FALSE(NoteOns().empty());
    EXPECT_EQ(NoteOns().front().tick, 0);
    EXPECT_EQ(NoteOns().front().d1, PitchOf(2, 1));
    EXPECT_TRUE(form->MidiTimerRunning() && form->AffichageTimerRunning());

    // Back: the previous bar at its last beat.
    recorder->Clear();
    Trigger("Lecture_RetourRapide");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 1);
    EXPECT_EQ(Song().Cursor.BeatNo, 4);
    Step();
    ASSERT_FALSE(Pitches().empty());
    EXPECT_EQ(Pitches().front(), PitchOf(1, 4));
    Trigger("Lecture_Stop");
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerPosEC"));
}

TEST_F(PlaybackActionsTest, FastForwardOnTheLastBarWhileStoppedPlaysFromTheCursor)
{
    // Nothing played yet: at the end the play button gets its action back.
    CursorTo(4, 3);
    Trigger("Lecture_AvanceRapide");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 4);
    RunUntilStopped();
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerPosEC"));

    // An earlier current-bar playback left its mode and cursor in the engine.
    CursorTo(2, 2);
    Trigger("Lecture_JouerMesureEC");
    RunUntilStopped();
    ASSERT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerMesureEC"));

    CursorTo(4, 2);
    recorder->Clear();
    Trigger("Lecture_AvanceRapide");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 4);
    EXPECT_EQ(Song().Cursor.BeatNo, 2);
    EXPECT_EQ(Song().BarCount, 4);
    RunUntilStopped();
    EXPECT_EQ(Pitches(), (std::vector<int>{PitchOf(4, 2), PitchOf(4, 3), PitchOf(4, 4)}));
    // A plain playback from the cursor: it ends where the song ends, and the play button
    // comes back with its action.
    EXPECT_EQ(Song().Cursor.BarNo, 4);
    EXPECT_EQ(Song().Cursor.BeatNo, 4);
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerMesureEC"));
}

// ---------------------------------------------------------------------------------------------
// Switches

TEST_F(PlaybackActionsTest, SwitchesSetTheEngineAndTheSettings)
{
    Trigger("Lecture_EnBoucle");
    EXPECT_TRUE(Engine().Loop);
    Trigger("Lecture_Metronome");
    EXPECT_TRUE(Engine().MetronomeOn);
    EXPECT_TRUE(Config->Metronome);
    Trigger("Lecture_CountDown");
    EXPECT_TRUE(Engine().CountDownOn);
    EXPECT_TRUE(Config->CountDown);

    Trigger("Lecture_EnBoucle");
    Trigger("Lecture_Metronome");
    Trigger("Lecture_CountDown");
    EXPECT_FALSE(Engine().Loop);
    EXPECT_FALSE(Engine().MetronomeOn);
    EXPECT_FALSE(Config->Metronome);
    EXPECT_FALSE(Engine().CountDownOn);
    EXPECT_FALSE(Config->CountDown);
}

TEST_F(PlaybackActionsTest, CountDownPrecedesTheMusicAndTheLoopGoesOnForEver)
{
    UseSong(1);
    Trigger("Lecture_CountDown");
    recorder->Clear();
    Trigger("Lecture_JouerPosEC");
    EXPECT_EQ(RunUntilStopped(), 40) << "the count-down bar and the song's bar take four seconds";
    const std::vector<Seen> ons = NoteOns();
    ASSERT_GE(ons.size(), 5u);
    // Four clicks of the count-down bar (channel 10), then the song's first note.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ons[std::size_t(k)].status, 0x99);
        EXPECT_EQ(ons[std::size_t(k)].tick, 480 * k);
    }
    EXPECT_EQ(ons[4].status, 0x90);
    EXPECT_EQ(ons[4].tick, 1920);

    Trigger("Lecture_CountDown");
    Trigger("Lecture_EnBoucle");
    Trigger("Lecture_JouerPosEC");
    Step(100);
    EXPECT_TRUE(Engine().Playing()) << "the one bar loops";
    Trigger("Lecture_Stop");
}

// ---------------------------------------------------------------------------------------------
// Tempo and speed coefficient

TEST_F(PlaybackActionsTest, SpeedCoefficientScalesTheTempoAndItsCheckMarks)
{
    const char* items[] = {"Tempo_Coef025", "Tempo_Coef050", "Tempo_Coef075", "Tempo_Coef125",
                           "Tempo_Coef150", "Tempo_Coef175", "Tempo_Coef200"};
    EXPECT_TRUE(A("Tempo_Coef050")->isChecked());
    EXPECT_FALSE(A("Tempo_Coef")->isChecked());

    Trigger("Lecture_JouerPosEC");
    ASSERT_TRUE(TitleShowsTempo(120));
    Trigger("Tempo_Coef150");
    for (const char* item : items)
        EXPECT_EQ(A(item)->isChecked(), QLatin1String(item) == QLatin1String("Tempo_Coef150")) << item;
    EXPECT_TRUE(A("Tempo_Coef")->isChecked());
    EXPECT_EQ(A("Tempo_Coef")->text(), QStringLiteral("x 1.50"));
    EXPECT_EQ(form->Button(QStringLiteral("TBI_CoefTempo"))->text(), QStringLiteral("x 1.50"));
    EXPECT_TRUE(TitleShowsTempo(180)) << Title().toStdString();
    EXPECT_EQ(lib.Tempo(Engine().Sync), 333333u);

    // Off: the song tempo again; the coefficient is kept for the next time.
    Trigger("Tempo_Coef");
    EXPECT_FALSE(A("Tempo_Coef")->isChecked());
    EXPECT_TRUE(TitleShowsTempo(120)) << Title().toStdString();
    EXPECT_EQ(lib.Tempo(Engine().Sync), 500000u);
    Trigger("Tempo_Coef");
    EXPECT_TRUE(TitleShowsTempo(180)) << Title().toStdString();
    EXPECT_TRUE(A("Tempo_Coef150")->isChecked());

    // A second item the same way, also on the beats heard: a quarter at 240 lasts 250 ms.
    Trigger("Tempo_Coef200");
    EXPECT_TRUE(TitleShowsTempo(240));
    EXPECT_FALSE(A("Tempo_Coef150")->isChecked());
    Trigger("Lecture_Stop");
    recorder->Clear();
    Trigger("Lecture_JouerDebut");
    Step(4);
    EXPECT_EQ(NoteOns().size(), 2u) << "at 240 a minute two quarters start within 400 ms";
    Trigger("Lecture_Stop");
}

TEST_F(PlaybackActionsTest, TheTempoDialogSetsTheSongTempoUnderAnUndoStepOfItsOwn)
{
    int shown = 0;
    QString caption;
    QString preset;
    SetTempoDialogHandler([&](TFTempo& dialog) {
        ++shown;
        caption = dialog.windowTitle();
        preset = dialog.Ed_NbRenv->text();
        dialog.RenvUp->click();
        dialog.RenvUp->click();
        dialog.BT_OK->click();
        return dialog.result();
    });
    form->Button(QStringLiteral("TBI_BTTempo"))->setProperty("hint", QStringLiteral("Tempo of the song"));
    Trigger("Lecture_JouerPosEC");
    const int snapshots = UndoHistory->Count();
    Trigger("Tempo_Tempo");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, QStringLiteral("Tempo of the song"));
    EXPECT_EQ(preset, QStringLiteral("120"));
    EXPECT_EQ(Song().Tempo, 122);
    EXPECT_EQ(A("Tempo_Tempo")->text(), QStringLiteral("122"));
    EXPECT_TRUE(Song().Modified);
    // The new tempo is the newest undo snapshot, the one before holds the old tempo.
    ASSERT_EQ(UndoHistory->Count(), snapshots + 1);
    EXPECT_EQ(UndoHistory->Snapshot(1)->Tempo, 122);
    EXPECT_EQ(UndoHistory->Snapshot(2)->Tempo, 120);
    EXPECT_TRUE(TitleShowsTempo(122)) << Title().toStdString();
    EXPECT_EQ(lib.Tempo(Engine().Sync), quint32(std::nearbyint(60000000.0 / 122)));
    Trigger("Lecture_Stop");

    // Cancel changes nothing and takes no undo step; OK with the tempo the song has takes none
    // either (the song is marked modified, as every OK of the dialog does).
    struct Case {
        const char* name;
        const char* typed;
        bool ok;
    } cases[] = {{"cancelled", "90", false}, {"the same tempo", "122", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTempoDialogHandler([&](TFTempo& dialog) {
            dialog.Ed_NbRenv->setText(QString::fromLatin1(c.typed));
            (c.ok ? dialog.BT_OK : dialog.BT_Annuler)->click();
            return dialog.result();
        });
        Song().ClearModified();
        Trigger("Tempo_Tempo");
        EXPECT_EQ(Song().Tempo, 122);
        EXPECT_EQ(UndoHistory->Count(), snapshots + 1);
        EXPECT_EQ(Song().Modified, c.ok);
    }

    // Undo takes the tempo back, Redo gives it again.
    ASSERT_TRUE(A("Edition_Annuler")->isEnabled());
    Trigger("Edition_Annuler");
    EXPECT_EQ(Song().Tempo, 120);
    EXPECT_EQ(A("Tempo_Tempo")->text(), QStringLiteral("120"));
    ASSERT_TRUE(A("Edition_Retablir")->isEnabled());
    Trigger("Edition_Retablir");
    EXPECT_EQ(Song().Tempo, 122);
    EXPECT_EQ(A("Tempo_Tempo")->text(), QStringLiteral("122"));
}

TEST_F(PlaybackActionsTest, TheTempoDialogRefusesTempoOutOfRange)
{
    const QString invalid = TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte"));
    for (const char* entry : {"0", "401", ""}) {
        MessageBoxScript errors;
        bool stayedOpen = false;
        SetTempoDialogHandler([&](TFTempo& dialog) {
            dialog.show();
            dialog.Ed_NbRenv->setText(QString::fromLatin1(entry));
            dialog.BT_OK->click();
            stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            dialog.Ed_NbRenv->setText(QStringLiteral("400"));
            dialog.BT_OK->click();
            return dialog.result();
        });
        Trigger("Tempo_Tempo");
        EXPECT_TRUE(stayedOpen) << entry;
        ASSERT_EQ(errors.Shown().size(), 1u) << entry;
        EXPECT_EQ(errors.Shown()[0].text, invalid);
        EXPECT_EQ(Song().Tempo, 400) << "400 is accepted";
        Song().Tempo = 120;
    }
}

TEST_F(PlaybackActionsTest, TheTempoFieldTakesDigitsAndStepsWithItsKeys)
{
    TFTempo dialog(QStringLiteral("Tempo"));
    dialog.Preset(120);
    const LanguageSection common(QStringLiteral("DLG_000"));
    ASSERT_TRUE(common.found());
    EXPECT_EQ(QString(dialog.BT_OK->text()).remove(QLatin1Char('&')), common.text(1));
    EXPECT_EQ(QString(dialog.BT_Annuler->text()).remove(QLatin1Char('&')), common.text(2));

    QLineEdit* field = dialog.Ed_NbRenv;
    SendKey(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), QStringLiteral("121"));
    SendKey(field, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
    SendKey(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), QStringLiteral("119"));
    field->clear();
    SendText(field, QStringLiteral("4a5x01"));
    EXPECT_EQ(field->text(), QStringLiteral("450")) << "digits only, three at most";
    dialog.RenvDown->click();
    EXPECT_EQ(field->text(), QStringLiteral("400"));
    EXPECT_EQ(dialog.Tempo(), 400);
}

TEST(TempoInput, FieldStepsAndChecks)
{
    struct StepCase {
        const char* text;
        int step;
        const char* want;
    };
    const StepCase steps[] = {
        {"120", 1, "121"}, {"399", 1, "400"}, {"400", 1, "400"}, {"390", 3, "393"}, {"399", 3, "400"},
        {"2", -1, "1"},    {"1", -1, "1"},    {"1", -3, "1"},    {"0", 1, "1"},     {"", 1, ""},
    };
    for (const StepCase& c : steps)
        EXPECT_EQ(TempoInput::StepField(QString::fromLatin1(c.text), c.step), QString::fromLatin1(c.want))
            << c.text << " " << c.step;

    // Holding the up button from 390: the repeats stop at 400.
    QString held = QStringLiteral("390");
    for (int i = 0; i < 40; ++i)
        held = TempoInput::StepField(held, i >= 30 ? 3 : 1);
    EXPECT_EQ(held, QStringLiteral("400"));

    struct ReadCase {
        const char* text;
        bool ok;
        int tempo;
    };
    const ReadCase reads[] = {{"1", true, 1},   {"400", true, 400}, {"120", true, 120}, {"0", false, 0},
                              {"401", false, 0}, {"", false, 0},     {"12a", false, 0},  {"-5", false, 0}};
    for (const ReadCase& c : reads) {
        int tempo = 0;
        EXPECT_EQ(TempoInput::ReadTempo(QString::fromLatin1(c.text), tempo), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(tempo, c.tempo) << c.text;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Markers

TEST_F(PlaybackActionsTest, MarkerMenusGoToAndPlayFromTheirMarkers)
{
    AddMarker(2, QStringLiteral("Verse"));
    AddMarker(4, QStringLiteral("Solo"));
    Engine().BuildMarkerMenus();
    const QList<QAction*> goTo = MarkerItems("TBSI_GoToMarker");
    const QList<QAction*> playFrom = MarkerItems("TBSI_PlayFromMarker");
    ASSERT_EQ(goTo.size(), 2);
    ASSERT_EQ(playFrom.size(), 2);
    EXPECT_TRUE(goTo[1]->text().contains(QStringLiteral("Solo")));
    EXPECT_EQ(playFrom[0]->property("tag").toInt(), -1);
    // The toolbar's drop-downs hold the same items.
    const QMenu* toolbarGoTo = form->Button(QStringLiteral("TBSI_BTGoToMarker"))->menu();
    ASSERT_EQ(toolbarGoTo->actions().size(), 2);

    goTo[1]->trigger();
    EXPECT_EQ(Song().Cursor.BarNo, 4);
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    EXPECT_FALSE(Engine().Playing());

    // Play from "Verse": the playback starts at bar 2 in marker mode; the play button keeps
    // its action.
    recorder->Clear();
    playFrom[0]->trigger();
    ASSERT_TRUE(Engine().Playing());
    EXPECT_TRUE(Engine().PlayFromMarker);
    EXPECT_EQ(Engine().MarkerBar, 2);
    Step();
    ASSERT_FALSE(Pitches().empty());
    EXPECT_EQ(Pitches().front(), PitchOf(2, 1));
    Trigger("Lecture_Stop");
    EXPECT_EQ(form->ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerPosEC"));
    EXPECT_EQ(Config->BTLectureSur, 0);

    // Marker_AllerMarker goes to the marker of its tag.
    A("Marker_AllerMarker")->setProperty("tag", 2);
    Trigger("Marker_AllerMarker");
    EXPECT_EQ(Song().Cursor.BarNo, 4);
}

TEST_F(PlaybackActionsTest, WithoutMarkersTheMenusHoldOneDisabledItem)
{
    Engine().BuildMarkerMenus();
    for (const char* submenu : {"TBSI_GoToMarker", "TBSI_PlayFromMarker"}) {
        const QList<QAction*> items = MarkerItems(submenu);
        ASSERT_EQ(items.size(), 1) << submenu;
        EXPECT_FALSE(items[0]->isEnabled());
        EXPECT_TRUE(items[0]->text().startsWith(QLatin1Char('(')));
    }
}

TEST_F(PlaybackActionsTest, NextAndPreviousMarkerMoveTheCursorAndKeepPlaying)
{
    AddMarker(3, QStringLiteral("Bridge"));
    CursorTo(4, 2);
    Trigger("Marker_AllerPrec");
    EXPECT_EQ(Song().Cursor.BarNo, 3);
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    EXPECT_FALSE(Engine().Playing());

    // During a playback from bar 1: the next marker continues the playback from its bar.
    CursorTo(1, 1);
    Trigger("Lecture_JouerPosEC");
    Step(3);
    recorder->Clear();
    Trigger("Marker_AllerSuiv");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_EQ(Song().Cursor.BarNo, 3);
    EXPECT_TRUE(form->MidiTimerRunning() && form->AffichageTimerRunning());
    Step();
    ASSERT_FALSE(NoteOns().empty());
    EXPECT_EQ(NoteOns().front().tick, 0);
    EXPECT_EQ(NoteOns().front().d1, PitchOf(3, 1));
    Trigger("Lecture_Stop");
}

TEST_F(PlaybackActionsTest, MarkerDialogActionsAreOffOnlyWhilePlaying)
{
    EXPECT_TRUE(A("Marker_Ajouter")->isEnabled());
    EXPECT_TRUE(A("Marker_Liste")->isEnabled());
    Trigger("Lecture_JouerPosEC");
    ASSERT_TRUE(Engine().Playing());
    EXPECT_FALSE(A("Marker_Ajouter")->isEnabled());
    EXPECT_FALSE(A("Marker_Liste")->isEnabled());
    Trigger("Lecture_Stop");
    form->RefreshActionStates();
    EXPECT_TRUE(A("Marker_Ajouter")->isEnabled());
    EXPECT_TRUE(A("Marker_Liste")->isEnabled());
    EXPECT_TRUE(A("Marker_AllerSuiv")->isEnabled());
}

} // namespace
