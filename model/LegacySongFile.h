#pragma once
// Song files of versions 1.00 to 2.21: a simpler layout than the class records (one track, or
// eight from 1.03 on; one beat-level effect; at most one effect per note; six-string chord
// diagrams). Only read, never written. The reader checks every count, length and coded value
// against the model's limits and the bytes left, as the current reader does, so that a damaged
// file is refused instead of read into a broken song.

#include <vector>

#include "model/cDiagramme.h"

class SongReader;
class cPartition;

// Reads the body that follows the header (the reader's version is the file's, 100 .. 221)
// into a song holding the new-song defaults, and the file's chord list; false when the file
// is damaged (the song is then half-built and must be thrown away).
bool ReadLegacySong(SongReader& r, cPartition& song, std::vector<TDiagramme>& chords);

// Installs ReadLegacySong as the reader of those versions (InstallLegacySongReader).
void InstallLegacySongFiles();

// Barres of a six-string legacy chord diagram: frets[0] is string 1, baseFret the first fret
// shown; at most two barres, each from string 1.
void ComputeLegacyBarres(TDiagrammeV3& chord);
