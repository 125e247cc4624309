#pragma once
// Reading of the dialogs' number fields.

#include <QString>

// The whole field as a decimal number: digits only, at most nine of them (no overflow).
// False, and value untouched, otherwise.
inline bool ReadDigitField(const QString& text, int& value)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    int v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    value = v;
    return true;
}
