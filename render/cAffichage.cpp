/*
 * Lays out the current song for the score view and stores the results in the song's own bars,
 * tracks and beats. LayoutBar sizes one bar: each beat's x offset comes from the shortest beat in
 * the cells in view and the spacing settings, and it adds a fixed part for bar lines, repeats and
 * the tab header. In page mode BreakLines then packs these widths into lines as wide as the paint
 * box and stretches each line to fill it; in linear mode LayoutLinear puts the bars end to end.
 * BarChanged and TrackChanged are the entry points for editing code and for the model, which
 * reaches them through the Services object installed by the constructor. Layout reads
 * ScreenSettings, and ComputeTrackLayout writes its track geometry there.
 */
#include "render/cAffichage.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/ScorePaintBox.h"
#include "settings/LayoutSettings.h"

std::unique_ptr<cAffichage> ScoreView;

// The controller as the model reaches it (refresh after an edit).
class cAffichage::Services : public ScoreViewServices {
public:
    explicit Services(cAffichage& view) : view_(view) {}

    void Reset() override { view_.Reset(); }
    void CountVisibleTracks() override { view_.CountVisibleTracks(); }
    void BarChanged(cMesurePiste* cell) override { view_.BarChanged(cell); }
    void TrackChanged(cPiste* track) override { view_.TrackChanged(track); }
    void Paint() override { view_.Paint(false); }
    // The cell is stored unchecked; ValidPendingBar checks it against the song before any layout
    // uses it.
    void SetPendingBar(cMesurePiste* cell) override { view_.PendingBar = cell; }
    void SetTrackPanelHeight() override { view_.SetTrackPanelHeight(false); }
    void ForceRepaint() override { view_.ForceRepaint = 1; }
    void ComputeTrackLayout(cPiste* track) override { view_.ComputeTrackLayout(track); }
    void ApplyBeaming(cMesurePiste* cell) override
    {
        // A null cell is ignored here, because ApplyBeaming takes a reference.
        if (cell)
            view_.ApplyBeaming(*cell);
    }
    bool ShowNotation() const override { return view_.ShowNotation != 0; }
    bool MultiTrack() const override { return view_.MultiTrack != 0; }

private:
    cAffichage& view_;
};

cAffichage::cAffichage()
    : drawing_(MakeBarDrawing()), services_(std::make_unique<Services>(*this))
{
    // Construction fails to compile if Services leaves any call of ScoreViewServices without an
    // override.
    static_assert(!std::is_abstract_v<Services>, "the view controller answers every call of ScoreViewServices");
    Reset();
    InstallScoreViewServices(services_.get());
}

cAffichage::~cAffichage()
{
    // Uninstalls only while View() still refers to this controller's Services object, so a
    // different installation stays in place.
    if (&View() == services_.get())
        InstallScoreViewServices(nullptr);
}

void cAffichage::SetDrawing(std::unique_ptr<ScoreDrawing> drawing)
{
    drawing_ = std::move(drawing);
}

cPartition* cAffichage::Song()
{
    return CurrentSong.get();
}

void cAffichage::Reset()
{
    ForceRepaint = 0;
    PendingBar = nullptr;
    ScrollXSeen = 0;
}

int cAffichage::Rows() const
{
    // At least one row, even with no track flagged as shown, so a line never has zero height.
    return MultiTrack ? std::max(1, VisibleTrackCount) : 1;
}

int cAffichage::RowHeight() const
{
    return ScreenSettings.RowHeight;
}

bool cAffichage::Playing() const
{
    return Midi().Playing();
}

cPiste* cAffichage::CursorTrack() const
{
    const cPartition* song = Song();
    if (!song)
        return nullptr;
    if (song->Cursor.Cell && song->Cursor.Cell->Piste)
        return song->Cursor.Cell->Piste;
    return song->TrackAt(song->Cursor.TrackNo);
}

void cAffichage::EnsureRowHeight()
{
    // Only a missing height is filled in; UpdateRowHeight does the same in page mode even when a
    // height is already set.
    if (ScreenSettings.RowHeight > 0)
        return;
    const cPartition* song = Song();
    ComputeTrackLayout(song ? song->FirstTrack : nullptr);
    ScreenSettings.RowHeight = ScreenSettings.TrackBlockHeight;
}

