#include "app/TempoInput.h"

#include <algorithm>

#include "model/Services.h"
#include "model/cPartition.h"

namespace TempoInput {

namespace {

// Digits only, at most nine of them (no overflow).
bool Digits(const QString& text, int& value)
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

} // namespace

bool ReadTempo(const QString& text, int& tempo)
{
    int v = 0;
    if (!Digits(text, v) || v < MinTempo || v > MaxTempo)
        return false;
    tempo = v;
    return true;
}

QString StepField(const QString& text, int step)
{
    int v = 0;
    if (!Digits(text, v))
        return text;
    return QString::number(std::clamp(v + step, MinTempo, MaxTempo));
}

QString FieldText(int songTempo)
{
    return QString::number(songTempo);
}

void ApplySongTempo(cPartition& song, int tempo)
{
    if (tempo < MinTempo || tempo > MaxTempo)
        return;
    song.Tempo = tempo;
    Midi().SetPlaybackTempo(tempo);
    MainWindow().SetTempoCaption(QString::number(tempo));
    song.MarkModified(false);
}

} // namespace TempoInput
