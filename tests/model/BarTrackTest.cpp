// Bar and track commands: inserting and clearing bars, cutting, copying and pasting through the
// clipboard file, adding and deleting tracks, with their undo steps, limits and messages.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/BarTrackDialogs.h"
#include "model/ClipboardFile.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tests/model/EditFrameFixture.h"

namespace {

// Answers the commands' dialogs as a script says and records what they were shown.
class ScriptedDialogs : public BarTrackDialogs {
public:
    // Range dialogs.
    bool rangeOk = true;
    // The bar range every range dialog hands back. Cut, copy and clear all return these same two
    // numbers, so a test sets them once before its command.
    int first = 1;
    int last = 1;
    // Only the copy and clear dialogs report this flag. The cut dialog leaves the command's flag
    // untouched, and the tests show that a cut always takes every track.
    bool currentTrackOnly = false;
    // Paste dialog.
    bool pasteOk = true;
    // The repeat count and the paste mode are returned as set. The mode is one of the PM_ values:
    // at the selection, inserted before it, or at the end.
    int count = 1;
    int mode = PM_AtSelection;
    // A copy of the last request passed to the paste dialog. Tests read BarSpan, ManyTracks and
    // BarCount from it to see what the command offered.
    TPasteRequest pasteShown;
    // Track dialogs.
    bool insertOk = true;
    // The NT_ and NP_ values returned by the insert-track dialog. They choose which follow-up
    // dialog runs and where the new track goes.
    int type = NT_Instrument;
    int position = NP_Last;
    // Filled by whichever track dialog ran last, with the name and colour the command preset
    // before showing it. The instrument and percussion dialogs overwrite the same two fields.
    QString presetName;
    uint32_t presetColour = 0;
    // Optional edit applied to the instrument dialog's values. When it is empty, the command gets
    // its preset values back unchanged.
    std::function<void(TNewTrackValues&)> editInstrument;
    // Replacements for the percussion dialog. An empty name or a zero colour keeps the preset, so
    // a zero colour cannot be scripted.
    QString percussionName;
    uint32_t percussionColour = 0;

    // Dialog names in the order they were shown. Tests compare the whole sequence, so an extra or
    // missing dialog fails them.
    std::vector<std::string> shown;
    // Arguments of the last range dialog, recorded by Range for cut, copy and clear alike.
    int rangeCurrent = 0;
    int rangeBarCount = 0;

    // Logs "cut" and returns the scripted range. No track flag is written.
    bool RunCutDialog(int current, int barCount, int& f, int& l) override
    {
        shown.push_back("cut");
        return Range(current, barCount, f, l);
    }
    // The clear command uses this same dialog with clearMode set, so the log tells clear from
    // copy. The track flag is written before the range, even when the dialog is cancelled.
    bool RunCopyDialog(bool clearMode, int current, int barCount, int& f, int& l, bool& only) override
    {
        shown.push_back(clearMode ? "clear" : "copy");
        only = currentTrackOnly;
        return Range(current, barCount, f, l);
    }
    // The count and mode are written even when pasteOk is false, so only the returned flag tells
    // the command that the paste was cancelled.
    bool RunPasteDialog(const TPasteRequest& request, int& c, int& m) override
    {
        shown.push_back("paste");
        pasteShown = request;
        c = count;
        m = mode;
        return pasteOk;
    }
    // Returns the scripted type and position. A false insertOk cancels before any track dialog
    // runs.
    bool RunInsertTrackDialog(int& t, int& p) override
    {
        shown.push_back("insert");
        t = type;
        p = position;
        return insertOk;
    }
    // Records the preset first, so the test sees what the command offered and not the scripted
    // override.
    void RunNewPercussionTrackDialog(QString& name, uint32_t& colour) override
    {
        shown.push_back("percussion");
        presetName = name;
        presetColour = colour;
        if (!percussionName.isEmpty())
            name = percussionName;
        if (percussionColour)
            colour = percussionColour;
    }
    // Records the preset before the optional edit for the same reason. The edit may change any
    // field of values.
    void RunNewInstrumentTrackDialog(TNewTrackValues& values) override
    {
        shown.push_back("instrument");
        presetName = values.Name;
        presetColour = values.Colour;
        if (editInstrument)
            editInstrument(values);
    }

private:
    // Shared by all three range dialogs: it stores the arguments it was given, then returns first,
    // last and rangeOk.
    bool Range(int current, int barCount, int& f, int& l)
    {
        rangeCurrent = current;
        rangeBarCount = barCount;
        f = first;
        l = last;
        return rangeOk;
    }
};

class BarTrackTest : public edittest::EnglishEditTest {
protected:
    // Installed as the commands' dialogs in SetUp and removed in TearDown, so every command in a
    // test answers from this script.
    ScriptedDialogs dialogs;
    // The application folder is redirected here, so the clipboard file of each test lands in its
    // own temporary folder.
    QTemporaryDir dir;

    // The order matters. AppDir is redirected before the clipboard song is replaced, and rec is
    // cleared last, so the recorded calls hold only what the test's own commands cause.
    void SetUp() override
    {
        edittest::EnglishEditTest::SetUp();
        savedAppDir_ = AppDir;
        AppDir = dir.path() + QLatin1Char('/');
        // The folder the clipboard file is written below.
        // CutDeletesNothingWhenTheClipboardFileCannotBeWritten swaps it for a plain file to make
        // writing fail.
        QDir(dir.path()).mkdir(QStringLiteral("tmp"));
        // The global clipboard song is kept aside and replaced by a new empty song, so copies made
        // here neither see nor leave clipboard content outside the test.
        savedClipboard_ = std::move(ClipboardSong);
        ClipboardSong = std::make_unique<cPartition>();
        ClipboardSong->InitNewSong();
        InstallBarTrackDialogs(&dialogs);
        // Clears the calls the fixture's own setup recorded, so checks such as rec.Has("Grid")
        // only see refreshes made by the command under test.
        rec.calls.clear();
    }

