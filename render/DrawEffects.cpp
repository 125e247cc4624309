/*
 * Paints the effect marks of tablature beats and notes on a BarDrawContext's canvas. These are
 * pixel-drawn bends, trills and vibrato waves, slurs with hammer-on and pull-off labels, slide
 * lines, grace notes, harmonic and accent texts, tremolo marks and strokes. DrawNoteEffects is the
 * entry point for one note and hands off to the trill, harmonic, bend, slur, slide, grace and
 * staccato drawing; the per-beat functions each take the beat's x. Most helpers wrap their canvas
 * changes in SaveCanvasState and RestoreCanvasState; the vibrato and staccato helpers only set
 * pixels. Slurs, slides and wave counts look ahead along the beat's Next chain to find where a
 * mark ends.
 */
#include "render/DrawEffects.h"

#include "model/cPartition.h"
#include "render/BarDrawingContext.h"
#include "render/DrawHelpers.h"
#include "settings/Notation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bardraw {

namespace {

// A run of pixels from (X1, Y1) to (X2, Y2), both included; horizontal, vertical or a single
// pixel.
struct Run {
    int X1, Y1, X2, Y2;
};

Run P(int x, int y)
{
    return Run{x, y, x, y};
}

Run R(int x1, int y1, int x2, int y2)
{
    return Run{x1, y1, x2, y2};
}

// Precondition: type must be 1 to 5, the only indexes into shapes once 1 is subtracted.
// DrawBendCurve tests this range before calling.
const std::vector<Run>& BendShape(int type)
{
    // Offsets are added to the (x, y) given to SetPixels, with y growing downwards as on the
    // canvas.
    static const std::vector<Run> shapes[5] = {
        {P(0, 9), P(1, 9), P(2, 8), P(3, 8), P(4, 7), P(5, 6), P(5, 5), P(6, 4), P(6, 3), P(6, 2),
         P(6, 1), P(6, 0), P(4, 2), P(5, 1), P(7, 1), P(8, 2)},
        {P(0, 9), P(1, 9), P(2, 8), P(2, 7), P(3, 6), P(3, 5), P(3, 4), P(3, 3), P(3, 2), P(3, 1),
         P(3, 0), P(4, 0), P(5, 0), P(6, 1), P(6, 2), R(7, 3, 7, 10), P(5, 8), P(6, 9), P(8, 9),
         P(9, 8)},
        {P(0, 9), P(1, 9), P(2, 8), P(2, 7), R(3, 6, 3, 0), P(4, 0), P(5, 1), P(5, 2), R(6, 3, 6, 9),
         P(7, 9), P(8, 9), P(9, 8), P(9, 7), R(10, 6, 10, 0), P(8, 2), P(9, 1), P(11, 1), P(12, 2)},
        {P(0, 11), P(0, 10), P(0, 8), P(0, 7), P(0, 5), P(0, 4), R(0, 2, 12, 2), P(10, 0), P(11, 1),
         P(11, 3), P(10, 4)},
        {P(0, 11), P(0, 10), P(0, 8), P(0, 7), P(0, 5), P(0, 4), R(0, 2, 6, 2), P(7, 3), P(8, 3),
         P(9, 4), P(9, 5), R(10, 6, 10, 11), P(8, 9), P(9, 10), P(12, 9), P(11, 10)},
    };
    return shapes[type - 1];
}

void SetPixels(Canvas& c, int x, int y, const std::vector<Run>& runs, const QColor& colour)
{
    for (const Run& r : runs) {
        // Each axis steps by -1, 0 or 1 until the end point is reached, so both ends are drawn.
        // R(3, 6, 3, 0), for example, sets seven pixels from y 6 up to y 0.
        const int dx = r.X2 > r.X1 ? 1 : r.X2 < r.X1 ? -1 : 0;
        const int dy = r.Y2 > r.Y1 ? 1 : r.Y2 < r.Y1 ? -1 : 0;
        int px = r.X1, py = r.Y1;
        for (;;) {
            c.SetPixel(x + px, y + py, colour);
            if (px == r.X2 && py == r.Y2)
                break;
            px += dx;
            py += dy;
        }
    }
}

void Line(Canvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// "Small Fonts" (or another face) of a size, style none, in a colour.
void SetTextFont(Canvas& c, const QString& name, int size, const QColor& colour, unsigned style = 0)
{
    CanvasFont f;
    f.Name = name;
    f.Size = size;
    f.Style = style;
    f.Color = colour;
    c.SetFont(f);
}

const QString SmallFonts = QStringLiteral("Small Fonts");

// The text of a following note for the slur and slide: its fret, "x" when dead, empty
// otherwise.
QString PlainFretText(const cNote* note)
{
    if (!note)
        return QString();
    if (note->Type == NoteNormal)
        return QString::number(int(note->Fret));
    if (note->Type == NoteDead)
        return QStringLiteral("x");
    return QString();
}

// The first following beat of the cell whose slot on string s is normal or dead.
const cAccord* NextStruckBeat(const cAccord& beat, int s)
{
    for (const cAccord* b = beat.Next; b; b = b->Next) {
        const cNote* n = b->Note(s);
        if (n && (n->Type == NoteNormal || n->Type == NoteDead))
            return b;
    }
    return nullptr;
}

bool IsNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    // Besides a successful toInt, the text must equal its trimmed form, so " 5" or "5 " does not
    // count as a number.
    return ok && !text.trimmed().isEmpty() && text.trimmed() == text;
}

// Number of wave periods between this beat and the next: max(1, trunc(round(offset x stretch)
// / period) - less), or fallback without a next beat.
int WaveCount(const BarDrawContext& ctx, const cAccord& beat, int period, int less, int fallback)
{
    if (!beat.Next)
        return fallback;
    // Example: the next beat is 40 layout units on and Stretch is 1.5, so width is 60. Period 6
    // and less 3 give 10 - 3 = 7, and a very short gap still yields 1.
    const int width = Round((beat.Next->LayoutX - beat.LayoutX) * ctx.Stretch);
    return std::max(1, width / period - less);
}

void DrawTrill(BarDrawContext& ctx, const cAccord& beat, int x)
{
    Canvas& c = ctx.C;
    const QColor colour = ctx.EffectColour();
    const int t = ScreenSettings.TabTop;
    SetTextFont(c, QStringLiteral("Arial"), 8, colour, FontBold | FontItalic);
    const QString tr = QStringLiteral("tr");
    c.TextOut(x - Round(c.TextWidth(tr) / 2.0), t - 19, tr);
    // The waves start 5 pixels right of the beat, 6 pixels apart and 13 pixels above TabTop. The
    // loop includes m, so m + 1 waves are drawn.
    const int m = WaveCount(ctx, beat, 6, 3, 1);
    const int r = t - 13;
    for (int k = 0; k <= m; ++k) {
        const int d = x + 5 + 6 * k;
        SetPixels(c, d, r,
                  {P(0, 0), P(1, 1), P(2, 1), P(2, 0), P(3, 1), P(3, 0), P(3, -1), P(4, 0), P(4, -1),
                   P(5, -1)},
                  colour);
    }
}

void DrawGraceNote(BarDrawContext& ctx, const cNote& note, int x, int y, const FretText& fret)
{
    // Precondition: the note has Effects with a GraceNote; DrawNoteEffects checks GraceNote before
    // calling.
    const cEffet_Appogiature& grace = *note.Effects->GraceNote;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    QString g = grace.Fret == cEffet_Appogiature::DeadNote ? QStringLiteral("x")
                                                           : QString::number(int(grace.Fret));
    // A Dynamic of 4 or less wraps the grace fret in parentheses, for example "(7)".
    if (grace.Dynamic <= 4)
        g = QLatin1Char('(') + g + QLatin1Char(')');
    SetTextFont(c, SmallFonts, 6, ctx.Flagged ? Colour(ScreenSettings.ColBadBar) : HolderColour("FontNotes"));
    const int wg = c.TextWidth(g);
    // The grace text goes to the left of the main fret text. Example: fret width 8, grace width 5,
    // Duration 2 gives gx = x - (4 + 5 + 2 + 3) = x - 14.
    const int gx = x - (Round(fret.Width / 2.0) + wg + grace.Duration + 3);
    // A background-coloured line across row y, from gx - 1 to gx + wg + 1, covers that row under
    // the grace text, which is then written from 5 pixels higher.
    c.SetPen(CanvasPen{Colour(ScreenSettings.ColBackG), PenStyle::Solid, 1});
    Line(c, gx - 1, y, gx + wg + 1, y);
    c.SetBrushStyle(BrushStyle::Clear);
    c.TextOut(gx, y - 5, g);
    RestoreCanvasState(c);
}

void DrawStaccatoDot(BarDrawContext& ctx, int x, int y, int h)
{
    const QColor colour = ctx.EffectColour();
    // The dot is a five-pixel plus centred on (x - 1, b + 1), where b is y less half the fret text
    // height.
    const int b = y - Round(h / 2.0);
    Canvas& c = ctx.C;
    c.SetPixel(x - 1, b + 1, colour);
    c.SetPixel(x - 2, b + 1, colour);
    c.SetPixel(x, b + 1, colour);
    c.SetPixel(x - 1, b, colour);
    c.SetPixel(x - 1, b + 2, colour);
}

} // namespace

