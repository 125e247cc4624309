/*
 * Draws the tablature side of a beat on the canvas of a BarDrawContext. DrawFretText writes one
 * string's fret text over a cursor box or an erased piece of string line. For a tie it hands over
 * to DrawTie, which draws an arc under the string through DrawArcPixels and, when the staff is
 * shown, a second arc over the struck note on the staff. DrawTabRhythm draws the stem, the beams
 * back to the previous beat, the flags and the dot under the tablature, and DrawRest draws rest
 * shapes on the tablature and the staff. DrawTie and DrawTabRhythm save and restore the canvas
 * state; DrawFretText leaves its font style and colour set. The arcs read DrawnX of both beats, so
 * those positions must already be stored.
 */
#include "render/DrawTabNotes.h"

#include "model/cPartition.h"
#include "render/BarDrawingContext.h"
#include "render/DrawHelpers.h"
#include "settings/FontHolders.h"
#include "settings/Notation.h"
#include "settings/cConfig.h"

#include <algorithm>
#include <cmath>

namespace bardraw {

namespace {

// Finds the named font holder and turns its bold, italic, underline and strike-out flags into a
// style mask; an unknown holder gives 0, the plain style.
unsigned HolderStyle(const char* holderName)
{
    const TFontHolder* h = FontHolders.Find(QString::fromLatin1(holderName));
    if (!h)
        return 0;
    return (h->Font.bold() ? FontBold : 0u) | (h->Font.italic() ? FontItalic : 0u)
        | (h->Font.underline() ? FontUnderline : 0u) | (h->Font.strikeOut() ? FontStrikeOut : 0u);
}

// Text of a slot that is neither dead nor normal. Comparing against it skips the string-line erase
// and the let-ring suffix.
const QString TwoSpaces = QStringLiteral("  ");

} // namespace

// w grows with the square of the dynamic. Dynamic 8 gives w = 1, so 255 - 255 = 0 (black); dynamic
// 4 gives w = 0.25, so 255 - 64 = 191.
int DynamicGreyLevel(int dynamic)
{
    double w = dynamic * dynamic / 64.0;
    // Dynamics 1 and below are raised to 3/64, giving 243 instead of the 251 that dynamic 1 would
    // give.
    if (w <= 1.0 / 64.0)
        w = 3.0 / 64.0;
    // Dynamics beyond fff (from damaged files) stay black.
    return std::clamp(255 - Round(w * 255.0), 0, 255);
}

// Writes the text of slot s centred on (x, y) and returns it without the let-ring suffix, together
// with its measured size.
FretText DrawFretText(BarDrawContext& ctx, cAccord& beat, int s, int x, int y)
{
    Canvas& c = ctx.C;
    const TParamEcran& p = ScreenSettings;
    cNote& note = *beat.Note(s);

    // Ghost notes and ties are written plain; any other note takes the style of the "FontNotes"
    // holder.
    c.SetFontStyle(note.Ghost || note.Type == NoteTie ? 0u : HolderStyle("FontNotes"));

    QString text = TwoSpaces;
    if (note.Type == NoteDead)
        text = QStringLiteral("x");
    else if (note.Type == NoteNormal)
        text = QString::number(int(note.Fret));
    // A ghost note is bracketed, e.g. fret 5 becomes "(5)".
    if (note.Ghost)
        text = QLatin1Char('(') + text + QLatin1Char(')');

    // For a tie, the walk back along the string starts from a cursor built on this note. If there
    // is no earlier note, or it is dead, the tie is written as "L"; otherwise the two spaces stay
    // and only the arcs are drawn. Without a song no lookup is made.
    if (note.Type == NoteTie) {
        TCurseur here;
        here.Cell = &ctx.Cell;
        here.Beat = &beat;
        here.Note = &note;
        here.StringNo = s;
        TCurseur prev;
        if (ctx.Song)
            prev = ctx.Song->PrevNoteOnString(here);
        if (!prev.Note || !prev.Beat || prev.Note->Type == NoteDead)
            text = QStringLiteral("L");
        else
            DrawTie(ctx, beat, prev, y);
    }

    // Measured in the style just set; the cursor box and the erase lines are both sized from these
    // values.
    const int w = c.TextWidth(text);
    const int h = c.TextHeight(text);
    c.SetBrush(CanvasBrush{Colour(p.ColBackG), BrushStyle::Solid});

    // Cursor box fill: yellow by default, the background colour while a second fret digit is
    // pending, and silver when the cursor is on the staff.
    if (ctx.IsCursorNote(&note) && ctx.CursorBoxesShown()) {
        QColor fill = Yellow;
        if (ctx.Song && ctx.Song->PendingSecondDigit)
            fill = Colour(p.ColBackG);
        else if (ctx.CursorOnStaff())
            fill = Silver;
        c.SetPen(CanvasPen{Black, PenStyle::Solid, 1});
        c.SetBrush(CanvasBrush{fill, BrushStyle::Solid});
        c.Rectangle(Round(x - w / 2.0) - 2, Round(y - h / 2.0) + 2, Round(x + w / 2.0) + 1,
                    Round(y + h / 2.0));
    } else if (text != TwoSpaces) {
        c.SetBrushStyle(BrushStyle::Clear);
        c.SetPen(CanvasPen{Colour(p.ColBackG), PenStyle::Solid, 1});
        c.MoveTo(Round(x - w / 2.0) - 2, y);
        c.LineTo(Round(x + w / 2.0) + 1, y);
        // The vertical erase starts three pixels lower when the slot above (s - 1) holds the
        // cursor note. The test s > 1 keeps slot 0 out of the lookup.
        const int k = s > 1 && ctx.IsCursorNote(beat.Note(s - 1)) ? 3 : 0;
        c.MoveTo(x - 1, y - 5 + k);
        c.LineTo(x - 1, y + 7);
    }

    c.SetBrushStyle(BrushStyle::Clear);
    QString suffix;
    // The ".." suffix goes only on written text and is left out of the returned FretText.
    if (note.Effects && note.Effects->LetRing && Config && Config->ShowLetRingNotes && !text.isEmpty()
        && text != TwoSpaces)
        suffix = QStringLiteral("..");

    // Grey by dynamic, except on the beat being played when note-following colour is on; that beat
    // keeps the colour already on the canvas.
    if (Config && Config->ShowDynamic && !(ctx.IsPlayedBeat(&beat) && Config->NoteFollowingColor)) {
        const int level = DynamicGreyLevel(note.Dynamic);
        c.SetFontColor(QColor(level, level, level));
    }

    c.TextOut(Round(x - w / 2.0), Round(y - h / 2.0) + 1, text + suffix);
    return FretText{text, w, h};
}

// Whole notes get nothing. The stem runs from top down to TabRhythmY + 1.
void DrawTabRhythm(BarDrawContext& ctx, cAccord& beat, int x)
{
    const TParamEcran& p = ScreenSettings;
    if (beat.Duration == DurWhole)
        return;

    Canvas& c = ctx.C;
    SaveCanvasState(c);
    const QColor colour = ctx.RhythmColour();
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{colour, BrushStyle::Solid});
    const int e = p.EpCroches;

