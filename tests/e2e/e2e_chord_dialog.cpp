// The chord dialog as a new user meets it: on an empty beat, G7 chosen with the keyboard and
// the third diagram picked with the mouse, OK; the diagram stands above the staff and the notes
// in the tablature. Then a shape drawn by hand on a rest is named, its first name taken, OK.
// Each result is read back from the saved file.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"

using namespace e2eeffects;

namespace {

const QString kChord = QStringLiteral("^Chord$");

bool Yellow(QRgb p)
{
    return (p & 0x00FFFFFF) == 0x00FFFF00;
}

// The top-left corner of the yellow box that marks the selected solution.
bool SelectedBox(const QImage& screen, const QRect& area, QPoint& corner)
{
    const QRect r = area.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (Yellow(screen.pixel(x, y)) && Yellow(screen.pixel(x + 5, y + 5)) && Yellow(screen.pixel(x, y + 20))) {
                corner = QPoint(x, y);
                return true;
            }
        }
    }
    return false;
}

// The diagram editor's origin: its grid is six black lines 101 pixels long (six strings),
// 20 pixels apart, the first 33 pixels below and right of the editor's corner.
bool EditorOrigin(const QImage& screen, const QRect& area, QPoint& origin)
{
    const QRect r = area.intersected(screen.rect().adjusted(0, 0, -110, -110));
    auto black = [&](int x, int y) { return (screen.pixel(x, y) & 0x00FFFFFF) == 0; };
    auto line = [&](int x, int y) {
        if (black(x - 1, y) || black(x + 101, y))
            return false;
        for (int i = 0; i < 101; ++i) {
            if (!black(x + i, y))
                return false;
        }
        return true;
    };
    for (int y = r.top() + 1; y <= r.bottom(); ++y) {
        for (int x = r.left() + 1; x <= r.right(); ++x) {
            bool grid = true;
            for (int k = 0; k <= 5 && grid; ++k)
                grid = line(x, y + 20 * k);
            if (grid) {
                origin = QPoint(x - 33, y - 33);
                return true;
            }
        }
    }
    return false;
}

// The box around the red pixels of the band above the staff (the chord diagram of a bar that
// is not full); null when there are none.
QRect RedDiagram(const QImage& screen, const QRect& score)
{
    QRect red;
    for (int y = score.top(); y < score.top() + 50 && y < screen.height(); ++y) {
        for (int x = score.left(); x < score.left() + 400 && x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                red |= QRect(x, y, 1, 1);
        }
    }
    return red;
}

// Where a click puts string n (1 highest) on fret row r (0 above the grid) of the editor.
QPoint Cell(const QPoint& origin, int string, int row)
{
    return origin + QPoint(33 + 20 * (6 - string) - 4, 33 + 10 + 20 * (row - 1));
}

} // namespace

