// The sample song printed to PDF through the print job, turned into PNG pages (saved as test
// artefacts: bin/artefacts/print-*.png) and into text, whose pages, header and footers are
// checked.

#include "tests/render/PrintFixture.h"
#include "tests/render/PrintSample.h"
#include "tests/render/InkBox.h"
#include "tests/render/PdfTools.h"

#include "render/PrintLaunchers.h"
#include "render/TFPrintDialog.h"
#include "settings/TextLookup.h"
#include "render/PrintPreview.h"
#include "settings/AppMessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace pdftools;
using namespace printtest;

namespace {

class PrintPdfTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        if (!HavePdfTools())
            GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm, pdfinfo) are not installed";
        LoadEnglish();
        view.notation = true;
        SampleSongBuilder(*song).Build(40);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        PreparePrintMetrics();
    }

    QString Print(const QString& name, int from, int to)
    {
        const QString pdf = ArtefactDir() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        QFile::remove(pdf);
        printer.setOutputFileName(pdf);
        printed = PrintSongPages(printer, from, to);
        return pdf;
    }

    QPrinter printer{QPrinter::HighResolution};
    int printed = 0;
};

} // namespace

TEST_F(PrintPdfTest, SampleSongPrintsEveryPageWithHeaderAndFooters)
{
    const QString pdf = Print(QStringLiteral("print-sample"), 0, 0);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const int pages = PdfPageCount(pdf);
    EXPECT_GE(pages, 3);
    EXPECT_EQ(printed, pages);

    const QString first = PageText(pdf, 1);
    for (const char* text : {"Sample Song", "(Guitar)", "A. Writer", "Moderato", "Capo 2", "Intro",
                             "Em", "Am", "Sample Song (Guitar) - 1"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(text))) << text;
    for (int page = 2; page <= pages; ++page) {
        const QString text = PageText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Sample Song (Guitar) - %1").arg(page))) << page;
        EXPECT_FALSE(text.contains(QStringLiteral("A. Writer"))) << page;
    }

    // PNG pages for looking at: bin/artefacts/print-sample-N.png.
    const QString prefix = ArtefactDir() + QStringLiteral("/print-sample");
    RunTool(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, prefix});
    int pngs = 0;
    for (int page = 1; page <= pages; ++page) {
        QImage png;
        // pdftoppm numbers pages with as many digits as the last page number needs.
        for (const QString& n : {QString::number(page), QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'))})
            if (png.load(prefix + QLatin1Char('-') + n + QStringLiteral(".png")))
                break;
        if (png.isNull())
            continue;
        ++pngs;
        EXPECT_NEAR(png.width(), 827, 2);   // A4 at 100 pixels per inch
        // Something is printed on every page.
        int dark = 0;
        for (int y = 0; y < png.height(); y += 3)
            for (int x = 0; x < png.width(); x += 3)
                dark += qGray(png.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(dark, 500) << "page " << page;
    }
    EXPECT_EQ(pngs, pages);
}

TEST_F(PrintPdfTest, RangePrintsOnlyItsPagesWithoutBlankOnes)
{
    const QString all = Print(QStringLiteral("print-range-all"), 0, 0);
    const int pages = PdfPageCount(all);
    ASSERT_GE(pages, 3);

    const QString range = Print(QStringLiteral("print-range-2-3"), 2, 3);
    EXPECT_EQ(PdfPageCount(range), 2);
    EXPECT_EQ(printed, 2);
    EXPECT_TRUE(PageText(range, 1).contains(QStringLiteral("- 2")));
    EXPECT_TRUE(PageText(range, 2).contains(QStringLiteral("- 3")));
    // The same page as in the full print.
    EXPECT_EQ(PageText(range, 1), PageText(all, 2));
}

TEST_F(PrintPdfTest, RangePastTheEndPrintsNothingAndSaysSo)
{
    MessageBoxScript boxes;
    const QString pdf = Print(QStringLiteral("print-range-past-end"), 40, 41);
    EXPECT_EQ(printed, 0);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, int(MI_Information));
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("40")));
}

TEST_F(PrintPdfTest, PreviewPageMatchesThePrintedPage)
{
    // The preview lays out on the printer's page: same page count, same bars on each page.
    const QString pdf = Print(QStringLiteral("print-preview-compare"), 0, 0);
    const int pages = PdfPageCount(pdf);
    const QSizeF pageMm = PrinterPageMm(printer);
    PrintSettings.Zoom = 1.0;
    const QSize size = PreviewImageSize(PreviewPageSizePx(pageMm), 1.0);
    QImage image(size, QImage::Format_RGB32);
    const int previewPages = RenderPreviewPage(image, pageMm, 1);
    EXPECT_EQ(previewPages, pages);
    image.save(ArtefactDir() + QStringLiteral("/print-preview-1.png"));
    EXPECT_FALSE(InkBox(image, QRect(2, 2, image.width() - 4, image.height() - 4)).isNull());
}

