// The File and Edit menus' song actions: proposed names, overwrite questions, the save question
// before a song is replaced, what Save, Save as and the version 3 export write and leave
// behind, opening with the modified rule, recent files, new songs, undo and redo.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/EditActions.h"
#include "app/FileActions.h"
#include "model/Globals.h"
#include "model/RecentFiles.h"
#include "model/SongFile.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// Replaces the file dialogs: each run is logged with its dialog name, folder and proposed name,
// answer becomes the chosen path, and an empty answer reports a cancel. OpenSongInformation only
// counts its calls.
class FakeHost : public FileActionHost {
public:
    // The answer of the next dialog: the path, or empty to cancel.
    QString answer;
    struct Shown {
        QString dialog;
        QString folder;
        QString proposed;
    };
    std::vector<Shown> shown;
    int informationOpened = 0;

    bool RunSaveDialog(const QString& dialog, const QString& folder, const QString& proposed, QString& chosen) override
    {
        shown.push_back({dialog, folder, proposed});
        chosen = answer;
        return !answer.isEmpty();
    }
    bool RunOpenDialog(QString& chosen) override
    {
        // The open dialog is logged under a fixed name with no folder or proposal, so tests can
        // tell it apart from save dialogs.
        shown.push_back({QStringLiteral("OpenDialog_LBT"), QString(), QString()});
        chosen = answer;
        return !answer.isEmpty();
    }
    void OpenSongInformation() override { ++informationOpened; }
};

// Saves every global the file actions use (language tables, AppDir, Config, recent files, current
// song and undo history), replaces them for the test and puts them back in TearDown. Each test
// starts from a new untitled song with one undo snapshot.
class FileActionsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeHost host;

    void SetUp() override
    {
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
        savedAppDir_ = AppDir;
        // AppDir points at the temporary folder, with the trailing slash that paths joined to it
        // expect, and a tmp subfolder is created there, so paths built from AppDir stay inside the
        // test folder.
        AppDir = dir.path() + QLatin1Char('/');
        QDir(dir.path()).mkdir(QStringLiteral("tmp"));
        savedConfig_ = std::move(Config);
        Config = std::make_unique<cConfig>();
        Config->AutoBackup = false;
        savedRecent_ = RecentFiles;
        savedSong_ = std::move(CurrentSong);
        savedHistory_ = std::move(UndoHistory);
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        UndoHistory->PushSnapshot(true);
    }

    void TearDown() override
    {
        // The test's own song and history are dropped here as the saved ones move back.
        UndoHistory = std::move(savedHistory_);
        CurrentSong = std::move(savedSong_);
        RecentFiles = savedRecent_;
        Config = std::move(savedConfig_);
        AppDir = savedAppDir_;
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
    }

    cPartition& Song() { return *CurrentSong; }
    QString InDir(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // A modified song with a title and a second bar.
    void Edited(const QString& title)
    {
        Song().Informations->Title = title;
        // Inserting a bar after the last one brings BarCount to 2, which lets later checks tell
        // this song from a new one-bar song.
        Song().ResetBarHeader(Song().InsertBarAfter(Song().LastBar()));
        Song().MarkModified(true);
    }

    // Only the header bytes are read; the result is the version they encode, or -1 when the file
    // cannot be opened.
    static int FileVersionOf(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return SongFileFormat::VersionOfHeader(f.read(SongFileFormat::HeaderSize));
    }

    // An unreadable or absent file gives an empty array, which differs from any content these
    // tests write.
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QStringList savedLines_;
    QStringList savedTable_;
    QString savedAppDir_;
    std::unique_ptr<cConfig> savedConfig_;
    std::unique_ptr<cPartition> savedSong_;
    std::unique_ptr<cUndoRedo> savedHistory_;
    RecentFilesList savedRecent_;
};

} // namespace

