// The main window's editing actions: which operation each one runs with which argument, what
// each does during playback, when the edited beat is played, and the check marks afterwards.
#include <QAction>
#include <QObject>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "app/ActionCatalog.h"
#include "app/MainFormEditActions.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/cPartition_Effects.h"
#include "model/ToolDialogs.h"
#include "model/cUndoRedo.h"
#include "settings/AppMessageBox.h"
#include "settings/cConfig.h"
#include "tests/common/CaseNames.h"
#include "tests/common/ServiceGuard.h"

namespace {

// One object stands in for the window, MIDI and score view services. playing and dynamicAccord
// answer their two queries, and the counters record beats played and refreshes of the action
// states.
struct Neighbours : NullMainWindowServices, NullMidiServices, NullScoreViewServices {
    bool playing = false;
    bool dynamicAccord = false;
    int beatsPlayed = 0;
    int actionStates = 0;

    bool DynamicAccordChecked() const override { return dynamicAccord; }
    bool Playing() const override { return playing; }
    void PlayCurrentBeat(cPartition&) override { ++beatsPlayed; }
    void UpdateActionStates() override { ++actionStates; }
};

// The dialogs answer OK; the grace-note dialog's listen option is on.
struct OkDialogs : EffectDialogServices {
    // When set, EditGraceNote raises the global SkipBeatPreview flag, so the grace-note test can
    // check that the action then plays nothing and clears the flag.
    bool listening = false;
    int EditGraceNote(cPartition&, cEffet_Appogiature&, bool, int, int) override
    {
        if (listening)
            SkipBeatPreview = true;
        return GraceNoteOK;
    }
    // Returns a curve of type 1 with two points and accepts it, so bend and tremolo-bar actions
    // always apply.
    bool EditCurve(cPartition&, bool, double, cEffet_Bend& curve) override
    {
        curve.Type = 1;
        curve.Points = {{0, 0, 0}, {60, 100, 0}};
        return true;
    }
};

// Replaces the global config and services, and builds a new song with one undo snapshot and a
// known bar 1. It makes one QAction per catalog entry and wires them up with ConnectEditActions.
class EditActions : public ::testing::Test {
protected:
    Neighbours n;
    OkDialogs dialogs;
    QObject window;
    std::map<QString, std::unique_ptr<QAction>> actions;
    int stops = 0;

    void SetUp() override
    {
        // The program's config is moved aside and moved back in TearDown.
        savedConfig_ = std::move(Config);
        Config = std::make_unique<cConfig>();
        // Equals the dynamic given to the notes below, so a change made by a dynamic action shows.
        Config->DefaultDynamic = 6;
        main_ = std::make_unique<MainWindowGuard>(&n);
        midi_ = std::make_unique<MidiGuard>(&n);
        view_ = std::make_unique<ScoreViewGuard>(&n);
        InstallEffectDialogs(&dialogs);
        // The flag is global, so it is cleared here and a value left by an earlier test does not
        // carry over.
        SkipBeatPreview = false;

        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        // The starting snapshot: one edit makes the count 2, while a refused or skipped action
        // leaves it at 1.
        UndoHistory->PushSnapshot(true);
        // Beat 1 of bar 1: strings 1 and 2; beat 2 a rest.
        cMesurePiste& cell = *Song().CellAt(1, 1);
        // Both beats start as quarter rests. Ticks are computed and the duration is passed to the
        // notes before the bar's duration is checked.
        cell.DeleteAllBeats();
        cAccord* last = nullptr;
        for (int i = 0; i < 2; ++i) {
            cAccord* b = cell.InsertBeatAfter(last);
            cell.ResetBeat(*b, 6);
            b->Duration = DurQuarter;
            b->ComputeTicks(false);
            b->ApplyDurationToNotes();
            b->Status = BeatRest;
            last = b;
        }
        cell.CheckDuration();
        // Strings 1 and 2 of beat 1 get frets 3 and 4, then the beat is made normal; beat 2 stays
        // a rest.
        for (int s : {1, 2}) {
            cNote& note = *cell.Beat(1)->Note(s);
            note.Type = NoteNormal;
            note.Fret = uint8_t(s + 2);
            note.Dynamic = 6;
        }
        cell.Beat(1)->Status = BeatNormal;
        // The string is set before PlaceCursor; its last argument picks the beat, as the test that
        // puts the cursor on the rest uses 2.
        Song().Cursor.StringNo = 1;
        Song().PlaceCursor(1, 1, 1);

        // The window's actions as the main window makes them from the catalog.
        std::size_t count = 0;
        // Each action takes its name, tag and checkable flag from the catalog and is keyed by
        // object name.
        const ActionDef* defs = ActionCatalog(&count);
        for (std::size_t i = 0; i < count; ++i) {
            auto action = std::make_unique<QAction>();
            action->setObjectName(QString::fromLatin1(defs[i].Name));
            action->setProperty("tag", defs[i].Tag);
            action->setCheckable(defs[i].Checkable);
            actions[action->objectName()] = std::move(action);
        }
        // The lookup returns nullptr for names the catalog does not hold; each call of the last
        // callback counts one playback stop.
        ConnectEditActions(
            &window,
            [this](const QString& name) {
                auto it = actions.find(name);
                return it == actions.end() ? nullptr : it->second.get();
            },
            [this] { ++stops; });
    }

