#pragma once
// A readable text of a song's whole stored content (what the song file holds): information,
// song record, bars, tracks, cells with their beats, notes and effects, chords, texts, mix
// changes and the print-chord list. songtool prints it; tests compare songs through it.

#include <QString>
#include <vector>

#include "model/cDiagramme.h"

class cPartition;

QString DumpSong(const cPartition& song, const std::vector<TDiagramme>& chords);
