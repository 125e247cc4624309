// The chord dialog's diagram editor (ImDiag) and solution list (ImListeDiag).
#include "tools/TFDiagramme.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/ChordDiagramPainter.h"
#include "render/PainterCanvas.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"
#include "tools/ChordDialogState.h"
#include "tools/ChordFingering.h"
#include "tools/DiagramImage.h"

namespace {

// Rounds to the nearest integer under the current floating-point rounding mode, where halves go to
// the even neighbour by default: 10.5 gives 10, 11.5 gives 12.
int Round(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

// Rebuilds the whole editor from CurrentDiagram: the list of names, the count label, the highlight
// in the list, the finger buttons and the picture. Callers set CurrentDiagram and run
// ReadDiagramFingering first.
void TFDiagramme::DrawChordDiagram()
{
    const TDiagramme& d = CurrentDiagram;
    const cPiste* track = CursorTrack();
    const int strings = StringCount();

    // 1. The names of what the diagram sounds.
    std::array<int, 7> pitches{-1, -1, -1, -1, -1, -1, -1};
    // Each sounding string's pitch is its tuning plus its fret (tuning 40, fret 3 gives 43). Muted
    // strings, strings past the track's count and every string without a track stay -1.
    for (int s = 1; s <= strings; ++s) {
        if (d.Frets[size_t(s - 1)] >= 0 && track)
            pitches[size_t(s - 1)] = track->Tuning[size_t(s - 1)] + d.Frets[size_t(s - 1)];
    }
    const bool alwaysAddBass = Config && Config->AlwaysAddBass;
    ChordNameCandidates = FindChordNames(pitches, SharpSpelling(), alwaysAddBass);
    // With quietLists_ set, refilling and deselecting DifferentsNoms runs no handler. Row -1
    // leaves no name picked.
    quietLists_ = true;
    DifferentsNoms->clear();
    for (const ChordNameCandidate& c : ChordNameCandidates)
        DifferentsNoms->addItem(c.Name);
    DifferentsNoms->setCurrentRow(-1);
    quietLists_ = false;

    // 2. - 3.
    ImDiag->Picture().fill(Qt::white);
    // Shows "selected/total", e.g. 3/12, and is empty without search results. The list highlight
    // is skipped while a stored chord is loading.
    NbComb->setText(DiagramSearchCount > 0 ? QStringLiteral("%1/%2").arg(SelectedSolution).arg(DiagramSearchCount)
                                           : QString());
    if (DiagramSearchCount > 0 && !Loading)
        HighlightDiagramInList();

    DiagramEditorGeometry g;
    // Falls back to 96 when the widget reports no positive DPI. The same geometry is used by
    // EditorHit, so the drawing and the hit areas line up.
    g.Ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    g.Strings = strings;
    const int s = g.S();
    const int T = g.T();
    const int L = g.L();

    // 4. - 5. Finger buttons.
    for (int n = 1; n <= 7; ++n) {
        // Buttons past the string count are hidden, and a button showing "-" is disabled. Each
        // button is centred on its string: width 21 gives 10.5, rounded to 10, left of StringX(n).
        QToolButton* b = Dg[size_t(n - 1)];
        const QString text = FingerText(d.Fingers[size_t(n - 1)]);
        b->setText(text);
        b->setEnabled(text != QLatin1String("-"));
        b->setVisible(n <= strings);
        b->move(g.StringX(n) - Round(b->width() / 2.0), b->y());
    }
    ShowDiagFingering->setEnabled(AddDiag->isChecked() && FingeringComplete(d));

    {
        PainterCanvas c(&ImDiag->Picture());
        CanvasFont font;
        font.Name = QStringLiteral("MS Sans Serif");
        font.Size = 8;
        font.Style = FontBold;
        font.Color = Qt::black;
        c.SetFont(font);
        c.SetPen(CanvasPen{Qt::black, PenStyle::Solid, 1});
        c.SetBrush(CanvasBrush{Qt::black, BrushStyle::Solid});
        auto line = [&c](int x1, int y1, int x2, int y2) {
            c.MoveTo(x1, y1);
            c.LineTo(x2, y2);
        };

        // 6. - 7. Grid and nut.
        for (int k = 0; k <= 5; ++k)
            line(L, T + s * k, L + s * (strings - 1) + 1, T + s * k);
        for (int n = 1; n <= strings; ++n)
            line(g.StringX(n), T, g.StringX(n), T + 5 * s + 1);
        // The nut line is drawn only at base fret 1. N then lifts the open and muted marks above
        // it by R(5).
        const int base = d.BaseFret;
        int N = 0;
        if (base == 1) {
            line(L, T - g.R(5), L + s * (strings - 1) + 1, T - g.R(5));
            N = g.R(5);
        }

        // 8. Strings.
        for (int n = 1; n <= strings; ++n) {
            const int x = g.StringX(n);
            const int f = d.Frets[size_t(n - 1)];
            // A negative fret draws an X above the grid and fret 0 draws a hollow circle. Any
            // other fret draws a filled dot in row fret minus base (fret 5 at base 3 is row 2).
            // The brush goes back to black after the hollow circle.
            if (f < 0) {
                line(x - g.R(7) + 1, T - g.R(19) - N + 1, x + g.R(7), T - g.R(5) - N);
                line(x - g.R(7) + 1, T - g.R(5) - N - 1, x + g.R(7), T - g.R(19) - N);
            } else if (f == 0) {
                c.SetBrushColor(Qt::white);
                c.Ellipse(x - g.R(8) + 1, T - g.R(19) - N, x + g.R(7) + 1, T - g.R(4) - N);
                c.SetBrushColor(Qt::black);
            } else {
                const int r = f - base;
                c.Ellipse(x - g.R(8) + 1, T + s * r + g.R(3), x + g.R(7) + 1, T + s * r + g.R(18));
            }
        }

        // 9. Barres, and their boxes.
        barreGuard_ = true;
        // barreGuard_ keeps these setChecked calls from running CB_B1Click while the boxes are
        // made to match the drawn barres.
        for (QCheckBox* b : CB_B)
            b->setChecked(false);
        // Never more than MaxBarres barres are drawn, and their end strings are clamped into
        // 1..strings. A box is checked only for a row 0..4 that is visible in the grid.
        for (int i = 0; i < std::min<int>(d.BarreCount, TDiagramme::MaxBarres); ++i) {
            const int r = d.BarreFrets[size_t(i)] - base;
            const int a = std::clamp<int>(d.BarreFirstStrings[size_t(i)], 1, strings);
            const int b = std::clamp<int>(d.BarreLastStrings[size_t(i)], 1, strings);
            c.Rectangle(g.StringX(b), T + s * r + g.R(3), g.StringX(a) + 1, T + s * r + g.R(18));
            for (int end : {a, b}) {
                const int x = g.StringX(end);
                c.Ellipse(x - g.R(8) + 1, T + s * r + g.R(3), x + g.R(7) + 1, T + s * r + g.R(18));
            }
            if (r >= 0 && r < 5)
                CB_B[size_t(r)]->setChecked(true);
        }
        barreGuard_ = false;

        // 10. Finger numbers.
        CanvasFont small = font;
        small.Size = 6;
        small.Color = Qt::white;
        c.SetFont(small);
        c.SetBrushStyle(BrushStyle::Clear);
        // Numbers are written in white on fretted dots only (fret above 0 with a finger of 0 or
        // more). Finger 0 is shown as "T".
        for (int n = 1; n <= strings; ++n) {
            const int f = d.Frets[size_t(n - 1)];
            const int finger = d.Fingers[size_t(n - 1)];
            if (f <= 0 || finger < 0)
                continue;
            const int r = f - base;
            c.TextOut(g.StringX(n) - g.R(5) + 1, T + s * r + g.R(4), finger == 0 ? QStringLiteral("T")
                                                                               : QString::number(finger));
        }

        // 11. Base fret.
        font.Color = Qt::black;
        c.SetFont(font);
        const QString number = QString::number(base);
        // The base fret number is right-aligned 8 pixels left of the grid.
        c.TextOut(L - c.TextWidth(number) - 8, T + 4, number);

        // 12. Note names under the sounding strings.
        for (int n = 1; n <= strings; ++n) {
            const int f = d.Frets[size_t(n - 1)];
            if (f < 0 || !track)
                continue;
            // The sounded note name (tuning plus fret) is spelled with sharps or flats by the
            // record's Sharps flag.
            const QString name = NoteNameText(track->Tuning[size_t(n - 1)] + f, d.Sharps != 0);
            c.TextOut(g.StringX(n) - Round(c.TextWidth(name) / 2.0), T + 5 * s + g.R(5), name);
        }
    }
    ImDiag->update();

    // 13. Listening.
    BoutonSonClick();
}

void TFDiagramme::DrawDiagramList()
{
    // HighlightedSolution is reset because the picture is refilled below. Otherwise
    // HighlightDiagramInList would XOR the old box again and mark an entry the new picture never
    // highlighted.
    ScrollFret->setEnabled(false);
    HighlightedSolution = 0;
    ImListeDiag->Picture().fill(Qt::white);
    SolutionGridGeometry grid;
    grid.Ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    {
        PainterCanvas c(&ImListeDiag->Picture());
        for (int k = 1; k <= DiagramSearchCount; ++k) {
            const QPoint at = grid.EntryPos(k);
            DrawChordDiagramSmall(DiagramSearchResults[size_t(k - 1)], c, at.x(), at.y(), false, true, Qt::black);
        }
    }
    ImListeDiag->update();

    // Signals are blocked so that setting the range and value does not run ScrollSolChange. With
    // results, the shown diagram becomes the selected solution, at least the first. Without
    // results, the bar is pinned to 1..1 and the record is reset, unless a stored chord is
    // loading.
    ScrollSol->blockSignals(true);
    if (DiagramSearchCount > 0 && !Loading) {
        CurrentDiagram = DiagramSearchResults[size_t(std::max(SelectedSolution, 1) - 1)];
        CurrentDiagram.Sharps = SharpSpelling() ? 1 : 0;
        ScrollSol->setRange(1, DiagramSearchCount);
        ScrollSol->setValue(1);
        ScrollSol->setEnabled(true);
    } else {
        ScrollSol->setRange(1, 1);
        ScrollSol->setValue(1);
        ScrollSol->setEnabled(false);
        if (!Loading)
            ResetDiagramRecord();
    }
    ScrollSol->blockSignals(false);

    // The visible panel height is the box's inside height minus 6. The image height comes from the
    // entry count, and the view scrolls back to the top.
    const int panel = ScrollBoxSol->height() - 2 * ScrollBoxSol->frameWidth() - 6;
    ImListeDiag->setFixedHeight(grid.ScrollRange(DiagramSearchCount, panel));
    ScrollBoxSol->verticalScrollBar()->setValue(0);

    // While loading, the editor is not redrawn, and the record the loader restores stays as it is.
    if (!Loading) {
        ReadDiagramFingering(CurrentDiagram, StringCount());
        DrawChordDiagram();
    }
}

// Uses an XOR-like raster op, so filling the same box twice restores it. Refilling the previously
// highlighted box clears it and filling the selected box marks it. Indices outside 1..count are
// skipped, and with no selection nothing changes.
void TFDiagramme::HighlightDiagramInList()
{
    if (SelectedSolution == 0)
        return;
    SolutionGridGeometry grid;
    grid.Ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int strings = StringCount();
    {
        QPainter p(&ImListeDiag->Picture());
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        for (int k : {HighlightedSolution, SelectedSolution}) {
            if (k < 1 || k > DiagramSearchCount)
                continue;
            const QRect box = grid.HighlightBox(k, strings);
            p.fillRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1), QColor(255, 255, 0));
        }
    }
    HighlightedSolution = SelectedSolution;
    ImListeDiag->update();
    QScrollBar* bar = ScrollBoxSol->verticalScrollBar();
    // Scrolls the panel so that the selected entry is in view.
    bar->setValue(grid.ScrollToShow(SelectedSolution, bar->value()));
}

