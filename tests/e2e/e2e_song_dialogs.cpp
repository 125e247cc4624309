// The bar, song, track, text, marker and mix-change dialogs as a new user meets them: a bar
// changed to 3/4, a key signature, a repeat with two endings, a marker, a text and a mix
// change, a track retuned to drop D, a title and lyrics; saved, reopened, and each one found
// back in the score and in songtool's dump.
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"
#include "tests/e2e/e2e_keys_support.h"

using namespace e2eeffects;
using e2ekeys::Titles;

namespace {

// Opens the Bar menu and picks the item `fromEnd` places above its end (1: Double Bar,
// 2: Repeat Close, 3: Alternate Endings, 4: Repeat Open, 5: Time Signature, 6: Key Signature).
void BarMenu(const QString& main, int fromEnd)
{
    QStringList keys{QStringLiteral("alt+b")};
    for (int i = 0; i < fromEnd; ++i)
        keys << QStringLiteral("Up");
    keys << QStringLiteral("Return");
    SendKeys(main, keys);
}

// Waits for a dialog to be drawn, types the keys and waits for it to close.
bool Dialog(const QString& title, const QStringList& keys, const QString& shot)
{
    const QString id = WaitForDrawnWindow(title, 10000);
    if (id.isEmpty())
        return false;
    if (!keys.isEmpty())
        SendKeys(id, keys);
    Screenshot(shot);
    SendKeys(id, {QStringLiteral("Return")});
    return WaitForNoWindow(title, 10000);
}

} // namespace

