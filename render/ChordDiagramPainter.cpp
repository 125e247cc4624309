/*
 * Holds the chord record shared across the program and paints it. The three public painters differ
 * only in the Size they pass to one routine, which derives a step of 5, 6 or 7 pixels and a set of
 * fixed offsets for each size. The number of strings comes from the track at the song's edit
 * cursor, so the same record draws narrower for a track with fewer strings. ComputeDiagramBarres
 * is separate from the painters: it reads only a fret array, a base fret and the BarreEnabled
 * flags. Its result has the same three barre arrays (fret, first string, last string) that
 * DrawDiagram reads from a record.
 */
#include "render/ChordDiagramPainter.h"

#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/Canvas.h"
#include "settings/LayoutSettings.h"

#include <algorithm>
#include <cmath>

TDiagramme CurrentDiagram;
std::array<bool, 6> BarreEnabled{};

void ResetDiagramRecord()
{
    TDiagramme& d = CurrentDiagram;
    d.Sharps = 1;
    d.Root = 12;
    d.Type = 0;
    d.Extension = 0;
    d.Bass = 0;
    d.MinusPlus = 0;
    d.Add = 0;
    d.Name.clear();
    d.Fifth = 0;
    d.Ninth = 0;
    d.Eleventh = 0;
    d.BaseFret = 1;
    // A fret of -1 means the string is not played, and DrawDiagram marks it with an x above the
    // grid; a fret of 0 draws the open-string ring instead.
    d.Frets.fill(-1);
    d.Fingers.fill(TDiagramme::NoFinger);
    d.BarreCount = 0;
    d.DegreeFlags.fill(1);
}

