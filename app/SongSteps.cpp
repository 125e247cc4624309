/*
 * Start-up steps for the song: turning the command-line arguments into one file name, opening that
 * file, and offering the automatic backup. Both openings end by refreshing the song and resetting
 * the undo history, so undo cannot go back past the loaded song.
 */
#include "app/SongSteps.h"

#include <QDir>
#include <QFileInfo>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "settings/AppMessageBox.h"
#include "settings/StartupRoutines.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

QString CommandLineFileName(const QStringList& arguments, const QString& startFolder)
{
    // Joining rebuilds a name that was split at its spaces: {"My", "Song.lb4"} with start folder
    // "/songs" gives "/songs/My Song.lb4", while an absolute name is returned as it is.
    const QString name = arguments.join(QLatin1Char(' '));
    if (name.isEmpty() || QDir::isAbsolutePath(name) || startFolder.isEmpty())
        return name;
    return QDir::cleanPath(QDir(startFolder).absoluteFilePath(name));
}

void MarkCurrentSongModified()
{
    if (CurrentSong)
        CurrentSong->MarkModified(false);
}

void ResetUndoHistory()
{
    if (!UndoHistory)
        return;
    UndoHistory->Clear();
    // The snapshot taken right after clearing is the earliest state that undo can reach.
    UndoHistory->PushSnapshot(true);
}

bool OpenCommandLineSong(const QString& name)
{
    if (name.isEmpty())
        return false;
    // The file is checked before loading so that a missing file gets this message and not the
    // loader's.
    if (!QFileInfo::exists(name)) {
        const QString text = FormatParam1(TranslateKey(QStringLiteral("Fichier-Introuvable")), QFileInfo(name).fileName());
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK, 0);
        return false;
    }
    if (!LoadSongFile(name))
        return false;
    CurrentSong->RefreshAfterLoad();
    ResetUndoHistory();
    return true;
}

bool OfferBackupRecovery()
{
    // Without a backup file (the program ended before it wrote one) there is nothing to offer.
    if (!ReadSoftIsOpen() || !Config || !Config->AutoBackup || FindOtherInstance() != 0
        || !QFileInfo::exists(AutoBackupPath()))
        return false;
    const QString text = TranslateKey(QStringLiteral("Gene-NotWellCloseda")) + QStringLiteral("\r\r")
                         + TranslateKey(QStringLiteral("Gene-NotWellClosedb"));
    if (AppMessageBox(TranslateKey(QStringLiteral("Dlg-Avertissement")), text, MI_Warning, MB_Yes | MB_No, MD_Yes, 0)
        != MR_Yes)
        return false;
    if (!LoadSongFile(AutoBackupPath()))
        return false;
    // Clearing the path and the file name leaves the reloaded backup untitled, and the modified
    // mark flags it as unsaved.
    CurrentSong->Path.clear();
    CurrentSong->FileName.clear();
    CurrentSong->RefreshAfterLoad();
    MarkCurrentSongModified();
    ResetUndoHistory();
    return true;
}
