/*
 * Draws the marks around a beat's tablature. Each drawing function returns early when the beat
 * lacks its part (text, diagram or mix event), saves the canvas state, draws relative to
 * ScreenSettings.TabTop or TabBelowY, and restores the state. In a flagged cell the texts take the
 * bad-bar colour. DrawBelowTabBlock stacks its items downward: lyrics lines, the pick-stroke mark,
 * left-hand fingers in circles, then right-hand finger letters, with each item moving y further
 * down.
 */
#include "render/DrawTexts.h"

#include "model/cAccord.h"
#include "render/BarDrawingContext.h"
#include "render/DrawHelpers.h"
#include "render/ChordDiagramPainter.h"
#include "settings/TextLookup.h"

#include <algorithm>

namespace bardraw {

void DrawBeatText(BarDrawContext& ctx, const cAccord& beat, int x)
{
    if (!beat.Texte)
        return;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    c.SetBrushStyle(BrushStyle::Clear);
    UseHolderFont(c, "FontTxt");
    if (ctx.Flagged)
        c.SetFontColor(Colour(ScreenSettings.ColBadBar));
    c.TextOut(x - 3, ScreenSettings.TabTop - ScreenSettings.EspTexte - 6, beat.Texte->Text);
    RestoreCanvasState(c);
}

void DrawChordAboveBar(BarDrawContext& ctx, const cAccord& beat, int x)
{
    if (!beat.Diagramme)
        return;
    const TDiagramme& d = beat.Diagramme->Record;
    const TParamEcran& p = ScreenSettings;
    Canvas& c = ctx.C;
    SaveCanvasState(c);

    // drawnIn: at least one of the first six frets is set (not -1). rootless: root value 12.
    const bool drawnIn = std::any_of(d.Frets.begin(), d.Frets.begin() + 6,
                                     [](int32_t f) { return f != -1; });
    const bool rootless = d.Root == 12;

    // The name is drawn as text when diagrams are off, or when a rootless chord has no frets. A
    // diagram is drawn when diagrams are on and the chord has frets or a root, so a rootless chord
    // without frets never gets a diagram.
    if ((!p.AffDiag || (rootless && !drawnIn)) && p.AffChordsName) {
        c.SetBrushStyle(BrushStyle::Clear);
        UseHolderFont(c, "FontAcc");
        if (ctx.Flagged)
            c.SetFontColor(Colour(p.ColBadBar));
        c.TextOut(x - 3, p.TabTop - p.EspNomAc - 7, d.Name);
    }

    if ((drawnIn || !rootless) && p.AffDiag) {
        const QColor colour = ctx.CellColour(p.ColDiag);
        const bool showName = p.AffChordsName;
        // TypeDiag 1, 2 and 3 pick the large, medium and small diagram, each with its own offset;
        // any other value draws no diagram.
        switch (p.TypeDiag) {
        case 1:
            DrawChordDiagramLarge(d, c, x - 17, p.TabTop - p.EspDiagAc - 27, showName, true, colour);
            break;
        case 2:
            DrawChordDiagramMedium(d, c, x - 15, p.TabTop - p.EspDiagAc - 27, showName, true, colour);
            break;
        case 3:
            DrawChordDiagramSmall(d, c, x - 13, p.TabTop - p.EspDiagAc - 29, showName, true, colour);
            break;
        default:
            break;
        }
    }
    RestoreCanvasState(c);
}

void DrawMixChangeMark(BarDrawContext& ctx, const cAccord& beat, int x)
{
    if (!beat.MixEvent)
        return;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    c.SetPen(CanvasPen{Red, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{Red, BrushStyle::Solid});
    c.Rectangle(x - 2, ScreenSettings.TabTop - 20, x + 2, ScreenSettings.TabTop - 16);
    RestoreCanvasState(c);
}

void DrawBelowTabBlock(BarDrawContext& ctx, const cAccord& beat, const QColor& colour, int x)
{
    Canvas& c = ctx.C;
    const TParamEcran& p = ScreenSettings;
    SaveCanvasState(c);
    const int px = x - 1;
    int y = p.TabBelowY;

    UseHolderFont(c, "FontLyrics");
    if (ctx.Flagged)
        c.SetFontColor(colour);
    const int ha = c.TextHeight(QStringLiteral("A"));
    c.SetPen(CanvasPen{colour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{colour, BrushStyle::Clear});

    int lastDrawn = 0;
    int last = 0;
    if (beat.HasLyrics()) {
        // Every lyrics line advances by ha - 1 rows even when empty. Only the first "+" of a
        // syllable becomes a space.
        for (int line = 1; line <= cAccord::LyricsLineCount; ++line) {
            const QString syllable = beat.LyricsSyllable(line);
            if (!syllable.isEmpty()) {
                c.TextOut(px - 3, y + 2, ReplaceFirst(syllable, QStringLiteral("+"), QStringLiteral(" ")));
                last = y + ha - 1;
                lastDrawn = line;
            }
            y += ha - 1;
        }
    }
    // No syllable at all: the next items start at TabBelowY + 5. Otherwise they start 5 rows below
    // the last drawn line, pulling up the empty lines under it. When the final line was drawn, y
    // stays where the loop left it.
    if (lastDrawn == 0)
        y = p.TabBelowY + 5;
    else if (lastDrawn != cAccord::LyricsLineCount)
        y = last + 5;

    const int pick = beat.Effets ? beat.Effets->PickStroke : 0;
    // Pick stroke 1 and 2 draw opposite chevrons, each taking 8 rows.
    if (pick == 1) {
        c.Polyline({QPoint(px - 4, y + 1), QPoint(px, y + 5), QPoint(px + 5, y)});
        y += 8;
    } else if (pick == 2) {
        c.Polyline({QPoint(px - 4, y + 4), QPoint(px, y), QPoint(px + 5, y + 5)});
        y += 8;
    }

    CanvasFont f;
    f.Name = QStringLiteral("Small Fonts");
    f.Size = 6;
    f.Style = 0;
    f.Color = colour;
    c.SetFont(f);

    // Left-hand fingers: a negative value is skipped, and 0 is shown as "T" one row lower. Each
    // finger takes a 12-row circle.
    const int slotCount = std::min(beat.NoteCount, cAccord::MaxStrings);
    for (int s = 1; s <= slotCount; ++s) {
        const int finger = beat.Note(s)->LeftFinger;
        if (finger < 0)
            continue;
        c.Ellipse(px - 5, y, px + 6, y + 11);
        const QString label = finger == 0 ? QStringLiteral("T") : QString::number(finger);
        const int e = finger == 0 ? 1 : 0;
        c.TextOut(px - Round(c.TextWidth(label) / 2.0), y + e - Round(c.TextHeight(label) / 2.0) + 5,
                  label);
        y += 12;
    }

    static const char* const rightLetters[] = {"T", "I", "M", "A", "O"};
    // Right-hand fingers 0..4 index the letters; any other value is skipped. Each letter takes 8
    // rows.
    for (int s = 1; s <= slotCount; ++s) {
        const int finger = beat.Note(s)->RightFinger;
        if (finger < 0 || finger > 4)
            continue;
        const QString label = QString::fromLatin1(rightLetters[finger]);
        c.TextOut(px - Round(c.TextWidth(label) / 2.0), y - Round(c.TextHeight(label) / 2.0) + 5, label);
        y += 8;
    }
    RestoreCanvasState(c);
}

} // namespace bardraw
