/*
 * Draws one track's bar cell of the tablature, and optionally the staff, onto a canvas, along with
 * the string lines and background clears around it. DrawBarTrack computes the track layout and
 * beaming first, then builds a BarDrawContext holding the bar's horizontal extent and flags from
 * the player, view and song. It draws signatures, repeat marks and the bar number, then each beat
 * in turn; stems, beams and tuplet marks follow once all beats are drawn. The bardraw helpers pick
 * fonts from the font holders and map beats and staff positions to coordinates.
 */
#include "render/BarDrawing.h"

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/BarDrawingContext.h"
#include "render/DrawBarLines.h"
#include "render/DrawEffects.h"
#include "render/DrawStaff.h"
#include "render/DrawTabNotes.h"
#include "render/DrawTexts.h"
#include "render/MusicFont.h"
#include "settings/FontHolders.h"
#include "settings/cConfig.h"

#include <algorithm>

using namespace bardraw;

// ---------------------------------------------------------------------------------------------
// Shared helpers

namespace bardraw {

QString MusicFace()
{
    return MusicFontFace;
}

void SetMusicFont(Canvas& c, int size)
{
    CanvasFont f = c.Font();
    f.Name = MusicFace();
    f.Size = size;
    f.Style = 0;
    c.SetFont(f);
}

void UseHolderFont(Canvas& canvas, const char* holderName)
{
    // An unknown holder name leaves the canvas font as it was.
    if (const TFontHolder* h = FontHolders.Find(QString::fromLatin1(holderName)))
        canvas.SetFont(h->Font, h->Color());
}

QColor HolderColour(const char* holderName)
{
    const TFontHolder* h = FontHolders.Find(QString::fromLatin1(holderName));
    // Black when no holder has that name.
    return h ? h->Color() : Black;
}

BarDrawContext::BarDrawContext(Canvas& canvas, cMesurePiste& cell, int xo)
    : C(canvas), Cell(cell), Bar(*cell.Mesure), Track(*cell.Piste), Song(CurrentSong.get()), Xo(xo)
{
    const TParamEcran& p = ScreenSettings;
    Playing = Midi().Playing();
    Exporting = MainWindow().ExportBmpWindowOpen();
    ShowNotation = View().ShowNotation();
    OctaveShift = Song ? Song->NotationOctaveShift(&Track) : 0;
    // An incomplete cell draws in the bad-bar colour, except the cursor's own cell while not
    // playing. Editing an incomplete bar while stopped therefore shows it normally.
    Flagged = !Cell.Full && (!IsCursorCell() || Playing);
    // Clamped to 0..MaxStrings so the per-string loops stay in range.
    StringCount = std::clamp(Track.StringCount, 0, cPiste::MaxStrings);
    Stretch = Bar.Stretch;
    BarLeft = Round(Bar.PosX) + p.MargeGaucheLignes + xo;
    // Left margin + PosX + fixed width + stretched beats width, rounded, one pixel further, and
    // shifted by xo.
    BarRight = Round(p.MargeGaucheLignes + Bar.PosX + Bar.FixedWidth + Bar.BeatsWidth * Stretch) + 1 + xo;
    // Beats start 23 pixels after BarLeft. A repeat start adds 10 more, and otherwise a bar with
    // no previous bar adds 5; the tab header width follows.
    BeatAreaStart = BarLeft + 23;
    if (Bar.RepeatStart)
        BeatAreaStart += 10;
    else if (!Bar.Prev)
        BeatAreaStart += 5;
    BeatAreaStart += Cell.TabHeaderWidth(ShowNotation);
}

bool BarDrawContext::IsCursorCell() const
{
    return Song && Song->Cursor.Cell == &Cell;
}

bool BarDrawContext::IsCursorBeat(const cAccord* beat) const
{
    return Song && beat && Song->Cursor.Beat == beat;
}

bool BarDrawContext::IsCursorNote(const cNote* note) const
{
    return Song && note && Song->Cursor.Note == note;
}

bool BarDrawContext::CursorOnStaff() const
{
    return Song && Song->Cursor.StringNo < 0;
}

int BarDrawContext::CursorStaffStep() const
{
    // A negative StringNo puts the cursor on the staff, and its negation is the step: -3 gives 3.
    return Song ? -Song->Cursor.StringNo : 0;
}

QColor BarDrawContext::CellColour(int32_t normal) const
{
    return Colour(Flagged ? ScreenSettings.ColBadBar : normal);
}

int BarDrawContext::BeatX(const cAccord& beat) const
{
    // LayoutX 20 with Stretch 1.5 and BeatAreaStart 100 gives 130.
    return Round(beat.LayoutX * Stretch) + BeatAreaStart;
}

int BarDrawContext::ShiftedStaffY(int position) const
{
    return StaffStepY(position + OctaveShift);
}

int SignatureStart(const BarDrawContext& ctx)
{
    // Signatures start at the bar line, 10 pixels right after a repeat start, otherwise 5 pixels
    // right when the cell has no previous cell in its track.
    int xs = ctx.BarLeft;
    if (ctx.Bar.RepeatStart)
        xs += 10;
    else if (!ctx.Cell.PrevInTrack)
        xs += 5;
    return xs;
}

} // namespace bardraw