TEST_F(PrintPdfTest, MultitrackPrintJoinsTheTracksOfEachLine)
{
    view.multiTrack = true;
    SetTrackCount(2);
    cPiste& bass = *song->TrackAt(2);
    bass.Name = QStringLiteral("Bass");
    bass.StringCount = 4;
    bass.Tuning = {43, 38, 33, 28, -1, -1, -1};
    bass.Colour = 0;
    for (cMesure* b = song->FirstBar; b; b = b->Next) {
        cMesurePiste& cell = *b->Cell(2);
        SetBeats(cell, {{}, {}, {}, {}}, (b->Number % 5) + 1);
        if (b->Numerator == 3)
            SetBeats(cell, {{DurHalf, true}}, 3);
    }
    const QString pdf = Print(QStringLiteral("print-multitrack"), 1, 1);
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const QString text = PageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Sample Song - 1")));
    EXPECT_FALSE(text.contains(QStringLiteral("(Guitar)")));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"),
                                         QStringLiteral("-png"), pdf,
                                         ArtefactDir() + QStringLiteral("/print-multitrack")});
    EXPECT_TRUE(QFileInfo::exists(ArtefactDir() + QStringLiteral("/print-multitrack-1.png")));
}

TEST_F(PrintPdfTest, WithoutAPrinterThePrintCommandWritesAPdfFileTheUserNames)
{
    // The printer in use as a machine without printers gives it: no printer, no file (Qt
    // makes such a printer a PDF printer without a file).
    QPrinter& inUse = PrinterInUse();
    const QPrinter::OutputFormat keptFormat = inUse.outputFormat();
    const QString keptFile = inUse.outputFileName();
    inUse.setOutputFileName(QString());
    inUse.setOutputFormat(QPrinter::NativeFormat);
    inUse.setPageSize(QPageSize(QPageSize::A4));
    SetPrinterInstalledHandler([] { return false; });
    song->Path = ArtefactDir() + QStringLiteral("/song.lb4");

    // The print dialog says where printing goes, and is answered OK (all pages).
    QString printerLine;
    SetPrintDialogHandler([&printerLine](TFImprimer& dlg) {
        printerLine = dlg.LabelImp->text();
        dlg.BT_OK->click();
        return dlg.result();
    });
    struct Case {
        const char* what;
        bool named;   // the user names a file (else cancels the PDF file dialog)
    };
    for (const Case& c : {Case{"a file named", true}, Case{"the file dialog cancelled", false}}) {
        SCOPED_TRACE(c.what);
        const QString pdf = ArtefactDir() + QStringLiteral("/print-without-printer.pdf");
        QFile::remove(pdf);
        QString proposed;
        SetPdfFileHandler([&](QWidget*, const QString& offered) {
            proposed = offered;
            return c.named ? ArtefactDir() + QStringLiteral("/print-without-printer") : QString();
        });
        MessageBoxScript boxes;
        PrintSong();
        EXPECT_EQ(printerLine, TranslateKey(QStringLiteral("Fichier-PasDImprimante")));
        EXPECT_EQ(proposed, ArtefactDir() + QStringLiteral("/Sample Song.pdf"));
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text.toStdString();
        // The printer stays as it was, without a file: the next job asks again.
        EXPECT_TRUE(inUse.outputFileName().isEmpty());
        EXPECT_TRUE(PrinterNeedsPdfFile(inUse));
        if (!c.named) {
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        ASSERT_TRUE(QFileInfo::exists(pdf)) << "a name without extension gets .pdf";
        const int pages = PdfPageCount(pdf);
        EXPECT_GE(pages, 3);
        EXPECT_TRUE(PageText(pdf, 1).contains(QStringLiteral("Sample Song (Guitar) - 1")));
        EXPECT_TRUE(PageText(pdf, pages).contains(QStringLiteral("Sample Song (Guitar) - %1").arg(pages)));
    }

    // A PDF file chosen as the printer in the set-up is used as it is, without a question.
    const QString chosen = ArtefactDir() + QStringLiteral("/print-chosen-in-setup.pdf");
    QFile::remove(chosen);
    SetPrinterSetupHandler([&chosen](QWidget*, QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(chosen);
        return true;
    });
    SetPrintDialogHandler([&printerLine](TFImprimer& dlg) {
        dlg.BT_Configurer->click();
        printerLine = dlg.LabelImp->text();
        dlg.BT_OK->click();
        return dlg.result();
    });
    int asked = 0;
    SetPdfFileHandler([&asked](QWidget*, const QString&) {
        ++asked;
        return QString();
    });
    PrintSong();
    EXPECT_EQ(printerLine, chosen);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(QFileInfo::exists(chosen));

    SetPrinterSetupHandler(nullptr);
    SetPrintDialogHandler(nullptr);
    SetPdfFileHandler(nullptr);
    SetPrinterInstalledHandler(nullptr);
    inUse.setOutputFormat(keptFormat);
    inUse.setOutputFileName(keptFile);
}

namespace {

// A song of two tracks, six and seven strings, with a legato slide up and one down on every
// string (one string a bar), then a bar of hammer-ons and pull-offs, printed in multitrack.
class PrintPdfLegatoTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
            GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) are not installed";
        LoadEnglish();
        view.multiTrack = true;
        song->Informations->Title = QStringLiteral("Legato Slides");
        SetBarCount(8);
        SetTrackCount(2);
        song->TrackAt(1)->Name = QStringLiteral("Six");
        cPiste& seven = *song->TrackAt(2);
        seven.Name = QStringLiteral("Seven");
        seven.StringCount = 7;
        seven.Tuning = cPiste::StandardTuningOf(7);
        for (cMesure* b = song->FirstBar; b; b = b->Next)
            for (cMesurePiste* c = b->FirstCell; c; c = c->NextInBar)
                FillBar(*c, b->Number);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        PreparePrintMetrics();
    }

    // Bars 1 to 7: 5 slides to 7 and back to 5 on string `bar` (the last string past the
    // track's strings); bar 8: a hammer-on and a pull-off on every string.
    static void FillBar(cMesurePiste& cell, int bar)
    {
        const int strings = cell.Piste->StringCount;
        std::vector<cAccord*> beats = SetBeats(cell, {{}, {}, {}, {}});
        for (cAccord* b : beats)
            b->Note(1)->Type = NoteNone;
        const auto put = [](cAccord& beat, int s, int fret) -> cNote& {
            cNote& n = *beat.Note(s);
            n.Type = NoteNormal;
            n.Fret = uint8_t(fret);
            return n;
        };
        if (bar <= 7) {
            const int s = std::min(bar, strings);
            put(*beats[0], s, 5).EnsureEffects().Slide = SlideLegato;
            put(*beats[1], s, 7).EnsureEffects().Slide = SlideLegato;
            put(*beats[2], s, 5);
            put(*beats[3], s, 5);
            return;
        }
        for (int s = 1; s <= strings; ++s) {
            put(*beats[0], s, 5).EnsureEffects().Hammer = true;
            put(*beats[1], s, 7).EnsureEffects().Hammer = true;
            put(*beats[2], s, 5);
        }
    }

    static constexpr int kDpi = 300;
    QPrinter printer{QPrinter::HighResolution};
};

} // namespace

