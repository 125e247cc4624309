/*
 * Lays out and draws a song's printed pages, and defines the globals and prt helpers that the
 * other print files share. Before a run, PreparePrintMetrics resets the metrics, the small fonts
 * and the spacing table, and ComputePrintScale derives pixels per layout millimetre from the
 * device resolution and the Proportion setting. RunPrintLayout then sets the print area, computes
 * the track heights and walks through the pages. Each line comes from DrawPrintSystem, which
 * measures bars with MeasureBarPrint, fills the line width and, when drawing, passes each printed
 * cell to DrawLineCell. Margins are changed during a run and restored by MarginKeeper; a run that
 * draws nothing only counts pages.
 */
#include "render/PrintLayout.h"

#include "model/BusyCursor.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/Canvas.h"
#include "render/MusicFont.h"
#include "render/PrintChords.h"
#include "render/PrintFurniture.h"
#include "render/PrintNotes.h"
#include "render/PrintSymbols.h"
#include "settings/FontHolders.h"
#include "settings/LayoutSettings.h"
#include "settings/cConfig.h"

#include <algorithm>
#include <cmath>

Canvas* PrintCanvas = nullptr;
int PrintPageWidthPx = 0;
int PrintPageHeightPx = 0;
double PrintDpiX = 0;
double PrintDpiY = 0;
int PrintLineStartBar = 1;
QColor PrintLineColour = QColor(0, 0, 0);
int PrintOutputMode = 0;

namespace {

// Size of the minimum-width table: the duration codes run up to 768 (a whole note).
constexpr int kWidthTableSize = 769;

// Duration code of a beat length: 2 x round(ticks / 5).
int DurationCode(double ticks)
{
    // For example, 960 ticks gives 2 x 192 = 384; the code is always even.
    return 2 * prt::Round(ticks / 5.0);
}

double MinimumWidth(double ticks)
{
    const int code = DurationCode(ticks);
    const std::vector<double>& table = PrintSettings.WidthTable;
    // Codes outside the table, and codes that UpdatePrintSpacing leaves at 0, give no minimum
    // width.
    if (code < 0 || code >= int(table.size()))
        return 0;
    return table[size_t(code)];
}

// The four margins of the print layout record, kept and put back around a layout run.
class MarginKeeper {
public:
    // Created on entry to RunPrintLayout, which rescales and redefines the margins; the destructor
    // puts them back on every return, and the kept values also size the frame.
    MarginKeeper()
        : left_(PrintSettings.MargeGaucheLignes), right_(PrintSettings.MargeDroiteLignes),
          top_(PrintSettings.MargeHautePart), bottom_(PrintSettings.MargeBassePart)
    {
    }
    ~MarginKeeper()
    {
        PrintSettings.MargeGaucheLignes = left_;
        PrintSettings.MargeDroiteLignes = right_;
        PrintSettings.MargeHautePart = top_;
        PrintSettings.MargeBassePart = bottom_;
    }
    MarginKeeper(const MarginKeeper&) = delete;
    MarginKeeper& operator=(const MarginKeeper&) = delete;

