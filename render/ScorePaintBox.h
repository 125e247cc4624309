#pragma once
// What the score view controller needs of the main window's score area, and of the bar
// drawing, without any widget: the main window implements ScorePaintBox over its paint box,
// scroll bars and keep-visible button; tests implement it over an image and plain numbers.

#include <QColor>
#include <QImage>

#include <memory>

class Canvas;
class cMesurePiste;

// The score's paint box (PaintBox_Partition) and its companions.
class ScorePaintBox {
public:
    virtual ~ScorePaintBox() = default;

    // Size of the paint box in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // A canvas that draws into the paint box's pixels until it is destroyed; nullptr when
    // nothing can be drawn (the paint is then skipped).
    virtual std::unique_ptr<Canvas> OpenCanvas() = 0;

    // ScrollBar_TablatureV: position in track blocks. Setting the range clamps the position
    // into 0 .. maximum; setting the position clamps it likewise.
    virtual int VerticalPosition() const = 0;
    virtual int VerticalMaximum() const = 0;
    virtual void SetVerticalPosition(int position) = 0;
    virtual void SetVerticalRange(int maximum, int largeChange, bool enabled) = 0;

    // ScrollBar_TablatureH: position in pixels (linear mode).
    virtual int HorizontalPosition() const = 0;
    virtual int HorizontalMaximum() const = 0;
    virtual void SetHorizontalPosition(int position) = 0;
    virtual void SetHorizontalRange(int maximum, int largeChange, bool enabled) = 0;

    // SpeedButton_GarderLaMesureEnCoursVisiblePA is down.
    virtual bool KeepCurrentBarVisible() const { return true; }

    // RzSizePanel_H: height of the track panel under the score.
    virtual void SetTrackPanelHeight(int /*height*/) {}

    // The image of the bitmap-export window (Img_Export) while that window exists, else
    // nullptr. The export paint replaces it with the whole score.
    virtual QImage* ExportImage() { return nullptr; }

    // The system's button-face colour (the score's background).
    virtual QColor ButtonFaceColor() const { return QColor(240, 240, 240); }
};

// A canvas drawing into an off-screen image or the paint box, with the size of what it draws
// into.
struct DrawTarget {
    Canvas& Surface;
    int Width = 0;
    int Height = 0;
};

// The bar drawing as the score paint calls it: clear the line bitmap, draw a track's string
// and staff lines, draw one cell, and fill the paint box below the last block.
class ScoreDrawing {
public:
    virtual ~ScoreDrawing() = default;

    virtual void ClearViewBitmap(DrawTarget& bitmap) = 0;
    virtual void DrawTrackLines(DrawTarget& bitmap, cMesurePiste& cell, int xo) = 0;
    virtual void DrawTrackLinesToEnd(DrawTarget& bitmap, cMesurePiste& cell, int xo) = 0;
    virtual void DrawBarTrack(DrawTarget& bitmap, cMesurePiste& cell, int xo) = 0;
    virtual void ClearPaintBoxBelow(DrawTarget& paintBox, int y) = 0;
};

// The program's bar drawing (render/BarDrawing.h).
std::unique_ptr<ScoreDrawing> MakeBarDrawing();
