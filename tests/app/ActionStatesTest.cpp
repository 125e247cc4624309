// The main window's action states and status bar for the cursor's note and beat, written into
// a plain table of components.
#include <QFile>
#include <QHash>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "model/Globals.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "app/ActionStates.h"
#include "settings/LanguageFile.h"

namespace {

// Recorded state of one named action, menu item or toolbar item. The defaults match an item that
// was never touched: enabled, visible, unchecked, no picture (-1). For a split button, shown holds
// the name of the action it currently displays.
struct Component {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    QString hint;
    int image = -1;
    QString shown;
};

// The main window as a table: every name it is asked about exists.
class FakeWindow : public MainWindowTarget {
public:
    // Keyed by component name. Writers and operator[] create missing entries. The const readers go
    // through item(), which never adds to the map.
    std::map<std::string, Component> items;
    // Text last given to each status bar pane by SetStatusText, keyed by pane name.
    std::map<std::string, QString> panes;
    QString glyph;
    // Counts every SetStatusGlyph call, even one that sets the same glyph again, so a test can
    // prove the code skipped a needless repeat.
    int glyphChanges = 0;

    // Tests preset and read components through this. Like std::map::operator[], it creates a
    // default Component for an unknown name.
    Component& operator[](const char* name) { return items[name]; }

    bool Enabled(const char* name) const override { return item(name).enabled; }
    void SetEnabled(const char* name, bool enabled) override { items[name].enabled = enabled; }
    bool Checked(const char* name) const override { return item(name).checked; }
    void SetChecked(const char* name, bool checked) override { items[name].checked = checked; }
    void SetVisible(const char* name, bool visible) override { items[name].visible = visible; }
    void SetHint(const char* name, const QString& hint) override { items[name].hint = hint; }
    // A split button that shows an action reports that action's picture, not its own. After
    // SetShownAction("TBSI_BTHarmonic", "Effet_Note_Harmonic_Nat") it returns the Nat action's
    // image.
    int ImageIndex(const char* name) const override
    {
        const Component& c = item(name);
        if (!c.shown.isEmpty())
            return item(c.shown.toStdString().c_str()).image;
        return c.image;
    }
    void SetImageIndex(const char* name, int index) override { items[name].image = index; }
    // Action names are plain ASCII, so Latin-1 conversion keeps them unchanged for the later
    // lookup in ImageIndex.
    void SetShownAction(const char* split, const char* action) override { items[split].shown = QString::fromLatin1(action); }
    QString ShownAction(const char* split) const override { return item(split).shown; }
    void SetStatusText(const char* pane, const QString& text) override { panes[pane] = text; }
    QString StatusGlyph() const override { return glyph; }
    void SetStatusGlyph(const char* image) override
    {
        glyph = QString::fromLatin1(image);
        ++glyphChanges;
    }

private:
    // For names never written, this returns one shared default Component: enabled, unchecked,
    // image -1. Const queries therefore never grow the map.
    const Component& item(const char* name) const
    {
        static const Component none;
        const auto it = items.find(name);
        return it == items.end() ? none : it->second;
    }
};

// A song of `tracks` tracks and `bars` 4/4 bars; the cursor on bar 1, track 1, beat 1, string 1.
class ActionStatesTest : public ::testing::Test {
protected:
    // Swaps the global language tables for the English label file, so status texts such as
    // "Incomplete bar" can be compared literally. It then builds a one-track, two-bar song and
    // numbers the pictures.
    void SetUp() override
    {
        // Kept so TearDown can put back the globals other tests may depend on.
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        QFile f(QStringLiteral(LB_BIN_DIR "/lbl/English.lbl"));
        // An assertion failing here ends SetUp, so the test body never runs without the English
        // labels.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        LanguageLines = SplitLanguageText(f.readAll());
        // Called only once LanguageLines holds the English lines.
        BuildMessageTable();
        Build(1, 2);
        // Pictures in the order of the window's image list: durations and dynamics in a row.
        const char* durations[] = {"Duree_Note_Ronde", "Duree_Note_Blanche", "Duree_Note_Noire", "Duree_Note_Croche",
                                   "Duree_Note_DCroche", "Duree_Note_TCroche", "Duree_Note_QCroche"};
        // Durations get pictures 50..56, whole note first. The sixteenth reads back as 54 in the
        // duration test.
        for (int i = 0; i < 7; ++i)
            window[durations[i]].image = 50 + i;
        const char* dynamics[] = {"Dynamic_ppp", "Dynamic_pp", "Dynamic_p", "Dynamic_mp",
                                  "Dynamic_mf", "Dynamic_f", "Dynamic_ff", "Dynamic_fff"};
        // Dynamics get pictures 70..77, ppp first. A note dynamic of 3 (p) later shows picture 72,
        // the third one.
        for (int i = 0; i < 8; ++i)
            window[dynamics[i]].image = 70 + i;
        // Effect and tuplet actions get consecutive pictures from 100. Every number is distinct,
        // so comparing a submenu's picture with an action's picture identifies exactly one action.
        int image = 100;
        for (const char* name : {"EffetNote_ShiftSlide", "EffetNote_LegatoSlide", "EffetNote_SlideOutDown",
                                 "EffetNote_SlideOutUp", "EffetNote_SlideIntoBelow", "EffetNote_SlideIntoAbove",
                                 "EffetNote_TremoloP1", "EffetNote_TremoloP2", "EffetNote_TremoloP3",
                                 "Effet_Note_Harmonic_Nat", "Effet_Note_Harmonic_Art5", "Effet_Note_Harmonic_Art7",
                                 "Effet_Note_Harmonic_Art12", "Effet_Note_Harmonic_Tap", "Effet_Note_Harmonic_Pitch",
                                 "Effet_Note_Harmonic_Semi", "Duree_Accord_Triolet_3", "Duree_Accord_Triolet_5"})
            window[name].image = image++;
    }
    void TearDown() override
    {
        // The song is freed before the label globals are restored.
        song.reset();
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
    }