    double Left() const { return left_; }
    double Right() const { return right_; }
    double Top() const { return top_; }
    double Bottom() const { return bottom_; }

private:
    double left_, right_, top_, bottom_;
};

// The part of a bar's width that ScaleBar leaves alone: the lead and trail widths plus the bar's
// head and tail.
double FixedPart(const cMesure& bar)
{
    const TZoneImpression& p = PrintSettings;
    return p.BarLeadWidth + p.BarTrailWidth + bar.PrintHeadWidth + bar.PrintTailWidth;
}

// Multiplies the printed beats' x and the bar's beat width by a factor.
void ScaleBar(cMesure& bar, double factor)
{
    // Only the printed cells' beats move; PrintBeatsWidth belongs to the bar and is scaled once.
    for (cMesurePiste* cell = FirstPrintedCell(bar); cell; cell = NextPrintedCell(cell))
        for (cAccord* b = cell->FirstBeat; b; b = b->Next)
            b->PrintX *= factor;
    bar.PrintBeatsWidth *= factor;
}

void SetSmallFont(const char* holderName, int size, bool italic)
{
    // An unknown holder name is skipped; otherwise the holder gets Arial at a fixed size and
    // style.
    TFontHolder* h = FontHolders.Find(QString::fromLatin1(holderName));
    if (!h)
        return;
    TMyFont f;
    f.Name = QStringLiteral("Arial");
    f.Size = size;
    f.Italic = italic;
    h->Assign(f);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Song, view and tracks

cPartition* PrintedSong()
{
    return CurrentSong.get();
}

bool PrintMultiTrack()
{
    return View().MultiTrack();
}

bool PrintShowNotation()
{
    return View().ShowNotation();
}

cPiste* PrintCurrentTrack()
{
    cPartition* song = PrintedSong();
    if (!song)
        return nullptr;
    // Tries the cursor cell's track first, then the track at the cursor's track number, then the
    // first track.
    if (song->Cursor.Cell && song->Cursor.Cell->Piste)
        return song->Cursor.Cell->Piste;
    if (cPiste* t = song->TrackAt(song->Cursor.TrackNo))
        return t;
    return song->FirstTrack;
}

// Mirrors the header's own conditions, so the line layout knows whether the header used its
// triplet/capo row.
bool PrintHeaderHasTripletOrCapo()
{
    const cPartition* song = PrintedSong();
    if (!PrintSettings.AffTriplet_Prt || !song)
        return false;
    if (song->Informations && song->Informations->TripletFeel)
        return true;
    const cPiste* track = PrintCurrentTrack();
    return !PrintMultiTrack() && track && track->Capo > 0;
}

double PrintTrackHeight(const cPiste& track, bool showNotation)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    // For six strings, for example: half the staff spacing + TrackBaseHeight + 5 x StringGap; the
    // string count is clamped to 1..MaxStrings.
    double h = PrintSettings.EspPortees_Prt / 2.0 + m.TrackBaseHeight
        + (std::clamp(track.StringCount, 1, cPiste::MaxStrings) - 1) * m.StringGap;
    if (showNotation)
        h += m.NotationExtraHeight;
    return h;
}

cMesurePiste* FirstPrintedCell(cMesure& bar)
{
    if (PrintMultiTrack()) {
        for (cMesurePiste* c = bar.FirstCell; c; c = c->NextInBar)
            if (c->Piste && c->Piste->ShownInMultitrack)
                return c;
        return nullptr;
    }
    const cPiste* track = PrintCurrentTrack();
    if (!track)
        return nullptr;
    for (cMesurePiste* c = bar.FirstCell; c; c = c->NextInBar)
        if (c->Piste == track)
            return c;
    return nullptr;
}

cMesurePiste* NextPrintedCell(cMesurePiste* cell)
{
    // The single-track view has no next cell, so every cell loop visits a single cell.
    if (!cell || !PrintMultiTrack())
        return nullptr;
    for (cMesurePiste* c = cell->NextInBar; c; c = c->NextInBar)
        if (c->Piste && c->Piste->ShownInMultitrack)
            return c;
    return nullptr;
}

double StaffPositionY(int position)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    // Each position step is half a StaffLineGap; trunc drops the fraction toward zero, so y is
    // always a whole number of millimetres.
    return m.StaffPositionBase - std::trunc(position * m.StaffLineGap / 2.0);
}

// ---------------------------------------------------------------------------------------------
// Metrics and scale

void PreparePrintMetrics()
{
    // Metrics are reset before the fixed small fonts and the spacing are set, so nothing is
    // carried over from an earlier run.
    PrintSettings.Metrics = TPrintMetrics();
    SetSmallFont("FontEff_Prt", 5, false);
    SetSmallFont("FontEffItalic_Prt", 6, true);
    SetSmallFont("FontValEff_Prt", 6, false);
    SetSmallFont("FontTriolet_Prt", 8, true);
    SetSmallFont("FontNumM_Prt", 6, false);
    UpdatePrintSpacing();
}

