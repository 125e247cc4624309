#pragma once
// Effect marks on the screen tablature: per note (trill, harmonic mark, bend, hammer-on and
// pull-off arcs, slides, grace note, staccato) and per beat (wide vibrato, tapping, slapping
// and popping, tremolo bar, strokes, palm mute, tremolo picking, accent / harmonic / fade-in
// text, vibrato). Marks take the effect colour, ColEff or ColBadBar in a flagged cell; the grace
// note takes the note font's colour.

#include "render/DrawTabNotes.h"

#include <QColor>
#include <QString>

class Canvas;
class cAccord;

namespace bardraw {

struct BarDrawContext;

// "N.H.", "T.H.", "P.H.", "S.H.", "A.H.5", "A.H.7", "A.H.12"; empty for any other value.
QString HarmonicText(int harmonic);

// The marks of slot s of the beat, after its fret text (x = beat x, y = string y). Trill,
// harmonic mark, grace note and staccato are always drawn; bend, slurs and slides only when
// effects are shown.
void DrawNoteEffects(BarDrawContext& ctx, const cAccord& beat, int s, int x, int y,
                     const FretText& fret);

// The bend shape of a bend type 1..5 with its amount label, its pixels relative to (x, y).
void DrawBendCurve(Canvas& canvas, int x, int y, int type, int value, const QColor& colour);
// The amount of a bend or tremolo bar in tones: "Full", a whole number, a fraction character
// or both. Changes the canvas font and brush without saving them.
void DrawBendValueLabel(Canvas& canvas, int x, int y, int dy, int dx, int value, const QColor& colour);

// Hammer-on / pull-off arc from slot s of the beat to the next struck note on the string in the
// cell, labelled "H.O." or "P.O."; the legato form (legato slides) has a thinner top and no
// label. fretText is the note's fret text as written.
void DrawSlur(BarDrawContext& ctx, const cAccord& beat, bool legato, int s, const QString& fretText, int y);
// The slide line of slot s.
void DrawSlide(BarDrawContext& ctx, const cAccord& beat, int s, const QString& fretText, int y);

// Per-beat marks (x = beat x).
void DrawWideVibrato(BarDrawContext& ctx, const cAccord& beat, int x);
void DrawVibrato(BarDrawContext& ctx, const cAccord& beat, int x);
void DrawTapSlapPop(BarDrawContext& ctx, const cAccord& beat, int x);
void DrawTremoloBar(BarDrawContext& ctx, const cAccord& beat, int x);
void DrawStroke(BarDrawContext& ctx, const cAccord& beat, int x, bool down);
void DrawPalmMute(BarDrawContext& ctx, int x);
void DrawTremoloPicking(BarDrawContext& ctx, const cAccord& beat, int x);
void DrawHarmonicAndAccentText(BarDrawContext& ctx, const cAccord& beat, int x);

} // namespace bardraw
