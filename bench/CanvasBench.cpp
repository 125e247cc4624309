// The drawing canvas under the load of the score: one track block of a line of bars drawn into
// an off-screen image, as the page-mode paint does for every changed line.
#include <benchmark/benchmark.h>

#include "render/BackingImage.h"
#include "render/MusicFont.h"
#include "render/PainterCanvas.h"
#include "render/RecordingCanvas.h"

namespace {

constexpr int BlockWidth = 1200;
constexpr int BlockHeight = 291;   // six strings with the notation staff
constexpr int BeatsPerLine = 64;   // four bars of sixteenths

// Roughly what the bar drawing asks of the canvas for a line of one track: lines, fret texts
// with their erasing boxes, rhythm stems and beams, note heads, and pixel-set marks.
void DrawTrackBlock(Canvas& canvas)
{
    const int tabTop = 70, lineGap = 10, staffTop = 210;
    canvas.SetPenColor(Qt::white);
    canvas.SetBrushColor(Qt::white);
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.Rectangle(0, 0, BlockWidth + 1, BlockHeight + 1);
    canvas.SetPenColor(QColor(128, 128, 128));
    for (int s = 0; s < 6; ++s) {
        canvas.MoveTo(15, tabTop + s * lineGap);
        canvas.LineTo(BlockWidth - 15, tabTop + s * lineGap);
    }
    for (int k = 0; k < 5; ++k) {
        canvas.MoveTo(15, staffTop + 7 * k);
        canvas.LineTo(BlockWidth - 15, staffTop + 7 * k);
    }
    const CanvasFont notes{QStringLiteral("Arial"), 8, FontBold, Qt::black};
    const CanvasFont music{MusicFontFace, 21, 0, Qt::black};
    for (int b = 0; b < BeatsPerLine; ++b) {
        const int x = 60 + b * 17;
        canvas.SetFont(notes);
        for (int s = 0; s < 3; ++s) {
            const QString text = QString::number((b * 7 + s * 5) % 15);
            const int w = canvas.TextWidth(text);
            const int h = canvas.TextHeight(text);
            const int y = tabTop + (s + 1) * lineGap;
            canvas.SetPenColor(Qt::white);
            canvas.MoveTo(x - w / 2 - 2, y);
            canvas.LineTo(x + w / 2 + 1, y);
            canvas.SetBrushStyle(BrushStyle::Clear);
            canvas.TextOut(x - w / 2, y - h / 2 + 1, text);
        }
        canvas.SetPenColor(Qt::black);
        canvas.SetBrushColor(Qt::black);
        canvas.SetBrushStyle(BrushStyle::Solid);
        canvas.MoveTo(x - 1, tabTop + 47);
        canvas.LineTo(x - 1, tabTop + 71);
        canvas.Rectangle(x - 18, tabTop + 69, x, tabTop + 71);
        canvas.Rectangle(x - 18, tabTop + 66, x, tabTop + 68);
        canvas.SetFont(music);
        canvas.SetBrushStyle(BrushStyle::Clear);
        const int h = canvas.TextHeight(QStringLiteral("B"));
        for (int n = 0; n < 3; ++n)
            canvas.TextOut(x - 6, staffTop + 7 * n + 4 - h / 2 + 1, QStringLiteral("B"));
        for (int k = 0; k < 10; ++k)
            canvas.SetPixel(x + k, tabTop - 10 - (k % 3), Qt::black);
    }
}

void BM_DrawTrackBlockIntoImage(benchmark::State& state)
{
    RegisterMusicFont();
    QImage block = NewCanvasImage(BlockWidth + 1, BlockHeight + 1, Qt::white);
    for (auto _ : state) {
        PainterCanvas canvas(&block);
        DrawTrackBlock(canvas);
    }
    state.SetItemsProcessed(state.iterations() * BeatsPerLine);
}
BENCHMARK(BM_DrawTrackBlockIntoImage)->Unit(benchmark::kMicrosecond);

void BM_RecordTrackBlock(benchmark::State& state)
{
    RegisterMusicFont();
    for (auto _ : state) {
        RecordingCanvas canvas;
        DrawTrackBlock(canvas);
        benchmark::DoNotOptimize(canvas.Calls().size());
    }
    state.SetItemsProcessed(state.iterations() * BeatsPerLine);
}
BENCHMARK(BM_RecordTrackBlock)->Unit(benchmark::kMicrosecond);

} // namespace
