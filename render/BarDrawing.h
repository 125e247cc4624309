#pragma once
// Screen drawing of the score, one track block at a time.
//
// The view controller draws each line of bars track by track into its view bitmap (an image
// one track block high): ClearViewBitmap, then DrawTrackLines (page mode) or
// DrawTrackLinesToEnd (linear mode), then DrawBarTrack for each cell of the track in the line,
// left to right; it copies the bitmap into the paint box and, below the last line, calls
// ClearPaintBoxBelow.
//
// Coordinates are pixels of the view bitmap, from the top-left corner of the track block. xo
// is the x offset of the bars: 0 in page mode, minus the horizontal scroll position in linear
// mode. The track-block geometry (TabTop, TabBottom, TabRhythmY, TabBelowY, StaffTop,
// StaffBottom, StaffStepBase) is read from ScreenSettings; the view controller's track-layout
// step sets it for the track being drawn.
//
// The drawing reaches the view controller through View() (model/Services.h):
// ComputeTrackLayout (run for the cell's track before anything of it is drawn), ApplyBeaming
// (run for every cell before its beats are drawn) and ShowNotation. It reads the playing state
// from Midi(), the bitmap-export state from MainWindow() and moves the fretboard and keyboard
// views through Tools(). The edit cursor is that of CurrentSong.
//
// It changes nothing of the song but these drawing values of the beats: DrawnX (the beat's x
// as drawn, read by hit testing), StemDirection and StemEnd, TupletIndex, TupletSize and
// InTuplet.

#include "render/DrawHelpers.h"

#include <QColor>
#include <cstdint>

class Canvas;
class cMesurePiste;

// Fills the whole view bitmap (width x height pixels) with the background colour ColBackG.
void ClearViewBitmap(Canvas& canvas, int width, int height);

// Fills the paint box (width x height pixels) with the background from y to its bottom.
void ClearPaintBoxBelow(Canvas& canvas, int width, int height, int y);

// Runs the track-layout step for the cell's track, then draws the track's string lines and,
// when the notation staff is shown, the five staff lines, across the bitmap between the left
// and right line margins.
void DrawTrackLines(Canvas& canvas, int width, cMesurePiste& cell, int xo);

// The same lines from the left margin (never left of x = 0) to the bitmap's right edge, for
// linear mode; the track-layout step is not run.
void DrawTrackLinesToEnd(Canvas& canvas, int width, cMesurePiste& cell, int xo);

// Draws one cell (one bar of one track): signatures, bar lines and repeats, bar number, fret
// numbers, rhythm, rests, ties, effect marks, texts, chords, lyrics, the notation staff's notes,
// stems, beams and tuplets, the cursor boxes and the playback marks. A cell with no beats is
// drawn as an empty bar.
void DrawBarTrack(Canvas& canvas, cMesurePiste& cell, int xo);
