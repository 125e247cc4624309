/*
 * Thin wrappers over the canvas's single saved state, plus the layout record's colour packing and
 * the staff-step y arithmetic.
 */
#include "render/DrawHelpers.h"

#include "render/Canvas.h"
#include "settings/LayoutSettings.h"

int32_t RGBColor(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}

int StaffStepY(int p)
{
    return ScreenSettings.StaffStepBase - (7 * p) / 2 - (p % 2 != 0 ? 1 : 0);
}

void SaveCanvasState(Canvas& canvas)
{
    canvas.SaveState();
}

void RestoreCanvasState(Canvas& canvas)
{
    canvas.RestoreState();
}