    void TearDown() override
    {
        // The dialogs are uninstalled first and the globals restored in reverse order of SetUp,
        // before the base fixture tears down.
        InstallBarTrackDialogs(nullptr);
        ClipboardSong = std::move(savedClipboard_);
        AppDir = savedAppDir_;
        edittest::EnglishEditTest::TearDown();
    }

    // A song of n bars on the given tracks, each cell holding one quarter note whose fret is
    // bar * 10 + track, and the bar's numerator set to bar + 1 (so that bars can be told apart).
    void Numbered(int bars, int tracks)
    {
        EnsureBars(bars);
        EnsureTracks(tracks);
        for (int b = 1; b <= bars; ++b) {
            // The numerator is set to b + 1 and the bar's duration is recomputed to match. For
            // example, bar 3 gets numerator 4, and its cell on track 2 holds fret 32.
            Song().BarAt(b)->Numerator = uint8_t(b + 1);
            Song().BarAt(b)->ComputeDuration();
            for (int t = 1; t <= tracks; ++t)
                FillCell(b, t, 2, {{{1, b * 10 + t}}});
        }
    }

    // Returns -1 when the cell has no first beat or that beat is not normal. Empty and rest beats
    // therefore read -1, which is how the tests detect cleared cells.
    int FretAt(int bar, int track)
    {
        const cAccord* beat = Cell(bar, track).Beat(1);
        return beat && beat->Status == BeatNormal ? beat->Note(1)->Fret : -1;
    }

    // The marker is given its bar before the song's AddMarker takes ownership of it.
    void AddMarker(int bar, const QString& name)
    {
        auto marker = std::make_unique<cMarker>();
        marker->Bar = Song().BarAt(bar);
        marker->Name = name;
        Song().AddMarker(std::move(marker));
    }

    // The marker chain agrees with the bars: every marker in bar order, each bar pointing back.
    void ExpectMarkersConsistent()
    {
        // The walk checks that each marker's bar points back to it and sits at its number in the
        // song. Bar numbers must strictly increase, which also rules out two markers on one bar.
        // The chain length is then checked against MarkerCount and against the number of bars that
        // carry a marker.
        int count = 0;
        int lastBar = 0;
        for (const cMarker* m = Song().FirstMarker; m; m = m->Next) {
            ++count;
            ASSERT_NE(m->Bar, nullptr);
            EXPECT_EQ(m->Bar->Marker, m);
            EXPECT_EQ(Song().BarAt(m->Bar->Number), m->Bar);
            EXPECT_GT(m->Bar->Number, lastBar);
            lastBar = m->Bar->Number;
        }
        EXPECT_EQ(count, Song().MarkerCount);
        int onBars = 0;
        for (const cMesure* b = Song().FirstBar; b; b = b->Next)
            onBars += b->Marker ? 1 : 0;
        EXPECT_EQ(onBars, count);
    }

    // Every cell holds at least one beat and the grid links agree with the numbering.
    void ExpectGridConsistent()
    {
        // Numbers must run 1 to BarCount with no gap. Each cell must link to its own bar and track
        // and keep at least one beat, since a cell left empty breaks this check.
        for (int b = 1; b <= Song().BarCount; ++b) {
            ASSERT_EQ(Song().BarAt(b)->Number, b);
            for (int t = 1; t <= Song().TrackCount; ++t) {
                const cMesurePiste* cell = Song().CellAt(b, t);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->Piste, Song().TrackAt(t));
                EXPECT_EQ(cell->Mesure, Song().BarAt(b));
                EXPECT_GE(cell->BeatCount, 1) << "bar " << b << " track " << t;
            }
        }
    }

    // The undo history holds one snapshot when a test starts, as DeleteTrackAsksAndMovesTheCursor
    // shows. A count of 2 therefore means exactly one undo step was taken.
    static int Snapshots() { return UndoHistory->Count(); }

private:
    QString savedAppDir_;
    std::unique_ptr<cPartition> savedClipboard_;
};

// Looks up the translated text for a language key, so message checks follow the language file
// rather than spelling out its words.
QString Text(const char* key)
{
    return TranslateKey(QString::fromLatin1(key));
}

} // namespace

// --- inserting bars ---

