#pragma once
// The rules of the track properties dialog apart from its window: note names of the strings,
// the tuning steps, the rows of the tuning area, the preset library's lookups and the notes
// its listen function plays.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "app/BendCurveListen.h"

namespace TrackTuningInput {

inline constexpr int MinPitch = 0;
inline constexpr int MaxPitch = 119;
inline constexpr int MinFrets = 3;
inline constexpr int MaxFrets = 30;
inline constexpr int MaxCapo = 12;
inline constexpr int Rows = 7;

// Tuning[1..7] of the dialog (index 0 unused): MIDI notes, string 1 the highest.
using Tuning = std::array<int32_t, 8>;

// "C", "C#" .. "B" (with flats "Db", "Eb", "Gb", "Ab", "Bb" when flats is set), followed by
// the octave trunc(note / 12) when asked; -1 gives the empty text.
QString NoteName(int note, bool withOctave, bool flats);

// The string shown in a row (1..7) with n strings; 0 or less when the row is hidden.
inline int RowString(int row, int stringCount) { return row + stringCount - Rows; }

// One semitone up or down, kept within 0..119.
inline int StepPitch(int pitch, int step) { return pitch + step < MinPitch ? MinPitch : pitch + step > MaxPitch ? MaxPitch : pitch + step; }

// Gives every string 1..n whose pitch is no MIDI note (a string the track did not have) the
// pitch of that string in the standard tuning (64 59 55 50 45 40, a seventh string 35).
void FillMissingPitches(Tuning& tuning, int stringCount);

// The first loaded preset whose pitches of strings 1..n are the tuning's; -1 when none is.
int FindTuningPreset(const Tuning& tuning, int stringCount);

// The note names without octave of strings n down to 1, run together (EADGBE).
QString PresetNotesText(const Tuning& pitches, int stringCount);

// True when a preset's name marks a five-string banjo tuning.
bool IsBanjoPreset(const QString& name);

// The colour a string count gives the track (0x00BBGGRR): yellow for 4 or 5, red for 6 or 7.
uint32_t StringCountColour(int stringCount);

// The frets and capo fields' steps: an empty field stays; otherwise within 3..30 / 0..12.
QString FretStep(const QString& text, int step);
QString CapoStep(const QString& text, int step);

// What the listen function plays: string s alone (s in 1..n), or strings n down to 1 when s is
// 0 or less, one every 480 ticks, each a note-on (velocity 127) of its tuning plus the capo,
// held 1920 ticks, on the channel (1..16). Notes are kept within 0..127.
std::vector<CurveListenEvent> ListenEvents(const Tuning& tuning, int stringCount, int capo, int string, int channel);

// The repeat period of the listen: 2000 ms for one string, 500 n + 500 ms for all of them.
inline int ListenInterval(int string, int stringCount) { return string > 0 ? 2000 : 500 * stringCount + 500; }

} // namespace TrackTuningInput
