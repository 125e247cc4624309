#pragma once
// The fret field of the grace-note and trill dialogs (NbFrets, at most two digits) as plain
// rules: what a click on its spin buttons (or Up / Down in the field) and a repeat of a held
// button make of its text, and the check of OK.

#include <QString>

namespace GraceNoteInput {

inline constexpr int MaxFretDigits = 2;
inline constexpr int SpinHighest = 24;     // the spin buttons never go above 24
inline constexpr int RepeatLowest = 3;     // a held button stops at 3, a click reaches 0

// A click: one step up (at most 24) or down (at least 0); an empty field stays empty, and a
// number already beyond a limit is not moved further away from it.
QString FretClickStep(const QString& text, int step);

// A repeat of a held button (the step may have been multiplied): the value stays within 3..24
// and never moves against the button's direction.
QString FretRepeatStep(const QString& text, int step);

// OK's check of the field: not empty, digits only, and not above the track's fret count.
bool FretFieldValid(const QString& text, int fretCount);

} // namespace GraceNoteInput
