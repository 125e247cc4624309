/*
 * Draws the rhythm of a printed cell: stems, beams, stubs and dots below the tablature, tuplet
 * numbers and brackets, and the standard staff's noteheads, ledger lines, stems, flags and beams.
 * Positions are computed in layout mm from PrintSettings.CurY and turned into device units by X
 * and Y. Each public function returns at once when PrintCanvas is null. DrawStaffRhythmPrint
 * writes each beamed beat's StemDirection and StemEnd. DrawTupletsPrint reads these to place its
 * staff numbers and brackets, so the staff rhythm has to be drawn first for those to match the
 * current layout.
 */
#include "render/PrintRhythm.h"

#include "model/cPartition.h"
#include "render/Canvas.h"
#include "render/PrintLayout.h"
#include "render/PrintSymbols.h"
#include "settings/LayoutSettings.h"
#include "settings/Notation.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace prt;

namespace {

int StringsOf(const cMesurePiste& cell)
{
    // A cell without a track counts as 6 strings; otherwise the count is clamped to 1..MaxStrings.
    return cell.Piste ? std::clamp(cell.Piste->StringCount, 1, cPiste::MaxStrings) : 6;
}

double StringLine(int s)
{
    // String 1 lies on CurY. String 4 lies three StringGaps below it.
    return PrintSettings.CurY + (s - 1) * PrintSettings.Metrics.StringGap;
}

// y (layout mm) of a staff position of the cell's track (octave shift included).
double StaffY(const cMesurePiste& cell, int position)
{
    // The octave shift is added to the staff position before it becomes a y.
    return PrintSettings.CurY + StaffPositionY(position + PrintOctaveShift(cell));
}

// A vertical stem of the stem width centred on x (mm along the line), from y1 to y2 (mm).
void StemBox(double x, double y1, double y2)
{
    const double half = PrintSettings.Metrics.StemWidth / 2;
    // Taking the min and max lets callers pass y1 and y2 in either order.
    FillBox(X(x - half), Y(std::min(y1, y2)), X(x + half), Y(std::max(y1, y2)));
}

// A horizontal bar from x1 to x2 (mm along the line) between y1 and y2 (mm).
void BarBox(double x1, double x2, double y1, double y2)
{
    FillBox(X(std::min(x1, x2)), Y(std::min(y1, y2)), X(std::max(x1, x2)), Y(std::max(y1, y2)));
}

// Writes a character with its left edge at device x and its reference line on device y.
void CharAt(int left, int y, const QString& text)
{
    Canvas& c = *PrintCanvas;
    // The text's height is halved, so y passes through its vertical middle.
    c.TextOut(left, y - Round(c.TextHeight(text) / 2.0), text);
}

// Writes a text centred on the device point.
void CentredAt(int cx, int cy, const QString& text)
{
    Canvas& c = *PrintCanvas;
    c.TextOut(cx - Round(c.TextWidth(text) / 2.0), cy - Round(c.TextHeight(text) / 2.0), text);
}

int Flags(const cAccord& beat)
{
    // The duration, clamped to 0..4, is used directly as the number of flags and beam levels.
    return std::clamp(int(beat.Duration), 0, 4);
}

bool HasNoteText(const cNote& note)
{
    // Only normal and dead notes print a text that a tablature stem has to leave a gap around.
    return note.Type == NoteNormal || note.Type == NoteDead;
}

// The music-font flag of d flags (1..4) for a stem ending at device y, its left edge at left.
// The font places each flag's attachment 3d/28 of an em below its reference line (up stems)
// or (3d - 5)/28 of an em above it (down stems).
void DrawFlag(int left, int stemEnd, int d, bool up)
{
    if (d <= 0)
        return;
    Canvas& c = *PrintCanvas;
    UseMusicFont(22);
    const double em = c.FontPixelSize();
    // The glyph is 'H' (up) or 'L' (down) plus the flag count minus one, with the count capped at
    // 4.
    const QString glyph = QString(QChar((up ? u'H' : u'L') + (std::min(d, 4) - 1)));
    // With an em of 28 px and d = 2, an up flag's reference line is 6 px above the stem end and a
    // down flag's is 1 px below it.
    const int reference = up ? Round(stemEnd - 3.0 * d / 28.0 * em)
                             : Round(stemEnd + (3.0 * d - 5.0) / 28.0 * em);
    CharAt(left, reference, glyph);
}

} // namespace