namespace {

// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4. Every centring below goes through it.
int Round(double v)
{
    return int(std::nearbyint(v));
}

enum class Size { Small, Medium, Large };

// The string count of the track under the edit cursor; six when there is none.
int CursorTrackStrings()
{
    if (CurrentSong) {
        // The clamp keeps the count within the record's per-string arrays, which DrawDiagram
        // indexes by string number.
        if (const cPiste* track = CurrentSong->TrackAt(CurrentSong->Cursor.TrackNo))
            return std::clamp(track->StringCount, 1, int(TDiagramme::StringCount));
    }
    return 6;
}

void Line(Canvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

QString FingerLabel(int finger)
{
    // Finger 0 shows "T", fingers 1 to 4 show their digit, and any other value shows a dash.
    if (finger == 0)
        return QStringLiteral("T");
    if (finger >= 1 && finger <= 4)
        return QString::number(finger);
    return QStringLiteral("-");
}

void DrawDiagram(Size size, const TDiagramme& d, Canvas& c, int x, int y, bool showName,
                 bool showFingers, const QColor& colour)
{
    const int s = size == Size::Small ? 5 : size == Size::Medium ? 6 : 7;
    const int gridTop = size == Size::Small ? y : size == Size::Medium ? y - 7 : y - 12;
    // gridBottom ends the string lines just below the sixth fret line. Small's last fret line is
    // gridTop + 25 = y + 25. Medium's is y - 7 + 30 = y + 23 and Large's is y - 12 + 35 = y + 23,
    // so both stop at y + 24.
    const int gridBottom = size == Size::Small ? y + 26 : y + 24;   // string lines end (excluded)
    const int fingerRow = size == Size::Small ? y + 26 : y + 24;

    // Texts keep their size on any device.
    const int savedPixelsPerInch = c.FontPixelsPerInch();
    c.SetFontPixelsPerInch(96);
    CanvasFont font;
    font.Name = QStringLiteral("Small Fonts");
    font.Size = 7;
    font.Style = 0;
    font.Color = colour;
    c.SetFont(font);
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{colour, BrushStyle::Clear});

    const int n = CursorTrackStrings();
    // A narrower track is centred in the six-string box. With n = 4 and s = 6 the offset is 6, and
    // Medium then moves it one pixel left, to x + 5. With n = 5 and s = 5 the offset is Round(2.5)
    // = 2.
    int x0 = x + Round((6 - n) * s / 2.0);
    if (size == Size::Medium)
        x0 -= 1;
    else if (size == Size::Large)
        x0 -= 2;
    const int w = (n - 1) * s;
    const int r = x0 + w;   // string 1
    // Strings are counted from the right: string 1 sits at r = x0 + w and string n at x0.
    auto stringX = [r, s](int k) { return r - (k - 1) * s; };

    // Six fret lines are drawn whatever n is, each reaching one pixel past the right-hand string
    // (x0 + w + 1).
    for (int i = 0; i < 6; ++i)
        Line(c, x0, gridTop + i * s, x0 + w + 1, gridTop + i * s);
    for (int k = 1; k <= n; ++k)
        Line(c, stringX(k), gridTop, stringX(k), gridBottom);

    const int base = d.BaseFret;
    int t = 0;
    // t raises the x and ring marks two pixels when the nut line is drawn at gridTop - 2, so that
    // they clear it.
    if (base == 1) {
        Line(c, x0, gridTop - 2, x0 + w + 1, gridTop - 2);
        t = 2;
    }

    for (int k = 1; k <= n; ++k) {
        const int f = d.Frets[size_t(k - 1)];
        const int xk = stringX(k);
        if (f == -1) {
            if (size == Size::Small) {
                Line(c, xk - 1, y - 4 - t, xk + 2, y - 1 - t);
                Line(c, xk + 1, y - 4 - t, xk - 2, y - 1 - t);
            } else if (size == Size::Medium) {
                Line(c, xk - 1, y - 12 - t, xk + 3, y - 8 - t);
                Line(c, xk + 2, y - 12 - t, xk - 2, y - 8 - t);
            } else {
                Line(c, xk - 2, y - 18 - t, xk + 3, y - 13 - t);
                Line(c, xk + 2, y - 18 - t, xk - 3, y - 13 - t);
            }
        } else if (f == 0) {
            if (size == Size::Small) {
                c.SetPixel(xk, y - 4 - t, colour);
                c.SetPixel(xk - 1, y - 3 - t, colour);
                c.SetPixel(xk, y - 2 - t, colour);
                c.SetPixel(xk + 1, y - 3 - t, colour);
            } else if (size == Size::Medium) {
                // A ring of eight pixels around (xk + 0.5, y - 10.5 - t).
                const int top = y - 12 - t;
                for (int dx : {0, 1}) {
                    c.SetPixel(xk + dx, top, colour);
                    c.SetPixel(xk + dx, top + 3, colour);
                }
                for (int dy : {1, 2}) {
                    c.SetPixel(xk - 1, top + dy, colour);
                    c.SetPixel(xk + 2, top + dy, colour);
                }
            } else {
                c.SetBrushStyle(BrushStyle::Clear);
                c.Ellipse(xk - 2, y - 18 - t, xk + 3, y - 13 - t);
            }
        } else if (f > 0) {
            // Rows count from the base fret: with base 5, fret 7 is row 3 and is drawn from y +
            // 2s.
            const int row = f - base + 1;
            const int yr = y + s * (row - 1);
            if (size == Size::Small) {
                for (int dy : {2, 3}) {
                    c.SetPixel(xk - 1, yr + dy, colour);
                    c.SetPixel(xk + 1, yr + dy, colour);
                }
            } else if (size == Size::Medium) {
                for (int dy : {-5, -4, -3}) {
                    c.SetPixel(xk - 1, yr + dy, colour);
                    c.SetPixel(xk + 1, yr + dy, colour);
                }
                c.SetPixel(xk - 2, yr - 4, colour);
                c.SetPixel(xk + 2, yr - 4, colour);
            } else {
                c.SetBrushStyle(BrushStyle::Solid);
                c.Ellipse(xk - 2, yr - 10, xk + 3, yr - 6);
                c.SetBrushStyle(BrushStyle::Clear);
            }
        }
    }

    // BarreCount is capped at MaxBarres before any of the barre arrays are indexed.
    const int barres = std::min<int>(d.BarreCount, TDiagramme::MaxBarres);
    for (int b = 0; b < barres; ++b) {
        // A barre spans from string a on the right to string e further left, in the same row the
        // dots use. The Small and Medium offsets repeat stringX with the step written in, and
        // Large's r - 7a + 9 equals r - 7(a - 1) + 2.
        const int row = d.BarreFrets[size_t(b)] - base + 1;
        const int a = d.BarreFirstStrings[size_t(b)];
        const int e = d.BarreLastStrings[size_t(b)];
        const int yr = y + s * (row - 1);
        if (size == Size::Small) {
            Line(c, r - 5 * (a - 1) + 1, yr + 2, r - 5 * (e - 1) - 2, yr + 2);
            Line(c, r - 5 * (a - 1) + 1, yr + 3, r - 5 * (e - 1) - 2, yr + 3);
        } else if (size == Size::Medium) {
            c.SetBrushStyle(BrushStyle::Solid);
            c.Rectangle(r - 6 * (a - 1) + 2, yr - 5, r - 6 * (e - 1) - 1, yr - 2);
            c.SetBrushStyle(BrushStyle::Clear);
            c.SetPixel(r - 6 * (a - 1) + 2, yr - 4, colour);
            c.SetPixel(r - 6 * (e - 1) - 2, yr - 4, colour);
        } else {
            c.SetBrushStyle(BrushStyle::Solid);
            c.Rectangle(r - 7 * a + 9, yr - 10, r - 7 * e + 6, yr - 6);
            c.SetBrushStyle(BrushStyle::Clear);
            for (int dy : {-9, -8}) {
                c.SetPixel(r - 7 * a + 9, yr + dy, colour);
                c.SetPixel(r - 7 * e + 5, yr + dy, colour);
            }
        }
    }

    // The base fret number is right-aligned 2 or 3 pixels left of the grid, beside the first row.
    // With base 1 the nut line appears instead.
    if (base > 1) {
        const QString number = QString::number(base);
        const int tw = c.TextWidth(number);
        if (size == Size::Small)
            c.TextOut(x0 - tw - 2, y - 2, number);
        else if (size == Size::Medium)
            c.TextOut(x0 - tw - 3, y - 9, number);
        else
            c.TextOut(x0 - tw - 3, y - 13, number);
    }

    int labelHeight = 0;
    // Labels are drawn only when both the caller and the record ask for them. Otherwise
    // labelHeight stays 0, and that value decides where the name goes.
    if (showFingers && d.ShowFingering != 0) {
        for (int k = 1; k <= n; ++k) {
            const QString label = FingerLabel(d.Fingers[size_t(k - 1)]);
            const int lw = c.TextWidth(label);
            c.TextOut(stringX(k) - Round(lw / 2.0), fingerRow, label);
            labelHeight = c.TextHeight(label);
        }
    }

    if (showName && !d.Name.isEmpty() && ScreenSettings.AffChordsName) {
        c.SetFontStyle(0);
        const int nw = c.TextWidth(d.Name);
        const int centre = x0 + Round(w / 2.0);
        // The name is centred under the grid. When finger labels were drawn it sits 9 pixels below
        // their row; otherwise it takes that row.
        c.TextOut(centre - Round(nw / 2.0), labelHeight > 0 ? fingerRow + 9 : fingerRow, d.Name);
    }

    c.SetFontPixelsPerInch(savedPixelsPerInch);
}

} // namespace

