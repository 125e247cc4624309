// The effect dialogs as a user meets them: the bend editor drawn with the mouse, its listen
// button on a port that limits pitch variations, OK and Cancel; the tremolo-bar editor's
// template; the grace-note dialog refusing a fret the track does not have; cancelling a new
// grace note or stroke; the trill dialog. Each result is read back from the saved file.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"

using namespace e2eeffects;

namespace {

// The paint box's origin on the screen: the curve's first point (position 0, value 0) stands
// at (10, 130) in the paint box, and a new bend or dip starts there.
bool GridOrigin(const QString& dialog, QPoint& origin)
{
    const QRect window = WindowGeometry(dialog);
    const QImage screen = GrabScreen();
    const QList<QPoint> squares = FindPointSquares(screen, window);
    if (squares.size() < 3)
        return false;
    // The first point is the left-most of the squares.
    QPoint first = squares.front();
    for (const QPoint& p : squares)
        if (p.x() < first.x())
            first = p;
    origin = first + QPoint(3, 3) - QPoint(10, 130);
    return true;
}

// A grid point's place on the screen: x = 10 + 5 x position, y = 130 - value / 2.5 (bend).
QPoint BendPoint(const QPoint& origin, int position, int value)
{
    return origin + QPoint(10 + 5 * position, int(130 - value / 2.5));
}

} // namespace

