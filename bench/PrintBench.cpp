// Printing a long song: the page layout alone (what the print and the preview run before
// drawing anything) and the whole print to PDF, for a song of about fifty pages; and the
// preview of its last page, which lays out every page before it.
#include <benchmark/benchmark.h>

#include "bench/LargeSong.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/MusicFont.h"
#include "render/PrintLaunchers.h"
#include "render/PrintLayout.h"
#include "render/PrintPreview.h"
#include "settings/LayoutSettings.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

namespace {

// Single-track print with the standard staff: track 1 of the large song.
struct StaffView : NullScoreViewServices {
    bool ShowNotation() const override { return true; }
    bool MultiTrack() const override { return false; }
};

// The large song as the current song, the print metrics prepared and an A4 page at 600 dpi;
// everything put back afterwards.
class PrintScene {
public:
    PrintScene()
    {
        RegisterMusicFont();
        InstallScoreViewServices(&view_);
        savedSong_ = std::move(CurrentSong);
        savedPrint_ = PrintSettings;
        LargeSongOptions options;
        options.Tracks = 4;
        options.Bars = 350;
        CurrentSong = MakeLargeSong(options);
        CurrentSong->ResetCursor();
        PrintSettings = PrintSettingsDefaults();
        PreparePrintMetrics();
        PrintCanvas = nullptr;
        PrintPageWidthPx = int(210 / 25.4 * 600);
        PrintPageHeightPx = int(297 / 25.4 * 600);
        PrintDpiX = PrintDpiY = 600;
        ComputePrintScale();
    }
    ~PrintScene()
    {
        CurrentSong = std::move(savedSong_);
        PrintSettings = savedPrint_;
        PrintDpiX = PrintDpiY = 0;
        InstallScoreViewServices(nullptr);
    }

private:
    StaffView view_;
    std::unique_ptr<cPartition> savedSong_;
    TZoneImpression savedPrint_;
};

void BM_PrintLayout(benchmark::State& state)
{
    PrintScene scene;
    int pages = 0;
    for (auto _ : state) {
        pages = CountPrintPages();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["bars"] = CurrentSong->BarCount;
}
BENCHMARK(BM_PrintLayout)->Unit(benchmark::kMillisecond);

void BM_PrintPdf(benchmark::State& state)
{
    PrintScene scene;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFileName(dir.path() + QStringLiteral("/song.pdf"));
    int pages = 0;
    for (auto _ : state) {
        pages = PrintSongPages(printer, 0, 0);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintPreviewLastPage(benchmark::State& state)
{
    PrintScene scene;
    PrintSettings.Zoom = 1.0;
    const QSizeF pageMm(210, 297);
    QImage image(PreviewImageSize(PreviewPageSizePx(pageMm), 1.0), QImage::Format_RGB32);
    int pages = 0;
    for (auto _ : state) {
        pages = RenderPreviewPage(image, pageMm, 1000);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPreviewLastPage)->Unit(benchmark::kMillisecond);

} // namespace
