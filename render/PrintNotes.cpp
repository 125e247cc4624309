/*
 * Draws the printed notes of one bar cell of one track. DrawTrackBarPrint is the driver: it
 * computes the cell's staff positions and beaming, then for each beat draws the text, the chord
 * name or diagram, the beat effects, the fret numbers with ties, grace notes and note effects, the
 * tab rhythm, the lyrics and fingerings, and the staff note heads. After the last beat it draws
 * the staff rhythm and the tuplets. All drawing shares PrintCanvas and PrintSettings: CurY is the
 * y of string 1 of the track, and each beat's PrintX is its x along the line.
 */
#include "render/PrintNotes.h"

#include "model/cPartition.h"
#include "render/BeamGrouping.h"
#include "render/Canvas.h"
#include "render/DrawEffects.h"
#include "render/PrintChords.h"
#include "render/PrintContext.h"
#include "render/PrintRhythm.h"
#include "render/PrintSymbols.h"
#include "settings/LayoutSettings.h"
#include "settings/Notation.h"

#include <algorithm>
#include <cmath>

using namespace prt;

namespace {

// A cell without a track is treated as six strings; otherwise the count is clamped to
// 1..MaxStrings, so a StringCount of 0 gives one string.
int StringsOf(const cMesurePiste& cell)
{
    return cell.Piste ? std::clamp(cell.Piste->StringCount, 1, cPiste::MaxStrings) : 6;
}

double Gap()
{
    return PrintSettings.Metrics.StringGap;
}

// String 1 lies on CurY and each further string lies one gap lower; with a gap of 2.5, string 4 is
// at CurY + 7.5.
double StringLine(int s)
{
    return PrintSettings.CurY + (s - 1) * Gap();
}

// Writes a text centred on the device point.
void CentredAt(int cx, int cy, const QString& text)
{
    Canvas& c = *PrintCanvas;
    // Half the text's width and half its height are taken off the device point, so the text's
    // centre lands on it.
    c.TextOut(cx - Round(c.TextWidth(text) / 2.0), cy - Round(c.TextHeight(text) / 2.0), text);
}

void Line(double x1, double y1, double x2, double y2)
{
    Canvas& c = *PrintCanvas;
    c.MoveTo(X(x1), Y(y1));
    c.LineTo(X(x2), Y(y2));
}

// Builds a cursor at this note for the song's neighbour lookups; BarNo and TrackNo are 0 when the
// cell has no bar or no track.
TCurseur Here(cMesurePiste& cell, cAccord& beat, int string)
{
    TCurseur p;
    p.Cell = &cell;
    p.Beat = &beat;
    p.Note = beat.Note(string);
    p.StringNo = string;
    p.BarNo = cell.Mesure ? cell.Mesure->Number : 0;
    p.TrackNo = cell.Piste ? cell.Piste->Number : 0;
    return p;
}

// The next beat of the cell holding a note on the string that is neither empty nor a tie.
cAccord* NextNoteBeat(cAccord& beat, int string)
{
    // Only the Next chain of this cell is walked, so a note in the following bar is not found and
    // nullptr is returned. Dead notes count as notes; only empty notes and ties are skipped.
    for (cAccord* b = beat.Next; b; b = b->Next)
        if (const cNote* n = b->Note(string); n && n->Type != NoteNone && n->Type != NoteTie)
            return b;
    return nullptr;
}

// Width in mm of a note's fret text in the notes font.
double FretTextWidth(const cNote& note)
{
    // Selecting the notes font changes the canvas font as a side effect, so callers that draw text
    // afterwards set their own font.
    UsePrintFont("FontNotes_Prt");
    return TextWidthMm(NoteFretText(note));
}

// The widest fret text of the beat (mm).
double WidestFretText(const cAccord& beat)
{
    UsePrintFont("FontNotes_Prt");
    double w = 0;
    // Empty strings are skipped; a beat with no notes gives 0.
    for (int s = 1; s <= beat.NoteCount; ++s)
        if (const cNote* n = beat.Note(s))
            w = std::max(w, TextWidthMm(NoteFretText(*n)));
    return w;
}

// The fret a note stands for: that of the struck note a tie continues.
int EffectiveFret(const cPartition* song, cMesurePiste& cell, cAccord& beat, int string)
{
    const cNote* note = beat.Note(string);
    if (!note)
        return 0;
    // A tie takes the fret of the previous struck note only when that note is a normal note.
    // Otherwise the tie's own Fret is used, or 0 for a dead note.
    if (note->Type == NoteTie && song) {
        const TCurseur struck = song->PrevStruckNoteOnString(Here(cell, beat, string));
        if (struck.Note && struck.Note->Type == NoteNormal)
            return struck.Note->Fret;
    }
    return note->Type == NoteDead ? 0 : note->Fret;
}

// True when the beat has a staff record for the note on the string.
bool HasStaffRecord(const cAccord& beat, int string)
{
    // The record count is capped at MaxStrings, so no more than that many staff records are read.
    const int count = std::min(beat.StaffNoteCount(), cAccord::MaxStrings);
    for (int i = 1; i <= count; ++i)
        if (beat.StaffNote(i).String == string)
            return true;
    return false;
}

// The tab arc runs from the right edge of the previous note's fret text to this beat's x. Its box
// is centred 0.4 of a gap below the string line and is 0.75 x TieDepth high on each side.
void DrawTieArcPrint(cMesurePiste& cell, cAccord& beat, int string, const TCurseur& from)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const double x = beat.PrintX;
    const double px = from.Beat->PrintX;
    const double left = px + FretTextWidth(*from.Note) / 2;
    const double cy = StringLine(string) + 0.4 * Gap();
    const double depth = 0.75 * m.TieDepth;
    UseLinePen(m.TiePen);
    c.SetBrushStyle(BrushStyle::Clear);
    c.Arc(X(left), Y(cy - depth), X(x), Y(cy + depth), X(left), Y(cy), X(x), Y(cy));
    c.SetPixel(X(x) - 1, Y(cy), PrintLineColour);