void UpdatePrintSpacing()
{
    TZoneImpression& p = PrintSettings;
    // b grows with CoefEspAff_Prt and is squared above 1: 5 gives 1.0 (beat unit 5 mm), 10 gives
    // 1.5 squared = 2.25 (11.25 mm), and 0 gives 0.5 (2.5 mm).
    double b = p.CoefEspAff_Prt / 10.0 + 0.5;
    if (b > 1)
        b *= b;
    // Each code not set below stays 0, which MinimumWidth treats as no minimum.
    p.WidthTable.assign(kWidthTableSize, 0.0);
    const auto set = [&table = p.WidthTable](std::initializer_list<int> codes, double width) {
        for (int c : codes)
            table[size_t(c)] = width;
    };
    set({12, 18, 24, 36, 48, 72}, 5 * b);
    set({64, 96, 144}, 6 * b);
    set({128, 192}, 7 * b);
    set({256, 288}, 8 * b);
    set({384, 512, 576}, 9 * b);
    set({768}, 10 * b);
    p.BeatUnit = 5 * b;
    p.BarLeadWidth = 5 * b;
    p.BarTrailWidth = 0;
}

double PrintProportionOf(int g)
{
    // For example, 20 gives 2.0 and -20 gives 1 / 2 = 0.5, so equal steps up and down are
    // reciprocal.
    if (g > 0)
        return g / 20.0 + 1.0;
    if (g < 0)
        return 1.0 / (-g / 20.0 + 1.0);
    return 1.0;
}

void ComputePrintScale()
{
    TZoneImpression& p = PrintSettings;
    // For example, 600 dpi at Proportion 1 gives 600 / 25.4 = 23.6 pixels per mm; Proportion 2
    // doubles that, so every layout millimetre prints twice as large.
    const double fallback = PrintCanvas ? PrintCanvas->FontPixelsPerInch() : 96.0;
    const double dpiX = PrintDpiX > 0 ? PrintDpiX : fallback;
    const double dpiY = PrintDpiY > 0 ? PrintDpiY : fallback;
    p.Proportion = PrintProportionOf(p.GlobalProportions_Prt);
    p.PxPerMm = dpiY / 25.4 * p.Proportion;
    p.PxPerMmX = dpiX / 25.4 * p.Proportion;
}

// ---------------------------------------------------------------------------------------------
// Bar measurement and line layout

void MeasureBarPrint(cMesure& bar)
{
    TZoneImpression& p = PrintSettings;
    const TPrintMetrics& m = p.Metrics;

    // The multitrack view always uses a factor of 2; the single-track view uses the CoefPImp
    // setting.
    double coef = PrintMultiTrack() ? 2.0 : p.CoefPImp;
    // A factor of zero or less (a damaged settings file) would make every width undefined:
    // such a factor gives every beat the same width.
    if (!(coef > 0))
        coef = 1.0;
    // A beat's width is BeatUnit x coef^-(log2(maxTicks / ticks)), so each halving relative to the
    // bar's longest beat divides the width by coef; for example, coef 2, longest beat 480 and beat
    // 120 give BeatUnit / 4.
    const double lnCoef = std::log(coef);

    bar.PrintBeatsWidth = 0;
    double maxTicks = 0;
    // The longest beat of any printed cell is the reference for every cell of the bar.
    for (cMesurePiste* cell = FirstPrintedCell(bar); cell; cell = NextPrintedCell(cell))
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next)
            maxTicks = std::max(maxTicks, b->Ticks);

    for (cMesurePiste* cell = FirstPrintedCell(bar); cell; cell = NextPrintedCell(cell)) {
        // Each cell's beats start at 0, and the bar's beat width is that of its widest cell.
        double x = 0;
        for (cAccord* b = cell->FirstBeat; b; b = b->Next) {
            b->PrintX = x;
            // A beat without length takes no room.
            if (b->Ticks > 0 && maxTicks > 0)
                x += p.BeatUnit * std::exp(-lnCoef * std::log(maxTicks / b->Ticks) / std::log(2.0));
        }
        bar.PrintBeatsWidth = std::max(bar.PrintBeatsWidth, x);
    }

    double ratio = 1.0;
    for (cMesurePiste* cell = FirstPrintedCell(bar); cell; cell = NextPrintedCell(cell))
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next) {
            // The last beat's gap runs to the end of the bar's beat width.
            const double next = b->Next ? b->Next->PrintX : bar.PrintBeatsWidth;
            const double gap = next - b->PrintX;
            const double need = MinimumWidth(b->Ticks);
            // ratio is the largest stretch any beat needs to reach its minimum width; for example,
            // a 5 mm minimum over a 2.5 mm gap gives 2, which doubles every x in the bar.
            if (need > 0 && gap > 0)
                ratio = std::max(ratio, need / gap);
        }
    if (ratio > 1.0)
        ScaleBar(bar, ratio);

    bar.PrintHeadWidth = 0;
    if (!bar.Prev)
        bar.PrintHeadWidth = m.FirstBarHead;
    // A repeat start replaces the first-bar head instead of adding to it; the first cell's staff
    // header is then added on top, and a closing repeat likewise replaces the last-bar tail.
    if (bar.RepeatStart)
        bar.PrintHeadWidth = m.RepeatHead;
    if (bar.FirstCell)
        bar.PrintHeadWidth += bar.FirstCell->StaffHeaderWidth(PrintShowNotation(), m.SignatureRoom);

    bar.PrintTailWidth = 0;
    if (!bar.Next)
        bar.PrintTailWidth = m.LastBarTail;
    if (bar.RepeatClose > 0)
        bar.PrintTailWidth = m.RepeatTail;
}