    // Inserts tracks - 1 tracks and bars - 1 bars after what InitNewSong leaves, so Build(3, 32)
    // gives 3 tracks and 32 bars. It replaces any earlier song.
    void Build(int tracks, int bars)
    {
        song = std::make_unique<cPartition>();
        song->InitNewSong();
        for (int t = 1; t < tracks; ++t)
            song->InsertTrackAfter(song->LastTrack());
        for (int b = 1; b < bars; ++b)
            song->InsertBarAfter(song->LastBar());
        // These names are what the status bar's track pane and the Track_GoTo hints show, e.g.
        // "Track 2".
        for (int t = 1; t <= song->TrackCount; ++t)
            song->TrackAt(t)->Name = QStringLiteral("Track %1").arg(t);
        // Every bar is forced to 4/4 and its duration recomputed. The status tests then compare
        // cell totals with 1920, four quarters of 480 as StatusTimeText shows.
        for (int b = 1; b <= song->BarCount; ++b) {
            song->BarAt(b)->Numerator = 4;
            song->BarAt(b)->Denominator = 4;
            song->BarAt(b)->ComputeDuration();
            for (int t = 1; t <= song->TrackCount; ++t)
                ClearCell(*song->CellAt(b, t));
        }
        // Runs after all inserts and clears, so the cursor pointers refer to the finished song.
        song->ResetCursor();
    }

    // The cursor beat made normal with a quarter-note duration and a normal note on string 1.
    cNote& NormalNote()
    {
        // The beat is rewritten in place. Any earlier row's status, duration or tuplet on it is
        // overwritten here.
        cAccord& beat = *song->Cursor.Beat;
        beat.Status = BeatNormal;
        beat.Duration = DurQuarter;
        beat.Tuplet = 1;
        cNote& note = *beat.Note(1);
        note.Type = NoteNormal;
        note.Duration = DurQuarter;
        // 6 is the dynamic that Dynamic_f shows: the sixth of the eight pictures counting from
        // ppp.
        note.Dynamic = 6;
        // -1 means no fingering on either hand.
        note.LeftFinger = -1;
        note.RightFinger = -1;
        // Also points Cursor.Note back at string 1 of the beat. The busy test relies on this to
        // restore a null note slot.
        song->SetCursorString(1);
        return note;
    }

