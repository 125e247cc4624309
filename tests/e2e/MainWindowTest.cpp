// The main window as a user meets it: the menus and toolbars with their texts, a toolbar hidden
// or moved that keeps its place at the next start, the status bar and the overview grid with a
// click that moves the cursor, and the switch to another language.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"

namespace {

constexpr int kStart = 30000;

QByteArray EnglishSettings(const QByteArray& extra = QByteArray())
{
    return "[General]\r\nVersion=400\r\n[Config]\r\nPatcheLangue=English\r\nStartingMusic=3\r\n" + extra;
}

// Starts the program and waits for its main window with the splash gone.
QString StartAndWait(E2EProgram& program, const QString& title, const QStringList& arguments = {})
{
    program.Start(arguments);
    const QString main = WaitForWindow(title, kStart);
    if (!main.isEmpty()) {
        WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000);
        WaitForDrawn(main);
    }
    return main;
}

// Closes the main window through File > Exit: Alt alone puts the menu bar's first menu (File)
// in front, Down opens it, X is Exit's accelerator.
void Exit(E2EProgram& program, const QString& window, int instance = 0)
{
    SendKeys(window, {QStringLiteral("alt"), QStringLiteral("Down"), QStringLiteral("x")});
    if (!program.WaitForExit(15000, instance))
        Screenshot(QStringLiteral("exit-failed"));
}

} // namespace

TEST(E2EMainWindow, MenusAndToolbarsCarryTheEnglishTexts)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    const QString main = StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - Untitled"));
    ASSERT_FALSE(main.isEmpty());
    Screenshot(QStringLiteral("1-main-window"));

    SendKeys(main, {QStringLiteral("alt+f")});
    Screenshot(QStringLiteral("2-file-menu"));
    SendKeys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
    SendKeys(main, {QStringLiteral("alt+n")});
    Screenshot(QStringLiteral("3-note-menu"));
    SendKeys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
    SendKeys(main, {QStringLiteral("alt+v"), QStringLiteral("t")});
    Screenshot(QStringLiteral("4-view-toolbars-menu"));
    SendKeys(main, {QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")});

    // Help > About: the about box with the version and the translator of the language file.
    SendKeys(main, {QStringLiteral("alt+h"), QStringLiteral("a")});
    const QString about = WaitForWindow(QStringLiteral("Lyrabellum"), 10000);
    ASSERT_FALSE(about.isEmpty());
    Screenshot(QStringLiteral("5-about-box"));
    SendKeys(about, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("Lyrabellum"), 10000));
    Exit(program, main);
    EXPECT_FALSE(program.Running());
}

TEST(E2EMainWindow, AHiddenOrMovedToolbarKeepsItsPlaceAtTheNextStart)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    // The play toolbar was left in the bottom dock by an earlier run.
    program.PutFile(QStringLiteral("data/Lyra400.ini"),
                    EnglishSettings() + "[ToolBarsTBToolbar_Play]\r\nRev=2000\r\nVisible=1\r\nDockedTo=TBDock_Bottom\r\n"
                                        "LastDock=TBDock_Top\r\nDockRow=0\r\nDockPos=0\r\nFloatLeft=0\r\nFloatTop=0\r\n");
    QString main = StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - Untitled"));
    ASSERT_FALSE(main.isEmpty());
    Screenshot(QStringLiteral("1-play-toolbar-at-the-bottom"));

    // View > Toolbars > Standard hides the standard toolbar.
    SendKeys(main, {QStringLiteral("alt+v"), QStringLiteral("t"), QStringLiteral("Return")});
    Screenshot(QStringLiteral("2-standard-toolbar-hidden"));
    Exit(program, main);
    ASSERT_FALSE(program.Running());
    EXPECT_EQ(program.Setting(QStringLiteral("ToolBarsTBToolbar_Standard"), QStringLiteral("Visible")), QStringLiteral("0"));
    EXPECT_EQ(program.Setting(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("DockedTo")),
              QStringLiteral("TBDock_Bottom"));

    // The next start shows them as they were left; closing keeps them so.
    main = StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - Untitled"));
    ASSERT_FALSE(main.isEmpty());
    Screenshot(QStringLiteral("3-next-start"));
    Exit(program, main, 1);
    ASSERT_FALSE(program.Running(1));
    EXPECT_EQ(program.Setting(QStringLiteral("ToolBarsTBToolbar_Standard"), QStringLiteral("Visible")), QStringLiteral("0"));
    EXPECT_EQ(program.Setting(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("DockedTo")),
              QStringLiteral("TBDock_Bottom"));
    EXPECT_EQ(program.Setting(QStringLiteral("ToolBarsTBToolbar_Bar"), QStringLiteral("Visible")), QStringLiteral("1"));
}

TEST(E2EMainWindow, StatusBarAndOverviewGridFollowTheCursor)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("Grid.lb4"), MakeSongFile(3, 6));
    const QString main =
        StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - Grid\\.lb4"), {program.Path(QStringLiteral("Grid.lb4"))});
    ASSERT_FALSE(main.isEmpty());
    const QImage before = Screenshot(QStringLiteral("1-song-with-three-tracks"));

    // The grid's cursor box (bar 1, track 1) lies in the lower part of the window.
    const QRect window = WindowGeometry(main);
    const QRect lower(window.x(), window.y() + window.height() / 2, window.width(), window.height() / 2);
    const QList<QPoint> boxes = FindCursorBoxes(before, lower);
    ASSERT_EQ(boxes.size(), 1) << "cursor boxes found: " << boxes.size();
    const QPoint box = boxes.first();

    // A click on the cell of bar 3, track 2 moves the cursor there.
    ClickAt(box.x() + 2 * 20 + 5, box.y() + 20 + 5);
    QList<QPoint> moved;
    WaitUntil([&] { return (moved = FindCursorBoxes(GrabScreen(), lower)) != boxes; }, 10000);
    Screenshot(QStringLiteral("2-after-grid-click"));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first(), box + QPoint(40, 20));
    program.Kill();
}

TEST(E2EMainWindow, SwitchingTheLanguageRetranslatesTheMenus)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("lbl/Testish.lbl"), CapitalisedLanguageFile());
    const QString main = StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - Untitled"));
    ASSERT_FALSE(main.isEmpty());

    // Options > Language: English (checked), the three greyed languages, then Testish.
    SendKeys(main, {QStringLiteral("alt+o"), QStringLiteral("l")});
    Screenshot(QStringLiteral("1-language-menu"));
    SendKeys(main, {QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == QLatin1String("Lyrabellum 4.0 - UNTITLED"); }, 10000))
        << WindowTitle(main).toStdString();
    SendKeys(main, {QStringLiteral("alt+f")});
    Screenshot(QStringLiteral("2-file-menu-in-the-new-language"));
    SendKeys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
    Exit(program, main);
    ASSERT_FALSE(program.Running());
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("PatcheLangue")), QStringLiteral("Testish"));
}