QString HarmonicText(int harmonic)
{
    // Codes 15, 17 and 22 print as A.H. followed by the code less 10: A.H.5, A.H.7 and A.H.12.
    // Unlisted codes give an empty text, which DrawHarmonicAndAccentText skips.
    switch (harmonic) {
    case 1:
        return QStringLiteral("N.H.");
    case 3:
        return QStringLiteral("T.H.");
    case 4:
        return QStringLiteral("P.H.");
    case 5:
        return QStringLiteral("S.H.");
    case 15:
    case 17:
    case 22:
        return QStringLiteral("A.H.") + QString::number(harmonic - 10);
    default:
        return QString();
    }
}

void DrawBendValueLabel(Canvas& c, int x, int y, int dy, int dx, int value, const QColor& colour)
{
    // value is in hundredths. 150 gives "1" with ½, 25 gives no whole part and ¼, and 200 gives
    // "2" alone. Remainders other than 25, 50 and 75 show no fraction, so 130 shows "1".
    const double v = value / 100.0;
    const int t = int(std::trunc(v));
    QString whole = QString::number(t);
    if (whole == QStringLiteral("0"))
        whole.clear();
    const int f = Round((v - t) * 100.0);
    QString fraction;
    if (f == 25)
        fraction = QString(QChar(0x00BC));
    else if (f == 50)
        fraction = QString(QChar(0x00BD));
    else if (f == 75)
        fraction = QString(QChar(0x00BE));

    c.SetBrushStyle(BrushStyle::Clear);
    SetTextFont(c, SmallFonts, 7, colour);
    // Exactly one whole step with dx 0 prints "Full" instead. DrawBendCurve passes dx 0 and
    // DrawTremoloBar passes 6, so tremolo values always show as digits.
    if (whole == QStringLiteral("1") && fraction.isEmpty() && dx == 0) {
        c.SetFontSize(6);
        c.TextOut(x, y - 9, QStringLiteral("Full"));
        return;
    }
    // When both parts are present, the whole part starts at x - dx and the fraction 5 pixels right
    // of it. Either part alone starts 3 pixels right of x - dx.
    if (!whole.isEmpty())
        c.TextOut(fraction.isEmpty() ? x - dx + 3 : x - dx, y - dy - 10, whole);
    if (!fraction.isEmpty()) {
        SetTextFont(c, QStringLiteral("MS Sans Serif"), 6, colour);
        c.TextOut(whole.isEmpty() ? x - dx + 3 : x - dx + 5, y - dy - 11, fraction);
    }
}

