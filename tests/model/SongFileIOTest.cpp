// Opening and saving songs as the user meets them: messages, the current song after a failed
// open, paths and extensions, the recent-files list, the automatic backup, and saves that fail
// without harming the file that was there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "../common/ServiceGuard.h"
#include "ModelTestUtil.h"
#include "TempAppDirFixture.h"
#include "model/FileDialogs.h"
#include "model/Globals.h"
#include "model/RecentFiles.h"
#include "model/SongFile.h"
#include "model/SongFileIO.h"
#include "model/SongFileSamples.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

using filetest::ReadFile;
using filetest::WriteFile;

namespace {

// Counts the two main-window calls the file code makes and keeps the do-nothing answers of
// NullMainWindowServices for every other call.
class FakeMainWindow : public NullMainWindowServices {
public:
    // Goes up on SetBusyCursor(true) and down on false, so 0 after an open or save means every
    // busy call was matched by a release.
    int busyDepth = 0;
    int busyCalls = 0;
    int recentChanged = 0;
    void SetBusyCursor(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        ++busyCalls;
    }
    void RecentFilesChanged() override { ++recentChanged; }
};

// Records the folder that opening a song passes to the open dialog, so a test can check it was set
// to the song's folder.
class FakeDialogs : public SongFileDialogs {
public:
    QString openFolder;
    void SetOpenDialogFolder(const QString& folder) override { openFolder = folder; }
};

class SongFileIO : public filetest::TempAppDirTest {
protected:
    void SetUp() override
    {
        TempAppDirTest::SetUp();
        if (HasFatalFailure())
            return;
        // The global Config is moved aside and replaced by a fresh one with AutoBackup off, so no
        // test writes a backup unless it turns the option on; TearDown moves the saved one back.
        savedConfig = std::move(Config);
        Config = std::make_unique<cConfig>();
        Config->AutoBackup = false;
        // RecentFiles is global; it is cleared at both ends so entries never carry from one test
        // to the next.
        RecentFiles.Clear();
        InstallFileDialogs(&dialogs);
        // Every test starts from a new, initialised current song with no path.
        ReplaceCurrentSong(std::make_unique<cPartition>());
        CurrentSong->InitNewSong();
    }
    void TearDown() override
    {
        // TearDown undoes SetUp in reverse order before the base fixture removes the temporary
        // folder.
        ReplaceCurrentSong(nullptr);
        InstallFileDialogs(nullptr);
        RecentFiles.Clear();
        Config = std::move(savedConfig);
        TempAppDirTest::TearDown();
    }

    // A rich song file on disk.
    QString SaveRich(const QString& name, int version = 406)
    {
        // The song is built in a local cPartition and its bytes are written straight to disk, so
        // the file exists without going through SaveSongFile or touching the current song.
        cPartition song;
        std::vector<TDiagramme> chords;
        BuildRichSong(song, chords);
        const QString path = Path(name);
        EXPECT_TRUE(WriteFile(path, WriteSongFileBytes(song, version, chords)));
        return path;
    }

    std::unique_ptr<cConfig> savedConfig;
    FakeMainWindow window;
    // Declared after window, so the guard is built after it and destroyed before it, and the
    // installed window never outlives the object it points to.
    MainWindowGuard windowGuard{&window};
    FakeDialogs dialogs;
};

} // namespace

TEST_F(SongFileIO, OpeningASongFile)
{
    const QString path = SaveRich(QStringLiteral("rich.lb4"));
    MessageBoxScript boxes;
    ASSERT_TRUE(LoadSongFile(path));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(CurrentSong->Path, path);
    EXPECT_EQ(CurrentSong->FileName, QStringLiteral("rich.lb4"));
    EXPECT_EQ(CurrentSong->BarCount, 6);
    EXPECT_EQ(CurrentSong->Informations->Title, QStringLiteral("Chanson d'\u00e9t\u00e9"));
    // The chords written with the song come back in the global PrintChords.
    EXPECT_EQ(PrintChords.size(), 4u);
    EXPECT_EQ(RecentFiles.Items(), QStringList{path});
    EXPECT_EQ(window.recentChanged, 1);
    EXPECT_EQ(dialogs.openFolder, dir.path());
    EXPECT_EQ(window.busyDepth, 0);
    EXPECT_GT(window.busyCalls, 0);
}