TEST_F(BarTrackTest, InsertBarTakesTheHeaderOfTheBarBeforeAndKeepsTheCursorsNumber)
{
    Numbered(3, 1);
    Song().BarAt(1)->Key = -2;
    PlaceCursor(2, 1, 3);
    // The new bar goes before the cursor's bar and copies the header of the bar before it:
    // numerator 2 and key -2 from bar 1. It holds a single empty beat. The old bar 2, fret 21,
    // becomes bar 3.
    Song().InsertBarCommand();
    ASSERT_EQ(Song().BarCount, 4);
    const cMesure& fresh = *Song().BarAt(2);
    EXPECT_EQ(fresh.Numerator, 2);   // from bar 1
    EXPECT_EQ(fresh.Key, -2);
    EXPECT_EQ(Cell(2).BeatCount, 1);
    EXPECT_EQ(Cell(2).Beat(1)->Status, BeatEmpty);
    EXPECT_EQ(FretAt(3, 1), 21);   // the old bar 2 moved on
    // The cursor keeps bar number 2, which now names the fresh bar.
    EXPECT_EQ(Where(), (std::vector<int>{2, 1, 1, 3}));
    ExpectCursorConsistent();
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_TRUE(Song().Modified);
    // The command asks for both the grid header and the grid to be refreshed.
    EXPECT_TRUE(rec.Has("GridHeader"));
    EXPECT_TRUE(rec.Has("Grid"));

    // Before bar 1: a 4/4 bar in C major.
    PlaceCursor(1, 1, 1);
    // With no bar before bar 1, the inserted bar gets the default header of 4/4 in key 0.
    Song().InsertBarCommand();
    EXPECT_EQ(Song().BarAt(1)->Numerator, 4);
    EXPECT_EQ(Song().BarAt(1)->Denominator, 4);
    EXPECT_EQ(Song().BarAt(1)->Key, 0);
    ExpectGridConsistent();
}

TEST_F(BarTrackTest, InsertBarAtTheLimitIsRefusedWithAMessage)
{
    EnsureBars(cPartition::MaxBars);
    PlaceCursor(10, 1, 1);
    const int before = Snapshots();
    MessageBoxScript boxes;
    Song().InsertBarCommand();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, Text("Dlg-Erreur"));
    // The message text ends with the bar limit of 1024, the same limit that
    // PastePastTheBarLimitIsRefused reaches exactly. It must be the user-facing message, not an
    // internal error.
    EXPECT_TRUE(boxes.Shown()[0].text.endsWith(QStringLiteral(" 1024")));
    EXPECT_FALSE(boxes.Shown()[0].text.contains(QStringLiteral("Internal error")));
    EXPECT_EQ(Song().BarCount, cPartition::MaxBars);
    // The insert is refused before any undo step is taken.
    EXPECT_EQ(Snapshots(), before);
}

// --- clearing bars ---

TEST_F(BarTrackTest, ClearResetsWholeBarsAndTheirMarkers)
{
    Numbered(4, 2);
    Song().BarAt(3)->RepeatStart = true;
    Song().BarAt(3)->AlternateEnding = 2;
    AddMarker(1, QStringLiteral("Intro"));
    AddMarker(3, QStringLiteral("Verse"));
    AddMarker(4, QStringLiteral("Chorus"));
    PlaceCursor(3, 1, 2);
    dialogs.first = 2;
    dialogs.last = 3;
    // Bars 2 to 3 are cleared on both tracks, since currentTrackOnly is false.
    Song().ClearBarCommand();
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"clear"}));
    // The dialog is given the cursor's bar, 3, and the song's bar count, 4.
    EXPECT_EQ(dialogs.rangeCurrent, 3);
    EXPECT_EQ(dialogs.rangeBarCount, 4);
    for (int b : {2, 3}) {
        // Reset headers copy the bar before. Bar 2 takes numerator 2 from bar 1, and bar 3 then
        // takes 2 from the freshly reset bar 2, not its own 4.
        EXPECT_EQ(Song().BarAt(b)->Numerator, 2) << b;   // from bar 1, through the reset bar 2
        for (int t : {1, 2})
            EXPECT_EQ(FretAt(b, t), -1) << b << " " << t;
    }
    // A whole-bar clear also drops repeats, alternate endings and the bar's marker. Of the three
    // markers, only those on bars 1 and 4 remain.
    EXPECT_FALSE(Song().BarAt(3)->RepeatStart);
    EXPECT_EQ(Song().BarAt(3)->AlternateEnding, 0);
    EXPECT_EQ(Song().BarAt(3)->Marker, nullptr);
    EXPECT_EQ(Song().MarkerCount, 2);
    ExpectMarkersConsistent();
    // Bar 4, outside the range, keeps its notes.
    EXPECT_EQ(FretAt(4, 2), 42);
    EXPECT_EQ(Where(), (std::vector<int>{3, 1, 1, 2}));
    ExpectCursorConsistent();
    EXPECT_EQ(Snapshots(), 2);
}

TEST_F(BarTrackTest, ClearOnTheCurrentTrackOnlyKeepsTheHeaders)
{
    Numbered(3, 2);
    AddMarker(2, QStringLiteral("A"));
    PlaceCursor(2, 1, 1, 2);
    dialogs.first = 1;
    dialogs.last = 2;
    dialogs.currentTrackOnly = true;
    // With the current-track flag set, only the cursor's track 2 is cleared in bars 1 to 2. Track
    // 1 and the bar headers, including bar 2's numerator 3 and its marker, stay.
    Song().ClearBarCommand();
    EXPECT_EQ(FretAt(1, 2), -1);
    EXPECT_EQ(FretAt(2, 2), -1);
    EXPECT_EQ(FretAt(1, 1), 11);
    EXPECT_EQ(FretAt(2, 1), 21);
    EXPECT_EQ(Song().BarAt(2)->Numerator, 3);
    EXPECT_NE(Song().BarAt(2)->Marker, nullptr);
    ExpectCursorConsistent();
}

