/*
 * Keeps one QPrinter for the whole program and runs the print job on it, falling back to a PDF
 * file the user names when the printer would reach nothing. Printer detection, the set-up dialog
 * and the PDF file dialog each go through a replaceable std::function kept in a function-local
 * static. Each Set…Handler swaps in a new handler and returns the old one, so a caller can put it
 * back. PrintSongPages counts the pages at zoom 1 before opening a canvas, then hands PrintPages
 * that canvas and a document whose NewPage advances the printer.
 */
#include "render/Printer.h"

#include "model/Services.h"
#include "model/cPartition.h"
#include "render/PainterCanvas.h"
#include "render/PrintLayout.h"
#include "settings/AppMessageBox.h"
#include "settings/LayoutSettings.h"
#include "settings/TextLookup.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <utility>

namespace {

PrinterSetupHandler& SetupHandler()
{
    // A function-local static, created on the first call and shared by every later call.
    static PrinterSetupHandler handler;
    return handler;
}

PrinterInstalledHandler& InstalledHandler()
{
    static PrinterInstalledHandler handler;
    return handler;
}

PdfFileHandler& PdfHandler()
{
    static PdfFileHandler handler;
    return handler;
}

// A message of the language file, or the built-in text while the file lacks the key.
QString TextOr(const char* key, const char* builtIn)
{
    const QString text = TranslateKey(QString::fromLatin1(key));
    // MissingTranslationText marks a key the language file lacks, and only then is the built-in
    // text used.
    return text == QString::fromLatin1(MissingTranslationText) ? QString::fromUtf8(builtIn) : text;
}

// Lets the layout code start a new sheet: NewPage forwards to QPrinter::newPage on the printer it
// refers to, which must outlive it.
class PrinterDocument : public PrintDocument {
public:
    explicit PrinterDocument(QPrinter& printer) : printer_(printer) {}
    void NewPage() override { printer_.newPage(); }

private:
    QPrinter& printer_;
};

} // namespace

