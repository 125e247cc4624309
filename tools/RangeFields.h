#pragma once
// The rules of the tool dialogs' number fields, apart from their windows: what a click or a
// held spin button makes of a field within its limits, and the bar-range check made on OK.

#include <QString>

namespace RangeFields {

// The whole field as a number (digits only); false when empty or not a number.
bool Read(const QString& text, int& value);

// A click on up adds 1 while the value is below hi, on down subtracts 1 while it is above lo.
// A repeat adds the step and keeps the value within lo..hi (hi checked first). An empty or
// unreadable field stays as it is.
QString Click(const QString& text, int step, int lo, int hi);
QString Repeat(const QString& text, int step, int lo, int hi);

// The bar-range check, first failure wins: the first field empty, 0 or past the bar count;
// the last field the same; the last before the first.
enum class RangeCheck { Ok, First, Last };
RangeCheck CheckBarRange(const QString& first, const QString& last, int barCount);

} // namespace RangeFields