// ---------------------------------------------------------------------------------------------
// Public routines

void ClearViewBitmap(Canvas& canvas, int width, int height)
{
    const QColor back = Colour(ScreenSettings.ColBackG);
    canvas.SetPenColor(back);
    canvas.SetBrush(CanvasBrush{back, BrushStyle::Solid});
    // The rectangle reaches width + 1 and height + 1, one beyond the given size.
    canvas.Rectangle(0, 0, width + 1, height + 1);
}

void ClearPaintBoxBelow(Canvas& canvas, int width, int height, int y)
{
    const QColor back = Colour(ScreenSettings.ColBackG);
    canvas.SetPenColor(back);
    canvas.SetBrush(CanvasBrush{back, BrushStyle::Solid});
    canvas.Rectangle(0, y, width + 1, height + 1);
}

namespace {

void DrawLines(Canvas& canvas, const cMesurePiste& cell, int x1, int x2)
{
    const TParamEcran& p = ScreenSettings;
    canvas.SetPenColor(Colour(p.ColLines));
    canvas.SetPenStyle(PenStyle::Solid);
    // A cell without a track draws no string lines.
    const int strings = cell.Piste ? std::clamp(cell.Piste->StringCount, 0, cPiste::MaxStrings) : 0;
    for (int s = 1; s <= strings; ++s) {
        // String 1 lies at TabTop, and each further string lies EspLignes lower.
        const int y = p.TabTop + (s - 1) * p.EspLignes;
        canvas.MoveTo(x1, y);
        canvas.LineTo(x2, y);
    }
    if (View().ShowNotation()) {
        // Five staff lines, 7 pixels apart, from StaffTop down to StaffTop + 28.
        for (int k = 0; k <= 4; ++k) {
            canvas.MoveTo(x1, p.StaffTop + 7 * k);
            canvas.LineTo(x2, p.StaffTop + 7 * k);
        }
    }
}

} // namespace

void DrawTrackLines(Canvas& canvas, int width, cMesurePiste& cell, int xo)
{
    // The layout is computed before the lines are placed; DrawTrackLinesToEnd skips that step,
    // clamps its left end at 0 and runs to the full width.
    View().ComputeTrackLayout(cell.Piste);
    const TParamEcran& p = ScreenSettings;
    DrawLines(canvas, cell, xo + p.MargeGaucheLignes, xo + width - p.MargeDroiteLignes);
}

void DrawTrackLinesToEnd(Canvas& canvas, int width, cMesurePiste& cell, int xo)
{
    DrawLines(canvas, cell, std::max(0, xo + ScreenSettings.MargeGaucheLignes), width);
}

