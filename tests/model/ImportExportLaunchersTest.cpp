// The song's import and export commands: what they prepare, what they do with the dialogs'
// answers, and how an import is recorded for undo.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "model/ImportExportDialogs.h"
#include "platform/BuildVariant.h"
#include "settings/AppMessageBox.h"
#include "tests/model/AsciiTabTestUtil.h"
#include "tests/model/EditFrameFixture.h"

using asciitest::TrackText;

namespace {

// Answers the dialogs from a script and records what they were given.
class ScriptedDialogs : public ImportExportDialogs {
public:
    // Only when this is true does RunAsciiImport write the scripted lines and options back into
    // the caller's arguments, so a cancelled import leaves the caller's buffers untouched.
    bool importAnswer = false;
    QStringList importLines;
    AsciiImportOptions importOptions{2, 1};
    // Stays at -1 until the import dialog runs, so a test can tell an unreached dialog from one
    // that was given a string count.
    int importStrings = -1;

    bool exportAnswer = false;
    int exportTrack = 0;
    int exportStrings = 0;

    // Defaults to true, so wave tests only set it to false to cancel at the format chooser.
    bool formatAnswer = true;
    bool saveAnswer = true;
    // Copied into the caller's chosen path on every run, even when saveAnswer is false.
    QString savePath;
    QString presetFolder;
    QString presetName;
    QString waveStarted;
    // Set by the first save dialog and never reset, so tests check it only while no save dialog
    // has run in that fixture.
    bool saveDialogShown = false;

    bool pageMode = true;
    bool bitmapAnswer = true;
    QString bitmapPath;
    // Records the song's cursor bar at the moment the bitmap dialog runs, so BitmapExport can
    // check that the cursor was moved before drawing.
    int cursorBarInBitmapDialog = 0;

    bool RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options) override
    {
        importStrings = stringCount;
        if (importAnswer) {
            lines = importLines;
            options = importOptions;
        }
        return importAnswer;
    }
    bool RunAsciiExport(const cPartition&, int trackNo, int stringCount) override
    {
        exportTrack = trackNo;
        exportStrings = stringCount;
        return exportAnswer;
    }
    bool ChooseWaveFormat() override { return formatAnswer; }
    // Counts runs of the quality dialog, which always reports success.
    int qualityDialogRuns = 0;
    bool RunWaveQualityDialog() override
    {
        ++qualityDialogRuns;
        return true;
    }
    bool RunWaveSaveDialog(const QString& folder, const QString& name, QString& chosen) override
    {
        saveDialogShown = true;
        presetFolder = folder;
        presetName = name;
        chosen = savePath;
        return saveAnswer;
    }
    void StartWaveExport(const QString& path) override { waveStarted = path; }
    bool ScorePageMode() const override { return pageMode; }
    // The image is a fixed 20 by 10 white bitmap, so BitmapExport can read the written file back
    // and compare its size.
    bool RunBitmapExport(QString& path, QImage& image) override
    {
        cursorBarInBitmapDialog = CurrentSong->Cursor.BarNo;
        path = bitmapPath;
        image = QImage(20, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        return bitmapAnswer;
    }
};

// Installs the scripted dialogs for every test and removes them in TearDown, before the base
// teardown, so no later code reaches the destroyed member.
class ImportExportCommands : public edittest::EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        InstallImportExportDialogs(&dialogs);
    }
    void TearDown() override
    {
        InstallImportExportDialogs(nullptr);
        EditTest::TearDown();
    }
    ScriptedDialogs dialogs;
};

} // namespace

// importAnswer defaults to false, so the dialog cancels: the song, the history and playback must
// stay as they were, yet the dialog still receives the track's string count of 6.
TEST_F(ImportExportCommands, ACancelledImportChangesNothingAndTakesNoSnapshot)
{
    FillCell(1, 1, 0, {{{1, 5}}, {{2, 7}}});
    const std::string before = TrackText(Track());
    const int snapshots = History().Count();
    EXPECT_FALSE(Song().OpenAsciiImport());
    EXPECT_EQ(dialogs.importStrings, 6);
    EXPECT_EQ(TrackText(Track()), before);
    EXPECT_EQ(History().Count(), snapshots);
    EXPECT_FALSE(rec.Has("Stop"));
}