TEST_F(BarTrackTest, CancelledCommandsStillTakeAnUndoStepButChangeNothing)
{
    Numbered(3, 1);
    PlaceCursor(2, 1, 1);
    dialogs.rangeOk = false;
    dialogs.pasteOk = false;
    dialogs.insertOk = false;
    // The clipboard file is deleted first, so the final check proves that a cancelled cut wrote
    // nothing.
    QFile::remove(ClipboardFilePath());
    const int before = Snapshots();
    Song().ClearBarCommand();
    Song().CutBars();
    Song().InsertTrackCommand();
    // Clear, cut and insert-track each take one undo step even when their dialog is cancelled,
    // three in all. Nothing in the song changes.
    EXPECT_EQ(Snapshots(), before + 3);
    EXPECT_EQ(Song().BarCount, 3);
    EXPECT_EQ(Song().TrackCount, 1);
    EXPECT_EQ(FretAt(2, 1), 21);
    EXPECT_FALSE(QFile::exists(ClipboardFilePath()));
    // A cancelled copy takes no step.
    Song().CopyBars();
    EXPECT_EQ(Snapshots(), before + 3);
}

// --- cut, copy, paste ---

TEST_F(BarTrackTest, CuttingEveryBarLeavesOneEmpty44Bar)
{
    Numbered(4, 2);
    AddMarker(2, QStringLiteral("M"));
    PlaceCursor(3, 1, 1, 2);
    dialogs.first = 1;
    dialogs.last = 4;
    // Every bar is cut, so the song keeps a single bar with a reset 4/4 header and an empty beat.
    // All markers go.
    Song().CutBars();
    ASSERT_EQ(Song().BarCount, 1);
    EXPECT_EQ(Song().BarAt(1)->Numerator, 4);
    EXPECT_EQ(FretAt(1, 1), -1);
    EXPECT_EQ(Song().MarkerCount, 0);
    EXPECT_EQ(Song().FirstMarker, nullptr);
    // The cursor goes to bar 1 but stays on track 2.
    EXPECT_EQ(Where(), (std::vector<int>{1, 2, 1, 1}));
    ExpectCursorConsistent();
    ExpectGridConsistent();
    EXPECT_EQ(Snapshots(), 2);
    // The cut bars are still written to the clipboard file.
    EXPECT_TRUE(QFile::exists(ClipboardFilePath()));
}

TEST_F(BarTrackTest, CutPutsTheBarsOfEveryTrackIntoTheClipboardFile)
{
    Numbered(5, 2);
    PlaceCursor(5, 1, 1);
    dialogs.first = 3;
    dialogs.last = 5;
    // Bars 3 to 5 of 5 are cut, leaving 2. The cursor was on bar 5 and moves back to the last
    // remaining bar.
    Song().CutBars();
    EXPECT_EQ(Song().BarCount, 2);
    EXPECT_EQ(Where()[0], 2);
    ExpectCursorConsistent();
    // What a later run reads back.
    ClipboardSong.reset();
    ASSERT_TRUE(ReadClipboardFile());
    // The clipboard keeps the source's bar and track numbers, so CellAt(4, 2) there is the old bar
    // 4 of track 2, fret 42.
    EXPECT_EQ(ClipboardSong->ClipFirstBar, 3);
    EXPECT_EQ(ClipboardSong->ClipLastBar, 5);
    EXPECT_EQ(ClipboardSong->ClipFirstTrack, 1);
    EXPECT_EQ(ClipboardSong->ClipLastTrack, 2);
    EXPECT_EQ(ClipboardSong->CellAt(4, 2)->Beat(1)->Note(1)->Fret, 42);
}

TEST_F(BarTrackTest, CutDeletesNothingWhenTheClipboardFileCannotBeWritten)
{
    Numbered(4, 1);
    PlaceCursor(2, 1, 1);
    // A file where the tmp folder should be: nothing can be written below it.
    QDir(dir.path()).rmdir(QStringLiteral("tmp"));
    QFile blocker(dir.path() + QStringLiteral("/tmp"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.first = 2;
    dialogs.last = 3;
    MessageBoxScript boxes;
    Song().CutBars();
    // A cut whose clipboard file cannot be written shows one error box and deletes nothing. Bars 2
    // and 3 keep frets 21 and 31.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    EXPECT_EQ(Song().BarCount, 4);
    EXPECT_EQ(FretAt(2, 1), 21);
    EXPECT_EQ(FretAt(3, 1), 31);
    ExpectCursorConsistent();

    // A copy that cannot be written says so as well.
    Song().CopyBars();
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(BarTrackTest, CopyMarksModifiedWithoutUndoStepAndGoesToBeatOne)
{
    Numbered(3, 2);
    FillCell(2, 2, 3, {{{1, 1}}, {{1, 2}}});
    PlaceCursor(2, 2, 1, 2);
    // Both flags are cleared first, so the check below shows that the copy itself sets Modified.
    Song().Modified = false;
    Song().Pristine = false;
    dialogs.first = 1;
    dialogs.last = 2;
    dialogs.currentTrackOnly = true;
    const int before = Snapshots();
    Song().CopyBars();
    // A copy takes no undo step, yet it marks the song modified and moves the cursor to beat 1 of
    // its bar.
    EXPECT_EQ(Snapshots(), before);
    EXPECT_TRUE(Song().Modified);
    EXPECT_EQ(Where(), (std::vector<int>{2, 2, 1, 1}));
    ASSERT_TRUE(ReadClipboardFile());
    // Only the cursor's track, track 2, is recorded in the clipboard.
    EXPECT_EQ(ClipboardSong->ClipFirstTrack, 2);
    EXPECT_EQ(ClipboardSong->ClipLastTrack, 2);
    EXPECT_EQ(ClipboardSong->ClipFirstBar, 1);
    EXPECT_EQ(ClipboardSong->ClipLastBar, 2);
}

TEST_F(BarTrackTest, PasteWithoutClipboardOrOnIncompatibleTracksIsRefused)
{
    Numbered(2, 1);
    QFile::remove(ClipboardFilePath());
    PlaceCursor(1, 1, 1);
    const int before = Snapshots();
    {
        MessageBoxScript boxes;
        // With no clipboard file, the paste stops with an error before any dialog, as the empty
        // dialog log below shows.
        Song().PasteBars();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, Text("Gene-EmptyClipboard"));
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    }
    EXPECT_TRUE(dialogs.shown.empty());

    // One track of six strings copied, pasted on a four-string bass and on a drum track.
    EnsureTracks(3);
    Track(2).StringCount = 4;
    Track(3).Percussion = true;
    dialogs.first = 1;
    dialogs.last = 2;
    dialogs.currentTrackOnly = true;
    // Track 1 of bars 1 to 2 is copied. The loop then tries it on the four-string track 2 and the
    // percussion track 3.
    Song().CopyBars();
    for (int target : {2, 3}) {
        PlaceCursor(1, 1, 1, target);
        MessageBoxScript boxes;
        Song().PasteBars();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // Both targets are refused as not compatible before the paste dialog, so "copy" stays the
        // only dialog shown.
        EXPECT_EQ(boxes.Shown()[0].text, Text("Gene-ClipboardNotCompatible"));
    }
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"copy"}));
    // Neither the copy nor the refused pastes took an undo step.
    EXPECT_EQ(Snapshots(), before);
}