namespace {

void DrawPlayingBarFrame(BarDrawContext& ctx)
{
    // The playback marks are left out while the image export window is open.
    if (ctx.Exporting)
        return;
    const TParamEcran& p = ScreenSettings;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    c.SetPenColor(Colour(p.ColSelect));
    c.SetPenStyle(PenStyle::Dot);
    c.SetBrushStyle(BrushStyle::Clear);
    c.Rectangle(ctx.BarLeft + 7, p.TabTop - 8, ctx.BarRight - 6, p.TabBottom + 18);
    RestoreCanvasState(c);
}

void DrawPlayingBeatTriangle(BarDrawContext& ctx, int x)
{
    if (ctx.Exporting)
        return;
    const int r = ScreenSettings.TabRhythmY;
    Canvas& c = ctx.C;
    SaveCanvasState(c);
    c.SetPenColor(Colour(ScreenSettings.ColSelect));
    c.SetPenStyle(PenStyle::Solid);
    // The last point repeats the first, so the outline is a closed triangle with its apex 4 pixels
    // above the base.
    c.Polyline({QPoint(x - 4, r + 8), QPoint(x, r + 4), QPoint(x + 4, r + 8), QPoint(x - 4, r + 8)});
    RestoreCanvasState(c);
}

void DrawBarNumber(BarDrawContext& ctx)
{
    Canvas& c = ctx.C;
    c.SetBrushStyle(BrushStyle::Clear);
    // The number font is set even when bar numbers are hidden.
    UseHolderFont(c, "FontNum");
    if (ScreenSettings.AffNum) {
        const QString number = QString::number(ctx.Bar.Number);
        // The number is centred on the bar's left line, 14 pixels above the tab.
        c.TextOut(ctx.BarLeft - Round(c.TextWidth(number) / 2.0), ScreenSettings.TabTop - 14, number);
    }
}

void DrawBeat(BarDrawContext& ctx, cAccord& beat)
{
    const TParamEcran& p = ScreenSettings;
    Canvas& c = ctx.C;
    const bool followColour = Config && Config->NoteFollowingColor;

    const int x = ctx.BeatX(beat);
    // The drawn x is stored in the beat for use after this draw.
    beat.DrawnX = x;

    // The note colour of the beat.
    QColor noteColour = HolderColour("FontNotes");
    // The later choices override the earlier: the holder colour, then the bad-bar colour, then red
    // for the beat being played when note following by colour is on.
    if (ctx.Flagged)
        noteColour = Colour(p.ColBadBar);
    if (ctx.IsPlayedBeat(&beat) && followColour)
        noteColour = Red;
    UseHolderFont(c, "FontNotes");
    c.SetFontColor(noteColour);

    // Rhythm is drawn for beats that are not empty, and also for the empty beat under the cursor.
    if (p.AffRyt && (beat.Status != BeatEmpty || ctx.IsCursorBeat(&beat)))
        DrawTabRhythm(ctx, beat, x);

    if (ctx.IsPlayedBeat(&beat) && Config && Config->NoteFollowingTriangle)
        DrawPlayingBeatTriangle(ctx, x);

    bool palmMute = false;
    // At most MaxStrings slots are read. Palm mute is gathered over all notes so its mark is drawn
    // once per beat.
    const int slotCount = std::min(beat.NoteCount, cAccord::MaxStrings);
    for (int s = 1; s <= slotCount; ++s) {
        const int y = ctx.StringY(s);
        const FretText text = DrawFretText(ctx, beat, s, x, y);
        DrawNoteEffects(ctx, beat, s, x, y, text);
        const cNote& note = *beat.Note(s);
        if (note.Effects && note.Effects->PalmMute)
            palmMute = true;
    }

    if (beat.Status == BeatRest) {
        const int n = ctx.StringCount;
        // Six strings 8 pixels apart give TabTop + 48 - 24 - 5 = TabTop + 19.
        const int y = p.TabTop + n * p.EspLignes - Round(n * p.EspLignes / 2.0) - 5;
        const QColor colour = ctx.IsPlayedBeat(&beat) && followColour ? Red : ctx.RhythmColour();
        SaveCanvasState(c);
        DrawRest(ctx, x, y, colour, beat.Dotted, beat.Duration);
        RestoreCanvasState(c);
    }

    DrawBelowTabBlock(ctx, beat, ctx.EffectColour(), x);

    if (beat.Texte && p.AffTxt)
        DrawBeatText(ctx, beat, x);
    if (beat.Diagramme)
        DrawChordAboveBar(ctx, beat, x);

    if (beat.Effets && p.AffEff) {
        const cEffets_Accord& e = *beat.Effets;
        if (e.WideVibrato)
            DrawWideVibrato(ctx, beat, x);
        if (e.TapSlapPop > 0)
            DrawTapSlapPop(ctx, beat, x);
        if (e.TremoloBar)
            DrawTremoloBar(ctx, beat, x);
        if (e.StrokeDown > 0)
            DrawStroke(ctx, beat, x, true);
        if (e.StrokeUp > 0)
            DrawStroke(ctx, beat, x, false);
    }
    if (p.AffEff) {
        if (palmMute)
            DrawPalmMute(ctx, x);
        DrawTremoloPicking(ctx, beat, x);
    }
    DrawHarmonicAndAccentText(ctx, beat, x);
    if (p.AffEff)
        DrawVibrato(ctx, beat, x);

    if (ctx.ShowNotation)
        DrawStaffNotes(ctx, beat, x);

    // Drawing the cursor's beat also updates and refreshes the fretboard and keyboard toolbars
    // when they are visible.
    if (ctx.IsCursorBeat(&beat)) {
        if (MainWindow().ToolbarVisible(QStringLiteral("TBToolbar_Fretboard"))) {
            Tools().UpdateFretBoardBeat();
            Tools().RefreshFretBoard();
        }
        if (MainWindow().ToolbarVisible(QStringLiteral("TBToolbar_Keyboard"))) {
            Tools().UpdateKeyBoardBeat();
            Tools().RefreshKeyBoard();
        }
    }

    if (beat.MixEvent)
        DrawMixChangeMark(ctx, beat, x);
}

} // namespace