namespace {

// Draws one bar of one printed track of the line (steps of the line drawing).
void DrawLineCell(cMesure& bar, cMesurePiste& cell, int lineStart, int lineEnd, bool firstCell,
                  double x0, double& lowest)
{
    // Requires that the bar was measured in this line's run, because beat x values are shifted in
    // place below; lowest collects the lowest staff line for the multitrack bracket.
    TZoneImpression& p = PrintSettings;
    const TPrintMetrics& m = p.Metrics;
    const cPiste& track = *cell.Piste;
    const bool notation = PrintShowNotation();
    const double y = p.CurY;
    const int i = bar.Number;

    p.CurBar = i;
    // The tuning label appears only on bar 1, depends on the AffTriplet_Prt option like the capo
    // line, and is skipped for percussion tracks.
    if (i == 1 && p.AffTriplet_Prt && !track.Percussion)
        DrawTuningLabel(cell, x0);
    // Only the first bar of the line, and only in its first printed cell, gets a bar number.
    if (i == lineStart && firstCell && p.AffNum_Prt)
        DrawBarNumberPrint(i, x0);

    // Left sign: a repeat start, a double bar on bar 1, or a plain line at the line start; other
    // bars rely on the previous bar's right line.
    if (bar.RepeatStart)
        DrawRepeatSignPrint(cell, 1, y, x0);
    else if (i == 1)
        DrawDoubleBarPrint(cell, 1, y, x0);
    else if (i == lineStart)
        DrawBarLinePrint(cell, 1, 2, false, y, x0);

    if (bar.AlternateEnding > 0)
        DrawEndingBracketPrint(cell, i, bar.AlternateEnding, y, x0);
    // A time signature is drawn on bar 1 and wherever it differs from the previous bar's.
    if (i == 1 || !bar.Prev || bar.Prev->Numerator != bar.Numerator
        || bar.Prev->Denominator != bar.Denominator)
        DrawTimeSignaturePrint(cell, i, bar.Numerator, bar.Denominator, y, x0);
    DrawClefKeyPrint(i, cell, y, x0);

    // xb is where the beats begin. PrintBeatsWidth is shared by all cells of the bar, so only the
    // first cell shifts it, which turns it into the x where the beats end.
    const double xb = x0 + p.BarLeadWidth + bar.PrintHeadWidth;
    for (cAccord* b = cell.FirstBeat; b; b = b->Next)
        b->PrintX += xb;
    if (firstCell)
        bar.PrintBeatsWidth += xb;
    const double xe = bar.PrintBeatsWidth + p.BarTrailWidth + bar.PrintTailWidth;

    if (bar.RepeatClose > 0) {
        DrawRepeatSignPrint(cell, 2, y, xe);
    } else if (!bar.Next) {
        DrawDoubleBarPrint(cell, 2, y, xe);
    } else if (i == lineEnd) {
        DrawBarLinePrint(cell, 1, 1, false, y, xe);
    } else if (!bar.Next->RepeatStart) {
        const bool keyChange = notation && cell.NextInTrack && bar.Next->Key != bar.Key;
        DrawBarLinePrint(cell, 1, 1, bar.DoubleBar || keyChange, y, xe);
    }

    DrawStaffLinesPrint(cell, y, xe, x0);
    DrawTrackBarPrint(cell, i);

    const int strings = std::clamp(track.StringCount, 1, cPiste::MaxStrings);
    // The lowest line is the staff's bottom line in the notation view, otherwise the last string
    // line.
    const double low = notation ? y + m.StaffOffset + 4 * m.StaffLineGap
                                : y + (strings - 1) * m.StringGap;
    lowest = std::max(lowest, low);
    // The next cell is drawn one track height lower; DrawPrintSystem resets CurY for each bar.
    p.CurY += track.PrintHeight;
}

} // namespace

