// Songs saved, opened and exported as a new user would: Save with its dialog, Save As with the
// overwrite question, the export in the version 3 format, Open, the recent-files menu kept
// from one run to the next, and the question to save changes on New, Open and exit. The files
// are checked with songtool.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kConfirmation = QStringLiteral("Confirmation");
const QString kOpenDialog = QStringLiteral("Open|Open File");

QString Title(const QString& file)
{
    return QStringLiteral("Lyrabellum 4\\.0 - ") + QRegularExpression::escape(file);
}

bool Converted(const QString& in, const QString& out, int version)
{
    return QProcess::execute(QStringLiteral(LB_BIN_DIR "/songtool"),
                             {QStringLiteral("convert"), in, out, QStringLiteral("--version"), QString::number(version)})
           == 0;
}

} // namespace

TEST(E2EFilesSongs, SaveSaveAsAndExportToVersion3)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    const QByteArray other = MakeSongFile(1, 3);
    program.PutFile(QStringLiteral("other.lb4"), other);
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Save of an untitled song goes through the save dialog.
    SendKeys(main, {QStringLiteral("5"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("first.lb4")))) << Titles();
    ASSERT_FALSE(WaitForWindow(Title(QStringLiteral("first.lb4")), 10000).isEmpty()) << Titles();
    EXPECT_TRUE(Dump(program.Path(QStringLiteral("first.lb4"))).contains(QStringLiteral("s1 normal fret 5 ")));

    // Save As over another song: the overwrite question, answered No, leaves that file alone.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("a")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("other.lb4")))) << Titles();
    QString box = WaitForWindow(kWarning, 10000);
    ASSERT_FALSE(box.isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-overwrite-question"));
    SendKeys(box, {QStringLiteral("alt+n")});
    ASSERT_TRUE(WaitForNoWindow(kWarning, 10000));
    EXPECT_EQ(program.ReadFile(QStringLiteral("other.lb4")), other);
    EXPECT_FALSE(WaitForWindow(Title(QStringLiteral("first.lb4")), 3000).isEmpty()) << Titles();

    // Again, answered Yes: the song is written there and takes that name.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("a")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("other.lb4"))));
    box = WaitForWindow(kWarning, 10000);
    ASSERT_FALSE(box.isEmpty()) << Titles();
    SendKeys(box, {QStringLiteral("Return")});
    ASSERT_FALSE(WaitForWindow(Title(QStringLiteral("other.lb4")), 10000).isEmpty()) << Titles();
    const QString saved = Dump(program.Path(QStringLiteral("other.lb4")));
    EXPECT_TRUE(saved.contains(QStringLiteral("s1 normal fret 5 ")));
    EXPECT_EQ(DumpCount(saved, "bars"), 1);

    // The version 3 export proposes the song's name with ".lb3" and leaves the title alone.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("3")});
    const QString dialog = WaitForWindow(QStringLiteral("Save As|Save|Save File"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("2-export-version-3"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForFileWritten(program.Path(QStringLiteral("other.lb3")), QDateTime(), 10000));
    const QString v3 = Dump(program.Path(QStringLiteral("other.lb3")));
    EXPECT_TRUE(v3.startsWith(QStringLiteral("version 300"))) << v3.left(200).toStdString();
    EXPECT_TRUE(v3.contains(QStringLiteral("s1 normal fret 5 ")));
    EXPECT_EQ(WindowTitle(main), QStringLiteral("Lyrabellum 4.0 - other.lb4"));

    // Nothing changed since the save: exit asks nothing.
    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}

TEST(E2EFilesSongs, OpenAndTheRecentFilesOfTheLastRun)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("a.lb4"), MakeSongFile(2, 3));
    ASSERT_TRUE(Converted(program.Path(QStringLiteral("a.lb4")), program.Path(QStringLiteral("old.lb3")), 300));
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    SendKeys(main, {QStringLiteral("ctrl+o")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("a.lb4")), kOpenDialog)) << Titles();
    ASSERT_FALSE(WaitForWindow(Title(QStringLiteral("a.lb4")), 10000).isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-opened"));

    // An older format opens as modified: closing asks to save it in the current format.
    SendKeys(main, {QStringLiteral("ctrl+o")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("old.lb3")), kOpenDialog)) << Titles();
    // It takes the current format's name.
    ASSERT_TRUE(WaitUntil([&] { return WindowTitle(main).contains(QStringLiteral(" - old.lb")); }, 10000)) << Titles();
    ExitProgram(main);
    const QString question = WaitForWindow(kConfirmation, 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    Screenshot(QStringLiteral("2-save-changes-of-the-old-format"));
    SendKeys(question, {QStringLiteral("alt+n")});
    ASSERT_TRUE(program.WaitForExit(15000)) << Titles();
    const QString first = program.Setting(QStringLiteral("Config"), QStringLiteral("MRUFiles1"));
    const QString second = program.Setting(QStringLiteral("Config"), QStringLiteral("MRUFiles2"));
    EXPECT_TRUE(first.endsWith(QStringLiteral("old.lb3"))) << first.toStdString();
    EXPECT_TRUE(second.endsWith(QStringLiteral("a.lb4"))) << second.toStdString();

    // The next run lists them under File > Open; the second one opens.
    const QString again = StartAndWait(program, Untitled());
    ASSERT_FALSE(again.isEmpty()) << program.Output(1).toStdString();
    // Alt+F opens the File menu on "New"; the next item is the Open submenu.
    SendKeys(again, {QStringLiteral("alt+f"), QStringLiteral("Down"), QStringLiteral("Right")});
    Screenshot(QStringLiteral("3-recent-files-after-a-restart"));
    SendKeys(again, {QStringLiteral("2")});
    EXPECT_FALSE(WaitForWindow(Title(QStringLiteral("a.lb4")), 10000).isEmpty()) << Titles();
    ExitProgram(again);
    EXPECT_TRUE(program.WaitForExit(15000, 1)) << Titles();
}