void cAffichage::UpdateRowHeight()
{
    if (!PageMode)
        return;
    const cPartition* song = Song();
    ComputeTrackLayout(song ? song->FirstTrack : nullptr);
    ScreenSettings.RowHeight = ScreenSettings.TrackBlockHeight;
}

cMesurePiste* cAffichage::ValidPendingBar()
{
    // The cell recorded at the last refresh may have been freed since (a bar deleted, an undo
    // that rebuilt the grid): only a cell still in the song is used.
    if (!PendingBar)
        return nullptr;
    const cPartition* song = Song();
    if (song) {
        for (const cMesure* bar = song->FirstBar; bar; bar = bar->Next)
            for (int t = 1, n = bar->CellCount(); t <= n; ++t)
                if (bar->Cell(t) == PendingBar)
                    return PendingBar;
    }
    PendingBar = nullptr;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Layout

int32_t cAffichage::SpacingUnit(double smallest) const
{
    // CoefEspAff 5 gives a factor of 1.0, and each step away from 5 adds or removes 0.1. For
    // example, CoefEspAff 7 with smallest 240 gives 1.2 × 20 = 24.
    const double b = 1 + (ScreenSettings.CoefEspAff - 5) / 10.0;
    double base;
    if (smallest <= 60)
        base = 12;
    else if (smallest <= 120)
        base = 15;
    else if (smallest <= 240)
        base = 20;
    else if (smallest <= 480)
        base = 25;
    else
        base = 30;
    return int32_t(std::nearbyint(b * base));
}

namespace {

// (ratio)^k, with the usual exponents computed exactly and fast.
double Power(double ratio, double k)
{
    // A k of 0 makes every beat the same width, whatever its ticks.
    if (k == 0)
        return 1;
    if (k == 1)
        return ratio;
    if (k == 0.5)
        return std::sqrt(ratio);
    return std::pow(ratio, k);
}

} // namespace

void cAffichage::CellsInView(const cMesure& bar, std::vector<cMesurePiste*>& cells) const
{
    cells.clear();
    if (MultiTrack) {
        for (cMesurePiste* c = bar.FirstCell; c; c = c->NextInBar)
            if (c->Piste && c->Piste->ShownInMultitrack)
                cells.push_back(c);
        return;
    }
    const cPiste* track = CursorTrack();
    if (cMesurePiste* c = track ? bar.Cell(track->Number) : nullptr)
        cells.push_back(c);
}

void cAffichage::LayoutBar(cMesure& bar)
{
    const cPartition* song = Song();
    if (!song)
        return;

    // Exponent for the beat width: k 1 makes width proportional to duration, and k 0 makes all
    // beats equal.
    double k = ScreenSettings.CoefPImp - 1;

    CellsInView(bar, cellsScratch_);
    const std::vector<cMesurePiste*>& cells = cellsScratch_;
    if (MultiTrack) {
        int rank = 0;
        for (cMesurePiste* c : cells) {
            ++rank;
            c->Piste->ShownRank = rank;
            c->Piste->RowTop = RowHeight() * (rank - 1);
        }
        // With more than one cell shown, the exponent is forced to 1.
        if (cells.size() > 1)
            k = 1;
    } else if (cPiste* track = CursorTrack()) {
        track->RowTop = 0;
    }

    // Starts at 2880 and takes the shortest beat; the max keeps it from going below 15. A bar with
    // no beats keeps 2880 and gets width 0.
    double smallest = 2880;
    for (const cMesurePiste* c : cells)
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            smallest = std::min(smallest, b->Ticks);
            smallest = std::max(smallest, 15.0);
        }

    int32_t unit;
    const bool cursorBar = song->Cursor.Cell && song->Cursor.Cell->Mesure == &bar;
    // Regular spacing applies only to the cursor's bar and only when not playing: k 0 and the unit
    // for 480 give every beat the same width.
    if (RegularSpacing && cursorBar && !Playing()) {
        k = 0;
        unit = SpacingUnit(480);
    } else {
        unit = SpacingUnit(smallest);
    }

    double width = 0;
    for (cMesurePiste* c : cells) {
        double r = 0;
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            b->LayoutX = int32_t(std::nearbyint(r));
            // Example with k 1, unit 20: beats of 480, 240 and 240 ticks (smallest 240) get
            // LayoutX 0, 40 and 60, and the cell is 80 wide.
            r += unit * Power(b->Ticks / smallest, k);
        }
        width = std::max(width, r);
    }
    bar.BeatsWidth = width;

    // A repeat start adds 10, otherwise a first bar adds 5, and a repeat close adds 10.
    int32_t fixed = 23;
    if (bar.RepeatStart)
        fixed += 10;
    else if (!bar.Prev)
        fixed += 5;
    if (bar.RepeatClose > 0)
        fixed += 10;
    if (bar.FirstCell)
        fixed += bar.FirstCell->TabHeaderWidth(ShowNotation != 0);
    bar.FixedWidth = fixed;
}

