/*
 * Draws the fixed symbols of one track's bar on the shared PrintCanvas. X, Y and W turn layout
 * millimetres into device pixels, and sizes come from PrintSettings.Metrics. Lines and bars are
 * filled rectangles drawn by FillBlack, not pen strokes, so their thickness follows the metrics.
 * Double bars and repeat signs are built from DrawBarLinePrint calls, and repeat signs add dots
 * through DrawDotPrint. Each drawing routine except DrawDoubleBarPrint, which only calls
 * DrawBarLinePrint, returns at once when PrintCanvas is null. How deep the line area reaches
 * depends on StringsOf and on whether the standard staff is shown.
 */
#include "render/PrintSymbols.h"

#include "model/cPartition.h"
#include "render/Canvas.h"
#include "render/PrintContext.h"
#include "settings/LayoutSettings.h"
#include "settings/Notation.h"
#include "settings/TextLookup.h"

#include <algorithm>
#include <cstdlib>

using namespace prt;

namespace {

// The track's string count is clamped to 1..MaxStrings, so a StringCount of 0 counts as 1, and a
// cell without a track counts as 6.
int StringsOf(const cMesurePiste& cell)
{
    return cell.Piste ? std::clamp(cell.Piste->StringCount, 1, cPiste::MaxStrings) : 6;
}

// The lowest line of the track's line area.
double LowestLine(const cMesurePiste& cell, double y)
{
    // With the standard staff this is the staff's fifth line, StaffOffset plus four line gaps
    // below y. Otherwise it is the last string line: 6 strings with a StringGap of 2.75 give y +
    // 13.75.
    const TPrintMetrics& m = PrintSettings.Metrics;
    if (PrintShowNotation())
        return y + m.StaffOffset + 4 * m.StaffLineGap;
    return y + (StringsOf(cell) - 1) * m.StringGap;
}

void FillBlack(int left, int top, int right, int bottom)
{
    // Each call sets a solid brush of the line colour, and that brush stays set on the canvas for
    // later drawing.
    Canvas& c = *PrintCanvas;
    c.SetBrush(CanvasBrush{PrintLineColour, BrushStyle::Solid});
    c.FillRect(left, top, right, bottom);
}

double WeightOf(int weight)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    // Weight 2 gives the thick line, and any other value, not only 1, gives the thin one.
    return weight == 2 ? m.ThickBarLine : m.ThinBarLine;
}

// Key-signature staff positions, sharps and flats.
constexpr int kSharpPositions[7] = {38, 35, 39, 36, 33, 37, 34};
// Both tables hold staff positions for StaffPositionY, in the order the signs are drawn.
// DrawClefKeyPrint subtracts 2 from each entry when the track has an octave shift.
constexpr int kFlatPositions[7] = {34, 37, 33, 36, 32, 35, 31};

// Writes text with its centre at (cx, cy) in device pixels.
void CentredText(int cx, int cy, const QString& text)
{
    Canvas& c = *PrintCanvas;
    // Half the text's width and half its height are subtracted, each rounded, so the text box
    // centres on the point.
    c.TextOut(cx - Round(c.TextWidth(text) / 2.0), cy - Round(c.TextHeight(text) / 2.0), text);
}

} // namespace

int PrintOctaveShift(const cMesurePiste& cell)
{
    const cPartition* song = PrintedSong();
    // Returns 0 when no song is being printed or the cell has no track.
    return song && cell.Piste ? song->NotationOctaveShift(cell.Piste) : 0;
}

