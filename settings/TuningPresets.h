#pragma once
// Named tunings offered by the track dialog, kept in AppDir + "data/Tunings.dat": one section
// "Tunings N" per string count N, one key per preset (its name) whose value lists the MIDI
// notes of the strings from string N down to string 1 (the highest), separated by ",".

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int MaxTuningPresets = 51;
inline constexpr int MaxPresetNameLength = 50;
// The pitches a preset may hold: MIDI notes.
inline constexpr int MinPresetPitch = 0;
inline constexpr int MaxPresetPitch = 127;

struct TTuningPreset {
    QString Name;                          // cut to 50 characters
    std::array<int32_t, 8> Pitches{};      // [1..7]: MIDI note of strings 1..7; [0] unused
};

// The presets of the string count loaded last: entries 0 .. TuningPresetCount - 1.
extern std::array<TTuningPreset, MaxTuningPresets> TuningPresets;
extern int32_t TuningPresetCount;

// AppDir + "data/Tunings.dat".
QString TuningsFileName();
// "Tunings " followed by the string count.
QString TuningSection(int stringCount);

// Reads the presets of one string count, in file order. A missing file or section gives no
// preset. At most 51 presets and, on each line, the first N numbers are taken; a line with
// fewer numbers leaves the remaining strings at 0; a line holding something that is not a
// number, or a pitch of one of the strings outside 0..127, is skipped.
void LoadTuningPresets(int32_t stringCount);

// True when the name (trimmed) can be a key of the presets file: not empty, no "=" or line
// break, not beginning with "[" or ";".
bool TuningPresetNameFits(const QString& name);

// Stores a preset under its name (trimmed; an existing preset of that name is replaced).
// pitches[1..stringCount] are written from string N down to string 1. False when the name is
// empty or cannot be a key, or the file could not be written.
bool AddTuningPreset(int32_t stringCount, const QString& name, const std::array<int32_t, 8>& pitches);

// Removes the preset of that name (letter case ignored). False when the file could not be written.
bool DeleteTuningPreset(int32_t stringCount, const QString& name);
