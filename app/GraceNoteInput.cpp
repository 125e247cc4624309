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

// The field moved by step within lowest..SpinHighest; a field already at the bound it moves
// towards, or one that is not a number, stays as it is.
QString StepWithin(const QString& text, int step, int lowest)
{
    int value = 0;
    if (!ReadNumber(text, value) || step == 0)
        return text;
    if (step > 0) {
        if (value >= SpinHighest)
            return text;
        value = std::min(value + step, SpinHighest);
    } else {
        if (value <= lowest)
            return text;
        value = std::max(value + step, lowest);
    }
    return QString::number(value);
}

} // namespace

QString FretClickStep(const QString& text, int step)
{
    return StepWithin(text, step, 0);
}

QString FretRepeatStep(const QString& text, int step)
{
    return StepWithin(text, step, RepeatLowest);
}

bool FretFieldValid(const QString& text, int fretCount)
{
    int value = 0;
    return ReadNumber(text, value) && value <= fretCount;
}

} // namespace GraceNoteInput