TEST(E2EEffectDialogs, BendDrawnWithTheMouseIsStoredOnOKAndCancelLeavesIt)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    // Port 1 limits pitch variations to one tone.
    const QString main = StartWithSong(program, "LimitBend1=1\r\n");
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    SendKeys(main, {QStringLiteral("b")});
    const QString bend = WaitForDrawnWindow(QStringLiteral("^Bend Type$"), 10000);
    ASSERT_FALSE(bend.isEmpty());
    QPoint origin;
    ASSERT_TRUE(WaitUntil([&] { return GridOrigin(bend, origin); }, 10000)) << "the new bend's template is drawn";
    Screenshot(QStringLiteral("1-new-bend"));

    // A point at position 45 and two tones; the middle point raised to two tones.
    const QPoint added = BendPoint(origin, 45, 150);
    ClickAt(added.x(), added.y());
    const QPoint raised = BendPoint(origin, 30, 200);
    ClickAt(raised.x(), raised.y());
    Screenshot(QStringLiteral("2-points-drawn"));

    // Play on the limited port: the warning, then the dialog again.
    SendKeys(bend, {QStringLiteral("alt+p")});
    const QString warning = WaitForWindow(QStringLiteral("^Attention$"), 10000);
    ASSERT_FALSE(warning.isEmpty());
    Screenshot(QStringLiteral("3-limited-port-warning"));
    SendKeys(warning, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Attention$"), 10000));
    SendKeys(bend, {QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Bend Type$"), 10000));
    Screenshot(QStringLiteral("4-bend-on-the-score"));

    // Opened again and changed, then cancelled: the bend stays as it was.
    SendKeys(main, {QStringLiteral("b")});
    const QString again = WaitForDrawnWindow(QStringLiteral("^Bend Type$"), 10000);
    ASSERT_FALSE(again.isEmpty());
    Screenshot(QStringLiteral("5-stored-bend"));
    SendKeys(again, {QStringLiteral("alt+l"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Bend Type$"), 10000));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString beat = BeatOf(Dump(program.Path(kSongName)), 1, 1, 1);
    EXPECT_TRUE(beat.contains(QStringLiteral("s1 normal fret 5 dyn 6 ticks 480 effects{ bend(type 1 value 100 "
                                             "points 0:0~0 30:200~0 45:150~0 60:100~0) }")))
        << beat.toStdString();

    // Clear and OK remove the bend.
    SendKeys(main, {QStringLiteral("b")});
    const QString third = WaitForDrawnWindow(QStringLiteral("^Bend Type$"), 10000);
    ASSERT_FALSE(third.isEmpty());
    SendKeys(third, {QStringLiteral("alt+l"), QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Bend Type$"), 10000));
    ASSERT_TRUE(SaveAndWait(program, main));
    EXPECT_FALSE(BeatOf(Dump(program.Path(kSongName), QStringLiteral("song-after-clear")), 1, 1, 1)
                     .contains(QStringLiteral("bend")));
}

TEST(E2EEffectDialogs, GraceNoteDialogRefusesAFretBeyondTheTrackAndCancelRemovesANewOne)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Beat 1, string 1 (fret 5): the dialog opens on the note's fret, selected for typing.
    SendKeys(main, {QStringLiteral("g")});
    const QString grace = WaitForDrawnWindow(QStringLiteral("^Grace Note$"), 10000);
    ASSERT_FALSE(grace.isEmpty());
    Screenshot(QStringLiteral("1-new-grace-note"));
    // 30 is beyond the track's 24 frets: OK is refused with the invalid-entry message.
    SendKeys(grace, {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("alt+o")});
    const QString error = WaitForWindow(QStringLiteral("^Error$"), 10000);
    ASSERT_FALSE(error.isEmpty()) << "the fret beyond the track is refused";
    Screenshot(QStringLiteral("2-fret-refused"));
    SendKeys(error, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Error$"), 10000));
    EXPECT_FALSE(FindWindows(QStringLiteral("^Grace Note$")).isEmpty()) << "the dialog stays open";
    // The field is selected again: 7 replaces 30.
    SendKeys(grace, {QStringLiteral("7"), QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Grace Note$"), 10000));
    Screenshot(QStringLiteral("3-grace-note-on-the-score"));

    // Beat 4, string 1: a new grace note cancelled goes again.
    SendKeys(main, {QStringLiteral("End"), QStringLiteral("g")});
    const QString second = WaitForDrawnWindow(QStringLiteral("^Grace Note$"), 10000);
    ASSERT_FALSE(second.isEmpty());
    SendKeys(second, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Grace Note$"), 10000));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    EXPECT_TRUE(BeatOf(dump, 1, 1, 1).contains(
        QStringLiteral("s1 normal fret 5 dyn 6 ticks 480 effects{ grace(fret 7 dyn 6 transition 0 duration 2) }")))
        << BeatOf(dump, 1, 1, 1).toStdString();
    EXPECT_FALSE(BeatOf(dump, 1, 1, 4).contains(QStringLiteral("grace"))) << BeatOf(dump, 1, 1, 4).toStdString();
}

TEST(E2EEffectDialogs, StrokeDialogsAddADownStrokeAndACancelledUpStrokeLeavesIt)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Ctrl+D: the down stroke, on the duration chosen last (3 at start), with rasgueado ticked.
    SendKeys(main, {QStringLiteral("ctrl+d")});
    const QString brush = WaitForDrawnWindow(QStringLiteral("^Brush$"), 10000);
    ASSERT_FALSE(brush.isEmpty());
    Screenshot(QStringLiteral("1-brush-dialog"));
    // The focus starts on the chosen duration; Tab reaches the rasgueado box.
    SendKeys(brush, {QStringLiteral("Tab"), QStringLiteral("space")});
    Screenshot(QStringLiteral("2-rasgueado-ticked"));
    SendKeys(brush, {QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Brush$"), 10000));

    // Ctrl+U on the same beat: the up stroke's dialog, cancelled.
    SendKeys(main, {QStringLiteral("ctrl+u")});
    const QString up = WaitForDrawnWindow(QStringLiteral("^Brush$"), 10000);
    ASSERT_FALSE(up.isEmpty());
    SendKeys(up, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Brush$"), 10000));
    Screenshot(QStringLiteral("3-down-stroke-on-the-score"));

    // On beat 2 a new up stroke cancelled leaves nothing.
    SendKeys(main, {QStringLiteral("Right"), QStringLiteral("ctrl+u")});
    const QString third = WaitForDrawnWindow(QStringLiteral("^Brush$"), 10000);
    ASSERT_FALSE(third.isEmpty());
    SendKeys(third, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Brush$"), 10000));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    EXPECT_TRUE(BeatOf(dump, 1, 1, 1).contains(QStringLiteral("beat effects{ strokedown 3 rasgueado }")))
        << BeatOf(dump, 1, 1, 1).toStdString();
    EXPECT_FALSE(BeatOf(dump, 1, 1, 2).contains(QStringLiteral("effects"))) << BeatOf(dump, 1, 1, 2).toStdString();
}

TEST(E2EEffectDialogs, TremoloBarAndTrillFromTheEffectsMenu)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Effects menu (from the Note menu, one to the right): Tremolo Bar is its ninth item.
    QStringList keys{QStringLiteral("alt+n"), QStringLiteral("Right")};
    for (int i = 0; i < 8; ++i)
        keys << QStringLiteral("Down");
    SendKeys(main, keys);
    Screenshot(QStringLiteral("1-effects-menu"));
    SendKeys(main, {QStringLiteral("Return")});
    const QString bar = WaitForDrawnWindow(QStringLiteral("^Tremolo Bar$"), 10000);
    ASSERT_FALSE(bar.isEmpty());
    Screenshot(QStringLiteral("2-tremolo-bar-dialog"));
    SendKeys(bar, {QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Tremolo Bar$"), 10000));

    // Beat 4 (string 1, fret 0): Trill..., the thirteenth item; the trill fret 2.
    keys = QStringList{QStringLiteral("End"), QStringLiteral("alt+n"), QStringLiteral("Right")};
    for (int i = 0; i < 12; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    SendKeys(main, keys);
    const QString trill = WaitForDrawnWindow(QStringLiteral("^Trill$"), 10000);
    ASSERT_FALSE(trill.isEmpty());
    Screenshot(QStringLiteral("3-trill-dialog"));
    SendKeys(trill, {QStringLiteral("2"), QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Trill$"), 10000));
    Screenshot(QStringLiteral("4-tremolo-bar-and-trill-on-the-score"));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    EXPECT_TRUE(BeatOf(dump, 1, 1, 1).contains(
        QStringLiteral("beat effects{ tremolobar(type 6 value 100 points 0:0~0 30:-100~0 60:0~0) }")))
        << BeatOf(dump, 1, 1, 1).toStdString();
    EXPECT_TRUE(BeatOf(dump, 1, 1, 4).contains(QStringLiteral("s1 normal fret 0 dyn 6 ticks 480 effects{ trill 2/1 }")))
        << BeatOf(dump, 1, 1, 4).toStdString();
}