TEST_F(PrintPdfLegatoTest, LegatoSlideArcsStandJustAboveTheirStrings)
{
    const QString pdf = ArtefactDir() + QStringLiteral("/print-legato-slides.pdf");
    QFile::remove(pdf);
    printer.setOutputFileName(pdf);
    ASSERT_EQ(PrintSongPages(printer, 0, 0), 1);
    // The page for looking at: bin/artefacts/print-legato-slides-1.png.
    const QString prefix = ArtefactDir() + QStringLiteral("/print-legato-slides");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi),
                                         QStringLiteral("-png"), pdf, prefix});
    const QImage png(prefix + QStringLiteral("-1.png"));
    ASSERT_FALSE(png.isNull());

    // The string lines grouped into tracks: six and seven strings, on two lines of bars.
    const double gap = PrintSettings.Metrics.StringGap * kDpi / 25.4;
    const std::vector<std::vector<int>> tracks = StringLineGroups(png, gap);
    ASSERT_EQ(GroupSizes(tracks), (std::vector<size_t>{6, 7, 6, 7}));

    for (const auto& t : tracks) {
        // Across the lines: from the line joining the tracks, the first column inked from the
        // first string to the last, to the right end of the first string's line.
        const int top = t.front();
        const auto fullColumn = [&](int x) {
            for (int y = top; y <= t.back(); ++y)
                if (!IsInk(png, x, y))
                    return false;
            return true;
        };
        int left = 0;
        while (left < png.width() && !fullColumn(left))
            ++left;
        int right = png.width() - 1;
        while (right > left && !IsInk(png, right, top))
            --right;
        ASSERT_LT(left, right);
        // Nothing from one and a quarter to three and a quarter gaps above the first string's
        // line: the first string's arcs stand just above it, every other string's below it.
        // The bar number over the joining line is left out.
        const int joint = int(3 * kDpi / 25.4);
        const QRect above(QPoint(left + joint, top - int(3.25 * gap)),
                          QPoint(right, top - int(1.25 * gap)));
        const QRect ink = InkBox(png, above);
        EXPECT_TRUE(ink.isNull()) << "ink over the track whose first string is at y " << top
                                  << ": x " << ink.x() << ", y " << ink.y() << " to "
                                  << ink.bottom();
    }
}
