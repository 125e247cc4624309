// Printing on a machine without any printer, as a new user would: File > Print shows that
// printing makes a PDF file, OK asks for its name, and the PDF written holds the song's title
// and its page numbers (read back with pdftotext).
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

namespace {

QString PdfText(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

TEST(E2EPrint, WithoutAPrinterFilePrintWritesAPdfOfTheSong)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    // Forty bars: more than one page.
    program.PutFile(QStringLiteral("long.lb4"), MakeSongFile(1, 40));
    const QString main =
        StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - long\\.lb4"), {program.Path(QStringLiteral("long.lb4"))});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    SendKeys(main, {QStringLiteral("ctrl+p")});
    const QString dialog = WaitForWindow(QStringLiteral("^Print$"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-print-dialog-without-printer"));
    // Its set-up is the system's print dialog (a second window titled "Print", whose printers
    // include a PDF file); closed with Esc, it changes nothing.
    SendKeys(dialog, {QStringLiteral("alt+s")});
    const QString setup = WaitForDrawnWindow(QStringLiteral("^Print$"), 10000, {dialog});
    ASSERT_FALSE(setup.isEmpty()) << Titles();
    Screenshot(QStringLiteral("2-system-print-dialog"));
    SendKeys(setup, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitUntil([&] { return !WindowMapped(setup); }, 10000)) << Titles();
    SendKeys(dialog, {QStringLiteral("Return")});

    // OK: the program asks where to write the PDF file.
    const QString pdf = program.Path(QStringLiteral("printed.pdf"));
    const QString fileDialog = WaitForWindow(QStringLiteral("Print to a PDF File"), 10000);
    ASSERT_FALSE(fileDialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("3-pdf-file-dialog"));
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("printed")), QStringLiteral("Print to a PDF File")))
        << Titles();
    // The PDF file is written as the pages are printed; its end mark comes last.
    ASSERT_TRUE(WaitUntil(
        [&] {
            QFile f(pdf);
            return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().endsWith("%%EOF");
        },
        15000))
        << Titles();
    // No message: neither an error nor "nothing printed" (either would come as the print ends,
    // with the print dialog gone).
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Print$"), 10000)) << Titles();
    EXPECT_TRUE(FindWindows(QStringLiteral("^Error$|^Information$")).isEmpty()) << Titles();

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Test song"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Test song \\(Guitar 1\\) - 1\\b"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Test song \\(Guitar 1\\) - 2\\b"))))
        << text.toStdString();

    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}