void DrawBendCurve(Canvas& c, int x, int y, int type, int value, const QColor& colour)
{
    if (type < 1 || type > 5)
        return;
    SaveCanvasState(c);
    SetPixels(c, x, y, BendShape(type), colour);
    // The label for type 1 starts at x; every other type starts one pixel to the left.
    DrawBendValueLabel(c, type == 1 ? x : x - 1, y, 0, 0, value, colour);
    RestoreCanvasState(c);
}

void DrawSlur(BarDrawContext& ctx, const cAccord& beat, bool legato, int s, const QString& fretText, int y)
{
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    const QColor colour = ctx.EffectColour();
    const int x = beat.DrawnX;

    QString text = fretText;
    // A fret text longer than two characters loses its first and last characters, so "(5)" becomes
    // "5" and can be compared; "12" is left as it is.
    if (text.size() > 2)
        text = text.mid(1, text.size() - 2);

    const cAccord* next = NextStruckBeat(beat, s);
    // With no later struck note on this string, the arc ends 20 pixels to the right and nextText
    // stays empty, so no label is drawn.
    const int x1 = next ? ctx.BeatX(*next) : x + 20;
    const QString nextText = next ? PlainFretText(next->Note(s)) : QString();

    QString label;
    int from = 0, to = 0;
    // Only non-legato slurs between two differing numeric frets are labelled: a rising fret gives
    // H.O., a falling one P.O. A dead "x" next note never gets a label.
    if (!legato && !text.isEmpty() && !nextText.isEmpty() && text != nextText && IsNumber(text, from)
        && IsNumber(nextText, to))
        label = from < to ? QStringLiteral("H.O.") : QStringLiteral("P.O.");

    const int w0 = c.TextWidth(text);
    const int w1 = c.TextWidth(nextText);
    const int xs = x + Round(w0 / 2.0) - 3;
    const int xe = x1 - Round(w1 / 2.0) + 1;
    // Example: xs 10 and xe 29 give half = Round(10) = 10 and mid 19.5. Column 10 has r 95 and
    // sits at y - 5; column 19 has r 5 and sits at y - 8, with y - 7 also set when not legato. The
    // max keeps the divisor at least 1.
    const int half = std::max(1, Round((xe - xs + 1) / 2.0));
    const double mid = (xs + xe) / 2.0;
    // Without any pixel the label stands over the arc's top row.
    int lastRow = y - 8;
    for (int px = xs; px <= xe; ++px) {
        const double r = std::abs(px - mid) / half * 100.0;
        if (r >= 90) {
            lastRow = y - 5;
        } else if (r >= 70) {
            lastRow = y - 6;
        } else if (r >= 40) {
            lastRow = y - 7;
        } else {
            lastRow = y - 8;
            if (!legato)
                c.SetPixel(px, y - 7, colour);
        }
        c.SetPixel(px, lastRow, colour);
    }

    if (!label.isEmpty()) {
        SetTextFont(c, SmallFonts, 6, colour);
        c.SetBrushStyle(BrushStyle::Clear);
        const int lw = c.TextWidth(label);
        const int lh = c.TextHeight(label);
        // The label is centred on mid, 3 pixels above the row of the last column drawn, which
        // lastRow still holds after the loop.
        c.TextOut(Round(mid - lw / 2.0), lastRow - lh - 3, label);
    }
    RestoreCanvasState(c);
}

