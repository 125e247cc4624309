/*
 * Draws the standard-notation part of a bar cell. DrawStaffNotes runs for one beat at its x and
 * draws ledger lines, noteheads, dots, accidentals and grace marks, plus a cursor box.
 * DrawStaffStemsAndBeams walks the cell's beat list in beamed groups, drawing stems, beams and
 * flags, and writes StemDirection and StemEnd into every beat of each group. DrawTupletMarks
 * regroups the beats into tuplet runs and draws numbers and brackets on the tab rhythm line and,
 * when notation is shown, beside the stem ends. Because it reads the stem values that
 * DrawStaffStemsAndBeams stores, it needs that routine to have run first on the same cell.
 */
#include "render/DrawStaff.h"

#include "model/cPartition.h"
#include "render/BarDrawingContext.h"
#include "render/DrawHelpers.h"
#include "settings/Notation.h"
#include "settings/TextLookup.h"

#include <algorithm>
#include <array>
#include <vector>

namespace bardraw {

namespace {

// The cursor box on the staff: filled, black outline.
void StaffBox(Canvas& c, int x, int y, const QColor& fill)
{
    c.SetPen(CanvasPen{Black, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{fill, BrushStyle::Solid});
    c.Rectangle(x - 8, y - 2, x + 3, y + 4);
    // The brush is left clear, not holding the box fill, for whatever is drawn next.
    c.SetBrushStyle(BrushStyle::Clear);
}

bool Odd(int v)
{
    return v % 2 != 0;
}

// Flag characters for 1..4 flags on an upward and a downward stem.
QString UpFlag(int d)
{
    // The flag glyphs start at 'H' for one flag, so d = 3 gives 'J'.
    return QString(QChar(u'H' + (d - 1)));
}

QString DownFlag(int d)
{
    return QString(QChar(u'L' + (d - 1)));
}

int FlagCount(int duration)
{
    // A duration of 0 or less gives no flag, and anything above 4 is capped at four flags.
    return std::clamp(duration, 0, 4);
}

} // namespace

void DrawStaffNotes(BarDrawContext& ctx, cAccord& beat, int x)
{
    Canvas& c = ctx.C;
    const TParamEcran& p = ScreenSettings;
    const int shift = ctx.OctaveShift;
    const bool cursorHere = ctx.CursorOnStaff() && ctx.IsCursorBeat(&beat);
    // The cursor step gets the same octave shift as the notes, so the box and the ledger range
    // line up with the shifted heads.
    const int cursorStep = ctx.CursorStaffStep() + shift;

    // The yellow box marks the cursor on the staff. A silver box is used further down when the
    // cursor is on a note but not on the staff.
    if (cursorHere && ctx.CursorBoxesShown())
        StaffBox(c, x, StaffStepY(cursorStep), Yellow);

    SetMusicFont(c, 21);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPen(CanvasPen{Colour(p.ColLines), PenStyle::Solid, 1});

    // Staff notes are indexed from 1. The first and last entries are taken as the lowest and
    // highest positions.
    const int count = std::min(beat.StaffNoteCount(), cAccord::MaxStrings);
    if (count > 0 || cursorHere) {
        int lo, hi;
        if (count == 0) {
            // An empty beat during playback uses step 38, the top staff line, which gives no
            // ledger lines: the loops run j from 19 to 14 and from 20 to 19.
            lo = hi = ctx.Playing ? 38 : cursorStep;
        } else {
            lo = beat.StaffNote(1).StaffPosition + shift;
            hi = beat.StaffNote(count).StaffPosition + shift;
            if (cursorHere && !ctx.Playing) {
                lo = std::min(lo, cursorStep);
                hi = std::max(hi, cursorStep);
            }
        }
        // Ledger lines lie on even steps only, so the range is rounded inward. For example, lo =
        // 25 becomes 26, and the first loop draws j = 13 and 14, the lines at steps 26 and 28
        // below the bottom line at 30.
        if (Odd(lo))
            lo += 1;
        if (Odd(hi))
            hi -= 1;
        auto ledger = [&](int j) {
            // Each ledger index j is one even step (j = step / 2), 7 pixels apart.
            const int y = p.StaffTop + 133 - 7 * j;
            c.MoveTo(x - 9, y);
            c.LineTo(x + 4, y);
        };
        // Lower ledger lines run up to step 28; upper ones start at step 40, just above the top
        // line.
        for (int j = lo / 2; j <= 14; ++j)
            ledger(j);
        for (int j = 20; j <= hi / 2; ++j)
            ledger(j);
    }

    for (int k = 1; k <= count; ++k) {
        const TNotePortee& record = beat.StaffNote(k);
        const cNote* note = beat.Note(record.String);
        if (!note)
            continue;
        // Tied percussion notes get no head.
        if (ctx.Track.Percussion && note->Type == NoteTie)
            continue;
        const int y = ctx.ShiftedStaffY(record.StaffPosition);
        if (ctx.IsCursorNote(note) && !ctx.CursorOnStaff() && ctx.CursorBoxesShown())
            StaffBox(c, x, y, Silver);

        // Heads that are not displaced sit 6 pixels left of the beat x, and displaced heads sit at
        // x itself, to the right of the others.
        int dx = record.Displaced ? 0 : -6;
        QChar glyph = u'B';
        if (ctx.Track.Percussion) {
            // The string is clamped to 1..MaxStrings before it indexes the tuning.
            const int string = std::clamp(record.String, 1, cPiste::MaxStrings);
            glyph = DrumNoteheadGlyph(ctx.Track.Tuning[size_t(string - 1)] + note->Fret,
                                      note->PercussionVariant);
            if (glyph == u'.')
                dx = -6;
        } else {
            // Later assignments win, so a harmonic head overrides a dead-note head, which
            // overrides the whole- and half-note heads.
            if (note->Duration == DurHalf)
                glyph = u'A';
            if (note->Duration == DurWhole)
                glyph = u'=';
            if (note->Type == NoteDead)
                glyph = u'C';
            if (note->Effects && note->Effects->Harmonic > 0)
                glyph = u'U';
        }
        const QString head(glyph);
        // Only the drum glyph lookup can return 'a' or 'b'. They are drawn at size 20 with their
        // own offset.
        const bool small = glyph == u'a' || glyph == u'b';
        c.SetFontSize(small ? 20 : 21);
        // The head is centred vertically on y using half its text height.
        const int h = c.TextHeight(head);
        if (small)
            c.TextOut(x + dx - 1, y - Round(h / 2.0) - 1, head);
        else if (glyph == u'=')
            c.TextOut(x + dx - 2, y - Round(h / 2.0) + 1, head);
        else
            c.TextOut(x + dx, y - Round(h / 2.0) + 1, head);
        c.SetFontSize(21);

        // On an odd step (a space) the dot sits at the head's y; on an even step (a line) it is
        // raised 4 pixels into the space above.
        if (note->Dotted) {
            c.SetPenColor(c.Font().Color);
            if (Odd(record.StaffPosition))
                c.Rectangle(x + dx + 8, y, x + dx + 10, y + 2);
            else
                c.Rectangle(x + dx + 8, y - 4, x + dx + 10, y - 2);
        }

        c.SetFontSize(19);
        // Accidental codes 1..3 map to the glyphs 'D'..'F'. They are drawn only for normal notes,
        // 6 pixels left of the head.
        if (record.DrawAccidental >= 1 && record.DrawAccidental <= 3 && note->Type == NoteNormal) {
            const QString accidental(QChar(u'D' + (record.DrawAccidental - 1)));
            const int ha = c.TextHeight(accidental);
            c.TextOut(x + dx - 6, y - Round(ha / 2.0) + 1, accidental);
        }

        // A negative grace position means there is no grace note.
        if (record.GraceStaffPosition >= 0) {
            const int yg = ctx.ShiftedStaffY(record.GraceStaffPosition);
            c.SetFontSize(28);
            const QString grace = QStringLiteral("G");
            c.TextOut(x + dx - 8, yg - Round(c.TextHeight(grace) / 2.0), grace);
        }
    }

    // The font colour in use is carried over into the holder font.
    const QColor colour = c.Font().Color;
    UseHolderFont(c, "FontNotes");
    c.SetFontColor(colour);
}

void DrawStaffStemsAndBeams(BarDrawContext& ctx)
{
    Canvas& c = ctx.C;
    // SaveCanvasState overwrites the canvas's one saved slot, so nothing before the matching
    // restore may save again.
    SaveCanvasState(c);
    const QColor colour = ctx.RhythmColour();
    SetMusicFont(c, 21);
    c.SetFontColor(colour);
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{colour, BrushStyle::Solid});
    const bool percussion = ctx.Track.Percussion;
    auto S = [&ctx](int position) { return ctx.ShiftedStaffY(position); };
    auto line = [&c](int x1, int y1, int x2, int y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };

