/*
 * Keeps which lyrics lines still await placing and the track they were last placed on; Start seeds
 * this when the page shows, and Apply places the changed lines and clears their marks.
 */
#include "app/SongInfoLyrics.h"

#include "model/cPartition.h"

void TLyricsApplier::Start(const std::array<QString, Lines>& lines, int trackIndex)
{
    for (int j = 0; j < Lines; ++j)
        Changed[j] = !lines[j].isEmpty();
    LastTrackIndex = trackIndex;
}

bool TLyricsApplier::Apply(int trackIndex, const std::array<QString, Lines>& lines,
                           const std::array<int, Lines>& startIndex)
{
    // Track 0 means none, so nothing is cleared and the lines are unmarked without being placed. A
    // start index of 2 places its line from bar 3.
    if (trackIndex != LastTrackIndex) {
        if (LastTrackIndex > 0)
            song_.ClearTrackLyrics(song_.TrackAt(LastTrackIndex));
        LastTrackIndex = trackIndex;
    }
    bool handled = false;
    for (int j = 0; j < Lines; ++j) {
        if (!Changed[j])
            continue;
        Changed[j] = false;
        if (trackIndex > 0)
            song_.PlaceLyrics(lines[j], trackIndex, startIndex[j] + 1, j + 1);
        handled = true;
    }
    return handled;
}

bool TLyricsApplier::AppliesAtKey(int virtualKey)
{
    return virtualKey == 13 || virtualKey == 32 || virtualKey == 54 || virtualKey == 109;
}
