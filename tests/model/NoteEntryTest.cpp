// Note entry and beat editing at the cursor: fret digits, staff notes, percussion notes, dead
// notes, ties, rests, linked beats, semitone steps, deleting, inserting and copying beats,
// durations, dynamics and fingering.

#include "tests/model/EditFrameFixture.h"
#include "tests/model/ModelTestUtil.h"

using namespace edittest;

namespace {

class NoteEntryTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        EnsureBars(2);
        History().Clear();
        History().PushSnapshot(true);
    }
    // Types a sequence of keys: digits, 'R' (Right) and 'L' (Left).
    void Type(const std::string& keys)
    {
        for (char k : keys) {
            if (k == 'R')
                Song().Navigate(3, 2, 0);
            else if (k == 'L')
                Song().Navigate(3, 1, 0);
            else
                Song().EnterFretDigit(k - '0', false);
        }
    }
    // Sets up a middle beat and a last beat in bar 1, the cursor on the first.
    void TwoBeats()
    {
        FillCell(1, 1, 0, {{{1, 5}}, {{2, 7}}});
        Commit();
        PlaceCursor(1, 1, 1);
    }
    // The song as it stands becomes the history's only state.
    void Commit()
    {
        History().Clear();
        History().PushSnapshot(true);
    }
};

TEST_F(NoteEntryTest, FretDigits)
{
    struct Case {
        const char* track;   // "guitar", "percussion", "banjo"
        int string;
        std::string keys;
        std::vector<int> frets;   // frets of beats 1, 2, ... of bar 1 on that string
    };
    const std::vector<Case> cases = {
        {"guitar", 1, "12", {12}},
        {"guitar", 1, "30", {30}},
        {"guitar", 1, "35", {5}},
        {"guitar", 1, "4", {4}},
        {"guitar", 1, "45", {5}},
        {"guitar", 1, "123", {3}},
        {"guitar", 1, "2R5", {2, 5}},
        {"guitar", 1, "0", {0}},
        {"guitar", 3, "29", {29}},
        {"percussion", 1, "42", {42}},
        {"percussion", 1, "35", {35}},
        {"banjo", 5, "1", {6}},
        {"banjo", 5, "3", {8}},
        {"banjo", 5, "30", {30}},
        {"banjo", 5, "32", {7}},
        {"banjo", 5, "12", {12}},
        {"banjo", 5, "25", {25}},
        {"banjo", 5, "7", {7}},
        {"banjo", 5, "0", {0}},
        {"banjo", 5, "5", {10}},
        {"banjo", 4, "12", {12}},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.track) + " string " + std::to_string(c.string) + " keys " + c.keys;
        FillCell(1, 1, 0, {{}});
        BeatAt(1, 1).Status = BeatEmpty;
        Track().Percussion = std::string(c.track) == "percussion";
        Track().Banjo = std::string(c.track) == "banjo";
        PlaceCursor(1, 1, c.string);
        Type(c.keys);
        for (size_t i = 0; i < c.frets.size(); ++i) {
            const cNote& n = NoteAt(1, int(i) + 1, c.string);
            EXPECT_EQ(n.Type, NoteNormal) << what;
            EXPECT_EQ(n.Fret, c.frets[i]) << what;
            EXPECT_EQ(BeatAt(1, int(i) + 1).Status, BeatNormal) << what;
        }
    }
}

TEST_F(NoteEntryTest, EachDigitIsItsOwnUndoStep)
{
    Type("12");
    EXPECT_EQ(History().Count(), 3);
    History().Undo();
    EXPECT_EQ(NoteAt(1, 1, 1).Fret, 1);
    EXPECT_FALSE(Song().PendingSecondDigit);   // an undo never leaves a digit pending
    Type("5");
    EXPECT_EQ(NoteAt(1, 1, 1).Fret, 5);
}

TEST_F(NoteEntryTest, PendingDigitIsDroppedByOtherEditsAndByTheCaller)
{
    Type("1");
    Song().SetDynamic(4);
    Type("2");
    EXPECT_EQ(NoteAt(1, 1, 1).Fret, 2);
    Song().EnterFretDigit(1, true);   // the caller asks for a single digit
    Type("2");
    EXPECT_EQ(NoteAt(1, 1, 1).Fret, 2);
}