// ---------------------------------------------------------------------------------------------
// Drawing a shape

bool TFDiagramme::EditorHit(int x, int y, int& string, int& row) const
{
    DiagramEditorGeometry g;
    g.Ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    g.Strings = StringCount();
    return g.Hit(x, y, string, row);
}

void TFDiagramme::ImDiagMouseDown(int x, int y)
{
    imageMouseDown_ = true;
    int string = 0;
    int row = 0;
    if (!EditorHit(x, y, string, row))
        return;

    // Works on a copy of the diagram and writes it back after the root switch, so the drawn frets
    // survive FondamentaleClick. The root list moves to UserChordRoot without its handler, the
    // handler is then run once, and the fret bar is set without running ScrollFretChange.
    TDiagramme shape = CurrentDiagram;
    if (Fondamentale->currentRow() != UserChordRoot) {
        scrollFretGuard_ = true;
        ScrollFret->setValue(std::clamp<int>(shape.BaseFret, 1, 20));
        scrollFretGuard_ = false;
        settingLists_ = true;
        Fondamentale->setCurrentRow(UserChordRoot);
        settingLists_ = false;
        FondamentaleClick();
        shape.Root = UserChordRoot;
    }
    const int fret = EditorRowFret(row, shape.BaseFret);
    int32_t& cell = shape.Frets[size_t(string - 1)];
    // Clicking the fret a string already has mutes it (-1). Any other row sets that fret. The cell
    // is remembered for dragging.
    cell = cell == fret ? -1 : fret;
    lastString_ = string;
    lastFret_ = fret;

    // A drawn shape drops the search results and their list picture. Barres are worked out again
    // for the new frets.
    DiagramSearchCount = 0;
    SetDiagramBarres(shape, false);
    CurrentDiagram = shape;
    ImListeDiag->Clear();
    ReadDiagramFingering(CurrentDiagram, StringCount());
    DrawChordDiagram();
    FreeFretScroll(CurrentDiagram.BaseFret);
}