TEST_F(BarTrackTest, PasteTwoBarsThreeTimesAtTheEnd)
{
    Numbered(4, 2);
    PlaceCursor(2, 1, 1);
    dialogs.first = 2;
    dialogs.last = 3;
    Song().CopyBars();
    dialogs.count = 3;
    dialogs.mode = PM_End;
    // Bars 2 to 3 of both tracks are pasted three times at the end: 4 + 3 × 2 = 10 bars.
    Song().PasteBars();
    EXPECT_EQ(dialogs.pasteShown.BarSpan, 2);
    EXPECT_TRUE(dialogs.pasteShown.ManyTracks);
    ASSERT_EQ(Song().BarCount, 10);
    for (int k = 0; k < 3; ++k) {
        for (int t : {1, 2}) {
            // For k = 0 to 2, bars 5, 7 and 9 repeat bar 2 (frets 21 and 22, numerator 3), and
            // bars 6, 8 and 10 repeat bar 3 (frets 31 and 32, numerator 4).
            EXPECT_EQ(FretAt(5 + 2 * k, t), 20 + t);
            EXPECT_EQ(FretAt(6 + 2 * k, t), 30 + t);
        }
        EXPECT_EQ(Song().BarAt(5 + 2 * k)->Numerator, 3);
        EXPECT_EQ(Song().BarAt(6 + 2 * k)->Numerator, 4);
    }
    // An end paste leaves the cursor on its bar. The whole paste is one undo step.
    EXPECT_EQ(Where()[0], 2);
    ExpectCursorConsistent();
    ExpectGridConsistent();
    EXPECT_EQ(Snapshots(), 2);
}

TEST_F(BarTrackTest, PasteAtTheSelectionNearTheEndAppendsExactlyTheMissingBars)
{
    Numbered(5, 1);
    PlaceCursor(1, 1, 1);
    dialogs.first = 1;
    dialogs.last = 3;
    Song().CopyBars();
    PlaceCursor(4, 1, 1);
    dialogs.mode = PM_AtSelection;
    // Three bars pasted at bar 4 of 5 overwrite bars 4 and 5 and append just one, giving 6 bars.
    // Bar 3, before the selection, keeps fret 31.
    Song().PasteBars();
    ASSERT_EQ(Song().BarCount, 6);
    EXPECT_EQ(FretAt(3, 1), 31);
    EXPECT_EQ(FretAt(4, 1), 11);
    EXPECT_EQ(FretAt(5, 1), 21);
    EXPECT_EQ(FretAt(6, 1), 31);
    ExpectGridConsistent();
}

TEST_F(BarTrackTest, PasteInsertedBeforeTheSelection)
{
    Numbered(3, 1);
    AddMarker(2, QStringLiteral("Here"));
    Song().BarAt(1)->RepeatStart = true;
    PlaceCursor(1, 1, 1);
    dialogs.first = 1;
    dialogs.last = 1;
    Song().CopyBars();
    PlaceCursor(2, 1, 1);
    dialogs.count = 2;
    dialogs.mode = PM_Insert;
    // Bar 1 is inserted twice before bar 2, giving 5 bars. The old bar 2, with its marker, becomes
    // bar 4.
    Song().PasteBars();
    ASSERT_EQ(Song().BarCount, 5);
    EXPECT_EQ(FretAt(2, 1), 11);
    EXPECT_EQ(FretAt(3, 1), 11);
    EXPECT_EQ(FretAt(4, 1), 21);
    // Repeats and markers of the clipboard's bars are not pasted; the song's marker stays on
    // its bar.
    EXPECT_FALSE(Song().BarAt(2)->RepeatStart);
    EXPECT_EQ(Song().BarAt(4)->Marker->Name, QStringLiteral("Here"));
    ExpectMarkersConsistent();
    EXPECT_EQ(Where()[0], 2);
    ExpectCursorConsistent();
}