void DrawSlide(BarDrawContext& ctx, const cAccord& beat, int s, const QString& fretText, int y)
{
    // Precondition: the note exists; DrawNoteEffects checks this before calling. k = 0 draws
    // nothing, a negative k starts 20 pixels left of the note, and a positive k runs towards a
    // later beat.
    const cNote& note = *beat.Note(s);
    const int k = note.Effects ? note.Effects->Slide : 0;
    if (k == 0)
        return;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    const int x = beat.DrawnX;
    const int w0 = c.TextWidth(fretText);

    const cAccord* next = nullptr;
    // SlideShift and SlideLegato end at the next struck note on the string. Other positive kinds
    // end at the immediately following beat, or 19 pixels to the right when there is none.
    if (k == SlideShift || k == SlideLegato)
        next = NextStruckBeat(beat, s);
    else if (k > 0)
        next = beat.Next;
    const cNote* nextNote = next ? next->Note(s) : nullptr;
    int xr, w1 = 0;
    if (k < 0) {
        xr = x - 20;
    } else {
        xr = next ? ctx.BeatX(*next) : x + 19;
        w1 = c.TextWidth(PlainFretText(nextNote));
    }

    const int xs = k < 0 ? x - Round(w0 / 2.0) - 3 : x + Round(w0 / 2.0) + 1;
    // SlideOutDown stops 4 pixels short of the target text and the others stop 2 short. The switch
    // then adds 5 for the two slide-in kinds and takes 2 off for SlideOutUp.
    int xe = xr - Round(w1 / 2.0) - (k == SlideOutDown ? 4 : 2);
    int y1 = y - 3, y2 = y - 3;
    switch (k) {
    case SlideInFromBelow:
        y1 = y - 2;
        y2 = y + 2;
        xe += 5;
        break;
    case SlideInFromAbove:
        y1 = y + 2;
        y2 = y - 2;
        xe += 5;
        break;
    case SlideOutDown:
        y1 = y - 2;
        y2 = y + 2;
        break;
    case SlideOutUp:
        y1 = y + 2;
        y2 = y - 2;
        xe -= 2;
        break;
    default:
        // The line rises when the next fret is at least this one: 5 to 7 runs from y + 2 up to y -
        // 2. Dead notes count as fret 0, and a tied note takes the fret of the last struck note
        // before it on the string. Without a next note the line stays flat at y - 3.
        if (next && nextNote) {
            const int nextFret = nextNote->Type == NoteDead ? 0 : nextNote->Fret;
            int thisFret = note.Fret;
            if (note.Type == NoteTie) {
                TCurseur here;
                here.Cell = &ctx.Cell;
                // TCurseur holds non-const pointers, hence the casts when describing the current
                // position to PrevStruckNoteOnString.
                here.Beat = const_cast<cAccord*>(&beat);
                here.Note = const_cast<cNote*>(&note);
                here.StringNo = s;
                const TCurseur struck = ctx.Song ? ctx.Song->PrevStruckNoteOnString(here) : TCurseur();
                thisFret = struck.Note && struck.Note->Type != NoteDead ? struck.Note->Fret : 0;
            } else if (note.Type == NoteDead) {
                thisFret = 0;
            }
            const bool up = nextFret >= thisFret;
            y1 = up ? y + 2 : y - 2;
            y2 = up ? y - 2 : y + 2;
        }
        break;
    }

    c.SetPen(CanvasPen{ctx.EffectColour(), PenStyle::Solid, 1});
    Line(c, xs, y1, xe, y2);
    RestoreCanvasState(c);
}