// An empty title gives no name. Otherwise '/', ':' and '?' become '_' while spaces stay, and the
// extension is appended. WithLastFourReplaced drops the last four characters, so "song.lb4"
// becomes "song" plus ".lb3"; a two-character name loses everything and leaves only the new
// ending.
TEST_F(FileActionsTest, ProposedNames)
{
    EXPECT_EQ(FileActions::UntitledName(Song(), QStringLiteral("lb4")), QString());
    Song().Informations->Title = QStringLiteral("AC/DC: Live?");
    EXPECT_EQ(FileActions::UntitledName(Song(), QStringLiteral("lb4")), QStringLiteral("AC_DC_ Live_.lb4"));
    EXPECT_EQ(FileActions::UntitledName(Song(), QStringLiteral("lb3")), QStringLiteral("AC_DC_ Live_.lb3"));
    EXPECT_EQ(FileActions::WithLastFourReplaced(QStringLiteral("song.lb4"), QStringLiteral(".lb3")),
              QStringLiteral("song.lb3"));
    EXPECT_EQ(FileActions::WithLastFourReplaced(QStringLiteral("ab"), QStringLiteral(".mid")), QStringLiteral(".mid"));
}

TEST_F(FileActionsTest, SaveOfAnUntitledSong)
{
    // With no path, Save has to show the save dialog; cancelling it returns false and leaves the
    // song modified and unnamed.
    Edited(QString());
    // An empty title proposes no name; a cancelled dialog saves nothing.
    EXPECT_FALSE(FileActions::Save(host));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].dialog, QStringLiteral("SaveDialog_LBT"));
    EXPECT_TRUE(host.shown[0].proposed.isEmpty());
    EXPECT_TRUE(Song().Modified);
    EXPECT_TRUE(Song().FileName.isEmpty());

    Song().Informations->Title = QStringLiteral("a/b:c");
    host.answer = InDir(QStringLiteral("first.lb4"));
    MessageBoxScript boxes;
    // A chosen path with no file yet is written without a question; the song then takes the path,
    // its file-name part and a cleared modified flag.
    EXPECT_TRUE(FileActions::Save(host));
    EXPECT_EQ(host.shown[1].proposed, QStringLiteral("a_b_c.lb4"));
    EXPECT_TRUE(boxes.Shown().empty());   // a new file: no question
    EXPECT_EQ(Song().Path, host.answer);
    EXPECT_EQ(Song().FileName, QStringLiteral("first.lb4"));
    EXPECT_FALSE(Song().Modified);
    // Save writes the format whose header reads 406.
    EXPECT_EQ(FileVersionOf(host.answer), 406);

    // With a name: written in place without a dialog.
    Song().MarkModified(true);
    host.shown.clear();
    // Once the song has a path, Save writes there directly and shows no dialog.
    EXPECT_TRUE(FileActions::Save(host));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(Song().Modified);
}

