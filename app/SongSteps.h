#pragma once
// The steps of the program's start that concern the song: the song named on the command line
// and the offer to reload the automatic backup after a run that did not end normally; and
// the edit frame's pieces they use (the modified mark and the undo history's reset).

#include <QString>
#include <QStringList>

// The one file name of the command line: all arguments joined with single spaces, a relative
// name made absolute against startFolder, the folder the program was started in (the start
// later makes the working folder current, and the title, Save and the recent files keep the
// name). Empty without arguments.
QString CommandLineFileName(const QStringList& arguments, const QString& startFolder);

// Opens the song named on the command line (nothing for an empty name). A missing file shows
// "Fichier-Introuvable" with the name without its folder under "Dlg-Erreur"; a file that
// cannot be read shows the loader's message. True when a song was opened.
bool OpenCommandLineSong(const QString& name);

// After an abnormal end (program-open flag still set) with the automatic backup on and no
// other instance running: asks "Gene-NotWellCloseda" / "Gene-NotWellClosedb" and on Yes
// reloads AppDir + "tmp/backup.tmp" as an untitled, modified song. True when it was reloaded.
bool OfferBackupRecovery();

// The song's modified mark (the edit frame's, without the automatic backup).
void MarkCurrentSongModified();
// Empties the undo history and records the current song as its first state.
void ResetUndoHistory();