double RhythmBaseLine(const cMesurePiste& cell)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    // The rhythm baseline lies RhythmLineOffset below the last string line.
    return PrintSettings.CurY + StringsOf(cell) * m.StringGap + m.RhythmLineOffset;
}

void DrawTabBeamsPrint(cMesurePiste& cell, cAccord& beat)
{
    if (!PrintCanvas)
        return;
    const bool rest = beat.Status == BeatRest;
    // A rest with no positive duration draws nothing here, not even the beams that come in from
    // the previous beat.
    if (rest && beat.Duration <= 0)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    const double rb = RhythmBaseLine(cell);
    const double x = beat.PrintX;
    const auto level = [&](int k, double x1, double x2) {
        // Level 1 sits on the baseline, and each further level lies BeamPitch higher.
        const double bottom = rb - (k - 1) * m.BeamPitch;
        BarBox(x1, x2, bottom - m.BeamThickness, bottom);
    };

    const int flags = Flags(beat);
    const int fromPrev = beat.Prev ? std::max(0, int(beat.Prev->BeamCount)) : 0;
    const int toNext = std::max(0, int(beat.BeamCount));
    // Each beat draws the beams that join it to its previous beat, so a shared beam is drawn once.
    // Rests still receive these beams.
    for (int k = 1; k <= fromPrev; ++k)
        level(k, beat.Prev->PrintX, x);
    if (rest)
        return;

    const bool left = beat.BeamSide == 1;
    // Levels beyond those shared with either neighbour become stubs: on the left when BeamSide is
    // 1, otherwise on the right. Example: flags 3, fromPrev 1, toNext 2 gives one stub, at level
    // 3.
    for (int k = std::max(fromPrev, toNext) + 1; k <= flags; ++k)
        level(k, left ? x - m.BeamStub : x, left ? x : x + m.BeamStub);

    if (beat.Dotted) {
        // The dot is raised by the number of beam levels, taken as millimetres.
        const int levels = left ? std::max(flags, fromPrev) : flags;
        const double dx = left ? -m.RhythmDotDistance : m.RhythmDotDistance;
        DrawDotPrint(m.RhythmDotRadius, rb - m.RhythmDotRadius - levels, x + dx);
    }
}

void DrawTabStemPrint(cMesurePiste& cell, cAccord& beat)
{
    if (!PrintCanvas || beat.Status == BeatRest)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    const int n = StringsOf(cell);
    const double rb = RhythmBaseLine(cell);
    const double x = beat.PrintX;

    // A half-note beat gets only a short stem ending on the baseline.
    if (beat.Duration == DurHalf) {
        StemBox(x, rb - m.ShortStem, rb);
    } else if (beat.Duration > DurHalf) {
        UsePrintFont("FontNotes_Prt");
        const double gap = m.StemGap + TextHeightMm(QStringLiteral("0")) / 2;
        // The stem begins just below the first string that holds a normal note. If there is none,
        // it begins below the last string.
        int first = 0;
        for (int s = 1; s <= n; ++s)
            if (const cNote* note = beat.Note(s); note && note->Type == NoteNormal) {
                first = s;
                break;
            }
        double from = first ? StringLine(first) + gap : StringLine(n) + gap;
        // Going down, each later string with a note text cuts the stem, leaving a gap above and
        // below that text. A segment is drawn only when it has positive length.
        for (int s = first ? first + 1 : n + 1; s <= n; ++s) {
            const cNote* note = beat.Note(s);
            if (!note || !HasNoteText(*note))
                continue;
            if (StringLine(s) - gap > from)
                StemBox(x, from, StringLine(s) - gap);
            from = StringLine(s) + gap;
        }
        if (rb > from)
            StemBox(x, from, rb);
    }

    // Only the first string with tremolo picking counts. Its value, clamped to 1..3, selects a
    // music-font glyph centred between the last string and the baseline.
    for (int s = 1; s <= n; ++s) {
        const cNote* note = beat.Note(s);
        if (!note || !note->Effects || note->Effects->TremoloPicking == 0)
            continue;
        const int value = std::clamp(int(note->Effects->TremoloPicking), 1, 3);
        UseMusicFont(20);
        PrintCanvas->SetBrushStyle(BrushStyle::Clear);
        CentredAt(X(x), Y((StringLine(n) + rb) / 2), QString(QChar(char16_t(90 - value))));
        break;
    }
}

