// The undo history: five whole-song snapshots, four steps back, redo states dropped by a new
// edit, the cursor put back where the undone edit began, and the option that turns undo off.

#include "tests/model/EditFrameFixture.h"
#include "tests/model/ModelTestUtil.h"

using namespace edittest;

namespace {

class UndoTest : public EditTest {
protected:
    // One edit: the digit typed as a fret on the cursor note (a one-digit fret, no pending digit).
    void TypeFret(int digit)
    {
        Song().EnterFretDigit(digit, true);
    }
    int FretAtCursor() const { return CurrentSong->Cursor.Note->Fret; }
};

TEST_F(UndoTest, FirstSnapshotLeavesUndoAndRedoDisabled)
{
    EXPECT_EQ(History().Count(), 1);
    EXPECT_FALSE(History().CanUndo());
    EXPECT_FALSE(History().CanRedo());
    // Undo without a step back changes nothing.
    History().Undo();
    EXPECT_EQ(History().Count(), 1);
    EXPECT_EQ(History().Undone(), 0);
}

TEST_F(UndoTest, SixEditsLeaveFourStepsBack)
{
    for (int d = 4; d <= 9; ++d)
        TypeFret(d);
    EXPECT_EQ(History().Count(), cUndoRedo::MaxSnapshots);
    EXPECT_TRUE(rec.Has("UndoOn"));

    // The snapshots hold frets 9, 8, 7, 6, 5 (fret 4 and the empty song are gone).
    for (int expected : {8, 7, 6, 5}) {
        ASSERT_TRUE(History().CanUndo());
        History().Undo();
        EXPECT_EQ(FretAtCursor(), expected);
        EXPECT_EQ(Song().Cursor.Note->Type, NoteNormal);
    }
    EXPECT_FALSE(History().CanUndo());
    EXPECT_EQ(rec.calls.back(), "RedoOn");
    History().Undo();   // refused
    EXPECT_EQ(FretAtCursor(), 5);
    EXPECT_EQ(History().Undone(), 4);

    // And forward again to the newest state.
    for (int expected : {6, 7, 8, 9}) {
        ASSERT_TRUE(History().CanRedo());
        History().Redo();
        EXPECT_EQ(FretAtCursor(), expected);
    }
    EXPECT_FALSE(History().CanRedo());
    EXPECT_EQ(modeltest::GridProblems(Song()), "");
}

TEST_F(UndoTest, NewEditAfterUndoDropsTheRedoStates)
{
    TypeFret(4);
    TypeFret(5);
    History().Undo();
    EXPECT_TRUE(History().CanRedo());
    EXPECT_EQ(FretAtCursor(), 4);

    rec.calls.clear();
    TypeFret(7);
    EXPECT_FALSE(History().CanRedo());
    EXPECT_EQ(History().Undone(), 0);
    EXPECT_TRUE(rec.Has("RedoOff"));
    EXPECT_EQ(History().Count(), 3);   // empty song, fret 4, fret 7
    // The state shown before the new edit is now snapshot 2.
    EXPECT_EQ(History().Snapshot(2)->CellAt(1, 1)->Beat(1)->Note(1)->Fret, 4);
    History().Undo();
    EXPECT_EQ(FretAtCursor(), 4);
}

TEST_F(UndoTest, UndoPutsTheCursorBackAndMarksTheSongModified)
{
    EnsureBars(3);
    FillCell(2, 1, 0, {{{1, 0}}, {{2, 2}}, {{3, 3}}, {{4, 4}}});
    History().Clear();
    History().PushSnapshot(true);
    Song().ClearModified();
    Song().Pristine = false;

    PlaceCursor(2, 3, 4);
    TypeFret(9);
    PlaceCursor(3, 1, 1);   // the cursor moves on after the edit
    Song().ClearModified();
    rec.calls.clear();

    History().Undo();
    EXPECT_EQ(Where(), (std::vector<int>{2, 1, 3, 4}));
    ExpectCursorConsistent();
    EXPECT_EQ(Song().Cursor.Note->Type, NoteNone);
    EXPECT_TRUE(Song().Modified);
    EXPECT_TRUE(rec.Has("SaveOn"));
    // The views are brought in line with the restored song.
    for (const char* call : {"MarkerMenus", "TempoCaption 120", "CountVisible", "TrackChanged 1", "PanelHeight",
                             "ForceRepaint", "Paint", "MixFill", "MixSync", "Grid", "GridHeader"})
        EXPECT_TRUE(rec.Has(call)) << call;
    EXPECT_LT(rec.IndexOf("CountVisible"), rec.IndexOf("Paint"));
}

TEST_F(UndoTest, CursorOfAnEditMadeAfterAnUndoComesBackToo)
{
    EnsureBars(2);
    TypeFret(4);
    TypeFret(5);
    History().Undo();
    PlaceCursor(2, 1, 3);
    TypeFret(6);
    PlaceCursor(1, 1, 1);
    History().Undo();
    EXPECT_EQ(Where(), (std::vector<int>{2, 1, 1, 3}));
    EXPECT_EQ(NoteAt(2, 1, 3).Type, NoteNone);
}

TEST_F(UndoTest, UndoRebuildsTheStaffNoteUnderTheCursor)
{
    TypeFret(5);                       // A on string 1: staff position 7 x 5 + 5 = 40
    Song().Navigate(5, 0, 0);          // onto the staff row at that note
    ASSERT_EQ(Song().Cursor.StringNo, -40);
    Song().EnterOrDeleteStaffNote(1);  // the same pitch again, on string 2 at fret 10
    EXPECT_EQ(NoteAt(1, 1, 2).Fret, 10);

    History().Undo();
    EXPECT_EQ(NoteAt(1, 1, 2).Type, NoteNone);
    EXPECT_EQ(Song().Cursor.StringNo, -40);
    // The cursor note is the restored song's slot, found again through the staff.
    EXPECT_EQ(Song().Cursor.Note, Song().Cursor.Beat->Note(1));
}

TEST_F(UndoTest, NoUndoRedoKeepsOnlyTheForcedSnapshot)
{
    Config->NoUndoRedo = true;
    TypeFret(4);
    TypeFret(5);
    EXPECT_EQ(History().Count(), 1);
    EXPECT_FALSE(History().CanUndo());
    EXPECT_FALSE(rec.Has("UndoOn"));
    // No cursor is stored either.
    const int before = History().Snapshot(1)->Cursor.StringNo;
    Song().SetCursorString(3);
    History().StoreCursor();
    EXPECT_EQ(History().Snapshot(1)->Cursor.StringNo, before);
    // A song that is created or opened still gets its snapshot.
    History().Clear();
    History().PushSnapshot(true);
    EXPECT_EQ(History().Count(), 1);
    EXPECT_EQ(History().Snapshot(1)->CellAt(1, 1)->Beat(1)->Note(1)->Fret, 5);
}

TEST_F(UndoTest, PushWhilePlayingLeavesTheActionsAlone)
{
    rec.playing = true;
    History().PushSnapshot(false);
    EXPECT_FALSE(rec.Has("UndoOn"));
    EXPECT_FALSE(rec.Has("UndoOff"));
    rec.playing = false;
    History().PushSnapshot(false);
    EXPECT_TRUE(rec.Has("UndoOn"));
    EXPECT_TRUE(rec.Has("RedoOff"));
}

TEST_F(UndoTest, SnapshotsAreIndependentCopies)
{
    TypeFret(4);
    const cPartition* snap = History().Snapshot(1);
    NoteAt(1, 1, 1).Fret = 11;
    EXPECT_EQ(snap->CellAt(1, 1)->Beat(1)->Note(1)->Fret, 4);
    EXPECT_EQ(modeltest::GridProblems(*snap), "");
}

TEST_F(UndoTest, AppendedBarIsUndoneWithTheCursorBackOnTheOldBar)
{
    Song().Navigate(2, 2, 0);   // the last bar: a bar is appended
    EXPECT_EQ(Song().BarCount, 2);
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    History().Undo();
    EXPECT_EQ(Song().BarCount, 1);
    EXPECT_EQ(Where(), (std::vector<int>{1, 1, 1, 1}));
    ExpectCursorConsistent();
}

} // namespace

