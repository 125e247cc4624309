// The keypad's slash keys and the notation staff shown and hidden, in the real program as a
// new user meets them: keypad / makes the beat a triplet, Shift+Ctrl+keypad / takes the note
// out of it (checked in the saved file); hiding the staff from the View menu lays the page out
// at once at the new height, as a full relayout does.
#include <QDateTime>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

namespace {

const QString kSong = QStringLiteral("view.lb4");

QString SaveAndDump(E2EProgram& program, const QString& window)
{
    const QString path = program.Path(kSong);
    const QDateTime before = AgeFile(path);
    SendKeys(window, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitForFileWritten(path, before, 10000));
    return Dump(path);
}

// The upper four fifths of the main window as it shows now: menus, toolbars and the score
// without the scroll bar below it (which switching the scrolling mode enables and disables).
QRect WindowArea(const QString& window)
{
    QRect area = WindowGeometry(window);
    area.setHeight(area.height() * 4 / 5);
    return area;
}

QImage WindowImage(const QString& window, const QString& name)
{
    return Screenshot(name).copy(WindowArea(window));
}

// Waits, after a View menu command, until the menu has closed and the window area shows what
// `wanted` tells; false on timeout.
bool WaitForWindowImage(const QString& window, const std::function<bool(const QImage&)>& wanted)
{
    return WaitUntil(
        [&] { return WaitForMenusClosed(2000) && wanted(WaitForStillScreen(WindowArea(window), 2000).copy(WindowArea(window))); },
        10000);
}

// The smallest rectangle holding every pixel in which two images of one size differ (empty
// when they are the same).
QRect Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

std::string Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

TEST(E2EViewKeys, KeypadSlashesAndTheNotationStaffToggle)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings("StandardNotation=1\r\n"));
    program.PutFile(kSong, MakeSongFile(1, 24));
    const QString main = StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - view\\.lb4"), {program.Path(kSong)});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Bar 1 starts with a quarter on string 1, where the cursor is. Keypad / runs the beat
    // duration button's action: a triplet.
    SendKeys(main, {QStringLiteral("KP_Divide")});
    Screenshot(QStringLiteral("1-keypad-slash"));
    QString dump = SaveAndDump(program, main);
    QString cell = CellLines(dump, 1, 1).join(QLatin1Char('\n'));
    EXPECT_TRUE(cell.contains(QRegularExpression(QStringLiteral("beat 1 normal duration 0 tuplet 3 ticks 320 [^\n]*\ns1 normal fret 1 dyn 6 ticks 320\n"))))
        << cell.toStdString();

    // Shift+Ctrl+keypad / runs the note duration button's action: the note alone leaves the
    // triplet (a length of its own), the beat stays one.
    SendKeys(main, {QStringLiteral("shift+ctrl+KP_Divide")});
    Screenshot(QStringLiteral("2-shift-ctrl-keypad-slash"));
    dump = SaveAndDump(program, main);
    cell = CellLines(dump, 1, 1).join(QLatin1Char('\n'));
    EXPECT_TRUE(cell.contains(QRegularExpression(QStringLiteral("beat 1 normal duration 0 tuplet 3 ticks 320 [^\n]*\ns1 normal fret 1 dyn 6 [^\n]*tuplet 1 ticks 480\n"))))
        << cell.toStdString();
    // No menu was left open by either key: the window still takes the keys.
    EXPECT_EQ(WindowTitle(main), QStringLiteral("Lyrabellum 4.0 - view.lb4"));

    // View > Standard Notation hides the staff (the eighth item of the View menu). The page
    // as it shows right after must be the page a full relayout gives: switching to horizontal
    // scrolling and back lays every line out again.
    const QImage shown = WindowImage(main, QStringLiteral("3-staff-shown"));
    QStringList toggle{QStringLiteral("alt+v")};
    for (int i = 0; i < 7; ++i)
        toggle << QStringLiteral("Down");
    toggle << QStringLiteral("Return");
    SendKeys(main, toggle);
    EXPECT_TRUE(WaitForWindowImage(main, [&](const QImage& now) { return !Differences(shown, now).isEmpty(); }));
    const QImage hidden = WindowImage(main, QStringLiteral("4-staff-hidden"));
    // Horizontal Scrolling and Vertical Scrolling are the third and second items.
    SendKeys(main, {QStringLiteral("alt+v"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitForWindowImage(main, [&](const QImage& now) { return !Differences(hidden, now).isEmpty(); }))
        << "the horizontal scrolling";
    SendKeys(main, {QStringLiteral("alt+v"), QStringLiteral("Down"), QStringLiteral("Return")});
    WaitForWindowImage(main, [&](const QImage& now) { return Differences(hidden, now).isEmpty(); });
    const QImage relaid = WindowImage(main, QStringLiteral("5-laid-out-again"));
    EXPECT_FALSE(Differences(shown, hidden).isEmpty()) << "the staff was hidden";
    EXPECT_TRUE(Differences(hidden, relaid).isEmpty())
        << "the page right after hiding the staff differs from the page laid out again in "
        << Describe(Differences(hidden, relaid));

    // And shown again.
    SendKeys(main, toggle);
    WaitForWindowImage(main, [&](const QImage& now) { return Differences(now, shown).isEmpty(); });
    const QImage again = WindowImage(main, QStringLiteral("6-staff-shown-again"));
    EXPECT_TRUE(Differences(again, shown).isEmpty()) << Describe(Differences(again, shown));

    ExitProgram(main);
    const QString question = WaitForWindow(QStringLiteral("Confirmation"), 5000);
    if (!question.isEmpty())
        SendKeys(question, {QStringLiteral("n")});
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}