void DrawTupletsPrint(cMesurePiste& cell)
{
    if (!PrintCanvas)
        return;
    bool any = false;
    // This is a quick exit for cells in which no beat is a tuplet.
    for (const cAccord* b = cell.FirstBeat; b; b = b->Next)
        any = any || b->Tuplet >= 2;
    if (!any)
        return;

    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const double tb = RhythmBaseLine(cell) + m.UnderRhythmGap;
    const bool staff = PrintShowNotation();

    // A run of beats counts as complete only when its ticks equal one of these totals exactly.
    const auto complete = [](double ticks) {
        for (double t : {60.0, 120.0, 240.0, 480.0, 960.0, 1920.0, 3840.0})
            if (std::abs(ticks - t) < 1e-6)
                return true;
        return false;
    };
    const auto number = [&](int value, int cx, int cy, bool box) {
        UsePrintFont("FontTriolet_Prt");
        if (box)
            c.SetBrush(CanvasBrush{Qt::white, BrushStyle::Solid});
        else
            UseTextBrush();
        const QString text = box ? QLatin1Char(' ') + QString::number(value) + QLatin1Char(' ')
                                 : QString::number(value);
        CentredAt(cx, cy, text);
    };
    // The stem end of a beat on the staff as a y in mm, and whether its stem goes up.
    const auto stemEnd = [&](const cAccord& b) { return b.StemEnd / PrintSettings.PxPerMm; };

    // An unbracketed tuplet beat gets its number 1.5 mm below the rhythm line. With the staff
    // shown and a stem direction set, it also gets a number 1.5 mm beyond the stem end.
    const auto single = [&](const cAccord& b) {
        number(b.Tuplet, X(b.PrintX), Y(tb + 1.5), false);
        if (staff && b.StemDirection != 0) {
            const double off = b.StemDirection == 1 ? -1.5 : 1.5;
            number(b.Tuplet, X(b.PrintX), Y(stemEnd(b) + off), false);
        }
    };
    const auto bracket = [&](const cAccord& first, const cAccord& last) {
        const double x1 = first.PrintX, x2 = last.PrintX;
        UseLinePen(m.TupletPen);
        c.Polyline({QPoint(X(x1), Y(tb + 0.5)), QPoint(X(x1), Y(tb + 1.5)),
                    QPoint(X(x2), Y(tb + 1.5)), QPoint(X(x2), Y(tb + 0.5)),
                    QPoint(X(x2), Y(tb + 0.5) - 1)});
        number(first.Tuplet, X((x1 + x2) / 2), Y(tb + 1.5), true);
        if (!staff || first.StemDirection == 0)
            return;
        // A like bracket beyond the stem ends, its hooks towards the stems.
        const bool up = first.StemDirection == 1;
        double edge = stemEnd(first);
        // This walks from the first beat to the last, or to the end of the list, keeping the
        // outermost stem end among beats that have a stem.
        for (const cAccord* b = &first;; b = b->Next) {
            if (b->StemDirection != 0)
                edge = up ? std::min(edge, stemEnd(*b)) : std::max(edge, stemEnd(*b));
            if (b == &last || !b->Next)
                break;
        }
        const double hook = up ? 1.0 : -1.0;
        const double line = up ? edge - 1.5 : edge + 1.5;
        // These x offsets match stemX in DrawStaffRhythmPrint, so the bracket ends line up with
        // the stems.
        const double sx1 = x1 - (up ? 0.1 : 1.9), sx2 = x2 - (up ? 0.1 : 1.9);
        UseLinePen(m.TupletPen);
        c.Polyline({QPoint(X(sx1), Y(line + hook)), QPoint(X(sx1), Y(line)), QPoint(X(sx2), Y(line)),
                    QPoint(X(sx2), Y(line + hook)), QPoint(X(sx2), Y(line + hook) + (up ? 1 : -1))});
        number(first.Tuplet, X((sx1 + sx2) / 2), Y(line), true);
    };

    // Consecutive beats with the same Tuplet value are collected into a group. A group is
    // bracketed as soon as it holds at least Tuplet beats and its ticks form a complete total. For
    // example, three beats marked 3 whose ticks reach 240 get one bracket from the first beat to
    // the third. A change of value flushes the group with a number per beat, and groups whose
    // value is below 2 draw nothing.
    std::vector<cAccord*> group;
    double ticks = 0;
    const auto flushIncomplete = [&]() {
        for (cAccord* b : group)
            if (b->Tuplet >= 2)
                single(*b);
        group.clear();
        ticks = 0;
    };
    for (cAccord* b = cell.FirstBeat; b; b = b->Next) {
        if (!group.empty() && b->Tuplet != group.front()->Tuplet)
            flushIncomplete();
        group.push_back(b);
        ticks += b->Ticks;
        const int value = group.front()->Tuplet;
        if (value >= 2 && int(group.size()) >= value && complete(ticks)) {
            bracket(*group.front(), *group.back());
            group.clear();
            ticks = 0;
        }
    }
    // A group still open at the end of the cell is flushed the same way.
    flushIncomplete();
}