TEST_F(ImportExportCommands, AnImportIsOneUndoStepOnTheCursorsTrack)
{
    EnsureTracks(2);
    EnsureBars(2);
    FillCell(1, 2, 0, {{{1, 5}}, {{2, 7}}});
    PlaceCursor(2, 1, 1, 2);
    // Clearing and pushing one snapshot gives a known base, so the import must add exactly one
    // step and Undo must return to the text captured below.
    History().Clear();
    History().PushSnapshot(true);
    const std::string before = TrackText(Track(2));
    const int snapshots = History().Count();

    dialogs.importAnswer = true;
    // Six lines, one per string from e down to E; the bar lines split frets 3 and 5 into bar 1 and
    // fret 7 into bar 2 of the cursor's track 2.
    dialogs.importLines = QStringList{"e|--3---5--|--7---|", "B|---------|------|", "G|---------|------|",
                                      "D|---------|------|", "A|---------|------|", "E|---------|------|"};
    ASSERT_TRUE(Song().OpenAsciiImport());
    EXPECT_EQ(asciitest::TrimmedTrackText(Track(2)), "q[1:3] q[1:5] | q[1:7]");
    EXPECT_EQ(Song().Cursor.TrackNo, 2);
    EXPECT_EQ(Song().Cursor.BarNo, 1);
    EXPECT_EQ(History().Count(), snapshots + 1);
    EXPECT_TRUE(Song().Modified);
    // Playback stopped first; the view, the mixer and the grid follow the track.
    EXPECT_LT(rec.IndexOf("Stop"), rec.IndexOf("TrackChanged 2"));
    for (const char* call : {"Stop", "TrackChanged 2", "ForceRepaint", "MixFill", "MixSync", "Grid", "GridHeader"})
        EXPECT_TRUE(rec.Has(call)) << call;

    // Undo restores the cells of track 2 but keeps both tracks.
    History().Undo();
    ASSERT_EQ(Song().TrackCount, 2);
    EXPECT_EQ(TrackText(Track(2)), before);
}

// Four lines for a six-string track do not match the staff, so the import fails without a
// snapshot.
TEST_F(ImportExportCommands, AnImportWithAStaffOfTheWrongSizeTakesNoStep)
{
    FillCell(1, 1, 0, {{{1, 5}}});
    const std::string before = TrackText(Track());
    const int snapshots = History().Count();
    dialogs.importAnswer = true;
    dialogs.importLines = QStringList{"--3-----", "--------", "--------", "--------"};
    EXPECT_FALSE(Song().OpenAsciiImport());
    EXPECT_EQ(TrackText(Track()), before);
    EXPECT_EQ(History().Count(), snapshots);
}

// Same dialog wiring as ImportExportCommands on the English fixture, so the bar-limit text can be
// compared with its English wording.
class EnglishImportCommands : public edittest::EnglishEditTest {
protected:
    void SetUp() override
    {
        EnglishEditTest::SetUp();
        InstallImportExportDialogs(&dialogs);
    }
    void TearDown() override
    {
        InstallImportExportDialogs(nullptr);
        EnglishEditTest::TearDown();
    }
    ScriptedDialogs dialogs;
};

