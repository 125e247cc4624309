/*
 * Defines the global songs and chord lists, and reads two defaults from the settings, using fixed
 * fallbacks when there are no settings.
 */
#include "model/Globals.h"

#include "model/Services.h"
#include "model/cInformations.h"
#include "model/cPartition.h"
#include "settings/cConfig.h"

std::unique_ptr<cPartition> CurrentSong;
std::unique_ptr<cPartition> ClipboardSong;
std::vector<TDiagramme> PrintChords;
std::vector<TDiagramme> UsedChords;

void ReplaceCurrentSong(std::unique_ptr<cPartition> song)
{
    // Only a song being replaced stops playback and empties the chord lists.
    if (CurrentSong) {
        if (Midi().Playing())
            MainWindow().ExecuteStop();
        UsedChords.clear();
        PrintChords.clear();
    }
    CurrentSong = std::move(song);
}

int DefaultDynamicSetting()
{
    // A setting outside 1..8 counts as absent: 0 or 9 both give 6.
    if (Config && Config->DefaultDynamic >= 1 && Config->DefaultDynamic <= 8)
        return Config->DefaultDynamic;
    return 6;
}

void CopyDefaultSongInfo(cInformations& info)
{
    if (Config && Config->DefaultSongInfo)
        info.Assign(*Config->DefaultSongInfo);
    else
        info.Assign(cInformations());
}