void cAffichage::BreakLines(int fromLine, cMesure* stopBar)
{
    const cPartition* song = Song();
    if (!song || song->Busy)
        return;

    const int rows = Rows();
    const int R = RowHeight();
    const double A = (paintBox_ ? paintBox_->Width() : 0) - ScreenSettings.MargeGaucheLignes
                     - ScreenSettings.MargeDroiteLignes;

    // Lines are 1-based, and each line takes R × rows pixels.
    int32_t y = R * (fromLine - 1) * rows;
    cMesure* s = song->FirstBar;
    while (s && s->LineNo < fromLine)
        s = s->Next;
    if (!s)
        return;
    int32_t line = s->LineNo;

    bool stopPassed = false;
    while (s) {
        double W = s->BeatsWidth;
        double F = s->FixedWidth;
        cMesure* e = s;
        // Greedily adds bars while the line still fits in the available width A.
        while (F + W < A && e->Next) {
            e = e->Next;
            W += e->BeatsWidth;
            F += e->FixedWidth;
        }
        // Drops the bar that overflowed, unless it is the line's only bar; a bar wider than A
        // still gets a line of its own.
        if (e != s && F + W >= A) {
            W -= e->BeatsWidth;
            F -= e->FixedWidth;
            e = e->Prev;
        }

        // This works out to (A − F) / W. Example: A 800, F 100, W 500 gives a stretch of 1.4.
        double stretch = W > 0 ? (W + (A - F - W)) / W : 1;
        // Fixed parts wider than the room would give a stretch of zero or below (beats drawn
        // backwards): such a line keeps its natural width.
        if (stretch <= 0)
            stretch = 1;
        // The song's last line is never widened beyond its natural width.
        if (stretch > 1 && !e->Next)
            stretch = 1;

        double x = 0;
        bool lastChanged = false;
        for (cMesure* b = s;; b = b->Next) {
            const bool changed = b->Stretch != stretch || b->PosX != x || b->PosY != y;
            b->Stretch = stretch;
            b->PosX = x;
            b->PosY = y;
            b->LineNo = line;
            x += b->BeatsWidth * stretch + b->FixedWidth;
            // A flag set by an earlier relayout stays until the line is painted.
            if (changed)
                b->Redraw = 1;
            lastChanged = changed;
            if (b == stopBar)
                stopPassed = true;
            if (b == e)
                break;
        }

        s = e->Next;
        y += R * rows;
        ++line;
        // Once stopBar has been placed and the last bar of this line kept its place, the lines
        // after it begin from the same bar as before, so breaking stops.
        if (stopBar && stopPassed && !lastChanged)
            break;
    }
}

void cAffichage::LayoutLinear()
{
    const cPartition* song = Song();
    if (!song)
        return;
    // Every bar of the one line has its natural width; the stretch is set here too, so that
    // scrolling to a bar not yet drawn does not use a page-mode (or never set) stretch.
    double x = 0;
    for (cMesure* b = song->FirstBar; b; b = b->Next) {
        b->PosY = 0;
        b->PosX = x;
        b->Stretch = 1.0;
        x += b->BeatsWidth + b->FixedWidth;
    }
    LinearWidth = x;
    UpdateScrollRanges();
}

void cAffichage::CountVisibleTracks()
{
    VisibleTrackCount = 0;
    const cPartition* song = Song();
    if (!song)
        return;
    for (const cPiste* t = song->FirstTrack; t; t = t->Next)
        if (t->ShownInMultitrack)
            ++VisibleTrackCount;
}

