/*
 * Checks and adjusts the texts of the small bar dialogs' fields. Signed whole numbers are read by
 * stripping one leading sign and handing the rest to ReadDigitField, and the validators then
 * range-check the result. The spin routines work on unsigned digit fields only. KeyNames gives the
 * key-signature labels, indexed by key + 7, and KeyPreviewAccidentals places each accidental glyph
 * of that dialog's preview.
 */
#include "app/BarPropertyInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "settings/DigitField.h"

namespace BarPropertyInput {

bool ReadInteger(const QString& text, int& value)
{
    if (text.isEmpty())
        return false;
    // A leading '+' is accepted and dropped, and '-' negates the digits read after it; "-12" gives
    // -12.
    const bool negative = text.front() == QLatin1Char('-');
    const bool sign = negative || text.front() == QLatin1Char('+');
    int magnitude = 0;
    if (!ReadDigitField(sign ? text.mid(1) : text, magnitude))
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ValidGoToBar(const QString& text, int barLimit)
{
    int n = 0;
    return ReadInteger(text, n) && n >= 1 && n <= barLimit;
}

bool ValidTimeSignature(const QString& numerator, const QString& denominator)
{
    int num = 0;
    int den = 0;
    if (!ReadInteger(numerator, num) || !ReadInteger(denominator, den))
        return false;
    if (num < 1 || num > 32)
        return false;
    return den == 1 || den == 2 || den == 4 || den == 8 || den == 16 || den == 32;
}

bool ValidRepeatCount(const QString& text)
{
    int n = 0;
    return ReadInteger(text, n) && n >= 0;
}

bool ValidLastPass(const QString& text, int firstPass)
{
    int n = 0;
    // Zero is refused even when firstPass is 0 or below. With firstPass 3, "2" fails and "3"
    // passes.
    return ReadInteger(text, n) && n != 0 && n >= firstPass;
}

QString CountClick(const QString& text, int step)
{
    int value = 0;
    if (!ReadDigitField(text, value))
        return text;
    if (step > 0 && value < MaxCount)
        return QString::number(value + 1);
    if (step < 0 && value > 1)
        return QString::number(value - 1);
    return text;
}

QString CountRepeat(const QString& text, int step)
{
    int value = 0;
    if (!ReadDigitField(text, value))
        return text;
    // Unlike a click, a repeat may move several at once: value 97 with step 5 gives 99, and value
    // 3 with step -5 gives 1.
    return QString::number(std::clamp(value + step, 1, MaxCount));
}

QStringList KeyNames(bool minor)
{
    if (minor)
        return {QStringLiteral("Abm (bbbbbbb)"), QStringLiteral("Ebm (bbbbbb)"), QStringLiteral("Bbm (bbbbb)"),
                QStringLiteral("Fm (bbbb)"),     QStringLiteral("Cm (bbb)"),     QStringLiteral("Gm (bb)"),
                QStringLiteral("Dm (b)"),        QStringLiteral("Am"),           QStringLiteral("Em (#)"),
                QStringLiteral("Bm (##)"),       QStringLiteral("F#m (###)"),    QStringLiteral("C#m (####)"),
                QStringLiteral("G#m (#####)"),   QStringLiteral("D#m (######)"), QStringLiteral("A#m (#######)")};
    return {QStringLiteral("Cb (bbbbbbb)"), QStringLiteral("Gb (bbbbbb)"), QStringLiteral("Db (bbbbb)"),
            QStringLiteral("Ab (bbbb)"),    QStringLiteral("Eb (bbb)"),    QStringLiteral("Bb (bb)"),
            QStringLiteral("F (b)"),        QStringLiteral("C"),           QStringLiteral("G (#)"),
            QStringLiteral("D (##)"),       QStringLiteral("A (###)"),     QStringLiteral("E (####)"),
            QStringLiteral("B (#####)"),    QStringLiteral("F# (######)"), QStringLiteral("C# (#######)")};
}

std::vector<PreviewGlyph> KeyPreviewAccidentals(int key, bool bassClef)
{
    static constexpr int SharpSteps[] = {38, 35, 39, 36, 33, 37, 34};
    static constexpr int FlatSteps[] = {34, 37, 33, 36, 32, 35, 31};
    std::vector<PreviewGlyph> out;
    // Keys outside -7..7 are clamped, and key 0 yields no glyphs. Positive keys use SharpSteps
    // with 'D' and negative keys use FlatSteps with 'E'; the k-th accidental takes the k-th entry.
    key = std::clamp(key, -7, 7);
    const int shift = bassClef ? -2 : 0;
    for (int k = 1; k <= std::abs(key); ++k) {
        const int step = key > 0 ? SharpSteps[k - 1] : FlatSteps[k - 1];
        PreviewGlyph g;
        g.Glyph = key > 0 ? QLatin1Char('D') : QLatin1Char('E');
        g.X = 30 + 6 * k;
        // Glyphs sit 6 apart starting at x 36, and y falls 3.5 per step, rounded by nearbyint,
        // which in the default rounding mode sends halves to even. For key 2 on the treble clef
        // the steps are 38 and 35, giving y = 119 - 133 = -14 and 119 - 122 = -3. On the bass clef
        // every step drops by 2.
        g.Y = 119 - int(std::nearbyint(3.5 * (step + shift)));
        out.push_back(g);
    }
    return out;
}

} // namespace BarPropertyInput
