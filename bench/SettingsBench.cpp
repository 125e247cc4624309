// Settings file: what the user waits on at start and at exit.
//  - IniFileWriteThrough: a section of a few hundred keys written key by key, each write
//    reaching the file (as windows that keep their own entries do);
//  - SaveConfig / LoadConfig: the whole settings file with a full chord library.
#include "platform/AppDir.h"
#include "platform/IniFile.h"
#include "settings/ChordLibrary.h"
#include "settings/cConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_IniFileWriteThrough(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.ini"));
    const int keys = int(state.range(0));
    for (auto _ : state) {
        QFile::remove(path);
        IniFile ini(path);
        for (int i = 0; i < keys; ++i)
            ini.WriteInteger(QStringLiteral("Section%1").arg(i % 8), QStringLiteral("Key%1").arg(i), i);
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_IniFileWriteThrough)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// A program folder with a full settings file in it.
struct SettingsFolder {
    QTemporaryDir dir;
    QString savedAppDir = AppDir;
    SettingsFolder()
    {
        AppDir = dir.path() + QLatin1Char('/');
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QDir(dir.path()).mkpath(QStringLiteral("lbl"));
        QFile lbl(AppDir + QStringLiteral("lbl/English.lbl"));
        if (lbl.open(QIODevice::WriteOnly))
            lbl.write("### PATCH CONFIGURATION ###\r\n\"bench\"\r\n");
    }
    ~SettingsFolder() { AppDir = savedAppDir; }
    static void FillChordLibrary()
    {
        for (int i = 1; i <= MaxChordLibrary; ++i) {
            auto chord = std::make_unique<TDiagramme>();
            chord->Root = int8_t(i % 12);
            chord->Name = QStringLiteral("Chord %1").arg(i);
            ChordLibrary[size_t(i)] = std::move(chord);
        }
        ChordLibraryCount = MaxChordLibrary;
    }
};

void BM_SaveConfig(benchmark::State& state)
{
    SettingsFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        LoadConfig();
        SettingsFolder::FillChordLibrary();
        state.ResumeTiming();
        SaveConfig();
    }
    ClearChordLibrary();
}
BENCHMARK(BM_SaveConfig)->Unit(benchmark::kMillisecond);

void BM_LoadConfig(benchmark::State& state)
{
    SettingsFolder folder;
    LoadConfig();
    SettingsFolder::FillChordLibrary();
    SaveConfig();
    for (auto _ : state)
        LoadConfig();
    Config.reset();
    ClearChordLibrary();
}
BENCHMARK(BM_LoadConfig)->Unit(benchmark::kMillisecond);

} // namespace