    int sx = x - 1;
    int fx = x + 5;
    int base = p.TabRhythmY;

    int top;
    // Half notes get a short stem starting 7 rows above the rhythm line. Other durations start 7
    // below the row of the first string holding a normal or dead note, e.g. string 3 gives TabTop
    // + 2 * EspLignes + 7.
    if (beat.Duration == DurHalf) {
        top = p.TabRhythmY - 7;
    } else {
        const int n = ctx.StringCount;
        int s = 1;
        // The last string is never tested: if strings 1..n-1 hold no struck note, s ends at n and
        // the stem starts at that string.
        for (; s < n; ++s) {
            const cNote* note = beat.Note(s);
            if (note && (note->Type == NoteNormal || note->Type == NoteDead))
                break;
        }
        top = p.TabTop + (s - 1) * p.EspLignes + 7;
    }

    // Rests get no stem, flags or dot, but the beams from the previous beat are still drawn.
    const bool rest = beat.Status == BeatRest;
    if (!rest) {
        c.MoveTo(sx, top);
        c.LineTo(sx, base + 1);
    }

    // Up to four beam bars run from the previous beat's DrawnX to this stem, each e + 1 rows above
    // the one before.
    if (const cAccord* prev = beat.Prev) {
        for (int k = 0; k < std::min(prev->BeamCount, 4); ++k) {
            const int b = base - k * (e + 1);
            c.Rectangle(prev->DrawnX, b - (e - 1), sx + 1, b + 1);
        }
    }

