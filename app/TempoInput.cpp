#include "app/TempoInput.h"

#include <cmath>

#include <algorithm>

#include "settings/DigitField.h"
#include "model/Services.h"
#include "model/cPartition.h"

namespace TempoInput {

bool ReadTempo(const QString& text, int& tempo)
{
    int v = 0;
    if (!ReadDigitField(text, v) || v < MinTempo || v > MaxTempo)
        return false;
    tempo = v;
    return true;
}

QString StepField(const QString& text, int step)
{
    int v = 0;
    if (!ReadDigitField(text, v))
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
    // Every undo snapshot carries the tempo: a change that took no snapshot of its own would
    // be lost by the next Undo and never come back with Redo.
    const bool changed = tempo != song.Tempo;
    if (changed)
        song.StoreCursorForUndo();
    song.Tempo = tempo;
    Midi().SetPlaybackTempo(tempo);
    MainWindow().SetTempoCaption(QString::number(tempo));
    song.MarkModified(false);
    if (changed)
        song.PushUndoSnapshot();
}

int ToolbarTempo(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= ToolbarMinTempo))   // below the minimum, or not a number
        return ToolbarMinTempo;
    if (rounded > ToolbarMaxTempo)
        return ToolbarMaxTempo;
    return int(rounded);
}

double RoundedToolbarValue(double value)
{
    return std::nearbyint(value);
}

} // namespace TempoInput
