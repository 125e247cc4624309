#pragma once
// Printing a text line by line, the way the text tablature dialogs print their text area: the
// print dialog on the printer in use, then every line as one line of plain text in the given
// font, as many pages as it takes.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

// Prints the lines on the printer under the job title; returns the pages printed (0 when the
// printer cannot be used).
int PrintPlainText(QPrinter& printer, const QString& title, const QFont& font, const QStringList& lines);

// The print dialog on the printer in use, then PrintPlainText; false when cancelled. Tests
// install a handler that stands for the print dialog (it receives the printer and answers
// whether to print).
bool PrintPlainTextWithDialog(QWidget* parent, const QString& title, const QFont& font, const QStringList& lines);
using PlainTextPrintDialogHandler = std::function<bool(QPrinter& printer)>;
PlainTextPrintDialogHandler SetPlainTextPrintDialogHandler(PlainTextPrintDialogHandler handler);