TEST_F(NoteEntryTest, DigitOnAnAbsentNoteTakesTheDefaultDynamic)
{
    Config->DefaultDynamic = 3;
    Type("5");
    EXPECT_EQ(NoteAt(1, 1, 1).Dynamic, 3);
    NoteAt(1, 1, 1).Dynamic = 7;
    Type("6");   // an existing note keeps its dynamic
    EXPECT_EQ(NoteAt(1, 1, 1).Dynamic, 7);
}

TEST_F(NoteEntryTest, DynamicsOnTheWholeBeatThenFretAndStaffEntry)
{
    rec.dynamicAccord = true;
    Config->DefaultDynamic = 6;
    Song().SetDynamic(2);
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(NoteAt(1, 1, s).Dynamic, 2) << s;
    // A fret typed on an absent slot replaces it with the default dynamic...
    PlaceCursor(1, 1, 1);
    Type("3");
    EXPECT_EQ(NoteAt(1, 1, 1).Dynamic, 6);
    // ... a staff-row entry keeps it.
    Song().Cursor.StringNo = -35;   // C: string 2 at fret 1
    Song().EnterOrDeleteStaffNote(1);
    EXPECT_EQ(NoteAt(1, 1, 2).Type, NoteNormal);
    EXPECT_EQ(NoteAt(1, 1, 2).Dynamic, 2);

    rec.dynamicAccord = false;
    PlaceCursor(1, 1, 1);
    Song().SetDynamic(8);
    EXPECT_EQ(NoteAt(1, 1, 1).Dynamic, 8);
    EXPECT_EQ(NoteAt(1, 1, 2).Dynamic, 2);
}

TEST_F(NoteEntryTest, StaffEntryFindsTheString)
{
    struct Case {
        int capo;
        bool string2Taken;
        int position;
        int string;   // 0: no string can play it
        int fret;
    };
    const std::vector<Case> cases = {
        {0, false, 35, 2, 1},   // C4: string 2 at fret 1
        {0, true, 35, 3, 5},    // string 2 holds a note: string 3 at fret 5
        {2, false, 35, 3, 3},   // capo 2: pitch 58
        {0, false, 22, 0, 0},   // D2 (MIDI 38) is below the open low E
        {0, false, 58, 0, 0},   // E8 (MIDI 100) is above fret 30 of string 1
        {0, false, 54, 1, 29},  // A6 (MIDI 93): string 1 at fret 29
    };
    for (const auto& c : cases) {
        FillCell(1, 1, 0, {{}});
        BeatAt(1, 1).Status = BeatEmpty;
        if (c.string2Taken) {
            BeatAt(1, 1).Status = BeatNormal;
            NoteAt(1, 1, 2).Type = NoteNormal;
            NoteAt(1, 1, 2).Fret = 9;
        }
        Track().Capo = c.capo;
        PlaceCursor(1, 1, -c.position);
        const int before = History().Count();
        Song().EnterOrDeleteStaffNote(1);
        if (c.string == 0) {
            EXPECT_EQ(History().Count(), before) << c.position;
            EXPECT_FALSE(rec.Has("Play")) << c.position;
            EXPECT_EQ(Song().Cursor.StringNo, -c.position);
            continue;
        }
        EXPECT_EQ(NoteAt(1, 1, c.string).Type, NoteNormal) << c.position;
        EXPECT_EQ(NoteAt(1, 1, c.string).Fret, c.fret) << c.position;
        EXPECT_EQ(Song().Cursor.StringNo, -c.position);
        EXPECT_EQ(Song().Cursor.Note, BeatAt(1, 1).Note(c.string));
        EXPECT_TRUE(rec.Has("Play"));
    }
}

