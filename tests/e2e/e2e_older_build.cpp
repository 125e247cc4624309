// The older build (lyrabellum403) as a new user meets it: its splash, a new song saved as a
// version 4.00 file that the current build reads, and its five-entry recent-files list kept
// under "Fichier1" .. "Fichier5" (a file gone since the last run dropping out, an entry opening
// its song); the tempo typed into the play toolbar, the toolbar customizing dialog and the look
// switch, kept in the layout file and the settings for the next start.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

TEST(E2EOlderBuild, SplashSaveAsVersion400AndFiveRecentFiles)
{
    E2EProgram program(QStringLiteral("lyrabellum403"));
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("a.lb4"), MakeSongFile(1, 2));
    program.PutFile(QStringLiteral("data/Lyra400.ini"),
                    EnglishSettings("Fichier1=" + program.Path(QStringLiteral("gone.lb4")).toUtf8() + "\r\nFichier2="
                                    + program.Path(QStringLiteral("a.lb4")).toUtf8() + "\r\n"));
    program.Start();
    const QString main = WaitForWindow(Untitled(), kStart);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("1-splash-v4.0.3"));
    WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000);
    ASSERT_TRUE(WaitForDrawn(main));

    // Save writes version 4.00.
    SendKeys(main, {QStringLiteral("5"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("new.lb4")))) << Titles();
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - new\\.lb4"), 10000).isEmpty()) << Titles();
    const QByteArray saved = program.ReadFile(QStringLiteral("new.lb4"));
    QByteArray header(31, '\0');
    header[0] = 24;
    header.replace(1, 24, "FICHIER LYRABELLUM v4.00");
    EXPECT_EQ(saved.left(31).toHex(), header.toHex());
    // The current build's tools read it.
    const QString dump = Dump(program.Path(QStringLiteral("new.lb4")));
    EXPECT_TRUE(dump.startsWith(QStringLiteral("version 400"))) << dump.left(200).toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("s1 normal fret 5 ")));

    // The recent files: the missing one dropped out at the start; the song just saved is the
    // first entry, the one read before it the second. The entry opens its song.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("Down"), QStringLiteral("Right")});
    Screenshot(QStringLiteral("2-five-recent-files"));
    // (The older build reads no version 4.06 file: a.lb4 becomes a copy of the 4.00 file first.)
    program.PutFile(QStringLiteral("a.lb4"), saved);
    SendKeys(main, {QStringLiteral("2")});
    EXPECT_FALSE(WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - a\\.lb4"), 10000).isEmpty()) << Titles();
    ExitProgram(main);
    ASSERT_TRUE(program.WaitForExit(15000)) << Titles();
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier1")), program.Path(QStringLiteral("a.lb4")))
        << program.ReadFile(QStringLiteral("data/Lyra400.ini")).toStdString();
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier2")), program.Path(QStringLiteral("new.lb4")));
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier3")), QString());
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("MRUFiles1")), QString());
}