void DrawStaffHeadsPrint(cMesurePiste& cell, cAccord& beat)
{
    if (!PrintCanvas || beat.Status != BeatNormal || !cell.Piste)
        return;
    const int count = std::min(beat.StaffNoteCount(), cAccord::MaxStrings);
    if (count <= 0)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const cPiste& track = *cell.Piste;
    const int shift = PrintOctaveShift(cell);
    const double x = beat.PrintX;

    UseMusicFont(22);
    c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
    const double headWidth = TextWidthMm(QStringLiteral("B"));

    // Ledger lines.
    const int low = beat.StaffNote(1).StaffPosition + shift;
    const int high = beat.StaffNote(count).StaffPosition + shift;
    const double lx1 = x - headWidth / 2 - 1.5, lx2 = x - headWidth / 2 + 1.5;
    const int weight = Y(m.StaffLineWeight);
    const auto ledger = [&](int position) {
        const int top = Y(PrintSettings.CurY + StaffPositionY(position));
        FillBox(X(lx1), top, X(lx2), top + weight);
    };
    for (int pos = 28; pos >= low; pos -= 2)
        ledger(pos);
    for (int pos = 40; pos <= high; pos += 2)
        ledger(pos);

    for (int i = 1; i <= count; ++i) {
        const TNotePortee& rec = beat.StaffNote(i);
        const cNote* note = beat.Note(rec.String);
        if (!note)
            continue;
        QString glyph = QStringLiteral("B");
        if (track.Percussion) {
            // For a percussion track, the string's tuning plus the fret gives the key passed to
            // DrumNoteheadGlyph. The string index is clamped first.
            const int key = track.Tuning[size_t(std::clamp(rec.String, 1, cPiste::MaxStrings) - 1)]
                + note->Fret;
            glyph = QString(DrumNoteheadGlyph(key, note->PercussionVariant));
        } else {
            // Later tests override earlier ones, so a harmonic wins over a dead note, which wins
            // over whole, which wins over half.
            if (note->Duration == DurHalf)
                glyph = QStringLiteral("A");
            if (note->Duration == DurWhole)
                glyph = QStringLiteral("=");
            if (note->Type == NoteDead)
                glyph = QStringLiteral("C");
            if (note->Effects && note->Effects->Harmonic > 0)
                glyph = QStringLiteral("U");
        }
        const bool hiHat = glyph == QStringLiteral("a") || glyph == QStringLiteral("b");
        UseMusicFont(hiHat ? 21 : 22);
        c.SetBrushStyle(BrushStyle::Clear);
        double offset = 0;
        // Displaced heads move 1.6 mm to the right. A few percussion glyphs get smaller shifts.
        if (rec.Displaced)
            offset = 1.6;
        else if (glyph == QStringLiteral("^") || glyph == QStringLiteral("_")
                 || glyph == QStringLiteral("`"))
            offset = 0.3;
        else if (glyph == QStringLiteral("."))
            offset = 1.0;
        const int position = rec.StaffPosition + shift;
        const double cy = StaffY(cell, rec.StaffPosition);
        // The glyph's right edge is placed at x plus the offset.
        CharAt(X(x + offset) - c.TextWidth(glyph), Y(cy), glyph);

        if (note->Dotted)
            DrawDotPrint(m.NoteStaffDotRadius, position % 2 == 0 ? cy - 1 : cy, x + 1 + offset);

        if (rec.DrawAccidental >= 1 && rec.DrawAccidental <= 3) {
            UseMusicFont(20);
            // DrawAccidental values 1..3 give glyphs 'D'..'F', with the right edge 2 mm left of
            // the beat.
            const QString acc = QString(QChar(char16_t(u'C' + rec.DrawAccidental)));
            CharAt(X(x - 2) - c.TextWidth(acc), Y(cy), acc);
        }
        // A dead grace note has no pitch: it shows on the tablature only.
        const bool graceHead = rec.GraceStaffPosition >= 0 && note->Effects && note->Effects->GraceNote
            && note->Effects->GraceNote->Fret != cEffet_Appogiature::DeadNote;
        if (graceHead) {
            UseMusicFont(22);
            const QString grace = QStringLiteral("G");
            // The grace head is drawn only when GraceStaffPosition is 0 or more, 2.5 mm left of
            // the beat.
            CharAt(X(x - 2.5) - c.TextWidth(grace), Y(StaffY(cell, rec.GraceStaffPosition)), grace);
        }
    }
}

