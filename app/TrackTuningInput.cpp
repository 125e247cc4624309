/*
 * Implements the track dialog's tuning rules without any widgets. Note naming, preset matching and
 * the preset text all read the same 1-based Tuning array, where index 0 is never touched. The
 * frets and capo steps share one clamping routine that returns text it cannot read unchanged.
 * ListenEvents turns a tuning and capo into a time-ordered list of note-on and note-off events for
 * the listen playback.
 */
#include "app/TrackTuningInput.h"

#include <algorithm>

#include "model/cPiste.h"
#include "settings/DigitField.h"
#include "settings/TuningPresets.h"
#include "tools/NoteNames.h"

namespace TrackTuningInput {

QString NoteName(int note, bool withOctave, bool flats)
{
    if (note < 0)
        return QString();
    QString name = PitchClassName(note, flats);
    // The octave is plain integer division, so note 64 gets octave 64 / 12 = 5.
    if (withOctave)
        name += QString::number(note / 12);
    return name;
}

void FillMissingPitches(Tuning& tuning, int stringCount)
{
    // The bound min(stringCount, Rows) keeps s within 1..7 for the array and s - 1 within 0..6 for
    // StandardTuning. Any pitch outside 0..127 is replaced; for example, a seventh string left at
    // -1 takes StandardTuning[6].
    for (int s = 1; s <= std::min(stringCount, Rows); ++s)
        if (tuning[std::size_t(s)] < 0 || tuning[std::size_t(s)] > 127)
            tuning[std::size_t(s)] = cPiste::StandardTuning[std::size_t(s - 1)];
}

int FindTuningPreset(const Tuning& tuning, int stringCount)
{
    // The first match wins, so duplicate presets give the lower index. Only strings 1..stringCount
    // are compared, and strings above that are ignored.
    for (int i = 0; i < TuningPresetCount; ++i) {
        bool same = true;
        for (int s = 1; s <= stringCount && same; ++s)
            same = TuningPresets[std::size_t(i)].Pitches[std::size_t(s)] == tuning[std::size_t(s)];
        if (same)
            return i;
    }
    return -1;
}

QString PresetNotesText(const Tuning& pitches, int stringCount)
{
    QString text;
    // The loop walks from the highest index (the lowest string) down to string 1. A six-string
    // tuning of 64 59 55 50 45 40 therefore reads 40 first and yields "EADGBE".
    for (int s = stringCount; s >= 1; --s)
        text += NoteName(pitches[std::size_t(s)], false, false);
    return text;
}

bool IsBanjoPreset(const QString& name)
{
    // Upper-casing first makes the match case-insensitive, so "Banjo" and "banjo" both count.
    return name.toUpper().contains(QStringLiteral("BANJO"));
}

uint32_t StringCountColour(int stringCount)
{
    // Any count of 5 or less, not only 4 and 5, gives 0x00FFFF.
    return stringCount <= 5 ? 0x00FFFF : 0x0000FF;
}

namespace {

// If the digits cannot be read, the text is returned as it was. Otherwise the value is stepped and
// clamped: FretStep("2", +1) gives clamp(3, 3, 30) = 3, and FretStep("30", +1) stays at 30.
QString Step(const QString& text, int step, int low, int high)
{
    int value = 0;
    if (!ReadDigitField(text, value))
        return text;
    return QString::number(std::clamp(value + step, low, high));
}

} // namespace

QString FretStep(const QString& text, int step)
{
    return Step(text, step, MinFrets, MaxFrets);
}

QString CapoStep(const QString& text, int step)
{
    return Step(text, step, 0, MaxCapo);
}

std::vector<CurveListenEvent> ListenEvents(const Tuning& tuning, int stringCount, int capo, int string, int channel)
{
    std::vector<int> strings;
    // A string above stringCount matches neither branch, so no events are made.
    if (string > 0 && string <= stringCount)
        strings.push_back(string);
    else if (string <= 0)
        for (int s = stringCount; s >= 1; --s)
            strings.push_back(s);
    // Channel 1..16 becomes 0..15 for the low nibble of the MIDI status byte. Out-of-range
    // channels are clamped, so 0 plays on channel 1.
    const uint8_t ch = uint8_t(std::clamp(channel, 1, 16) - 1);
    std::vector<CurveListenEvent> events;
    double t = 0;
    for (int s : strings) {
        // With string pitch 64 and capo 2, the note played is 66.
        const uint8_t note = uint8_t(std::clamp(tuning[std::size_t(s)] + capo, 0, 127));
        events.push_back({t, uint8_t(0x90 + ch), note, 127});
        events.push_back({t + 1920, uint8_t(0x80 + ch), note, 50});
        t += 480;
    }
    // Several events can share a time. With six strings, string 6's note-off and string 2's
    // note-on both fall at 1920. The stable sort keeps push order, so the note-off stays first.
    std::stable_sort(events.begin(), events.end(),
                     [](const CurveListenEvent& a, const CurveListenEvent& b) { return a.Time < b.Time; });
    return events;
}

} // namespace TrackTuningInput