int DrawPrintSystem(int start, bool draw)
{
    cPartition* song = PrintedSong();
    TZoneImpression& p = PrintSettings;
    if (!song)
        return start;
    const int n = song->BarCount;
    if (start < 1 || start > n)
        return start;

    const double avail = PrintPageWidthPx / p.PxPerMmX - p.MargeGaucheLignes - p.MargeDroiteLignes;

    cMesure* startBar = song->BarAt(start);
    MeasureBarPrint(*startBar);
    double beats = startBar->PrintBeatsWidth;
    double fixed = FixedPart(*startBar);

    // Bars are added while the line has room (or until it holds ForceNbBars bars).
    int k = start;
    // The loop stops just after adding the bar that overflows; the step below removes it again
    // unless it is the line's only bar.
    while (k < n) {
        if (p.ForceNbBars > 0 && k - start + 1 >= p.ForceNbBars)
            break;
        cMesure* bar = song->BarAt(k + 1);
        MeasureBarPrint(*bar);
        beats += bar->PrintBeatsWidth;
        fixed += FixedPart(*bar);
        ++k;
        if (p.ForceNbBars <= 0 && beats + fixed > avail)
            break;
    }
    // For example, with avail 180 mm and bars 60 mm wide, three bars fit exactly (180 is not above
    // 180); the fourth overflows at 240 and is removed.
    if (p.ForceNbBars <= 0 && beats + fixed > avail && k > start) {
        const cMesure* bar = song->BarAt(k);
        beats -= bar->PrintBeatsWidth;
        fixed -= FixedPart(*bar);
        --k;
    }

    const double total = beats + fixed;
    const double ratio = total > 0 ? avail / total : 1.0;
    // Beats are stretched, or shrunk, so that beats + fixed fills avail. A last line that would
    // grow by more than 4/3 is left alone: 120 of 180 mm (1.5) keeps its width, while 150 of 180
    // (1.2) is stretched.
    if (!(k == n && ratio > 4.0 / 3.0)) {
        const double factor = beats > 0 ? (avail - fixed) / beats : 1.0;
        for (int i = start; i <= k; ++i)
            ScaleBar(*song->BarAt(i), factor);
    }

    PrintLineStartBar = start;
    // Without drawing, the line is only measured and scaled, which is all that page counting
    // needs.
    if (!draw)
        return k;

    const double top = p.CurY;
    double lowest = top;
    double x = 0;
    for (int i = start; i <= k; ++i) {
        cMesure& bar = *song->BarAt(i);
        double xe = x;
        bool firstCell = true;
        for (cMesurePiste* cell = FirstPrintedCell(bar); cell; cell = NextPrintedCell(cell)) {
            DrawLineCell(bar, *cell, start, k, firstCell, x, lowest);
            // Each cell sets xe to the bar's end; a bar with no printed cells keeps the current x.
            xe = bar.PrintBeatsWidth + p.BarTrailWidth + bar.PrintTailWidth;
            firstCell = false;
        }
        x = xe;
        p.CurY = top;
    }

    // In the multitrack view, a thick line left of the margin joins the top of the line to the
    // lowest staff line, bracketing the tracks.
    if (PrintMultiTrack() && PrintCanvas) {
        const TPrintMetrics& m = p.Metrics;
        Canvas& c = *PrintCanvas;
        c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid,
                           std::max(1, prt::W(2 * m.ThinBarLine))});
        const int bx = prt::AbsX(p.MargeGaucheLignes - 4 * m.ThinBarLine);
        c.MoveTo(bx, prt::Y(top));
        c.LineTo(bx, prt::Y(lowest) + 1);
    }
    return k;
}