// Choosing an existing file shows a warning with Yes and No, Yes being the default. No returns
// false, leaves the file's bytes and the song's name untouched; Yes overwrites.
TEST_F(FileActionsTest, SaveOverAnExistingFileAsks)
{
    const QString existing = InDir(QStringLiteral("old.lb4"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    Edited(QStringLiteral("Song"));
    host.answer = existing;
    {
        MessageBoxScript boxes({MR_No});
        EXPECT_FALSE(FileActions::Save(host));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        const MessageBoxRequest& box = boxes.Shown()[0];
        EXPECT_EQ(box.title, TranslateKey(QStringLiteral("Dlg-Avertissement")));
        // The text is the "already exists" message with the path filled in, two carriage returns,
        // then the replace question.
        EXPECT_EQ(box.text, FormatParam1(TranslateKey(QStringLiteral("Fichier-ExisteDeja")), existing)
                                + QStringLiteral("\r\r") + TranslateKey(QStringLiteral("Fichier-Remplacer")));
        EXPECT_EQ(box.icon, MI_Warning);
        EXPECT_EQ(box.buttons, MB_Yes | MB_No);
        EXPECT_EQ(box.defaultButton, MD_Yes);
    }
    EXPECT_EQ(Bytes(existing), QByteArray("keep me"));
    EXPECT_TRUE(Song().FileName.isEmpty());
    {
        MessageBoxScript boxes({MR_Yes});
        EXPECT_TRUE(FileActions::Save(host));
    }
    EXPECT_EQ(FileVersionOf(existing), 406);
}

TEST_F(FileActionsTest, FailedSaveKeepsTheOldNameAndTheModifiedState)
{
    Edited(QStringLiteral("Song"));
    // The folder does not exist, so the write fails after the dialog returns a path.
    host.answer = InDir(QStringLiteral("missing-folder/song.lb4"));
    MessageBoxScript boxes;
    EXPECT_FALSE(FileActions::Save(host));
    // The only box is the writer's error; path, name and modified flag stay as before, so nothing
    // suggests the song was saved.
    EXPECT_EQ(boxes.Shown().size(), 1u);   // the saver's own message
    EXPECT_TRUE(Song().Path.isEmpty());
    EXPECT_TRUE(Song().FileName.isEmpty());
    EXPECT_TRUE(Song().Modified);
}

// SaveAs always shows its dialog. Choosing the song's own file asks nothing even though it exists,
// another existing file asks, and No keeps the song's former path.
TEST_F(FileActionsTest, SaveAsAsksOnlyForAnotherExistingFile)
{
    Edited(QStringLiteral("Song"));
    const QString own = InDir(QStringLiteral("own.lb4"));
    host.answer = own;
    {
        MessageBoxScript boxes;
        ASSERT_TRUE(FileActions::SaveAs(host));
        EXPECT_TRUE(boxes.Shown().empty());
    }
    // Again under its own name: it starts in the song's folder with its name and asks nothing.
    Song().MarkModified(true);
    {
        MessageBoxScript boxes;
        ASSERT_TRUE(FileActions::SaveAs(host));
        EXPECT_TRUE(boxes.Shown().empty());
        // The dialog starts in the folder of the song's path and proposes its current file name.
        EXPECT_EQ(host.shown.back().folder, dir.path());
        EXPECT_EQ(host.shown.back().proposed, QStringLiteral("own.lb4"));
    }
    // Under another existing file's name it asks.
    host.answer = InDir(QStringLiteral("other.lb4"));
    // The copy gives other.lb4 real content, so choosing it hits the overwrite question.
    QFile::copy(own, host.answer);
    {
        MessageBoxScript boxes({MR_No});
        EXPECT_FALSE(FileActions::SaveAs(host));
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    EXPECT_EQ(Song().Path, own);
}

// Save and Save as put the song they wrote at the top of the recent files, as the save question
// does; what writes nothing under the song's name (a cancelled dialog, a refused overwrite, a
// failed write, the version 3 export) leaves the list alone.
TEST_F(FileActionsTest, SavedSongsGoToTheTopOfTheRecentFiles)
{
    RecentFiles = RecentFilesList();
    Edited(QStringLiteral("Song"));
    const QString first = InDir(QStringLiteral("first.lb4"));
    const QString second = InDir(QStringLiteral("second.lb4"));
    const QString existing = InDir(QStringLiteral("existing.lb4"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    enum Action { Save, SaveAs, Version3 };
    struct Step {
        const char* what;
        Action action;
        QString answer;            // the file dialog's answer, empty to cancel
        std::vector<int> boxes;    // answers to the overwrite question
        bool written;
        // The whole expected list after the step, newest first.
        QStringList recent;
    };
    const Step steps[] = {
        {"cancelled save of the new song", Save, QString(), {}, false, {}},
        {"save of the new song", Save, first, {}, true, {first}},
        {"save as under another name", SaveAs, second, {}, true, {second, first}},
        {"save as back to the first name", SaveAs, first, {MR_Yes}, true, {first, second}},
        {"save of the named song", Save, QString(), {}, true, {first, second}},
        {"save as refused over an existing file", SaveAs, existing, {MR_No}, false, {first, second}},
        {"failed save as", SaveAs, InDir(QStringLiteral("missing/x.lb4")), {}, false, {first, second}},
        {"version 3 export", Version3, InDir(QStringLiteral("old.lb3")), {}, true, {first, second}},
        {"save as of the song under its own name", SaveAs, first, {}, true, {first, second}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Opening another song puts second on top; Save of first must move it back, giving {first,
        // second} again.
        if (step.what == std::string("save of the named song"))
            RecentFiles.Add(second);   // meanwhile another song was opened
        // Every step starts from a modified song, so Save has something to write.
        Song().MarkModified(true);
        host.answer = step.answer;
        MessageBoxScript boxes(step.boxes);
        bool written = false;
        switch (step.action) {
        case Save: written = FileActions::Save(host); break;
        case SaveAs: written = FileActions::SaveAs(host); break;
        case Version3: written = FileActions::ExportVersion3(host); break;
        }
        EXPECT_EQ(written, step.written);
        EXPECT_EQ(RecentFiles.Items(), step.recent);
    }
}

// ExportVersion3 writes a version 300 file through its own dialog, proposing the song's name with
// ".lb3" in the song's folder. The song keeps its lb4 name and its modified flag because the song
// itself was not saved.
TEST_F(FileActionsTest, Version3ExportLeavesTheSongAsItWas)
{
    Edited(QStringLiteral("Song"));
    host.answer = InDir(QStringLiteral("song.lb4"));
    ASSERT_TRUE(FileActions::SaveAs(host));
    Song().MarkModified(true);
    host.answer = InDir(QStringLiteral("song.lb3"));
    MessageBoxScript boxes;
    ASSERT_TRUE(FileActions::ExportVersion3(host));
    EXPECT_EQ(host.shown.back().dialog, QStringLiteral("SaveDialog_LB300"));
    EXPECT_EQ(host.shown.back().proposed, QStringLiteral("song.lb3"));
    EXPECT_EQ(host.shown.back().folder, dir.path());
    EXPECT_EQ(FileVersionOf(host.answer), 300);
    EXPECT_EQ(Song().FileName, QStringLiteral("song.lb4"));
    EXPECT_TRUE(Song().Modified);

    // An untitled song proposes its title with ".lb3".
    CurrentSong = std::make_unique<cPartition>();
    CurrentSong->InitNewSong();
    Song().Informations->Title = QStringLiteral("x:y");
    host.answer.clear();
    // A cancelled export dialog returns false; only the proposed name is checked.
    EXPECT_FALSE(FileActions::ExportVersion3(host));
    EXPECT_EQ(host.shown.back().proposed, QStringLiteral("x_y.lb3"));
}

// From the Open dialog, the lb3 file loads both bars but the song is marked modified, not modified
// since opening, and the single undo snapshot cannot be undone. Opened again from the recent list,
// the same file loads unmodified.
TEST_F(FileActionsTest, OpeningAnOlderFormatMarksModifiedButNotFromTheRecentList)
{
    Edited(QStringLiteral("Old"));
    const QString lb3 = InDir(QStringLiteral("old.lb3"));
    // Version 300 writes the older format, which is reopened below.
    ASSERT_TRUE(SaveSongFile(Song(), lb3, 300, false));
    CurrentSong = std::make_unique<cPartition>();
    CurrentSong->InitNewSong();

    host.answer = lb3;
    FileActions::Open(host);
    EXPECT_EQ(Song().BarCount, 2);
    EXPECT_TRUE(Song().Modified);
    EXPECT_FALSE(Song().ModifiedSinceOpening);
    EXPECT_EQ(UndoHistory->Count(), 1);
    EXPECT_FALSE(UndoHistory->CanUndo());   // undo right after loading does nothing

    // The same file from the recent list: not modified. (The modified song asks first.)
    {
        // The song is modified after the first open, so OpenRecent asks to save first; No lets the
        // open go on.
        MessageBoxScript boxes({MR_No});
        FileActions::OpenRecent(host, lb3);
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    EXPECT_EQ(Song().BarCount, 2);
    EXPECT_FALSE(Song().Modified);
}

// A recent entry whose file is gone gives one error box and leaves the current song in place.
TEST_F(FileActionsTest, MissingRecentFileIsReportedAndTheSongStays)
{
    Edited(QStringLiteral("Stay"));
    MessageBoxScript boxes;
    FileActions::OpenRecent(host, InDir(QStringLiteral("gone.lb4")));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The message names the file by its file name alone, not by its full path.
    EXPECT_EQ(boxes.Shown()[0].text, FormatParam1(TranslateKey(QStringLiteral("Fichier-Introuvable")), QStringLiteral("gone.lb4")));
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    EXPECT_EQ(Song().Informations->Title, QStringLiteral("Stay"));
}

TEST_F(FileActionsTest, AFailedOpenKeepsTheSongThatWasOpen)
{
    // Damaged files of each kind the Open command treats apart, opened from the dialog and
    // from the recent-files list, over a saved song with an undo history: the song stays the
    // same object with its path, title, undo steps and modified mark, and an older format's
    // failure does not mark it modified.
    struct Case {
        const char* file;
        bool recent;
        bool modified;   // the song's modified mark before (answered No to the save question)
    };
    const Case cases[] = {
        {"junk.lb4", false, false}, {"junk.lb3", false, false}, {"junk.lbt", false, false},
        {"junk.lb4", true, false},  {"junk.lb4", false, true},  {"missing.lb4", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << (c.recent ? " from the recent list" : "")
                                        << (c.modified ? " over a modified song" : ""));
        const QString path = InDir(QString::fromLatin1(c.file));
        // Every file but the missing one exists with 200 'x' bytes, so it fails to load;
        // missing.lb4 is never created.
        if (!QString::fromLatin1(c.file).startsWith(QLatin1String("missing"))) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(200, 'x'));
        }
        // Each case builds a fresh song saved as before.lb4 with one undo snapshot. It is marked
        // modified and then cleared unless the case wants it modified, so the save question
        // appears only in that case.
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        Edited(QStringLiteral("Before"));
        const QString saved = InDir(QStringLiteral("before.lb4"));
        ASSERT_TRUE(SaveSongFile(Song(), saved, 406, false));
        Song().Path = saved;
        Song().FileName = QStringLiteral("before.lb4");
        Song().ClearModified();
        UndoHistory->Clear();
        UndoHistory->PushSnapshot(true);
        Song().MarkModified(true);
        if (!c.modified)
            Song().ClearModified();
        const int steps = UndoHistory->Count();
        const bool modified = Song().Modified;
        const bool pristine = Song().Pristine;
        // Comparing this pointer afterwards shows the song object itself was not replaced.
        const cPartition* before = CurrentSong.get();

        // MR_No answers the save question in the modified case, so the open goes on to fail.
        MessageBoxScript boxes({MR_No});
        host.answer = path;
        if (c.recent)
            FileActions::OpenRecent(host, path);
        else
            FileActions::Open(host);
        // The save question when modified, then the error.
        ASSERT_EQ(boxes.Shown().size(), c.modified ? 2u : 1u);
        EXPECT_EQ(boxes.Shown().back().icon, MI_Error);
        EXPECT_EQ(CurrentSong.get(), before);
        EXPECT_EQ(Song().Informations->Title, QStringLiteral("Before"));
        EXPECT_EQ(Song().Path, saved);
        EXPECT_EQ(Song().FileName, QStringLiteral("before.lb4"));
        EXPECT_EQ(Song().BarCount, 2);
        EXPECT_EQ(Song().Modified, modified);
        EXPECT_EQ(Song().Pristine, pristine);
        EXPECT_EQ(UndoHistory->Count(), steps);
    }
}

// AskSaveChanges returns true when the caller may go on. An untouched new song is not asked about;
// No goes on without writing; Cancel stops; Yes writes the song to its path and puts it in the
// recent files.
TEST_F(FileActionsTest, AskSaveChangesAsksOnlyForAModifiedSong)
{
    // A new, untouched song: nothing to ask.
    {
        MessageBoxScript boxes;
        EXPECT_TRUE(FileActions::AskSaveChanges(host));
        EXPECT_TRUE(boxes.Shown().empty());
    }
    // The flags are set directly, and the path points to a file that does not exist yet, so a
    // write can be detected.
    Song().Modified = true;
    Song().Pristine = false;
    Song().Path = InDir(QStringLiteral("named.lb4"));
    Song().FileName = QStringLiteral("named.lb4");

    {
        MessageBoxScript boxes({MR_No});
        EXPECT_TRUE(FileActions::AskSaveChanges(host));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        const MessageBoxRequest& box = boxes.Shown()[0];
        EXPECT_EQ(box.title, TranslateKey(QStringLiteral("Dlg-Confirmation")));
        // The song's file name replaces the "#1" placeholder of the question.
        EXPECT_EQ(box.text, ReplaceFirst(TranslateKey(QStringLiteral("Fichier-EnregistrerModif")), QStringLiteral("#1"),
                                         QStringLiteral("named.lb4")));
        EXPECT_EQ(box.icon, MI_Confirmation);
        EXPECT_EQ(box.buttons, MB_Yes | MB_No | MB_Cancel);
        EXPECT_EQ(box.defaultButton, MD_Yes);
        EXPECT_FALSE(QFile::exists(Song().Path));
    }
    {
        MessageBoxScript boxes({MR_Cancel});
        EXPECT_FALSE(FileActions::AskSaveChanges(host));
        EXPECT_FALSE(QFile::exists(Song().Path));
    }
    {
        MessageBoxScript boxes({MR_Yes});
        EXPECT_TRUE(FileActions::AskSaveChanges(host));
        // Yes writes exactly the bytes WriteSongFileBytes gives for version 406 with PrintChords.
        EXPECT_TRUE(Bytes(Song().Path) == WriteSongFileBytes(*CurrentSong, 406, PrintChords));
        EXPECT_EQ(RecentFiles.Items(), QStringList{Song().Path});
        // Saved: nothing left to ask even when the caller goes no further (an open cancelled).
        EXPECT_FALSE(Song().Modified);
    }
    // A save that fails: the caller must not go on, and the song stays modified.
    Song().Modified = true;
    // A path in a missing folder makes the Yes write fail: two boxes, false, and the song stays
    // modified.
    Song().Path = InDir(QStringLiteral("missing/named.lb4"));
    {
        MessageBoxScript boxes({MR_Yes});
        EXPECT_FALSE(FileActions::AskSaveChanges(host));
        EXPECT_EQ(boxes.Shown().size(), 2u);   // the question, then the write error
        EXPECT_TRUE(Song().Modified);
    }
}

// An untitled song is named in the question by the untitled text cut to 50 characters, and Yes
// opens the save dialog proposing the title, with '"' also turned into '_'. A cancelled dialog
// returns false.
TEST_F(FileActionsTest, AskSaveChangesOffersTheTitleAsFileNameForAnUntitledSong)
{
    Song().Modified = true;
    Song().Pristine = false;
    Song().Informations->Title = QStringLiteral("AC/DC: \"Live\"?");

    // The question names the untitled song; the dialog is cancelled.
    host.answer.clear();
    {
        MessageBoxScript boxes({MR_Yes});
        EXPECT_FALSE(FileActions::AskSaveChanges(host));
        EXPECT_EQ(boxes.Shown()[0].text, ReplaceFirst(TranslateKey(QStringLiteral("Fichier-EnregistrerModif")),
                                                      QStringLiteral("#1"), TranslateKey(QStringLiteral("Fichier-SansNom")).left(50)));
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].dialog, QStringLiteral("SaveDialog_LBT"));
        EXPECT_EQ(host.shown[0].proposed, QStringLiteral("AC_DC_ _Live__.lb4"));
    }
    // An existing file: the overwrite question decides.
    host.answer = InDir(QStringLiteral("exists.lb4"));
    {
        QFile old(host.answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        // Yes to the save question, then No to the overwrite question: nothing is written and the
        // song stays unnamed.
        MessageBoxScript boxes({MR_Yes, MR_No});
        EXPECT_FALSE(FileActions::AskSaveChanges(host));
        ASSERT_EQ(boxes.Shown().size(), 2u);
        const MessageBoxRequest& box = boxes.Shown()[1];
        EXPECT_EQ(box.title, TranslateKey(QStringLiteral("Dlg-Avertissement")));
        EXPECT_EQ(box.text, ReplaceFirst(TranslateKey(QStringLiteral("Fichier-ExisteDeja")), QStringLiteral("#1"),
                                         host.answer)
                                + QStringLiteral("\r\r") + TranslateKey(QStringLiteral("Fichier-Remplacer")));
        EXPECT_EQ(box.icon, MI_Warning);
        EXPECT_EQ(box.buttons, MB_Yes | MB_No);
        EXPECT_EQ(Bytes(host.answer), QByteArray("old"));
        EXPECT_TRUE(Song().FileName.isEmpty());
    }
    {
        // Yes twice, to the save question and to the overwrite, so the existing file is replaced
        // with the song.
        MessageBoxScript boxes({MR_Yes, MR_Yes});
        EXPECT_TRUE(FileActions::AskSaveChanges(host));
        EXPECT_EQ(Song().Path, host.answer);
        EXPECT_EQ(Song().FileName, QStringLiteral("exists.lb4"));
        EXPECT_TRUE(Bytes(host.answer) == WriteSongFileBytes(*CurrentSong, 406, PrintChords));
        EXPECT_EQ(RecentFiles.Items(), QStringList{host.answer});
        EXPECT_FALSE(Song().Modified);
    }
    // A save that fails keeps the former path and name.
    Song().Modified = true;
    // With path, name and title cleared the song is untitled again and no name is proposed; the
    // write into a missing folder fails and path and name stay empty.
    Song().Path.clear();
    Song().FileName.clear();
    Song().Informations->Title.clear();
    host.shown.clear();
    host.answer = InDir(QStringLiteral("missing/new.lb4"));
    {
        MessageBoxScript boxes({MR_Yes});
        EXPECT_FALSE(FileActions::AskSaveChanges(host));
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].proposed, QString());
        EXPECT_TRUE(Song().Path.isEmpty());
        EXPECT_TRUE(Song().FileName.isEmpty());
    }
}

// New asks first. Cancel keeps the song and opens no song information; No replaces it with a new
// one-bar untitled song that has one undo snapshot, and opens the song information once.
TEST_F(FileActionsTest, NewAsksToSaveThenOpensTheSongInformation)
{
    Edited(QStringLiteral("Unsaved"));
    {
        MessageBoxScript boxes({MR_Cancel});
        FileActions::New(host);
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    EXPECT_EQ(Song().Informations->Title, QStringLiteral("Unsaved"));
    EXPECT_EQ(host.informationOpened, 0);
    {
        MessageBoxScript boxes({MR_No});
        FileActions::New(host);
    }
    EXPECT_TRUE(Song().Informations->Title.isEmpty());
    EXPECT_EQ(Song().BarCount, 1);
    EXPECT_EQ(host.informationOpened, 1);
    EXPECT_EQ(UndoHistory->Count(), 1);
}

// With nothing to step, Undo and Redo change nothing. After one pushed snapshot, Undo goes back to
// one bar and a second Undo stays at one undone step; Redo brings back two bars, and a further
// Redo leaves nothing undone.
TEST_F(FileActionsTest, UndoAndRedoOnlyWhenThereIsAStep)
{
    EditActions::Undo();
    EditActions::Redo();
    EXPECT_EQ(Song().BarCount, 1);
    Song().ResetBarHeader(Song().InsertBarAfter(Song().LastBar()));
    // The edited two-bar state becomes a second snapshot above SetUp's, which Undo can step back
    // from.
    UndoHistory->PushSnapshot(false);
    EditActions::Undo();
    EXPECT_EQ(Song().BarCount, 1);
    EditActions::Undo();   // nothing further back
    EXPECT_EQ(UndoHistory->Undone(), 1);
    EditActions::Redo();
    EXPECT_EQ(Song().BarCount, 2);
    EditActions::Redo();
    EXPECT_EQ(UndoHistory->Undone(), 0);
}
