#pragma once
// What the routines drawing a printed page share with the page layout (PrintLayout.h): the
// canvas and device globals, the song and the view options the print follows, the printed
// cells of a bar, and the helpers turning layout millimetres into device units and setting
// fonts, brushes and pens. The layout sets these up before it draws; the functions are defined
// with the layout.

#include <QColor>
#include <QString>
#include <cmath>

class Canvas;
class cMesure;
class cMesurePiste;
class cPartition;
class cPiste;

// ---------------------------------------------------------------------------------------------
// Globals of the print drawing.

extern Canvas* PrintCanvas;          // the canvas drawn on (not owned)
extern int PrintPageWidthPx;         // page size in device pixels
extern int PrintPageHeightPx;
// Resolution of the device in dots per inch along each axis; 0 takes the canvas's font
// resolution (96 without canvas).
extern double PrintDpiX;
extern double PrintDpiY;
extern int PrintLineStartBar;        // first bar of the printed line being drawn
extern QColor PrintLineColour;       // colour of every line and symbol: black
extern int PrintOutputMode;          // set to 2 by every caller before drawing

// ---------------------------------------------------------------------------------------------
// The song and view the print follows.

// The song being printed (CurrentSong; nullptr when there is none).
cPartition* PrintedSong();

// The cells of a bar that are printed, in track order: in the multitrack view those of the
// tracks shown in multitrack, otherwise only the cell of the current track.
cMesurePiste* FirstPrintedCell(cMesure& bar);
cMesurePiste* NextPrintedCell(cMesurePiste* cell);

// y offset in mm below a track's first string line of a standard-staff position:
// 78 - position (38 is the staff's top line, 30 its bottom line).
double StaffPositionY(int position);

// The current track (of the edit cursor's cell) and the view options the print follows.
cPiste* PrintCurrentTrack();
bool PrintMultiTrack();
bool PrintShowNotation();

// True when the header prints a triplet-feel symbol or a capo line (the first line then starts
// 8 mm lower).
bool PrintHeaderHasTripletOrCapo();

// ---------------------------------------------------------------------------------------------
// Helpers shared by the print drawing.

namespace prt {

inline int Round(double v)
{
    return int(std::nearbyint(v));
}

// Device x of an x along the printed line (left margin added).
int X(double x);
// Device x of an absolute x in layout mm.
int AbsX(double x);
// Horizontal length in device pixels.
int W(double mm);
// Device y of a y in layout mm (also vertical lengths).
int Y(double y);

// Page size in layout mm.
double PageWidthMm();
double PageHeightMm();

// Sets a print font from its font holder (the settings' record until the holders are
// applied), at round(size x Proportion x Zoom x factor) points, at least 1, with the text
// brush (UseTextBrush).
void UsePrintFont(const char* holderName, double factor = 1.0);
// Same, with an extra point offset applied to the unscaled size (size + deltaPoints).
void UsePrintFontDelta(const char* holderName, int deltaPoints);
// The music font at round(size x Proportion x Zoom) points, black, with a clear brush.
void UseMusicFont(double size);
// Clear brush, or solid white with the settings' BlackBlocks option.
void UseTextBrush();
// Black solid pen of a width in mm (round, at least 1 pixel).
void UseLinePen(double widthMm);

// Text measured in layout mm with the current font.
double TextWidthMm(const QString& text);
double TextHeightMm(const QString& text);

// Filled black rectangle between two device points (right and bottom included).
void FillBox(int left, int top, int right, int bottom);

} // namespace prt
