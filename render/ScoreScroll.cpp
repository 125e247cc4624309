// Scroll ranges of the score and the automatic scrolling that keeps the edit cursor in view.

#include <algorithm>
#include <cmath>

#include "model/cPartition.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/LayoutSettings.h"
#include "settings/cConfig.h"

namespace {

// std::nearbyint rounds in the current rounding mode, by default halves to even: 2.5 gives 2 and
// 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

void SetVertical(ScorePaintBox& box, int position)
{
    // The max(0, ...) keeps the clamp's upper bound from falling below its lower bound, which
    // std::clamp requires, when the maximum is negative.
    box.SetVerticalPosition(std::clamp(position, 0, std::max(0, box.VerticalMaximum())));
}

void SetHorizontal(ScorePaintBox& box, int position)
{
    box.SetHorizontalPosition(std::clamp(position, 0, std::max(0, box.HorizontalMaximum())));
}

// Brings the block whose top lies at score y `top` into view with the least scroll.
void ShowBlock(ScorePaintBox& box, double top, int R)
{
    const int v = box.VerticalPosition();
    const int H = box.Height();
    // A box lower than one block cannot show it whole, so the block's top goes to the top of the
    // view.
    if (H < R) {
        SetVertical(box, Round(top / R));
        return;
    }
    // Example: top 500, R 100, H 250 and v 2: the bottom 600 is past 450, so v becomes trunc(350 /
    // 100) + 1 = 4, showing 400 to 650.
    if (H < top + R - double(v) * R)
        SetVertical(box, int(std::trunc((top + R - H) / R)) + 1);
    if (top - double(v) * R < 0)
        SetVertical(box, Round(top / R));
}

} // namespace

void cAffichage::UpdatePageScrollRange()
{
    const cPartition* song = Song();
    if (!song || !paintBox_)
        return;
    const cMesure* last = song->LastBar();
    // One vertical step per block, so the maximum is the number of lines times the tracks per
    // line, less one.
    const int maximum = std::max(0, (last ? last->LineNo : 0) * Rows() - 1);
    paintBox_->SetVerticalRange(maximum, 1, maximum > 0);
}

void cAffichage::UpdateScrollRanges()
{
    if (!paintBox_)
        return;
    const int W = paintBox_->Width();
    // The scrollable width is the linear width plus 25 pixels, less the box width; a page step is
    // the box width less 30.
    const int hMax = std::max(0, Round(LinearWidth + 25) - W);
    paintBox_->SetHorizontalRange(hMax, W - 30, hMax > 0);
    const int vMax = std::max(0, Rows() - 1);
    paintBox_->SetVerticalRange(vMax, 1, vMax > 0);
}

void cAffichage::AutoScrollVertical()
{
    const cPartition* song = Song();
    if (!song || !paintBox_ || paintBox_->VerticalMaximum() == 0)
        return;
    const cMesurePiste* cell = song->Cursor.Cell;
    const int R = RowHeight();
    if (!cell || !cell->Mesure || R <= 0)
        return;

    double top = cell->Mesure->PosY;
    if (MultiTrack && cell->Piste)
        top += double(cell->Piste->ShownRank - 1) * R;

    ScorePaintBox& box = *paintBox_;
    const int v = box.VerticalPosition();
    const int H = box.Height();
    const bool playing = Playing();

    // While playing with TypeScrolling 2, the cursor's block goes to the top of the view as soon
    // as it lies below that top.
    if (playing && Config && Config->TypeScrolling == 2 && top - double(v) * R > 0)
        SetVertical(box, Round(top / R));
    if (H < R) {
        SetVertical(box, Round(top / R));
        return;
    }
    if (H < top + R - double(v) * R)
        SetVertical(box, playing ? Round(top / R) : int(std::trunc((top + R - H) / R)) + 1);
    if (top - double(v) * R < 0)
        SetVertical(box, Round(top / R));
}

void cAffichage::AutoScrollHorizontal()
{
    const cPartition* song = Song();
    if (!song || !paintBox_)
        return;
    const cMesurePiste* cell = song->Cursor.Cell;
    if (!cell || !cell->Mesure)
        return;
    const cMesure* bar = cell->Mesure;
    ScorePaintBox& box = *paintBox_;

    // bx is the cursor's x in the score: left margin, bar position, 23 pixels, 10 more for a
    // repeat start or a track's first cell, the tab header, and the beat's x scaled by the bar's
    // stretch.
    double bx = ScreenSettings.MargeGaucheLignes + bar->PosX + 23;
    if (bar->RepeatStart || !cell->PrevInTrack)
        bx += 10;
    bx += cell->TabHeaderWidth(ShowNotation != 0);
    if (song->Cursor.Beat)
        bx += Round(song->Cursor.Beat->LayoutX * bar->Stretch);

    const int h = box.HorizontalPosition();
    const int W = box.Width();
    // The margin is half the box width, at most 70: a box 100 wide gives 50.
    const int margin = std::min(Round(W / 2.0), 70);
    if (h + W - margin < bx)
        SetHorizontal(box, Playing() ? Round(bx) - margin : Round(bx) + margin - W);
    if (margin + h > bx)
        SetHorizontal(box, Round(bx) - margin);

    const int R = RowHeight();
    if (MultiTrack && box.VerticalMaximum() > 0 && cell->Piste && R > 0)
        ShowBlock(box, cell->Piste->RowTop, R);
}