void DrawChordDiagramSmall(const TDiagramme& diagram, Canvas& canvas, int x, int y, bool showName,
                           bool showFingers, const QColor& colour)
{
    DrawDiagram(Size::Small, diagram, canvas, x, y, showName, showFingers, colour);
}

void DrawChordDiagramMedium(const TDiagramme& diagram, Canvas& canvas, int x, int y, bool showName,
                            bool showFingers, const QColor& colour)
{
    DrawDiagram(Size::Medium, diagram, canvas, x, y, showName, showFingers, colour);
}

void DrawChordDiagramLarge(const TDiagramme& diagram, Canvas& canvas, int x, int y, bool showName,
                           bool showFingers, const QColor& colour)
{
    DrawDiagram(Size::Large, diagram, canvas, x, y, showName, showFingers, colour);
}

DiagramBarres ComputeDiagramBarres(const std::array<int32_t, TDiagramme::StringCount>& frets,
                                   int baseFret, bool useChecks)
{
    DiagramBarres result;
    // Rows 1 to 5 from the base fret are tried in order, and the loop stops once MaxBarres barres
    // are found. A row with no string on its fret is skipped.
    for (int i = 1; i <= 5 && result.Count < TDiagramme::MaxBarres; ++i) {
        const int fret = baseFret + i - 1;
        if (std::none_of(frets.begin(), frets.end(), [fret](int32_t f) { return f == fret; }))
            continue;
        int counted = 0;
        int last = 0;
        // Example, with base 3 and frets 3, 3, 4, 5, 3 and then -1 for the rest. Row 1 (fret 3)
        // counts strings 1, 2 and 5, meets no lower fret, and so runs from string 1 to 5. Row 2
        // (fret 4) breaks at string 1, whose fret 3 is lower, and counts nothing.
        for (int s = 1; s <= TDiagramme::StringCount; ++s) {
            const int f = frets[size_t(s - 1)];
            if (f >= 0 && f < fret)
                break;   // a string nearer the nut ends the barre
            if (f == fret) {
                ++counted;
                last = s;
            }
        }
        bool barre;
        // BarreEnabled is indexed by the row number 1 to 5. With checks on, a single string
        // qualifies only when string 1 is not on that fret.
        if (!useChecks)
            barre = counted >= 2;
        else
            barre = BarreEnabled[size_t(i)] && (counted >= 2 || (counted == 1 && frets[0] != fret));
        if (!barre)
            continue;
        // FirstStrings is always 1, so each barre's span depends only on the farthest string met
        // on its row.
        result.Frets[size_t(result.Count)] = fret;
        result.FirstStrings[size_t(result.Count)] = 1;
        result.LastStrings[size_t(result.Count)] = last;
        ++result.Count;
    }
    return result;
}
