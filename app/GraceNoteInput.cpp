#include "app/GraceNoteInput.h"

#include <algorithm>

namespace GraceNoteInput {

namespace {

bool ReadNumber(const QString& text, int& value)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

} // namespace

QString FretClickStep(const QString& text, int step)
{
    int value = 0;
    if (!ReadNumber(text, value) || step == 0)
        return text;
    if (step > 0) {
        if (value >= SpinHighest)
            return text;
        value = std::min(value + step, SpinHighest);
    } else {
        if (value <= 0)
            return text;
        value = std::max(value + step, 0);
    }
    return QString::number(value);
}

QString FretRepeatStep(const QString& text, int step)
{
    int value = 0;
    if (!ReadNumber(text, value) || step == 0)
        return text;
    if (step > 0) {
        if (value >= SpinHighest)
            return text;
        value = std::min(value + step, SpinHighest);
    } else {
        if (value <= RepeatLowest)
            return text;
        value = std::max(value + step, RepeatLowest);
    }
    return QString::number(value);
}

bool FretFieldValid(const QString& text, int fretCount)
{
    int value = 0;
    return ReadNumber(text, value) && value <= fretCount;
}

} // namespace GraceNoteInput
