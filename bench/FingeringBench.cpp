// Automatic fingering of every track of the large song, bars 1 to the last: for each beat every
// assignment of its notes to the strings is counted and the best-count ones costed. Each run
// works on a fresh copy of the song, so every run places the same notes (the copy is not
// timed).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/LargeSong.h"
#include "model/AutoFingering.h"
#include "model/cPartition.h"

namespace {

// Places every track of a fresh copy of the source, bars 1 to the last, once an iteration.
void PlaceEveryTrack(benchmark::State& state, const cPartition& source)
{
    long beats = 0;
    long dropped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto song = std::make_unique<cPartition>();
        cPartition::CopySong(source, *song);
        state.ResumeTiming();
        dropped = 0;
        for (cPiste* track = song->FirstTrack; track; track = track->Next)
            dropped += OptimiseFingerPlacement(track, 1, song->BarCount);
        benchmark::DoNotOptimize(song.get());
        state.PauseTiming();
        beats = CountSong(*song).Beats;
        song.reset();
        state.ResumeTiming();
    }
    state.counters["beats"] = double(beats);
    state.counters["dropped"] = double(dropped);
}

void BM_AutoFingeringLargeSong(benchmark::State& state)
{
    PlaceEveryTrack(state, *MakeLargeSong());
}
BENCHMARK(BM_AutoFingeringLargeSong)->Unit(benchmark::kMillisecond);

// A seven-string track of wide chords: every beat strikes six or seven notes, and one or two of
// them go on into the next beat (a tie, or a hammer-on or slide onto the note struck there), so
// each beat weighs every way of its notes with what the beats its ties and pairs reach can keep.
std::unique_ptr<cPartition> WideLinkedChords()
{
    auto song = std::make_unique<cPartition>();
    song->InitNewSong();
    for (int bar = 1; bar < 8; ++bar)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    cPiste& track = *song->FirstTrack;
    const int previous = track.StringCount;
    track.StringCount = 7;
    const int tuning[7] = {64, 59, 55, 50, 45, 40, 35};
    std::copy(tuning, tuning + 7, track.Tuning.begin());
    track.FretCount = 24;
    track.SetStringCount(previous);
    int step = 0;
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        cell->DeleteAllBeats();
        for (int i = 0; i < 4; ++i, ++step) {
            cAccord* beat = cell->InsertBeatAfter(cell->LastBeat());
            cell->ResetBeat(*beat, track.StringCount);
            beat->Status = BeatNormal;
            for (int s = 1; s <= 7; ++s) {
                cNote& note = *beat->Note(s);
                const bool rings = s == 1 + step % 7 || (step % 3 == 0 && s == 1 + (step + 3) % 7);
                if (i % 2 == 1 && rings) {
                    note.Type = NoteTie;
                    continue;
                }
                if (s == 7 - step % 2)
                    continue;   // six notes on every other beat
                note.Type = NoteNormal;
                note.Fret = int8_t((step * 5 + s * 3) % 12);
                if (i % 2 == 0 && s == 1 + (step + 5) % 7 && s != 7 - step % 2)
                    note.EnsureEffects().Hammer = true;
            }
        }
        cell->ReindexBeats();
        cell->CheckDuration();
    }
    return song;
}

void BM_AutoFingeringWideLinkedChords(benchmark::State& state)
{
    PlaceEveryTrack(state, *WideLinkedChords());
}
BENCHMARK(BM_AutoFingeringWideLinkedChords)->Unit(benchmark::kMillisecond);

} // namespace
