// Playback as a user starts and stops it: Space plays the song from the cursor, the window
// title shows the tempo while it plays and the cursor walks along the song; Esc stops it and
// the title drops the tempo. Played near the end of the largest song, it ends after its last bar.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"

namespace {

constexpr int kStart = 30000;

QByteArray EnglishSettings()
{
    return "[General]\r\nVersion=400\r\n[Config]\r\nPatcheLangue=English\r\nStartingMusic=3\r\n";
}

// The status bar's position pane reads "bar : bar count"; a screenshot is all this test can
// see of it, so the cursor's walk is told by the overview grid's cursor box instead.
QList<QPoint> GridCursor(const QString& window)
{
    const QRect g = WindowGeometry(window);
    const QImage screen = GrabScreen();
    // The overview grid fills the lower part of the window.
    const QRect lower(g.x(), g.y() + g.height() / 2, g.width(), g.height() / 2);
    return FindCursorBoxes(screen, lower);
}

} // namespace

TEST(E2EPlayback, SpacePlaysWithTheTempoInTheTitleAndEscStops)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    // Forty bars at 120 a minute: eighty seconds of music, far longer than the test.
    program.PutFile(QStringLiteral("Long.lb4"), MakeSongFile(1, 40));
    program.Start({program.Path(QStringLiteral("Long.lb4"))});
    const QString title = QStringLiteral("Lyrabellum 4.0 - Long.lb4");
    const QString main = WaitForWindow(QRegularExpression::escape(title), kStart);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000);
    ASSERT_TRUE(WaitForDrawn(main));
    QList<QPoint> before;
    EXPECT_TRUE(WaitUntil([&] { return (before = GridCursor(main)).size() == 1; }, 10000)) << "the grid's cursor box";
    Screenshot(QStringLiteral("1-before-playing"));

    SendKeys(main, {QStringLiteral("space")});
    const QString playing = title + QStringLiteral(" - t=120");
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == playing; }, 10000))
        << "title: " << WindowTitle(main).toStdString() << "\n" << program.Output().toStdString();
    // Two bars later the cursor box of the overview grid has moved on.
    EXPECT_TRUE(WaitUntil([&] { return !GridCursor(main).isEmpty() && GridCursor(main) != before; }, 15000))
        << "the grid's cursor box stayed where it was";
    Screenshot(QStringLiteral("2-playing"));
    EXPECT_EQ(WindowTitle(main), playing);

    SendKeys(main, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == title; }, 10000))
        << "title: " << WindowTitle(main).toStdString();
    // Stopped, the display comes to rest (no cursor walks on) and the title stays without the
    // tempo.
    bool still = false;
    WaitForStillScreen(QRect(), 10000, &still);
    EXPECT_TRUE(still) << "the display still changes after the stop";
    Screenshot(QStringLiteral("3-stopped"));
    EXPECT_EQ(WindowTitle(main), title);

    // Space again plays from where the playback stopped; Space stops it too.
    SendKeys(main, {QStringLiteral("space")});
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == playing; }, 10000));
    SendKeys(main, {QStringLiteral("space")});
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == title; }, 10000));
    program.Kill();
}

TEST(E2EPlayback, PlayingTheLastBarsOfTheLargestSongStopsAfterItsLastBar)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("Largest.lb4"), MakeSongFile(1, 1024));
    program.Start({program.Path(QStringLiteral("Largest.lb4"))});
    const QString title = QStringLiteral("Lyrabellum 4.0 - Largest.lb4");
    const QString main = WaitForWindow(QRegularExpression::escape(title), kStart);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000));

    // Ctrl+End goes to the last bar; eight beats back is the third bar from the end: about six
    // seconds of music at 120 a minute, after which the playback ends by itself.
    QStringList keys{QStringLiteral("ctrl+End")};
    for (int i = 0; i < 8; ++i)
        keys << QStringLiteral("Left");
    SendKeys(main, keys << QStringLiteral("space"));
    const QString playing = title + QStringLiteral(" - t=120");
    ASSERT_TRUE(WaitUntil([&] { return WindowTitle(main) == playing; }, 10000))
        << "title: " << WindowTitle(main).toStdString() << "\n" << program.Output().toStdString();
    Screenshot(QStringLiteral("1-playing-the-last-bars"));
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == title; }, 30000))
        << "still playing past the last bar: " << WindowTitle(main).toStdString();
    Screenshot(QStringLiteral("2-stopped-after-the-last-bar"));
    program.Kill();
}
