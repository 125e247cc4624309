#pragma once
// The song objects every part reaches, and the chord lists kept with the current song.

#include <memory>
#include <vector>

#include "model/cDiagramme.h"

class cPartition;

extern std::unique_ptr<cPartition> CurrentSong;
extern std::unique_ptr<cPartition> ClipboardSong;

// Chord diagrams printed with the current song (stored in its file) and the chords used in it.
inline constexpr int MaxPrintChords = 50;
inline constexpr int MaxUsedChords = 700;
extern std::vector<TDiagramme> PrintChords;
extern std::vector<TDiagramme> UsedChords;

// Frees the current song the way the program must: playback is stopped first when it runs,
// and the print and used chord lists are emptied. Then `song` (may be null) takes its place.
void ReplaceCurrentSong(std::unique_ptr<cPartition> song);

// The settings' default dynamic for new notes and grace notes (6 without settings).
int DefaultDynamicSetting();

// Copies the settings' default song information into info (an empty block without settings).
class cInformations;
void CopyDefaultSongInfo(cInformations& info);
