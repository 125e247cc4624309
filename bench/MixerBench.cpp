// The mixer under a song of 256 tracks: filling it from the song (as after loading, undo or a
// track insertion) and repainting it, in the main window's panel size and in a panel tall
// enough for the hundred rows that may exist at once.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "midi/LB_MixTable.h"
#include "midi/cMidi.h"
#include "midi/uTableMixage.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"

namespace {

struct MixerFixture {
    explicit MixerFixture(int height)
        : lib(MidiLibrary::Offline(false))
        , engine(std::make_unique<cMidi>(lib))
        , song(std::make_unique<cPartition>())
    {
        song->InitNewSong();
        while (song->TrackCount < TLB_MixTable::MaxTracks) {
            cPiste* t = song->InsertTrackAfter(song->LastTrack());
            song->ResetTrack(t, false);
        }
        int k = 0;
        for (cPiste* t = song->FirstTrack; t; t = t->Next, ++k) {
            t->Name = QStringLiteral("Guitar part %1").arg(k + 1);
            t->Port = 1 + k % 4;
            t->Channel = 1 + k % 9;
            t->EffectsChannel = t->Channel;
        }
        table.resize(574, height);
        table.show();
        binding = std::make_unique<cTableMixage>(table, *engine);
        binding->Song = [this] { return song.get(); };
        image = QImage(table.size(), QImage::Format_RGB32);
    }

    MidiLibrary lib;
    std::unique_ptr<cMidi> engine;
    std::unique_ptr<cPartition> song;
    TLB_MixTable table;
    std::unique_ptr<cTableMixage> binding;
    QImage image;
};

// Every fill finds other values (volume, pan and instrument of every channel), so that every row
// is drawn anew.
void MixerFillAndRepaint(benchmark::State& state)
{
    MixerFixture f(int(state.range(0)));
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        turn ^= 1;
        for (int port = 1; port <= cPartition::PortCount; ++port)
            for (int ch = 1; ch <= cPartition::ChannelsPerPort; ++ch) {
                TCanalMidi& c = f.song->Canal(port, ch);
                c.Volume = uint8_t(10 + turn);
                c.Balance = uint8_t(8 - turn);
                c.Instrument = 24 + turn;
            }
        state.ResumeTiming();
        f.binding->MixTableFill();
        f.table.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
    state.counters["rows"] = f.table.RowCount();
    state.counters["tracks"] = f.table.NbPistes();
}

void MixerRepaint(benchmark::State& state)
{
    MixerFixture f(int(state.range(0)));
    f.binding->MixTableFill();
    for (auto _ : state) {
        f.table.render(&f.image);
        benchmark::DoNotOptimize(f.image.constBits());
    }
    state.counters["rows"] = f.table.RowCount();
}

} // namespace

// 260 pixels: the bottom panel of a maximised main window (13 rows); 2020: 100 rows.
BENCHMARK(MixerFillAndRepaint)->Arg(260)->Arg(2020)->Unit(benchmark::kMillisecond);
BENCHMARK(MixerRepaint)->Arg(260)->Arg(2020)->Unit(benchmark::kMillisecond);