    // A default context means not playing, no snapshots and undo allowed.
    void Update(ActionStateContext context = {}) { UpdateActionStates(window, *song, context); }

    std::unique_ptr<cPartition> song;
    FakeWindow window;

private:
    QStringList savedLines_;
    QStringList savedTable_;
};

} // namespace

TEST_F(ActionStatesTest, EnabledStatesFollowTheCursorNoteAndBeat)
{
    struct Case {
        const char* what;
        uint8_t beatStatus;
        uint8_t noteType;
        bool scratch;
        // expected enabled states
        bool slides, noteDuration, dynamics, deadNote, grace, beatCommands, beatEffects, text;
    };
    // Each row gives the beat status, the note type, and whether the cursor sits on the song's
    // scratch note, followed by the expected enabled states. A rest leaves only dead note, beat
    // commands and text on. An empty beat leaves only dead note.
    const Case cases[] = {
        {"normal note", BeatNormal, NoteNormal, false, true, true, true, true, true, true, true, true},
        {"dead note", BeatNormal, NoteDead, false, false, true, true, true, true, true, true, true},
        {"tie", BeatNormal, NoteTie, false, false, true, false, true, true, true, true, true},
        {"rest", BeatRest, NoteNone, false, false, false, false, true, false, true, false, true},
        {"empty entry beat", BeatEmpty, NoteNone, false, false, false, false, true, false, false, false, false},
        {"scratch note on a normal beat", BeatNormal, NoteNone, true, false, false, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting first stops a row's scratch-note cursor from leaking into the next row.
        song->ResetCursor();
        cAccord& beat = *song->Cursor.Beat;
        beat.Status = c.beatStatus;
        beat.Note(1)->Type = c.noteType;
        // In the scratch row the cursor note is the song's ScratchNote, not the beat's note on
        // string 1.
        song->Cursor.Note = c.scratch ? &song->ScratchNote : beat.Note(1);
        song->ScratchNote.Type = NoteNone;
        Update();
        EXPECT_EQ(window["EffetNote_ShiftSlide"].enabled, c.slides);
        EXPECT_EQ(window["TBSI_Slide"].enabled, c.slides);
        EXPECT_EQ(window["Effet_Note_Harmonic_Semi"].enabled, c.slides);
        EXPECT_EQ(window["Note_MoveUp"].enabled, c.slides);
        EXPECT_EQ(window["Duree_Note_Pointe"].enabled, c.noteDuration);
        EXPECT_EQ(window["TBSI_BTNoteDuration"].enabled, c.noteDuration);
        EXPECT_EQ(window["Dynamic_mf"].enabled, c.dynamics);
        EXPECT_EQ(window["TBSI_Dynamic"].enabled, c.dynamics);
        EXPECT_EQ(window["Dynamic_Accord"].enabled, c.dynamics);
        EXPECT_EQ(window["DoigteMD3"].enabled, c.dynamics);
        EXPECT_EQ(window["EffetNote_DeadNote"].enabled, c.deadNote);
        EXPECT_EQ(window["Duree_Note_Liee"].enabled, c.deadNote);
        EXPECT_EQ(window["EffetNote_Appogiature"].enabled, c.grace);
        EXPECT_EQ(window["Beat_Insert"].enabled, c.beatCommands);
        EXPECT_EQ(window["Beat_CopyBeatToTheEnd"].enabled, c.beatCommands);
        EXPECT_EQ(window["EffetAccord_Tapping"].enabled, c.beatEffects);
        EXPECT_EQ(window["EffetAccord_PickStroke_Down"].enabled, c.beatEffects);
        EXPECT_EQ(window["Accord_Texte"].enabled, c.text);
        // Paste stays enabled whatever the beat and note.
        EXPECT_TRUE(window["Edition_Coller"].enabled);
    }
}

TEST_F(ActionStatesTest, UndoAndRedoFollowTheHistoryUnlessUndoIsOff)
{
    NormalNote();
    struct Case {
        int count, undone;
        bool noUndo;
        bool undo, redo;
    };
    // Rows are {snapshots, undone, undo off, expected undo, expected redo}. They agree with undo
    // needing more than one snapshot left (5 - 3 = 2 enables it, 5 - 4 = 1 does not) and redo
    // needing one undone. NoUndoRedo turns both off.
    const Case cases[] = {
        {1, 0, false, false, false}, {2, 0, false, true, false}, {5, 3, false, true, true},
        {5, 4, false, false, true},  {5, 3, true, false, false}, {0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " snapshots, " << c.undone << " undone");
        ActionStateContext context;
        context.SnapshotCount = c.count;
        context.UndoneCount = c.undone;
        context.NoUndoRedo = c.noUndo;
        Update(context);
        EXPECT_EQ(window["Edition_Annuler"].enabled, c.undo);
        EXPECT_EQ(window["Edition_Retablir"].enabled, c.redo);
    }
}

TEST_F(ActionStatesTest, NothingChangesWhileBusyPlayingOrWithoutANoteSlot)
{
    NormalNote();
    // Preset to disabled, so the check shows whether the update touched it.
    window["Note_NSUp"].enabled = false;
    ActionStateContext playing;
    playing.Playing = true;
    Update(playing);
    EXPECT_FALSE(window["Note_NSUp"].enabled);

    song->Busy = true;
    Update();
    EXPECT_FALSE(window["Note_NSUp"].enabled);
    song->Busy = false;

    // With no note slot under the cursor, the note actions keep their state.
    song->Cursor.Note = nullptr;
    Update();
    EXPECT_FALSE(window["Note_NSUp"].enabled);

    // With the slot restored, the same update enables the action. The earlier unchanged results
    // therefore came from the three guards.
    song->SetCursorString(1);
    Update();
    EXPECT_TRUE(window["Note_NSUp"].enabled);
}

TEST_F(ActionStatesTest, TrackCountAndPercussionEnableTheirActions)
{
    NormalNote();
    Update();
    // With a single track, removing a track is disabled. Without a percussion track, the
    // percussion assistant is disabled.
    EXPECT_FALSE(window["Track_Remove"].enabled);
    EXPECT_FALSE(window["Tools_PercussionAssistant"].enabled);

    // Replaces the song with three tracks of one bar. Percussion is set on track 1, where the
    // cursor sits.
    Build(3, 1);
    song->TrackAt(1)->Percussion = true;
    NormalNote();
    Update();
    EXPECT_TRUE(window["Track_Remove"].enabled);
    EXPECT_TRUE(window["Tools_PercussionAssistant"].enabled);
}

TEST_F(ActionStatesTest, CheckMarksAndToolbarLooksShowTheDurationsOfBeatAndNote)
{
    cNote& note = NormalNote();
    cAccord& beat = *song->Cursor.Beat;
    beat.Duration = DurSixteenth;
    beat.Dotted = true;
    beat.Tuplet = 5;
    note.Duration = DurEighth;
    note.Dotted = true;
    note.Tuplet = 3;
    // The beat durations are enabled by the stop of playback, not by the update.
    window["Duree_Accord_DCroche"].enabled = true;
    Update();
    EXPECT_TRUE(window["Duree_Accord_DCroche"].checked);
    EXPECT_FALSE(window["Duree_Accord_Noire"].checked);
    EXPECT_TRUE(window["Duree_Accord_Pointe"].checked);
    EXPECT_TRUE(window["Duree_Accord_Triolet_5"].checked);
    EXPECT_FALSE(window["Duree_Accord_Triolet_3"].checked);
    EXPECT_TRUE(window["Duree_Note_Croche"].checked);
    EXPECT_TRUE(window["Duree_Note_Pointe"].checked);
    EXPECT_TRUE(window["Duree_Note_XTuplet"].checked);
    EXPECT_TRUE(window["Duree_Note_XTuplet"].enabled);   // beat tuplet above 1, dot enabled

    // The beat's picture follows its duration while the note's pictures follow the note's eighth
    // (53).
    EXPECT_EQ(window["TBSI_BeatDuration"].image, 50 + 4);       // sixteenth: code 2 + 2
    EXPECT_EQ(window["TBSI_BTNoteDuration"].image, 50 + 3);
    EXPECT_EQ(window["TBSI_NoteDuration"].image, 50 + 3);
    // The beat tuplet of 5 makes the tuplet split button display the quintuplet action.
    EXPECT_EQ(window["TBSI_BTDureeAccord"].shown, QStringLiteral("Duree_Accord_Triolet_5"));
    // The note tuplet action takes the picture of the beat's tuplet of 5, not one for the note's
    // own tuplet of 3.
    EXPECT_EQ(window["Duree_Note_XTuplet"].image, window["Duree_Accord_Triolet_5"].image);

    // A disabled duration action is not checked.
    window["Duree_Accord_DCroche"].enabled = false;
    Update();
    EXPECT_FALSE(window["Duree_Accord_DCroche"].checked);

    // A duration out of range (from a file) leaves the pictures as they are.
    beat.Duration = 9;
    note.Duration = -7;
    Update();
    EXPECT_EQ(window["TBSI_BeatDuration"].image, 54);
    EXPECT_EQ(window["TBSI_BTNoteDuration"].image, 53);
}

TEST_F(ActionStatesTest, DynamicsAndFingeringsShowTheCursorNote)
{
    cNote& note = NormalNote();
    note.Dynamic = 3;
    note.LeftFinger = 2;
    note.RightFinger = 0;
    Update();
    EXPECT_TRUE(window["Dynamic_p"].checked);
    EXPECT_FALSE(window["Dynamic_f"].checked);
    // Dynamic 3 maps to the third dynamic picture: 70 + 2.
    EXPECT_EQ(window["TBSI_Dynamic"].image, 70 + 2);
    EXPECT_TRUE(window["DoigteMG2"].checked);
    // Finger 0 is a real fingering, unlike -1, so DoigteMD0 is checked.
    EXPECT_TRUE(window["DoigteMD0"].checked);
    // Both fingering split buttons display the action of the finger just set.
    EXPECT_EQ(window["TBSI_BTDoigteMG"].shown, QStringLiteral("DoigteMG2"));
    EXPECT_EQ(window["TBSI_BTDoigteMD"].shown, QStringLiteral("DoigteMD0"));

    // A tie takes no dynamic: all eight lose their check mark.
    note.Type = NoteTie;
    Update();
    for (const char* d : {"Dynamic_ppp", "Dynamic_p", "Dynamic_fff"})
        EXPECT_FALSE(window[d].checked) << d;
}

TEST_F(ActionStatesTest, EachEffectKindChecksItsOwnActionOnly)
{
    struct Case {
        const char* action;
        const char* submenu;    // the submenu item that takes the action's picture, or nullptr
        const char* split;      // the split button that shows the action, or nullptr
        std::function<void(cEffets_Note&)> set;
    };
    // Each row clears the note's effect record and sets one field. Harmonic values 1, 3, 17 and 22
    // select the Nat, Tap, Art7 and Art12 actions. A trill fret of 0 counts as a trill.
    const Case cases[] = {
        {"EffetNote_ShiftSlide", "TBSI_Slide", nullptr, [](cEffets_Note& e) { e.Slide = 1; }},
        {"EffetNote_LegatoSlide", "TBSI_Slide", nullptr, [](cEffets_Note& e) { e.Slide = 2; }},
        {"EffetNote_SlideOutDown", "TBSI_Slide", nullptr, [](cEffets_Note& e) { e.Slide = 3; }},
        {"EffetNote_SlideOutUp", "TBSI_Slide", nullptr, [](cEffets_Note& e) { e.Slide = 4; }},
        {"EffetNote_SlideIntoBelow", "TBSI_Slide", nullptr, [](cEffets_Note& e) { e.Slide = -1; }},
        {"EffetNote_SlideIntoAbove", "TBSI_Slide", nullptr, [](cEffets_Note& e) { e.Slide = -2; }},
        {"EffetNote_TremoloP2", "TBSI_TremoloP", "TBSI_BTTremoloP", [](cEffets_Note& e) { e.TremoloPicking = 2; }},
        {"Effet_Note_Harmonic_Nat", "TBSI_Harmonic", "TBSI_BTHarmonic", [](cEffets_Note& e) { e.Harmonic = 1; }},
        {"Effet_Note_Harmonic_Tap", "TBSI_Harmonic", "TBSI_BTHarmonic", [](cEffets_Note& e) { e.Harmonic = 3; }},
        {"Effet_Note_Harmonic_Art7", "TBSI_Harmonic", "TBSI_BTHarmonic", [](cEffets_Note& e) { e.Harmonic = 17; }},
        {"Effet_Note_Harmonic_Art12", "TBSI_Harmonic", "TBSI_BTHarmonic", [](cEffets_Note& e) { e.Harmonic = 22; }},
        {"EffetNote_HOPO", nullptr, nullptr, [](cEffets_Note& e) { e.Hammer = true; }},
        {"EffetNote_Trill", nullptr, nullptr, [](cEffets_Note& e) { e.TrillFret = 0; }},
        {"EffetNote_PM", nullptr, nullptr, [](cEffets_Note& e) { e.PalmMute = true; }},
    };
    // Every action the rows can check, plus TremoloP1 and TremoloP3, to prove that only the row's
    // own action is marked.
    const char* all[] = {"EffetNote_ShiftSlide", "EffetNote_LegatoSlide", "EffetNote_SlideOutDown",
                         "EffetNote_SlideOutUp", "EffetNote_SlideIntoBelow", "EffetNote_SlideIntoAbove",
                         "EffetNote_TremoloP1", "EffetNote_TremoloP2", "EffetNote_TremoloP3",
                         "Effet_Note_Harmonic_Nat", "Effet_Note_Harmonic_Tap", "Effet_Note_Harmonic_Art7",
                         "Effet_Note_Harmonic_Art12", "EffetNote_HOPO", "EffetNote_Trill", "EffetNote_PM"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        cNote& note = NormalNote();
        // Dropping the record keeps the previous row's effect from adding a second check mark.
        // EnsureEffects then creates a fresh one.
        note.Effects.reset();
        c.set(note.EnsureEffects());
        Update();
        for (const char* name : all)
            EXPECT_EQ(window[name].checked, std::string(name) == c.action) << name;
        if (c.submenu) {
            // Works only because SetUp gave every effect action its own picture number.
            EXPECT_EQ(window[c.submenu].image, window[c.action].image);
        }
        if (c.split) {
            EXPECT_EQ(window[c.split].shown, QString::fromLatin1(c.action));
        }
    }
    // A trill fret of -1 is no trill; no effect record unchecks everything.
    cNote& note = NormalNote();
    note.EnsureEffects().TrillFret = -1;
    Update();
    EXPECT_FALSE(window["EffetNote_Trill"].checked);
    note.Effects.reset();
    Update();
    for (const char* name : all)
        EXPECT_FALSE(window[name].checked) << name;
}

TEST_F(ActionStatesTest, BarAndBeatAttachmentsShowTheirCheckMarks)
{
    NormalNote();
    cMesure& bar = *song->BarAt(1);
    bar.RepeatStart = true;
    // Any nonzero repeat close count checks the bar's end-repeat action.
    bar.RepeatClose = 2;
    cAccord& beat = *song->Cursor.Beat;
    // Only the presence of a text record is set, and that alone checks Accord_Texte.
    beat.Texte = std::make_unique<cTexte>();
    beat.Effets = std::make_unique<cEffets_Accord>();
    // TapSlapPop 2 selects slap, not tapping. PickStroke 2 selects the down pick stroke.
    beat.Effets->TapSlapPop = 2;
    beat.Effets->StrokeUp = 3;
    beat.Effets->PickStroke = 2;
    Update();
    EXPECT_TRUE(window["Mesure_RenvDeb"].checked);
    EXPECT_TRUE(window["Mesure_RenvFin"].checked);
    EXPECT_FALSE(window["Mesure_Repet"].checked);
    EXPECT_FALSE(window["Mesure_DoubleBarre"].checked);
    EXPECT_TRUE(window["Accord_Texte"].checked);
    EXPECT_FALSE(window["Accord_Diagramme"].checked);
    EXPECT_TRUE(window["EffetAccord_Slap"].checked);
    EXPECT_FALSE(window["EffetAccord_Tapping"].checked);
    // The stroke actions are checked by the stroke each makes: "BrushDown" makes the up stroke.
    EXPECT_TRUE(window["EffetAccord_BrushDown"].checked);
    EXPECT_FALSE(window["EffetAccord_BrushUp"].checked);
    EXPECT_TRUE(window["EffetAccord_PickStroke_Down"].checked);
    EXPECT_FALSE(window["EffetAccord_PickStroke_Up"].checked);
    // Swapping to a down stroke swaps the two brush marks.
    beat.Effets->StrokeUp = 0;
    beat.Effets->StrokeDown = 4;
    Update();
    EXPECT_TRUE(window["EffetAccord_BrushUp"].checked);
    EXPECT_FALSE(window["EffetAccord_BrushDown"].checked);
}

TEST_F(ActionStatesTest, PlaybackSwitchesTheEditingCommandsOffAndBackOn)
{
    NormalNote();
    Update();
    // Marks preset on the bar, beat duration, note effect and beat effect actions, to see which
    // ones disabling clears.
    window["Mesure_RenvDeb"].checked = true;
    window["Duree_Accord_Noire"].checked = true;
    window["EffetNote_Vibrato"].checked = true;
    window["EffetAccord_HarmN"].checked = true;
    // Disabling covers editing, durations, effects, dynamics, fingerings, undo and tools, whatever
    // the cursor note.
    SetEditingEnabled(window, *song, false);
    for (const char* name : {"Mesure_KeySignature", "Edition_Coller", "Beat_Link", "Duree_Accord_Noire",
                             "Duree_Accord_Triolet_3", "EffetNote_Vibrato", "Dynamic_mf", "DoigteMG1",
                             "TBSI_Slide", "Edition_Annuler", "EffetAccord_HarmA", "Tools_PercussionAssistant"})
        EXPECT_FALSE(window[name].enabled) << name;
    EXPECT_FALSE(window["Mesure_RenvDeb"].checked);
    EXPECT_FALSE(window["Duree_Accord_Noire"].checked);
    EXPECT_FALSE(window["EffetNote_Vibrato"].checked);
    EXPECT_TRUE(window["EffetAccord_HarmN"].checked);   // disabled, its mark kept

    // While playing the update changes nothing.
    ActionStateContext playing;
    playing.Playing = true;
    Update(playing);
    EXPECT_FALSE(window["EffetNote_Vibrato"].enabled);

    // Re-enabling turns on the general editing commands. Actions that depend on the cursor note,
    // such as vibrato, wait for the next update.
    SetEditingEnabled(window, *song, true);
    for (const char* name : {"Mesure_KeySignature", "Edition_Coller", "Beat_Link", "Duree_Accord_Noire",
                             "Duree_Accord_Triolet_3", "Duree_Accord_Silence", "EffetNote_DeadNote", "Accord_Diagramme"})
        EXPECT_TRUE(window[name].enabled) << name;
    EXPECT_FALSE(window["EffetNote_Vibrato"].enabled);   // back with the next update
    Update();
    EXPECT_TRUE(window["EffetNote_Vibrato"].enabled);
}

TEST(ActionStatesText, PositionAndTimeTexts)
{
    // The bar number and bar count are padded to three digits, and 1024 is not cut. The time is
    // ticks / 480 with three decimals: 1800 gives 3.750, 1920 gives 4.000.
    EXPECT_EQ(StatusPositionText(7, 32), QStringLiteral("007 : 032"));
    EXPECT_EQ(StatusPositionText(1, 1024), QStringLiteral("001 : 1024"));
    EXPECT_EQ(StatusTimeText(1800, 1920), QStringLiteral("3.750 : 4.000"));
    EXPECT_EQ(StatusTimeText(0, 1440), QStringLiteral("0.000 : 3.000"));

    struct Case {
        double cell, bar;
        bool full;
        const char* glyph;
    };
    // Shorter cell, incomplete. Longer, too long. Equal and full, complete. Equal but not full, no
    // glyph (nullptr).
    const Case cases[] = {
        {1800, 1920, false, "Img_Mesure_Incomplete"},
        {2040, 1920, false, "Img_Mesure_Depassee"},
        {1920, 1920, true, "Img_Mesure_Complete"},
        {1920, 1920, false, nullptr},
        // Within a thousandth of a quarter the lengths count as equal.
        {1920.0 + 0.1, 1920, true, "Img_Mesure_Complete"},
    };
    for (const Case& c : cases) {
        const char* glyph = StatusBarGlyph(c.cell, c.bar, c.full);
        // A null glyph compares as an empty string, so the nullptr row can be checked.
        EXPECT_EQ(QString::fromLatin1(glyph ? glyph : ""), QString::fromLatin1(c.glyph ? c.glyph : ""))
            << c.cell << " / " << c.bar;
    }
}

TEST_F(ActionStatesTest, StatusBarShowsPositionTimeTrackAndCompleteness)
{
    // 32 bars and cursor bar 7 give the position "007 : 032".
    Build(3, 32);
    song->SetCursorTrack(2);
    song->SetCursorBar(7);
    song->SetCursorBeat(1);
    cMesurePiste& cell = *song->Cursor.Cell;
    // One sixteenth short of the 4/4 bar.
    cell.Total = 1800;
    cell.Full = false;
    UpdateStatusBar(window, *song);
    EXPECT_EQ(window.panes["Status_Pos"], QStringLiteral("007 : 032"));
    EXPECT_EQ(window.panes["Status_Time"], QStringLiteral("3.750 : 4.000"));
    EXPECT_EQ(window.panes["Status_Track"], QStringLiteral("Track 2"));
    EXPECT_EQ(window.panes["Status_BarIs"], QStringLiteral("Incomplete bar"));
    EXPECT_EQ(window.glyph, QStringLiteral("Img_Mesure_Incomplete"));
    // On track 2 of 3, next and previous are both enabled. GoTo items are shown up to track 3
    // only, each hinted with its track name.
    EXPECT_TRUE(window["Track_GoToN"].enabled);
    EXPECT_TRUE(window["Track_GoToP"].enabled);
    EXPECT_TRUE(window["Track_GoTo3"].visible);
    EXPECT_FALSE(window["Track_GoTo4"].visible);
    EXPECT_FALSE(window["Track_GoTo8"].visible);
    EXPECT_EQ(window["Track_GoTo3"].hint, QStringLiteral("Track 3"));
    // Only the cursor's track has its GoTo item checked.
    EXPECT_TRUE(window["Track_GoTo2"].checked);
    EXPECT_FALSE(window["Track_GoTo1"].checked);

    // The same glyph again is not set again.
    const int changes = window.glyphChanges;
    UpdateStatusBar(window, *song);
    EXPECT_EQ(window.glyphChanges, changes);

    cell.Total = 1920;
    cell.Full = true;
    UpdateStatusBar(window, *song);
    EXPECT_EQ(window.panes["Status_BarIs"], QStringLiteral("Complete bar"));
    EXPECT_EQ(window.glyph, QStringLiteral("Img_Mesure_Complete"));

    cell.Total = 2400;
    cell.Full = false;
    UpdateStatusBar(window, *song);
    EXPECT_EQ(window.panes["Status_BarIs"], QStringLiteral("Bar too long"));

    // Neither shorter nor longer, yet not full: no text, the glyph stays.
    cell.Total = 1920;
    UpdateStatusBar(window, *song);
    EXPECT_EQ(window.panes["Status_BarIs"], QString());
    // The glyph from the 2400-tick update stays because no new glyph is set.
    EXPECT_EQ(window.glyph, QStringLiteral("Img_Mesure_Depassee"));

    // On the last track, "go to next track" is disabled.
    song->SetCursorTrack(3);
    UpdateStatusBar(window, *song);
    EXPECT_FALSE(window["Track_GoToN"].enabled);
}
