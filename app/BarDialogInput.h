#pragma once
// The rules of the bar-range and paste dialogs' number fields, apart from their windows:
// what a click or a held spin button makes of a field, and the checks made on OK.

#include <QString>

#include "model/BarTrackDialogs.h"
#include "model/SongLimits.h"

namespace BarDialogInput {

// Songs hold at most this many bars; the paste count runs up to the same number.
inline constexpr int MaxBars = SongLimits::MaxBars;
inline constexpr int MaxPasteCount = SongLimits::MaxBars;
// Characters the bar fields and the paste count take.
inline constexpr int BarFieldLength = 4;
inline constexpr int PasteCountLength = 4;

// Bar fields. A click on up adds 1 while the value is below the bar count, on down subtracts 1
// while it is above 1; a repeat adds the step and keeps the value within 1..bar count. An
// empty or unreadable field stays as it is.
QString BarFieldClick(const QString& text, int step, int barCount);
QString BarFieldRepeat(const QString& text, int step, int barCount);

// The range check of cut, copy and clear: both fields numbers, 1 <= first <= last <= limit.
bool ValidBarRange(const QString& first, const QString& last, int barLimit);

// Paste count. A click adds 1 below MaxPasteCount or subtracts 1 above 1; a repeat keeps the
// count within 1..MaxPasteCount.
QString PasteCountClick(const QString& text, int step);
QString PasteCountRepeat(const QString& text, int step);

enum class PasteCountCheck {
    Ok,
    Invalid,      // not a number above 0
    TooManyBars,  // the paste would take the song past MaxBars bars
};
PasteCountCheck CheckPasteCount(const QString& text, const TPasteRequest& request, int mode);

} // namespace BarDialogInput
