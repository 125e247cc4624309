#pragma once
// The rules of the tempo dialog's field, apart from its window, and what an accepted tempo
// does to the song: the song tempo, the engine's playback tempo, the caption of the tempo
// action, the modified state and, when the tempo changed, an undo step of its own.

#include <QString>

class cPartition;

namespace TempoInput {

inline constexpr int MinTempo = 1;
inline constexpr int MaxTempo = 400;
inline constexpr int FieldLength = 3;   // characters the field takes

// The whole field as a tempo of 1..400; false for an empty field, other characters or a value
// out of range.
bool ReadTempo(const QString& text, int& tempo);

// A click on a spin button, an Up / Down key or a repeat of a held button: the field's value
// plus the step, kept within 1..400. An empty or unreadable field stays as it is.
QString StepField(const QString& text, int step);

// The field's text for a song tempo (a stored tempo out of range is shown as it is, cut to the
// field's length by the field).
QString FieldText(int songTempo);

// OK of the dialog, or the older build's toolbar box left, with a valid tempo: the song takes
// it, the engine plays at it, the tempo action shows it and the song is marked modified. A
// changed tempo is an edit like any other: the cursor is stored in the newest undo snapshot
// before and a snapshot is pushed after, so that Undo takes back the tempo alone and Redo
// gives it back. The same tempo again takes no undo step.
void ApplySongTempo(cPartition& song, int tempo);

// The older build's tempo box on the play toolbar (in place of the dialog).
inline constexpr int ToolbarMinTempo = 10;
inline constexpr int ToolbarMaxTempo = 300;
inline constexpr int ToolbarInitialTempo = 120;

// Leaving the box: its value rounded to a whole number (half to even), raised to 10 or lowered
// to 300.
int ToolbarTempo(double value);

// Its button: the value rounded to a whole number.
double RoundedToolbarValue(double value);

} // namespace TempoInput