QPrinter& PrinterInUse()
{
    // Created lazily and kept for the program's life, so the set-up chosen in RunPrinterSetup
    // carries over to every later job.
    static std::unique_ptr<QPrinter> printer;
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

PrinterInstalledHandler SetPrinterInstalledHandler(PrinterInstalledHandler handler)
{
    return std::exchange(InstalledHandler(), std::move(handler));
}

bool PrinterInstalled()
{
    // An installed handler answers in place of the system's printer list.
    if (InstalledHandler())
        return InstalledHandler()();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool PrinterNeedsPdfFile(const QPrinter& printer)
{
    // A printer already writing to a file needs no new file name.
    if (!printer.outputFileName().isEmpty())
        return false;
    // Otherwise a file is needed when the output format is PDF, no printer is installed or no
    // printer name is set.
    return printer.outputFormat() == QPrinter::PdfFormat || !PrinterInstalled() || printer.printerName().isEmpty();
}

QString PrinterDisplayName(const QPrinter& printer)
{
    // The output file is checked first, so a PDF job with a named file shows that file.
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName();
    if (PrinterNeedsPdfFile(printer))
        return TextOr("Fichier-PasDImprimante", "No printer installed: printing makes a PDF file");
    return printer.printerName();
}

PrinterSetupHandler SetPrinterSetupHandler(PrinterSetupHandler handler)
{
    return std::exchange(SetupHandler(), std::move(handler));
}

bool RunPrinterSetup(QWidget* parent)
{
    QPrinter& printer = PrinterInUse();
    // The handler receives the shared printer and changes it directly.
    if (SetupHandler())
        return SetupHandler()(parent, printer);
    // The system's print dialog: the installed printers and a PDF file, with the paper.
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

PdfFileHandler SetPdfFileHandler(PdfFileHandler handler)
{
    return std::exchange(PdfHandler(), std::move(handler));
}

QString AskPdfFileName(QWidget* parent, const QString& proposed)
{
    QString chosen;
    if (PdfHandler()) {
        chosen = PdfHandler()(parent, proposed);
    } else {
        QFileDialog box(parent);
        box.setObjectName(QStringLiteral("SaveDialog_PDF"));
        box.setOption(QFileDialog::DontUseNativeDialog, true);
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setFileMode(QFileDialog::AnyFile);
        box.setDefaultSuffix(QStringLiteral("pdf"));
        box.setWindowTitle(TextOr("Fichier-ImprimerPDF", "Print to a PDF File"));
        box.setNameFilters({TextOr("Fichier-PDF", "PDF Files") + QStringLiteral(" (*.pdf)"),
                            TextOr("Fichier-TousLesFichiers", "All Files") + QStringLiteral(" (*)")});
        // The dialog opens in the proposed path's folder with its file name already selected.
        const QFileInfo start(proposed);
        box.setDirectory(start.absolutePath());
        box.selectFile(start.fileName());
        if (box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty())
            chosen = box.selectedFiles().first();
    }
    // This also applies to handler results: "score" becomes "score.pdf", while "score.txt" keeps
    // its suffix.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".pdf");
    return chosen;
}

int PrintOnPrinterInUse(QWidget* parent, int fromPage, int toPage)
{
    QPrinter& printer = PrinterInUse();
    if (!PrinterNeedsPdfFile(printer))
        return PrintSongPages(printer, fromPage, toPage);

    const cPartition* song = PrintedSong();
    const QString title = song && song->Informations ? song->Informations->Title : QString();
    const QString folder = song && !song->Path.isEmpty() ? QFileInfo(song->Path).absolutePath() : QDir::homePath();
    // The title passes through SanitizeFileName. An untitled or missing song proposes "song.pdf",
    // placed in the song's folder or else the home folder.
    const QString name = title.isEmpty() ? QStringLiteral("song.pdf") : SanitizeFileName(title) + QStringLiteral(".pdf");
    const QString pdf = AskPdfFileName(parent, QDir(folder).filePath(name));
    // A cancelled dialog returns 0 pages without touching the printer.
    if (pdf.isEmpty())
        return 0;
    // This job only: the next one asks again (or prints on a printer installed meanwhile).
    const QPrinter::OutputFormat format = printer.outputFormat();
    // The format and file name are set for PrintSongPages and reset afterwards, the file name to
    // empty.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const int printed = PrintSongPages(printer, fromPage, toPage);
    printer.setOutputFileName(QString());
    printer.setOutputFormat(format);
    return printed;
}

int PrintSongPages(QPrinter& printer, int fromPage, int toPage)
{
    cPartition* song = PrintedSong();
    if (!song)
        return 0;
    TZoneImpression& p = PrintSettings;
    // The zoom saved here is restored before each return below.
    const double zoom = p.Zoom;
    MainWindow().ProcessPendingMessages();
    p.IsPreview = 0;
    printer.setDocName(song->Informations ? song->Informations->Title : QString());

    // The layout is made before the document starts, so a range past the end starts no job.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Drawing routines return at once while PrintCanvas is null, so counting the pages draws
    // nothing.
    PrintCanvas = nullptr;
    PrintPageWidthPx = area.width();
    PrintPageHeightPx = area.height();
    PrintDpiX = printer.logicalDpiX();
    PrintDpiY = printer.logicalDpiY();
    // The layout runs at zoom 1, using the printer page size and resolution taken above.
    p.Zoom = 1.0;
    ComputePrintScale();
    const int pages = CountPrintPages();
    // A 4-page song asked for page 6 shows this message and returns 0 before any page is started.
    if (fromPage > pages) {
        p.Zoom = zoom;
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")),
                      FormatParams12(TextOr("Print-NoPageInRange",
                                            "This song has #1 page(s): there is no page #2 to print."),
                                     QString::number(pages), QString::number(fromPage)),
                      MI_Information, MB_OK, MD_OK);
        return 0;
    }

    int printed = 0;
    {
        PainterCanvas canvas(&printer);
        // If the canvas cannot paint on the printer, the error is shown and the zoom restored
        // before returning 0.
        if (!canvas.IsActive()) {
            p.Zoom = zoom;
            AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")),
                          TextOr("Print-PrinterError",
                                 "The printer cannot be used: nothing was printed."),
                          MI_Error, MB_OK, MD_OK);
            return 0;
        }
        PrintCanvas = &canvas;
        PrintOutputMode = 2;
        PrinterDocument document(printer);
        PrintPages(fromPage, toPage, 1, &document);
        // fromPage 0 means every page. Otherwise the range is cut at the last page, so pages 3..9
        // of a 5-page song count 3.
        printed = fromPage == 0 ? pages : std::min(toPage, pages) - fromPage + 1;
        // PrintCanvas is cleared before the canvas goes out of scope at the block's end.
        PrintCanvas = nullptr;
    }
    p.Zoom = zoom;
    return printed;
}