    // With BeamSide 1 the flags go left of the stem (from x - 6 up to x - 1 instead of from x up
    // to x + 5); the stem itself has already been drawn.
    if (beat.BeamSide == 1) {
        sx -= 6;
        fx -= 6;
    }

    if (!rest) {
        // One flag per step of the duration value, capped at DurSixtyFourth. base then moves above
        // the last flag, so the dot bar sits above them.
        const int flags = std::min<int>(beat.Duration, DurSixtyFourth);
        for (int k = 0; k < flags; ++k) {
            const int b = base - k * (e + 1);
            c.Rectangle(sx + 1, b - (e - 1), fx, b + 1);
        }
        base -= flags * (e + 1);
        if (beat.Dotted) {
            if (beat.BeamSide == 1) {
                sx -= 3;
                fx -= 3;
            }
            c.Rectangle(sx + 4, base - (e - 1), fx, base + 1);
        }
    }
    RestoreCanvasState(c);
}

namespace {

// Polygon of the quarter rest with its top near (x, y - 8).
std::vector<QPoint> QuarterRest(int x, int y)
{
    return {QPoint(x - 1, y - 8), QPoint(x + 2, y - 5), QPoint(x + 2, y - 3), QPoint(x, y),
            QPoint(x, y + 2),     QPoint(x + 2, y + 5), QPoint(x - 1, y + 5), QPoint(x, y + 9),
            QPoint(x - 3, y + 6), QPoint(x - 3, y + 4), QPoint(x - 2, y + 3), QPoint(x + 1, y + 3),
            QPoint(x - 2, y),     QPoint(x - 2, y - 1), QPoint(x + 1, y - 4), QPoint(x, y - 7)};
}

// Rest hook of d flags hanging from (hx, hy).
void RestHook(Canvas& c, int hx, int hy, int d, const QColor& colour)
{
    // The hook's stem slants 5 columns left over 17 rows. Each flag l starts l columns left and 4l
    // rows down, and is a 6-column stroke thickened by a seven-pixel blob.
    c.MoveTo(hx, hy);
    c.LineTo(hx - 5, hy + 17);
    for (int l = 0; l < d; ++l) {
        const int px = hx - l;
        const int py = hy + 4 * l;
        c.MoveTo(px, py);
        c.LineTo(px - 6, py + 2);
        c.SetPixel(px - 4, py + 1, colour);
        c.SetPixel(px - 3, py + 1, colour);
        c.SetPixel(px - 4, py + 2, colour);
        c.SetPixel(px - 3, py + 2, colour);
        c.SetPixel(px - 4, py, colour);
        c.SetPixel(px - 3, py, colour);
        c.SetPixel(px - 5, py + 1, colour);
    }
}

} // namespace