void DrawStaffLinesPrint(cMesurePiste& cell, double y, double xEnd, double xStart)
{
    if (!PrintCanvas)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    PrintCanvas->SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
    const int left = X(xStart);
    // One pixel is added to the right end so the pixel at xEnd is covered too.
    const int right = X(xEnd) + 1;
    // Thickness in pixels is the line weight passed through Y plus one, so a weight that gives 0
    // still draws one pixel.
    const int weight = Y(m.StaffLineWeight) + 1;
    for (int i = 1; i <= StringsOf(cell); ++i) {
        const int top = Y(y + (i - 1) * m.StringGap);
        FillBlack(left, top, right, top + weight);
    }
    // The five staff lines start StaffOffset below the first string line and lie StaffLineGap
    // apart.
    if (PrintShowNotation())
        for (int k = 1; k <= 5; ++k) {
            const int top = Y(y + m.StaffOffset + (k - 1) * m.StaffLineGap);
            FillBlack(left, top, right, top + weight);
        }
}

void DrawBarLinePrint(cMesurePiste& cell, int weight, int side, bool doubled, double y, double x)
{
    if (!PrintCanvas)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    const double w = WeightOf(weight);
    const int top = Y(y);
    // The bar runs from the first string line down to LowestLine, so with the standard staff it
    // spans both the tablature and the staff.
    const int bottom = Y(LowestLine(cell, y)) + 1;
    const int xx = X(x);
    // Side 2 draws to the right of x and returns early, so doubled has no effect there.
    if (side == 2) {
        FillBlack(xx, top, xx + W(w) + 1, bottom);
        return;
    }
    FillBlack(xx - W(w), top, xx + 1, bottom);
    // The second line is as wide as the first, W(w) plus one pixel, and its right edge sits W(w +
    // BarLineGap) pixels left of x.
    if (doubled)
        FillBlack(xx - W(w) - W(w + m.BarLineGap), top, xx - W(w + m.BarLineGap) + 1, bottom);
}

void DrawDotPrint(double radius, double cy, double cx)
{
    if (!PrintCanvas)
        return;
    Canvas& c = *PrintCanvas;
    c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{PrintLineColour, BrushStyle::Solid});
    // The bounding box spans the centre ± radius, with one pixel added on the right and at the
    // bottom.
    c.Ellipse(X(cx - radius), Y(cy - radius), X(cx + radius) + 1, Y(cy + radius) + 1);
}

void DrawDoubleBarPrint(cMesurePiste& cell, int kind, double y, double x)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    // The offset from the thick line to the thin one is the thick width plus the gap between them.
    const double step = m.ThickBarLine + m.BarLineGap;
    // Any kind other than 1 gives the closing form: a thick line ending at x and a thin line
    // ending step further left.
    if (kind == 1) {
        DrawBarLinePrint(cell, 2, 2, false, y, x);
        DrawBarLinePrint(cell, 1, 2, false, y, x + step);
    } else {
        DrawBarLinePrint(cell, 2, 1, false, y, x);
        DrawBarLinePrint(cell, 1, 1, false, y, x - step);
    }
}

