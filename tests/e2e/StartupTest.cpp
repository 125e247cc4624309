// The program's start and end as a new user meets them: the first run's language chooser, the
// splash, the main window; a missing language file; a song on the command line, named relative
// to the user's folder, edited and saved; the recovery of the automatic backup after a run that
// was killed.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_keys_support.h"

namespace {

constexpr int kStart = 30000;   // the program's start under the virtual display

const QString kUntitled = QStringLiteral("Lyrabellum 4.0 - Untitled");

// A settings file that chooses English, so that the language chooser does not come up.
QByteArray EnglishSettings(const QByteArray& extraConfig = QByteArray(), const QByteArray& general = QByteArray())
{
    return "[General]\r\nVersion=400\r\n" + general + "[Config]\r\nPatcheLangue=English\r\nStartingMusic=3\r\n"
           + extraConfig;
}

// Closes the main window through its File menu: Alt alone puts the menu bar's first menu (File)
// in front, Down opens it, X is Exit's accelerator. The caller waits for what follows (the end
// of the program, or its question).
void ExitThroughMenu(const QString& window)
{
    SendKeys(window, {QStringLiteral("alt"), QStringLiteral("Down"), QStringLiteral("x")});
}

} // namespace

TEST(E2EStartup, FirstStartChoosesEnglishAndEndsCleanly)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    ASSERT_FALSE(QFileInfo::exists(program.Path(QStringLiteral("data/Lyra400.ini"))));
    program.Start();

    // The welcome window offers the installed languages; English has the focus.
    const QString welcome = WaitForWindow(QStringLiteral("Lyrabellum"), kStart);
    ASSERT_FALSE(welcome.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("1-welcome"));
    SendKeys(welcome, {QStringLiteral("Return")});

    // Through the splash to the main window, titled as a new song.
    const QString main = WaitForWindow(QRegularExpression::escape(kUntitled), kStart);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("2-splash-and-main-window"));

    // The first run asks for the MIDI ports; OK keeps what it offers.
    const QString setup = WaitForWindow(QStringLiteral("^MIDI Setup$"), kStart);
    ASSERT_FALSE(setup.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("2b-first-run-midi-setup"));
    SendKeys(setup, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^MIDI Setup$"), 10000));

    for (const char* folder : {"data", "lbp", "lbl", "hlp", "tmp"})
        EXPECT_TRUE(QFileInfo(program.Path(QLatin1String(folder))).isDir()) << folder;
    // The program-open flag is set while it runs.
    EXPECT_TRUE(WaitUntil([&] { return program.Setting(QStringLiteral("General"), QStringLiteral("SoftIsOpen")) == QLatin1String("1"); }, 10000));

    // Maximised: the window fills the screen once the splash is gone.
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000));
    const QRect geometry = WindowGeometry(main);
    EXPECT_GE(geometry.width(), 1200);
    EXPECT_GE(geometry.height(), 900);
    Screenshot(QStringLiteral("3-main-window"));

    ExitThroughMenu(main);
    ASSERT_TRUE(program.WaitForExit(15000)) << "the program did not end";
    EXPECT_EQ(program.Setting(QStringLiteral("General"), QStringLiteral("SoftIsOpen")), QStringLiteral("0"));
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("PatcheLangue")), QStringLiteral("English"));
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("PremMidiSetup")), QStringLiteral("0"));
}

TEST(E2EStartup, NoLanguageFileShowsBothErrorsAndEnds)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    for (const QString& file : QDir(program.Path(QStringLiteral("lbl"))).entryList({QStringLiteral("*.lbl")}))
        program.RemoveFile(QStringLiteral("lbl/") + file);
    program.Start();

    const QString first = WaitForWindow(QStringLiteral("Error.*"), kStart);
    ASSERT_FALSE(first.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("1-no-language-patch"));
    SendKeys(first, {QStringLiteral("Return")});

    const QString second = WaitForWindow(QStringLiteral("Error.*"), kStart, {first});
    ASSERT_FALSE(second.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("2-problem-in-settings"));
    SendKeys(second, {QStringLiteral("Return")});

    ASSERT_TRUE(program.WaitForExit(15000)) << "the program did not end";
    EXPECT_TRUE(FindWindows(QStringLiteral("Lyrabellum 4.0.*")).isEmpty());
}

TEST(E2EStartup, WelcomeClosedWithoutAChoiceAndNoEnglishFileEnds)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.RemoveFile(QStringLiteral("lbl/English.lbl"));
    program.PutFile(QStringLiteral("lbl/Testish.lbl"), CapitalisedLanguageFile());
    program.Start();

    // The chooser offers only the list; closed without a choice it leaves "English", whose
    // file is missing: the start ends with its messages instead of running without texts.
    const QString welcome = WaitForWindow(QStringLiteral("Lyrabellum"), kStart);
    ASSERT_FALSE(welcome.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("1-welcome-without-english"));
    SendKeys(welcome, {QStringLiteral("Escape")});
    const QString first = WaitForWindow(QStringLiteral("Error.*"), kStart);
    ASSERT_FALSE(first.isEmpty());
    Screenshot(QStringLiteral("2-no-language"));
    SendKeys(first, {QStringLiteral("Return")});
    const QString second = WaitForWindow(QStringLiteral("Error.*"), kStart, {first});
    ASSERT_FALSE(second.isEmpty());
    SendKeys(second, {QStringLiteral("Return")});
    ASSERT_TRUE(program.WaitForExit(15000)) << "the program did not end";
    EXPECT_TRUE(FindWindows(QStringLiteral("Lyrabellum 4.0.*")).isEmpty());
}

