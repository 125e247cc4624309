// The pieces of the program's start: the splash's timing, the welcome window's choice, the
// song on the command line, the backup recovery offer and the about box's texts.
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <gtest/gtest.h>

#include "app/AboutWindow.h"
#include "app/SongSteps.h"
#include "app/SplashRules.h"
#include "app/WelcomeWindow.h"
#include "model/SongFile.h"
#include "model/SongFileIO.h"
#include "platform/IniFile.h"
#include "tests/app/AppFixture.h"

using apptest::AppFixture;

// Adds nothing to AppFixture; it only groups the window tests apart from StartupSongTest.
class StartupWindowsTest : public AppFixture {};

// Each case gives SplashTick's inputs (sound choice, may-close flag, visible, sound ended, elapsed
// ms) and the expected hide and free. Exactly 4000 ms does nothing, and 4001 ms acts. Hide is only
// asked while the window is visible. Choice 1 frees on time alone: at 11000 ms it waits even
// though its sound has ended. Choice 2 frees only when the sound has ended.
TEST(SplashRules, TheSplashStaysFourSecondsAndWaitsForItsSound)
{
    struct Case {
        int music;
        bool mayClose, visible, soundEnded;
        int elapsed;
        bool hide, free;
    };
    const Case cases[] = {
        // Not yet allowed to close: nothing, however long.
        {3, false, true, true, 60000, false, false},
        // No sound: hidden and freed at the first tick after 4 seconds.
        {3, true, true, false, 4000, false, false},
        {3, true, true, false, 4001, true, true},
        // The jingle: hidden after 4 seconds, freed after 11.
        {1, true, true, false, 5000, true, false},
        {1, true, false, true, 11000, false, false},
        {1, true, false, false, 11001, false, true},
        // The user's sound plays to its end.
        {2, true, true, false, 5000, true, false},
        {2, true, false, false, 60000, false, false},
        {2, true, false, true, 60000, false, true},
        // A value outside 1..3 plays nothing and never keeps the window waiting.
        {0, true, true, false, 4500, true, true},
        {7, true, false, false, 100, false, true},
    };
    for (const Case& c : cases) {
        // Each tick is judged from its arguments alone, so the cases can run in any order.
        const TSplashStep step = SplashTick(c.music, c.mayClose, c.visible, c.soundEnded, c.elapsed);
        EXPECT_EQ(step.Hide, c.hide) << "music " << c.music << " at " << c.elapsed;
        EXPECT_EQ(step.Free, c.free) << "music " << c.music << " at " << c.elapsed;
    }
}

TEST_F(StartupWindowsTest, SplashSoundFiles)
{
    // Choice 1 ignores the name given and uses the jingle in the fixture's data folder. Choice 2
    // returns the user's file unchanged. Choice 3 has no sound file.
    EXPECT_EQ(SplashSoundFile(1, QStringLiteral("x.wav")), Path(QStringLiteral("data/jingle.wav")));
    EXPECT_EQ(SplashSoundFile(2, QStringLiteral("/music/start.wav")), QStringLiteral("/music/start.wav"));
    EXPECT_TRUE(SplashSoundFile(3, QStringLiteral("x.wav")).isEmpty());
}

TEST(WelcomeChoice, ButtonsThenTheListThenNothing)
{
    const QStringList names = {QStringLiteral("English"), QStringLiteral("Fran\u00e7ais"), QStringLiteral("Deutsch"),
                               QStringLiteral("Espa\u00f1ol"), QStringLiteral("Italiano"), QStringLiteral("Nederlands")};
    // The first four names have buttons, so the list gets only the names past them.
    EXPECT_EQ(WelcomeListLanguages(names), QStringList({QStringLiteral("Italiano"), QStringLiteral("Nederlands")}));
    // A button number counts from 1 (3 gives Deutsch, the third name) and wins over the list
    // entry. Number 0 falls back to the list, and with no list entry either the result is empty.
    EXPECT_EQ(WelcomeChosenLanguage(3, QStringLiteral("Italiano")), QStringLiteral("Deutsch"));
    EXPECT_EQ(WelcomeChosenLanguage(4, QString()), QStringLiteral("Espa\u00f1ol"));
    EXPECT_EQ(WelcomeChosenLanguage(0, QStringLiteral("Italiano")), QStringLiteral("Italiano"));
    EXPECT_TRUE(WelcomeChosenLanguage(0, QString()).isEmpty());
}

