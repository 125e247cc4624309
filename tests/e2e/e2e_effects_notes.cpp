// Durations, dots, tuplets, dynamics and fingering set from the keypad and the Note menu, the
// check marks of the menus following the cursor from beat to beat, and the saved file.
#include <gtest/gtest.h>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"

using namespace e2eeffects;

namespace {

// Opens the Note menu and walks down to its n-th item (from 0; separators do not count).
QStringList NoteMenuItem(int n)
{
    QStringList keys{QStringLiteral("alt+n")};
    for (int i = 0; i < n; ++i)
        keys << QStringLiteral("Down");
    return keys;
}

// The n-th item (from 0) of the submenu that the highlighted item opens.
QStringList SubmenuItem(int n)
{
    QStringList keys{QStringLiteral("Right")};
    for (int i = 0; i < n; ++i)
        keys << QStringLiteral("Down");
    return keys;
}

constexpr int kBeatDuration = 6;    // items of the Note menu
constexpr int kLeftHand = 12;
constexpr int kRightHand = 13;
constexpr int kTriplet = 8;         // "-3-" in the Beat Duration submenu (after Dotted)

const QStringList kCloseMenus{QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("Escape")};

} // namespace

TEST(E2EEffectNotes, DurationsTupletsDynamicsAndFingeringWithTheirCheckMarks)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Bar 3, string 2: four quarters at frets 1 to 4.
    SendKeys(main, {QStringLiteral("ctrl+Right"), QStringLiteral("ctrl+Right"), QStringLiteral("Down")});

    // Beat 1: keypad + makes the quarter an eighth, keypad * dots it.
    SendKeys(main, {QStringLiteral("KP_Add"), QStringLiteral("KP_Multiply")});
    // Beat 2: the triplet "-3-" from the Beat Duration submenu.
    SendKeys(main, QStringList{QStringLiteral("Right")} + NoteMenuItem(kBeatDuration) + SubmenuItem(kTriplet)
                       + QStringList{QStringLiteral("Return")});
    // Beat 3: "fff" from the Dynamic submenu (its accelerator d opens it on "ppp").
    QStringList dynamic{QStringLiteral("Right"), QStringLiteral("alt+n"), QStringLiteral("d")};
    for (int i = 0; i < 7; ++i)
        dynamic << QStringLiteral("Down");
    SendKeys(main, dynamic + QStringList{QStringLiteral("Return")});
    // Beat 4: left hand "2", right hand "I", and the note alone made an eighth (Ctrl+keypad +).
    SendKeys(main, QStringList{QStringLiteral("Right")} + NoteMenuItem(kLeftHand) + SubmenuItem(2)
                       + QStringList{QStringLiteral("Return")});
    SendKeys(main, NoteMenuItem(kRightHand) + SubmenuItem(1) + QStringList{QStringLiteral("Return")});
    SendKeys(main, {QStringLiteral("ctrl+KP_Add")});
    Screenshot(QStringLiteral("1-bar-3-edited"));

    // The check marks follow the cursor: beat 1 shows the dotted eighth...
    SendKeys(main, QStringList{QStringLiteral("Home")} + NoteMenuItem(kBeatDuration) + QStringList{QStringLiteral("Right")});
    Screenshot(QStringLiteral("2-beat-1-dotted-eighth-checked"));
    SendKeys(main, kCloseMenus);
    // ... beat 2 the triplet on a quarter ...
    SendKeys(main, QStringList{QStringLiteral("Right")} + NoteMenuItem(kBeatDuration) + QStringList{QStringLiteral("Right")});
    Screenshot(QStringLiteral("3-beat-2-triplet-checked"));
    SendKeys(main, kCloseMenus);
    // ... beat 3 its dynamic ...
    SendKeys(main, {QStringLiteral("Right"), QStringLiteral("alt+n"), QStringLiteral("d")});
    Screenshot(QStringLiteral("4-beat-3-fff-checked"));
    SendKeys(main, kCloseMenus);
    // ... and beat 4 its left-hand finger.
    SendKeys(main, QStringList{QStringLiteral("Right")} + NoteMenuItem(kLeftHand) + QStringList{QStringLiteral("Right")});
    Screenshot(QStringLiteral("5-beat-4-finger-2-checked"));
    SendKeys(main, kCloseMenus);

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    EXPECT_TRUE(BeatOf(dump, 3, 1, 1).contains(QStringLiteral("beat 1 normal duration 1 dotted tuplet 1 ticks 360")))
        << BeatOf(dump, 3, 1, 1).toStdString();
    EXPECT_TRUE(BeatOf(dump, 3, 1, 2).contains(QStringLiteral("beat 2 normal duration 0 tuplet 3 ticks 320")))
        << BeatOf(dump, 3, 1, 2).toStdString();
    EXPECT_TRUE(BeatOf(dump, 3, 1, 3).contains(QStringLiteral("s2 normal fret 3 dyn 8")))
        << BeatOf(dump, 3, 1, 3).toStdString();
    const QString beat4 = BeatOf(dump, 3, 1, 4);
    EXPECT_TRUE(beat4.contains(QStringLiteral("s2 normal fret 4 dyn 6 own 1 tuplet 1 ticks 240 fingers 2/1"))) << beat4.toStdString();
}