TEST(E2EStartup, ARelativeSongOnTheCommandLineOpensAndSavesAndAMissingOneIsReported)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("music/songs/My Song.lb4"), MakeSongFile(2, 4));
    const QString song = program.Path(QStringLiteral("music/songs/My Song.lb4"));

    // Started from a shell in the user's music folder with the song's name relative to it; the
    // name has a space and arrives as two arguments, joined back.
    program.Start({QStringLiteral("songs/My"), QStringLiteral("Song.lb4")}, program.Path(QStringLiteral("music")));
    const QString main = WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - My Song\\.lb4"), kStart);
    ASSERT_FALSE(main.isEmpty()) << "title: " << WindowTitle(WaitForWindow(QStringLiteral("Lyrabellum.*"), 1000)).toStdString();
    WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000);
    ASSERT_TRUE(WaitForDrawn(main));
    Screenshot(QStringLiteral("1-song-opened"));

    // The start has made another folder current since; a fret typed and Ctrl+S still go to the
    // song's own file.
    const QDateTime before = AgeFile(song);
    SendKeys(main, {QStringLiteral("5"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(WaitForFileWritten(song, before, 10000)) << e2ekeys::Titles();
    EXPECT_TRUE(e2ekeys::Dump(song).contains(QStringLiteral("s1 normal fret 5 ")));
    ExitThroughMenu(main);
    ASSERT_TRUE(program.WaitForExit(15000)) << e2ekeys::Titles();
    // The recent files keep the whole name, which opens the song from any folder.
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("MRUFiles1")), song);

    program.Start({program.Path(QStringLiteral("Missing Song.lb4"))});
    const QString error = WaitForWindow(QStringLiteral("Error.*"), kStart);
    ASSERT_FALSE(error.isEmpty()) << program.Output(1).toStdString();
    Screenshot(QStringLiteral("2-missing-song"));
    SendKeys(error, {QStringLiteral("Return")});
    const QString untitled = WaitForWindow(QRegularExpression::escape(kUntitled), kStart);
    EXPECT_FALSE(untitled.isEmpty());
    program.Kill(1);
}

TEST(E2EStartup, KilledRunOffersTheBackupButNotToASecondInstance)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings("AutoBackup=1\r\n"));

    // A run that ends by being killed leaves the program-open flag set.
    program.Start();
    const QString first = WaitForWindow(QRegularExpression::escape(kUntitled), kStart);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return program.Setting(QStringLiteral("General"), QStringLiteral("SoftIsOpen")) == QLatin1String("1"); }, 10000));
    program.Kill(0);
    EXPECT_EQ(program.Setting(QStringLiteral("General"), QStringLiteral("SoftIsOpen")), QStringLiteral("1"));
    program.PutFile(QStringLiteral("tmp/backup.tmp"), MakeSongFile(3, 5));

    // The next start offers the backup; Yes (the default) loads it as an untitled song.
    program.Start();
    const QString warning = WaitForWindow(QStringLiteral("Warning.*"), kStart);
    ASSERT_FALSE(warning.isEmpty()) << program.Output(1).toStdString();
    Screenshot(QStringLiteral("1-backup-offer"));
    SendKeys(warning, {QStringLiteral("Return")});
    const QString recovered = WaitForWindow(QRegularExpression::escape(kUntitled), kStart);
    ASSERT_FALSE(recovered.isEmpty());
    Screenshot(QStringLiteral("2-backup-reloaded"));

    // A second instance, started while this one runs (and the flag is set), is not asked.
    program.Start();
    QString second;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QStringList windows = FindWindows(QRegularExpression::escape(kUntitled));
            for (const QString& id : windows)
                if (id != recovered && WindowMapped(id))
                    second = id;
            return !second.isEmpty();
        },
        kStart));
    // The offer would come before the start's last step, which fills the screen with the
    // window: once it does, the start is through without asking.
    EXPECT_TRUE(WaitUntil([&] { return WindowGeometry(second).width() >= 1200; }, kStart));
    EXPECT_TRUE(FindWindows(QStringLiteral("Warning.*")).isEmpty());
    Screenshot(QStringLiteral("3-second-instance"));
    program.Kill(2);

    // The reloaded song counts as modified: closing asks to save it.
    ExitThroughMenu(recovered);
    const QString prompt = WaitForWindow(QStringLiteral("Confirmation.*"), 10000);
    EXPECT_FALSE(prompt.isEmpty());
    Screenshot(QStringLiteral("4-save-prompt"));
    program.Kill(1);
}
