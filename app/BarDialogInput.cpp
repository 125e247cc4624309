/*
 * Turns spin-button presses on the bar and paste-count fields into new field texts, and checks
 * those fields on OK. Each routine first reads the text with ReadDigitField; when that read fails
 * it returns the text unchanged or reports it invalid. A click moves the value by one within fixed
 * bounds, while a repeat adds the whole step and then clamps.
 */
#include "app/BarDialogInput.h"

#include <algorithm>

#include "settings/DigitField.h"


namespace BarDialogInput {

QString BarFieldClick(const QString& text, int step, int barCount)
{
    int value = 0;
    if (!ReadDigitField(text, value))
        return text;
    if (step > 0 && value < barCount)
        return QString::number(value + 1);
    if (step < 0 && value > 1)
        return QString::number(value - 1);
    return text;
}

QString BarFieldRepeat(const QString& text, int step, int barCount)
{
    int value = 0;
    if (!ReadDigitField(text, value))
        return text;
    // The sum is taken in long long so that adding a large step cannot overflow int. The upper
    // bound is at least 1, so a song of 0 bars still clamps to 1. For example, value 5 with step
    // -10 and 32 bars gives 1.
    const long long next = std::clamp<long long>(static_cast<long long>(value) + step, 1, std::max(1, barCount));
    return QString::number(next);
}

bool ValidBarRange(const QString& first, const QString& last, int barLimit)
{
    int a = 0;
    int b = 0;
    if (!ReadDigitField(first, a) || !ReadDigitField(last, b))
        return false;
    return a >= 1 && a <= barLimit && b >= 1 && b <= barLimit && b >= a;
}

QString PasteCountClick(const QString& text, int step)
{
    int value = 0;
    if (!ReadDigitField(text, value))
        return text;
    if (step > 0 && value < MaxPasteCount)
        return QString::number(value + 1);
    if (step < 0 && value > 1)
        return QString::number(value - 1);
    return text;
}

QString PasteCountRepeat(const QString& text, int step)
{
    int value = 0;
    if (!ReadDigitField(text, value))
        return text;
    return QString::number(std::clamp<long long>(static_cast<long long>(value) + step, 1, MaxPasteCount));
}

PasteCountCheck CheckPasteCount(const QString& text, const TPasteRequest& request, int mode)
{
    int count = 0;
    if (!ReadDigitField(text, count) || count <= 0)
        return PasteCountCheck::Invalid;
    if (!PasteFits(request, mode, count, MaxBars))
        return PasteCountCheck::TooManyBars;
    return PasteCountCheck::Ok;
}

} // namespace BarDialogInput
