// The older build (lyrabellum403) as a new user meets it: its splash, a new song saved as a
// version 4.00 file that the current build reads, and its five-entry recent-files list kept
// under "Fichier1" .. "Fichier5" (a file gone since the last run dropping out, an entry opening
// its song).
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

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
    Pause(700);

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

    // The recent files: the missing one dropped out at the start; Save adds nothing (only opening
    // a song and the save prompt do). The entry opens its song.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("Down"), QStringLiteral("Right")});
    Screenshot(QStringLiteral("2-five-recent-files"));
    // (The older build reads no version 4.06 file: a.lb4 becomes a copy of the 4.00 file first.)
    program.PutFile(QStringLiteral("a.lb4"), saved);
    SendKeys(main, {QStringLiteral("1")});
    EXPECT_FALSE(WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - a\\.lb4"), 10000).isEmpty()) << Titles();
    ExitProgram(main);
    ASSERT_TRUE(program.WaitForExit(15000)) << Titles();
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier1")), program.Path(QStringLiteral("a.lb4")))
        << program.ReadFile(QStringLiteral("data/Lyra400.ini")).toStdString();
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier2")), QString());
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("Fichier3")), QString());
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("MRUFiles1")), QString());
}