namespace {

// A script of edits and mixer changes, one letter each with an optional number:
//   E<d>  type the fret digit d on the cursor note (an edit)
//   T<p>  an edit that gives the track's channels the instrument p (as a track dialog would)
//   V<v>  the mixer sets the volume to v, S and M its solo and mute on, I<p> its instrument
//   U, R  undo, redo
struct MixerCase {
    const char* what;
    const char* script;
    int fret;         // at the cursor afterwards, -1: no note
    int volume;
    int instrument;
    bool solo;
    bool mute;
};

class UndoMixerTest : public UndoTest {
protected:
    TCanalMidi& Main() { return Song().Canal(Track().Port, Track().Channel); }
    TCanalMidi& Effects() { return Song().Canal(Track().Port, Track().EffectsChannel); }

    // As the mixer binding does: both records of the track, then the history told.
    template <class F>
    void Mixer(F change)
    {
        change(Main());
        change(Effects());
        Song().MarkModified(true);
        History().KeepMixerSettings();
    }

    void Run(const char* script)
    {
        for (const char* p = script; *p;) {
            const char op = *p++;
            int n = 0;
            while (*p >= '0' && *p <= '9')
                n = n * 10 + (*p++ - '0');
            switch (op) {
            case 'E': TypeFret(n); break;
            case 'T':
                History().StoreCursor();
                Main().Instrument = n;
                Effects().Instrument = n;
                Song().MarkModified(false);
                History().PushSnapshot(false);
                break;
            case 'V': Mixer([n](TCanalMidi& c) { c.Volume = uint8_t(n); }); break;
            case 'I': Mixer([n](TCanalMidi& c) { c.Instrument = n; }); break;
            case 'S':
                Track().Solo = true;
                History().KeepMixerSettings();
                break;
            case 'M':
                Track().Mute = true;
                History().KeepMixerSettings();
                break;
            case 'U': History().Undo(); break;
            case 'R': History().Redo(); break;
            default: FAIL() << "unknown step " << op;
            }
        }
    }
};

} // namespace

