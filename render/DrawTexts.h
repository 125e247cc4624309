#pragma once
// Around the tablature of a beat: its text, chord name and chord diagram and the mix-change
// mark above it; its lyrics syllables, pick-stroke mark and left- and right-hand fingering in
// the block below it (from TabBelowY down).

#include <QColor>

class cAccord;

namespace bardraw {

struct BarDrawContext;

void DrawBeatText(BarDrawContext& ctx, const cAccord& beat, int x);
// Chord name and / or diagram of the beat, after the screen layout's AffDiag, AffChordsName
// and TypeDiag.
void DrawChordAboveBar(BarDrawContext& ctx, const cAccord& beat, int x);
void DrawMixChangeMark(BarDrawContext& ctx, const cAccord& beat, int x);
// The block under the tablature in the colour c (ColEff, or ColBadBar in a flagged cell).
void DrawBelowTabBlock(BarDrawContext& ctx, const cAccord& beat, const QColor& c, int x);

} // namespace bardraw
