// Entering a tablature from the keyboard as a new user would: frets typed as digits, the
// cursor moved with the arrows, Home, End and the Ctrl moves, rests, ties, beats inserted and
// deleted, durations changed on the numeric pad, undo and redo, and Tab onto and off the
// notation staff; each state checked in the saved file.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

namespace {

void Keys(const QString& window, const QStringList& keys)
{
    SendKeys(window, keys);
}

// Saves with Ctrl+S (the first time through the save dialog) and returns the dump.
QString SaveAndDump(const QString& window, const QString& path, bool first)
{
    const QDateTime before = AgeFile(path);
    Keys(window, {QStringLiteral("ctrl+s")});
    if (first && !FillFileDialog(path))
        return QString();
    EXPECT_TRUE(WaitForFileWritten(path, before, 10000)) << path.toStdString();
    return Dump(path);
}

} // namespace

TEST(E2EKeysEditing, TypingMovingAndEditingBeats)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings("StandardNotation=1\r\n"));
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QString song = program.Path(QStringLiteral("keys.lb4"));

    // Beat 1: fret 12 on string 1; beat 2: fret 5 on string 2; beat 3 a rest; beat 4 fret 3,
    // made an eighth with numpad plus.
    Keys(main, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Right"), QStringLiteral("Down"),
                QStringLiteral("5"), QStringLiteral("Right"), QStringLiteral("r"), QStringLiteral("Right"),
                QStringLiteral("3"), QStringLiteral("KP_Add")});
    Screenshot(QStringLiteral("1-four-beats"));
    QString dump = SaveAndDump(main, song, true);
    ASSERT_FALSE(dump.isEmpty()) << Titles();
    QStringList cell = CellLines(dump, 1, 1);
    ASSERT_GE(cell.size(), 1) << dump.toStdString();
    EXPECT_TRUE(cell[0].startsWith(QStringLiteral("cell track 1 beats 4"))) << cell.join('\n').toStdString();
    const QString text = cell.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("beat 1 normal duration 0 [^\n]*\ns1 normal fret 12 "))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("beat 2 normal duration 0 [^\n]*\ns2 normal fret 5 "))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("beat 3 rest "))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("beat 4 normal duration 1 [^\n]*\ns2 normal fret 3 "))))
        << text.toStdString();
    EXPECT_TRUE(WindowTitle(main).endsWith(QStringLiteral("keys.lb4"))) << WindowTitle(main).toStdString();

    // Insert a beat before beat 1 and delete it again with Ctrl+Del; End then Left reach the
    // rest, which L turns into a tie on string 2.
    Keys(main, {QStringLiteral("Home"), QStringLiteral("Insert")});
    dump = SaveAndDump(main, song, false);
    EXPECT_TRUE(CellLines(dump, 1, 1).value(0).startsWith(QStringLiteral("cell track 1 beats 5")));
    EXPECT_TRUE(CellLines(dump, 1, 1).join('\n').contains(QRegularExpression(QStringLiteral("beat 1 rest duration 0"))));
    Keys(main, {QStringLiteral("ctrl+Delete"), QStringLiteral("End"), QStringLiteral("Left"), QStringLiteral("l")});
    dump = SaveAndDump(main, song, false);
    QString beats = CellLines(dump, 1, 1).join(QLatin1Char('\n'));
    EXPECT_TRUE(CellLines(dump, 1, 1).value(0).startsWith(QStringLiteral("cell track 1 beats 4")));
    EXPECT_TRUE(beats.contains(QRegularExpression(QStringLiteral("beat 3 normal [^\n]*\ns2 tie "))))
        << beats.toStdString();

    // Undo takes the tie away, redo puts it back.
    Keys(main, {QStringLiteral("ctrl+z")});
    dump = SaveAndDump(main, song, false);
    EXPECT_TRUE(CellLines(dump, 1, 1).join('\n').contains(QRegularExpression(QStringLiteral("beat 3 rest "))));
    Keys(main, {QStringLiteral("ctrl+shift+z")});
    dump = SaveAndDump(main, song, false);
    EXPECT_TRUE(CellLines(dump, 1, 1).join('\n').contains(QRegularExpression(QStringLiteral("beat 3 normal [^\n]*\ns2 tie "))));

    // Ctrl+Right past the last bar appends one; a fret there; Ctrl+Home and Ctrl+End move
    // between the bars. Tab goes onto the staff, Up one step higher, Enter puts a note there,
    // Shift+Tab comes back to the tablature.
    Keys(main, {QStringLiteral("ctrl+Right"), QStringLiteral("7"), QStringLiteral("ctrl+Home"),
                QStringLiteral("ctrl+End"), QStringLiteral("Tab")});
    Screenshot(QStringLiteral("2-on-the-staff"));
    Keys(main, {QStringLiteral("Up"), QStringLiteral("Return"), QStringLiteral("shift+Tab")});
    Screenshot(QStringLiteral("3-staff-note-entered"));
    dump = SaveAndDump(main, song, false);
    EXPECT_EQ(DumpCount(dump, "bars"), 2);
    const QString bar2 = CellLines(dump, 2, 1).join(QLatin1Char('\n'));
    EXPECT_TRUE(bar2.contains(QRegularExpression(QStringLiteral("s2 normal fret 7 ")))) << bar2.toStdString();
    EXPECT_EQ(bar2.count(QRegularExpression(QStringLiteral("\ns[1-7] normal "))), 2) << bar2.toStdString();

    // Backspace deletes the note under the cursor and steps back.
    Keys(main, {QStringLiteral("Home"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Up"),
                QStringLiteral("BackSpace")});
    dump = SaveAndDump(main, song, false);
    const QString after = CellLines(dump, 2, 1).join(QLatin1Char('\n'));
    EXPECT_FALSE(after.contains(QRegularExpression(QStringLiteral("s2 normal fret 7 ")))) << after.toStdString();
    Screenshot(QStringLiteral("4-after-backspace"));

    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000));
}

TEST(E2EKeysEditing, DurationChainsStopAtTheirEnds)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QString song = program.Path(QStringLiteral("durations.lb4"));

    // Six times minus from a quarter: half, whole, then nothing further.
    Keys(main, {QStringLiteral("0")});
    for (int i = 0; i < 4; ++i)
        Keys(main, {QStringLiteral("KP_Subtract")});
    QString dump = SaveAndDump(main, song, true);
    ASSERT_FALSE(dump.isEmpty()) << Titles();
    EXPECT_TRUE(CellLines(dump, 1, 1).join('\n').contains(QRegularExpression(QStringLiteral("beat 1 normal duration -2 "))))
        << CellLines(dump, 1, 1).join('\n').toStdString();
    // Eight times plus: down to the sixty-fourth and no further.
    for (int i = 0; i < 8; ++i)
        Keys(main, {QStringLiteral("KP_Add")});
    dump = SaveAndDump(main, song, false);
    EXPECT_TRUE(CellLines(dump, 1, 1).join('\n').contains(QRegularExpression(QStringLiteral("beat 1 normal duration 4 "))))
        << CellLines(dump, 1, 1).join('\n').toStdString();
    // Numpad * dots the beat.
    Keys(main, {QStringLiteral("KP_Multiply")});
    dump = SaveAndDump(main, song, false);
    EXPECT_TRUE(CellLines(dump, 1, 1).join('\n').contains(QRegularExpression(QStringLiteral("beat 1 normal duration 4 dotted"))));
    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000));
}
