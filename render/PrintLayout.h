#pragma once
// Page layout of the printed song and the page loop that draws it.
//
// The print layout record (PrintSettings) is turned into device units for the canvas in use,
// every bar is measured in layout millimetres, the bars are broken into printed lines (by
// width or by a fixed number of bars), the lines are stretched to the full width and stacked
// on pages. The drawing of each page is done by the page furniture (PrintFurniture.h), the
// chord list and diagrams (PrintChords.h), the bar symbols (PrintSymbols.h), the notes of a
// bar (PrintNotes.h) and its rhythm (PrintRhythm.h).
//
// Coordinates: a layout millimetre is Proportion physical millimetres (the margins are divided
// by Proportion before layout so that they keep their physical size). A device coordinate is
// round(v x pixels per layout millimetre), halves to even; an x measured along a line (beats
// and bars start at 0 at the line's left edge) is drawn at round((x + MargeGaucheLignes) x
// PxPerMmX). Each axis uses its own resolution: PxPerMmX along x, PxPerMm along y.
//
// The same code serves the printer and the print preview: both set the globals below, call
// ComputePrintScale and run the page loop; only the pages of the chosen range are drawn, but
// the layout always starts at bar 1 of page 1, so page breaks and page numbers never depend
// on the range. The song printed is CurrentSong; its print-only fields (cAccord::PrintX,
// cMesure::PrintBeatsWidth, PrintHeadWidth, PrintTailWidth, cPiste::PrintHeight) are
// rewritten by every layout.

#include <QColor>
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

// The sheets a page loop draws on. The loop calls NewPage before every drawn page but the
// first, so a range never adds blank sheets.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual void NewPage() = 0;
};

// ---------------------------------------------------------------------------------------------
// Entry points.

// The song being printed (CurrentSong; nullptr when there is none).
cPartition* PrintedSong();

// Stores the print metrics (PrintSettings.Metrics), sets the five small-text font holders
// ("FontEff_Prt" Arial 5 pt, "FontEffItalic_Prt" Arial 6 pt italic, "FontValEff_Prt" Arial
// 6 pt, "FontTriolet_Prt" Arial 8 pt italic, "FontNumM_Prt" Arial 6 pt) and runs
// UpdatePrintSpacing. Called before every print and preview.
void PreparePrintMetrics();

// Fills WidthTable, BeatUnit, BarLeadWidth and BarTrailWidth from CoefEspAff_Prt.
void UpdatePrintSpacing();

// Proportion from GlobalProportions_Prt, and PxPerMmX / PxPerMm from the device resolution
// (PrintDpiX / PrintDpiY) times Proportion.
void ComputePrintScale();

// Global scale of GlobalProportions_Prt g: g / 20 + 1 above 0, 1 / (-g / 20 + 1) below.
double PrintProportionOf(int globalProportions);

// What one run of the page loop did.
struct PrintRunResult {
    int NextBar = 1;       // the bar after the last bar laid out
    int PageCount = 0;     // pages of the whole song
    int PagesDrawn = 0;    // pages of the range that were drawn
};

// The page loop without its set-up: print area, track heights, margins in layout mm, header
// and chord list, the lines with their page breaks, frames and footers. Expects the page size,
// the scale (ComputePrintScale) and, when a page is drawn, PrintCanvas. fromPage = 0 draws
// every page, otherwise pages fromPage..toPage; drawAnything = false only lays out (to count
// the pages). document receives NewPage between drawn pages (may be nullptr). The margins are
// put back as stored when it returns.
PrintRunResult RunPrintLayout(int fromPage, int toPage, int firstBar, PrintDocument* document,
                              bool drawAnything = true);

// The page loop on the printer: Zoom = 1, the scale for the page size and resolution set in
// the globals, then RunPrintLayout. Returns the bar after the last bar laid out.
int PrintPages(int fromPage, int toPage, int firstBar, PrintDocument* document = nullptr);

// Number of pages the current song takes with the current settings and page size (lays the
// song out without drawing; the scale must have been computed).
int CountPrintPages();

// Lays out one printed line from startBar at PrintSettings.CurY and, when draw is set, draws
// it for every printed track. Returns the line's last bar.
int DrawPrintSystem(int startBar, bool draw);

// The frame around the print area; the arguments are the user's margins as stored.
void DrawPrintAreaFrame(double bottom, double top, double right, double left);

// Measures one bar over its printed cells (PrintX of the beats, PrintBeatsWidth,
// PrintHeadWidth, PrintTailWidth).
void MeasureBarPrint(cMesure& bar);

// The cells of a bar that are printed, in track order: in the multitrack view those of the
// tracks shown in multitrack, otherwise only the cell of the current track.
cMesurePiste* FirstPrintedCell(cMesure& bar);
cMesurePiste* NextPrintedCell(cMesurePiste* cell);

// y offset in mm below a track's first string line of a standard-staff position:
// 78 - position (38 is the staff's top line, 30 its bottom line).
double StaffPositionY(int position);

// Room of a track in a printed line: EspPortees_Prt / 2 + 30 + (strings - 1) x 2.75, plus 40
// with the standard staff.
double PrintTrackHeight(const cPiste& track, bool showNotation);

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
