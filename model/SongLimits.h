#pragma once
// What a song can hold. The song model, its files, its dialogs and its views all take these
// limits from here.

namespace SongLimits {
inline constexpr int MaxBars = 1024;
inline constexpr int MaxTracks = 256;
inline constexpr int MaxStrings = 7;
} // namespace SongLimits
