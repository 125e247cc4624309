/*
 * Prints chord diagrams on PrintCanvas, converting layout millimetres to pixels through AbsX and
 * Y. DrawChordDiagramPrint draws one fretboard grid with its muted and open marks, fretted dots,
 * barres, base-fret number, fingering row and chord name. ChordList places up to MaxPrintChords
 * diagrams from PrintChords in centred rows under the page header. It either draws them or only
 * measures the list, and both entry points use it. DrawChordListPrint also stores the height in
 * PrintSettings.ChordListHeight.
 */
#include "render/PrintChords.h"

#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/Canvas.h"
#include "render/PrintContext.h"
#include "settings/LayoutSettings.h"

#include <algorithm>
#include <cmath>

using namespace prt;

namespace {

// A line from (x1, y1) to (x2, y2) in layout mm whose end pixel is drawn too, one pixel
// further in the print preview (where the last pixel of a line is left out otherwise).
void Stroke(double x1, double y1, double x2, double y2)
{
    Canvas& c = *PrintCanvas;
    const int ex = AbsX(x2), ey = Y(y2);
    const int sx = AbsX(x1), sy = Y(y1);
    int dx = 0, dy = 0;
    if (PrintSettings.IsPreview) {
        dx = ex > sx ? 1 : ex < sx ? -1 : 0;
        dy = ey > sy ? 1 : ey < sy ? -1 : 0;
    }
    c.MoveTo(sx, sy);
    c.LineTo(ex + dx, ey + dy);
}

void Circle(double cx, double cy, double radius, bool filled)
{
    Canvas& c = *PrintCanvas;
    if (filled)
        c.SetBrush(CanvasBrush{PrintLineColour, BrushStyle::Solid});
    else
        c.SetBrushStyle(BrushStyle::Clear);
    // Canvas rectangles exclude Right and Bottom, so the +1 keeps the far edge of the circle. A
    // filled circle uses the line colour; the pen is left as the caller set it.
    c.Ellipse(AbsX(cx - radius), Y(cy - radius), AbsX(cx + radius) + 1, Y(cy + radius) + 1);
}

void DiagramFont(double f)
{
    Canvas& c = *PrintCanvas;
    const TZoneImpression& p = PrintSettings;
    CanvasFont font;
    font.Name = QStringLiteral("Arial");
    // 6 units scaled by the print proportion, zoom and chord size factor, never below 1.
    font.Size = std::max(1, Round(6 * p.Proportion * p.Zoom * f));
    font.Color = PrintLineColour;
    c.SetFont(font);
}

// The strings the list diagrams are drawn with: those of the printed track (the first printed
// track in the multitrack view).
cMesurePiste* ChordListCell(cPartition& song)
{
    if (cMesure* first = song.FirstBar)
        if (cMesurePiste* cell = FirstPrintedCell(*first))
            return cell;
    // Falls back to the first cell of the first track; null when there is none, and the diagram
    // then assumes six strings.
    return song.FirstTrack ? song.FirstTrack->FirstCell : nullptr;
}

int PrintChordCount()
{
    return std::min<int>(int(PrintChords.size()), MaxPrintChords);
}

} // namespace

double ChordSizeFactor(int s)
{
    // Symmetric scaling: s 40 gives 2.0 and s -40 gives 0.5, so opposite settings give reciprocal
    // factors.
    if (s > 0)
        return 1.0 + s / 40.0;
    if (s < 0)
        return 1.0 / (1.0 + std::abs(s) / 40.0);
    return 1.0;
}

int ChordListPerRow(double lineWidth, double size)
{
    // Each diagram takes its size plus a gap of two thirds of it. A 180 mm line with size 20 has a
    // step of 33.3 and fits 5; a step that is not positive gives 1.
    const double step = size + 2 * size / 3;
    if (!(step > 0))
        return 1;
    return std::max(1, int(std::trunc(lineWidth / step)));
}