    // The staff arc is drawn only when the earlier beat has a staff record for this string. Its
    // position includes the cell's octave shift, and the arc is 2.25 mm tall with its bottom 0.7
    // mm below that position.
    if (PrintShowNotation() && HasStaffRecord(*from.Beat, string)) {
        const int position = from.Beat->StaffPositionOfString(string) + PrintOctaveShift(cell);
        const double bottom = PrintSettings.CurY + StaffPositionY(position) + 0.7;
        const double top = bottom - 2.25;
        const double mid = (top + bottom) / 2;
        UseLinePen(m.TiePen);
        c.Arc(X(px), Y(top), X(x), Y(bottom), X(x), Y(mid), X(px), Y(mid));
    }
}

// The arc spans from 0.5 mm right of this fret text to 0.5 mm left of the next note's fret text,
// or to 7.5 mm after the beat when the cell has no later note.
void DrawLegatoArcPrint(cMesurePiste& cell, cAccord& beat, int string, bool hammer)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const cNote& note = *beat.Note(string);
    const double x = beat.PrintX;
    const double w = FretTextWidth(note);
    cAccord* next = NextNoteBeat(beat, string);
    double x1 = x + 0.5 + w / 2;
    double x2 = next ? next->PrintX - 0.5 - FretTextWidth(*next->Note(string)) / 2 : x + 8 - 0.5;
    // The arc is kept at least 2 mm wide, centred where it would have been; x1 = 10 and x2 = 10.8
    // become 9.4 and 11.4.
    if (x2 - x1 < 2) {
        const double mid = (x1 + x2) / 2;
        x1 = mid - 1;
        x2 = mid + 1;
    }
    const double line = StringLine(string);
    // A legato slide's arc stands half a string gap higher than a hammer-on's, clear of its
    // slide line and still under the string above.
    const double lift = note.Effects && note.Effects->Slide == SlideLegato ? 0.5 * Gap() : 0;
    // The arc's box reaches 0.35 gap above the line and 0.15 gap below it. With a gap of 3 it runs
    // from line - 1.05 to line + 0.45, before any lift.
    const double top = line - 0.35 * Gap() - lift;
    const double bottom = line + 0.15 * Gap() - lift;
    const double mid = (top + bottom) / 2;
    UseLinePen(m.LinePen);
    c.SetBrushStyle(BrushStyle::Clear);
    c.Arc(X(x1), Y(top), X(x2), Y(bottom), X(x2), Y(mid), X(x1), Y(mid));

    if (hammer) {
        // The label is "H.O." when there is no later note or the later fret is not lower, and
        // "P.O." otherwise. It is centred over the arc, 0.3 mm plus 0.8 of its height above the
        // arc top.
        const bool up = !next || next->Note(string)->Fret >= note.Fret;
        const QString label = up ? QStringLiteral("H.O.") : QStringLiteral("P.O.");
        UsePrintFont("FontEff_Prt");
        UseTextBrush();
        const double h = TextHeightMm(label);
        c.TextOut(X((x1 + x2) / 2) - Round(c.TextWidth(label) / 2.0), Y(top - 0.3 - 0.8 * h), label);
    }
}

