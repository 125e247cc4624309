#pragma once
// The program's screen cursors: 1 "MAINCLICK" (a pointing hand for clickable panes), 2
// "HANDFLAT" (an open hand: the print preview can be dragged) and 3 "HANDGRAB" (a closed hand:
// the print preview is being dragged). Installed when the main window is created.

#include <QCursor>

// Installs the three cursors (again: nothing changes).
void InstallScreenCursors();
// Cursor 1, 2 or 3; the arrow for any other number.
QCursor ScreenCursor(int number);