TEST(E2EChordDialog, G7FromTheListsAndAShapeDrawnByHand)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Bar 2's empty beat: four beats to the right.
    SendKeys(main, {"Right", "Right", "Right", "Right", "a"});
    QString dialog = WaitForDrawnWindow(kChord, 10000);
    ASSERT_FALSE(dialog.isEmpty());
    Screenshot(QStringLiteral("1-chord-dialog-on-an-empty-beat"));

    // The root list: from "User" up to G; the type list: "7". The solutions are listed once
    // the dialog has taken every key and come to rest.
    SendKeys(dialog, {"Tab", "Up", "Up", "Up", "Up", "Up", "Tab", "Down"});
    const QRect window = WindowGeometry(dialog);
    QImage screen;
    QPoint first;
    ASSERT_TRUE(WaitUntil([&] { return SelectedBox(screen = WaitForStillScreen(window), window, first); }, 10000))
        << "the first solution is marked";
    Screenshot(QStringLiteral("2-g7-solutions"));
    // The third solution, two columns to the right.
    ClickAt(first.x() + 100 + 10, first.y() + 12);
    QPoint third;
    EXPECT_TRUE(WaitUntil([&] { return SelectedBox(GrabScreen(), window, third) && third != first; }, 10000));
    Screenshot(QStringLiteral("3-third-solution-picked"));
    EXPECT_EQ(third, first + QPoint(100, 0));
    SendKeys(dialog, {"alt+o"});
    ASSERT_TRUE(WaitForNoWindow(kChord, 10000));
    Screenshot(QStringLiteral("4-g7-above-the-staff"));

    // A rest (bar 1, beat 3): draw x-3-2-0-1-0 by hand.
    SendKeys(main, {"ctrl+Home", "Right", "Right", "a"});
    dialog = WaitForDrawnWindow(kChord, 10000);
    ASSERT_FALSE(dialog.isEmpty());
    QPoint origin;
    ASSERT_TRUE(WaitUntil([&] { return EditorOrigin(GrabScreen(), WindowGeometry(dialog), origin); }, 10000))
        << "the editor's grid is on the screen";
    // The cells lie on different strings, far apart: no two clicks make a double click.
    const QImage undrawn = GrabScreen();
    for (auto [string, row] : std::vector<std::pair<int, int>>{{5, 3}, {4, 2}, {3, 0}, {2, 1}, {1, 0}}) {
        const QPoint p = Cell(origin, string, row);
        ClickAt(p.x(), p.y());
    }
    // The names list stands right of the editor, below the solutions: once it shows the shape's
    // names, its first name.
    const QRect names(origin.x() + 200, origin.y() + 190, 200, 60);
    EXPECT_FALSE(WaitForScreenChange(undrawn, names, 20).isNull()) << "the drawn shape got no names";
    Screenshot(QStringLiteral("5-drawn-shape-named"));
    ClickAt(origin.x() + 260, origin.y() + 210);
    Screenshot(QStringLiteral("6-first-name-taken"));
    SendKeys(dialog, {"alt+o"});
    ASSERT_TRUE(WaitForNoWindow(kChord, 10000));

    // A double click on the diagram of bar 2 (drawn in red above the staff, as its bar is not
    // full) opens the dialog on it again; Escape leaves it. The band searched lies between the
    // toolbars and the bar numbers.
    QRect red;
    const QRect score = WindowGeometry(main).adjusted(0, 120, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !(red = RedDiagram(GrabScreen(), score)).isNull(); }, 10000));
    screen = Screenshot(QStringLiteral("7-drawn-chord-on-the-rest"));
    red = RedDiagram(screen, score);
    ASSERT_FALSE(red.isNull()) << "the chord diagram of the cursor beat is on the screen";
    DoubleClickAt(red.center().x(), red.top() + 10);
    dialog = WaitForDrawnWindow(kChord, 10000);
    ASSERT_FALSE(dialog.isEmpty()) << "a double click on the diagram opens the chord dialog";
    Screenshot(QStringLiteral("8-double-click-opens-the-chord"));
    SendKeys(dialog, {"Escape"});
    ASSERT_TRUE(WaitForNoWindow(kChord, 10000));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    const QString g7 = BeatOf(dump, 2, 1, 1);
    EXPECT_TRUE(g7.contains(QStringLiteral("chord \"G7\""))) << g7.toStdString();
    EXPECT_TRUE(g7.contains(QStringLiteral("beat 1 normal"))) << "the empty beat took the chord's notes\n"
                                                              << g7.toStdString();
    EXPECT_GE(g7.count(QStringLiteral(" normal fret ")), 4) << g7.toStdString();
    const QString c = BeatOf(dump, 1, 1, 3);
    EXPECT_TRUE(c.contains(QStringLiteral("chord \"C\""))) << c.toStdString();
    EXPECT_TRUE(c.contains(QStringLiteral("frets 0 1 0 2 3 -1 -1"))) << c.toStdString();
    EXPECT_EQ(c.count(QStringLiteral(" normal fret ")), 5) << c.toStdString();
}
