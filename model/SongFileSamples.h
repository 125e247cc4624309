#pragma once
// Sample songs for the song-file tests, the benchmarks, the fuzz seeds and songtool: a rich
// song that uses every record and flag the version 4.06 writer can produce.

#include <vector>

#include "model/cDiagramme.h"

class cPartition;

// Fills a freshly created song (new-song defaults are set here) with six bars and six tracks
// (a 12-string guitar, a 7-string guitar, a bass, a percussion track, a 5-string banjo and a
// guitar with capo) whose beats carry every effect, chord form, text, mix change, marker,
// repeat, alternate ending, key change, lyrics and notice line the file can hold; chords
// receives the print-chord list.
void BuildRichSong(cPartition& song, std::vector<TDiagramme>& chords);