TEST_F(UndoMixerTest, UndoAndRedoTakeBackEditsButNotTheMixer)
{
    const int volume = 13;
    const int instrument = 25;
    const MixerCase cases[] = {
        {"mixer between two edits, then undo", "E3V4SE5U", 3, 4, instrument, true, false},
        {"... and redo", "E3V4SE5UR", 5, 4, instrument, true, false},
        {"mixer after the last edit, then undo", "E3E4V4MU", 3, 4, instrument, false, true},
        {"back to the first state", "E3V4SE5E6UUU", -1, 4, instrument, true, false},
        {"mixer while an edit is undone, then redo", "E3E5UV4R", 5, 4, instrument, false, false},
        {"an edit's own instrument is undone", "E3T30U", 3, volume, instrument, false, false},
        {"... with a mixer volume after it", "E3T30V4U", 3, 4, instrument, false, false},
        {"... and redone", "E3T30V4UR", 3, 4, 30, false, false},
        {"the mixer's instrument over an edit's", "E3T30I40U", 3, volume, 40, false, false},
        {"no mixer change", "E3E5U", 3, volume, instrument, false, false},
    };
    for (const MixerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Song().InitNewSong();
        Track().Solo = Track().Mute = false;
        Main().Volume = Effects().Volume = uint8_t(volume);
        Main().Instrument = Effects().Instrument = instrument;
        History().Clear();
        History().PushSnapshot(true);
        PlaceCursor(1, 1, 6);
        Run(c.script);
        if (c.fret < 0)
            EXPECT_NE(Song().Cursor.Note->Type, NoteNormal);
        else
            EXPECT_EQ(FretAtCursor(), c.fret);
        for (const TCanalMidi* record : {&Main(), &Effects()}) {
            EXPECT_EQ(record->Volume, c.volume);
            EXPECT_EQ(record->Instrument, c.instrument);
        }
        EXPECT_EQ(Track().Solo, c.solo);
        EXPECT_EQ(Track().Mute, c.mute);
        // What the mixer set reaches the saved song; the snapshots agree with the song.
        const cPartition& shown = *History().Snapshot(History().Undone() + 1);
        EXPECT_EQ(shown.Canal(1, Track().Channel).Volume, c.volume);
        EXPECT_EQ(shown.TrackAt(1)->Solo, c.solo);
    }
}

TEST_F(UndoMixerTest, SoloAndMuteGoOnlyToTheSameTrackOfAnOlderState)
{
    // Track 2 is deleted after a snapshot; the old track 1 ("Track 1") is gone from the song,
    // so a solo on today's track 1 ("Track 2") does not reach the older state's track 1.
    EnsureTracks(2);
    Track(1).Name = QStringLiteral("Track 1");
    Track(2).Name = QStringLiteral("Track 2");
    History().Clear();
    History().PushSnapshot(true);
    History().StoreCursor();
    Song().DeleteTrack(&Track(1));
    Song().ResetCursor();
    History().PushSnapshot(false);
    Track(1).Solo = true;
    History().KeepMixerSettings();
    History().Undo();
    ASSERT_EQ(Song().TrackCount, 2);
    EXPECT_FALSE(Track(1).Solo);
    EXPECT_FALSE(Track(2).Solo);   // its number differed
    History().Redo();
    EXPECT_TRUE(Track(1).Solo);
}
