#pragma once
// The print and print-preview commands of the song (Fichier_Imprimer, Fichier_Imp_Apercu) and
// the printer they use.

#include <QString>
#include <functional>

class QPrinter;
class QWidget;
class TFApercuAvImp;

// The printer in use: the printer chosen in the printer set-up, with its page set-up. Created on
// first use (the system's default printer; PDF output when there is none).
QPrinter& PrinterInUse();

// Name shown for a printer: its name, or for PDF output the file written.
QString PrinterDisplayName(const QPrinter& printer);

// The printer set-up (the print dialog's set-up button): true when it closed with OK. Tests
// install a handler instead of the set-up window.
bool RunPrinterSetup(QWidget* parent);
using PrinterSetupHandler = std::function<bool(QWidget* parent, QPrinter& printer)>;
PrinterSetupHandler SetPrinterSetupHandler(PrinterSetupHandler handler);

// The print job: lays the current song out on the printer from bar 1 and prints pages
// fromPage .. toPage (0: every page), each page on a sheet of its own and no blank sheet. A
// range that starts after the song's last page prints nothing and says so. Expects the print
// metrics to be prepared. Returns the number of pages printed.
int PrintSongPages(QPrinter& printer, int fromPage, int toPage);

// The print command: the print dialog, then the pages chosen on the printer in use.
void PrintSong();

// The print-preview command: the preview window, shown modally. Tests install a handler that
// drives the window instead of showing it modally.
void PrintPreview();
using PrintPreviewHandler = std::function<void(TFApercuAvImp&)>;
PrintPreviewHandler SetPrintPreviewHandler(PrintPreviewHandler handler);