TEST(E2EFilesSongs, SaveChangesQuestionOnNewOpenAndExit)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // New on a changed song: Cancel keeps it, Yes saves it first.
    SendKeys(main, {QStringLiteral("7"), QStringLiteral("ctrl+n")});
    QString question = WaitForWindow(kConfirmation, 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-save-changes-on-new"));
    SendKeys(question, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(kConfirmation, 10000));
    SendKeys(main, {QStringLiteral("ctrl+n")});
    question = WaitForWindow(kConfirmation, 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    // The buttons take their underlined letters without Alt.
    SendKeys(question, {QStringLiteral("y")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("kept.lb4")))) << Titles();
    ASSERT_TRUE(WaitForFileWritten(program.Path(QStringLiteral("kept.lb4")), QDateTime(), 10000));
    // The new song comes, and its information dialog may come up with it: close it.
    const QString information = QStringLiteral("Score Information.*|Song Information.*");
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (const QString& id : FindWindows(information + QLatin1Char('|') + Untitled()))
                if (WindowMapped(id))
                    return true;
            return false;
        },
        10000))
        << Titles();
    for (const QString& id : FindWindows(information))
        if (WindowMapped(id))
            SendKeys(id, {QStringLiteral("Escape")});
    EXPECT_TRUE(Dump(program.Path(QStringLiteral("kept.lb4"))).contains(QStringLiteral("s1 normal fret 7 ")));
    EXPECT_FALSE(WaitForWindow(Untitled(), 10000).isEmpty()) << Titles();

    // Open on a changed song: No, then a cancelled open dialog leaves the song as it was.
    SendKeys(main, {QStringLiteral("9"), QStringLiteral("ctrl+o")});
    question = WaitForWindow(kConfirmation, 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    SendKeys(question, {QStringLiteral("shift+n")});
    const QString open = WaitForWindow(kOpenDialog, 10000);
    ASSERT_FALSE(open.isEmpty()) << Titles();
    SendKeys(open, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(kOpenDialog, 10000));

    // Exit on a changed song: Cancel keeps the program running, No ends it without saving.
    ExitProgram(main);
    question = WaitForWindow(kConfirmation, 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    SendKeys(question, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(kConfirmation, 10000));
    // An exit that went on anyway would fail the next question too.
    EXPECT_TRUE(program.Running());
    ExitProgram(main);
    question = WaitForWindow(kConfirmation, 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    Screenshot(QStringLiteral("2-save-changes-on-exit"));
    SendKeys(question, {QStringLiteral("n")});
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}

TEST(E2EFilesSongs, AFailedOpenKeepsTheSongThatWasOpen)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("a.lb4"), MakeSongFile(2, 3));
    QByteArray damaged = MakeSongFile(2, 3);
    damaged.chop(40);
    program.PutFile(QStringLiteral("damaged.lb4"), damaged);
    program.PutFile(QStringLiteral("damaged.lb3"), QByteArray(300, 'x'));
    const QString main = StartAndWait(program, Title(QStringLiteral("a.lb4")), {program.Path(QStringLiteral("a.lb4"))});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QImage before = Screenshot(QStringLiteral("1-a-open")).copy(WindowGeometry(main));

    // A damaged song file: the error, and behind it and after it the song that was open.
    for (const QString& file : {QStringLiteral("damaged.lb4"), QStringLiteral("damaged.lb3")}) {
        SCOPED_TRACE(file.toStdString());
        SendKeys(main, {QStringLiteral("ctrl+o")});
        ASSERT_TRUE(FillFileDialog(program.Path(file), kOpenDialog)) << Titles();
        const QString error = WaitForWindow(QStringLiteral("^Error$"), 10000);
        ASSERT_FALSE(error.isEmpty()) << Titles();
        EXPECT_EQ(WindowTitle(main), QStringLiteral("Lyrabellum 4.0 - a.lb4"));
        Screenshot(QStringLiteral("2-error-over-") + file);
        SendKeys(error, {QStringLiteral("Return")});
        ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Error$"), 10000));
        EXPECT_EQ(WindowTitle(main), QStringLiteral("Lyrabellum 4.0 - a.lb4"));
    }
    // The score shows what it showed (the song, its cursor and its grid).
    EXPECT_TRUE(WaitUntil([&] { return GrabScreen().copy(WindowGeometry(main)) == before; }, 10000));
    const QImage after = Screenshot(QStringLiteral("3-a-still-open")).copy(WindowGeometry(main));
    EXPECT_TRUE(before == after);

    // Nothing was changed: exit asks nothing, and the file is as it was.
    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
    EXPECT_EQ(program.ReadFile(QStringLiteral("a.lb4")), MakeSongFile(2, 3));
}