TEST_F(BarTrackTest, OneTrackPastedIntoAnotherSongsCompatibleTrack)
{
    Numbered(2, 1);
    Song().BarAt(1)->Numerator = 7;
    Song().BarAt(1)->ComputeDuration();
    PlaceCursor(1, 1, 1);
    dialogs.first = 1;
    dialogs.last = 1;
    dialogs.currentTrackOnly = true;
    Song().CopyBars();

    // Another song, as after a restart: two guitars, the paste on the second.
    CurrentSong = std::make_unique<cPartition>();
    CurrentSong->InitNewSong();
    UndoHistory->Clear();
    UndoHistory->PushSnapshot(true);
    ClipboardSong.reset();
    Numbered(3, 2);
    PlaceCursor(2, 1, 1, 2);
    Song().PasteBars();
    // A one-track clipboard is offered as such, and it lands on the cursor's track 2 of bar 2.
    EXPECT_FALSE(dialogs.pasteShown.ManyTracks);
    EXPECT_EQ(FretAt(2, 2), 11);
    EXPECT_EQ(FretAt(2, 1), 21);                    // the other track's cell stays
    EXPECT_EQ(Song().BarAt(2)->Numerator, 7);       // the bar takes the clipboard's signature
    EXPECT_EQ(FretAt(3, 2), 32);
}

TEST_F(BarTrackTest, SeveralTracksPastedIntoASongWithMoreTracks)
{
    Numbered(2, 2);
    PlaceCursor(1, 1, 1);
    dialogs.first = 1;
    dialogs.last = 2;
    // Both tracks of bars 1 to 2 are copied. Tracks 3 and 4 are then added with frets 93 and 94 in
    // both bars.
    Song().CopyBars();
    EnsureTracks(4);
    for (int b = 1; b <= 2; ++b)
        for (int t = 3; t <= 4; ++t)
            FillCell(b, t, 2, {{{1, 90 + t}}});
    PlaceCursor(2, 1, 1, 3);
    dialogs.mode = PM_End;
    Song().PasteBars();
    ASSERT_EQ(Song().BarCount, 4);
    // Although the cursor is on track 3, the appended bars 3 and 4 take the clipboard's two tracks
    // on tracks 1 and 2: frets 11 and 22.
    EXPECT_EQ(FretAt(3, 1), 11);
    EXPECT_EQ(FretAt(4, 2), 22);
    // The tracks below the clipboard's keep valid cells: the appended bars' empty beat.
    EXPECT_EQ(Cell(3, 3).BeatCount, 1);
    EXPECT_EQ(FretAt(3, 4), -1);
    ExpectGridConsistent();

    // At the selection over existing bars: the song's third and fourth tracks keep their notes.
    PlaceCursor(1, 1, 1);
    dialogs.mode = PM_AtSelection;
    // Pasted over bars 1 to 2, the clipboard replaces only tracks 1 and 2. Tracks 3 and 4 keep
    // frets 93 and 94.
    Song().PasteBars();
    EXPECT_EQ(FretAt(1, 3), 93);
    EXPECT_EQ(FretAt(2, 4), 94);
    ExpectGridConsistent();
}

TEST_F(BarTrackTest, PastePastTheBarLimitIsRefused)
{
    Numbered(2, 1);
    // Bars 1 to 2 keep their numbered content, and EnsureBars grows the song to 1000 bars.
    EnsureBars(1000);
    PlaceCursor(1, 1, 1);
    dialogs.first = 1;
    dialogs.last = 2;
    Song().CopyBars();
    dialogs.mode = PM_End;
    dialogs.count = 13;   // 26 more bars: 1026
    const int before = Snapshots();
    MessageBoxScript boxes;
    Song().PasteBars();
    // The paste dialog is told the song's current bar count.
    EXPECT_EQ(dialogs.pasteShown.BarCount, 1000);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.endsWith(QStringLiteral(" 1024")));
    EXPECT_EQ(Song().BarCount, 1000);
    // The refused paste still leaves one more undo step behind, but no bar is added.
    EXPECT_EQ(Snapshots(), before + 1);
    dialogs.count = 12;   // 1024 exactly
    // Twelve copies of two bars make exactly 1024. The last bar is a copy of bar 2, so it reads
    // fret 21.
    Song().PasteBars();
    EXPECT_EQ(Song().BarCount, 1024);
    EXPECT_EQ(FretAt(1024, 1), 21);
}

TEST_F(BarTrackTest, PasteIsOneUndoStep)
{
    Numbered(2, 1);
    // The history is reset to a single snapshot, so the one Undo below must go back past the whole
    // paste.
    UndoHistory->Clear();
    UndoHistory->PushSnapshot(true);
    PlaceCursor(1, 1, 1);
    dialogs.first = 1;
    dialogs.last = 2;
    Song().CopyBars();
    dialogs.mode = PM_End;
    Song().PasteBars();
    ASSERT_EQ(Song().BarCount, 4);
    UndoHistory->Undo();
    ASSERT_EQ(Song().BarCount, 2);
    EXPECT_EQ(FretAt(2, 1), 21);
}

// --- tracks ---