void cAffichage::ComputeTrackLayout(const cPiste* track)
{
    TParamEcran& p = ScreenSettings;
    const bool staff = ShowNotation != 0;
    const int strings = track ? track->StringCount : 1;
    p.TabAboveStaff = 1;
    // Example: EspPortees 40 gives a tab block of 140 with the staff shown and 110 without; the
    // staff adds 80 to the track block.
    p.TabBlockHeight = p.EspPortees + (staff ? 100 : 70);
    p.StaffBlockHeight = 80;
    p.TrackBlockHeight = staff ? p.TabBlockHeight + p.StaffBlockHeight : p.TabBlockHeight;
    p.TabTop = int32_t(std::nearbyint(p.EspPortees / 2.0)) + 20;
    // Without a track, one string is assumed, so TabBottom equals TabTop.
    p.TabBottom = p.TabTop + p.EspLignes * (strings - 1);
    p.TabRhythmY = p.TabBottom + 20;
    p.TabBelowY = p.TabBottom + 27;
    p.StaffTop = staff ? p.TabBlockHeight + 10 : 0;
    p.StaffBottom = p.StaffTop + 28;
    p.StaffStepBase = p.StaffTop + 133;
}

void cAffichage::BarChanged(cMesurePiste* cell)
{
    cPartition* song = Song();
    if (!song || song->Busy || !cell || !cell->Mesure)
        return;

    // Must run before ValidPendingBar and the relayout, so that layout never breaks lines with a
    // row height of 0.
    Tools().ForgetShownCell();
    EnsureRowHeight();
    cMesurePiste* pending = ValidPendingBar();
    cMesure* bar = cell->Mesure;
    const bool keepVisible = paintBox_ && paintBox_->KeepCurrentBarVisible();

    if (!PageMode) {
        LayoutBar(*bar);
        if (pending)
            LayoutBar(*pending->Mesure);
        LayoutLinear();
        if (keepVisible)
            AutoScrollHorizontal();
        return;
    }

    // A bar inserted since the last line breaking still carries the line number of a reset
    // bar, out of order with its neighbours: its line is unknown, so lines are broken from the
    // first one and not stopped before that bar has found its place.
    const bool laidOut = bar->LineNo >= 1 && (!bar->Prev || bar->Prev->LineNo <= bar->LineNo)
                         && (!bar->Next || bar->Next->LineNo >= bar->LineNo);
    // Breaking starts one line earlier, because a narrower bar may now fit at the end of the
    // previous line.
    int from = laidOut ? bar->LineNo - 1 : 1;
    cMesure* stop = bar;
    // The former cursor bar is laid out again: regular spacing depends on which bar holds the
    // cursor, so that bar returns to normal spacing. If it lies above, breaking starts from its
    // line; if it lies below, breaking runs at least until it.
    if (pending) {
        LayoutBar(*pending->Mesure);
        if (pending->Mesure->LineNo < bar->LineNo)
            from = pending->Mesure->LineNo - 1;
        else if (laidOut)
            stop = pending->Mesure;
    }
    // Avoids laying out the same bar twice when the changed cell is the pending one.
    if (cell != pending)
        LayoutBar(*bar);
    BreakLines(std::max(from, 1), stop);
    // Set even when the positions did not change, since the bar's content did.
    bar->Redraw = 1;
    if (pending)
        pending->Mesure->Redraw = 1;
    UpdatePageScrollRange();
    if (keepVisible)
        AutoScrollVertical();
}

void cAffichage::TrackChanged(cPiste* track)
{
    cPartition* song = Song();
    if (!song || song->Busy)
        return;

    EnsureRowHeight();
    if (track) {
        for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
            if (c->Mesure)
                LayoutBar(*c->Mesure);
    } else {
        for (cMesure* b = song->FirstBar; b; b = b->Next)
            LayoutBar(*b);
    }

    const bool keepVisible = paintBox_ && paintBox_->KeepCurrentBarVisible();
    if (PageMode) {
        BreakLines(1, nullptr);
        UpdatePageScrollRange();
        if (keepVisible)
            AutoScrollVertical();
    } else {
        LayoutLinear();
        if (keepVisible)
            AutoScrollHorizontal();
    }
}

void cAffichage::SetTrackPanelHeight(bool noCap)
{
    const cPartition* song = Song();
    if (!song || !paintBox_)
        return;
    // The panel shows at most 12 tracks unless noCap is set; for example, 15 tracks give 12 × 20 +
    // 54 = 294.
    const int count = noCap ? song->TrackCount : std::min<int>(song->TrackCount, 12);
    paintBox_->SetTrackPanelHeight(count * 20 + 54);
}
