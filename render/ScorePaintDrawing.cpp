// The score paint's drawing: the program's bar drawing (render/BarDrawing.h).

#include "render/BarDrawing.h"
#include "render/ScorePaintBox.h"

namespace {

// Adapts the free functions of render/BarDrawing.h to ScoreDrawing by unpacking each DrawTarget
// into the surface and the sizes that function takes; DrawBarTrack takes no size.
class BarDrawing final : public ScoreDrawing {
public:
    void ClearViewBitmap(DrawTarget& bitmap) override
    {
        ::ClearViewBitmap(bitmap.Surface, bitmap.Width, bitmap.Height);
    }
    void DrawTrackLines(DrawTarget& bitmap, cMesurePiste& cell, int xo) override
    {
        ::DrawTrackLines(bitmap.Surface, bitmap.Width, cell, xo);
    }
    void DrawTrackLinesToEnd(DrawTarget& bitmap, cMesurePiste& cell, int xo) override
    {
        ::DrawTrackLinesToEnd(bitmap.Surface, bitmap.Width, cell, xo);
    }
    void DrawBarTrack(DrawTarget& bitmap, cMesurePiste& cell, int xo) override
    {
        ::DrawBarTrack(bitmap.Surface, cell, xo);
    }
    void ClearPaintBoxBelow(DrawTarget& paintBox, int y) override
    {
        ::ClearPaintBoxBelow(paintBox.Surface, paintBox.Width, paintBox.Height, y);
    }
};

} // namespace

// Each call returns a new adapter; it keeps no state of its own.
std::unique_ptr<ScoreDrawing> MakeBarDrawing()
{
    return std::make_unique<BarDrawing>();
}
