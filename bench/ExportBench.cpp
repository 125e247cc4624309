// The exports and the browser: listing a folder of 1,000 song files and reading the details of
// each (the browser's load of every file), the bitmap of the large song's first track in page
// mode, and the WAVE recorder converting and writing a minute of the synthesizer's output.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/BitmapExport.h"
#include "app/SongBrowser.h"
#include "bench/LargeSong.h"
#include "bench/ScoreViewBench.h"
#include "model/Globals.h"
#include "model/SongFile.h"
#include "model/cPartition.h"
#include "platform/WaveRecorder.h"
#include "render/BackingImage.h"
#include "render/MusicFont.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/AppMessageBox.h"
#include "settings/FontHolders.h"
#include "settings/LayoutSettings.h"

namespace {

// A folder of 1,000 song files of 16 bars and 4 tracks each, made once.
const QString& SongFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        LargeSongOptions options;
        options.Tracks = 4;
        options.Bars = 16;
        const std::unique_ptr<cPartition> song = MakeLargeSong(options);
        const QByteArray bytes = WriteSongFileBytes(*song, 406, {});
        for (int i = 0; i < 1000; ++i) {
            QFile f(dir.filePath(QStringLiteral("song%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 2 ? "lbt" : "lb4")));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

void BM_BrowserListAndDetails(benchmark::State& state)
{
    // No box may wait for an answer here.
    const MessageBoxHandler previous = SetMessageBoxHandler([](const MessageBoxRequest&) { return int(MR_OK); });
    const QString folder = SongFolder();
    std::size_t files = 0;
    for (auto _ : state) {
        std::vector<cLigneList> lines = SongBrowser::ScanFolder(folder);
        SongBrowser::SortOrder().Sort(lines);
        int bars = 0;
        for (const cLigneList& line : lines) {
            TBrowserFileInfo info;
            if (SongBrowser::LoadSong(line.Path(), info))
                bars += info.Bars;
        }
        files = lines.size();
        benchmark::DoNotOptimize(bars);
    }
    CurrentSong.reset();
    SetMessageBoxHandler(previous);
    state.counters["files"] = double(files);
}
BENCHMARK(BM_BrowserListAndDetails)->Unit(benchmark::kMillisecond);

void BM_BrowserListOnly(benchmark::State& state)
{
    const QString folder = SongFolder();
    std::size_t files = 0;
    for (auto _ : state) {
        std::vector<cLigneList> lines = SongBrowser::ScanFolder(folder);
        SongBrowser::SortOrder().Sort(lines);
        files = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["files"] = double(files);
}
BENCHMARK(BM_BrowserListOnly)->Unit(benchmark::kMillisecond);

// The score area, taking the export picture too.
class ExportPaintBox : public ImagePaintBox {
public:
    QImage picture;
    QImage* ExportImage() override { return &picture; }
};

void BM_BitmapExportLargeSong(benchmark::State& state)
{
    MakeLargeSongCurrent();
    ExportPaintBox box;
    auto view = std::make_unique<cAffichage>();
    view->SetPaintBox(&box);
    CurrentSong->ResetCursor();
    view->TrackChanged(CurrentSong->FirstTrack);
    QImage picture;
    for (auto _ : state) {
        picture = BitmapExport::PaintScore(*view);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["width"] = picture.width();
    state.counters["height"] = picture.height();
    view.reset();
    CurrentSong.reset();
}
BENCHMARK(BM_BitmapExportLargeSong)->Unit(benchmark::kMillisecond);

// One minute of stereo output at 44.1 kHz converted to a format and written.
void BM_WaveRecorderMinute(benchmark::State& state)
{
    const WaveFormat format = WaveFormat::FromQuality(int(state.range(0)));
    std::vector<float> block(2 * 512);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = float(std::sin(double(i) * 0.05) * 0.5);
    QTemporaryDir dir;
    WaveRecorder recorder;
    recorder.SetFileName(dir.filePath(QStringLiteral("minute.wav")));
    recorder.SetFormat(format);
    const int blocks = 60 * 44100 / 512;
    for (auto _ : state) {
        recorder.StartUnattached(44100);
        for (int b = 0; b < blocks; ++b)
            recorder.Take(block.data(), 512);
        benchmark::DoNotOptimize(recorder.Stop());
    }
}
BENCHMARK(BM_WaveRecorderMinute)->Arg(11)->Arg(4)->ArgNames({"quality"})->Unit(benchmark::kMillisecond);

} // namespace