TEST_F(EnglishImportCommands, AnImportCutAtTheBarLimitSaysSo)
{
    struct Case {
        int bars;
        bool told;
    };
    // MaxBars + 3 bars overflow by three and must raise one warning; exactly MaxBars bars fit and
    // must raise none.
    for (const Case c : {Case{cPartition::MaxBars + 3, true}, Case{cPartition::MaxBars, false}}) {
        SCOPED_TRACE(c.bars);
        Song().InitNewSong();
        History().Clear();
        History().PushSnapshot(true);
        // A one-string track lets a single text line form the whole staff.
        asciitest::SetStrings(Track(), 1);
        QString line;
        // Each "|-1-" is one bar holding fret 1; the closing '|' added below ends the last bar, so
        // bars equals c.bars before any cut.
        for (int i = 0; i < c.bars; ++i)
            line += QStringLiteral("|-1-");
        dialogs.importAnswer = true;
        dialogs.importLines = QStringList{line + QLatin1Char('|')};
        // Records each message box shown while it is in scope.
        MessageBoxScript boxes;
        ASSERT_TRUE(Song().OpenAsciiImport());
        EXPECT_EQ(Song().BarCount, cPartition::MaxBars);
        EXPECT_EQ(History().Count(), 2);   // what fitted is one undo step
        if (c.told) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].icon, MI_Warning);
            EXPECT_EQ(boxes.Shown()[0].text, AsciiImportBarLimitText());
            // The warning must name the limit as the number 1024.
            EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("1024"))) << boxes.Shown()[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

TEST_F(ImportExportCommands, TheExportGetsTheCursorsTrackAndChangesNothing)
{
    EnsureTracks(3);
    asciitest::SetStrings(Track(3), 4);
    PlaceCursor(1, 1, 1, 3);
    dialogs.exportAnswer = true;
    EXPECT_TRUE(Song().OpenAsciiExport());
    EXPECT_EQ(dialogs.exportTrack, 3);
    EXPECT_EQ(dialogs.exportStrings, 4);
    // Passes when the song is unmodified or still pristine.
    EXPECT_FALSE(Song().Modified && !Song().Pristine);
    dialogs.exportAnswer = false;
    EXPECT_FALSE(Song().OpenAsciiExport());
}

TEST_F(ImportExportCommands, ExportFileNames)
{
    struct Case {
        const char* path;
        const char* title;
        const char* name;
        const char* folder;
    };
    // With a path, the proposal is its file name lowercased with the new extension and the folder
    // is the path's folder, and the title is ignored; without one the title is used with '/', ':'
    // and '?' each replaced by '_'; with neither both are empty.
    const Case cases[] = {
        {"/music/old/Song.lb4", "Ignored", "song.wav", "/music/old"},
        {"/music/My Tune.LB3", "", "my tune.wav", "/music"},
        {"", "Blues in E", "Blues in E.wav", ""},
        {"", "AC/DC: Live?", "AC_DC_ Live_.wav", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        Song().Path = QString::fromUtf8(c.path);
        Song().FileName = QFileInfo(Song().Path).fileName();
        Song().Informations->Title = QString::fromUtf8(c.title);
        EXPECT_EQ(Song().ExportFileName(QStringLiteral(".wav")), QString::fromUtf8(c.name)) << c.path << c.title;
        EXPECT_EQ(Song().ExportFolder(), QString::fromUtf8(c.folder)) << c.path;
    }
    // A stored name holding folders never leads the proposal out of the song's folder.
    Song().Path = QStringLiteral("/music/Evil.lb4");
    // Only the base name of a stored name is used, lowercased, and the folder comes from Path, not
    // from the stored name.
    Song().FileName = QStringLiteral("../../etc/Evil.lb4");
    EXPECT_EQ(Song().ExportFileName(QStringLiteral(".bmp")), QStringLiteral("evil.bmp"));
    EXPECT_EQ(Song().ExportFolder(), QStringLiteral("/music"));
}

TEST_F(ImportExportCommands, WaveExport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Song().Path = dir.filePath(QStringLiteral("Song.lb4"));
    Song().FileName = QStringLiteral("Song.lb4");

    // The format chooser cancelled: nothing more.
    dialogs.formatAnswer = false;
    Song().ExportWave();
    EXPECT_FALSE(dialogs.saveDialogShown);

    // A new file: the recorder gets it and the user is told to play.
    dialogs.formatAnswer = true;
    dialogs.savePath = dir.filePath(QStringLiteral("song.wav"));
    {
        // A new file: the save dialog is preset with the lowercased name and the song's folder,
        // the path goes to the recorder, and one information box is shown.
        MessageBoxScript boxes;
        Song().ExportWave();
        EXPECT_EQ(dialogs.presetName, QStringLiteral("song.wav"));
        EXPECT_EQ(dialogs.presetFolder, dir.path());
        EXPECT_EQ(dialogs.waveStarted, dialogs.savePath);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Information);
    }

    // An existing file answered No: the recorder gets no file.
    QFile existing(dialogs.savePath);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    dialogs.waveStarted.clear();
    {
        // The scripted answer No to the overwrite warning keeps the recorder from getting the
        // file.
        MessageBoxScript boxes({MR_No});
        Song().ExportWave();
        EXPECT_TRUE(dialogs.waveStarted.isEmpty());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Warning);
    }
    // Yes replaces it.
    {
        MessageBoxScript boxes({MR_Yes});
        Song().ExportWave();
        EXPECT_EQ(dialogs.waveStarted, dialogs.savePath);
    }
    // The save dialog cancelled.
    dialogs.waveStarted.clear();
    // With the save dialog cancelled, even a path copied into chosen must not reach the recorder.
    dialogs.saveAnswer = false;
    Song().ExportWave();
    EXPECT_TRUE(dialogs.waveStarted.isEmpty());
}