void DrawRepeatSignPrint(cMesurePiste& cell, int kind, double y, double x)
{
    if (!PrintCanvas)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    // d sets the direction away from x: kind 1 builds rightwards and every other kind leftwards.
    const double d = kind == 1 ? 1.0 : -1.0;
    const int side = kind == 1 ? 2 : 1;
    const double step = m.ThickBarLine + m.BarLineGap;
    DrawBarLinePrint(cell, 2, side, false, y, x);
    DrawBarLinePrint(cell, 1, side, false, y, x + step * d);

    // The dot centre lies beyond the thin line by its width, RepeatDotDistance and one radius, so
    // the dot's edge stays RepeatDotDistance clear of the line.
    const double cx = x + step * d + (m.ThinBarLine + m.RepeatDotDistance + m.RepeatDotRadius) * d;
    // With six or more strings the dots go 1.5 and 3.5 gaps down, between the second and third and
    // between the fourth and fifth lines. Fewer strings use 0.5 and 2.5.
    if (StringsOf(cell) >= 6) {
        DrawDotPrint(m.RepeatDotRadius, y + 1.5 * m.StringGap, cx);
        DrawDotPrint(m.RepeatDotRadius, y + 3.5 * m.StringGap, cx);
    } else {
        DrawDotPrint(m.RepeatDotRadius, y + 0.5 * m.StringGap, cx);
        DrawDotPrint(m.RepeatDotRadius, y + 2.5 * m.StringGap, cx);
    }
    if (PrintShowNotation()) {
        // The staff dots lie 1.5 and 2.5 gaps below the staff's top line, in the spaces on either
        // side of its third line.
        DrawDotPrint(m.StaffRepeatDotRadius, y + m.StaffOffset + 1.5 * m.StaffLineGap, cx);
        DrawDotPrint(m.StaffRepeatDotRadius, y + m.StaffOffset + 2.5 * m.StaffLineGap, cx);
    }

    // Only a closing sign shows its count, and only when it is above 1: a RepeatClose of 3 writes
    // "3x".
    if (kind == 2 && cell.Mesure && cell.Mesure->RepeatClose > 1) {
        Canvas& c = *PrintCanvas;
        UsePrintFont("FontRenv_Prt");
        c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
        c.SetBrush(CanvasBrush{Qt::white, BrushStyle::Solid});
        const QString text = QString::number(int(cell.Mesure->RepeatClose)) + QLatin1Char('x');
        // The count's right edge is at x, and it is centred vertically RepeatCountRise above the
        // first string line, on a white brush.
        c.TextOut(X(x) - c.TextWidth(text), Y(y - m.RepeatCountRise) - Round(c.TextHeight(text) / 2.0),
                  text);
    }
}

QString EndingLabelPrint(int bar, int ending)
{
    // The first ending is always labelled "1", without consulting the song.
    if (ending == 1)
        return QStringLiteral("1");
    const cPartition* song = PrintedSong();
    const int passes = song ? RepeatPassCount(*song, song->BarAt(bar)) : 1;
    QString label = QString::number(passes);
    // With 3 passes, ending 2 gives "3", the "Repet-A" text and "2", while ending 3 gives just
    // "3". Without a printed song, passes is 1.
    if (passes != ending)
        label += QLatin1Char(' ') + TranslateKey(QStringLiteral("Repet-A")) + QLatin1Char(' ')
            + QString::number(ending);
    return label;
}

void DrawEndingBracketPrint(cMesurePiste& cell, int bar, int ending, double y, double x)
{
    if (!PrintCanvas)
        return;
    const TZoneImpression& p = PrintSettings;
    const TPrintMetrics& m = p.Metrics;
    Canvas& c = *PrintCanvas;
    // The bracket's base sits above y by the tablature's depth plus half of EspPortees_Prt. For 6
    // strings at 2.75 mm that is 13.75 mm plus half that spacing.
    const double top = y - ((StringsOf(cell) - 1) * m.StringGap + p.EspPortees_Prt / 2.0);
    UseLinePen(m.EndingBracketPen);
    // A vertical stroke rises EndingBracketHeight from the base, then a horizontal stroke runs
    // EndingBracketLength to the right.
    c.MoveTo(X(x), Y(top));
    c.LineTo(X(x), Y(top - m.EndingBracketHeight));
    c.LineTo(X(x + m.EndingBracketLength), Y(top - m.EndingBracketHeight));

    UsePrintFont("FontRenv_Prt");
    c.SetFontStyle(0);
    UseTextBrush();
    // The label starts 0.8 mm right of x and 0.3 mm below the bracket's top stroke.
    c.TextOut(X(x + 0.8), Y(top - m.EndingBracketHeight + 0.3), EndingLabelPrint(bar, ending));
}