TEST(E2ESongDialogs, BarSongTrackTextMarkerAndMixDialogsAreSavedAndReopened)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    Screenshot(QStringLiteral("0-start"));

    // Bar 1 to 3/4 (this bar only), then G major from bar 1 to the end.
    BarMenu(main, 5);
    ASSERT_TRUE(Dialog(QStringLiteral("^Time Signature$"), {QStringLiteral("3")}, QStringLiteral("1-time-signature")))
        << Titles();
    BarMenu(main, 6);
    ASSERT_TRUE(Dialog(QStringLiteral("^Key Signature$"), {QStringLiteral("Down")}, QStringLiteral("2-key-signature")))
        << Titles();

    // A repeat from bar 1 to bar 2, bar 2 the first ending, bar 3 the second.
    BarMenu(main, 4);
    SendKeys(main, {QStringLiteral("ctrl+Right")});
    BarMenu(main, 2);
    ASSERT_TRUE(Dialog(QStringLiteral("^Repeat Close$"), {}, QStringLiteral("3-repeat-close"))) << Titles();
    BarMenu(main, 3);
    ASSERT_TRUE(Dialog(QStringLiteral("^Alternate Endings$"), {}, QStringLiteral("4-first-ending"))) << Titles();
    SendKeys(main, {QStringLiteral("ctrl+Right")});
    BarMenu(main, 3);
    ASSERT_TRUE(Dialog(QStringLiteral("^Alternate Endings$"), {}, QStringLiteral("5-second-ending"))) << Titles();

    // On bar 3: a marker, a text on its first beat and a mix change (volume and tempo ticked).
    SendKeys(main, {QStringLiteral("shift+Insert")});
    ASSERT_TRUE(Dialog(QStringLiteral("^Insert a Marker$"), {QStringLiteral("ctrl+a"), QStringLiteral("V"),
                       QStringLiteral("e"), QStringLiteral("r"), QStringLiteral("s"), QStringLiteral("e")},
                       QStringLiteral("6-marker")))
        << Titles();
    SendKeys(main, {QStringLiteral("t")});
    ASSERT_TRUE(Dialog(QStringLiteral("^Text$"), {QStringLiteral("S"), QStringLiteral("o"), QStringLiteral("l"),
                       QStringLiteral("o")},
                       QStringLiteral("7-text")))
        << Titles();
    SendKeys(main, {QStringLiteral("F10")});
    QStringList mixKeys{QStringLiteral("Tab"), QStringLiteral("space")};
    for (int i = 0; i < 6; ++i)
        mixKeys << QStringLiteral("Tab");
    mixKeys << QStringLiteral("space");
    ASSERT_TRUE(Dialog(QStringLiteral("^Mix Table Change Event$"), mixKeys, QStringLiteral("8-mix-change")))
        << Titles();

    // The track retuned to drop D through the preset list; the notes keep their pitches.
    SendKeys(main, {QStringLiteral("F6")});
    const QString track = WaitForDrawnWindow(QStringLiteral("^Properties of the track$"), 10000);
    ASSERT_FALSE(track.isEmpty()) << Titles();
    SendKeys(track, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Down")});
    Screenshot(QStringLiteral("9-drop-d"));
    // The dialog closes, then asks whether the notes keep their pitches.
    SendKeys(track, {QStringLiteral("Return")});
    const QString question = WaitForWindow(QStringLiteral("^Confirmation$"), 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Properties of the track$"), 10000));
    Screenshot(QStringLiteral("10-keep-pitches"));
    // Yes, taken while the program is held as a busy machine may hold it: the question is still
    // open for the program when the next key comes, which must wait for it to close rather than
    // be sent to the main window the question still blocks.
    program.Hold();
    SendKeys(question, {QStringLiteral("alt+y")});

    // A title, and lyrics on track 1.
    SendKeys(main, {QStringLiteral("F5")});
    const QString info = WaitForDrawnWindow(QStringLiteral("^Score Information$"), 10000);
    ASSERT_FALSE(info.isEmpty()) << Titles();
    SendKeys(info, {QStringLiteral("N"), QStringLiteral("i"), QStringLiteral("g"), QStringLiteral("h"),
                    QStringLiteral("t")});
    // The lyrics page opens on its track list; then the line tabs, the start bar, the first line.
    SendKeys(info, {QStringLiteral("ctrl+Tab"), QStringLiteral("Down"), QStringLiteral("Tab"),
                    QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("l"), QStringLiteral("a"),
                    QStringLiteral("space"), QStringLiteral("l"), QStringLiteral("a"), QStringLiteral("space")});
    Screenshot(QStringLiteral("11-lyrics"));
    SendKeys(info, {QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Score Information$"), 10000)) << Titles();
    Screenshot(QStringLiteral("12-score"));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName), QStringLiteral("saved"));
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("\nbar 1 3/4 key 1 [^\n]*repeat-start"))));
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("\nbar 2 4/4 key 1 [^\n]*repeat-close 1 ending 1"))));
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("\nbar 3 4/4 key 1 [^\n]*ending 2 marker \"Verse\""))));
    EXPECT_TRUE(dump.contains(QStringLiteral("marker bar 3 \"Verse\" colour 0x0000ff")));
    EXPECT_TRUE(BeatOf(dump, 3, 1, 1).contains(QStringLiteral("text \"Solo\"")));
    EXPECT_TRUE(BeatOf(dump, 3, 1, 1).contains(QRegularExpression(QStringLiteral("mix instrument -1 values \\d+ -1 -1 -1 -1 -1 tempo 120"))));
    EXPECT_TRUE(dump.contains(QStringLiteral("tuning 64 59 55 50 45 38")));
    EXPECT_TRUE(dump.contains(QStringLiteral("title \"Night\"")));
    EXPECT_TRUE(dump.contains(QStringLiteral("lyrics track 1")));
    EXPECT_TRUE(dump.contains(QStringLiteral("lyrics 1 from bar 1 \"la la \"")));

    // Reopened: the same song, shown again.
    // File > Exit: Alt puts the File menu in front, Down opens it, X is Exit's accelerator.
    SendKeys(main, {QStringLiteral("alt"), QStringLiteral("Down"), QStringLiteral("x")});
    ASSERT_TRUE(program.WaitForExit(20000));
    program.Start({program.Path(kSongName)});
    const QString again =
        WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - ") + QRegularExpression::escape(kSongName), kStart);
    ASSERT_FALSE(again.isEmpty()) << program.Output(1).toStdString();
    WaitForNoWindow(QStringLiteral("^Lyrabellum$"), 15000);
    ASSERT_TRUE(WaitForDrawn(again));
    Screenshot(QStringLiteral("13-reopened"));
    SendKeys(again, {QStringLiteral("F5")});
    ASSERT_TRUE(Dialog(QStringLiteral("^Score Information$"), {}, QStringLiteral("14-reopened-information")));
    EXPECT_EQ(Dump(program.Path(kSongName), QStringLiteral("reopened")), dump);

    // A double click on the first bar's time signature in the tablature opens its dialog,
    // preset with 3/4.
    const QRect score = WindowGeometry(again);
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(score.x() + 40), QString::number(score.y() + 214),
                       QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                       QStringLiteral("80"), QStringLiteral("1")});
    const QString time = WaitForWindow(QStringLiteral("^Time Signature$"), 10000);
    EXPECT_FALSE(time.isEmpty()) << Titles();
    if (!time.isEmpty()) {
        Screenshot(QStringLiteral("15-double-click-time-signature"));
        SendKeys(time, {QStringLiteral("Escape")});
        EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Time Signature$"), 10000));
    }
}