    std::vector<cAccord*> group;
    cAccord* b = ctx.Cell.FirstBeat;
    while (b) {
        if (b->Status != BeatNormal) {
            b = b->Next;
            continue;
        }
        // A group is this beat plus each following beat reached while the current last beat has a
        // beam and the next beat is not empty. Rests can therefore fall inside a group.
        group.assign(1, b);
        while (group.back()->BeamCount > 0 && group.back()->Next
               && group.back()->Next->Status != BeatEmpty)
            group.push_back(group.back()->Next);

        // Stems go down when a note above the lowest one is held longer than its beat.
        int direction = 1;
        // Rests are skipped, and k starts at 2, so the first staff note never decides the
        // direction.
        for (const cAccord* g : group) {
            if (g->Status == BeatRest)
                continue;
            const int count = std::min(g->StaffNoteCount(), cAccord::MaxStrings);
            for (int k = 2; k <= count; ++k) {
                const cNote* n = g->Note(g->StaffNote(k).String);
                if (n && n->Ticks > g->Ticks)
                    direction = 2;
            }
        }

        // Direction 1 takes the highest position and direction 2 the lowest, across the first beat
        // and every later non-rest beat.
        int extreme = direction == 1 ? group.front()->MaxStaffPosition()
                                     : group.front()->MinStaffPosition();
        for (size_t i = 1; i < group.size(); ++i) {
            if (group[i]->Status == BeatRest)
                continue;
            extreme = direction == 1 ? std::max(extreme, group[i]->MaxStaffPosition())
                                     : std::min(extreme, group[i]->MinStaffPosition());
        }
        // Up stems end 22 pixels above the highest head and down stems 26 pixels below the lowest.
        // All stems in a group share that end, so their beams stay level.
        const int stemEnd = direction == 1 ? S(extreme) - 22 : S(extreme) + 26;

        bool anyStem = false;
        for (cAccord* g : group) {
            if (!g->AllNotesWhole() && g->Status != BeatRest) {
                const int sx = ctx.BeatX(*g);
                // Up stems sit at the beat x, rising from the lowest head (3 pixels higher for
                // percussion). Down stems sit 6 pixels left, falling from the highest head.
                if (direction == 1)
                    line(sx, S(g->MinStaffPosition()) - (percussion ? 3 : 0), sx, stemEnd);
                else
                    line(sx - 6, S(g->MaxStaffPosition()) + 4, sx - 6, stemEnd);
                anyStem = true;
            }
            // Every beat in the group, rests included, stores the direction and end for
            // DrawTupletMarks.
            g->StemDirection = direction;
            g->StemEnd = stemEnd;
        }
        // With no stem drawn, each beat's stem end falls back to the y of its highest head.
        if (!anyStem)
            for (cAccord* g : group)
                g->StemEnd = S(g->MaxStaffPosition());

        // Notes held longer than their beat get a stem of their own, the other way.
        const bool single = group.size() == 1 && group.front()->StaffNoteCount() == 1;
        if (!single) {
            for (const cAccord* g : group) {
                if (g->Status == BeatRest)
                    continue;
                const int sx = ctx.BeatX(*g);
                const int count = std::min(g->StaffNoteCount(), cAccord::MaxStrings);
                for (int k = 1; k <= count; ++k) {
                    const TNotePortee& r = g->StaffNote(k);
                    const cNote* n = g->Note(r.String);
                    if (!n || !(n->Ticks > g->Ticks) || n->Duration == DurWhole)
                        continue;
                    const int y = S(r.StaffPosition);
                    // The held note's stem goes on the side and in the direction opposite to the
                    // group's stems, with its flag glyph matching that direction.
                    const int stemX = direction == 1 ? sx - 6 : sx;
                    if (direction == 1)
                        line(stemX, y + 4, stemX, y + 26);
                    else
                        line(stemX, y + 1, stemX, y - 23);
                    const int d = FlagCount(n->Duration);
                    if (d > 0) {
                        // Flags are drawn as text with a clear brush, and the brush goes back to
                        // solid for the beam rectangles.
                        c.SetBrushStyle(BrushStyle::Clear);
                        if (direction == 1)
                            c.TextOut(stemX, y - 13 + 3 * d, DownFlag(d));
                        else
                            c.TextOut(stemX, y - 55 - 3 * d, UpFlag(d));
                        c.SetBrushStyle(BrushStyle::Solid);
                    }
                }
            }
        }

        const int se = S(extreme);
        // Each beamed beat joins its next beat. x2 is extended by one pixel so the segments meet,
        // and both ends move 6 pixels left for down stems.
        for (const cAccord* u : group) {
            if (u->BeamCount <= 0 || !u->Next)
                continue;
            int x1 = ctx.BeatX(*u);
            int x2 = ctx.BeatX(*u->Next) + 1;
            if (direction == 2) {
                x1 -= 6;
                x2 -= 6;
            }
            for (int k = 1; k <= std::min(u->BeamCount, 4); ++k) {
                if (direction == 1) {
                    // Beams are two pixels thick and 3 pixels apart, stacking inward from the stem
                    // end. For example, k = 2 with up stems covers se - 18 and se - 17.
                    const int yb = se - 21 + 3 * (k - 1);
                    line(x1, yb, x2, yb);
                    line(x1, yb + 1, x2, yb + 1);
                } else {
                    const int yb = se + 26 - 3 * (k - 1);
                    line(x1, yb, x2, yb);
                    line(x1, yb - 1, x2, yb - 1);
                }
            }
        }

        for (const cAccord* t : group) {
            if (t->Status == BeatRest)
                continue;
            const int d = FlagCount(t->Duration);
            const int x = ctx.BeatX(*t) - (direction == 2 ? 6 : 0);
            const int x2 = t->BeamSide == 1 ? x - 6 : x + 6;
            // Every beat but the last in a group has a beam, so a text flag appears only on a last
            // beat with no beam and BeamSide 2. Other beats get d short beam stubs, 6 pixels to
            // the left when BeamSide is 1 and to the right otherwise.
            if (t->BeamCount <= 0 && (t != group.back() || t->BeamSide == 2)) {
                if (d > 0) {
                    c.SetBrushStyle(BrushStyle::Clear);
                    const QString flag = direction == 1 ? UpFlag(d) : DownFlag(d);
                    const int h = c.TextHeight(flag);
                    if (direction == 1)
                        c.TextOut(x, se - 21 - 3 * d - Round(h / 2.0), flag);
                    else
                        c.TextOut(x, se + 21 + 3 * d - Round(h / 2.0), flag);
                    c.SetBrushStyle(BrushStyle::Solid);
                }
            } else {
                for (int k = 1; k <= d; ++k) {
                    if (direction == 1)
                        c.Rectangle(x, se - 21 + 3 * (k - 1), x2, se - 19 + 3 * (k - 1));
                    else
                        c.Rectangle(x, se + 25 - 3 * (k - 1), x2, se + 27 - 3 * (k - 1));
                }
            }
        }

        // Scanning resumes after the group's last beat.
        b = group.back()->Next;
    }
    RestoreCanvasState(c);
}

void DrawTupletMarks(BarDrawContext& ctx)
{
    std::vector<cAccord*> beats;
    for (cAccord* b = ctx.Cell.FirstBeat; b; b = b->Next) {
        // InTuplet is cleared on every beat before regrouping, even when the function then returns
        // early.
        b->InTuplet = false;
        beats.push_back(b);
    }
    if (std::none_of(beats.begin(), beats.end(), [](const cAccord* b) { return b->Tuplet > 1; }))
        return;

    // Group the beats into tuplets: runs of beats of one tuplet value that add up to a plain
    // note value.
    static constexpr std::array<double, 7> GroupLengths{60, 120, 240, 480, 960, 1920, 3840};
    beats[0]->TupletIndex = 1;
    double total = beats[0]->Ticks;
    int k = 1;
    int tuplet = beats[0]->Tuplet;
    // When the tuplet value changes, the run restarts at this beat. When a run reaches at least
    // its tuplet count and its rounded tick total is a listed length, it closes. For example,
    // three beats of Tuplet 3 with 80 ticks each total 240 at k = 3, so all three get TupletSize 3
    // and InTuplet.
    for (size_t i = 1; i < beats.size(); ++i) {
        cAccord* b = beats[i];
        ++k;
        b->TupletIndex = k;
        total += b->Ticks;
        if (b->Tuplet != tuplet) {
            b->TupletIndex = 1;
            k = 1;
            total = b->Ticks;
            tuplet = b->Tuplet;
        } else if (k >= b->Tuplet
                   && std::find(GroupLengths.begin(), GroupLengths.end(), RoundToDecimals(total, 4))
                       != GroupLengths.end()) {
            for (size_t j = i + 1 - size_t(k); j <= i; ++j) {
                beats[j]->TupletSize = k;
                if (beats[j]->Tuplet > 1)
                    beats[j]->InTuplet = true;
            }
            // Counters are zeroed so the next beat starts a new run at index 1.
            total = 0;
            k = 0;
            tuplet = b->Tuplet;
        }
    }

    Canvas& c = ctx.C;
    SaveCanvasState(c);
    const QColor colour = ctx.RhythmColour();
    CanvasFont f;
    f.Name = QStringLiteral("Small Fonts");
    f.Size = 6;
    f.Style = 0;
    f.Color = colour;
    c.SetFont(f);
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    const int r = ScreenSettings.TabRhythmY;

    c.SetBrushStyle(BrushStyle::Clear);
    for (const cAccord* b : beats) {
        // Tuplet beats left outside a closed run get their own number. Empty beats get one only
        // under the cursor.
        if (b->Tuplet <= 1 || b->InTuplet || (b->Status == BeatEmpty && !ctx.IsCursorBeat(b)))
            continue;
        const QString number = QString::number(b->Tuplet);
        const int w = c.TextWidth(number);
        const int x = b->DrawnX;
        c.TextOut(x - Round(w / 2.0) - 1, r + 1, number);
        if (ctx.ShowNotation && b->Status == BeatNormal) {
            // Up stems put the number 10 pixels above the stem end. Down stems put it 6 pixels
            // further left, starting at the stem end.
            if (b->StemDirection == 1)
                c.TextOut(x - Round(w / 2.0) - 1, b->StemEnd - 10, number);
            else
                c.TextOut(x - Round(w / 2.0) - 7, b->StemEnd, number);
        }
    }

    // The brackets' labels, padded with a space on each side, are drawn with a solid
    // background-coloured brush.
    c.SetBrush(CanvasBrush{Colour(ScreenSettings.ColBackG), BrushStyle::Solid});
    const cAccord* first = nullptr;
    for (const cAccord* b : beats) {
        if (!b->InTuplet)
            continue;
        if (!first)
            first = b;
        // The bracket is drawn at the beat whose index equals the run size, the run's last beat.
        // For example, x1 = 100 and x2 = 140 centre the label at 120.
        if (b->TupletIndex != b->TupletSize)
            continue;
        const int x1 = first->DrawnX;
        const int x2 = b->DrawnX;
        const int xm = Round((x1 + x2) / 2.0);
        const QString text = QStringLiteral(" ") + QString::number(b->Tuplet) + QStringLiteral(" ");
        const int w = c.TextWidth(text);
        c.Polyline({QPoint(x1 - 1, r + 3), QPoint(x1 - 1, r + 6), QPoint(x2 - 1, r + 6),
                    QPoint(x2 - 1, r + 2)});
        c.TextOut(xm - Round(w / 2.0) - 2, r + 1, text);
        if (ctx.ShowNotation) {
            // A run starting on a rest takes its stem values from the following beat.
            const cAccord* stems = first->Status == BeatRest && first->Next ? first->Next : first;
            const int v = stems->StemEnd;
            if (stems->StemDirection == 1) {
                c.Polyline({QPoint(x1, v - 3), QPoint(x1, v - 6), QPoint(x2, v - 6), QPoint(x2, v - 2)});
                c.TextOut(xm - Round(w / 2.0) - 2, v - 10, text);
            } else {
                c.Polyline({QPoint(x1 - 6, v + 2), QPoint(x1 - 6, v + 5), QPoint(x2 - 6, v + 5),
                            QPoint(x2 - 6, v + 1)});
                c.TextOut(xm - 6 - Round(w / 2.0) - 2, v + 1, text);
            }
        }
        // Cleared so the next InTuplet beat starts a new bracket.
        first = nullptr;
    }
    RestoreCanvasState(c);
}

} // namespace bardraw
