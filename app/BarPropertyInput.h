#pragma once
// The rules of the small bar dialogs' fields, apart from their windows: the go-to-bar number,
// the time signature, the repeat count and the last pass of an alternate ending, the spin
// steps of the two counts, the key names and where the key preview puts its accidentals.

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace BarPropertyInput {

inline constexpr int MaxCount = 99;      // repeat count and last pass: two digits
inline constexpr int CountLength = 2;

// A whole number (an optional sign and digits, no blanks); false otherwise.
bool ReadInteger(const QString& text, int& value);

// Go to bar: a whole number 1..barLimit.
bool ValidGoToBar(const QString& text, int barLimit);
// Time signature: numerator 1..32, denominator 1, 2, 4, 8, 16 or 32.
bool ValidTimeSignature(const QString& numerator, const QString& denominator);
// Repeat close: a whole number of at least 0.
bool ValidRepeatCount(const QString& text);
// Alternate ending: a whole number other than 0 and not below the first pass.
bool ValidLastPass(const QString& text, int firstPass);

// The count fields' spin buttons: a click adds 1 below 99 or subtracts 1 above 1 (an empty
// field stays); a repeat adds the step within 1..99.
QString CountClick(const QString& text, int step);
QString CountRepeat(const QString& text, int step);

// The fifteen key names, flats first: index = key + 7.
QStringList KeyNames(bool minor);

// One accidental of the key preview: the music-font character and its top-left corner.
struct PreviewGlyph {
    QChar Glyph;
    int X = 0;
    int Y = 0;
};
// The accidentals of a key (-7..7) on the treble or the bass clef.
std::vector<PreviewGlyph> KeyPreviewAccidentals(int key, bool bassClef);

} // namespace BarPropertyInput