void DrawChordDiagramPrint(cMesurePiste* cell, const TDiagramme& diagram, bool withName, double y,
                           double x)
{
    if (!PrintCanvas)
        return;
    const TZoneImpression& p = PrintSettings;
    Canvas& c = *PrintCanvas;
    const double f = ChordSizeFactor(p.ChordSize_Prt);
    const double r = p.Metrics.ChordDiagramUnit * f;
    // o is the string count of the cell's track, limited to 1..MaxStrings.
    const int o = cell && cell->Piste ? std::clamp(cell->Piste->StringCount, 1, cPiste::MaxStrings) : 6;
    const double g = r * (o - 1);
    // x is the centre of a six-string grid. Narrower grids are shifted right by half the missing
    // width, rounded, so they stay centred.
    const double lx = x - 2.5 * r + std::nearbyint((6 - o) * r / 2);
    // y is the bottom of the grid, five fret spaces below its top.
    const double ty = y - 5 * r;
    const int base = diagram.BaseFret;

    c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, std::max(1, Y(0.12))});
    c.SetBrushStyle(BrushStyle::Clear);
    for (int i = 0; i <= 5; ++i) {
        c.MoveTo(AbsX(lx), Y(ty + i * r));
        // The +1 on line ends keeps the end pixel of each fret and string line.
        c.LineTo(AbsX(lx + g) + 1, Y(ty + i * r));
    }
    for (int j = 0; j < o; ++j) {
        c.MoveTo(AbsX(lx + j * r), Y(ty));
        c.LineTo(AbsX(lx + j * r), Y(ty + 5 * r) + 1);
    }
    const bool nut = base <= 1;
    if (nut) {
        c.MoveTo(AbsX(lx), Y(ty - r / 3));
        c.LineTo(AbsX(lx + g) + 1, Y(ty - r / 3));
    }

    const double d = r / 3.5;
    const double m = nut ? r / 3 : 0;
    const int barres = std::clamp(int(diagram.BarreCount), 0, TDiagramme::MaxBarres);
    // String 1 is the rightmost column and string o the leftmost.
    const auto stringX = [&](int s) { return lx + (o - s) * r; };
    // Fret base sits halfway between the first two fret lines, and each higher fret one space
    // lower.
    const auto rowY = [&](int fret) { return ty + r / 2 + r * (fret - base); };
    const auto covered = [&](int s, int fret) {
        for (int b = 0; b < barres; ++b)
            if (diagram.BarreFrets[size_t(b)] == fret && diagram.BarreFirstStrings[size_t(b)] <= s
                && s <= diagram.BarreLastStrings[size_t(b)])
                return true;
        return false;
    };

    for (int s = 1; s <= o; ++s) {
        const int fret = diagram.Frets[size_t(s - 1)];
        const double xs = stringX(s);
        if (fret < 0) {
            Stroke(xs - d, ty - 3 * d - m, xs + d, ty - d - m);
            Stroke(xs - d, ty - d - m, xs + d, ty - 3 * d - m);
        } else if (fret == 0) {
            Circle(xs, ty - 2 * d - m, d, false);
        } else if (!covered(s, fret)) {
            Circle(xs, rowY(fret), d, true);
        }
    }

    for (int b = 0; b < barres; ++b) {
        const int fret = diagram.BarreFrets[size_t(b)];
        const int first = std::clamp(int(diagram.BarreFirstStrings[size_t(b)]), 1, o);
        const int last = std::clamp(int(diagram.BarreLastStrings[size_t(b)]), 1, o);
        if (fret <= 0)
            continue;
        const double cy = rowY(fret);
        const double x1 = stringX(last), x2 = stringX(first);
        c.SetBrush(CanvasBrush{PrintLineColour, BrushStyle::Solid});
        // A barre is a bar between its outermost strings, rounded by a filled circle at each end.
        c.FillRect(AbsX(std::min(x1, x2)), Y(cy - d), AbsX(std::max(x1, x2)) + 1, Y(cy + d) + 1);
        Circle(x1, cy, d, true);
        Circle(x2, cy, d, true);
    }

    if (base > 1) {
        DiagramFont(f);
        UseTextBrush();
        const QString text = QString::number(base);
        c.TextOut(AbsX(lx - 2 * r / 3) - c.TextWidth(text), Y(ty - r / 3), text);
    }

    double nameTop = ty + 5.25 * r;
    if (diagram.ShowFingering) {
        DiagramFont(f);
        UseTextBrush();
        double h = 0;
        for (int s = 1; s <= o; ++s) {
            const int finger = diagram.Fingers[size_t(s - 1)];
            const QString text = finger < 0 ? QStringLiteral("-")
                : finger == 0              ? QStringLiteral("T")
                                           : QString::number(finger);
            // Each finger is centred under its string: "-" when negative, "T" for 0.
            c.TextOut(AbsX(stringX(s)) - Round(c.TextWidth(text) / 2.0), Y(nameTop), text);
            h = std::max(h, TextHeightMm(text));
        }
        // The name is moved down by the tallest fingering text.
        nameTop += h;
    }

    if (withName && !diagram.Name.isEmpty() && p.AffChordsName_Prt) {
        UsePrintFont("FontAccDiag_Prt");
        UseTextBrush();
        c.TextOut(AbsX(lx + g / 2) - Round(c.TextWidth(diagram.Name) / 2.0), Y(nameTop),
                  diagram.Name);
    }
}

namespace {

// Lays out (and with draw, draws) the chord list; returns its height.
double ChordList(bool draw)
{
    cPartition* song = PrintedSong();
    const TZoneImpression& p = PrintSettings;
    const int count = PrintChordCount();
    if (!p.AffListChord_Prt || count == 0 || !song)
        return 0;
    const double f = ChordSizeFactor(p.ChordSize_Prt);
    const double size = p.Metrics.ChordDiagramUnit * 5 * f;
    const double gap = 2 * size / 3;
    // h is the bottom of the first row of diagrams, below the header; the header is 8 mm shorter
    // without a triplet or capo line.
    double h = p.MargeHautePart + 50 + p.Esp_Titre_Auteur_Prt / 4.0 + p.Esp_Auteur_Tab_Prt / 4.0;
    if (!PrintHeaderHasTripletOrCapo())
        h -= 8;
    const double t = PageWidthMm() - p.MargeGaucheLignes - p.MargeDroiteLignes;
    const int u = ChordListPerRow(t, size);
    // w is the index of the last row; for 7 chords at 5 per row, w is 1.
    const int w = (count - 1) / u;

    if (draw && PrintCanvas) {
        cMesurePiste* cell = ChordListCell(*song);
        for (int i = 0; i < count; ++i) {
            const int row = i / u;
            // Every row is full except the last, which holds the remainder: 2 for the 7 chords
            // above.
            const int inRow = row < w ? u : count - u * w;
            const int k = i - row * u + 1;
            // k counts from 1 in the row, so the row is centred on the line. With 3 diagrams, k 1,
            // 2 and 3 land one step left of the centre, on it and one step right.
            const double x = t / 2 + p.MargeGaucheLignes - (size + gap) * ((inRow + 1) / 2.0 - k);
            const double y = row * (5 * size / 3) + h;
            DrawChordDiagramPrint(cell, PrintChords[size_t(i)], true, y, x);
        }
    }
    // The height is counted from the first row's bottom: one row spacing per further row, plus 15
    // mm.
    return 5 * size / 3 * w + 15;
}

} // namespace

void DrawChordListPrint()
{
    PrintSettings.ChordListHeight = ChordList(true);
}

double ChordListHeightPrint()
{
    return ChordList(false);
}