void DrawNoteEffects(BarDrawContext& ctx, const cAccord& beat, int s, int x, int y, const FretText& fret)
{
    const cNote* note = beat.Note(s);
    if (!note || !note->Effects)
        return;
    const cEffets_Note& e = *note->Effects;
    Canvas& c = ctx.C;
    const QColor colour = ctx.EffectColour();
    const int w = fret.Width;
    const int h = fret.Height;

    // A TrillFret of 0 or more writes that fret in parentheses right of the fret text, then the
    // "tr" and its wave above the tablature.
    if (e.TrillFret >= 0) {
        SaveCanvasState(c);
        c.SetFontStyle(0);
        c.SetFontColor(colour);
        c.SetBrushStyle(BrushStyle::Clear);
        c.TextOut(Round(x + w / 2.0), Round(y - h / 2.0) + 1,
                  QLatin1Char('(') + QString::number(int(e.TrillFret)) + QLatin1Char(')'));
        DrawTrill(ctx, beat, x);
        RestoreCanvasState(c);
    }

    if (e.Harmonic > 0) {
        SaveCanvasState(c);
        SetTextFont(c, MusicFace(), 19, colour);
        c.SetBrushStyle(BrushStyle::Clear);
        // Harmonic 1 uses the "V" glyph of the music face and any other harmonic uses "U", placed
        // 8 pixels left of the fret text.
        const QString mark = e.Harmonic == 1 ? QStringLiteral("V") : QStringLiteral("U");
        c.TextOut(Round(x - w / 2.0) - 8, y - Round(c.TextHeight(mark) / 2.0) + 1, mark);
        RestoreCanvasState(c);
    }

    // Bends, hammer slurs and slides are drawn only when AffEff is set; trills, harmonic marks,
    // grace notes and staccato dots are drawn regardless. A legato slide draws both the slide line
    // and a legato slur, which gets no label and no extra top row.
    if (ScreenSettings.AffEff) {
        if (e.Bend && e.Bend->Type >= 1 && e.Bend->Type <= 5)
            DrawBendCurve(c, Round(x + w / 2.0) + 1, y - 11, e.Bend->Type, e.Bend->Value, colour);
        if (e.Hammer)
            DrawSlur(ctx, beat, false, s, fret.Text, y);
        if (e.Slide != SlideNone) {
            DrawSlide(ctx, beat, s, fret.Text, y);
            if (e.Slide == SlideLegato)
                DrawSlur(ctx, beat, true, s, fret.Text, y);
        }
    }

    if (e.GraceNote)
        DrawGraceNote(ctx, *note, x, y, fret);
    if (e.Staccato)
        DrawStaccatoDot(ctx, x, y, h);
}