TEST_F(SongFileIO, ExtensionsDecideThePathAndTheRecentEntry)
{
    struct Case {
        const char* name;
        const char* pathEnd;
        bool recent;
    };
    // Every file is written as version 300. A .lb3 name gets a path ending in .lb4 with the letter
    // case kept. .lbt and .tmp files keep their names but are not added to the recent list.
    const Case cases[] = {
        {"a.lb4", "a.lb4", true},
        {"b.lb3", "b.lb4", true},     // a version 3 file is saved back beside it as .lb4
        {"c.LB3", "c.LB4", true},     // letter case does not matter
        {"d.Lb4", "d.Lb4", true},
        {"e.lbt", "e.lbt", false},
        {"backup.tmp", "backup.tmp", false},
    };
    for (const Case& c : cases) {
        // Cleared each round so the list shows only what this load added.
        RecentFiles.Clear();
        const QString path = SaveRich(QString::fromLatin1(c.name), 300);
        ASSERT_TRUE(LoadSongFile(path)) << c.name;
        EXPECT_EQ(CurrentSong->Path, Path(QString::fromLatin1(c.pathEnd))) << c.name;
        EXPECT_EQ(CurrentSong->FileName, QString::fromLatin1(c.pathEnd)) << c.name;
        EXPECT_EQ(RecentFiles.Items(), c.recent ? QStringList{path} : QStringList{}) << c.name;
    }
}

TEST_F(SongFileIO, AFailedOpenLeavesTheOpenSongAsItWasAndTellsWhy)
{
    const QString good = SaveRich(QStringLiteral("good.lb4"));
    QByteArray truncated = ReadFile(good);
    truncated.chop(200);
    QByteArray future = ReadFile(good);
    // Bytes 20 to 24 are the last five characters of the header text after its length byte, so
    // only the version in the header changes.
    future.replace(20, 5, "v9.99");
    ASSERT_TRUE(WriteFile(Path(QStringLiteral("text.lb4")), "not a song at all, just some text in a file\n"));
    ASSERT_TRUE(WriteFile(Path(QStringLiteral("cut.lb4")), truncated));
    ASSERT_TRUE(WriteFile(Path(QStringLiteral("future.lb4")), future));
    ASSERT_TRUE(WriteFile(Path(QStringLiteral("empty.lb4")), QByteArray()));

    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"missing.lb4", "Fichier-AccesImpossible"},
        {"text.lb4", "Fichier-Incorrect"},
        {"cut.lb4", "Fichier-Incorrect"},
        {"empty.lb4", "Fichier-Incorrect"},
        {"future.lb4", "Fichier-VersionAncienne"},
    };
    for (const Case& c : cases) {
        // Start from a song that has a path and print chords: all of it stays.
        ASSERT_TRUE(LoadSongFile(good));
        ASSERT_FALSE(PrintChords.empty());
        // Kept to check that a failed load does not replace the song object itself.
        const cPartition* open = CurrentSong.get();
        const std::vector<TDiagramme> chords = PrintChords;
        const QString title = CurrentSong->Informations->Title;
        const int bars = CurrentSong->BarCount;
        // Cleared after the good load, so any entry a failed load added would show.
        RecentFiles.Clear();
        std::vector<MessageBoxRequest> shown;
        int busyAtTheBox = -1;
        // The handler records each request and the busy depth at that moment, and the previous
        // handler is put back right after the load.
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& request) {
            shown.push_back(request);
            busyAtTheBox = window.busyDepth;
            return MR_OK;
        });
        EXPECT_FALSE(LoadSongFile(Path(QString::fromLatin1(c.name)))) << c.name;
        SetMessageBoxHandler(previous);
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(busyAtTheBox, 0) << "the message comes with the normal cursor";
        const MessageBoxRequest& box = shown[0];
        EXPECT_EQ(box.title, TranslateKey(QStringLiteral("Dlg-Erreur")));
        EXPECT_EQ(box.text, TranslateKey(QString::fromLatin1(c.key))) << c.name;
        EXPECT_EQ(box.icon, MI_Error);
        EXPECT_EQ(box.buttons, MB_OK);
        EXPECT_EQ(CurrentSong.get(), open) << c.name;
        EXPECT_EQ(CurrentSong->Path, good);
        EXPECT_EQ(CurrentSong->FileName, QStringLiteral("good.lb4"));
        EXPECT_EQ(CurrentSong->Informations->Title, title);
        EXPECT_EQ(CurrentSong->BarCount, bars);
        EXPECT_TRUE(PrintChords == chords);
        EXPECT_EQ(modeltest::GridProblems(*CurrentSong), "");
        EXPECT_TRUE(RecentFiles.Items().isEmpty()) << c.name;
        EXPECT_EQ(window.busyDepth, 0);
    }
    // The file that failed is untouched.
    EXPECT_EQ(ReadFile(Path(QStringLiteral("cut.lb4"))), truncated);
}

