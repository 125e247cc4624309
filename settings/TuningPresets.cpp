#include "settings/TuningPresets.h"

#include "platform/AppDir.h"
#include "platform/IniFile.h"

std::array<TTuningPreset, MaxTuningPresets> TuningPresets;
int32_t TuningPresetCount = 0;

QString TuningsFileName()
{
    return AppDir + QStringLiteral("data/Tunings.dat");
}

QString TuningSection(int stringCount)
{
    return QStringLiteral("Tunings %1").arg(stringCount);
}

void LoadTuningPresets(int32_t stringCount)
{
    TuningPresetCount = 0;
    const IniFile ini(TuningsFileName());
    const QStringList lines = ini.ReadSectionValues(TuningSection(stringCount));
    for (const QString& line : lines) {
        if (TuningPresetCount >= MaxTuningPresets)
            break;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringList numbers = line.mid(eq + 1).split(QLatin1Char(','));
        TTuningPreset preset;
        preset.Name = line.left(eq).left(MaxPresetNameLength);
        bool valid = true;
        // The first number belongs to string N, the next to N - 1, and so on down to string 1.
        for (int k = 0; k < numbers.size() && valid; ++k) {
            int32_t pitch = 0;
            valid = IniFile::ParseInteger(numbers[k], &pitch);
            const int string = stringCount - k;
            if (valid && string >= 1 && string <= 7) {
                // A pitch that is no MIDI note would reach the track, and the song file could
                // not be read again: the line is damaged.
                valid = pitch >= MinPresetPitch && pitch <= MaxPresetPitch;
                preset.Pitches[size_t(string)] = pitch;
            }
        }
        if (!valid)
            continue;
        TuningPresets[size_t(TuningPresetCount++)] = preset;
    }
}

bool TuningPresetNameFits(const QString& name)
{
    // The rules of a key of the INI file: it ends at "=" and at the line's end, and a line
    // that begins with "[" or ";" is a section or a comment.
    const QString key = name.trimmed();
    return !key.isEmpty() && !key.contains(QLatin1Char('=')) && !key.contains(QLatin1Char('\r'))
           && !key.contains(QLatin1Char('\n')) && !key.startsWith(QLatin1Char('['))
           && !key.startsWith(QLatin1Char(';'));
}

bool AddTuningPreset(int32_t stringCount, const QString& name, const std::array<int32_t, 8>& pitches)
{
    const QString key = name.trimmed();
    if (!TuningPresetNameFits(key) || stringCount < 1 || stringCount > 7)
        return false;
    QStringList numbers;
    for (int s = stringCount; s >= 1; --s)
        numbers << QString::number(pitches[size_t(s)]);
    IniFile ini(TuningsFileName());
    return ini.WriteString(TuningSection(stringCount), key, numbers.join(QLatin1Char(',')));
}

bool DeleteTuningPreset(int32_t stringCount, const QString& name)
{
    IniFile ini(TuningsFileName());
    return ini.DeleteKey(TuningSection(stringCount), name.trimmed());
}
