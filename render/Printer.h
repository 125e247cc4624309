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