TEST_F(SongFileIO, SavingWritesTheFileAndChangesNothingInTheSong)
{
    std::vector<TDiagramme> chords;
    BuildRichSong(*CurrentSong, chords);
    PrintChords = chords;
    CurrentSong->Modified = true;
    CurrentSong->Pristine = false;
    CurrentSong->EditCounter = 7;
    // Both versions are saved from the same song and compared byte for byte with
    // WriteSongFileBytes for that version.
    for (int version : {406, 300}) {
        const QString path = Path(QStringLiteral("out%1").arg(version));
        MessageBoxScript boxes;
        ASSERT_TRUE(SaveSongFile(*CurrentSong, path, version, false));
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_TRUE(ReadFile(path) == WriteSongFileBytes(*CurrentSong, version, PrintChords));
        // SaveSongFile does not set the song's path or clear its Modified flag.
        EXPECT_TRUE(CurrentSong->Path.isEmpty());
        EXPECT_TRUE(CurrentSong->Modified);
        EXPECT_EQ(CurrentSong->EditCounter, 7);   // no backup: the option is off
        EXPECT_FALSE(QFile::exists(AutoBackupPath()));
    }
    // The temporary file of the safe write does not stay behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(SongFileIO, AFailedSaveReportsItAndLeavesTheOldFile)
{
    // A folder that does not exist, and a path that is a folder.
    for (const QString& path : {Path(QStringLiteral("missing/x.lb4")), Path(QStringLiteral("tmp"))}) {
        // Neither path can be written: one lies in a folder that does not exist, the other is a
        // folder itself. Each must give exactly one error box with the same key.
        MessageBoxScript boxes;
        EXPECT_FALSE(SaveSongFile(*CurrentSong, path, 406, false));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].title, TranslateKey(QStringLiteral("Dlg-Erreur")));
        EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("MidiExp-EcritureFichierImpossibleEnregAb")));
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
        EXPECT_EQ(boxes.Shown()[0].buttons, MB_OK);
    }

    // A write that fails half-way (the file size limit of the process stands in for a full
    // disk): the song that was saved before stays whole.
    const QString path = Path(QStringLiteral("kept.lb4"));
    // The new song's file is written first; it is the file that must survive the failed save.
    const QByteArray before = WriteSongFileBytes(*CurrentSong, 406, {});
    ASSERT_TRUE(WriteFile(path, before));
    std::vector<TDiagramme> chords;
    // The rich song makes the file to be written larger than the limit set below.
    BuildRichSong(*CurrentSong, chords);
    // SIGXFSZ is ignored, so going past the file size limit makes the write fail with an error
    // instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The limit is the old file's size plus 100 bytes, so the new, larger file stops part-way.
    small.rlim_cur = rlim_t(before.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved406 = true;
    {
        MessageBoxScript boxes;
        saved406 = SaveSongFile(*CurrentSong, path, 406, false);
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    // The limit and the signal handler are put back before the file is read for the checks.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved406);
    EXPECT_TRUE(ReadFile(path) == before);
    // Only kept.lb4 remains, so the partly written temporary file was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.lb4")});
}

TEST_F(SongFileIO, TheAutomaticBackupIsWrittenFirst)
{
    Config->AutoBackup = true;
    CurrentSong->Informations->Title = QStringLiteral("Backed up");
    CurrentSong->EditCounter = 9;
    // Each round removes the backup and sets EditCounter to 9 again, so each version's save must
    // write a fresh backup and reset the counter.
    for (int version : {406, 300}) {
        QFile::remove(AutoBackupPath());
        CurrentSong->EditCounter = 9;
        const QString path = Path(QStringLiteral("song%1").arg(version));
        ASSERT_TRUE(SaveSongFile(*CurrentSong, path, version, false));
        EXPECT_EQ(FileVersion, version);
        // The backup is a 4.06 file of the song; the file asked for keeps its version.
        EXPECT_TRUE(ReadFile(AutoBackupPath()) == WriteSongFileBytes(*CurrentSong, 406, PrintChords)) << version;
        // mid(1, 24) skips the length byte and takes the 24 characters of the header text.
        EXPECT_EQ(ReadFile(path).mid(1, 24),
                  version == 300 ? QByteArray("FICHIER LYRABELLUM v3.00") : QByteArray("FICHIER LYRABELLUM v4.06"));
        EXPECT_EQ(CurrentSong->EditCounter, 0);
    }

    // The backup comes first: it is there even when the file asked for cannot be written.
    QFile::remove(AutoBackupPath());
    {
        MessageBoxScript boxes;
        // The save fails, yet the backup exists, which shows the backup is written before the file
        // asked for.
        EXPECT_FALSE(SaveSongFile(*CurrentSong, Path(QStringLiteral("missing/song.lb4")), 406, false));
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    EXPECT_TRUE(QFile::exists(AutoBackupPath()));

    // Writing the backup itself makes no further backup, and neither does saving another song.
    QFile::remove(AutoBackupPath());
    CurrentSong->EditCounter = 4;
    // With the last argument true, no backup is made and EditCounter keeps its value of 4.
    ASSERT_TRUE(SaveSongFile(*CurrentSong, Path(QStringLiteral("direct.tmp")), 406, true));
    EXPECT_FALSE(QFile::exists(AutoBackupPath()));
    EXPECT_EQ(CurrentSong->EditCounter, 4);
    // A song other than the current one makes no backup either, even with the option on.
    cPartition other;
    other.InitNewSong();
    ASSERT_TRUE(SaveSongFile(other, Path(QStringLiteral("other.lb4")), 406, false));
    EXPECT_FALSE(QFile::exists(AutoBackupPath()));
}

TEST_F(SongFileIO, ABackupThatCannotBeWrittenDoesNotStopTheSave)
{
    Config->AutoBackup = true;
    // Removing the fixture's tmp folder makes the backup fail to write; the test relies on the
    // backup being written there.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("tmp")));
    CurrentSong->EditCounter = 3;
    MessageBoxScript boxes;
    EXPECT_TRUE(SaveSongFile(*CurrentSong, Path(QStringLiteral("song.lb4")), 406, false));
    // The backup failure gives one error box, but the save still returns true, resets EditCounter
    // and writes the song.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("MidiExp-EcritureFichierImpossibleEnregAb")));
    EXPECT_EQ(CurrentSong->EditCounter, 0);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("song.lb4"))));
}

TEST_F(SongFileIO, RecentFilesTakeOnlyExistingFiles)
{
    // A file that does not exist is not added, and no change is reported.
    AddToRecentFiles(Path(QStringLiteral("nowhere.lb4")));
    EXPECT_TRUE(RecentFiles.Items().isEmpty());
    EXPECT_EQ(window.recentChanged, 0);
    const QString a = SaveRich(QStringLiteral("a.lb4"));
    const QString b = SaveRich(QStringLiteral("b.lb4"));
    // Adding a, b and then a again moves a back to the top, giving {a, b}. Each of the three adds
    // reports a change, even the last one, which only reorders the list.
    AddToRecentFiles(a);
    AddToRecentFiles(b);
    AddToRecentFiles(a);
    EXPECT_EQ(RecentFiles.Items(), (QStringList{a, b}));
    EXPECT_EQ(window.recentChanged, 3);
}
