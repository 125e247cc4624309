#pragma once
// The program block: the program's entry steps (application object and title, program folder,
// settings, splash, program folders, main window, hidden MIDI event window, message loop) and
// the order in which everything is freed at the end.

#include "app/ProgramFlags.h"   // StartingUp, BrowserMode

// Runs the program; the process's exit code.
int RunProgram(int argc, char** argv);

// The plain message box of a settings file that cannot be loaded (shown before any window).
inline constexpr const char* ConfigLoadFailureText = "Problem in [OuvertureINI]. Please report.";

// Installs the main window's services for the model (once; later calls do nothing). The
// program block calls it before the settings are loaded (the first-run language chooser is one
// of them); the main window calls it too, so that a window made without the program block
// (tests) is reached the same way.
void InstallProgramServices();