void DrawBarTrack(Canvas& canvas, cMesurePiste& cell, int xo)
{
    // A cell lacking its bar or its track draws nothing.
    if (!cell.Mesure || !cell.Piste)
        return;

    View().ComputeTrackLayout(cell.Piste);
    View().ApplyBeaming(&cell);
    BarDrawContext ctx(canvas, cell, xo);
    // Staff positions are computed for this cell only when notation is shown, before any beat uses
    // them.
    if (ctx.ShowNotation && CurrentSong)
        CurrentSong->ComputeStaffPositions(&cell);

    DrawKeySignature(ctx);
    DrawTimeSignature(ctx);
    DrawRepeatMarks(ctx);

    DrawBarNumber(ctx);
    // An 8-point Arial in the current font colour is set before the beats are drawn.
    CanvasFont neutral;
    neutral.Name = QStringLiteral("Arial");
    neutral.Size = 8;
    neutral.Style = 0;
    neutral.Color = canvas.Font().Color;
    canvas.SetFont(neutral);

    // A cell without beats is drawn as an empty bar.
    for (cAccord* beat = cell.FirstBeat; beat; beat = beat->Next)
        DrawBeat(ctx, *beat);

    if (ctx.ShowNotation)
        DrawStaffStemsAndBeams(ctx);
    if (ScreenSettings.AffRyt)
        DrawTupletMarks(ctx);

    // The frame marks the cursor's cell only during playback and only with the rectangle option
    // on.
    if (ctx.IsCursorCell() && ctx.Playing && Config && Config->NoteFollowingRectangle)
        DrawPlayingBarFrame(ctx);
}
