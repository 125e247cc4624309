#pragma once
// Opening and saving songs: the routines that connect the song file format with the program.
// They talk to the user through the program's message box and to the main window through its
// services and its open dialog (FileDialogs.h). The question whether to save a modified song is
// the main window's (MainWindow().AskSaveChanges()).

#include <QByteArray>
#include <QString>

class cPartition;

// Replaces the current song by the song read from a file of any known version; true when a
// song was read. The file is read into a new song, which replaces the current one only when the
// read succeeds: on failure the user has been told why ("Fichier-AccesImpossible",
// "Fichier-Incorrect" or "Fichier-VersionAncienne") and the current song is untouched (its
// path, title, print chords and modified mark). Only a song that was read gets the path (a
// ".lb3" file comes back as ".lb4", so that Save writes the current format beside it) and, for
// ".lb3" and ".lb4" files (any letter case), a recent-files entry.
bool LoadSongFile(const QString& path);

// Writes the song in version 406 or 300 (anything else is taken as 406). When the automatic
// backup option is on, this is not itself the backup and the song is the current song, the
// backup AppDir "tmp/backup.tmp" is written first (version 406) and the song's edit counter
// restarts from 0. A file that cannot be written shows "MidiExp-EcritureFichierImpossibleEnregAb"
// and gives false; the file that was there is left as it was. The song's path, file name and
// modified state are not changed.
bool SaveSongFile(cPartition& song, const QString& path, int version, bool isBackup);

// Writes the automatic backup (AutoBackupPath) in the version the program saves.
bool SaveAutoBackup(cPartition& song);

// Puts an existing file at the top of the recent-files list.
void AddToRecentFiles(const QString& path);

// Path of the automatic backup: AppDir + "tmp/backup.tmp".
QString AutoBackupPath();

// Writes data to path through a temporary file in the same folder that then replaces the
// target, so that a failure never leaves a half-written or lost file. An existing read-only
// file is not replaced. false on any failure.
bool WriteFileSafely(const QString& path, const QByteArray& data);