void DrawPrintAreaFrame(double bottom, double top, double right, double left)
{
    if (!PrintCanvas)
        return;
    const TZoneImpression& p = PrintSettings;
    Canvas& c = *PrintCanvas;
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
    // The frame lies outside the current print area by the given margins, each divided by
    // Proportion like the area's own margins.
    const double pr = p.Proportion > 0 ? p.Proportion : 1.0;
    c.Rectangle(prt::AbsX(p.MargeGaucheLignes - left / pr), prt::Y(p.MargeHautePart - top / pr),
                prt::AbsX(prt::PageWidthMm() - p.MargeDroiteLignes + right / pr),
                prt::Y(prt::PageHeightMm() - p.MargeBassePart + bottom / pr));
}

// ---------------------------------------------------------------------------------------------
// The page loop

PrintRunResult RunPrintLayout(int fromPage, int toPage, int firstBar, PrintDocument* document,
                              bool drawAnything)
{
    PrintRunResult result;
    result.NextBar = firstBar;
    cPartition* song = PrintedSong();
    TZoneImpression& p = PrintSettings;
    // Without a positive scale nothing is laid out, and NextBar stays at firstBar.
    if (!song || !(p.PxPerMm > 0) || !(p.PxPerMmX > 0))
        return result;

    MarginKeeper kept;
    const double pr = p.Proportion > 0 ? p.Proportion : 1.0;

    // Print area.
    if (!p.FullPage) {
        // This is the page size in real millimetres, since pr cancels the Proportion in PxPerMmX;
        // the right and bottom margins are derived from it, the kept margins and Largeur_Prt /
        // Hauteur_Prt.
        p.MargeDroiteLignes = PrintPageWidthPx * pr / p.PxPerMmX + p.MargeDroiteLignes
            - p.MargeGaucheLignes - p.Largeur_Prt;
        p.MargeBassePart = PrintPageHeightPx * pr / p.PxPerMm + p.MargeBassePart
            - p.MargeHautePart - p.Hauteur_Prt;
        // Centring averages the two margins of each axis, so the area sits in the middle of the
        // page.
        if (p.Center_Prt) {
            const double lr = (p.MargeGaucheLignes + p.MargeDroiteLignes) / 2;
            const double tb = (p.MargeHautePart + p.MargeBassePart) / 2;
            p.MargeGaucheLignes = p.MargeDroiteLignes = lr;
            p.MargeHautePart = p.MargeBassePart = tb;
        }
    }

    // Track heights.
    const bool notation = PrintShowNotation();
    for (cPiste* t = song->FirstTrack; t; t = t->Next)
        t->PrintHeight = PrintTrackHeight(*t, notation);
    // Heights are stored on every track; the line height is the sum of the shown tracks in the
    // multitrack view, otherwise the current track's height.
    double lineHeight = 0;
    if (PrintMultiTrack()) {
        for (cPiste* t = song->FirstTrack; t; t = t->Next)
            if (t->ShownInMultitrack)
                lineHeight += t->PrintHeight;
    } else if (const cPiste* t = PrintCurrentTrack()) {
        lineHeight = t->PrintHeight;
    }

    // Margins become layout mm: 20 mm at Proportion 2 is 10 layout mm, which at twice the pixels
    // per mm still prints as 20 mm.
    p.MargeGaucheLignes /= pr;
    p.MargeDroiteLignes /= pr;
    p.MargeHautePart /= pr;
    p.MargeBassePart /= pr;
    const double top = p.MargeHautePart;
    const double usable = PrintPageHeightPx / p.PxPerMm - top - p.MargeBassePart;
    const TPrintMetrics& m = p.Metrics;

    const bool drawFrame = !p.FullPage && p.TracerCadre_Prt;
    // fromPage 0 means every page; a counting run (drawAnything false), or a run without a canvas,
    // draws nothing.
    const auto inRange = [&](int page) {
        return drawAnything && PrintCanvas
            && (fromPage == 0 || (page >= fromPage && page <= toPage));
    };
    const auto beginPage = [&]() {
        // NewPage is called only between drawn pages, never before the first one.
        if (result.PagesDrawn > 0 && document)
            document->NewPage();
        ++result.PagesDrawn;
    };
    const auto endPage = [&](int page, bool footer) {
        if (drawFrame)
            DrawPrintAreaFrame(kept.Bottom(), kept.Top(), kept.Right(), kept.Left());
        if (footer)
            DrawPageFooter(page);
    };

    int page = 1;
    bool draw = inRange(page);
    p.CurY = top;
    // Page 1 draws the header and the chord list; when it is skipped, the chord list height is
    // still computed so later pages break at the same bars.
    if (draw) {
        beginPage();
        DrawPageHeader();
        DrawChordListPrint();
    } else {
        p.ChordListHeight = ChordListHeightPrint();
    }
    // Lines start below the header: with top 10 and spacings 10 and 6, that is 10 + 55 + 5 + 3 =
    // 73 mm, or 65 without the triplet/capo row, plus the chord list height.
    p.CurY = top + 55 + p.Esp_Titre_Auteur_Prt / 2.0 + p.Esp_Auteur_Tab_Prt / 2.0;
    if (!PrintHeaderHasTripletOrCapo())
        p.CurY -= 8;
    p.CurY += p.ChordListHeight;

    const int n = song->BarCount;
    int bar = std::max(1, firstBar);
    while (bar <= n) {
        bar = DrawPrintSystem(bar, draw) + 1;
        p.CurY += lineHeight;
        // A page ends when the next line, less its base height, would pass the usable bottom while
        // bars remain; the next page starts 10 mm below the top.
        if (p.CurY + lineHeight - m.TrackBaseHeight > top + usable && bar <= n) {
            if (draw)
                endPage(page, true);
            p.CurY = top + 10;
            ++page;
            draw = inRange(page);
            if (draw)
                beginPage();
        }
    }
    // A one-page print gets no footer; with more pages, every drawn page gets one.
    if (draw)
        endPage(page, page > 1);

    result.NextBar = bar;
    result.PageCount = page;
    return result;
}