TEST_F(NoteEntryTest, StaffDeleteRemovesTheNoteShown)
{
    TwoBeats();
    Song().Navigate(5, 0, 0);   // string 1 at fret 5: A4, position 40
    ASSERT_EQ(Song().Cursor.StringNo, -40);
    Song().EnterOrDeleteStaffNote(2);
    EXPECT_EQ(NoteAt(1, 1, 1).Type, NoteNone);
    EXPECT_EQ(BeatAt(1, 1).Status, BeatRest);   // a beat follows: the emptied beat is a rest
    EXPECT_EQ(Song().Cursor.StringNo, -40);
    EXPECT_EQ(Song().Cursor.Note, &Song().ScratchNote);
    EXPECT_EQ(History().Count(), 2);
    // Nothing shown at the cursor: nothing at all happens.
    rec.calls.clear();
    Song().EnterOrDeleteStaffNote(2);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(NoteEntryTest, PercussionNote)
{
    Track().Percussion = true;
    PlaceCursor(1, 1, 2);
    Song().PendingSecondDigit = true;
    Song().EnterPercussionNote(38, 4);
    EXPECT_EQ(NoteAt(1, 1, 2).Type, NoteNormal);
    EXPECT_EQ(NoteAt(1, 1, 2).Fret, 38);
    EXPECT_EQ(NoteAt(1, 1, 2).PercussionVariant, 4);
    EXPECT_EQ(BeatAt(1, 1).Status, BeatNormal);
    EXPECT_FALSE(Song().PendingSecondDigit);
    EXPECT_FALSE(rec.Has("Play"));   // the caller plays it
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(NoteEntryTest, DeadNoteAndTie)
{
    TwoBeats();
    cNote& n = NoteAt(1, 1, 1);
    n.EnsureEffects().Vibrato = true;
    n.Ghost = true;
    n.LeftFinger = 2;
    n.Dynamic = 3;
    Song().ToggleDeadNote();
    EXPECT_EQ(n.Type, NoteDead);
    EXPECT_EQ(n.Fret, 5);          // the fret is left as it was
    EXPECT_EQ(n.Effects, nullptr);
    EXPECT_FALSE(n.Ghost);
    Song().ToggleDeadNote();       // a second use leaves it dead
    EXPECT_EQ(n.Type, NoteDead);

    PlaceCursor(1, 2, 3);
    cNote& t = NoteAt(1, 2, 3);
    t.Accent = true;
    t.RightFinger = 1;
    t.PercussionVariant = 2;
    Song().ToggleTie();
    EXPECT_EQ(t.Type, NoteTie);
    EXPECT_FALSE(t.Accent);
    EXPECT_EQ(t.RightFinger, -1);
    EXPECT_EQ(t.Dynamic, 6);
    EXPECT_EQ(t.PercussionVariant, 0);
    EXPECT_EQ(BeatAt(1, 2).Status, BeatNormal);
}

TEST_F(NoteEntryTest, RestClearsTheBeat)
{
    TwoBeats();
    BeatAt(1, 1).Effets = std::make_unique<cEffets_Accord>();
    BeatAt(1, 1).Effets->FadeIn = true;
    Song().SetRest(false);
    EXPECT_EQ(BeatAt(1, 1).Status, BeatRest);
    EXPECT_EQ(BeatAt(1, 1).Effets, nullptr);
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(NoteAt(1, 1, s).Type, NoteNone);
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(NoteEntryTest, DeletingNotes)
{
    // The only note of a middle beat: the beat becomes a rest, in one undo step.
    TwoBeats();
    Song().DeleteNoteAtCursor(false);
    EXPECT_EQ(BeatAt(1, 1).Status, BeatRest);
    EXPECT_EQ(History().Count(), 2);
    History().Undo();
    EXPECT_EQ(NoteAt(1, 1, 1).Type, NoteNormal);

    // The only note of the last beat: an empty beat stays.
    PlaceCursor(1, 2, 2);
    Song().DeleteNoteAtCursor(false);
    EXPECT_EQ(BeatAt(1, 2).Status, BeatEmpty);
    EXPECT_EQ(Cell(1).BeatCount, 2);

    // One of two notes: the beat stays normal.
    FillCell(1, 1, 0, {{{1, 5}, {2, 6}}, {{2, 7}}});
    PlaceCursor(1, 1, 2);
    Song().DeleteNoteAtCursor(false);
    EXPECT_EQ(BeatAt(1, 1).Status, BeatNormal);
    EXPECT_EQ(NoteAt(1, 1, 2).Type, NoteNone);

    // On a rest the beat itself goes.
    FillCell(1, 1, 0, {{}, {{2, 7}}});
    PlaceCursor(1, 1, 1);
    Song().DeleteNoteAtCursor(false);
    EXPECT_EQ(Cell(1).BeatCount, 1);
    EXPECT_EQ(NoteAt(1, 1, 2).Fret, 7);
}

TEST_F(NoteEntryTest, DeletingBeats)
{
    FillCell(1, 1, 0, {{{1, 1}}, {{1, 2}}, {{1, 3}}});
    PlaceCursor(1, 2, 1);
    Song().DeleteBeat(false);
    EXPECT_EQ(Cell(1).BeatCount, 2);
    EXPECT_EQ(Where(), (std::vector<int>{1, 1, 2, 1}));
    EXPECT_EQ(Song().Cursor.Note->Fret, 3);
    ExpectCursorConsistent();
    EXPECT_DOUBLE_EQ(Cell(1).Total, 960);

    PlaceCursor(1, 2, 1);   // the last beat is emptied, not removed
    Song().DeleteBeat(false);
    EXPECT_EQ(Cell(1).BeatCount, 2);
    EXPECT_EQ(BeatAt(1, 2).Status, BeatEmpty);
    EXPECT_EQ(BeatAt(1, 2).NoteCount, 6);
    ExpectCursorConsistent();
}

TEST_F(NoteEntryTest, InsertingBeats)
{
    FillCell(1, 1, 2, {{{1, 1}}, {{1, 2}}});
    BeatAt(1, 2).Dotted = true;
    BeatAt(1, 2).Tuplet = 3;
    BeatAt(1, 2).ComputeTicks(false);
    PlaceCursor(1, 2, 1);
    Song().InsertBeat();
    ASSERT_EQ(Cell(1).BeatCount, 3);
    const cAccord& inserted = BeatAt(1, 2);
    EXPECT_EQ(Song().Cursor.Beat, &inserted);
    EXPECT_EQ(inserted.Status, BeatRest);
    EXPECT_EQ(inserted.Duration, 2);
    EXPECT_TRUE(inserted.Dotted);
    EXPECT_EQ(inserted.Tuplet, 3);
    EXPECT_DOUBLE_EQ(inserted.Ticks, 120);
    EXPECT_DOUBLE_EQ(inserted.Notes[0].Ticks, 120);
    EXPECT_EQ(NoteAt(1, 3, 1).Fret, 2);
    EXPECT_EQ(History().Count(), 2);

    // On an empty beat nothing is inserted, but the song is marked modified and a snapshot taken.
    PlaceCursor(2, 1, 1);
    Song().ClearModified();
    Song().InsertBeat();
    EXPECT_EQ(Cell(2).BeatCount, 1);
    EXPECT_TRUE(Song().Modified);
    EXPECT_EQ(History().Count(), 3);
}

TEST_F(NoteEntryTest, CopyingABeatToTheEnd)
{
    FillCell(1, 1, 1, {{{1, 1}}, {{1, 2}}});
    BeatAt(1, 1).Diagramme = std::make_unique<cDiagramme>();
    BeatAt(1, 1).Texte = std::make_unique<cTexte>();
    PlaceCursor(1, 1, 1);
    Song().CopyBeatToEnd();
    ASSERT_EQ(Cell(1).BeatCount, 3);
    EXPECT_EQ(NoteAt(1, 3, 1).Fret, 1);
    EXPECT_EQ(BeatAt(1, 3).Diagramme, nullptr);
    EXPECT_NE(BeatAt(1, 3).Texte, nullptr);
    EXPECT_EQ(Song().Cursor.BeatNo, 2);   // one beat on
    ExpectCursorConsistent();
    EXPECT_DOUBLE_EQ(Cell(1).Total, 720);

    PlaceCursor(2, 1, 1);   // an empty beat is not copied
    Song().CopyBeatToEnd();
    EXPECT_EQ(Cell(2).BeatCount, 1);
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(NoteEntryTest, LinkingABeat)
{
    // The last beat of bar 1 holds notes on strings 1 (normal), 2 (tie) and 3 (dead).
    FillCell(1, 1, 0, {{{4, 4}}, {{1, 5}, {2, 5}, {3, 5}}});
    NoteAt(1, 2, 2).Type = NoteTie;
    NoteAt(1, 2, 3).Type = NoteDead;
    FillCell(2, 1, 0, {{{2, 9}}});
    PlaceCursor(2, 1, 1);
    Song().LinkBeat();
    EXPECT_EQ(NoteAt(2, 1, 1).Type, NoteTie);
    EXPECT_EQ(NoteAt(2, 1, 2).Type, NoteNormal);   // this beat has a note there
    EXPECT_EQ(NoteAt(2, 1, 2).Fret, 9);
    EXPECT_EQ(NoteAt(2, 1, 3).Type, NoteNone);     // a dead note is not continued
    EXPECT_EQ(NoteAt(2, 1, 4).Type, NoteNone);
    EXPECT_EQ(History().Count(), 2);

    // The first beat of the song has nothing to continue: nothing happens.
    PlaceCursor(1, 1, 1);
    rec.calls.clear();
    Song().LinkBeat();
    EXPECT_EQ(NoteAt(1, 1, 1).Type, NoteNone);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(NoteEntryTest, SemitoneSteps)
{
    struct Case {
        int fret;
        int direction;
        int result;   // -1: refused
    };
    for (const Case c : {Case{5, 1, 6}, Case{5, 2, 4}, Case{0, 2, -1}, Case{30, 1, -1}, Case{29, 1, 30}}) {
        FillCell(1, 1, 0, {{{1, c.fret}}});
        PlaceCursor(1, 1, 1);
        const int before = History().Count();
        Song().MoveNoteString(c.direction);
        if (c.result < 0) {
            EXPECT_EQ(NoteAt(1, 1, 1).Fret, c.fret);
            EXPECT_EQ(History().Count(), before);
            EXPECT_EQ(Song().Cursor.StringNo, 1);
            continue;
        }
        EXPECT_EQ(NoteAt(1, 1, 1).Fret, c.result);
        // The cursor ends on the staff row at the note's new position.
        EXPECT_EQ(Song().Cursor.Note, BeatAt(1, 1).Note(1));
        EXPECT_EQ(Song().Cursor.StringNo, -BeatAt(1, 1).StaffPositionOfString(1));
        EXPECT_TRUE(rec.Has("Play"));
    }
}

TEST_F(NoteEntryTest, Durations)
{
    FillCell(1, 1, 0, {{{1, 1}, {2, 2}}});
    PlaceCursor(1, 1, 1);
    Song().SetDuration(0, 0, 1);
    EXPECT_DOUBLE_EQ(BeatAt(1, 1).Ticks, 240);
    EXPECT_DOUBLE_EQ(NoteAt(1, 1, 2).Ticks, 240);
    Song().SetDuration(0, 1, 0);
    EXPECT_DOUBLE_EQ(BeatAt(1, 1).Ticks, 360);
    Song().SetDuration(0, 2, 3);
    EXPECT_DOUBLE_EQ(BeatAt(1, 1).Ticks, 240);
    EXPECT_DOUBLE_EQ(Cell(1).Total, 240);

    // The note's own duration.
    Song().SetDuration(1, 0, 0);
    EXPECT_EQ(NoteAt(1, 1, 1).Duration, 0);
    EXPECT_TRUE(NoteAt(1, 1, 1).OwnDuration);
    EXPECT_FALSE(NoteAt(1, 1, 2).OwnDuration);
    Song().SetDuration(1, 2, 0);   // tuplet 3 (the beat's) -> 1
    EXPECT_EQ(NoteAt(1, 1, 1).Tuplet, 1);
    Song().SetDuration(1, 2, 0);   // 1 -> the beat's tuplet
    EXPECT_EQ(NoteAt(1, 1, 1).Tuplet, 3);

    // While a selection plays, the beat's duration is not changed.
    Song().Selection.Active = true;
    Song().SetDuration(0, 0, -2);
    EXPECT_EQ(BeatAt(1, 1).Duration, 1);
}

TEST_F(NoteEntryTest, Fingering)
{
    FillCell(1, 1, 0, {{{1, 1}}});
    PlaceCursor(1, 1, 1);
    Song().SetLeftFingering(2);
    EXPECT_EQ(NoteAt(1, 1, 1).LeftFinger, 2);
    Song().SetLeftFingering(2);
    EXPECT_EQ(NoteAt(1, 1, 1).LeftFinger, -1);
    Song().SetRightFingering(0);
    EXPECT_EQ(NoteAt(1, 1, 1).RightFinger, 0);
    Song().SetRightFingering(3);
    EXPECT_EQ(NoteAt(1, 1, 1).RightFinger, 3);
    EXPECT_EQ(History().Count(), 5);
}

TEST_F(NoteEntryTest, EditingFromTheEmptyScratchNoteChangesNothing)
{
    PlaceCursor(1, 1, -34);   // on the staff with no note there
    for (auto run : std::vector<std::function<void()>>{
             [&] { Song().EnterFretDigit(5, false); }, [&] { Song().ToggleDeadNote(); },
             [&] { Song().ToggleTie(); }, [&] { Song().MoveNoteString(1); },
             [&] { Song().SetLeftFingering(1); }, [&] { Song().EnterPercussionNote(36, 0); }}) {
        run();
    }
    EXPECT_EQ(Song().ScratchNote.Type, NoteNone);
    EXPECT_EQ(BeatAt(1, 1).Status, BeatEmpty);
    EXPECT_EQ(History().Count(), 1);
}

} // namespace
