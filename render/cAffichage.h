#pragma once
// The score view controller: decides where every bar, track block and beat of the current
// song lies on screen, keeps those results in the song's own objects (cMesure: PosX, PosY,
// BeatsWidth, FixedWidth, Stretch, Redraw, LineNo; cPiste: ShownRank, RowTop; cAccord:
// LayoutX, BeamCount, BeamSide), scrolls, turns clicks into cursor moves and paints.
//
// Page mode breaks the bars into lines as wide as the paint box and scrolls vertically by
// track blocks; linear mode puts every bar on one line and scrolls horizontally. The view
// shows the cursor's track, or in the multitrack view every track flagged as shown.
//
// Editing code tells the controller what changed through BarChanged and TrackChanged; neither
// paints. The controller installs itself as the model's ScoreViewServices while it lives, so
// the song's refresh calls reach it.

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Services.h"
#include "render/BeamGrouping.h"

class cPartition;
class cMesure;
class cMesurePiste;
class cPiste;
class cAccord;
class ScorePaintBox;
class ScoreDrawing;
struct DrawTarget;

// State of the track panel under the score: the mixer binding's pop-up state and the
// overview grid's images.
struct rAff_OrchestreGauche {
    QImage MixerImage;          // scratch image of the mixer
    QImage GridHeaderImage;     // overview grid header
    QImage GridImage;           // overview grid
    cPiste* PopupTrack = nullptr;
    int32_t PopupRow = 0;
    std::array<uint8_t, 17> ChannelState{};         // 1..16
    std::array<uint8_t, 17> EffectChannelState{};   // 1..16
    std::array<QString, 17> ChannelOwner;           // 1..16
    std::array<QString, 17> EffectChannelOwner;     // 1..16
    std::array<int32_t, 17> ChannelLinkedE{};       // 1..16
};

// What a click on the score asks of a double-click that follows it.
struct THitTestResult {
    bool DblClickDiagram = false;        // open the chord diagram of the cursor beat
    bool DblClickKeySignature = false;   // open the key signature of the first bar
    bool DblClickTimeSignature = false;  // open the time signature of the first bar
};

class cAffichage {
public:
    cAffichage();
    ~cAffichage();
    cAffichage(const cAffichage&) = delete;
    cAffichage& operator=(const cAffichage&) = delete;

    uint8_t PageMode = 1;            // 1 page mode, 0 linear mode
    uint8_t MultiTrack = 0;
    uint8_t ShowNotation = 1;
    int32_t VisibleTrackCount = 0;
    double LinearWidth = 0;
    uint8_t RegularSpacing = 0;      // "Regular Spacing in Edited Bar"
    uint8_t StrictProportions = 0;   // "Always Strict Proportions" (kept; nothing reads it)
    uint8_t ForceRepaint = 0;        // next page-mode paint redraws every visible line
    QImage LineBitmap;               // one track block: paint-box width + 1 by RowHeight + 1
    cMesurePiste* PendingBar = nullptr;   // cursor cell at the last refresh; not owned
    int32_t ScrollXSeen = 0;         // horizontal position last handled by the main window
    int32_t BackColor = 0;           // background colour of the score, 0x00BBGGRR
    rAff_OrchestreGauche TrackPanel;
    int32_t HeaderMouseX = 0;
    int32_t HeaderMouseY = 0;
    TBeamGroups BeamGroups;          // beam pattern of the cell being beamed

    // The main window's score area and the bar drawing. Neither is owned by the paint box;
    // without a paint box nothing is painted or scrolled. The drawing defaults to the
    // program's bar drawing.
    void SetPaintBox(ScorePaintBox* box) { paintBox_ = box; }
    ScorePaintBox* PaintBox() const { return paintBox_; }
    void SetDrawing(std::unique_ptr<ScoreDrawing> drawing);
    ScoreDrawing* Drawing() const { return drawing_.get(); }

    // The song the view shows (CurrentSong).
    static cPartition* Song();

    void Reset();

    // Layout (cAffichage.cpp).
    int32_t SpacingUnit(double smallest) const;
    void LayoutBar(cMesure& bar);
    void BreakLines(int fromLine, cMesure* stopBar);
    void LayoutLinear();
    void CountVisibleTracks();
    void ComputeTrackLayout(const cPiste* track);
    void BarChanged(cMesurePiste* cell);
    void TrackChanged(cPiste* track);
    void SetTrackPanelHeight(bool noCap);

    // Beams (BeamGrouping.cpp).
    void BeamPattern(const cMesurePiste& cell);
    void ApplyBeaming(cMesurePiste& cell);

    // Scrolling and clicks (ScoreScroll.cpp, HitTest.cpp).
    void UpdatePageScrollRange();
    void UpdateScrollRanges();
    void AutoScrollVertical();
    void AutoScrollHorizontal();
    THitTestResult HitTest(int x, int y);

    // Painting (ScorePaint.cpp).
    void Paint(bool toExport);
    void PaintLinear();

    // Tracks in view: the number of track blocks a page-mode line holds.
    int Rows() const;

    // In page mode, takes the row height from the track layout as a page-mode paint does, so
    // that a relayout right after a change of the block height (the notation staff shown or
    // hidden) breaks the lines at their new height before anything is painted.
    void UpdateRowHeight();

private:
    class Services;

    // RowHeight stays 0 until the first page-mode paint; layout before that takes it from the
    // song's first track so that lines never collapse onto one another.
    void EnsureRowHeight();
    // PendingBar when it is still a cell of the song, else nullptr (and PendingBar cleared).
    cMesurePiste* ValidPendingBar();
    // The cells of the bar in view, in track order.
    void CellsInView(const cMesure& bar, std::vector<cMesurePiste*>& cells) const;
    cPiste* CursorTrack() const;
    // LineBitmap sized to the paint-box width + 1 by RowHeight + 1.
    void PrepareLineBitmap();
    // One track block into LineBitmap: its lines, then the track's cells from `first` up to
    // and including the one in lastBar (linear: lines to the right edge, stretch 1.0).
    void DrawBlock(cMesurePiste& first, const cMesure* lastBar, int xo, bool linear);
    bool Playing() const;
    int RowHeight() const;

    ScorePaintBox* paintBox_ = nullptr;
    std::unique_ptr<ScoreDrawing> drawing_;
    std::unique_ptr<Services> services_;
    std::vector<cMesurePiste*> cellsScratch_;
    std::vector<cMesurePiste*> lineCells_;
};

// The one view controller, created and freed by the main window.
extern std::unique_ptr<cAffichage> ScoreView;
