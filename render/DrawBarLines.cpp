/*
 * Draws what opens and closes each bar cell of a track from a BarDrawContext: the clef and key
 * signature, the time signature, and the bar lines with repeat and ending marks. Each function
 * compares the cell's bar with the bar of the previous cell (PrevInTrack) or the next cell
 * (NextInTrack). That comparison decides whether a signature repeats, whether the cell ends its
 * line and whether a key change needs an extra line. The two signature functions share one font
 * and colour set-up and start at SignatureStart. DrawRepeatMarks saves the canvas state before its
 * changes and restores it afterwards.
 */
#include "render/DrawBarLines.h"

#include "model/cPartition.h"
#include "render/BarDrawingContext.h"
#include "render/DrawHelpers.h"
#include "settings/Notation.h"
#include "settings/TextLookup.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace bardraw {

namespace {

// Staff positions of the accidentals 1..7 of a key signature (treble clef).
constexpr std::array<int, 7> SharpPositions{38, 35, 39, 36, 33, 37, 34};
constexpr std::array<int, 7> FlatPositions{34, 37, 33, 36, 32, 35, 31};

// The canvas set-up shared by the key and time signatures.
void SignatureSetup(Canvas& c)
{
    SetMusicFont(c, 23);
    c.SetFontColor(HolderColour("FontSign"));
    c.SetBrush(CanvasBrush{Colour(ScreenSettings.ColBackG), BrushStyle::Clear});
    c.SetPenColor(Colour(ScreenSettings.ColRythm));
}

} // namespace

void DrawKeySignature(BarDrawContext& ctx)
{
    const cMesurePiste* prev = ctx.Cell.PrevInTrack;
    const bool first = prev == nullptr;
    // Without the notation staff nothing is drawn. It is also skipped when the previous cell's bar
    // has the same key; a previous cell with no bar draws the signature again.
    if (!ctx.ShowNotation)
        return;
    if (!first && prev->Mesure && prev->Mesure->Key == ctx.Bar.Key)
        return;

    Canvas& c = ctx.C;
    const TParamEcran& p = ScreenSettings;
    SignatureSetup(c);
    const int shift = ctx.OctaveShift;
    const int xs = SignatureStart(ctx);

    int clefWidth = 0;
    // The clef is centred on StaffTop + 7 * d, so d picks its height for percussion, for an
    // unshifted track and for a shifted one. clefWidth then moves the accidentals 18 pixels to the
    // right of the clef.
    if (first) {
        QString clef;
        int d;
        if (ctx.Track.Percussion) {
            clef = QStringLiteral("]");
            d = 2;
        } else if (shift == 0) {
            clef = QStringLiteral(":");
            d = 3;
        } else {
            clef = QStringLiteral(";");
            d = 1;
        }
        const int h = c.TextHeight(clef);
        c.TextOut(xs + 4, p.StaffTop + 7 * d - Round(h / 2.0), clef);
        clefWidth = 18;
    }

    // Percussion tracks get a clef and never any accidentals.
    if (ctx.Track.Percussion)
        return;

    SetMusicFont(c, 19);
    const int key = ctx.Bar.Key;
    const int n = std::min(std::abs(key), 7);
    // Without a previous bar, prevKey equals key, so m == n and no naturals are drawn.
    const int prevKey = first || !prev->Mesure ? key : prev->Mesure->Key;
    const int m = std::min(std::abs(prevKey), 7);
    const auto& row = key > 0 ? SharpPositions : FlatPositions;
    // The naturals cancel the previous key's accidentals, so they stand where those stood.
    const auto& cancelRow = prevKey > 0 ? SharpPositions : FlatPositions;
    // With OctaveShift 12, every accidental's staff position is reduced by 2 before StaffStepY
    // turns it into a y.
    const int correction = shift == 12 ? -2 : 0;
    const int h = c.TextHeight(QStringLiteral("F"));
    // Example, going from three sharps to one flat: n = 1 and m = 3. Step i = 1 draws the flat
    // glyph at FlatPositions[0]; i = 2 and 3 draw naturals at SharpPositions[1] and [2]. Each
    // symbol stands 6 pixels right of the one before.
    for (int i = 1; i <= std::max(n, m); ++i) {
        QString symbol;
        int position;
        if (i > n) {
            symbol = QStringLiteral("F");
            position = cancelRow[size_t(i - 1)];
        } else {
            symbol = key >= 0 ? QStringLiteral("D") : QStringLiteral("E");
            position = row[size_t(i - 1)];
        }
        const int y = StaffStepY(position + correction) - Round(h / 2.0);
        c.TextOut(xs + 2 + clefWidth + 6 * i, y, symbol);
    }
}

void DrawTimeSignature(BarDrawContext& ctx)
{
    const cMesurePiste* prev = ctx.Cell.PrevInTrack;
    // The time signature is drawn in the first cell and wherever the previous bar is missing or
    // differs in numerator or denominator. It does not depend on the notation staff being shown.
    if (prev && prev->Mesure && prev->Mesure->Numerator == ctx.Bar.Numerator
        && prev->Mesure->Denominator == ctx.Bar.Denominator)
        return;

    Canvas& c = ctx.C;
    const TParamEcran& p = ScreenSettings;
    SignatureSetup(c);
    const int xs = SignatureStart(ctx);
    // With TabTop 100 and TabBottom 160, the numerator is centred on y 115 and the denominator on
    // y 145, both around x = xs + 14.
    const int yn = p.TabTop + Round((p.TabBottom - p.TabTop) / 4.0);
    const int yd = p.TabTop + Round(3.0 * (p.TabBottom - p.TabTop) / 4.0);

    const QString numerator = QString::number(ctx.Bar.Numerator);
    const QString denominator = QString::number(ctx.Bar.Denominator);
    c.TextOut(xs + 14 - Round(c.TextWidth(numerator) / 2.0),
              yn - Round(c.TextHeight(numerator) / 2.0), numerator);
    c.TextOut(xs + 14 - Round(c.TextWidth(denominator) / 2.0),
              yd - Round(c.TextHeight(denominator) / 2.0), denominator);
}