int PrintPages(int fromPage, int toPage, int firstBar, PrintDocument* document)
{
    BusyCursor busy;
    // Printing always uses zoom 1 and computes a fresh scale before the layout runs.
    PrintSettings.Zoom = 1.0;
    ComputePrintScale();
    return RunPrintLayout(fromPage, toPage, firstBar, document).NextBar;
}

int CountPrintPages()
{
    // Counts pages without drawing, using the scale already in PrintSettings.
    return RunPrintLayout(0, 0, 1, nullptr, false).PageCount;
}

// ---------------------------------------------------------------------------------------------
// Drawing helpers

namespace prt {

int X(double x)
{
    // X adds the left margin before converting; AbsX and W do not.
    return Round((x + PrintSettings.MargeGaucheLignes) * PrintSettings.PxPerMmX);
}

int AbsX(double x)
{
    return Round(x * PrintSettings.PxPerMmX);
}

int W(double mm)
{
    return Round(mm * PrintSettings.PxPerMmX);
}

int Y(double y)
{
    return Round(y * PrintSettings.PxPerMm);
}

double PageWidthMm()
{
    // Gives 0 when no scale is set, instead of dividing by zero.
    return PrintSettings.PxPerMmX > 0 ? PrintPageWidthPx / PrintSettings.PxPerMmX : 0;
}

double PageHeightMm()
{
    return PrintSettings.PxPerMm > 0 ? PrintPageHeightPx / PrintSettings.PxPerMm : 0;
}

namespace {

// The font of a print holder: the holder once the settings' fonts are applied, else the
// settings' record of that role, else the holder as it stands (the fixed small fonts).
void HolderFont(const char* holderName, QFont& font, QColor& colour)
{
    const QString name = QString::fromLatin1(holderName);
    const TFontHolder* h = FontHolders.Find(name);
    // Holders backed by settings are used only once the settings' fonts have been applied; until
    // then the settings' own record for the role is read, with the name matched
    // case-insensitively.
    if (h && (FontHolders.Applied || !h->IsSetting)) {
        font = h->Font;
        colour = h->Color();
        return;
    }
    for (int r = 0; r < PrintFontCount; ++r)
        if (name.compare(QString::fromLatin1(PrintFontRoles[r]), Qt::CaseInsensitive) == 0) {
            const TMyFont& f = PrintFont(PrintSettings, r);
            font = QFont(f.Name);
            font.setPointSize(std::max(1, f.Size));
            font.setBold(f.Bold);
            font.setItalic(f.Italic);
            colour = WinColorToQColor(f.Col);
            return;
        }
    font = QFont(QStringLiteral("Arial"));
    font.setPointSize(8);
    colour = Qt::black;
}

int ScaledPoints(double size)
{
    const TZoneImpression& p = PrintSettings;
    // For example, 10 points at Proportion 1.5 and Zoom 1 gives 15; the result is never below 1.
    return std::max(1, Round(size * p.Proportion * p.Zoom));
}

// Sets the print canvas font to a font holder's font and colour, at the scaled size that
// points makes of the holder's point size.
template <typename PointsOf>
void UseHolderPrintFont(const char* holderName, PointsOf points)
{
    if (!PrintCanvas)
        return;
    QFont font;
    QColor colour;
    HolderFont(holderName, font, colour);
    PrintCanvas->SetFont(font, colour);
    // points maps the holder's point size before scaling: UsePrintFont multiplies it (10 x 0.5 =
    // 5), and UsePrintFontDelta adds to it, keeping at least 1.
    PrintCanvas->SetFontSize(ScaledPoints(points(font.pointSize())));
    UseTextBrush();
}

} // namespace

void UsePrintFont(const char* holderName, double factor)
{
    UseHolderPrintFont(holderName, [factor](int size) { return size * factor; });
}

void UsePrintFontDelta(const char* holderName, int deltaPoints)
{
    UseHolderPrintFont(holderName, [deltaPoints](int size) { return std::max(1, size + deltaPoints); });
}

void UseMusicFont(double size)
{
    if (!PrintCanvas)
        return;
    CanvasFont f;
    f.Name = MusicFontFace;
    f.Size = ScaledPoints(size);
    f.Style = 0;
    f.Color = PrintLineColour;
    PrintCanvas->SetFont(f);
    // Music characters are drawn without a box behind them.
    PrintCanvas->SetBrushStyle(BrushStyle::Clear);
}

void UseTextBrush()
{
    if (!PrintCanvas)
        return;
    // With BlackBlocks, text sits on a white box that hides the lines behind it.
    if (Config && Config->BlackBlocks)
        PrintCanvas->SetBrush(CanvasBrush{Qt::white, BrushStyle::Solid});
    else
        PrintCanvas->SetBrushStyle(BrushStyle::Clear);
}

void UseLinePen(double widthMm)
{
    if (!PrintCanvas)
        return;
    // The width uses the vertical scale: 0.2 mm at 23.6 px/mm is 4.72, rounded to 5 px; it is
    // never below 1.
    PrintCanvas->SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, std::max(1, Y(widthMm))});
}

double TextWidthMm(const QString& text)
{
    if (!PrintCanvas || !(PrintSettings.PxPerMmX > 0))
        return 0;
    return PrintCanvas->TextWidth(text) / PrintSettings.PxPerMmX;
}

double TextHeightMm(const QString& text)
{
    if (!PrintCanvas || !(PrintSettings.PxPerMm > 0))
        return 0;
    return PrintCanvas->TextHeight(text) / PrintSettings.PxPerMm;
}

void FillBox(int left, int top, int right, int bottom)
{
    if (!PrintCanvas)
        return;
    PrintCanvas->SetBrush(CanvasBrush{PrintLineColour, BrushStyle::Solid});
    // The corners are put in order first, so either corner may be given first; the +1 takes in the
    // right and bottom points.
    PrintCanvas->FillRect(std::min(left, right), std::min(top, bottom), std::max(left, right) + 1,
                          std::max(top, bottom) + 1);
}

} // namespace prt
