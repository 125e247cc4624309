// The edit-command frame: the order of its steps for each variant, the modified state with the
// automatic backup, the window title and the reset to a new song.

#include <QFile>
#include <QTemporaryDir>

#include "model/SongFileIO.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "tests/model/EditFrameFixture.h"
#include "tests/model/ModelTestUtil.h"

using namespace edittest;
using Calls = std::vector<std::string>;

namespace {

class EditFrameTest : public EditTest {};

// The cursor goes onto string 3 so that the BarChanged hook can check the undo side: it reads
// History().Snapshot(1) while the view is being told, so the stored cursor must already carry
// string 3 at that moment.
TEST_F(EditFrameTest, CellEditRunsTheStepsInOrder)
{
    Song().SetCursorString(3);
    bool changedBeforeViewTold = false;
    bool cursorStoredBeforeViewTold = false;
    rec.onBarChanged = [&] {
        changedBeforeViewTold = NoteAt(1, 1, 3).Type == NoteNormal && NoteAt(1, 1, 3).Fret == 7;
        cursorStoredBeforeViewTold = History().Snapshot(1)->Cursor.StringNo == 3;
    };
    int countAtPlay = -1;
    // SetUp pushed one snapshot, so a count of 1 seen at Play means the edit's own snapshot has
    // not been pushed yet.
    rec.onPlay = [&] { countAtPlay = History().Count(); };

    Song().EnterFretDigit(7, false);

    // The view is told first, then SaveOn from marking the song modified, then the beat is played,
    // and the UndoOn/RedoOff pair from the snapshot closes the sequence.
    EXPECT_EQ(rec.calls, (Calls{"BarChanged", "ActionStates", "Paint", "PendingBar", "GridRow 1", "SaveOn", "Play",
                                "UndoOn", "RedoOff"}));
    EXPECT_TRUE(changedBeforeViewTold);
    EXPECT_TRUE(cursorStoredBeforeViewTold);
    EXPECT_EQ(countAtPlay, 1);   // the snapshot comes after the beat is played
    EXPECT_EQ(History().Count(), 2);
}

// Which commands play the beat and which redraw the grid row.
struct CommandCase {
    const char* name;
    std::function<void(cPartition&)> run;
    bool plays;
    bool gridRow;
};

TEST_F(EditFrameTest, EntryCommandsPlayTheBeatAndOthersDoNot)
{
    // Only the three entry commands expect Play. The last three commands expect neither Play nor
    // the grid row, yet all of them expect BarChanged and one more snapshot.
    const std::vector<CommandCase> cases = {
        {"fret digit", [](cPartition& s) { s.EnterFretDigit(5, false); }, true, true},
        {"semitone up", [](cPartition& s) { s.MoveNoteString(1); }, true, true},
        {"staff note", [](cPartition& s) { s.Cursor.StringNo = -37; s.EnterOrDeleteStaffNote(1); }, true, true},
        {"dead note", [](cPartition& s) { s.ToggleDeadNote(); }, false, true},
        {"tie", [](cPartition& s) { s.ToggleTie(); }, false, true},
        {"rest", [](cPartition& s) { s.SetRest(false); }, false, true},
        {"delete note", [](cPartition& s) { s.DeleteNoteAtCursor(false); }, false, true},
        {"duration", [](cPartition& s) { s.SetDuration(0, 0, 1); }, false, false},
        {"dynamic", [](cPartition& s) { s.SetDynamic(3); }, false, false},
        {"fingering", [](cPartition& s) { s.SetLeftFingering(2); }, false, false},
    };
    for (const auto& c : cases) {
        // Bar 1 is refilled on every pass with two beats (string 1 fret 5, string 2 fret 3), so no
        // case sees an earlier case's edit. PlaceCursor then empties the log.
        FillCell(1, 1, 0, {{{1, 5}}, {{2, 3}}});
        PlaceCursor(1, 1, 1);
        const int before = History().Count();
        c.run(Song());
        EXPECT_EQ(rec.Has("Play"), c.plays) << c.name;
        EXPECT_EQ(rec.Has("GridRow 1"), c.gridRow) << c.name;
        EXPECT_TRUE(rec.Has("BarChanged")) << c.name;
        // The history is capped at cUndoRedo::MaxSnapshots. Once it is full, before + 1 is clamped
        // back to the cap, so the count stays there.
        EXPECT_EQ(History().Count(), std::min(before + 1, cUndoRedo::MaxSnapshots)) << c.name;
        EXPECT_EQ(rec.calls.back(), "RedoOff") << c.name;   // the snapshot is the last step
    }
}

TEST_F(EditFrameTest, BarHeaderVariantNotifiesTheTrackFromBeatOne)
{
    // Two beats of duration 1 are used. From beat 2, Navigate(3, 2, 0) reaches a third beat, which
    // is empty, as the assert below requires.
    FillCell(1, 1, 1, {{{1, 5}}, {{2, 3}}});
    PlaceCursor(1, 2, 1);
    Song().Navigate(3, 2, 0);   // onto a new entry beat
    ASSERT_EQ(Song().Cursor.BeatNo, 3);
    rec.calls.clear();

    // Finishing the header edit drops the empty third beat and moves the cursor back to beat 1.
    // The log opens with ForceRepaint and TrackChanged instead of BarChanged, with no Play and no
    // grid row.
    Song().BeginBarHeaderEdit();
    Song().BarAt(1)->Numerator = 3;
    Song().FinishBarHeaderEdit();

    EXPECT_EQ(Cell(1).BeatCount, 2);   // the entry beat was dropped
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    ExpectCursorConsistent();
    EXPECT_EQ(rec.calls, (Calls{"ForceRepaint", "TrackChanged 1", "ActionStates", "Paint", "PendingBar", "SaveOn",
                                "UndoOn", "RedoOff"}));
}

TEST_F(EditFrameTest, BarListVariantRedrawsTheGridHeaderAndGrid)
{
    Song().StoreCursorForUndo();
    // With true, the view hears BarChanged and the song is marked modified (SaveOn). With false,
    // it hears ForceRepaint and TrackChanged and SaveOn is absent. Both redraw the grid header
    // before the grid and end with the snapshot.
    Song().FinishBarListEdit(true);
    EXPECT_EQ(rec.calls, (Calls{"BarChanged", "ActionStates", "Paint", "PendingBar", "GridHeader", "Grid", "SaveOn",
                                "UndoOn", "RedoOff"}));
    rec.calls.clear();
    Song().FinishBarListEdit(false);
    EXPECT_EQ(rec.calls, (Calls{"ForceRepaint", "TrackChanged 1", "ActionStates", "Paint", "PendingBar", "GridHeader",
                                "Grid", "UndoOn", "RedoOff"}));
}

TEST_F(EditFrameTest, TrackListEffectToolAndCancelledDialogVariants)
{
    // The track-list finish logs SaveOn but no UndoOn/RedoOff, and the count stays at the one
    // snapshot pushed in SetUp.
    Song().FinishTrackListEdit(Song().FirstTrack);
    EXPECT_EQ(rec.calls, (Calls{"PanelHeight", "CountVisible", "TrackChanged 1", "ForceRepaint", "Paint", "MixFill",
                                "Grid", "SaveOn"}));
    EXPECT_EQ(History().Count(), 1);   // the command pushes whatever the dialog's result

    rec.calls.clear();
    NoteAt(1, 1, 1).Type = NoteNormal;
    Song().FinishEffectEdit();
    EXPECT_EQ(rec.calls, (Calls{"BarChanged", "ActionStates", "Paint", "PendingBar", "UndoOn", "RedoOff"}));
    EXPECT_EQ(History().Count(), 2);

    rec.calls.clear();
    Song().StoreCursorForUndo();
    Song().Selection.Active = true;
    // The tool finish clears an active selection and repaints without TrackChanged. Like the
    // effect finish, it pushes a snapshot but logs no SaveOn.
    Song().FinishToolEdit();
    EXPECT_FALSE(Song().Selection.Active);
    EXPECT_EQ(rec.calls, (Calls{"ForceRepaint", "ActionStates", "Paint", "PendingBar", "UndoOn", "RedoOff"}));

    rec.calls.clear();
    // A cancelled dialog only refreshes the action states: nothing is marked modified and no
    // snapshot is taken.
    Song().CancelDialogEdit();
    EXPECT_EQ(rec.calls, (Calls{"ActionStates"}));
}

TEST_F(EditFrameTest, MarkModifiedRunsItsFullStepsOnlyWhenNeeded)
{
    struct Case {
        bool modified;
        bool pristine;
        bool savesEnabled;
    };
    // The cases are: unmodified; modified but pristine; modified and not pristine. Only the last
    // one skips SaveOn and leaves ModifiedSinceOpening false. Every case ends modified, not
    // pristine, with EditCounter one higher.
    for (const Case c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
        Song().Modified = c.modified;
        Song().Pristine = c.pristine;
        Song().ModifiedSinceOpening = false;
        rec.calls.clear();
        const int counter = Song().EditCounter;
        Song().MarkModified(false);
        EXPECT_EQ(rec.Has("SaveOn"), c.savesEnabled);
        EXPECT_TRUE(Song().Modified);
        EXPECT_FALSE(Song().Pristine);
        EXPECT_EQ(Song().ModifiedSinceOpening, c.savesEnabled);
        EXPECT_EQ(Song().EditCounter, counter + 1);
    }
}

TEST_F(EditFrameTest, ClearModifiedDisablesSaveAndRewritesTheTitle)
{
    // Clearing the modified state logs exactly two calls: save disabled, then the title rewritten.
    Song().ClearModified();
    EXPECT_FALSE(Song().Modified);
    EXPECT_EQ(rec.calls, (Calls{"SaveOff", "Title"}));
}

// The automatic backup, written into a program directory of the test's own.
class AutoBackupTest : public EditFrameTest {
protected:
    QTemporaryDir dir;
    QString savedAppDir;

