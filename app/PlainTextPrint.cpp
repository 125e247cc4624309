/*
 * Prints lines of plain text either straight onto a given printer or after a print dialog on the
 * printer in use. A replaceable handler, kept in a function-local static, can answer in place of
 * the dialog.
 */
#include "app/PlainTextPrint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

#include "render/Printer.h"

namespace {

PlainTextPrintDialogHandler& Handler()
{
    static PlainTextPrintDialogHandler handler;
    return handler;
}

} // namespace

int PrintPlainText(QPrinter& printer, const QString& title, const QFont& font, const QStringList& lines)
{
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    QFont printed(font);
    painter.setFont(printed);
    const QFontMetrics metrics(painter.font(), &printer);
    // For example, a paint rectangle 1000 pixels high and a 30-pixel line spacing give 33 lines a
    // page, so 70 lines take 3 pages; both values are kept at least 1 to avoid a division by zero.
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    const int perPage = std::max(1, pageHeight / lineHeight);
    int pages = 1;
    int onPage = 0;
    for (const QString& line : lines) {
        // A new page starts only before a line that no longer fits, so an empty list still counts
        // as one page.
        if (onPage == perPage) {
            printer.newPage();
            ++pages;
            onPage = 0;
        }
        painter.drawText(0, onPage * lineHeight + metrics.ascent(), line);
        ++onPage;
    }
    painter.end();
    return pages;
}

PlainTextPrintDialogHandler SetPlainTextPrintDialogHandler(PlainTextPrintDialogHandler handler)
{
    // Returns the handler that was installed before, so a test can put it back.
    return std::exchange(Handler(), std::move(handler));
}

bool PrintPlainTextWithDialog(QWidget* parent, const QString& title, const QFont& font, const QStringList& lines)
{
    QPrinter& printer = PrinterInUse();
    bool accepted = false;
    // An empty handler means the real modal print dialog.
    if (Handler()) {
        accepted = Handler()(printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return false;
    PrintPlainText(printer, title, font, lines);
    return true;
}