void DrawTimeSignaturePrint(cMesurePiste& cell, int bar, int numerator, int denominator, double y,
                            double x)
{
    if (!PrintCanvas)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    UseMusicFont(25);
    // The pen is cleared while the digits are written and set back to solid at the end.
    c.SetPenStyle(PenStyle::Clear);
    UseTextBrush();
    double cx = x + m.SignatureOffset + 1.5;
    // A repeat start takes precedence over the first-bar offset, so bar 1 opening a repeat uses
    // RepeatHead.
    if (cell.Mesure && cell.Mesure->RepeatStart)
        cx += m.RepeatHead;
    else if (bar == 1)
        cx += m.FirstBarHead;
    const int n = StringsOf(cell);
    // The numerator is centred a quarter of the way down the string lines and the denominator
    // three quarters down. With 6 strings that is 1.25 and 3.75 gaps below y.
    CentredText(X(cx), Y(y + (n - 1) / 4.0 * m.StringGap), QString::number(numerator));
    CentredText(X(cx), Y(y + (3.0 * n - 3) / 4.0 * m.StringGap), QString::number(denominator));
    c.SetPenStyle(PenStyle::Solid);
}

void DrawClefKeyPrint(int bar, cMesurePiste& cell, double y, double x)
{
    if (!PrintCanvas || !PrintShowNotation() || !cell.Mesure || !cell.Piste)
        return;
    const cMesure* prevBar = cell.PrevInTrack ? cell.PrevInTrack->Mesure : nullptr;
    const int key = cell.Mesure->Key;
    // Nothing is drawn when the previous cell's bar has the same key. With no previous cell, the
    // clef and key are always drawn.
    if (prevBar && prevBar->Key == key)
        return;

    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const bool percussion = cell.Piste->Percussion;
    const int shift = PrintOctaveShift(cell);
    const double staffTop = y + m.StaffOffset;
    double keyStart = x + 3.0;

    c.SetBrushStyle(BrushStyle::Clear);
    // Only the first cell of the track draws a clef. Its glyph and centre line are chosen by
    // percussion first, then by a non-zero octave shift.
    if (!prevBar) {
        UseMusicFont(25);
        QString clef = QStringLiteral(":");
        double centre = staffTop + m.StaffLineGap * 3;
        if (percussion) {
            clef = QStringLiteral("]");
            centre = staffTop + m.StaffLineGap * 2;
        } else if (shift != 0) {
            clef = QStringLiteral(";");
            centre = staffTop + m.StaffLineGap * 1;
        }
        const double left = x + 3.0 + (cell.Mesure->RepeatStart ? 1.0 : 0.0);
        c.TextOut(X(left), Y(centre) - Round(c.TextHeight(clef) / 2.0), clef);
        // After a clef, the key signature starts 6.5 mm right of the clef's left edge instead of 3
        // mm after x.
        keyStart = left + 6.5;
    }
    // Percussion tracks get no key signature.
    if (percussion)
        return;

    UseMusicFont(20);
    const int k = std::abs(key);
    // After a key change the loop runs to the larger of the two counts. Positions past the new
    // key's count get the glyph "F" instead of the new key's glyph.
    const int count = prevBar ? std::max(k, std::abs(int(prevBar->Key))) : k;
    const int* table = key > 0 ? kSharpPositions : kFlatPositions;
    const int lower = shift != 0 ? 2 : 0;
    // At most 7 signs are drawn, each 2 mm right of the one before.
    for (int i = 1; i <= std::min(count, 7); ++i) {
        QString glyph = QStringLiteral("F");
        if (i <= k)
            glyph = key > 0 ? QStringLiteral("D") : QStringLiteral("E");
        const double cy = y + StaffPositionY(table[i - 1] - lower);
        c.TextOut(X(keyStart + 2.0 * (i - 1)), Y(cy) - Round(c.TextHeight(glyph) / 2.0), glyph);
    }
}

void DrawBarNumberPrint(int bar, double x)
{
    if (!PrintCanvas || !PrintSettings.AffNum_Prt)
        return;
    Canvas& c = *PrintCanvas;
    UsePrintFont("FontNumM_Prt");
    UseTextBrush();
    // Only drawn when AffNum_Prt is set. The number is centred on x with its bottom edge at CurY -
    // 1 mm.
    const QString text = QString::number(bar);
    c.TextOut(X(x) - Round(c.TextWidth(text) / 2.0),
              Y(PrintSettings.CurY - 1) - c.TextHeight(text), text);
}
