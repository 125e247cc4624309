// The score view on the large song (24 tracks x 400 bars): a full layout, and what one edit
// costs the view (relayout of the changed bar and its lines, then the repaint of the changed
// lines with the real bar drawing into an image the size of a maximised score).
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <memory>

#include "bench/LargeSong.h"
#include "bench/ScoreViewBench.h"
#include "model/Globals.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "render/BackingImage.h"
#include "render/MusicFont.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/FontHolders.h"
#include "settings/LayoutSettings.h"

namespace {

// The large song as the current song, viewed by a controller over an image.
class ViewedSong {
public:
    explicit ViewedSong(bool multiTrack)
    {
        MakeLargeSongCurrent();
        view = std::make_unique<cAffichage>();
        view->SetPaintBox(&box);
        cPartition& song = *CurrentSong;
        for (cPiste* t = song.FirstTrack; t; t = t->Next)
            t->ShownInMultitrack = true;
        view->MultiTrack = multiTrack ? 1 : 0;
        view->CountVisibleTracks();
        song.ResetCursor();
        view->TrackChanged(song.FirstTrack);
    }
    ~ViewedSong()
    {
        view.reset();
        CurrentSong.reset();
    }

    ImagePaintBox box;
    std::unique_ptr<cAffichage> view;
};

void BM_FullLayout(benchmark::State& state)
{
    ViewedSong viewed(state.range(0) != 0);
    cPartition& song = *CurrentSong;
    for (auto _ : state) {
        viewed.view->TrackChanged(song.FirstTrack);
        benchmark::DoNotOptimize(song.LastBar()->PosX);
    }
    state.counters["lines"] = double(song.LastBar()->LineNo);
}
BENCHMARK(BM_FullLayout)->Arg(0)->Arg(1)->ArgNames({"multitrack"})->Unit(benchmark::kMillisecond);

void BM_LinearLayout(benchmark::State& state)
{
    ViewedSong viewed(false);
    viewed.view->PageMode = 0;
    cPartition& song = *CurrentSong;
    for (auto _ : state) {
        viewed.view->TrackChanged(song.FirstTrack);
        benchmark::DoNotOptimize(viewed.view->LinearWidth);
    }
}
BENCHMARK(BM_LinearLayout)->Unit(benchmark::kMillisecond);

// One edit in bar 200: a beat of the cursor's cell changes length (so the bar's width and its
// line's justification change), the controller is told, and the song's refresh repaints.
void BM_EditRelayoutAndRepaint(benchmark::State& state)
{
    ViewedSong viewed(state.range(0) != 0);
    cPartition& song = *CurrentSong;
    song.Cursor.BarNo = 200;
    song.Cursor.Cell = song.CellAt(200, 1);
    song.SetCursorBeat(1);
    song.SetCursorString(1);
    viewed.view->BarChanged(song.Cursor.Cell);   // scrolls the cursor's line into view
    viewed.view->ForceRepaint = 1;
    song.RefreshView();
    cAccord* beat = song.Cursor.Beat;
    const int8_t original = beat->Duration;
    bool toggle = false;
    long lines = 0;
    for (auto _ : state) {
        toggle = !toggle;
        beat->Duration = toggle ? int8_t(std::min<int>(original + 1, DurSixtyFourth))
                                : original;
        beat->ComputeTicks(false);
        song.Cursor.Cell->CheckDuration();
        viewed.view->BarChanged(song.Cursor.Cell);
        for (cMesure* b = song.FirstBar; b; b = b->Next)
            lines += b->Redraw && (!b->Prev || b->Prev->LineNo != b->LineNo) ? 1 : 0;
        song.RefreshView();
        benchmark::DoNotOptimize(viewed.box.image.Image().constBits());
    }
    state.counters["lines/edit"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditRelayoutAndRepaint)->Arg(0)->Arg(1)->ArgNames({"multitrack"})->Unit(benchmark::kMillisecond);

// The full repaint after a scroll (every visible block drawn).
void BM_FullRepaint(benchmark::State& state)
{
    ViewedSong viewed(state.range(0) != 0);
    for (auto _ : state) {
        viewed.view->ForceRepaint = 1;
        viewed.view->Paint(false);
        benchmark::DoNotOptimize(viewed.box.image.Image().constBits());
    }
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->ArgNames({"multitrack"})->Unit(benchmark::kMillisecond);

} // namespace