// Draws one line per slide type, always a third of a gap above and below the string line.
void DrawSlidePrint(cMesurePiste& cell, cAccord& beat, int string)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    const cNote& note = *beat.Note(string);
    const int type = note.Effects ? note.Effects->Slide : 0;
    const double x = beat.PrintX;
    const double w = FretTextWidth(note);
    const double line = StringLine(string);
    const double third = Gap() / 3;
    UseLinePen(m.LinePen);

    // Between notes, the line falls on the page when the next fret is lower and rises otherwise,
    // including equal frets or no next note. This note's fret goes through EffectiveFret, so a tie
    // compares the struck fret; a dead next note counts as fret 0.
    if (type == SlideShift || type == SlideLegato) {
        cAccord* next = NextNoteBeat(beat, string);
        const double x1 = x + 0.5 + w / 2;
        const double x2 = next ? next->PrintX - 0.5 - FretTextWidth(*next->Note(string)) / 2 : x1 + 4;
        const int thisFret = EffectiveFret(PrintedSong(), cell, beat, string);
        int nextFret = thisFret;
        if (next)
            nextFret = next->Note(string)->Type == NoteDead ? 0 : next->Note(string)->Fret;
        if (nextFret < thisFret)
            Line(x1, line - third, x2, line + third);
        else
            Line(x1, line + third, x2, line - third);
    } else if (type == SlideOutDown || type == SlideOutUp) {
        // Outgoing slides take the 4 mm right of the fret text, and incoming ones the 4 mm left of
        // it.
        const double x1 = x + 0.5 + w / 2;
        if (type == SlideOutDown)
            Line(x1, line - third, x1 + 4, line + third);
        else
            Line(x1, line + third, x1 + 4, line - third);
    } else if (type == SlideInFromBelow || type == SlideInFromAbove) {
        const double x2 = x - 0.5 - w / 2;
        if (type == SlideInFromBelow)
            Line(x2 - 4, line + third, x2, line - third);
        else
            Line(x2 - 4, line - third, x2, line + third);
    }
}

// The two strokes leave the tip at 45 degrees, each length long. When pointsUp is set they go down
// the page, since y grows downwards, so the head points up.
void ArrowHead(double tx, double ty, bool pointsUp, double length)
{
    const double d = length / std::sqrt(2.0);
    const double dy = pointsUp ? d : -d;
    Line(tx, ty, tx - d, ty + dy);
    Line(tx, ty, tx + d, ty + dy);
}

