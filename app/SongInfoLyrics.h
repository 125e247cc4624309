#pragma once
// The lyrics page of the song-information dialog apart from its window: which lines changed
// since they were last placed, the track they were placed on, and placing them on the song
// while the dialog is open so that the score shows them at once.

#include <QString>
#include <array>

#include "model/cInformations.h"

class cPartition;

class TLyricsApplier {
public:
    static constexpr int Lines = cInformations::LyricsLineCount;

    explicit TLyricsApplier(cPartition& song) : song_(song) {}

    std::array<bool, Lines> Changed{};
    int LastTrackIndex = 0;   // the lyrics-track list index the lines were last placed with

    // On showing: lines with text count as changed, none as placed; trackIndex is the list's.
    void Start(const std::array<QString, Lines>& lines, int trackIndex);
    void MarkAllChanged() { Changed.fill(true); }

    // Places the changed lines on track trackIndex (0: none) from their start bars (list
    // index + 1); a different track than last time first loses the lyrics placed there.
    // True when at least one line was handled.
    bool Apply(int trackIndex, const std::array<QString, Lines>& lines, const std::array<int, Lines>& startIndex);

    // The keys whose change in a lyrics memo places the lines at once: Enter, Space, the
    // main keyboard's 6 key and the numpad minus (as their virtual-key codes 13, 32, 54, 109).
    static bool AppliesAtKey(int virtualKey);

private:
    cPartition& song_;
};