void TFDiagramme::ImDiagMouseMove(int x, int y)
{
    HideDiagramPopup();
    if (!imageMouseDown_)
        return;
    int string = 0;
    int row = 0;
    if (!EditorHit(x, y, string, row))
        return;
    const int fret = EditorRowFret(row, CurrentDiagram.BaseFret);
    // While the button is held, entering a different cell toggles it. Staying in the same cell
    // does nothing, so a drag never flips a cell on and off.
    if (string != lastString_ || fret != lastFret_)
        ImDiagMouseDown(x, y);
}

void TFDiagramme::ImDiagMouseUp()
{
    imageMouseDown_ = false;
    // Cleared so that the next press starts a drag from no cell.
    lastString_ = lastFret_ = -1;
}

void TFDiagramme::ScrollFretChange()
{
    // Skips changes the dialog makes itself under scrollFretGuard_.
    if (scrollFretGuard_)
        return;
    DiagramSearchCount = 0;
    // As with drawing, the diagram is kept across the switch to UserChordRoot, then shifted to the
    // scroll bar's base fret.
    if (Fondamentale->currentRow() != UserChordRoot) {
        const TDiagramme kept = CurrentDiagram;
        settingLists_ = true;
        Fondamentale->setCurrentRow(UserChordRoot);
        settingLists_ = false;
        FondamentaleClick();
        CurrentDiagram = kept;
        CurrentDiagram.Root = UserChordRoot;
    }
    MoveDiagramBaseFret(CurrentDiagram, ScrollFret->value());
    ImListeDiag->Clear();
    ReadDiagramFingering(CurrentDiagram, StringCount());
    DrawChordDiagram();
}

