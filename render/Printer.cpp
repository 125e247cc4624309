#include "render/Printer.h"

#include "model/Services.h"
#include "model/cPartition.h"
#include "render/PainterCanvas.h"
#include "render/PrintLayout.h"
#include "settings/AppMessageBox.h"
#include "settings/LayoutSettings.h"
#include "settings/TextLookup.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>

#include <memory>
#include <utility>

namespace {

PrinterSetupHandler& SetupHandler()
{
    static PrinterSetupHandler handler;
    return handler;
}

// A message of the language file, or the built-in text while the file lacks the key.
QString TextOr(const char* key, const char* builtIn)
{
    const QString text = TranslateKey(QString::fromLatin1(key));
    return text == QString::fromLatin1(MissingTranslationText) ? QString::fromUtf8(builtIn) : text;
}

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
    static std::unique_ptr<QPrinter> printer;
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

QString PrinterDisplayName(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

PrinterSetupHandler SetPrinterSetupHandler(PrinterSetupHandler handler)
{
    return std::exchange(SetupHandler(), std::move(handler));
}

bool RunPrinterSetup(QWidget* parent)
{
    QPrinter& printer = PrinterInUse();
    if (SetupHandler())
        return SetupHandler()(parent, printer);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

int PrintSongPages(QPrinter& printer, int fromPage, int toPage)
{
    cPartition* song = PrintedSong();
    if (!song)
        return 0;
    TZoneImpression& p = PrintSettings;
    const double zoom = p.Zoom;
    MainWindow().ProcessPendingMessages();
    p.IsPreview = 0;
    printer.setDocName(song->Informations ? song->Informations->Title : QString());

    // The layout is made before the document starts, so a range past the end starts no job.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    PrintCanvas = nullptr;
    PrintPageWidthPx = area.width();
    PrintPageHeightPx = area.height();
    PrintDpiX = printer.logicalDpiX();
    PrintDpiY = printer.logicalDpiY();
    p.Zoom = 1.0;
    ComputePrintScale();
    const int pages = CountPrintPages();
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
        printed = fromPage == 0 ? pages : std::min(toPage, pages) - fromPage + 1;
        PrintCanvas = nullptr;
    }
    p.Zoom = zoom;
    return printed;
}
