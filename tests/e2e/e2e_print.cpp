// Printing on a machine without any printer, as a new user would: File > Print shows that
// printing makes a PDF file, OK asks for its name, and the PDF written holds the song's title
// and its page numbers (read back with pdftotext). In the multitrack view the print and the
// print preview hold every track shown; with the standard staff shown, the grace notes of the
// drum track stand level with the drums they strike.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/SongFile.h"
#include "tests/common/BandSong.h"
#include "tests/e2e/e2e_keys_support.h"
#include "tests/render/InkBox.h"
#include "tests/render/PdfTools.h"

using namespace e2ekeys;

namespace {

// Asks for the PDF file name after the print dialog's OK and waits until the whole file is
// written; false when no file came.
bool PrintToPdf(const QString& main, const QString& path)
{
    SendKeys(main, {QStringLiteral("ctrl+p")});
    const QString dialog = WaitForWindow(QStringLiteral("^Print$"), 10000);
    if (dialog.isEmpty())
        return false;
    SendKeys(dialog, {QStringLiteral("Return")});
    if (!FillFileDialog(path.chopped(4), QStringLiteral("Print to a PDF File")))
        return false;
    return WaitUntil(
        [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().endsWith("%%EOF");
        },
        15000);
}

// The sizes of the groups of string lines of a page that hold three lines or more (the track
// blocks; a lone line such as a frame is left out).
std::vector<size_t> TrackBlocks(const QImage& page, double gap)
{
    std::vector<size_t> out;
    for (size_t n : GroupSizes(StringLineGroups(page, gap)))
        if (n >= 3)
            out.push_back(n);
    return out;
}

// The distance in pixels that separates most long lines of a page image from the line before
// (its string gap, when the page shows tablature without the standard staff).
double CommonLineGap(const QImage& page)
{
    const std::vector<int> rows = InkedRows(page);
    std::map<int, int> count;
    for (size_t i = 1; i < rows.size(); ++i)
        ++count[rows[i] - rows[i - 1]];
    const auto most = std::max_element(count.begin(), count.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == count.end() ? 0 : most->first;
}

// The band song with grace notes on its drums, tuned as the program tunes a new drum track
// (every string at 0, so that a fret is its drum key): in bar 1, a flam on the snare (38 before
// 38) and a closed hi-hat grace (42) before a snare; the bar's last two beats keep their hi-hat.
std::unique_ptr<cPartition> BandSongWithDrumGraceNotes()
{
    std::unique_ptr<cPartition> band = bandsong::MakeBandSong(10);
    cPiste& drums = *band->TrackAt(3);
    drums.Tuning = {0, 0, 0, 0, 0, 0, -1};
    cMesurePiste& cell = *band->CellAt(1, 3);
    const int graceKeys[] = {38, 42};
    for (int k = 0; k < 2; ++k) {
        cNote& note = *cell.Beat(k + 1)->Note(1);
        note.Fret = 38;
        note.EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
        note.Effects->GraceNote->Fret = uint8_t(graceKeys[k]);
        note.Effects->GraceNote->Duration = 2;
    }
    return band;
}

// The music font's characters among the words of a page: as tall as the font's whole cell,
// where a text's box is only as tall as its line.
std::vector<pdftools::PdfWord> MusicCharacters(const std::vector<pdftools::PdfWord>& words, const QString& text)
{
    std::vector<pdftools::PdfWord> out;
    for (const pdftools::PdfWord& w : words)
        if (w.Text == text && w.Box.height() > 30)
            out.push_back(w);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Box.left() < b.Box.left(); });
    return out;
}

std::string Describe(const std::vector<pdftools::PdfWord>& words)
{
    QString out;
    for (const pdftools::PdfWord& w : words)
        out += QStringLiteral("%1 at %2,%3 h %4\n").arg(w.Text).arg(w.Box.left()).arg(w.Box.top()).arg(w.Box.height());
    return out.toStdString();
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

    const QString text = pdftools::DocumentText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Test song"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Test song \\(Guitar 1\\) - 1\\b"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Test song \\(Guitar 1\\) - 2\\b"))))
        << text.toStdString();

    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}

