#pragma once
// The printer in use, its set-up and the print job that puts the current song's pages on it:
// what the print dialog, the preview and the print command share.

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// The printer in use: the printer chosen in the printer set-up, with its page set-up. Created on
// first use (the system's default printer; PDF output when there is none).
QPrinter& PrinterInUse();

// Whether the machine has a printer installed. Tests install a handler that answers instead.
bool PrinterInstalled();
using PrinterInstalledHandler = std::function<bool()>;
PrinterInstalledHandler SetPrinterInstalledHandler(PrinterInstalledHandler handler);

// True when printing on the printer would reach nothing: it prints to no PDF file and no printer
// is installed (or none is chosen). Printing then goes to a PDF file the user names.
bool PrinterNeedsPdfFile(const QPrinter& printer);

// Name shown for a printer: its name, or for PDF output the file written; without any printer,
// a line saying that printing makes a PDF file ("Fichier-PasDImprimante").
QString PrinterDisplayName(const QPrinter& printer);

// The printer set-up (the print dialog's set-up button): the system's print dialog, in which
// a PDF file is one of the printers; true when it closed with OK. Tests install a handler
// instead of the set-up window.
bool RunPrinterSetup(QWidget* parent);
using PrinterSetupHandler = std::function<bool(QWidget* parent, QPrinter& printer)>;
PrinterSetupHandler SetPrinterSetupHandler(PrinterSetupHandler handler);

// Asks for the PDF file to print to (a save dialog for PDF files, starting from `proposed`);
// empty when the user cancels. A name without extension gets ".pdf". Tests install a handler.
QString AskPdfFileName(QWidget* parent, const QString& proposed);
using PdfFileHandler = std::function<QString(QWidget* parent, const QString& proposed)>;
PdfFileHandler SetPdfFileHandler(PdfFileHandler handler);

// The print job as the print command and the preview's print button start it on the printer in
// use: when that printer would reach nothing (PrinterNeedsPdfFile), the user names a PDF file
// for this job (proposed: the song's title, in the song's folder) and the pages go there, the
// printer staying as it was for the next job; when the user cancels, nothing is printed.
// Returns the number of pages printed.
int PrintOnPrinterInUse(QWidget* parent, int fromPage, int toPage);

// The print job: lays the current song out on the printer from bar 1 and prints pages
// fromPage .. toPage (0: every page), each page on a sheet of its own and no blank sheet. A
// range that starts after the song's last page prints nothing and says so. Expects the print
// metrics to be prepared. Returns the number of pages printed.
int PrintSongPages(QPrinter& printer, int fromPage, int toPage);
