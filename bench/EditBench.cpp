// One editing command on the large song, with its whole frame: the cursor stored for undo, the
// fret typed, the song marked modified and the undo snapshot taken (a deep copy of the song,
// the oldest of five snapshots freed). The view and the other neighbours are the do-nothing
// ones, so drawing is not counted.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/LargeSong.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "settings/cConfig.h"

namespace {

// The current song, the undo history and the settings of one benchmark run; the globals as
// they were come back afterwards.
class EditSetting {
public:
    EditSetting()
    {
        savedSong_ = std::move(CurrentSong);
        savedHistory_ = std::move(UndoHistory);
        savedConfig_ = std::move(Config);
        Config = std::make_unique<cConfig>();
        Config->AutoBackup = false;
        Config->NoUndoRedo = false;
        Config->DefaultDynamic = 6;

        CurrentSong = MakeLargeSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        UndoHistory->PushSnapshot(true);
        // The cursor in the middle of the song.
        cPartition& song = *CurrentSong;
        song.Cursor.StringNo = 3;
        song.PlaceCursor(song.BarCount / 2, song.TrackCount / 2, 2);
        // A full history, as after a while of editing.
        for (int i = 0; i < cUndoRedo::MaxSnapshots; ++i)
            song.EnterFretDigit(5, true);
    }
    ~EditSetting()
    {
        UndoHistory = std::move(savedHistory_);
        CurrentSong = std::move(savedSong_);
        Config = std::move(savedConfig_);
    }
    EditSetting(const EditSetting&) = delete;
    EditSetting& operator=(const EditSetting&) = delete;

private:
    std::unique_ptr<cPartition> savedSong_;
    std::unique_ptr<cUndoRedo> savedHistory_;
    std::unique_ptr<cConfig> savedConfig_;
};

void SetCounters(benchmark::State& state)
{
    const SongCounts c = CountSong(*CurrentSong);
    state.counters["beats"] = double(c.Beats);
    state.counters["notes"] = double(c.Notes);
}

// A fret digit typed on the cursor note.
void BM_NoteEntryEdit(benchmark::State& state)
{
    EditSetting setting;
    int digit = 4;
    for (auto _ : state) {
        CurrentSong->EnterFretDigit(digit, true);
        digit = digit == 9 ? 4 : digit + 1;
        benchmark::ClobberMemory();
    }
    SetCounters(state);
}
BENCHMARK(BM_NoteEntryEdit)->Unit(benchmark::kMillisecond);

// One step back and one forward: each copies a snapshot into the current song and rebuilds
// the cursor.
void BM_UndoRedoStep(benchmark::State& state)
{
    EditSetting setting;
    for (auto _ : state) {
        UndoHistory->Undo();
        UndoHistory->Redo();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    SetCounters(state);
}
BENCHMARK(BM_UndoRedoStep)->Unit(benchmark::kMillisecond);

} // namespace