TEST(E2EPrint, InTheMultitrackViewThePrintAndThePreviewHoldEveryTrack)
{
    if (!pdftools::HavePdfTools())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm, pdfinfo) are not installed";
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    // Tablature without the standard staff, and the preview window tall enough to show the
    // first line of bars whole.
    program.PutFile(QStringLiteral("data/Lyra400.ini"),
                    EnglishSettings("StandardNotation=0\r\n[Window Position]\r\nPrintPreview=0,0,1000,1000,0\r\n"));
    program.PutFile(QStringLiteral("band.lb4"), WriteSongFileBytes(*BandSongWithDrumGraceNotes(), 406, {}));
    const QString main =
        StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - band\\.lb4"), {program.Path(QStringLiteral("band.lb4"))});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QImage single = Screenshot(QStringLiteral("1-single-track-view"));

    // View > Multitrack View, the menu's first item: the score shows the three tracks.
    SendKeys(main, {QStringLiteral("alt+v"), QStringLiteral("Return")});
    ASSERT_FALSE(WaitForScreenChange(single, WindowGeometry(main), 2000).isNull()) << Titles();
    Screenshot(QStringLiteral("2-multitrack-view"));

    // File > Print, without a printer: a PDF file of two pages, each line of bars with the
    // lead's six strings, the bass's four and the drums' six, and the notes of all three.
    const QString pdf = program.Path(QStringLiteral("band.pdf"));
    ASSERT_TRUE(PrintToPdf(main, pdf)) << Titles();
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Print$"), 10000)) << Titles();
    ASSERT_EQ(pdftools::PdfPageCount(pdf), 2);
    const QString text = pdftools::DocumentText(pdf);
    for (int fret : {bandsong::LeadFret, bandsong::BassFret, bandsong::DrumsKey})
        EXPECT_TRUE(text.contains(QString::number(fret))) << fret << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Band Song - 2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("(Lead)"))) << text.toStdString();
    constexpr int dpi = 150;
    const QString prefix = ArtefactDir() + QStringLiteral("/3-printed");
    pdftools::RunTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    for (int page = 1; page <= 2; ++page) {
        const QImage png(prefix + QStringLiteral("-%1.png").arg(page));
        ASSERT_FALSE(png.isNull()) << page;
        EXPECT_EQ(TrackBlocks(png, 2.75 * dpi / 25.4), (std::vector<size_t>{6, 4, 6})) << "page " << page;
    }

    // File > Print Preview, the item before Exit: the page shown holds the three tracks too.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString preview = WaitForDrawnWindow(QStringLiteral("^Print Preview$"), 10000);
    ASSERT_FALSE(preview.isEmpty()) << Titles();
    const QImage shown = Screenshot(QStringLiteral("4-print-preview")).copy(WindowGeometry(preview));
    const std::vector<size_t> blocks = TrackBlocks(shown, CommonLineGap(shown));
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(std::vector<size_t>(blocks.begin(), blocks.begin() + 3), (std::vector<size_t>{6, 4, 6}));
    SendKeys(preview, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Print Preview$"), 10000)) << Titles();

    // View > Standard Notation (the eighth item) shows the staff; printed again, each grace note
    // of the drums stands level with the heads of the drum it strikes: the flam's just left of
    // its snare, the hi-hat grace where the bar's hi-hat heads stand.
    const QImage tabOnly = GrabScreen();
    QStringList notation{QStringLiteral("alt+v")};
    for (int i = 0; i < 7; ++i)
        notation << QStringLiteral("Down");
    notation << QStringLiteral("Return");
    SendKeys(main, notation);
    ASSERT_FALSE(WaitForScreenChange(tabOnly, WindowGeometry(main), 2000).isNull()) << Titles();
    Screenshot(QStringLiteral("5-multitrack-view-with-the-staff"));
    const QString staffPdf = program.Path(QStringLiteral("band-staff.pdf"));
    ASSERT_TRUE(PrintToPdf(main, staffPdf)) << Titles();
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Print$"), 10000)) << Titles();
    pdftools::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                   QStringLiteral("-png"), staffPdf,
                                                   ArtefactDir() + QStringLiteral("/6-printed-with-the-staff")});
    const std::vector<pdftools::PdfWord> words = pdftools::PageWords(staffPdf, 1);
    const std::vector<pdftools::PdfWord> graces = MusicCharacters(words, QStringLiteral("G"));
    ASSERT_EQ(graces.size(), 2u) << Describe(words);
    const auto levelWith = [&](const pdftools::PdfWord& grace, const QString& head, double within) {
        for (const pdftools::PdfWord& h : MusicCharacters(words, head))
            if (std::abs(h.Box.top() - grace.Box.top()) < 0.5 && h.Box.left() > grace.Box.left()
                && h.Box.left() - grace.Box.left() < within)
                return true;
        return false;
    };
    EXPECT_TRUE(levelWith(graces[0], QStringLiteral("B"), 10)) << "the flam beside its snare\n" << Describe(words);
    EXPECT_TRUE(levelWith(graces[1], QStringLiteral("^"), 100)) << "the hi-hat grace at the hi-hat\n" << Describe(words);

    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}