void TFDiagramme::CB_B1Click()
{
    if (barreGuard_)
        return;
    // Box r (0..4) feeds BarreEnabled[r + 1]. Ignored while DrawChordDiagram sets the boxes.
    for (int r = 0; r < 5; ++r)
        BarreEnabled[size_t(r + 1)] = CB_B[size_t(r)]->isChecked();
    SetDiagramBarres(CurrentDiagram, true);
    ReadDiagramFingering(CurrentDiagram, StringCount());
    DrawChordDiagram();
}

// ---------------------------------------------------------------------------------------------
// Picking a solution

void TFDiagramme::ImListeDiagMouseDown(int x, int y)
{
    imageMouseDown_ = true;
    SolutionGridGeometry grid;
    grid.Ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // EntryAt gives 0 off every entry; the press then only starts the drag state.
    const int k = grid.EntryAt(x, y, DiagramSearchCount);
    if (k == 0)
        return;
    ScrollFret->setEnabled(false);
    SelectedSolution = k;
    // The solutions bar is moved to the entry without its signal, then ScrollSolChange runs once
    // directly.
    ScrollSol->blockSignals(true);
    ScrollSol->setEnabled(true);
    ScrollSol->setRange(1, DiagramSearchCount);
    ScrollSol->setValue(k);
    ScrollSol->blockSignals(false);
    ScrollSolChange();
}