void DrawRepeatMarks(BarDrawContext& ctx)
{
    Canvas& c = ctx.C;
    const TParamEcran& p = ScreenSettings;
    SaveCanvasState(c);

    const QColor colour = Colour(p.ColRythm);
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{colour, BrushStyle::Solid});
    UseHolderFont(c, "FontRenv");

    // Bar lines run from TabTop to one pixel below the notation staff when it is shown, otherwise
    // one pixel below the tablature.
    const int bottom = (ctx.ShowNotation ? p.StaffBottom : p.TabBottom) + 1;
    auto barLine = [&](int x) { c.Rectangle(x, p.TabTop, x + 1, bottom); };
    auto dots = [&](int xd) {
        const int tm = Round((p.TabTop + p.TabBottom) / 2.0);
        c.Ellipse(xd - 2, tm - 7, xd + 3, tm - 2);
        c.Ellipse(xd - 2, tm + 3, xd + 3, tm + 8);
        if (ctx.ShowNotation) {
            const int sm = Round((p.StaffTop + p.StaffBottom) / 2.0);
            c.Ellipse(xd - 1, sm - 5, xd + 3, sm - 1);
            c.Ellipse(xd - 1, sm + 2, xd + 3, sm + 6);
        }
    };

    const cMesurePiste* next = ctx.Cell.NextInTrack;
    const cMesure* nextBar = next ? next->Mesure : nullptr;
    const bool firstCell = ctx.Cell.PrevInTrack == nullptr;
    const bool lastCell = next == nullptr;
    const bool keyChange = ctx.ShowNotation && nextBar && nextBar->Key != ctx.Bar.Key;

    const int x0 = ctx.BarLeft;
    barLine(x0);
    // A repeat start or the track's first cell adds lines at x0 + 1 and x0 + 3, leaving x0 + 2
    // open. Repeat dots go 8 pixels to the right.
    if (ctx.Bar.RepeatStart || firstCell) {
        barLine(x0 + 1);
        barLine(x0 + 3);
    }
    if (ctx.Bar.RepeatStart)
        dots(x0 + 8);

    // A cell ends its line when there is no next bar or the next bar's PosX is smaller, meaning it
    // wrapped. Only then is a right-hand line drawn at BarRight; otherwise xe is the next cell's
    // left edge, where that cell draws its own line at its BarLeft.
    const bool lastInLine = !nextBar || nextBar->PosX < ctx.Bar.PosX;
    const int xe = lastInLine ? ctx.BarRight
                              : Round(nextBar->PosX) + p.MargeGaucheLignes + ctx.Xo;
    if (lastInLine)
        barLine(xe);
    // Repeat closes and the track's last cell get lines at xe - 1 and xe - 3. A double bar, or a
    // key change in the next bar while notation is shown, gets a single line at xe - 2.
    if (ctx.Bar.RepeatClose > 0 || lastCell || ctx.Bar.DoubleBar || keyChange) {
        if (ctx.Bar.RepeatClose > 0 || lastCell) {
            barLine(xe - 1);
            barLine(xe - 3);
        } else {
            barLine(xe - 2);
        }
    }

    if (ctx.Bar.RepeatClose > 0) {
        const int xd = xe - 8;
        dots(xd);
        // Counts above 1 are written as, for example, "3x" 15 pixels above the tablature, on a
        // solid background-coloured brush.
        if (ctx.Bar.RepeatClose > 1) {
            c.SetBrush(CanvasBrush{Colour(p.ColBackG), BrushStyle::Solid});
            c.TextOut(xd - 2, p.TabTop - 15, QString::number(ctx.Bar.RepeatClose) + QStringLiteral("x"));
        }
    }

    if (ctx.Bar.AlternateEnding > 0) {
        const int xa = ctx.BarLeft;
        c.SetPen(CanvasPen{Black, PenStyle::Solid, 1});
        c.MoveTo(xa, p.TabTop - 30);
        c.LineTo(xa, p.TabTop - 47);
        c.LineTo(xa + 38, p.TabTop - 47);

        // Without a song the pass number is 1. When the ending's own number differs from the pass,
        // the label becomes the pass, then the text looked up for "Repet-A", then the ending
        // number.
        const int pass = ctx.Song ? RepeatPassCount(*ctx.Song, &ctx.Bar) : 1;
        QString label = QString::number(pass);
        if (ctx.Bar.AlternateEnding != pass)
            label += QStringLiteral(" ") + TranslateKey(QStringLiteral("Repet-A")) + QStringLiteral(" ")
                + QString::number(ctx.Bar.AlternateEnding);
        c.SetBrushStyle(BrushStyle::Clear);
        // The label font is fixed at 96 pixels per inch, as in the chord diagrams. The previous
        // value is put back before the canvas is restored.
        const int pixelsPerInch = c.FontPixelsPerInch();
        c.SetFontPixelsPerInch(96);
        CanvasFont f;
        f.Name = QStringLiteral("Arial");
        f.Size = 9;
        f.Style = 0;
        f.Color = Black;
        c.SetFont(f);
        c.TextOut(xa + 4, p.TabTop - 30 - c.TextHeight(label), label);
        c.SetFontPixelsPerInch(pixelsPerInch);
    }

    RestoreCanvasState(c);
}

} // namespace bardraw
