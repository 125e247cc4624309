#pragma once
// Small routines of the program's start and exit: the program-open flag in the settings file,
// the program's folders, the music-font check, the search for another running instance and
// the toolbar check marks.

#include <QString>

// False once start-up must not go on (a program folder could not be created); the program
// block then creates no window.
extern bool StartupOk;

// "SoftIsOpen" of section "General" of the settings file: true from the main window's first
// activation to its closing, so a true value at start means the previous run did not end
// normally. A missing or unreadable file reads as false.
bool ReadSoftIsOpen();
// Writes the flag ("1"/"0"); a refused write is reported and the program goes on.
void WriteSoftIsOpen(bool open);

// Makes sure AppDir + "data/", "lbp/", "lbl/", "hlp/" and "tmp/" exist, in that order; every
// folder that cannot be created shows "Gene-CreateDir" with its path and clears StartupOk.
void CreateProgramFolders();
// Makes sure one folder exists (creating one level); false, after the message, when it cannot.
bool EnsureFolder(const QString& path);

// The music font: file AppDir + "fonts/Lyra.ttf", family "Lyrabellum".
QString MusicFontFile();
QString MusicFontFamily();
bool MusicFontAvailable(const QString& family = MusicFontFamily());
// Warns with "Gene-FontLB" when the music font (or the given family) is not available; the
// program goes on.
void CheckMusicFont();
void CheckMusicFont(const QString& family);

// Leaves this instance's mark in AppDir + "tmp/" so that later instances find it (done by
// FindOtherInstance at the latest).
bool RegisterInstance();
// The process number of another running instance of the program, or 0 when there is none.
qint64 FindOtherInstance();

// Sets the check mark of each toolbar's show/hide action to the toolbar's visibility.
void SyncToolbarChecks();
