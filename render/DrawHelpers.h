#pragma once
// Small helpers shared by the screen drawing routines of the score: the canvas's one saved
// state, the layout record's colour packing and the y of a staff step in the current track
// block.

#include <cstdint>

class Canvas;

// The canvas's one saved state (pen and brush colours and styles, font name, size, style and
// colour); a save overwrites the previous one.
void SaveCanvasState(Canvas& canvas);
void RestoreCanvasState(Canvas& canvas);

// red + green x 256 + blue x 65536.
int32_t RGBColor(int red, int green, int blue);

// The y of staff step p in the current track block: StaffStepBase - trunc(7p / 2), one less
// when p is odd. Step 38 is the top staff line, step 30 the bottom one.
int StaffStepY(int p);
