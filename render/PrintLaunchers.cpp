/*
 * Runs the print and print-preview commands, each preparing the print metrics before any layout.
 * Printing asks for a page range first; preview builds its window and passes it to the installed
 * handler, or else shows it modally.
 */
#include "render/PrintLaunchers.h"

#include "model/Services.h"
#include "render/PrintLayout.h"
#include "render/TFPrintDialog.h"
#include "render/TFPrintPreview.h"
#include "settings/LayoutSettings.h"

#include <QApplication>

#include <utility>

namespace {

PrintPreviewHandler& PreviewHandler()
{
    static PrintPreviewHandler handler;
    return handler;
}

QWidget* ActiveWindow()
{
    return QApplication::activeWindow();
}

} // namespace

void PrintSong()
{
    PrintPageRange range;
    if (!RunPrintDialog(ActiveWindow(), range))
        return;
    // Handles pending window messages once the dialog has closed, before printing starts.
    MainWindow().ProcessPendingMessages();
    PrintSettings.IsPreview = 0;
    PreparePrintMetrics();
    PrintOnPrinterInUse(ActiveWindow(), range.From, range.To);
}

PrintPreviewHandler SetPrintPreviewHandler(PrintPreviewHandler handler)
{
    return std::exchange(PreviewHandler(), std::move(handler));
}

void PrintPreview()
{
    PrintSettings.IsPreview = 1;
    TFApercuAvImp preview(ActiveWindow());
    PreparePrintMetrics();
    if (PreviewHandler())
        PreviewHandler()(preview);
    else
        preview.exec();
}