// Whole and half rests are blocks below and above y, the quarter rest is a polygon, and eighths
// and shorter get a hook with d flags. On the staff the first three go at StaffTop + 14 and hooks
// hang from StaffTop + 6. A duration below DurEighth that is none of the first three draws
// nothing.
void DrawRest(BarDrawContext& ctx, int x, int y, const QColor& colour, bool dotted, int duration)
{
    Canvas& c = ctx.C;
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{colour, BrushStyle::Solid});
    const bool staff = ctx.ShowNotation;
    const int xp = x - 1;
    const int st = ScreenSettings.StaffTop;
    const int sm = st + 14;

    if (duration == DurWhole) {
        c.Rectangle(xp - 4, y - 5, xp + 5, y);
        if (staff)
            c.Rectangle(xp - 3, sm, xp + 4, sm + 4);
        if (dotted) {
            c.Rectangle(xp + 6, y - 2, xp + 8, y);
            if (staff)
                c.Rectangle(xp + 5, sm + 2, xp + 7, sm + 4);
        }
    } else if (duration == DurHalf) {
        c.Rectangle(xp - 4, y + 1, xp + 5, y + 6);
        if (staff)
            c.Rectangle(xp - 3, sm - 3, xp + 4, sm + 1);
        if (dotted) {
            c.Rectangle(xp + 6, y + 1, xp + 8, y + 3);
            if (staff)
                c.Rectangle(xp + 5, sm - 3, xp + 7, sm - 1);
        }
    } else if (duration == DurQuarter) {
        c.Polygon(QuarterRest(x, y));
        if (staff)
            c.Polygon(QuarterRest(x, sm));
        if (dotted) {
            c.Rectangle(xp + 4, y + 8, xp + 6, y + 10);
            if (staff)
                c.Rectangle(xp + 4, sm + 8, xp + 6, sm + 10);
        }
    } else if (duration >= DurEighth) {
        const int d = std::min<int>(duration, DurSixtyFourth);
        RestHook(c, x + 3, y - 8, d, colour);
        if (staff)
            RestHook(c, x + 3, st + 6, d, colour);
        if (dotted) {
            c.Rectangle(x + 2, y + 8, x + 4, y + 10);
            if (staff)
                c.Rectangle(x + 2, st + 22, x + 4, st + 24);
        }
    }
}

// Each column's row comes from its distance to the middle as a percentage of half. For x1 = 0 and
// x2 = 9: half = 5 and mid = 4.5. Column 0 gives 90%, offset 5; column 2 gives 50%, offset 7;
// column 4 gives 10%, offset 8. When x2 < x1, nothing is drawn.
void DrawArcPixels(BarDrawContext& ctx, int x1, int x2, int base, int step, const QColor& colour)
{
    // At least 1: two notes at the same x give a one-pixel arc instead of a division by zero.
    const int half = std::max(1, Round((x2 - x1 + 1) / 2.0));
    const double mid = (x1 + x2) / 2.0;
    for (int x = x1; x <= x2; ++x) {
        const double r = std::abs(x - mid) / half * 100.0;
        int offset;
        if (r >= 90)
            offset = 5;
        else if (r >= 70)
            offset = 6;
        else if (r >= 40)
            offset = 7;
        else
            offset = 8;
        ctx.C.SetPixel(x, base + step * offset, colour);
    }
}

// The tablature arc starts half of the previous note's text width right of its beat, with the
// width measured bold unless the note is a ghost. It ends one pixel before this beat and lies on
// rows y + 5 .. y + 8.
void DrawTie(BarDrawContext& ctx, const cAccord& beat, const TCurseur& prev, int y)
{
    if (!prev.Beat || !prev.Note)
        return;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    const QColor colour = ctx.RhythmColour();
    const cNote& pn = *prev.Note;

    QString text;
    if (pn.Type == NoteDead)
        text = QStringLiteral("X");
    else if (pn.Type == NoteNormal)
        text = QString::number(int(pn.Fret));
    if (pn.Ghost)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    c.SetFontStyle(pn.Ghost ? 0u : unsigned(FontBold));
    const int tw = c.TextWidth(text);

    DrawArcPixels(ctx, prev.Beat->DrawnX + Round(tw / 2.0), beat.DrawnX - 1, y, 1, colour);

    if (ctx.ShowNotation) {
        const int x1 = prev.Beat->DrawnX + 1;
        const int x2 = beat.DrawnX - 2;
        TCurseur struck = prev;
        // On the staff, a tie that follows another tie walks back to the struck note. The string
        // comes from that note's String field, or from prev.StringNo when the field is 0 or less.
        // The arc runs upward from two rows under the shifted staff position.
        if (pn.Type == NoteTie)
            struck = ctx.Song ? ctx.Song->PrevStruckNoteOnString(prev) : TCurseur();
        if (struck.Note && struck.Beat) {
            const int string = struck.Note->String > 0 ? struck.Note->String : prev.StringNo;
            const int ys = ctx.ShiftedStaffY(struck.Beat->StaffPositionOfString(string)) + 2;
            DrawArcPixels(ctx, x1, x2, ys, -1, colour);
        }
    }
    RestoreCanvasState(c);
}

} // namespace bardraw