// The older build's play toolbar and customizing, as a user meets them: a tempo typed into the
// toolbar's box and ended with Enter is the song's tempo when Space plays (the title shows it)
// and Esc stops; a button hidden through the customizing dialog and the plain look chosen with
// "XP Style" are still so at the next start.
TEST(E2EOlderBuild, ToolbarTempoBoxCustomizingAndLookKeptForTheNextStart)
{
    E2EProgram program(QStringLiteral("lyrabellum403"));
    ASSERT_TRUE(program.Valid());
    // Forty bars at 120 a minute, far longer than the test, in a file of version 3.00 (the
    // older build reads no version 4.06 file).
    program.PutFile(QStringLiteral("Long.lb4"), MakeSongFile(1, 40));
    ASSERT_EQ(QProcess::execute(QStringLiteral(LB_BIN_DIR "/songtool"),
                                {QStringLiteral("convert"), program.Path(QStringLiteral("Long.lb4")),
                                 program.Path(QStringLiteral("Long.lb3")), QStringLiteral("--version"),
                                 QStringLiteral("300")}),
              0);
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    const QString titleRegex = QStringLiteral("^Lyrabellum 4\\.0 - Long\\.lb[34]$");
    QString main = StartAndWait(program, titleRegex, {program.Path(QStringLiteral("Long.lb3"))});
    ASSERT_FALSE(main.isEmpty()) << Titles() << "\n" << program.Output().toStdString();
    const QString title = WindowTitle(main);
    Screenshot(QStringLiteral("3-xp-look"));

    // Sound > Tempo puts the focus into the toolbar's box; 500 typed becomes 300 on Enter, which
    // gives the focus back to the score: Space plays at once. The menus and the box are parts
    // of the main window, which keeps the keyboard focus: its keys reach them in order.
    SendKeys(main, {QStringLiteral("alt+s")});
    SendKeys(main, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    TypeText(QStringLiteral("500"));
    SendKeys(main, {QStringLiteral("Return")});
    Screenshot(QStringLiteral("4-tempo-typed"));
    SendKeys(main, {QStringLiteral("space")});
    const QString playing = title + QStringLiteral(" - t=300");
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == playing; }, 10000))
        << "title: " << WindowTitle(main).toStdString() << "\n" << program.Output().toStdString();
    SendKeys(main, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == title; }, 10000))
        << "title: " << WindowTitle(main).toStdString();

    // View > Menus && Toolbars > Customize: the play toolbar's metronome button unchecked.
    SendKeys(main, {QStringLiteral("alt+v")});
    SendKeys(main, {QStringLiteral("Up"), QStringLiteral("Right")});
    SendKeys(main, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString dialog = WaitForDrawnWindow(QStringLiteral("^Customize$"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    SendKeys(dialog, {QStringLiteral("P"), QStringLiteral("Tab")});
    TypeInto(dialog, QStringLiteral("Me"));
    SendKeys(dialog, {QStringLiteral("space")});
    Screenshot(QStringLiteral("5-customize-dialog"));
    SendKeys(dialog, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Customize$"), 10000));

    // View > Menus && Toolbars > XP Style: the plain look.
    SendKeys(main, {QStringLiteral("alt+v")});
    SendKeys(main, {QStringLiteral("Up"), QStringLiteral("Right")});
    SendKeys(main, {QStringLiteral("Up"), QStringLiteral("Return")});
    Screenshot(QStringLiteral("6-plain-look-metronome-hidden"));

    // Quit without saving the tempo change.
    ExitProgram(main);
    const QString question = WaitForWindow(QStringLiteral("Confirmation"), 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    SendKeys(question, {QStringLiteral("alt+n")});
    ASSERT_TRUE(program.WaitForExit(15000)) << Titles();
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("XPStyle")), QStringLiteral("0"));
    auto hidden = [&program] {
        return IniFile(program.Path(QStringLiteral("data/Toolbars.dat")))
            .ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("HiddenButtons"));
    };
    EXPECT_EQ(hidden(), QStringLiteral("Lecture_Metronome")) << program.ReadFile(QStringLiteral("data/Toolbars.dat")).toStdString();

    // The next start, from a shell in another folder with the song named relative to it: the
    // button still hidden, the look still plain; its close writes them again. The recent files
    // hold the song once, by its whole name.
    QDir().mkpath(program.Path(QStringLiteral("music")));
    main = StartAndWait(program, titleRegex, {QStringLiteral("../Long.lb3")}, program.Path(QStringLiteral("music")));
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("7-next-start"));
    ExitProgram(main);
    ASSERT_TRUE(program.WaitForExit(15000)) << Titles();
    EXPECT_EQ(hidden(), QStringLiteral("Lecture_Metronome"));
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("XPStyle")), QStringLiteral("0"));
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier1")), program.Path(QStringLiteral("Long.lb3")));
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier2")), QString());
}
