#pragma once
// Printed content of one cell (one bar of one printed track) after the line drawing has placed
// its beats (cAccord::PrintX along the line) and drawn its lines and symbols: per beat the
// text, the chord name or diagram, the effect marks above the tablature, the fret numbers with
// their own effects (ties, legato, slides, bends, harmonics, grace notes), rests, lyrics and
// fingering; then the rhythm (PrintRhythm.h).
//
// y = PrintSettings.CurY is the track's first string line; string s lies 2.75 mm x (s - 1)
// below it.

#include <QString>

class cAccord;
class cMesurePiste;
class cNote;

// The entry point: staff positions and beaming of the cell, then every beat.
void DrawTrackBarPrint(cMesurePiste& cell, int bar);

void DrawBeatTextPrint(cMesurePiste& cell, cAccord& beat);
void DrawBeatChordPrint(cMesurePiste& cell, cAccord& beat);
void DrawBeatEffectsPrint(cMesurePiste& cell, cAccord& beat);
void DrawTabNotePrint(cMesurePiste& cell, cAccord& beat, int string);
// Lyrics, pick stroke and fingering of a beat at an absolute x (layout mm).
void DrawLyricsPrint(cMesurePiste& cell, cAccord& beat, double x);
// A rest beat on the tablature and, with the standard staff, on the staff.
void DrawRestPrint(cMesurePiste& cell, cAccord& beat, int duration, bool dotted);

// Text of a note on the printed tablature (fret, "x" for a dead note, parentheses for a ghost
// note; empty for a tie) followed by the trill fret in parentheses.
QString PrintNoteText(const cNote& note);
// Text of a grace note: its fret, "x" for a dead grace note, in parentheses when its dynamic
// is 4 or less.
QString PrintGraceText(const cNote& note);
// The mark written above a beat (the last that applies of: accent, harmonic name, tapping,
// slapping, popping, fade in, palm mute); empty when none.
QString BeatEffectMark(const cAccord& beat);
// Label of a bend or tremolo-bar value in hundredths of a tone ("1/4", "1/2", "3/4", "Full",
// else the value / 100).
QString BendValueLabel(int value);
