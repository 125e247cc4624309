// Painting of the laid-out score, one track block at a time through the line bitmap.

#include <algorithm>

#include <QPainter>

#include "model/cPartition.h"
#include "render/BackingImage.h"
#include "render/PainterCanvas.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/LayoutSettings.h"

namespace {

// The export image grows by one block at a time; pixels already drawn are kept.
void GrowImage(QImage& image, int width, int extra, const QColor& fill)
{
    // The new image is `extra` pixels taller than the old one (or just `extra` high when there is
    // none) and filled with the background; CompositionMode_Source copies the old pixels
    // unchanged, alpha included, instead of blending them over the fill.
    QImage grown = NewCanvasImage(width, std::max(0, image.isNull() ? 0 : image.height()) + extra, fill);
    if (!image.isNull()) {
        QPainter p(&grown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image);
    }
    image = std::move(grown);
}

} // namespace

void cAffichage::PrepareLineBitmap()
{
    // The bitmap is one pixel wider than the paint box and one taller than a row; it is recreated
    // only when that size changes, so repeated paints reuse one image.
    const int w = (paintBox_ ? paintBox_->Width() : 0) + 1;
    const int h = RowHeight() + 1;
    if (LineBitmap.width() != w || LineBitmap.height() != h)
        LineBitmap = NewCanvasImage(w, h, WinColorToQColor(ScreenSettings.ColBackG));
}

void cAffichage::DrawBlock(cMesurePiste& first, const cMesure* lastBar, int xo, bool linear)
{
    // One track block into the line bitmap: lines, then each cell of the track up to lastBar.
    PainterCanvas canvas(&LineBitmap);
    // When the painter cannot open or no bar drawing is set, the bitmap keeps its previous pixels,
    // and the callers still copy it.
    if (!canvas.IsActive() || !drawing_)
        return;
    DrawTarget target{canvas, LineBitmap.width(), LineBitmap.height()};
    // Order matters: clear, then the track's lines, then the cells, so the cells are drawn over
    // the lines.
    drawing_->ClearViewBitmap(target);
    if (linear)
        drawing_->DrawTrackLinesToEnd(target, first, xo);
    else
        drawing_->DrawTrackLines(target, first, xo);
    // The walk follows NextInTrack from `first`; lastBar is drawn too, and if it is never met the
    // walk runs to the end of the track.
    for (cMesurePiste* c = &first; c; c = c->NextInTrack) {
        // In linear mode every bar drawn has its model Stretch reset to 1, which
        // AutoScrollHorizontal then uses for the cursor position.
        if (linear)
            c->Mesure->Stretch = 1.0;
        drawing_->DrawBarTrack(target, *c, xo);
        if (c->Mesure == lastBar)
            break;
    }
}

