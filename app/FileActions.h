#pragma once
// The File menu's song actions of the main window, apart from the window: new, open, save, save
// as, export in the version 3 format, the recent files, and the save question before a song is
// replaced or the program closes. They work on CurrentSong and UndoHistory and reach the
// window's file dialogs and its song-information command through a FileActionHost.

#include <QString>

#include "settings/AppMessageBox.h"

class cPartition;

class FileActionHost {
public:
    virtual ~FileActionHost() = default;

    // Runs a save dialog (SaveDialog_LBT or SaveDialog_LB300) modally, starting in folder when
    // it is not empty, with the proposed file name (may be empty): true with the chosen path.
    virtual bool RunSaveDialog(const QString& dialog, const QString& folder, const QString& proposed,
                               QString& chosen) = 0;
    // OpenDialog_LBT with its file name cleared: true with the chosen path.
    virtual bool RunOpenDialog(QString& chosen) = 0;
    // Lets the messages queued meanwhile run (the window repaints after a dialog closed).
    virtual void ProcessPendingMessages() {}
    // Fichier_Proprietes: the song-information dialog of the current song.
    virtual void OpenSongInformation() {}
};

namespace FileActions {

// The name proposed for an untitled song: its title with \ / : * ? " < > | made "_", then the
// extension ("lb4", "lb3", "mid"); empty for an empty title.
QString UntitledName(const cPartition& song, const QString& extension);
// The song's file name with its last four characters replaced (".lb3", ".mid").
QString WithLastFourReplaced(const QString& fileName, const QString& replacement);

// The save question before the current song is replaced or the program closes: a modified
// song is offered for saving under "Fichier-EnregistrerModif" (Yes, No, Cancel); Yes saves it
// under its name, or through the save dialog (the title proposed as name) and the overwrite
// question for an untitled song, which keeps its former path and name when the save fails; a
// saved named song goes to the top of the recent files. True when the caller may go on.
bool AskSaveChanges(FileActionHost& host);

// Fichier_Nouveau: after the save question, a new song with its defaults, the song
// information dialog, and a fresh undo history.
void New(FileActionHost& host);
// Fichier_Ouvrir: after the save question, the chosen song; an ".lbt" or ".lb3" file (exactly
// these letters) counts as modified, so that closing asks to save it in the current format.
void Open(FileActionHost& host);
// A recent file: a missing one is reported and the current song stays.
void OpenRecent(FileActionHost& host, const QString& path);
// Fichier_Enregistrer, Fichier_EnregistrerSous, Fichier_Export_LB220. True when written. A
// song saved by Save or Save as goes to the top of the recent files; the version 3 export
// leaves the list alone.
bool Save(FileActionHost& host);
bool SaveAs(FileActionHost& host);
bool ExportVersion3(FileActionHost& host);

} // namespace FileActions
