#pragma once
// The page range the print dialog (TFImprimer, render/TFPrintDialog.h) collects: all pages or a
// range of page numbers. The dialog checks its fields on OK and its callers derive the range
// from them.

#include <QString>

struct PrintPageRange {
    int From = 0;   // 0: every page
    int To = 0;
    bool operator==(const PrintPageRange&) const = default;
};

// Which page field is wrong on OK: none, the first or the last.
enum class PageFieldError { None, First, Last };

// With the page range chosen, the first page must be a whole number of at least 1 and the last
// page empty or a whole number of at least 1. With all pages chosen nothing is checked.
PageFieldError CheckPrintPageFields(bool pagesChecked, const QString& first, const QString& last);

// The range a caller derives after OK: From = To = 0 for all pages; otherwise the two numbers
// (0 for a text that is not a whole number), To = From when only the first is given, the two
// swapped when the last is below the first.
PrintPageRange DerivePrintPageRange(bool pagesChecked, const QString& first, const QString& last);

// A page field's number, or -1 when its text (blanks trimmed) is not a whole number 0 .. 99999.
int PageFieldNumber(const QString& text);
