// The fretboard and keyboard views and the scales tool as a new user meets them: both views
// floating beside the score, their marks following the cursor through a riff, a click on the
// neck entering a note, and the scales tool showing A minor pentatonic on the neck.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_keys_support.h"

namespace {

using namespace e2ekeys;

QByteArray FloatingBoard(const char* name, int left, int top)
{
    return QByteArray("[ToolBars") + name + "]\r\nRev=2000\r\nVisible=1\r\nDockedTo=+\r\nLastDock=TBDock_Top\r\n"
           "DockRow=0\r\nDockPos=0\r\nFloatLeft=" + QByteArray::number(left) + "\r\nFloatTop=" + QByteArray::number(top) + "\r\n";
}

// Pure red pixels of the marks in an area of the screen, and their mean position.
struct RedMarks {
    int count = 0;
    QPoint centre;
};
RedMarks FindRed(const QImage& screen, const QRect& area)
{
    RedMarks r;
    qint64 sx = 0, sy = 0;
    const QRect a = area.intersected(screen.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (screen.pixel(x, y) == qRgb(255, 0, 0)) {
                ++r.count;
                sx += x;
                sy += y;
            }
    if (r.count)
        r.centre = QPoint(int(sx / r.count), int(sy / r.count));
    return r;
}

} // namespace

TEST(E2EToolViews, FretboardAndKeyboardFollowTheCursorTakeClicksAndShowAScale)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"),
                    EnglishSettings("FretBoard_DisplayMode=1\r\nFretBoard_DisplayNom=0\r\nFretBoard_DisplayManche=1\r\n"
                                    "FretBoard_DisplaySens=1\r\nFretBoard_DisplayGammeMode=1\r\nKeyBoard_DisplayMode=1\r\n")
                        + FloatingBoard("TBToolbar_Fretboard", 40, 420) + FloatingBoard("TBToolbar_Keyboard", 40, 600));
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QString fret = WaitForWindow(QStringLiteral("^Fretboard$"), 10000);
    const QString keys = WaitForWindow(QStringLiteral("^Keyboard$"), 10000);
    ASSERT_FALSE(fret.isEmpty()) << Titles();
    ASSERT_FALSE(keys.isEmpty()) << Titles();
    const QRect fretArea = WindowGeometry(fret);
    const QRect keyArea = WindowGeometry(keys);

    // A riff on the high E string: frets 0, 3, 5, 7; then back to the second beat.
    SendKeys(main, {QStringLiteral("0"), QStringLiteral("Right"), QStringLiteral("3"), QStringLiteral("Right"),
                    QStringLiteral("5"), QStringLiteral("Right"), QStringLiteral("7"), QStringLiteral("Left"),
                    QStringLiteral("Left")});
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QImage now = GrabScreen();
            return FindRed(now, fretArea).count > 20 && FindRed(now, keyArea).count > 10;
        },
        10000));
    QImage shot = Screenshot(QStringLiteral("1-riff-second-beat"));
    const RedMarks onThree = FindRed(shot, fretArea);
    const RedMarks keyThree = FindRed(shot, keyArea);
    ASSERT_GT(onThree.count, 20) << "the fret-3 mark";
    ASSERT_GT(keyThree.count, 10) << "the G key's mark";
    SendKeys(main, {QStringLiteral("Right")});
    EXPECT_TRUE(WaitUntil([&] { return std::abs(FindRed(GrabScreen(), fretArea).centre.x() - onThree.centre.x()) > 30; },
                          10000));
    shot = Screenshot(QStringLiteral("2-riff-third-beat"));
    const RedMarks onFive = FindRed(shot, fretArea);
    const RedMarks keyFive = FindRed(shot, keyArea);
    // Fret 3 lies at x 120 of the neck, fret 5 at 193; G4 and A4 are neighbouring white keys.
    EXPECT_NEAR(onFive.centre.x() - onThree.centre.x(), 193 - 120, 3);
    EXPECT_NEAR(onFive.centre.y(), onThree.centre.y(), 2);
    EXPECT_NEAR(keyFive.centre.x() - keyThree.centre.x(), 12, 3);

    // A click at fret 7 of string 2 puts an F# (66) on the third beat's second string.
    const QPoint neck = onThree.centre - QPoint(120 + 5, 5);
    ClickAt(neck.x() + 256 + 5 - 2, neck.y() + 5 + 14);
    EXPECT_TRUE(WaitUntil([&] { return FindRed(GrabScreen(), fretArea).count > onFive.count + 20; }, 10000));
    shot = Screenshot(QStringLiteral("3-clicked-string-2-fret-7"));
    EXPECT_GT(FindRed(shot, fretArea).count, onFive.count + 20) << "a second mark";
    const QString path = program.Path(QStringLiteral("riff.lb4"));
    SendKeys(main, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(FillFileDialog(path)) << Titles();
    ASSERT_TRUE(WaitForFileWritten(path, QDateTime(), 10000));
    const QString cell = CellLines(Dump(path), 1, 1).join(QLatin1Char('\n'));
    EXPECT_TRUE(cell.contains(QRegularExpression(QStringLiteral("beat 3 normal [^\n]*\ns1 normal fret 5 [^\n]*\ns2 normal fret 7 "))))
        << cell.toStdString();

    // Tools > Scales: A (tenth tonic) and the minor pentatonic (sixth scale of the file).
    SendKeys(main, {QStringLiteral("alt+l")});
    Screenshot(QStringLiteral("4-tools-menu"));
    SendKeys(main, {QStringLiteral("Down"), QStringLiteral("Return")});
    const QString scales = WaitForDrawnWindow(QStringLiteral("^Scales$"), 10000);
    ASSERT_FALSE(scales.isEmpty()) << Titles();
    QStringList move;
    for (int i = 0; i < 9; ++i)
        move << QStringLiteral("Down");
    // Tab puts the scale list on its first scale; five steps down is the sixth.
    move << QStringLiteral("Tab");
    for (int i = 0; i < 5; ++i)
        move << QStringLiteral("Down");
    SendKeys(scales, move);
    // Five notes of twelve on six strings over 25 frets: dozens of marks, each a red outline of
    // some 40 pixels (11 by 11 and more where its name is wider), where the beat alone shows two.
    const int dozens = 25 * 40;
    EXPECT_TRUE(WaitUntil([&] { return FindRed(GrabScreen(), fretArea).count > dozens; }, 10000));
    shot = Screenshot(QStringLiteral("5-a-minor-pentatonic"));
    EXPECT_GT(FindRed(shot, fretArea).count, dozens) << "the scale's marks on the neck";
    EXPECT_EQ(WindowTitle(scales), QStringLiteral("Scales"));
    SendKeys(scales, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Scales$"), 10000));
    Screenshot(QStringLiteral("6-scales-closed"));
    ExitProgram(main);
    program.WaitForExit(15000);
}