TEST_F(StartupWindowsTest, WelcomeWindowOffersInstalledLanguagesOnly)
{
    PutFile(QStringLiteral("lbl/Deutsch.lbl"), apptest::EnglishLanguageBytes());
    PutFile(QStringLiteral("lbl/Italiano.lbl"), apptest::EnglishLanguageBytes());
    // ListLanguagePatches fills LanguageNames from the language files present, which include the
    // two just written.
    ListLanguagePatches();
    TFWelcome welcome(LanguageNames);
    // Only installed languages are enabled. Deutsch was written here; Français and Español were
    // not. Nederlands has no file, so only Italiano reaches the list.
    EXPECT_TRUE(welcome.BitBtn[0]->isEnabled());
    EXPECT_FALSE(welcome.BitBtn[1]->isEnabled());
    EXPECT_TRUE(welcome.BitBtn[2]->isEnabled());
    EXPECT_FALSE(welcome.BitBtn[3]->isEnabled());
    ASSERT_EQ(welcome.ListBox1->count(), 1);
    EXPECT_EQ(welcome.ListBox1->item(0)->text(), QStringLiteral("Italiano"));
    EXPECT_FALSE(welcome.BT_OK->isEnabled());

    // Selecting a list entry enables OK; a double click chooses it.
    welcome.ListBox1->setCurrentRow(0);
    EXPECT_TRUE(welcome.BT_OK->isEnabled());
    // The signal is emitted directly, as a double click would, and it accepts the dialog with the
    // entry's language.
    emit welcome.ListBox1->itemDoubleClicked(welcome.ListBox1->item(0));
    EXPECT_EQ(welcome.result(), int(QDialog::Accepted));
    EXPECT_EQ(welcome.ChosenLanguage(), QStringLiteral("Italiano"));

    // A button wins over the list.
    TFWelcome again(LanguageNames);
    again.ListBox1->setCurrentRow(0);
    // The button's language is chosen even though a list row is selected.
    again.BitBtn[2]->click();
    EXPECT_EQ(again.ChosenLanguage(), QStringLiteral("Deutsch"));
}

class StartupSongTest : public AppFixture {
protected:
    // Each test starts with a new song and an undo history of one snapshot. Test code replaces the
    // globals CurrentSong and UndoHistory here.
    void SetUp() override
    {
        AppFixture::SetUp();
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        UndoHistory->PushSnapshot(true);
    }

    // Writes a new, empty song with only its title set, so a test can tell whether this file was
    // the one loaded.
    void PutSong(const QString& relative, const QString& title)
    {
        cPartition song;
        song.InitNewSong();
        song.Informations->Title = title;
        PutFile(relative, WriteSongFileBytes(song, 406, {}));
    }
};

