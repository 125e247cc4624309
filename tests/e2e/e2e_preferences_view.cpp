// The preferences and the view as a new user meets them: F7 opens the preferences, the staff
// spacing and the notes' font are changed on the Display tab, Look shows the score with them
// while the window is still open, OK keeps them, and after a restart they are still in force;
// then the linear view and back to the page view from the View menu.
#include <QImage>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_keys_support.h"

namespace {

// Key names for a text typed on the keyboard.
QStringList Typed(const QString& text)
{
    QStringList keys;
    for (QChar c : text)
        keys << (c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
    return keys;
}

// Share of the pixels of a rectangle that differ between two screenshots.
double Difference(const QImage& a, const QImage& b, const QRect& area)
{
    const QRect r = area.intersected(a.rect()).intersected(b.rect());
    return r.isEmpty() ? 0 : double(ChangedPixels(a, b, r)) / (double(r.width()) * r.height());
}

void Exit(E2EProgram& program, const QString& window)
{
    e2ekeys::ExitProgram(window);
    if (!program.WaitForExit(15000))
        Screenshot(QStringLiteral("exit-failed"));
}

} // namespace

TEST(E2EPreferencesView, DisplayPreferencesLookOkRestartAndTheLinearView)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"),
                    "[General]\r\nVersion=400\r\n[Config]\r\nPatcheLangue=English\r\nStartingMusic=3\r\n");
    program.PutFile(QStringLiteral("Prefs.lb4"), MakeSongFile(1, 16));
    const QStringList song{program.Path(QStringLiteral("Prefs.lb4"))};

    QString main = e2ekeys::StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - .*"), song);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QRect window = WindowGeometry(main);
    // The score: the upper half of the window, below the menus and toolbars.
    const QRect score(window.left() + 20, window.top() + window.height() / 5, window.width() - 60, window.height() / 3);
    const QImage before = Screenshot(QStringLiteral("1-song"));

    // F7: the preferences; Ctrl+Tab to the Display tab, whose first field takes the focus.
    SendKeys(main, {QStringLiteral("F7")});
    const QString prefs = WaitForWindow(QStringLiteral("Preferences"), 10000);
    ASSERT_FALSE(prefs.isEmpty());
    ASSERT_TRUE(WaitForDrawn(prefs));
    const QImage general = GrabScreen();
    SendKeys(prefs, {QStringLiteral("ctrl+Tab")});
    // The Display tab's page replaces the first one.
    ASSERT_FALSE(WaitForScreenChange(general, WindowGeometry(prefs), 500).isNull());
    const QImage opened = Screenshot(QStringLiteral("2-display-tab"));
    // The part of the score the preferences leave uncovered, on their left.
    const QRect dialog = WindowGeometry(prefs);
    const QRect uncovered(score.left(), score.top(), dialog.left() - score.left() - 4, score.height());
    ASSERT_GT(uncovered.width(), 100);
    // Left margin, right margin, string spacing, staff spacing.
    SendKeys(prefs, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    SendKeys(prefs, Typed(QStringLiteral("160")));
    // Four more fields, then the notes' font button.
    SendKeys(prefs, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                     QStringLiteral("Tab"), QStringLiteral("space")});
    const QString fonts = WaitForDrawnWindow(QStringLiteral("Select Font|Font"), 10000, {prefs, main});
    ASSERT_FALSE(fonts.isEmpty());
    // The family is picked by the family list's type-ahead, which starts a new word after a
    // short pause between two keys: the name goes in one burst, once the dialog has the focus.
    const QImage fontsOpened = GrabScreen();
    TypeInto(fonts, QStringLiteral("DejaVu Serif"));
    // The sample and the family field show the family picked.
    ASSERT_FALSE(WaitForScreenChange(fontsOpened, WindowGeometry(fonts), 50).isNull());
    Screenshot(QStringLiteral("3-font-dialog"));
    SendKeys(fonts, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("Select Font")).isEmpty(); }, 5000));

    // Look: the score changes while the preferences stay open.
    SendKeys(prefs, {QStringLiteral("alt+l")});
    EXPECT_TRUE(WaitUntil([&] { return Difference(opened, GrabScreen(), uncovered) > 0.002; }, 10000));
    const QImage looked = Screenshot(QStringLiteral("4-look"));
    EXPECT_TRUE(WindowMapped(prefs));
    EXPECT_GT(Difference(opened, looked, uncovered), 0.002);

    // OK keeps the values.
    SendKeys(prefs, {QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Preferences"), 5000));
    Screenshot(QStringLiteral("5-after-ok"));
    Exit(program, main);
    EXPECT_EQ(program.Setting(QStringLiteral("ParamEcran"), QStringLiteral("EspPortees")), QStringLiteral("160"));
    EXPECT_EQ(program.Setting(QStringLiteral("ParamEcran"), QStringLiteral("FontNotes_Name")), QStringLiteral("DejaVu Serif"));

    // The next start draws the score with them.
    main = e2ekeys::StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - .*"), song);
    ASSERT_FALSE(main.isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return Difference(before, GrabScreen(), score) > 0.002; }, 10000));
    const QImage restarted = Screenshot(QStringLiteral("6-restarted"));
    EXPECT_GT(Difference(before, restarted, score), 0.002);

    // View > Horizontal Scrolling: the track on one line; View > Vertical Scrolling: the pages.
    SendKeys(main, {QStringLiteral("alt+v"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([&] { return WaitForMenusClosed() && Difference(restarted, GrabScreen(), score) > 0.002; }, 10000));
    const QImage linear = Screenshot(QStringLiteral("7-linear-view"));
    EXPECT_GT(Difference(restarted, linear, score), 0.002);
    SendKeys(main, {QStringLiteral("alt+v"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([&] { return WaitForMenusClosed() && Difference(restarted, GrabScreen(), score) < 0.002; }, 10000));
    const QImage paged = Screenshot(QStringLiteral("8-page-view"));
    EXPECT_LT(Difference(restarted, paged, score), 0.002);
    Exit(program, main);
    EXPECT_EQ(program.Setting(QStringLiteral("ParamEcran"), QStringLiteral("EspPortees")), QStringLiteral("160"));
}