    // Teardown undoes SetUp, releasing the service guards in reverse order and finally restoring
    // the config.
    void TearDown() override
    {
        InstallEffectDialogs(nullptr);
        UndoHistory.reset();
        CurrentSong.reset();
        view_.reset();
        midi_.reset();
        main_.reset();
        Config = std::move(savedConfig_);
    }

    cPartition& Song() { return *CurrentSong; }
    // Beat b of bar 1 and, for Note, string s of its beat 1; both dereference without checking.
    cAccord& Beat(int b) { return *Song().CellAt(1, 1)->Beat(b); }
    cNote& Note(int s) { return *Beat(1).Note(s); }
    // ASSERT returns from this helper at once when the catalog has no such action, so no unknown
    // name is triggered.
    void Trigger(const char* name)
    {
        ASSERT_TRUE(actions.count(QString::fromLatin1(name))) << name;
        actions[QString::fromLatin1(name)]->trigger();
    }

private:
    std::unique_ptr<cConfig> savedConfig_;
    std::unique_ptr<MainWindowGuard> main_;
    std::unique_ptr<MidiGuard> midi_;
    std::unique_ptr<ScoreViewGuard> view_;
};

TEST_F(EditActions, EveryEditingActionIsOneOfTheWindowsActions)
{
    // Every name the editing actions connect must exist in the catalog.
    for (const QString& name : EditActionNames())
        EXPECT_NE(FindActionDef(name.toLatin1().constData()), nullptr) << name.toStdString();
}

struct EffectActionCase {
    const char* action;
    // Tells whether the operation left its mark on the cursor note or on its beat.
    std::function<bool(const cNote&, const cAccord&)> set;
};

class EffectAction : public EditActions, public ::testing::WithParamInterface<EffectActionCase> {};

TEST_P(EffectAction, SwitchesItsEffectAndPlaysTheBeat)
{
    const EffectActionCase& c = GetParam();
    Trigger(c.action);
    // Each action sets its effect, plays the beat once and adds exactly one snapshot.
    EXPECT_TRUE(c.set(Note(1), Beat(1))) << c.action;
    EXPECT_EQ(n.beatsPlayed, 1);
    EXPECT_EQ(UndoHistory->Count(), 2);
}

bool HasNote(const cNote& note, bool cEffets_Note::*flag)
{
    // False when the note has no effects, otherwise the flag picked by the member pointer.
    return note.Effects && note.Effects.get()->*flag;
}

INSTANTIATE_TEST_SUITE_P(Table, EffectAction, ::testing::Values(
    EffectActionCase{"EffetNote_BendType", [](const cNote& x, const cAccord&) { return x.Effects && x.Effects->Bend; }},
    EffectActionCase{"EffetNote_HOPO", [](const cNote& x, const cAccord&) { return HasNote(x, &cEffets_Note::Hammer); }},
    EffectActionCase{"EffetNote_SlideIntoAbove",
                     [](const cNote& x, const cAccord&) { return x.Effects && x.Effects->Slide == -2; }},
    EffectActionCase{"EffetNote_SlideOutUp",
                     [](const cNote& x, const cAccord&) { return x.Effects && x.Effects->Slide == 4; }},
    EffectActionCase{"EffetNote_Sugeree", [](const cNote& x, const cAccord&) { return x.Ghost && x.Dynamic == 4; }},
    EffectActionCase{"EffetNote_PM", [](const cNote& x, const cAccord&) { return HasNote(x, &cEffets_Note::PalmMute); }},
    EffectActionCase{"Effet_Note_Harmonic_Art7",
                     [](const cNote& x, const cAccord&) { return x.Effects && x.Effects->Harmonic == 17; }},
    EffectActionCase{"Effet_Note_Harmonic_Semi",
                     [](const cNote& x, const cAccord&) { return x.Effects && x.Effects->Harmonic == 5; }},
    EffectActionCase{"EffetNote_TremoloP3",
                     [](const cNote& x, const cAccord&) { return x.Effects && x.Effects->TremoloPicking == 3; }},
    EffectActionCase{"EffetAccord_Slap", [](const cNote&, const cAccord& b) { return b.Effets && b.Effets->TapSlapPop == 2; }},
    EffectActionCase{"EffetAccord_PickStroke_Down",
                     [](const cNote&, const cAccord& b) { return b.Effets && b.Effets->PickStroke == 2; }},
    EffectActionCase{"EffetAccord_TremoloBar", [](const cNote&, const cAccord& b) { return b.Effets && b.Effets->TremoloBar; }}),
    [](const auto& row) { return CaseName(row.param.action); });

// Trigger order matters: the second brush sets the up stroke and clears the down stroke set by the
// first.
TEST_F(EditActions, TheTwoBrushActionsOpenTheDownAndTheUpStroke)
{
    Config->LastStrokeDuration = 2;
    struct StrokeDialogs : EffectDialogServices {
        // Accepts without changing anything, so the stroke takes its length from
        // LastStrokeDuration.
        bool EditStroke(cPartition&, cEffets_Accord&, bool, int&, bool&) override { return true; }
    } strokes;
    InstallEffectDialogs(&strokes);
    Trigger("EffetAccord_BrushUp");   // captioned "Brush Down...", Ctrl+D
    ASSERT_NE(Beat(1).Effets, nullptr);
    EXPECT_EQ(Beat(1).Effets->StrokeDown, 2);
    Trigger("EffetAccord_BrushDown");
    EXPECT_EQ(Beat(1).Effets->StrokeUp, 2);
    EXPECT_EQ(Beat(1).Effets->StrokeDown, 0);
    // The local dialogs go out of scope at the end of the test, so the fixture's are put back.
    InstallEffectDialogs(&dialogs);
}

TEST_F(EditActions, DuringPlaybackEffectActionsDoNothing)
{
    n.playing = true;
    // During playback none of these change notes, effects, dynamics or the beat count, nothing is
    // played and no snapshot is taken.
    for (const char* name : {"EffetNote_LetRing", "EffetNote_Appogiature", "EffetAccord_FadeIn", "Dynamic_f",
                             "Beat_CopyBeatToTheEnd"})
        Trigger(name);
    EXPECT_EQ(Note(1).Effects, nullptr);
    EXPECT_EQ(Beat(1).Effets, nullptr);
    EXPECT_EQ(Note(1).Dynamic, 6);
    EXPECT_EQ(Song().CellAt(1, 1)->BeatCount, 2);
    EXPECT_EQ(n.beatsPlayed, 0);
    EXPECT_EQ(UndoHistory->Count(), 1);

    // Durations act whatever the state.
    Trigger("Duree_Accord_Croche");
    EXPECT_EQ(Beat(1).Duration, DurEighth);
}

TEST_F(EditActions, ARefusedEffectPlaysNothingAndPutsTheCheckMarkBack)
{
    Song().PlaceCursor(1, 1, 2);   // the rest
    // Counted from zero here, so only refreshes caused by the refused action count.
    n.actionStates = 0;
    // Qt toggles the check mark on trigger; because the effect is refused on a rest, the action
    // states must be refreshed to restore it.
    actions[QStringLiteral("EffetNote_LetRing")]->setChecked(false);
    Trigger("EffetNote_LetRing");
    EXPECT_EQ(n.beatsPlayed, 0);
    EXPECT_GE(n.actionStates, 1) << "the mark Qt toggled is put back from the song";
}

TEST_F(EditActions, AGraceNoteHeardInItsDialogIsNotPlayedAgain)
{
    dialogs.listening = true;
    Trigger("EffetNote_Appogiature");
    EXPECT_EQ(n.beatsPlayed, 0);
    EXPECT_FALSE(SkipBeatPreview) << "the action clears the flag after use";

    dialogs.listening = false;
    // Removing the grace note makes the second trigger add one again, and without listening the
    // beat is played once.
    Note(1).Effects.reset();
    Trigger("EffetNote_Appogiature");
    EXPECT_EQ(n.beatsPlayed, 1);
}

TEST_F(EditActions, TheSameTupletAgainMakesThePlainBeatAnotherReplacesIt)
{
    // A different tuplet replaces the current one, and the same tuplet again returns to 1, with
    // the quarter's 480 ticks.
    Trigger("Duree_Accord_Triolet_3");
    EXPECT_EQ(Beat(1).Tuplet, 3);
    Trigger("Duree_Accord_Triolet_5");
    EXPECT_EQ(Beat(1).Tuplet, 5);
    Trigger("Duree_Accord_Triolet_5");
    EXPECT_EQ(Beat(1).Tuplet, 1);
    EXPECT_DOUBLE_EQ(Beat(1).Ticks, 480);
}

TEST_F(EditActions, DurationsAndDotsGoToTheBeatOrTheNote)
{
    Trigger("Duree_Accord_Blanche");
    EXPECT_EQ(Beat(1).Duration, DurHalf);
    Trigger("Duree_Accord_Pointe");
    EXPECT_TRUE(Beat(1).Dotted);
    // The dot makes the half 1.5 times its 960 ticks, which gives 1440.
    EXPECT_DOUBLE_EQ(Beat(1).Ticks, 1440);
    Trigger("Duree_Note_DCroche");
    EXPECT_EQ(Note(1).Duration, DurSixteenth);
    // The note duration goes only to the cursor note, and only that note is marked as having its
    // own duration.
    EXPECT_TRUE(Note(1).OwnDuration);
    EXPECT_FALSE(Note(2).OwnDuration);
}

TEST_F(EditActions, DynamicsGoToTheNoteOrTheWholeBeatAndPlayIt)
{
    // Without the beat option only the cursor note changes; with it, all six strings take the new
    // dynamic, and each change plays the beat.
    Trigger("Dynamic_pp");
    EXPECT_EQ(Note(1).Dynamic, 2);
    EXPECT_EQ(Note(2).Dynamic, 6);
    n.dynamicAccord = true;
    Trigger("Dynamic_mf");
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(Note(s).Dynamic, 5) << "string " << s;
    EXPECT_EQ(n.beatsPlayed, 2);

    // The default is taken from the cursor note, which mf has just set to 5.
    Trigger("Dynamic_SetDefault");
    EXPECT_EQ(Config->DefaultDynamic, 5);
}

TEST_F(EditActions, FingeringActionsSetTheCursorNotesFingers)
{
    Trigger("DoigteMG3");
    EXPECT_EQ(Note(1).LeftFinger, 3);
    Trigger("DoigteMD0");
    EXPECT_EQ(Note(1).RightFinger, 0);
    Trigger("DoigteMD0");
    // The same finger again clears the finger to -1.
    EXPECT_EQ(Note(1).RightFinger, -1) << "the same finger again removes it";
}

TEST_F(EditActions, TiesDeadNotesAndRests)
{
    Trigger("EffetNote_DeadNote");
    EXPECT_EQ(Note(1).Type, NoteDead);
    // A dead note plays the beat and a new tie does not; a tie on a tie deletes the note and
    // plays.
    EXPECT_EQ(n.beatsPlayed, 1);
    Trigger("Duree_Note_Liee");
    EXPECT_EQ(Note(1).Type, NoteTie);
    EXPECT_EQ(n.beatsPlayed, 1);
    Trigger("Duree_Note_Liee");   // on a tie: deletes it and plays
    EXPECT_EQ(Note(1).Type, NoteNone);
    EXPECT_EQ(n.beatsPlayed, 2);
    Trigger("Duree_Accord_Silence");
    EXPECT_EQ(Beat(1).Status, BeatRest);
}

TEST_F(EditActions, BarMovesStopPlaybackFirstAndTrackNumbersOutOfRangeAreIgnored)
{
    // Bar moves stop playback before moving the cursor.
    Trigger("Bar_Next");
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    Trigger("Bar_First");
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(Song().Cursor.BarNo, 1);

    // A track number beyond the song's tracks leaves the cursor on track 1.
    Trigger("Track_GoTo8");
    EXPECT_EQ(Song().Cursor.TrackNo, 1);
    EXPECT_EQ(stops, 2) << "track moves do not stop playback";
}

} // namespace