void DrawStaffRhythmPrint(cMesurePiste& cell)
{
    if (!PrintCanvas || !cell.Piste)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    const bool percussion = cell.Piste->Percussion;
    const auto stemX = [](const cAccord& b, bool up) { return b.PrintX - (up ? 0.1 : 1.9); };
    const auto staffCount = [](const cAccord& b) {
        return b.Status == BeatNormal ? std::min(b.StaffNoteCount(), cAccord::MaxStrings) : 0;
    };

    std::vector<cAccord*> group;
    cAccord* b = cell.FirstBeat;
    // Each group starts at a normal beat and takes following beats while the last one has
    // BeamCount > 0; such following beats may be rests. Scanning then resumes after the group.
    while (b) {
        if (b->Status != BeatNormal) {
            b = b->Next;
            continue;
        }
        group.clear();
        group.push_back(b);
        while (group.back()->BeamCount > 0 && group.back()->Next)
            group.push_back(group.back()->Next);
        b = group.back()->Next;

        // Direction: down when an upper note of some beat is held beyond its beat.
        bool down = false;
        // Only StaffNote indices from 2 upwards are checked; a note held longer than its beat
        // turns the group's stems down.
        for (const cAccord* g : group)
            for (int i = 2; i <= staffCount(*g); ++i)
                if (const cNote* note = g->Note(g->StaffNote(i).String); note && note->Ticks > g->Ticks)
                    down = true;
        const bool up = !down;

        bool anyNotes = false;
        double beamY = 0;
        for (const cAccord* g : group) {
            if (staffCount(*g) == 0)
                continue;
            // The beam line lies 6 mm beyond the outermost note of each beat: above the highest
            // for up stems, below the lowest for down stems. The most extreme of these across the
            // group is kept, then raised 0.2 mm.
            const double yy = up ? StaffY(cell, g->MaxStaffPosition()) - 6
                                 : StaffY(cell, g->MinStaffPosition()) + 6;
            beamY = !anyNotes ? yy : up ? std::min(beamY, yy) : std::max(beamY, yy);
            anyNotes = true;
        }
        // A group without staff notes gets no StemDirection or StemEnd written.
        if (!anyNotes)
            continue;
        beamY -= 0.2;

        for (cAccord* g : group) {
            // Direction 1 means up and 2 means down. StemEnd is in device pixels, which
            // DrawTupletsPrint converts back to mm.
            g->StemDirection = up ? 1 : 2;
            g->StemEnd = Y(beamY);
            const int count = staffCount(*g);
            // Beats whose notes are all whole keep their direction and end but get no stem.
            if (count == 0 || g->AllNotesWhole())
                continue;
            if (up) {
                double from = StaffY(cell, g->StaffNote(1).StaffPosition);
                if (percussion)
                    from -= 0.6;
                StemBox(stemX(*g, true), from, beamY);
            } else {
                StemBox(stemX(*g, false), StaffY(cell, g->StaffNote(count).StaffPosition) + 0.8, beamY);
            }
        }

        // Notes held beyond their beat get a stem of their own, the other way.
        for (cAccord* g : group) {
            const int count = staffCount(*g);
            // A single beat with a single note needs no second stem.
            if (group.size() == 1 && count == 1)
                continue;
            for (int i = 1; i <= count; ++i) {
                const TNotePortee& rec = g->StaffNote(i);
                const cNote* note = g->Note(rec.String);
                // Only notes that are held beyond the beat and are at least half notes get the
                // opposite 6 mm stem with their own flag.
                if (!note || !(note->Ticks > g->Ticks) || note->Duration < DurHalf)
                    continue;
                const double ny = StaffY(cell, rec.StaffPosition);
                const bool noteUp = !up;
                const double sx = stemX(*g, noteUp);
                const double from = noteUp ? ny + 0.6 : ny - 0.6;
                const double to = noteUp ? from - 6 : from + 6;
                StemBox(sx, from, to);
                DrawFlag(X(sx + (noteUp ? 0 : -m.StemWidth / 2)), Y(to),
                         std::clamp(int(note->Duration), 0, 4), noteUp);
            }
        }

        // Beams between stems, and stubs.
        const auto level = [&](int k, double x1, double x2) {
            const double offset = (k - 1) * m.BeamPitch;
            if (up)
                BarBox(x1, x2, beamY + offset, beamY + offset + m.BeamThickness);
            else
                BarBox(x1, x2, beamY - offset - m.BeamThickness, beamY - offset);
        };
        // The beams between neighbours use the left beat's BeamCount as the number of levels.
        for (size_t i = 0; i + 1 < group.size(); ++i)
            for (int k = 1; k <= group[i]->BeamCount; ++k)
                level(k, stemX(*group[i], up), stemX(*group[i + 1], up));
        if (group.size() > 1) {
            for (size_t i = 0; i < group.size(); ++i) {
                const cAccord& g = *group[i];
                // Rests inside a group get no stubs.
                if (g.Status == BeatRest)
                    continue;
                const int fromPrev = i > 0 ? std::max(0, int(group[i - 1]->BeamCount)) : 0;
                const int toNext = std::max(0, int(g.BeamCount));
                const double sx = stemX(g, up);
                const bool left = g.BeamSide == 1;
                for (int k = std::max(fromPrev, toNext) + 1; k <= Flags(g); ++k)
                    level(k, left ? sx - m.BeamStub : sx, left ? sx : sx + m.BeamStub);
            }
        } else {
            const cAccord& g = *group.front();
            // A group of one beat gets flags at the beam line instead of beams, unless all its
            // notes are whole.
            if (!g.AllNotesWhole())
                DrawFlag(X(stemX(g, up) - (up ? 0 : m.StemWidth / 2)), Y(beamY), Flags(g), up);
        }
    }
}
