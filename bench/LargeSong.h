#pragma once
// The large song every benchmark shares: 24 tracks by 400 bars, about eight beats a cell and
// three notes a beat, with a realistic mix of durations, rests, ties, note and beat effects,
// chord diagrams, texts, lyrics, mix changes, markers, repeats and a few time-signature and
// key changes. The same options always build the same song.

#include <cstdint>
#include <memory>

class cPartition;

struct LargeSongOptions {
    int Tracks = 24;
    int Bars = 400;
    uint32_t Seed = 20240611;
};

std::unique_ptr<cPartition> MakeLargeSong(const LargeSongOptions& options = LargeSongOptions());

// Totals of a song, for benchmark counters and sanity checks.
struct SongCounts {
    long Cells = 0;
    long Beats = 0;
    long Notes = 0;          // slots holding a note of any type
    long NoteEffects = 0;
    long BeatAttachments = 0;
};
SongCounts CountSong(const cPartition& song);
