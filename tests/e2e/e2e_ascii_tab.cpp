// Text tablature and old song files as a new user meets them: a tab copied from somewhere is
// pasted into File > Import > ASCII Tablature and imported into the track, the score shows it,
// the track goes out again through File > Export > ASCII Tablature into a ".tab" file that
// reads as text, and a song file of version 1.00 opens.
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

namespace {

const char* const kTab =
    "Riff (from a friend's mail)\n"
    "\n"
    "   Am              C\n"
    "e|-------0-------|-------0-------|\n"
    "B|-----1---1-----|-----1---1-----|\n"
    "G|---2-------2---|---0-------0---|\n"
    "D|-2-------------|-2-------------|\n"
    "A|---------------|---3-----------|\n"
    "E|---------------|---------------|\n";

// Lets this process answer the program's request for the clipboard it owns, until the area of
// the display shows the pasted text (or the time is up); false on timeout.
bool ServeClipboard(const QImage& before, const QRect& area, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QElapsedTimer slice;
        slice.start();
        while (slice.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (ChangedPixels(before, GrabScreen(), area) > 100)
            return true;
    }
    return false;
}

// A version 1.00 song file from the legacy reader's seed (its first byte chooses the version).
QByteArray OldSongFile()
{
    QFile seed(QStringLiteral(LB_SOURCE_DIR "/fuzz/corpus/fuzz_legacysong/v100.bin"));
    if (!seed.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray text = "FICHIER LYRABELLUME v1";
    QByteArray file(31, '\0');
    file[0] = char(text.size());
    file.replace(1, int(text.size()), text);
    return file + seed.readAll().mid(1);
}

} // namespace

TEST(E2EAsciiTab, PasteImportExportAndAnOldSong)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings("TypeImport=3\r\n"));
    program.PutFile(QStringLiteral("old.lb4"), OldSongFile());
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // The tab is on the clipboard; the import dialog takes it with Ctrl+V.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(kTab));
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("i"), QStringLiteral("a")});
    const QString import = WaitForDrawnWindow(QStringLiteral("ASCII Tablature Import"), 10000);
    ASSERT_FALSE(import.isEmpty()) << Titles();
    const QImage empty = GrabScreen();
    SendKeys(import, {QStringLiteral("ctrl+v")});
    EXPECT_TRUE(ServeClipboard(empty, WindowGeometry(import), 15000)) << "the pasted tab does not show";
    Screenshot(QStringLiteral("1-tab-pasted"));
    // Enter imports (eighth notes, the rhythm chosen in the settings).
    SendKeys(import, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("ASCII Tablature Import"), 10000)) << Titles();
    Screenshot(QStringLiteral("2-tab-imported"));

    SendKeys(main, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("riff.lb4")))) << Titles();
    ASSERT_TRUE(WaitForFileWritten(program.Path(QStringLiteral("riff.lb4")), QDateTime(), 10000));
    const QString song = Dump(program.Path(QStringLiteral("riff.lb4")));
    const QStringList bar1 = CellLines(song, 1, 1);
    const QStringList bar2 = CellLines(song, 2, 1);
    EXPECT_TRUE(bar1.join(QLatin1Char('\n')).contains(QStringLiteral("s4 normal fret 2 ")))
        << bar1.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(bar2.join(QLatin1Char('\n')).contains(QStringLiteral("s5 normal fret 3 ")))
        << bar2.join(QLatin1Char('\n')).toStdString();

    // Export the track to a ".tab" file: the save dialog proposes the song's name.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("a")});
    const QString exportDialog = WaitForDrawnWindow(QStringLiteral("ASCII Tablature Export"), 10000);
    ASSERT_FALSE(exportDialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("3-export-dialog"));
    SendKeys(exportDialog, {QStringLiteral("alt+s")});
    const QString save = WaitForDrawnWindow(QStringLiteral("Export as an ASCII Tablature"), 10000);
    ASSERT_FALSE(save.isEmpty()) << Titles();
    SendKeys(save, {QStringLiteral("Return")});
    const QString tabPath = program.Path(QStringLiteral("riff.tab"));
    ASSERT_TRUE(WaitForFileWritten(tabPath, QDateTime(), 10000)) << Titles();
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("ASCII Tablature Export"), 10000)) << Titles();
    const QString text = QString::fromLatin1(program.ReadFile(QStringLiteral("riff.tab")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 8) << text.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("E||--")).size() >= 1) << text.toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^D\\|\\|--2"))).size() == 1) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));

    // A song file of version 1.00 opens like any other.
    SendKeys(main, {QStringLiteral("ctrl+o")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("old.lb4")), QStringLiteral("Open|Open File"))) << Titles();
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - old\\.lb4"), 10000).isEmpty()) << Titles();
    Screenshot(QStringLiteral("4-old-song"));

    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}
