// A dialog left for another program and come back to, under a window manager as on a desktop:
// the let-ring assistant keeps the range the user typed, and OK applies that range.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"

using namespace e2eeffects;

namespace {

const QString kRingSong = QStringLiteral("ring.lb4");

// Whether the note on the string of a dumped beat carries let ring.
bool LetRingOn(const QString& beat, int string)
{
    for (const QString& line : beat.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("s%1 ").arg(string)))
            return line.contains(QStringLiteral("letring"));
    return false;
}

// A point on the window's title bar, which the window manager draws above the window.
QPoint TitleBar(const QString& id)
{
    const QRect r = WindowGeometry(id);
    return QPoint(r.left() + r.width() / 3, r.top() - 8);
}

} // namespace

TEST(E2EDialogActivation, LetRingKeepsItsRangeAcrossAnotherProgram)
{
    E2EWindowManager manager;
    ASSERT_TRUE(manager.Ready()) << "openbox (scripts/setup installs it)";
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    // Three bars; bars 1 and 3 hold a note on string 1.
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(kRingSong, MakeSongFile(1, 3));
    program.Start({program.Path(kRingSong)});
    const QString main =
        WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - ") + QRegularExpression::escape(kRingSong), kStart);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    WaitForNoWindow(QStringLiteral("^Lyrabellum$"), 15000);
    ASSERT_TRUE(WaitForDrawn(main));

    // Tools > Let Ring Selector: bars 1 to 1, string 1 (row 2 of a six-string track) on Yes.
    SendKeys(main, {QStringLiteral("alt+l"), QStringLiteral("l")});
    const QString dialog = WaitForDrawnWindow(QStringLiteral("^Let Ring Selector$"), 10000);
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_TRUE(WaitForActiveWindow(dialog, 10000));
    SendKeys(dialog, {QStringLiteral("ctrl+a"), QStringLiteral("1"), QStringLiteral("Tab"), QStringLiteral("ctrl+a"),
                      QStringLiteral("1"), QStringLiteral("Tab"), QStringLiteral("space")});
    Screenshot(QStringLiteral("1-range-1-to-1"));

    // Another program's window, clicked; then back to the dialog by its title bar.
    E2EOtherProgram other(QStringLiteral("Another program"), QRect(20, 880, 300, 100));
    ASSERT_FALSE(other.Window().isEmpty()) << "xmessage";
    const QRect otherArea = WindowGeometry(other.Window());
    ClickAt(otherArea.center().x(), otherArea.top() + 10);
    ASSERT_TRUE(WaitForActiveWindow(other.Window(), 10000)) << "the other program is active";
    Screenshot(QStringLiteral("2-other-program-active"));
    const QPoint back = TitleBar(dialog);
    ClickAt(back.x(), back.y());
    ASSERT_TRUE(WaitForActiveWindow(dialog, 10000)) << "the dialog is active again";
    Screenshot(QStringLiteral("3-back-in-the-dialog"));

    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Let Ring Selector$"), 10000));

    const QString path = program.Path(kRingSong);
    const QDateTime before = AgeFile(path);
    SendKeys(main, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(WaitForFileWritten(path, before, 10000));
    const QString dump = Dump(path);
    ASSERT_FALSE(dump.isEmpty());
    const QString bar1 = BeatOf(dump, 1, 1, 1);
    const QString bar3 = BeatOf(dump, 3, 1, 1);
    ASSERT_TRUE(bar1.contains(QStringLiteral("s1 normal"))) << dump.toStdString();
    ASSERT_TRUE(bar3.contains(QStringLiteral("s1 normal"))) << dump.toStdString();
    EXPECT_TRUE(LetRingOn(bar1, 1)) << bar1.toStdString();
    EXPECT_FALSE(LetRingOn(bar3, 1)) << "bar 3 lies outside the range typed: " << bar3.toStdString();
}
