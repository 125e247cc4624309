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
// The same code serves the printer and the print preview: both set the globals of
// PrintContext.h, call ComputePrintScale and run the page loop; only the pages of the chosen
// range are drawn, but the layout always starts at bar 1 of page 1, so page breaks and page
// numbers never depend on the range. The song printed is CurrentSong; its print-only fields
// (cAccord::PrintX, cMesure::PrintBeatsWidth, PrintHeadWidth, PrintTailWidth,
// cPiste::PrintHeight) are rewritten by every layout.

#include "render/PrintContext.h"

class cMesure;
class cPiste;

// The sheets a page loop draws on. The loop calls NewPage before every drawn page but the
// first, so a range never adds blank sheets.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    virtual void NewPage() = 0;
};

// ---------------------------------------------------------------------------------------------
// Entry points.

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

// Room of a track in a printed line: EspPortees_Prt / 2 + 30 + (strings - 1) x 2.75, plus 40
// with the standard staff.
double PrintTrackHeight(const cPiste& track, bool showNotation);