void TFDiagramme::ImListeDiagMouseMove(int x, int y)
{
    HideDiagramPopup();
    if (!imageMouseDown_)
        return;
    SolutionGridGeometry grid;
    grid.Ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int k = grid.EntryAt(x, y, DiagramSearchCount);
    // Dragging over another entry selects it; moving within the selected entry does nothing.
    if (k != 0 && k != SelectedSolution)
        ImListeDiagMouseDown(x, y);
}

void TFDiagramme::ImListeDiagMouseUp()
{
    imageMouseDown_ = false;
}

void TFDiagramme::ScrollSolChange()
{
    ScrollFret->setEnabled(false);
    if (DiagramSearchCount == 0)
        return;
    // The bar value is clamped to 1..count before indexing the 1-based results. With no results,
    // nothing changes beyond disabling the fret bar.
    SelectedSolution = std::clamp(ScrollSol->value(), 1, DiagramSearchCount);
    CurrentDiagram = DiagramSearchResults[size_t(SelectedSolution - 1)];
    CurrentDiagram.Sharps = SharpSpelling() ? 1 : 0;
    ReadDiagramFingering(CurrentDiagram, StringCount());
    DrawChordDiagram();
}

// ---------------------------------------------------------------------------------------------
// Fingers

void TFDiagramme::Dg_7Click(int string)
{
    // The string is kept unclamped for the menu choice, which rejects anything outside 1..7. Only
    // the button lookup is clamped.
    fingerString_ = string;
    QToolButton* b = Dg[size_t(std::clamp(string, 1, 7) - 1)];
    PopupMenu_Doigts->popup(b->mapToGlobal(QPoint(0, b->height())));
}

void TFDiagramme::Mn_Doigt_TClick(int finger)
{
    PopupMenu_Doigts->hide();
    if (fingerString_ < 1 || fingerString_ > 7)
        return;
    // The diagram is redrawn with the chosen finger whether or not writing the fingering succeeds.
    ChooseFinger(CurrentDiagram, fingerString_, finger);
    QString error;
    const bool written = WriteDiagramFingering(CurrentDiagram, StringCount(), &error);
    DrawChordDiagram();
    // The file keeps the fingering it had: the user is told that the choice was not stored.
    if (!written && !error.isEmpty())
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), error, MI_Error, MB_OK, MD_OK);
}
