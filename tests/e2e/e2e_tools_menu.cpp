// The Tools menu as a new user meets it: a riff transposed up a tone from the menu, seen on
// the screen and in the saved file; the let-ring assistant run on two strings.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"

using namespace e2eeffects;

namespace {

// The fret of the normal note on a string in a dumped beat, -1 when the string holds none.
int FretOn(const QString& beat, int string)
{
    const QRegularExpression note(QStringLiteral("^\\s*s%1 normal fret (\\d+)").arg(string),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = note.match(beat);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool LetRingOn(const QString& beat, int string)
{
    for (const QString& line : beat.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("s%1 ").arg(string)))
            return line.contains(QStringLiteral("letring"));
    return false;
}

} // namespace

TEST(E2EToolsMenu, TransposeARiffUpATone)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QImage before = Screenshot(QStringLiteral("1-riff"));

    // Tools > Transpose..., two steps up the list from "0" to "+2", OK.
    SendKeys(main, {QStringLiteral("alt+l")});
    Pause(400);
    SendKeys(main, {QStringLiteral("t")});
    const QString dialog = WaitForWindow(QStringLiteral("^Transpose$"), 10000);
    ASSERT_FALSE(dialog.isEmpty());
    Pause(300);
    SendKeys(dialog, {QStringLiteral("Up"), QStringLiteral("Up")});
    Screenshot(QStringLiteral("2-plus-two-chosen"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Transpose$"), 10000));
    Pause(800);
    const QImage after = Screenshot(QStringLiteral("3-transposed"));

    // The score shows other frets.
    const QRect window = WindowGeometry(main);
    const QRect score(window.left() + 40, window.top() + 150, window.width() / 2, window.height() / 3);
    EXPECT_GT(ChangedPixels(before, after, score.intersected(before.rect())), 20) << "the frets on the screen change";

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    ASSERT_FALSE(dump.isEmpty());
    // Every pitch a tone higher: bar 1 held E4+G4... (string 1 fret 5, string 3 fret 7), then
    // string 2 fret 3 and the open first string; bar 3 string 2 frets 1..4.
    auto pitch = [](const QString& beat) {
        static const int tuning[] = {64, 59, 55, 50, 45, 40};
        std::vector<int> out;
        for (int s = 1; s <= 6; ++s)
            if (FretOn(beat, s) >= 0)
                out.push_back(tuning[s - 1] + FretOn(beat, s));
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(pitch(BeatOf(dump, 1, 1, 1)), (std::vector<int>{64, 71})) << BeatOf(dump, 1, 1, 1).toStdString();
    EXPECT_EQ(pitch(BeatOf(dump, 1, 1, 2)), (std::vector<int>{64}));
    EXPECT_EQ(pitch(BeatOf(dump, 1, 1, 4)), (std::vector<int>{66}));
    EXPECT_EQ(pitch(BeatOf(dump, 3, 1, 1)), (std::vector<int>{62}));
    EXPECT_EQ(pitch(BeatOf(dump, 3, 1, 4)), (std::vector<int>{65}));
    EXPECT_NE(BeatOf(dump, 1, 1, 4), QString()) << dump.toStdString();
}

TEST(E2EToolsMenu, LetRingAssistantOnTwoStrings)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Tools > Let Ring Selector...: bars 1 to the end, strings 1 and 3 (rows 2 and 4 of a
    // six-string track), Yes on both.
    SendKeys(main, {QStringLiteral("alt+l")});
    Pause(400);
    SendKeys(main, {QStringLiteral("l")});
    const QString dialog = WaitForWindow(QStringLiteral("^Let Ring Selector$"), 10000);
    ASSERT_FALSE(dialog.isEmpty());
    Pause(300);
    Screenshot(QStringLiteral("1-assistant"));
    // From the start field: the end field, then string 1's box; its Yes; string 2; string 3.
    SendKeys(dialog, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab"),
                      QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    Pause(300);
    Screenshot(QStringLiteral("2-two-strings-chosen"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Let Ring Selector$"), 10000));
    Pause(800);
    Screenshot(QStringLiteral("3-let-ring-on-the-score"));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    ASSERT_FALSE(dump.isEmpty());
    const QString chord = BeatOf(dump, 1, 1, 1);
    EXPECT_TRUE(LetRingOn(chord, 1)) << chord.toStdString();
    EXPECT_TRUE(LetRingOn(chord, 3)) << chord.toStdString();
    EXPECT_FALSE(LetRingOn(BeatOf(dump, 1, 1, 2), 2)) << "string 2 was not chosen";
    EXPECT_TRUE(LetRingOn(BeatOf(dump, 1, 1, 4), 1));
    EXPECT_FALSE(LetRingOn(BeatOf(dump, 3, 1, 1), 2));
}