// Only called for a note whose Bend has a Type above 0. The curve starts at the right edge of the
// fret text on the string line and rises two string gaps to tipY at right = bx + 2.5.
void DrawBendPrint(cMesurePiste& cell, cAccord& beat, int string)
{
    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const cNote& note = *beat.Note(string);
    const cEffet_Bend& bend = *note.Effects->Bend;
    const double bx = beat.PrintX + FretTextWidth(note) / 2;
    const double left = bx - 1.5, right = bx + 2.5;
    const double line = StringLine(string);
    const double rise = 2 * Gap();
    const double tipY = line - rise;

    UseLinePen(m.BendPen);
    c.SetBrushStyle(BrushStyle::Clear);
    c.Arc(X(left - 4), Y(line - 2 * rise), X(right), Y(line), X(left), Y(line), X(right), Y(tipY));
    if (bend.Type == 2 || bend.Type == 5) {
        // Released: a mirrored arc of half the size back down.
        c.Arc(X(right - 2), Y(tipY), X(right + 2), Y(line), X(right + 2), Y(tipY + rise / 2),
              X(right), Y(tipY));
        ArrowHead(right + 2, tipY + rise / 2, false, 0.8);
    } else {
        ArrowHead(right, tipY, true, 0.8);
    }

    // A Value of 0 falls back to the bend's MaxValue. The label is right-aligned on the curve's
    // end and sits 0.2 mm above the tip.
    const int value = bend.Value != 0 ? bend.Value : bend.MaxValue();
    const QString label = BendValueLabel(value);
    UsePrintFont("FontEff_Prt");
    UseTextBrush();
    c.TextOut(X(right) - c.TextWidth(label), Y(tipY - 0.2) - c.TextHeight(label), label);
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString PrintNoteText(const cNote& note)
{
    // A normal note with a trill gets the trill fret in parentheses after its fret text; TrillFret
    // 7 adds "(7)".
    QString text = NoteFretText(note);
    if (note.Type == NoteNormal && note.Effects && note.Effects->TrillFret >= 0)
        text += QLatin1Char('(') + QString::number(int(note.Effects->TrillFret)) + QLatin1Char(')');
    return text;
}

// Returns an empty string without a grace note. A dead grace note shows "x", and the text is put
// in parentheses when Dynamic is 4 or less.
QString PrintGraceText(const cNote& note)
{
    if (!note.Effects || !note.Effects->GraceNote)
        return QString();
    const cEffet_Appogiature& g = *note.Effects->GraceNote;
    QString text = g.Fret == cEffet_Appogiature::DeadNote ? QStringLiteral("x")
                                                           : QString::number(int(g.Fret));
    if (g.Dynamic <= 4)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

// Values other than 25, 50, 75 and 100 are printed as hundredths: 150 gives "1.5" and 200 gives
// "2".
QString BendValueLabel(int value)
{
    switch (value) {
    case 25:
        return QStringLiteral("1/4");
    case 50:
        return QStringLiteral("1/2");
    case 75:
        return QStringLiteral("3/4");
    case 100:
        return QStringLiteral("Full");
    default:
        return QString::number(value / 100.0);
    }
}

// Only one mark is returned, and each later check overwrites the earlier ones. The order of rising
// precedence is accent, harmonic text, tap/slap/pop, fade-in, then palm mute, so an accented
// palm-muted beat shows "P.M.".
QString BeatEffectMark(const cAccord& beat)
{
    QString mark;
    bool accent = false, palmMute = false;
    int harmonic = 0;
    // Only normal notes contribute, and the harmonic comes from the first of them with a non-zero
    // Harmonic.
    for (int s = 1; s <= beat.NoteCount; ++s) {
        const cNote* n = beat.Note(s);
        if (!n || n->Type != NoteNormal)
            continue;
        accent = accent || n->Accent;
        if (n->Effects) {
            palmMute = palmMute || n->Effects->PalmMute;
            if (harmonic == 0)
                harmonic = n->Effects->Harmonic;
        }
    }
    if (accent)
        mark = QStringLiteral(">");
    if (const QString text = bardraw::HarmonicText(harmonic); !text.isEmpty())
        mark = text;
    if (beat.Effets) {
        switch (beat.Effets->TapSlapPop) {
        case 1:
            mark = QStringLiteral("T");
            break;
        case 2:
            mark = QStringLiteral("S");
            break;
        case 3:
            mark = QStringLiteral("P");
            break;
        default:
            break;
        }
        if (beat.Effets->FadeIn)
            mark = QStringLiteral("<");
    }
    if (palmMute)
        mark = QStringLiteral("P.M.");
    return mark;
}

void DrawTrackBarPrint(cMesurePiste& cell, int bar)
{
    if (!PrintCanvas)
        return;
    TZoneImpression& p = PrintSettings;
    if (cPartition* song = PrintedSong())
        song->ComputeStaffPositions(&cell);
    p.CurBar = bar;
    // Static, so one groups object is reused by every call.
    static TBeamGroups groups;
    ApplyBeaming(cell, groups);

    const bool notation = PrintShowNotation();
    const int n = StringsOf(cell);
    for (cAccord* beat = cell.FirstBeat; beat; beat = beat->Next) {
        if (p.AffTxt_Prt)
            DrawBeatTextPrint(cell, *beat);
        if (p.AffDiag_Prt || p.AffChordsName_Prt)
            DrawBeatChordPrint(cell, *beat);
        if (p.AffEff_Prt)
            DrawBeatEffectsPrint(cell, *beat);
        // Every string of the track is visited even when the beat has fewer notes;
        // DrawTabNotePrint returns on a missing note.
        for (int s = 1; s <= n; ++s)
            DrawTabNotePrint(cell, *beat, s);
        if (p.AffRyt_Prt) {
            DrawTabBeamsPrint(cell, *beat);
            DrawTabStemPrint(cell, *beat);
        }
        // Lyrics receive an x that already includes the left margin of the lines; the other
        // callees work from PrintX.
        DrawLyricsPrint(cell, *beat, beat->PrintX + p.MargeGaucheLignes);
        if (notation)
            DrawStaffHeadsPrint(cell, *beat);
    }
    if (notation)
        DrawStaffRhythmPrint(cell);
    if (p.AffRyt_Prt)
        DrawTupletsPrint(cell);
}

void DrawBeatTextPrint(cMesurePiste& cell, cAccord& beat)
{
    if (!PrintCanvas || !beat.Texte || beat.Texte->Text.isEmpty())
        return;
    const TZoneImpression& p = PrintSettings;
    Canvas& c = *PrintCanvas;
    UsePrintFont("FontTxt_Prt");
    UseTextBrush();
    const QString& text = beat.Texte->Text;
    // The text is centred vertically at CurY minus TextLift and a third of EspTexte_Prt. Its left
    // edge is half a "C" width left of the beat, so longer texts run to the right of it.
    const double cy = p.CurY - p.Metrics.TextLift - p.EspTexte_Prt / 3.0;
    c.TextOut(X(beat.PrintX) - Round(c.TextWidth(QStringLiteral("C")) / 2.0),
              Y(cy) - Round(c.TextHeight(text) / 2.0), text);
}

void DrawBeatChordPrint(cMesurePiste& cell, cAccord& beat)
{
    if (!PrintCanvas || !beat.Diagramme)
        return;
    const TZoneImpression& p = PrintSettings;
    Canvas& c = *PrintCanvas;
    const TDiagramme& d = beat.Diagramme->Record;
    // A record with all six frets at -1 is a name without a diagram.
    bool nameOnly = true;
    for (int s = 0; s < 6; ++s)
        nameOnly = nameOnly && d.Frets[size_t(s)] == -1;

    // The name is printed when names are on and there is no diagram to draw or diagrams are off.
    // Otherwise a diagram is drawn when diagrams are on, at an x that includes the left margin.
    if (p.AffChordsName_Prt && (nameOnly || !p.AffDiag_Prt)) {
        UsePrintFont("FontAcc_Prt");
        UseTextBrush();
        const double cy = p.CurY - p.Metrics.NameLift - p.EspNomAc_Prt / 3.0;
        c.TextOut(X(beat.PrintX) - Round(c.TextWidth(QStringLiteral("C")) / 2.0),
                  Y(cy) - Round(c.TextHeight(d.Name) / 2.0), d.Name);
    } else if (p.AffDiag_Prt && !nameOnly) {
        DrawChordDiagramPrint(&cell, d, true, p.CurY - p.Metrics.DiagramLift - p.EspDiagAc_Prt / 3.0,
                              beat.PrintX + p.MargeGaucheLignes);
    }
}

void DrawBeatEffectsPrint(cMesurePiste& cell, cAccord& beat)
{
    if (!PrintCanvas)
        return;
    // Returns early unless the beat has beat effects or a normal note has an accent, harmonic,
    // vibrato, palm mute or trill.
    bool noteEffects = false, vibrato = false, trill = false;
    for (int s = 1; s <= beat.NoteCount; ++s) {
        const cNote* n = beat.Note(s);
        if (!n || n->Type != NoteNormal)
            continue;
        if (n->Accent)
            noteEffects = true;
        if (n->Effects) {
            const cEffets_Note& e = *n->Effects;
            if (e.Harmonic > 0 || e.Vibrato || e.PalmMute || e.TrillFret >= 0)
                noteEffects = true;
            vibrato = vibrato || e.Vibrato;
            trill = trill || e.TrillFret >= 0;
        }
    }
    if (!beat.Effets && !noteEffects)
        return;

    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const int n = StringsOf(cell);
    const double y = PrintSettings.CurY;
    const double x = beat.PrintX;
    const double base = y - m.EffectMarkRise;

    // Strokes.
    if (beat.Effets && (beat.Effets->StrokeDown > 0 || beat.Effets->StrokeUp > 0)) {
        // The stroke stands 1.5 mm right of the widest fret text and runs from a third of a gap
        // below the top string to a third above the bottom one. StrokeDown puts an upward head at
        // the top; otherwise a downward head goes at the bottom.
        const double sx = x + 1.5 + WidestFretText(beat) / 2;
        const double y1 = y + Gap() / 3;
        const double y2 = y + (n - 1) * Gap() - Gap() / 3;
        UseLinePen(m.LinePen);
        Line(sx, y1, sx, y2);
        if (beat.Effets->StrokeDown > 0)
            ArrowHead(sx, y1, true, 1.0);
        else
            ArrowHead(sx, y2, false, 1.0);
        if (beat.Effets->Rasgueado) {
            UsePrintFont("FontValEff_Prt");
            UseTextBrush();
            c.TextOut(X(sx), Y(StringLine(n)), QStringLiteral("R"));
        }
    }

    // One text mark.
    const QString mark = BeatEffectMark(beat);
    if (!mark.isEmpty()) {
        // The one-character marks ">" and "<" use the effect-value font with a size delta of 2.
        if (mark == QStringLiteral(">") || mark == QStringLiteral("<"))
            UsePrintFontDelta("FontValEff_Prt", 2);
        else
            UsePrintFont("FontValEff_Prt");
        UseTextBrush();
        CentredAt(X(x), Y(base), mark);
    }

    // Vibrato, trill and wide vibrato lines.
    const bool wide = beat.Effets && beat.Effets->WideVibrato;
    if (trill || vibrato || wide) {
        UseMusicFont(20);
        c.SetBrushStyle(BrushStyle::Clear);
        // The wavy line repeats a glyph as many times as whole glyph widths fit from the beat to 3
        // mm before the next beat, or to x + 5. With x = 10, the next beat at 22 and a width of
        // 1.5, it draws floor(9 / 1.5) = 6 glyphs.
        const QString wave = wide && !trill ? QStringLiteral("[") : QStringLiteral("Z");
        const double cw = TextWidthMm(wave);
        const double end = (beat.Next ? beat.Next->PrintX : x + 8) - 3;
        int count = cw > 0 ? int(std::floor((end - x) / cw)) : 0;
        double cx = x;
        // The trill sign takes the first glyph's place, so one fewer wave glyph follows. A count
        // that drops to 0 or below draws no waves.
        if (trill) {
            const QString sign = QStringLiteral("\\");
            c.TextOut(X(cx), Y(base + 1.4) - Round(c.TextHeight(sign) / 2.0), sign);
            cx += cw;
            --count;
        }
        for (int i = 0; i < count; ++i, cx += cw)
            c.TextOut(X(cx), Y(base) - Round(c.TextHeight(wave) / 2.0), wave);
    }

    // Tremolo bar.
    if (beat.Effets && beat.Effets->TremoloBar) {
        const cEffet_Bend& bar = *beat.Effets->TremoloBar;
        // The shape is drawn in a 2.5 mm band from 2.5 mm above string 1; a Type outside 6..11
        // draws only the label.
        const double h = y - 2.5;
        UseLinePen(m.TremoloBarPen);
        c.SetBrushStyle(BrushStyle::Clear);
        switch (bar.Type) {
        case 6:
            Line(x - 3, h - 2, x, h);
            Line(x, h, x + 3, h - 2);
            break;
        case 9:
            Line(x - 3, h, x, h - 2);
            Line(x, h - 2, x + 3, h);
            break;
        case 7:
            Line(x - 3, h - 2, x + 3, h);
            break;
        case 10:
            Line(x - 3, h, x + 3, h - 2);
            break;
        case 8:
        case 11: {
            const double along = bar.Type == 8 ? h : h - 2.5;
            for (double d0 : {-3.0, -1.5, 0.0, 1.5})
                Line(x + d0, along, x + d0 + 1, along);
            if (bar.Type == 8) {
                Line(x + 3, h, x + 3, h - 1);
                Line(x + 3, h - 1.5, x + 3, h - 2.5);
            } else {
                Line(x + 3, h - 2.5, x + 3, h - 1.5);
                Line(x + 3, h - 1, x + 3, h);
            }
            break;
        }
        default:
            break;
        }
        // A Value of 50 prints as "1/2" and any other value as hundredths, so -100 prints "-1".
        // The label is centred on the beat with its bottom 2.7 mm above the shape's base.
        const QString label = bar.Value == 50 ? QStringLiteral("1/2")
                                              : QString::number(bar.Value / 100.0);
        UsePrintFont("FontValEff_Prt");
        UseTextBrush();
        c.TextOut(X(x) - Round(c.TextWidth(label) / 2.0), Y(h - 2.7) - c.TextHeight(label), label);
    }
}

void DrawTabNotePrint(cMesurePiste& cell, cAccord& beat, int string)
{
    if (!PrintCanvas)
        return;
    // A rest beat is drawn once, from the call for string 1, and no notes are drawn on it.
    if (beat.Status == BeatRest) {
        if (string == 1)
            DrawRestPrint(cell, beat, beat.Duration, beat.Dotted);
        return;
    }
    cNote* note = beat.Note(string);
    if (!note)
        return;
    const bool grace = note->Effects && note->Effects->GraceNote;
    // An empty note is still drawn when it carries a grace note.
    if (note->Type == NoteNone && !grace)
        return;

    const TZoneImpression& p = PrintSettings;
    const TPrintMetrics& m = p.Metrics;
    Canvas& c = *PrintCanvas;
    const cPartition* song = PrintedSong();
    const double x = beat.PrintX;
    const double line = StringLine(string);

    QString text = PrintNoteText(*note);
    if (note->Type == NoteTie) {
        TCurseur from;
        if (song)
            from = song->PrevNoteOnString(Here(cell, beat, string));
        // A tie with no earlier note, or with an empty or dead one, is shown as "L". When the
        // earlier note is on this line, the arc is drawn and the tie keeps its own text.
        if (!from.Note || !from.Beat || from.Note->Type == NoteNone || from.Note->Type == NoteDead) {
            text = QStringLiteral("L");
        } else if (from.Cell && from.Cell->Mesure && from.Cell->Mesure->Number < PrintLineStartBar) {
            // The note it continues is on an earlier line: the tied fret is shown in
            // parentheses at the start of this line.
            const int fret = EffectiveFret(song, cell, beat, string);
            text = QLatin1Char('(') + QString::number(fret) + QLatin1Char(')');
        } else {
            DrawTieArcPrint(cell, beat, string, from);
        }
    }

    UsePrintFont("FontNotes_Prt");
    const int cx = X(x);
    const int ly = Y(line);
    double textWidth = 0, textHeight = TextHeightMm(QStringLiteral("0"));
    if (!text.isEmpty()) {
        const int w = c.TextWidth(text);
        textWidth = w / p.PxPerMmX;
        // A white box, wider than the text by FretGapMargin on each side and running from one
        // pixel above the string line to below its weight, blanks the line behind the number. The
        // pen is then set back to the line colour.
        const int margin = W(m.FretGapMargin);
        c.SetPen(CanvasPen{Qt::white, PenStyle::Solid, 1});
        c.SetBrush(CanvasBrush{Qt::white, BrushStyle::Solid});
        c.Rectangle(cx - Round(w / 2.0) - margin, ly - 1, cx + Round(w / 2.0) + margin,
                    ly + Y(m.StaffLineWeight) + 2);
        UseTextBrush();
        c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
        CentredAt(cx, ly, text);
    }

    if (note->Type == NoteNormal && note->Effects && note->Effects->Harmonic > 0) {
        UseMusicFont(16);
        c.SetBrushStyle(BrushStyle::Clear);
        const QString glyph = note->Effects->Harmonic == 1 ? QStringLiteral("V") : QStringLiteral("U");
        // The harmonic glyph is right-aligned 0.3 mm left of the fret text; Harmonic 1 uses one
        // glyph and any other value uses the other.
        const int right = X(x - 0.3 - textWidth / 2);
        c.TextOut(right - c.TextWidth(glyph), ly - Round(c.TextHeight(glyph) / 2.0), glyph);
    }

    // The dot sits half a text height above the line. The height is measured on "0", so it is set
    // even when the note has no text.
    if (note->Effects && note->Effects->Staccato)
        DrawDotPrint(0.3, line - textHeight / 2, x);

    if (grace) {
        const cEffet_Appogiature& g = *note->Effects->GraceNote;
        const double widest = WidestFretText(beat);
        UsePrintFontDelta("FontNotes_Prt", -3);
        c.SetFontStyle(0);
        const QString gt = PrintGraceText(*note);
        // The grace text's right edge is 0.7 + 0.2 x Duration mm left of the beat, minus half the
        // widest fret text; Duration 2 gives 1.1 mm. The text is drawn on a white box.
        const int right = X(x - 0.7 - 0.2 * g.Duration) - W(widest / 2);
        const int w = c.TextWidth(gt), h = c.TextHeight(gt);
        c.SetPen(CanvasPen{Qt::white, PenStyle::Solid, 1});
        c.SetBrush(CanvasBrush{Qt::white, BrushStyle::Solid});
        c.Rectangle(right - w, ly - Round(h / 2.0), right, ly - Round(h / 2.0) + h);
        UseTextBrush();
        c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
        c.TextOut(right - w, ly - Round(h / 2.0), gt);
    }

    // A legato slide gets both the arc and the slide line. The bend is drawn only for a Type above
    // 0.
    if (p.AffEff_Prt && note->Effects && note->Type != NoteNone) {
        const cEffets_Note& e = *note->Effects;
        if (e.Hammer || e.Slide == SlideLegato)
            DrawLegatoArcPrint(cell, beat, string, e.Hammer);
        if (e.Slide != SlideNone)
            DrawSlidePrint(cell, beat, string);
        if (e.Bend && e.Bend->Type > 0)
            DrawBendPrint(cell, beat, string);
    }
}

void DrawLyricsPrint(cMesurePiste& cell, cAccord& beat, double x)
{
    if (!PrintCanvas)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    // Everything below the rhythm is stacked downward from this y: lyrics lines, pick stroke,
    // left-hand fingers, then right-hand fingers.
    double yl = RhythmBaseLine(cell) + m.UnderRhythmGap + m.TieDepth + 1.3;

    if (beat.HasLyrics()) {
        UsePrintFont("FontLyrics_Prt");
        UseLinePen(m.LinePen);
        UseTextBrush();
        const double hA = TextHeightMm(QStringLiteral("A"));
        const int halfA = Round(c.TextWidth(QStringLiteral("A")) / 2.0);
        int lastLine = 0;
        double lastTop = yl;
        // Each lyrics line takes 0.9 of an "A" height even when it is empty.
        for (int line = 1; line <= cAccord::LyricsLineCount; ++line) {
            QString syllable = beat.LyricsSyllable(line);
            if (!syllable.isEmpty()) {
                // Only the first '+' of a syllable is turned into a space.
                const int plus = syllable.indexOf(QLatin1Char('+'));
                if (plus >= 0)
                    syllable[plus] = QLatin1Char(' ');
                c.TextOut(AbsX(x) - halfA, Y(yl), syllable);
                lastLine = line;
                lastTop = yl;
            }
            yl += 0.9 * hA;
        }
        // When the last syllable is not on the final line, y is pulled back to just below that
        // syllable plus a third of an "A" height, instead of after every line.
        if (lastLine > 0 && lastLine != cAccord::LyricsLineCount)
            yl = lastTop + 0.9 * hA + hA / 3;
    } else {
        UsePrintFont("FontLyrics_Prt");
        // A beat without lyrics still skips the room of every lyrics line.
        yl += cAccord::LyricsLineCount * 0.9 * TextHeightMm(QStringLiteral("A"));
    }

    // PickStroke 1 draws a V from yl down to yl + 1 and back, while 2 draws it the other way up;
    // either takes 2.2 mm.
    if (beat.Effets && (beat.Effets->PickStroke == 1 || beat.Effets->PickStroke == 2)) {
        UseLinePen(0.3);
        const double top = beat.Effets->PickStroke == 1 ? yl : yl + 1;
        const double mid = beat.Effets->PickStroke == 1 ? yl + 1 : yl;
        c.Polyline({QPoint(AbsX(x - 1), Y(top)), QPoint(AbsX(x), Y(mid)), QPoint(AbsX(x + 1), Y(top)),
                    QPoint(AbsX(x + 1) + 1, Y(top))});
        yl += 2.2;
    }

    UseLinePen(0.1);
    yl += 1;
    UsePrintFont("FontValEff_Prt");
    c.SetBrushStyle(BrushStyle::Clear);
    const int strings = StringsOf(cell);
    // Each left-hand finger gets a 2.6 mm circle with its number, or "T" for 0, and takes 3 mm.
    // Negative fingers are skipped.
    for (int s = 1; s <= strings; ++s) {
        const cNote* n = beat.Note(s);
        if (!n || n->Type == NoteNone || n->LeftFinger < 0)
            continue;
        c.SetBrushStyle(BrushStyle::Clear);
        c.Ellipse(AbsX(x - 1.3), Y(yl - 1.3), AbsX(x + 1.3) + 1, Y(yl + 1.3) + 1);
        UseTextBrush();
        CentredAt(AbsX(x), Y(yl),
                  n->LeftFinger == 0 ? QStringLiteral("T") : QString::number(int(n->LeftFinger)));
        yl += 3;
    }
    static const char* const rightFingers[5] = {"T", "I", "M", "A", "O"};
    // Right-hand fingers 0..4 map to the letters of rightFingers, one per 2 mm; values outside
    // that range are skipped.
    for (int s = 1; s <= strings; ++s) {
        const cNote* n = beat.Note(s);
        if (!n || n->Type == NoteNone || n->RightFinger < 0 || n->RightFinger > 4)
            continue;
        UseTextBrush();
        CentredAt(AbsX(x), Y(yl), QString::fromLatin1(rightFingers[n->RightFinger]));
        yl += 2;
    }
}

void DrawRestPrint(cMesurePiste& cell, cAccord& beat, int duration, bool dotted)
{
    if (!PrintCanvas)
        return;
    const TPrintMetrics& m = PrintSettings.Metrics;
    Canvas& c = *PrintCanvas;
    const int n = StringsOf(cell);
    const double y = PrintSettings.CurY;
    const double x = beat.PrintX;
    const double g = Gap();
    // mid is halfway between the top and bottom strings; six strings at gap 2.5 from y = 50 give
    // mid = 56.25.
    const double mid = y + (n - 1) * g / 2;
    const auto bar = [&](double x1, double x2, double top, double bottom) {
        FillBox(X(x1), Y(top), X(x2), Y(bottom));
    };
    const auto glyphAt = [&](double size, double cy, const QString& glyph) {
        UseMusicFont(size);
        c.SetBrushStyle(BrushStyle::Clear);
        c.TextOut(X(x), Y(cy) - Round(c.TextHeight(glyph) / 2.0), glyph);
    };

    // Tablature.
    double barCentre = mid;
    // A whole-or-longer rest is a block half a gap tall. It starts one gap below the top string
    // for four strings, two gaps below for more than four, and at mid otherwise. With six strings
    // and gap 2.5 from y = 50, the block spans 55..56.25 with its centre at 55.625.
    if (duration <= DurWhole) {
        const double top = n == 4 ? y + g : n > 4 ? y + 2 * g : mid;
        bar(x - 1.3, x + 1.3, top, top + g / 2);
        barCentre = top + g / 4;
    } else if (duration == DurHalf) {
        // A half rest is a half-gap block standing on two gaps below the top string, or three gaps
        // for more than five strings.
        const double base = n <= 5 ? y + 2 * g : y + 3 * g;
        bar(x - 1.3, x + 1.3, base - g / 2, base);
        barCentre = base - g / 4;
    } else if (duration == DurQuarter) {
        glyphAt(30, mid - 2.8, QStringLiteral("P"));
    } else {
        // Shorter durations use the glyph at code 80 plus the duration, capped at 4, raised by
        // duration x gap / 3.
        const int d = std::min(duration, 4);
        glyphAt(20, mid - d * g / 3, QString(QChar(char16_t(80 + d))));
    }
    // Dots of block rests sit at the block's centre; other rests' dots sit 3 mm below mid.
    if (dotted) {
        if (duration <= DurHalf)
            DrawDotPrint(1.5 * m.RhythmDotRadius, barCentre, x + 2.1);
        else
            DrawDotPrint(1.5 * m.RhythmDotRadius, mid + 3, x + 2.4);
    }

    // Standard staff.
    if (!PrintShowNotation())
        return;
    // The staff rest is placed relative to the staff offset plus two staff line gaps, with blocks
    // hanging below it for whole-or-longer rests and standing on it for half rests.
    const double middle = y + m.StaffOffset + 2 * m.StaffLineGap;
    if (duration <= DurWhole) {
        bar(x - 1.1, x + 1.1, middle, middle + 1);
        barCentre = middle + 0.5;
    } else if (duration == DurHalf) {
        bar(x - 1.1, x + 1.1, middle - 1, middle);
        barCentre = middle - 0.5;
    } else if (duration == DurQuarter) {
        glyphAt(22, middle - 2, QStringLiteral("P"));
    } else {
        const int d = std::min(duration, 4);
        glyphAt(18, middle - (1.5 + d * 2.0 / 3), QString(QChar(char16_t(80 + d))));
    }
    if (dotted) {
        if (duration <= DurHalf)
            DrawDotPrint(m.RhythmDotRadius, barCentre, x + 1.7);
        else
            DrawDotPrint(m.RhythmDotRadius, middle + 2.8, x + 1.5);
    }
}
