/*
 * Turns the print dialog's two page fields into numbers: PageFieldNumber reads one field, the
 * check rejects bad fields on OK, and the derivation builds the from/to range from the same text.
 */
#include "render/PrintDialog.h"

#include <algorithm>

int PageFieldNumber(const QString& text)
{
    const QString t = text.trimmed();
    // At most five digits keeps toInt within 0..99999, and a blank field gives -1.
    if (t.isEmpty() || t.size() > 5)
        return -1;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
    return t.toInt();
}

PageFieldError CheckPrintPageFields(bool pagesChecked, const QString& first, const QString& last)
{
    if (!pagesChecked)
        return PageFieldError::None;
    if (PageFieldNumber(first) < 1)
        return PageFieldError::First;
    if (!last.trimmed().isEmpty() && PageFieldNumber(last) < 1)
        return PageFieldError::Last;
    return PageFieldError::None;
}

PrintPageRange DerivePrintPageRange(bool pagesChecked, const QString& first, const QString& last)
{
    PrintPageRange r;
    if (!pagesChecked)
        return r;
    r.From = std::max(0, PageFieldNumber(first));
    r.To = std::max(0, PageFieldNumber(last));
    // For example, first "5" and last "" give 5..5, and first "7" and last "3" give 3..7 after the
    // swap.
    if (r.From > 0 && r.To == 0)
        r.To = r.From;
    if (r.To < r.From)
        std::swap(r.From, r.To);
    return r;
}