TEST_F(BarTrackTest, NewInstrumentTrackIsNamedAfterItsNumberAndGetsFreeChannels)
{
    EnsureTracks(2);
    // Channels 1 to 4 are taken on the default port, so the new track gets the lowest free pair, 5
    // and 6.
    Track(1).Channel = 1;
    Track(1).EffectsChannel = 2;
    Track(2).Channel = 3;
    Track(2).EffectsChannel = 4;
    PlaceCursor(1, 1, 3, 1);
    Song().InsertTrackCommand();
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"insert", "instrument"}));
    // The preset name is the translated track word followed by the new track count, 3.
    EXPECT_EQ(dialogs.presetName, Text("Gene-Piste") + QStringLiteral(" 3"));
    EXPECT_EQ(dialogs.presetColour, 255u);
    ASSERT_EQ(Song().TrackCount, 3);
    const cPiste& t = Track(3);
    EXPECT_EQ(t.Name, Text("Gene-Piste") + QStringLiteral(" 3"));
    EXPECT_FALSE(t.Percussion);
    EXPECT_EQ(t.StringCount, 6);
    EXPECT_EQ(t.Tuning, (std::array<int32_t, 7>{64, 59, 55, 50, 45, 40, -1}));
    EXPECT_EQ(t.FretCount, 24);
    EXPECT_EQ(t.Channel, 5);
    EXPECT_EQ(t.EffectsChannel, 6);
    // With the default NP_Last, the new track is track 3 and the cursor moves onto it.
    EXPECT_EQ(Where(), (std::vector<int>{1, 3, 1, 1}));
    ExpectCursorConsistent();
    ExpectGridConsistent();
    EXPECT_EQ(Snapshots(), 2);
    // Inserting a track asks for the mixer to be refilled and the panel height to be updated.
    EXPECT_TRUE(rec.Has("MixFill"));
    EXPECT_TRUE(rec.Has("PanelHeight"));
}

TEST_F(BarTrackTest, NewTrackPlacesAndTheDialogsValues)
{
    struct Case {
        int position;
        int cursorTrack;
        int newNumber;
    };
    // Each case gives the place chosen, the cursor's track and the number the new track must get.
    // With three tracks and the cursor on track 2: First gives 1, Last gives 4, Before gives 2 and
    // After gives 3.
    const Case cases[] = {{NP_First, 2, 1}, {NP_Last, 1, 4}, {NP_Before, 2, 2}, {NP_After, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // A new song for each case, so every insertion starts again from three tracks.
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        EnsureTracks(3);
        for (int t = 1; t <= 3; ++t)
            Track(t).Name = QStringLiteral("T%1").arg(t);
        PlaceCursor(1, 1, 2, c.cursorTrack);
        dialogs.position = c.position;
        // The dialog turns the track into a four-string bass. The tuning values past the fourth
        // string are junk.
        dialogs.editInstrument = [](TNewTrackValues& v) {
            v.Name = QStringLiteral("Bass");
            v.StringCount = 4;
            v.Tuning = {43, 38, 33, 28, 99, 99, 99};
            v.FretCount = 20;
        };
        Song().InsertTrackCommand();
        ASSERT_EQ(Song().TrackCount, 4);
        const cPiste& t = Track(c.newNumber);
        EXPECT_EQ(t.Name, QStringLiteral("Bass"));
        EXPECT_EQ(t.StringCount, 4);
        // Tuning entries past the string count are stored as -1, whatever the dialog left there.
        EXPECT_EQ(t.Tuning, (std::array<int32_t, 7>{43, 38, 33, 28, -1, -1, -1}));
        // The new track's cells are built with one note slot per string.
        EXPECT_EQ(Cell(1, c.newNumber).Beat(1)->NoteCount, 4);
        EXPECT_EQ(Where()[1], c.newNumber);
        ExpectCursorConsistent();
        ExpectGridConsistent();
    }
}

TEST_F(BarTrackTest, NewPercussionTrack)
{
    PlaceCursor(1, 1, 1);
    dialogs.type = NT_Percussion;
    // The name is longer than the 40 characters a track name keeps, so the check below sees it cut
    // down.
    dialogs.percussionName = QStringLiteral("Drums and a name far longer than forty characters");
    Song().InsertTrackCommand();
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"insert", "percussion"}));
    EXPECT_EQ(dialogs.presetName, Text("Gene-Percussions"));
    EXPECT_EQ(dialogs.presetColour, 0xFF0000u);
    const cPiste& t = Track(2);
    EXPECT_TRUE(t.Percussion);
    // The scripted colour is zero, so the preset colour stays.
    EXPECT_EQ(t.Name.size(), 40);
    EXPECT_EQ(t.Channel, 10);
    EXPECT_EQ(t.EffectsChannel, 10);
    EXPECT_EQ(t.FretCount, 87);
    EXPECT_EQ(t.StringCount, 6);
    EXPECT_EQ(t.Tuning, (std::array<int32_t, 7>{}));
    EXPECT_EQ(t.Colour, 0xFF0000u);
}

TEST_F(BarTrackTest, NewTrackLooksForFreeChannelsOnTheCursorTracksPort)
{
    EnsureTracks(2);
    // The two tracks sit on different ports. Only the cursor track's port 2, which uses channels 1
    // and 3, is searched, giving 2 and 4. Channel 2 being taken on port 1 does not matter.
    Track(1).Port = 1;
    Track(1).Channel = 1;
    Track(1).EffectsChannel = 2;
    Track(2).Port = 2;
    Track(2).Channel = 1;
    Track(2).EffectsChannel = 3;
    PlaceCursor(1, 1, 1, 2);
    Song().InsertTrackCommand();
    const cPiste& t = Track(3);
    EXPECT_EQ(t.Port, 2);
    EXPECT_EQ(t.Channel, 2);
    EXPECT_EQ(t.EffectsChannel, 4);
}