void cAffichage::Paint(bool toExport)
{
    cPartition* song = Song();
    if (!song || song->Busy)
        return;

    MainWindow().UpdateStatusBar();
    if (!paintBox_)
        return;
    BackColor = QColorToWinColor(paintBox_->ButtonFaceColor());
    ComputeTrackLayout(song->FirstTrack);

    if (!PageMode) {
        PaintLinear();
        return;
    }

    // In page mode a row is one track block high.
    ScreenSettings.RowHeight = ScreenSettings.TrackBlockHeight;
    PrepareLineBitmap();
    const int R = RowHeight();
    const int rows = Rows();
    const int H = paintBox_->Height();
    const int v = paintBox_->VerticalPosition();

    QImage* exportTarget = toExport ? paintBox_->ExportImage() : nullptr;
    if (toExport && !exportTarget)
        return;
    QImage exportImage;
    int exportHeight = 0;   // the picture's height; the image grows ahead of it
    std::unique_ptr<Canvas> boxCanvas;
    if (!toExport) {
        boxCanvas = paintBox_->OpenCanvas();
        if (!boxCanvas)
            return;
    }
    const QColor background = WinColorToQColor(ScreenSettings.ColBackG);

    // Each pass takes one score line: s is its first bar and e the last consecutive bar with the
    // same LineNo; the next pass starts after e.
    for (cMesure* s = song->FirstBar; s;) {
        cMesure* e = s;
        while (e->Next && e->Next->LineNo == s->LineNo)
            e = e->Next;
        bool changed = false;
        // The Redraw flags of the whole line are cleared here, even when the line then turns out
        // to be out of view and is not drawn.
        for (cMesure* b = s;; b = b->Next) {
            changed = changed || b->Redraw;
            b->Redraw = 0;
            if (b == e)
                break;
        }
        // PosY is in pixels and the scroll position in blocks: with PosY 300, v 2 and R 100 the
        // line starts 100 pixels down the box.
        const int lineTop = s->PosY - v * R;
        // An export draws every line; the screen draws a line only if it overlaps the box (it is R
        // * rows high) and has changed or a full repaint is forced.
        const bool drawn = toExport
                           || (lineTop <= H && (changed || ForceRepaint) && lineTop + R * rows > 0);
        if (drawn) {
            CellsInView(*s, lineCells_);
            for (cMesurePiste* cell : lineCells_) {
                const int top = lineTop + cell->Piste->RowTop;
                if (top + R < 0)
                    continue;
                // The break relies on the cells coming from CellsInView in top-down order.
                if (top > H && !toExport)
                    break;
                DrawBlock(*cell, e, 0, false);
                // Example: blocks of 101 pixels grow the image to 101, 202, then 404 (doubling
                // from 202), and the fourth block then fits without growing.
                if (toExport) {
                    // One block's height more each time, in room grown by doubling, so that
                    // a long score is not copied once per block.
                    exportHeight += LineBitmap.height();
                    const int room = exportImage.isNull() ? 0 : exportImage.height();
                    if (room < exportHeight)
                        GrowImage(exportImage, LineBitmap.width(), std::max(exportHeight, 2 * room) - room, background);
                    QPainter p(&exportImage);
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.drawImage(0, top, LineBitmap);
                } else {
                    boxCanvas->DrawImage(0, top, LineBitmap);
                }
            }
        }
        s = e->Next;
    }
    ForceRepaint = 0;

    if (toExport) {
        // The spare room left by the doubling is cut off, so the result is exactly exportHeight
        // pixels tall.
        if (!exportImage.isNull() && exportImage.height() != exportHeight)
            exportImage = exportImage.copy(0, 0, exportImage.width(), exportHeight);
        *exportTarget = std::move(exportImage);
        return;
    }
    // Below the last line's blocks the rest of the paint box is cleared.
    if (const cMesure* last = song->LastBar()) {
        const int bottom = last->PosY - v * R + R * rows;
        if (bottom < H && drawing_) {
            DrawTarget box{*boxCanvas, paintBox_->Width(), H};
            drawing_->ClearPaintBoxBelow(box, bottom + 1);
        }
    }
}

void cAffichage::PaintLinear()
{
    cPartition* song = Song();
    // Linear mode also needs at least one bar, since both bar searches below start from FirstBar.
    if (!song || song->Busy || !paintBox_ || !song->FirstBar)
        return;

    EnsureRowHeight();
    PrepareLineBitmap();
    const int R = RowHeight();
    const int H = paintBox_->Height();
    const int W = paintBox_->Width();
    const int v = paintBox_->VerticalPosition();
    const int h = paintBox_->HorizontalPosition();
    const int top0 = -v * R;

    // f is the first bar whose PosX plus twice its BeatsWidth reaches the horizontal scroll
    // position; if none does, f is the last bar.
    cMesure* f = song->FirstBar;
    while (f->Next && !(f->PosX + 2 * f->BeatsWidth - h >= 0))
        f = f->Next;
    // l is the first bar starting at or past the right edge of the box (or the last bar);
    // DrawBlock draws up to it inclusively.
    cMesure* l = f;
    while (l->Next && !(l->PosX - h >= W))
        l = l->Next;

    std::unique_ptr<Canvas> boxCanvas = paintBox_->OpenCanvas();
    if (!boxCanvas)
        return;

    CellsInView(*f, lineCells_);
    for (cMesurePiste* cell : lineCells_) {
        const int top = cell->Piste->RowTop + top0;
        if (top + R < 0)
            continue;
        if (top > H)
            break;
        // The x offset of -h shifts the whole track left by the horizontal scroll.
        DrawBlock(*cell, l, -h, true);
        boxCanvas->DrawImage(0, top, LineBitmap);
    }

    // In linear mode the blocks of all Rows() tracks stack from top0, so everything below them is
    // cleared.
    const int bottom = top0 + R * Rows();
    if (bottom < H && drawing_) {
        DrawTarget box{*boxCanvas, W, H};
        drawing_->ClearPaintBoxBelow(box, bottom + 1);
    }
}
