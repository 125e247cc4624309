/*
 * Draws what surrounds the music on a printed page onto PrintCanvas, in layout millimetres that
 * the prt helpers turn into device units. The header reads the song's information record and the
 * current track, and places the title, track name, author, instructions, triplet-feel symbol and
 * capo line at fixed offsets below PrintSettings.CurY. The footer builds its text from the same
 * title and track name. The tuning label compares the track's strings with a table of tunings that
 * need no label, and otherwise prints each open string's note name.
 */
#include "render/PrintFurniture.h"

#include "model/cPartition.h"
#include "render/Canvas.h"
#include "render/PrintContext.h"
#include "settings/LayoutSettings.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace prt;

namespace {

// Sets the size of the current font to round(points x Proportion x Zoom), at least 1.
void ScaledSize(double points)
{
    const TZoneImpression& p = PrintSettings;
    PrintCanvas->SetFontSize(std::max(1, Round(points * p.Proportion * p.Zoom)));
}

QString CurrentTrackName()
{
    // In the multitrack view no single track is printed, so the header and footer show no track
    // name.
    if (PrintMultiTrack())
        return QString();
    const cPiste* track = PrintCurrentTrack();
    return track ? track->Name : QString();
}

// The triplet-feel symbol: two beamed eighths equal a quarter and an eighth under a triplet
// bracket. bx, by: the left margin and the top of the note heads (layout mm).
void DrawTripletFeelSymbol(double bx, double by)
{
    Canvas& c = *PrintCanvas;
    // Stems are 2 mm long, running from the middle of the note heads (by + 0.4) up to stemTop.
    const double stemTop = by + 0.4 - 2;

    c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
    c.SetBrush(CanvasBrush{PrintLineColour, BrushStyle::Solid});
    // Four 1.2 x 0.8 mm heads: the beamed pair at 0 and 3 mm, left of the "=", and the quarter and
    // the eighth at 8 and 12 mm, right of it.
    for (double left : {0.0, 3.0, 8.0, 12.0})
        c.Ellipse(AbsX(bx + left), Y(by), AbsX(bx + left + 1.2), Y(by + 0.8));

    UseLinePen(0.2);
    for (double sx : {1.1, 4.1, 9.1, 13.1}) {
        c.MoveTo(AbsX(bx + sx), Y(by + 0.4));
        c.LineTo(AbsX(bx + sx), Y(stemTop));
    }
    UseLinePen(0.13);
    // A short polyline on the 13.1 mm stem is the eighth's flag; the 0.35 mm line after it beams
    // the first pair.
    c.Polyline({QPoint(AbsX(bx + 13.1), Y(stemTop)), QPoint(AbsX(bx + 13.8), Y(stemTop + 0.7)),
                QPoint(AbsX(bx + 13.8), Y(stemTop + 0.9)), QPoint(AbsX(bx + 13.5), Y(stemTop + 1.2))});
    UseLinePen(0.35);
    c.MoveTo(AbsX(bx + 1.1), Y(stemTop));
    c.LineTo(AbsX(bx + 4.1), Y(stemTop));
    UseLinePen(0.15);
    c.SetBrushStyle(BrushStyle::Clear);
    // The arc spans the last two stems and serves as the triplet bracket, with the "3" written
    // above it.
    c.Arc(AbsX(bx + 9.1), Y(stemTop - 1.5), AbsX(bx + 13.1), Y(stemTop + 0.5), AbsX(bx + 13.1),
          Y(stemTop - 0.7), AbsX(bx + 9.1), Y(stemTop - 0.7));

    UsePrintFont("FontComment_Prt");
    c.SetFontStyle(0);
    UseTextBrush();
    ScaledSize(8);
    c.TextOut(AbsX(bx + 5.5), Y(by - 2.3), QStringLiteral("="));
    ScaledSize(5);
    c.TextOut(AbsX(bx + 10.6), Y(stemTop - 3.5), QStringLiteral("3"));
}

// The tunings that get no label: the guitar's, the six-string bass's (B E A D G C) and the
// four- and five-string bass's.
struct UnlabelledTuning {
    int Strings;
    std::array<int32_t, cPiste::MaxStrings> Notes;
};

constexpr UnlabelledTuning kUnlabelledTunings[] = {
    {6, cPiste::StandardTuning},
    {6, {47, 43, 38, 33, 28, 23, -1}},
    {5, cPiste::StandardBassTuning},
    {4, cPiste::StandardBassTuning},
};

} // namespace

void PitchNoteName(int pitch, QString& text)
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F",
                                          "F#", "G", "G#", "A", "A#", "B"};
    // Returns before indexing on a negative pitch, where % would give a negative index; for
    // example, 64 % 12 = 4 gives "E".
    if (pitch < 0)
        return;
    text = QString::fromLatin1(names[pitch % 12]);
}

