#pragma once
// Flags of the program's state that the main window and its services read while the program
// block runs.

// Set just before the main window is created; its first activation runs while it is set and
// clears it when done.
extern bool StartingUp;
// Set while the song-file browser is shown.
extern bool BrowserMode;