TEST_F(BarTrackTest, NoFreeChannelTakesTheCursorTracksOrTheLastMelodicTracks)
{
    // Fifteen tracks use every channel but 10 on port 1; the cursor is on a drum track.
    EnsureTracks(16);
    int ch = 1;
    // Tracks 1 to 9 get channels 1 to 9, and tracks 10 to 15 get 11 to 16, skipping 10.
    for (int t = 1; t <= 15; ++t) {
        if (ch == 10)
            ++ch;
        Track(t).Channel = ch;
        Track(t).EffectsChannel = ch;
        ++ch;
    }
    Track(16).Percussion = true;
    Track(16).Channel = 10;
    Track(16).EffectsChannel = 10;
    PlaceCursor(1, 1, 1, 16);
    Song().InsertTrackCommand();
    // No channel is free and the cursor is on the drum track, so the new track takes the channels
    // of the last melodic track, track 15: 16 and 16.
    EXPECT_EQ(Track(17).Channel, 16);   // the last melodic track's
    EXPECT_EQ(Track(17).EffectsChannel, 16);

    PlaceCursor(1, 1, 1, 2);
    // With the cursor on melodic track 2, the new track takes that track's channel 2.
    Song().InsertTrackCommand();
    EXPECT_EQ(Track(18).Channel, 2);
}

TEST_F(BarTrackTest, TheTwoHundredFiftySixthTrackIsTheLast)
{
    EnsureTracks(255);
    PlaceCursor(1, 1, 1);
    // The 256th track is still accepted.
    Song().InsertTrackCommand();
    EXPECT_EQ(Song().TrackCount, 256);
    const int before = Snapshots();
    dialogs.shown.clear();
    MessageBoxScript boxes;
    // The next insert is refused before any dialog and without an undo step. The message names the
    // limit, 256.
    Song().InsertTrackCommand();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, Text("Gene-MaxPistes") + QStringLiteral(" 256"));
    EXPECT_EQ(boxes.Shown()[0].title, Text("Dlg-Erreur"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Song().TrackCount, 256);
    EXPECT_EQ(Snapshots(), before);
}

TEST_F(BarTrackTest, DeleteTrackAsksAndMovesTheCursor)
{
    EnsureTracks(3);
    for (int t = 1; t <= 3; ++t)
        Track(t).Name = QStringLiteral("T%1").arg(t);
    PlaceCursor(1, 1, 2, 2);
    {
        // Answering No leaves all three tracks. Snapshots stays at the fixture's 1, so a declined
        // delete takes no undo step.
        MessageBoxScript boxes({MR_No});
        Song().DeleteTrackCommand();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // The question names the cursor's track number.
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Do you really want to delete track 2?"));
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Confirmation);
        EXPECT_EQ(boxes.Shown()[0].buttons, MB_Yes | MB_No);
        EXPECT_EQ(boxes.Shown()[0].defaultButton, MD_Yes);
    }
    EXPECT_EQ(Song().TrackCount, 3);
    EXPECT_EQ(Snapshots(), 1);
    {
        MessageBoxScript boxes({MR_Yes});
        // Track 2 is deleted and T3 becomes track 2. The cursor stays on that number, at the start
        // of the bar.
        Song().DeleteTrackCommand();
    }
    ASSERT_EQ(Song().TrackCount, 2);
    EXPECT_EQ(Track(2).Name, QStringLiteral("T3"));
    EXPECT_EQ(Where(), (std::vector<int>{1, 2, 1, 1}));   // the track below, now number 2
    ExpectCursorConsistent();
    EXPECT_EQ(Snapshots(), 2);
    {
        MessageBoxScript boxes({MR_Yes});
        Song().DeleteTrackCommand();   // the last track: the cursor goes up
    }
    EXPECT_EQ(Song().TrackCount, 1);
    EXPECT_EQ(Where()[1], 1);
    ExpectCursorConsistent();
    {
        MessageBoxScript boxes;
        // A song's only track cannot be deleted, and the question is not even asked.
        Song().DeleteTrackCommand();   // the only track: nothing, not even the question
        EXPECT_TRUE(boxes.Shown().empty());
    }
    EXPECT_EQ(Song().TrackCount, 1);
}

TEST_F(BarTrackTest, LyricsStayWithTheirTrack)
{
    EnsureTracks(3);
    Song().Informations->LyricsTrack = 2;
    PlaceCursor(1, 1, 1, 1);
    dialogs.position = NP_Before;
    // Inserting before track 1 shifts the lyrics track from 2 to 3.
    Song().InsertTrackCommand();
    EXPECT_EQ(Song().Informations->LyricsTrack, 3);
    PlaceCursor(1, 1, 1, 1);
    {
        MessageBoxScript boxes({MR_Yes});
        // Deleting track 1 shifts it back to 2.
        Song().DeleteTrackCommand();
    }
    EXPECT_EQ(Song().Informations->LyricsTrack, 2);
    PlaceCursor(1, 1, 1, 2);
    {
        MessageBoxScript boxes({MR_Yes});
        // Deleting the lyrics track itself sets LyricsTrack to 0.
        Song().DeleteTrackCommand();
    }
    EXPECT_EQ(Song().Informations->LyricsTrack, 0);
}