TEST_F(ImportExportCommands, TheOlderBuildsWaveExportIsItsQualityDialog)
{
    // The build variant is global state; the Restore destructor returns it to Current even when an
    // assertion leaves the test early.
    SelectBuildVariant(BuildVariant::Older403);
    struct Restore {
        ~Restore() { SelectBuildVariant(BuildVariant::Current); }
    } restore;
    Song().Path = QStringLiteral("/music/Song.lb4");
    Song().FileName = QStringLiteral("Song.lb4");
    dialogs.savePath = QStringLiteral("/music/song.wav");

    // Refused (or no format): no dialog at all.
    dialogs.formatAnswer = false;
    Song().ExportWave();
    EXPECT_EQ(dialogs.qualityDialogRuns, 0);

    // The dialog chooses and arms by itself: no second file choice, question or message.
    dialogs.formatAnswer = true;
    MessageBoxScript boxes;
    // In this build the quality dialog runs once and nothing follows it: no save dialog, no
    // recorder start, no message box.
    Song().ExportWave();
    EXPECT_EQ(dialogs.qualityDialogRuns, 1);
    EXPECT_FALSE(dialogs.saveDialogShown);
    EXPECT_TRUE(dialogs.waveStarted.isEmpty());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ImportExportCommands, BitmapExport)
{
    EnsureBars(4);
    // The cursor starts on bar 3, so moving to bar 1 during export can be observed.
    PlaceCursor(3, 1, 1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Linear view: the message, and the cursor stays.
    dialogs.pageMode = false;
    {
        MessageBoxScript boxes;
        // In linear view the export stops with one error box and leaves the cursor on bar 3.
        Song().ExportBitmap();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    }
    EXPECT_EQ(Song().Cursor.BarNo, 3);

    // Page view: drawn from bar 1, saved, the cursor on bar 1.
    dialogs.pageMode = true;
    dialogs.bitmapPath = dir.filePath(QStringLiteral("score.bmp"));
    // In page view the cursor is moved to bar 1 before the dialog runs and stays there, and the
    // scripted 20 by 10 image is written to the chosen path.
    Song().ExportBitmap();
    EXPECT_EQ(dialogs.cursorBarInBitmapDialog, 1);
    EXPECT_EQ(Song().Cursor.BarNo, 1);
    QImage saved(dialogs.bitmapPath);
    EXPECT_EQ(saved.size(), QSize(20, 10));

    // A file that cannot be written is reported.
    dialogs.bitmapPath = dir.filePath(QStringLiteral("no/such/folder/score.bmp"));
    MessageBoxScript boxes;
    Song().ExportBitmap();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
}
