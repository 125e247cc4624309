// Text tablature: importing a 200-bar six-string tab (eight beats a bar, chords, two-digit
// frets and effect letters, wrapped in staves of four bars) into a track, and exporting the
// first track of the shared large song at 80 columns.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "bench/LargeSong.h"
#include "model/AsciiTabExport.h"
#include "model/AsciiTabImport.h"
#include "model/cPartition.h"

namespace {

// Builds 50 staves of four bars each, 200 bars in all. Each staff adds a chord line, six string
// lines and a blank line.
QStringList TwoHundredBarTab()
{
    static const char* const kBeats[] = {"0", "3", "12", "5h", "7b", "x", "10~", "2/"};
    QStringList lines;
    for (int staff = 0; staff < 50; ++staff) {
        QStringList strings(6, QString());
        for (int s = 0; s < 6; ++s)
            strings[s] = QStringLiteral("EADGBe").at(5 - s) + QStringLiteral("|");
        for (int bar = 0; bar < 4; ++bar) {
            for (int beat = 0; beat < 8; ++beat) {
                for (int s = 0; s < 6; ++s) {
                    // About a third of the cells stay empty. Because bar is part of the sum, the
                    // gaps move from bar to bar.
                    const bool played = (beat + s + bar) % 3 != 0;
                    const QString fret = QString::fromLatin1(kBeats[(beat + s + staff) % 8]);
                    const QString cell = played ? fret : QString();
                    // Each cell is five wide: "--" plus the fret text, padded with dashes. So "12"
                    // becomes "--12-", "10~" becomes "--10~", and an empty cell "-----".
                    strings[s] += QStringLiteral("--") + cell + QString(3 - cell.size(), QLatin1Char('-'));
                }
            }
            for (int s = 0; s < 6; ++s)
                strings[s] += QLatin1Char('|');
        }
        lines << QStringLiteral("   Am        C         G") << strings << QString();
    }
    return lines;
}

void BM_AsciiImport200Bars(benchmark::State& state)
{
    const QStringList tab = TwoHundredBarTab();
    cPartition song;
    song.InitNewSong();
    // The song is built once, outside the timed loop. Every iteration imports the same text into
    // its first track again.
    for (auto _ : state) {
        ImportAsciiTab(song, *song.FirstTrack, tab, AsciiImportOptions{0, 2});
        benchmark::DoNotOptimize(song.BarCount);
    }
    state.counters["bars"] = song.BarCount;
}
BENCHMARK(BM_AsciiImport200Bars)->Unit(benchmark::kMillisecond);

void BM_AsciiExportLargeSongTrack(benchmark::State& state)
{
    // Static, so the large song is built only once, across runs, and never timed.
    static const std::unique_ptr<cPartition> song = MakeLargeSong();
    qsizetype lines = 0;
    for (auto _ : state) {
        const QStringList text = BuildAsciiTab(*song, 1, 80);
        lines = text.size();
        benchmark::DoNotOptimize(lines);
    }
    // The counter reports the line count of the last iteration.
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_AsciiExportLargeSongTrack)->Unit(benchmark::kMillisecond);

} // namespace