void DrawPageHeader()
{
    const cPartition* song = PrintedSong();
    if (!PrintCanvas || !song || !song->Informations)
        return;
    const TZoneImpression& p = PrintSettings;
    Canvas& c = *PrintCanvas;
    const cInformations& info = *song->Informations;
    const double y0 = p.CurY;
    const double e = p.Esp_Titre_Auteur_Prt;
    const double left = p.MargeGaucheLignes;
    const double right = p.MargeDroiteLignes;
    // Device x of the point halfway between the line margins, used to centre the title and the
    // track name.
    const int centre = AbsX((PageWidthMm() - right + left) / 2);

    c.SetPen(CanvasPen{PrintLineColour, PenStyle::Solid, 1});
    if (p.AffTitre_Prt) {
        UsePrintFont("FontTitle_Prt");
        UseTextBrush();
        c.TextOut(centre - Round(c.TextWidth(info.Title) / 2.0), Y(y0), info.Title);
        const QString name = CurrentTrackName();
        if (!name.isEmpty()) {
            // The track name is set at half the title's scaled size, in plain style, 10 mm below
            // the title.
            c.SetFontSize(std::max(1, Round(c.Font().Size / 2.0)));
            c.SetFontStyle(0);
            const QString text = QLatin1Char('(') + name + QLatin1Char(')');
            c.TextOut(centre - Round(c.TextWidth(text) / 2.0), Y(y0 + 10), text);
        }
    }
    if (p.AffAuteur_Prt) {
        UsePrintFont("FontAuteur_Prt");
        UseTextBrush();
        // Right-aligned on the right margin, on the same row as the instructions at the left
        // margin: 20 mm plus half the title-author spacing below CurY.
        c.TextOut(AbsX(PageWidthMm() - right) - c.TextWidth(info.Author), Y(y0 + 20 + e / 2),
                  info.Author);
    }
    if (p.AffComment_Prt) {
        UsePrintFont("FontComment_Prt");
        UseTextBrush();
        c.TextOut(AbsX(left), Y(y0 + 20 + e / 2), info.Instructions);
    }
    // Both the symbol and the capo line depend on the AffTriplet_Prt option; the capo line also
    // needs the single-track view and a capo above 0.
    const bool triplet = p.AffTriplet_Prt && info.TripletFeel;
    if (triplet)
        DrawTripletFeelSymbol(left, y0 + 30 + e / 2);
    const cPiste* track = PrintCurrentTrack();
    if (p.AffTriplet_Prt && !PrintMultiTrack() && track && track->Capo > 0) {
        UsePrintFont("FontComment_Prt");
        c.SetFontStyle(0);
        UseTextBrush();
        // The capo text moves 18 mm to the right when the triplet symbol, about 14 mm wide, sits
        // at the left margin.
        c.TextOut(AbsX(left + (triplet ? 18 : 0)), Y(y0 + 27 + e / 2),
                  QStringLiteral("Capo ") + QString::number(track->Capo));
    }
}

QString PageFooterText(int page)
{
    const cPartition* song = PrintedSong();
    // For example, title "Song", track "Lead" and page 3 give "Song (Lead) - 3"; with no song the
    // result is " - 3".
    QString text = song && song->Informations ? song->Informations->Title : QString();
    const QString name = CurrentTrackName();
    if (!name.isEmpty())
        text += QStringLiteral(" (") + name + QLatin1Char(')');
    return text + QStringLiteral(" - ") + QString::number(page);
}

void DrawPageFooter(int page)
{
    const TZoneImpression& p = PrintSettings;
    if (!PrintCanvas || !p.AffNumP_Prt)
        return;
    Canvas& c = *PrintCanvas;
    UsePrintFont("FontNumPage_Prt");
    UseTextBrush();
    c.SetPenStyle(PenStyle::Clear);
    const QString text = PageFooterText(page);
    // The text's right edge sits on the right margin and its bottom edge on the bottom margin.
    c.TextOut(AbsX(PageWidthMm() - p.MargeDroiteLignes) - c.TextWidth(text),
              Y(PageHeightMm() - p.MargeBassePart) - c.TextHeight(text), text);
    c.SetPenStyle(PenStyle::Solid);
}

bool IsStandardPrintTuning(const cMesurePiste& cell)
{
    const cPiste* track = cell.Piste;
    if (!track)
        return true;
    for (const UnlabelledTuning& t : kUnlabelledTunings) {
        if (track->StringCount != t.Strings)
            continue;
        bool same = true;
        for (int i = 0; i < t.Strings; ++i)
            same = same && track->Tuning[size_t(i)] == t.Notes[size_t(i)];
        if (same)
            return true;
    }
    return false;
}

void DrawTuningLabel(cMesurePiste& cell, double x)
{
    if (!PrintCanvas || !cell.Piste || IsStandardPrintTuning(cell))
        return;
    const TZoneImpression& p = PrintSettings;
    Canvas& c = *PrintCanvas;
    UsePrintFont("FontNotes_Prt");
    c.SetFontStyle(0);
    // One point below the scaled size of the notes font, but never below 1.
    c.SetFontSize(std::max(1, c.Font().Size - 1));
    UseTextBrush();
    const int right = X(x - 2);
    const int strings = std::clamp(cell.Piste->StringCount, 0, cPiste::MaxStrings);
    for (int i = 1; i <= strings; ++i) {
        QString name;
        PitchNoteName(cell.Piste->Tuning[size_t(i - 1)], name);
        // Each name ends 2 mm left of x and is centred vertically on its string line; the lines
        // are StringGap apart, starting from CurY.
        c.TextOut(right - c.TextWidth(name),
                  Y(p.CurY + (i - 1) * p.Metrics.StringGap) - Round(c.TextHeight(name) / 2.0), name);
    }
}