void DrawVibrato(BarDrawContext& ctx, const cAccord& beat, int x)
{
    bool vibrato = false;
    // A vibrato on any note of the beat gives one wave line for the whole beat.
    for (int s = 1; s <= std::min(beat.NoteCount, cAccord::MaxStrings); ++s) {
        const cNote* n = beat.Note(s);
        if (n->Effects && n->Effects->Vibrato)
            vibrato = true;
    }
    if (!vibrato)
        return;
    const QColor colour = ctx.EffectColour();
    const int t = ScreenSettings.TabTop;
    // The loop includes n, so fallback 2 draws three waves when there is no next beat.
    const int n = WaveCount(ctx, beat, 6, 2, 2);
    for (int k = 0; k <= n; ++k)
        SetPixels(ctx.C, x + 6 * k, t,
                  {P(0, -10), P(1, -11), P(2, -11), P(2, -10), P(3, -11), P(3, -10), P(3, -9),
                   P(4, -10), P(4, -9), P(5, -9)},
                  colour);
}

void DrawWideVibrato(BarDrawContext& ctx, const cAccord& beat, int x)
{
    const QColor colour = ctx.EffectColour();
    const int t = ScreenSettings.TabTop;
    // Each 9-pixel period is a short rise followed by a two-pixel-thick descent over five rows.
    // The function reads no note flags.
    const int n = WaveCount(ctx, beat, 9, 2, 1);
    for (int k = 0; k <= n; ++k) {
        const int e = x + 9 * k;
        Canvas& c = ctx.C;
        c.SetPixel(e, t - 10, colour);
        c.SetPixel(e + 1, t - 11, colour);
        for (int i = 0; i <= 4; ++i) {
            c.SetPixel(e + 2 + i, t - 12 + i, colour);
            c.SetPixel(e + 3 + i, t - 12 + i, colour);
        }
        c.SetPixel(e + 8, t - 9, colour);
    }
}

namespace {

// A small text in "Small Fonts" size 6 at (x, y) in the effect colour.
void SmallText(BarDrawContext& ctx, int x, int y, const QString& text, bool centred)
{
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    SetTextFont(c, SmallFonts, 6, ctx.EffectColour());
    c.SetBrushStyle(BrushStyle::Clear);
    if (centred)
        x -= Round(c.TextWidth(text) / 2.0);
    c.TextOut(x, y, text);
    RestoreCanvasState(c);
}

} // namespace

void DrawHarmonicAndAccentText(BarDrawContext& ctx, const cAccord& beat, int x)
{
    QString text;
    bool harmonicSeen = false;
    // Strings are read from the highest number down to 1, and only normal notes count. An accent
    // sets ">" until a harmonic has been seen; a harmonic label replaces the text, so the harmonic
    // nearest string 1 is the one shown. A fade-in on the beat overrides everything.
    for (int s = std::min(beat.NoteCount, cAccord::MaxStrings); s >= 1; --s) {
        const cNote& n = *beat.Note(s);
        if (n.Type != NoteNormal)
            continue;
        if (n.Accent && !harmonicSeen)
            text = QStringLiteral(">");
        if (n.Effects && n.Effects->Harmonic > 0) {
            const QString h = HarmonicText(n.Effects->Harmonic);
            if (!h.isEmpty()) {
                text = h;
                harmonicSeen = true;
            }
        }
    }
    if (beat.Effets && beat.Effets->FadeIn)
        text = QStringLiteral("<");
    if (!text.isEmpty())
        SmallText(ctx, x, ScreenSettings.TabTop - 15, text, true);
}

void DrawTapSlapPop(BarDrawContext& ctx, const cAccord& beat, int x)
{
    if (!beat.Effets)
        return;
    static const char* const letters[] = {"T", "S", "P"};
    const int kind = beat.Effets->TapSlapPop;
    // Codes 1 to 3 map to T, S and P; any other code draws nothing.
    if (kind < 1 || kind > 3)
        return;
    SmallText(ctx, x - 3, ScreenSettings.TabTop - 15, QString::fromLatin1(letters[kind - 1]), false);
}

void DrawPalmMute(BarDrawContext& ctx, int x)
{
    SmallText(ctx, x, ScreenSettings.TabTop - 15, QStringLiteral("P.M."), true);
}

