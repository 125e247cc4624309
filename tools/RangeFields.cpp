/*
 * Text-in, text-out rules for the dialogs' number fields: each function first reads the whole
 * field through Read and returns unreadable text as it was rather than guessing a value.
 */
#include "tools/RangeFields.h"

#include <algorithm>

#include "settings/DigitField.h"

namespace RangeFields {

bool Read(const QString& text, int& value)
{
    return ReadDigitField(text, value);
}

QString Click(const QString& text, int step, int lo, int hi)
{
    int v = 0;
    if (!Read(text, v))
        return text;
    // A click steps by exactly 1 whatever the size of step; only its sign counts. With "5" and hi
    // 5, up returns "5" unchanged.
    if (step > 0 && v < hi)
        return QString::number(v + 1);
    if (step < 0 && v > lo)
        return QString::number(v - 1);
    return text;
}

QString Repeat(const QString& text, int step, int lo, int hi)
{
    int v = 0;
    if (!Read(text, v))
        return text;
    // Summed in long so a large step cannot overflow int; hi is applied before lo, so with lo
    // above hi the result is lo. Example: "3", step -10, lo 1 gives "1".
    long next = long(v) + step;
    next = std::min<long>(next, hi);
    next = std::max<long>(next, lo);
    return QString::number(next);
}

RangeCheck CheckBarRange(const QString& first, const QString& last, int barCount)
{
    int a = 0;
    int b = 0;
    if (!Read(first, a) || a == 0 || a > barCount)
        return RangeCheck::First;
    if (!Read(last, b) || b == 0 || b > barCount)
        return RangeCheck::Last;
    // Both fields are valid on their own here; first 4 and last 2 blame the last field.
    if (b < a)
        return RangeCheck::Last;
    return RangeCheck::Ok;
}

} // namespace RangeFields