namespace {

// The Tools dialogs, answering OK and recording which ran.
struct RecordingToolDialogs : ToolDialogs {
    // Names of the dialogs run, in order, with the assistant's kind number.
    std::vector<std::string> ran;
    bool RunTransposeDialog(int& semitones, bool& all) override
    {
        ran.push_back("transpose");
        semitones = 2;
        all = false;
        return true;
    }
    bool RunFingeringDialog(const cPartition&, int& first, int& last) override
    {
        ran.push_back("fingering");
        first = last = 1;
        return true;
    }
    bool RunStringAssistant(int kind, cPartition&) override
    {
        ran.push_back("assistant " + std::to_string(kind));
        return true;
    }
    // Returns false, as a cancelled dialog would.
    bool RunSpeedTrainerDialog(const cPartition&, bool, TSpeedTrainerValues&) override
    {
        ran.push_back("trainer");
        return false;
    }
};

} // namespace

TEST_F(EditActions, ToolsActionsStopPlaybackAndRunTheirCommands)
{
    RecordingToolDialogs tools;
    InstallToolDialogs(&tools);
    struct Case { const char* action; const char* dialog; int stops; };
    const Case cases[] = {
        {"Tools_Transposer", "transpose", 1},
        {"Tools_PlacementAuto", "fingering", 1},
        {"Tools_AssistantLetRing", "assistant 0", 1},
        {"Tools_AssistantPalmMute", "assistant 1", 1},
        {"Tools_AssistantDynamic", "assistant 2", 1},
        {"Tools_SpeedTrainer", "trainer", 1},
        {"Tools_Redecouper", "", 1},           // its confirmation is refused below
        {"Tools_CheckBarDuration", "", 0},     // the check leaves playback running
    };
    for (const Case& c : cases) {
        tools.ran.clear();
        stops = 0;
        // The script answers No to any confirmation, so re-splitting is refused; cases without a
        // dialog must show exactly one box.
        MessageBoxScript boxes({MR_No});
        Trigger(c.action);
        EXPECT_EQ(stops, c.stops) << c.action;
        if (*c.dialog)
            EXPECT_EQ(tools.ran, (std::vector<std::string>{c.dialog})) << c.action;
        else
            EXPECT_EQ(boxes.Shown().size(), 1u) << c.action;
    }
    // The local dialogs are uninstalled before they go out of scope.
    InstallToolDialogs(nullptr);
}

TEST_F(EditActions, NoteMovesToTheNextFreeStringAndTheBarIsCompleted)
{
    // String 1 holds fret 3 (G4), string 2 is taken: down goes on to string 3 at fret 12.
    Trigger("Note_MoveDown");
    EXPECT_EQ(Note(1).Type, NoteNone);
    EXPECT_EQ(Note(3).Type, NoteNormal);
    EXPECT_EQ(Note(3).Fret, 12);
    EXPECT_EQ(Song().Cursor.StringNo, 3);
    // Up passes the taken string 2 and comes back to string 1.
    Trigger("Note_MoveUp");
    EXPECT_EQ(Note(3).Type, NoteNone);
    EXPECT_EQ(Note(1).Fret, 3);
    EXPECT_EQ(Song().Cursor.StringNo, 1);
    // Bar 1 holds a quarter and a quarter rest: the rest goes and a half and a quarter rest
    // fill the bar, in one undo step.
    const int snapshots = UndoHistory->Count();
    stops = 0;
    Trigger("Tools_CompleterReduire");
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Song().CellAt(1, 1)->BeatCount, 3);
    EXPECT_TRUE(Song().CellAt(1, 1)->Full);
    EXPECT_EQ(UndoHistory->Count(), snapshots + 1);
}