void DrawTremoloPicking(BarDrawContext& ctx, const cAccord& beat, int x)
{
    int a = 0;
    // The strongest tremolo picking among the beat's normal notes sets the number of strokes,
    // capped at 3.
    for (int s = 1; s <= std::min(beat.NoteCount, cAccord::MaxStrings); ++s) {
        const cNote& n = *beat.Note(s);
        if (n.Type == NoteNormal && n.Effects)
            a = std::max<int>(a, n.Effects->TremoloPicking);
    }
    a = std::min(a, 3);
    if (a == 0)
        return;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    c.SetPen(CanvasPen{ctx.EffectColour(), PenStyle::Solid, 1});
    // The strokes are stacked 4 pixels apart, and each is three parallel lines rising 7 pixels
    // over 8 columns. Starting at TabRhythmY + 2a - 6 keeps the stack around TabRhythmY - 4: a = 1
    // draws at -4, a = 2 at -2 and -6, and a = 3 at 0, -4 and -8.
    int y = ScreenSettings.TabRhythmY + 2 * a - 6;
    for (int k = 0; k < a; ++k) {
        for (int i = 0; i <= 2; ++i)
            Line(c, x - 4, y - i, x + 3, y - i - 7);
        y -= 4;
    }
    RestoreCanvasState(c);
}

void DrawTremoloBar(BarDrawContext& ctx, const cAccord& beat, int x)
{
    if (!beat.Effets || !beat.Effets->TremoloBar)
        return;
    const cEffet_Bend& bar = *beat.Effets->TremoloBar;
    // Only types 6 to 11 are drawn. The label sits at y - dy - 10, so type 9 raises it 2 pixels
    // and type 11 lowers it 5; dx 6 moves it left of x.
    if (bar.Type < 6 || bar.Type > 11)
        return;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    const QColor colour = ctx.EffectColour();
    const int t = ScreenSettings.TabTop;
    SetTextFont(c, SmallFonts, 5, colour);
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    int dy = 0;
    switch (bar.Type) {
    case 6:
        c.Polyline({QPoint(x - 11, t - 14), QPoint(x, t - 9), QPoint(x + 11, t - 15)});
        break;
    case 7:
        Line(c, x - 10, t - 13, x + 10, t - 9);
        break;
    case 8:
        for (int i = 0; i <= 3; ++i)
            Line(c, x - 9 + 5 * i, t - 9, x - 5 + 5 * i, t - 9);
        Line(c, x + 9, t - 9, x + 9, t - 13);
        Line(c, x + 9, t - 14, x + 9, t - 17);
        break;
    case 9:
        c.Polyline({QPoint(x - 10, t - 8), QPoint(x, t - 14), QPoint(x + 11, t - 7)});
        dy = 2;
        break;
    case 10:
        Line(c, x - 10, t - 9, x + 10, t - 13);
        break;
    case 11:
        for (int i = 0; i <= 3; ++i)
            Line(c, x - 9 + 5 * i, t - 18, x - 5 + 5 * i, t - 18);
        Line(c, x + 9, t - 18, x + 9, t - 14);
        Line(c, x + 9, t - 13, x + 9, t - 9);
        dy = -5;
        break;
    }
    DrawBendValueLabel(c, x, t - 13, dy, 6, bar.Value, colour);
    RestoreCanvasState(c);
}

void DrawStroke(BarDrawContext& ctx, const cAccord& beat, int x, bool down)
{
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    const QColor colour = ctx.EffectColour();
    const TParamEcran& p = ScreenSettings;
    const int sx = x + 10;
    const int top = p.TabTop + 2;
    const int bottom = p.TabBottom - 2;
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    Line(c, sx, top, sx, bottom);
    if (down) {
        c.SetPixel(sx - 1, top + 1, colour);
        c.SetPixel(sx - 2, top + 2, colour);
        c.SetPixel(sx + 1, top + 1, colour);
        c.SetPixel(sx + 2, top + 2, colour);
    } else {
        c.SetPixel(sx - 1, bottom - 1, colour);
        c.SetPixel(sx - 2, bottom - 2, colour);
        c.SetPixel(sx + 1, bottom - 1, colour);
        c.SetPixel(sx + 2, bottom - 2, colour);
    }
    if (beat.Effets && beat.Effets->Rasgueado) {
        SetTextFont(c, SmallFonts, 7, colour);
        c.SetBrushStyle(BrushStyle::Clear);
        c.TextOut(sx, p.TabBottom + 1, QStringLiteral("R"));
    }
    RestoreCanvasState(c);
}

} // namespace bardraw