    void SetUp() override
    {
        EditFrameTest::SetUp();
        savedAppDir = AppDir;
        // The trailing slash matters because BackupFile appends "tmp/backup.tmp" straight onto
        // AppDir.
        AppDir = dir.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        AppDir = savedAppDir;
        EditFrameTest::TearDown();
    }
    QString BackupFile() const { return AppDir + QStringLiteral("tmp/backup.tmp"); }
};

TEST_F(AutoBackupTest, BackupEveryNEdits)
{
    struct Case {
        bool on;
        int every;
        std::vector<int> writtenAt;   // edits (1-based) after which a backup is written
    };
    // An every-value of 3 writes after edits 3 and 6. Values 1 and 0 both write after every edit.
    // With the backup off nothing is written and the counter runs up to 6.
    const std::vector<Case> cases = {
        {true, 3, {3, 6}},
        {true, 1, {1, 2, 3, 4, 5, 6}},
        {true, 0, {1, 2, 3, 4, 5, 6}},
        {false, 3, {}},
    };
    // The tmp folder must exist for the backup to be written. The next test leaves it out on
    // purpose.
    ASSERT_TRUE(QDir().mkpath(AppDir + QStringLiteral("tmp")));
    for (const auto& c : cases) {
        Config->AutoBackup = c.on;
        Config->AutoBackupEvery = c.every;
        // The counter is reset so each case counts its edits from zero.
        Song().EditCounter = 0;
        for (int edit = 1; edit <= 6; ++edit) {
            // The file is removed before each edit, so its existence reflects only that edit.
            QFile::remove(BackupFile());
            Song().EnterFretDigit(edit % 10, true);
            const bool expected = std::find(c.writtenAt.begin(), c.writtenAt.end(), edit) != c.writtenAt.end();
            EXPECT_EQ(QFile::exists(BackupFile()), expected) << "every " << c.every << " edit " << edit;
            if (expected) {
                // A written backup resets EditCounter to 0, which is what restarts the count
                // toward the next backup.
                EXPECT_EQ(Song().EditCounter, 0);
            }
        }
        if (!c.on) {
            EXPECT_EQ(Song().EditCounter, 6);
        }
    }
}

TEST_F(AutoBackupTest, BackupThatCannotBeCreatedNeverStopsTheEdit)
{
    // No tmp folder: the backup cannot be created.
    MessageBoxScript boxes;
    Config->AutoBackup = true;
    Config->AutoBackupEvery = 2;
    // With AutoBackupEvery at 2, the second edit tries to write the backup and fails. One message
    // box is shown, but the fret is still entered, the counter is reset and both snapshots are
    // pushed (3 with the one from SetUp).
    Song().EnterFretDigit(4, true);
    Song().EnterFretDigit(5, true);
    EXPECT_EQ(NoteAt(1, 1, 1).Fret, 5);
    EXPECT_EQ(Song().EditCounter, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(History().Count(), 3);
    // The next attempt comes AutoBackupEvery edits later.
    Song().EnterFretDigit(6, true);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // The fourth edit is the next attempt, and it shows a second box.
    Song().EnterFretDigit(7, true);
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// The title texts with the English language file loaded.
class WindowTitleTest : public EditFrameTest {
protected:
    QStringList savedLines;
    QStringList savedTable;
    void SetUp() override
    {
        EditFrameTest::SetUp();
        savedLines = LanguageLines;
        savedTable = MessageTable;
        // The English file is read from the program's lbl folder. The assert stops the test when
        // that file cannot be loaded.
        ASSERT_TRUE(LoadLanguageFile(AppDir + QStringLiteral("lbl/English.lbl")));
        BuildMessageTable();
    }
    void TearDown() override
    {
        LanguageLines = savedLines;
        MessageTable = savedTable;
        EditFrameTest::TearDown();
    }
};

TEST_F(WindowTitleTest, TitleTexts)
{
    struct Case {
        QString fileName;
        bool playing;
        int tempo;
        QString title;
    };
    // An empty file name gives the untitled text. The tempo suffix appears only while playing and
    // uses CurrentTempo from the recorder.
    const std::vector<Case> cases = {
        {"", false, 0, "Lyrabellum 4.0 - Untitled"},
        {"Song.lb4", false, 0, "Lyrabellum 4.0 - Song.lb4"},
        {"", true, 120, "Lyrabellum 4.0 - Untitled - t=120"},
        {"Song.lb4", true, 96, "Lyrabellum 4.0 - Song.lb4 - t=96"},
    };
    for (const auto& c : cases) {
        Song().FileName = c.fileName;
        rec.playing = c.playing;
        rec.tempo = c.tempo;
        Song().UpdateWindowTitle();
        EXPECT_EQ(rec.title, c.title);
    }
}

TEST_F(EditFrameTest, NewSongPutsTheSongBackToItsDefaults)
{
    // The song is grown to 3 bars and 2 tracks, with a marker, tempo 90, a file name and path, and
    // the cursor on bar 3 of track 2, so that the reset has something to undo in each part.
    EnsureBars(3);
    EnsureTracks(2);
    Song().Tempo = 90;
    Song().FileName = QStringLiteral("Old.lb4");
    Song().Path = QStringLiteral("/x/Old.lb4");
    auto marker = std::make_unique<cMarker>();
    marker->Bar = Song().BarAt(2);
    Song().AddMarker(std::move(marker));
    Song().ClearModified();
    PlaceCursor(3, 1, 2, 2);

    Song().NewSong();

    EXPECT_EQ(modeltest::GridProblems(Song()), "");
    EXPECT_EQ(Song().BarCount, 1);
    EXPECT_EQ(Song().TrackCount, 1);
    EXPECT_EQ(Song().MarkerCount, 0);
    EXPECT_EQ(Song().Tempo, 120);
    EXPECT_TRUE(Song().FileName.isEmpty());
    EXPECT_TRUE(Song().Path.isEmpty());
    // A fresh song counts as both modified and pristine.
    EXPECT_TRUE(Song().Modified);
    EXPECT_TRUE(Song().Pristine);
    EXPECT_EQ(Where(), (std::vector<int>{1, 1, 1, 1}));
    for (const char* call : {"SaveOn", "PanelHeight", "CountVisible", "TrackChanged 1", "TempoCaption 120",
                             "ForceRepaint", "Paint", "MixFill", "Grid", "GridHeader"})
        EXPECT_TRUE(rec.Has(call)) << call;
    // The tempo caption must be logged before the grid header is repainted.
    EXPECT_LT(rec.IndexOf("TempoCaption 120"), rec.IndexOf("GridHeader"));
}

} // namespace