TEST_F(StartupSongTest, CommandLineArgumentsMakeOneAbsoluteFileName)
{
    struct Case {
        const char* name;
        QStringList arguments;
        const char* startFolder;
        const char* expected;
    };
    // CommandLineFileName joins the arguments with single spaces, puts a relative name under the
    // start folder, and resolves ./ and ../. With no arguments the result is empty.
    const Case cases[] = {
        {"AbsoluteNameSplitInTwo", {QStringLiteral("/songs/My"), QStringLiteral("Song.lb4")}, "/home/u", "/songs/My Song.lb4"},
        // Two spaces in a row come back as one.
        {"TwoSpacesBecomeOne", {QStringLiteral("a"), QStringLiteral("b")}, "/music", "/music/a b"},
        {"RelativeToTheStartFolder", {QStringLiteral("songs/riff.lb4")}, "/home/u/music", "/home/u/music/songs/riff.lb4"},
        {"RelativeSplitInTwo", {QStringLiteral("./My"), QStringLiteral("Song.lb4")}, "/m", "/m/My Song.lb4"},
        {"ParentFolder", {QStringLiteral("../riff.lb4")}, "/home/u/music", "/home/u/riff.lb4"},
        {"NoArguments", {}, "/home/u", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineFileName(c.arguments, QString::fromLatin1(c.startFolder)), QString::fromLatin1(c.expected))
            << c.name;
    // An empty name fails quietly, with no message box.
    EXPECT_FALSE(OpenCommandLineSong(QString()));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StartupSongTest, ASongOnTheCommandLineOpensWithAFreshUndoHistory)
{
    PutSong(QStringLiteral("My Song.lb4"), QStringLiteral("Opened"));
    // The extra snapshot raises the count to 2, so the count of 1 after opening shows that the
    // open reset the history.
    UndoHistory->PushSnapshot(true);
    ASSERT_EQ(UndoHistory->Count(), 2);
    EXPECT_TRUE(OpenCommandLineSong(Path(QStringLiteral("My Song.lb4"))));
    EXPECT_EQ(CurrentSong->Informations->Title, QStringLiteral("Opened"));
    // The song keeps its bare file name, although the path opened was absolute.
    EXPECT_EQ(CurrentSong->FileName, QStringLiteral("My Song.lb4"));
    EXPECT_FALSE(CurrentSong->Modified);
    EXPECT_EQ(UndoHistory->Count(), 1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StartupSongTest, AMissingSongIsReportedByItsNameAndTheNewSongStays)
{
    cPartition* before = CurrentSong.get();
    EXPECT_FALSE(OpenCommandLineSong(Path(QStringLiteral("Gone.lb4"))));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const MessageBoxRequest& box = boxes.Shown()[0];
    EXPECT_EQ(box.title, QStringLiteral("Error"));
    EXPECT_EQ(box.text, QStringLiteral("The file Gone.lb4 cannot be found."));
    EXPECT_EQ(box.icon, int(MI_Error));
    EXPECT_EQ(box.buttons, int(MB_OK));
    // The pointer is unchanged, so the failed open kept the song object SetUp made rather than
    // replacing it.
    EXPECT_EQ(CurrentSong.get(), before);
}

TEST_F(StartupSongTest, TheBackupIsOfferedOnlyAfterAnAbnormalEndWithTheBackupOn)
{
    struct Case {
        bool flag, autoBackup, backupFile;
        bool asked;
    };
    // Without a backup file (the program ended before its first backup) there is nothing to
    // reload: no offer, which would only end in "cannot be opened".
    const Case cases[] = {{false, true, true, false}, {true, false, true, false}, {true, true, true, true},
                          {true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", backup " << c.autoBackup << ", file "
                                        << c.backupFile);
        // The backup is removed each round because every case shares the fixture's folder, and a
        // file left from an earlier case would change the result.
        QFile::remove(Path(QStringLiteral("tmp/backup.tmp")));
        if (c.backupFile)
            PutSong(QStringLiteral("tmp/backup.tmp"), QStringLiteral("Recovered"));
        WriteSoftIsOpen(c.flag);
        Config->AutoBackup = c.autoBackup;
        // The script lives for one round only, so Shown() counts just that round's boxes. It
        // answers No, which is why OfferBackupRecovery is false in every case.
        MessageBoxScript answers({MR_No});
        EXPECT_FALSE(OfferBackupRecovery());
        EXPECT_EQ(answers.Shown().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const MessageBoxRequest& box = answers.Shown()[0];
            EXPECT_EQ(box.title, QStringLiteral("Warning"));
            EXPECT_EQ(box.text, QStringLiteral("The program was not closed normally the last time it ran.\r\r"
                                               "Do you want to reload the automatic backup of the song?"));
            EXPECT_EQ(box.buttons, int(MB_Yes | MB_No));
            EXPECT_EQ(box.defaultButton, int(MD_Yes));
        }
    }
    // Every answer was No, so no case loaded the backup over the current song.
    EXPECT_NE(CurrentSong->Informations->Title, QStringLiteral("Recovered"));
}

TEST_F(StartupSongTest, YesReloadsTheBackupAsAnUntitledModifiedSong)
{
    PutSong(QStringLiteral("tmp/backup.tmp"), QStringLiteral("Recovered"));
    WriteSoftIsOpen(true);
    Config->AutoBackup = true;
    EXPECT_TRUE(OfferBackupRecovery());   // the fixture's script answers the default, Yes
    EXPECT_EQ(CurrentSong->Informations->Title, QStringLiteral("Recovered"));
    // The recovered song has no file name or path, so saving it asks for a name. It is also marked
    // modified and not pristine.
    EXPECT_TRUE(CurrentSong->FileName.isEmpty());
    EXPECT_TRUE(CurrentSong->Path.isEmpty());
    EXPECT_TRUE(CurrentSong->Modified);
    EXPECT_FALSE(CurrentSong->Pristine);
    EXPECT_EQ(UndoHistory->Count(), 1);

    // A backup that cannot be read leaves the song the loader made.
    PutFile(QStringLiteral("tmp/backup.tmp"), "not a song");
    MessageBoxScript answers;
    EXPECT_FALSE(OfferBackupRecovery());
    EXPECT_EQ(answers.Shown().size(), 2u);   // the offer, then the loader's message
}

TEST_F(StartupWindowsTest, AboutBoxTakesItsTextsFromTheLanguageFile)
{
    // The date string is year, month and day; it comes out as month/day/year after the version and
    // build tag.
    EXPECT_EQ(AboutSubVersion(QStringLiteral("20030120")), QStringLiteral("4.0 [c6] (01/20/2003)"));
    TFApropos about;
    EXPECT_EQ(about.Version->text(), QStringLiteral("Version 4.0"));
    EXPECT_EQ(about.SousVersion->text(), QStringLiteral("4.0 [c6] (01/20/2003)"));
    EXPECT_EQ(about.Droits->text(), QStringLiteral("Free software. All rights reserved by their authors."));
    EXPECT_EQ(about.BT_OK->text(), QStringLiteral("&OK"));
    // The author line and the picture's place are checked only after show(), with the window laid
    // out: the picture sits 2 px inside the panel's right edge.
    about.show();
    EXPECT_EQ(about.PatcheAuteur->text(), QStringLiteral("The Lyrabellum project"));
    EXPECT_EQ(about.Image2->x(), about.InnerPanel->width() - about.Image2->width() - 2);
    about.close();
}
