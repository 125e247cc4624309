/*
 * Carries out the File menu commands on CurrentSong, asking the host for dialogs and for a pause
 * to let queued messages run. Every command that replaces the song first goes through
 * AskSaveChanges, and only a true answer lets it continue. Saving under a new name goes through
 * SaveUnder, which puts back the old path and name when the write fails. Saved marks the song
 * unmodified and adds it to the recent files. After a song is replaced, the undo history is
 * cleared and restarted from the new song.
 */
#include "app/FileActions.h"

#include <QFileInfo>
#include <memory>

#include "model/SongFile.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"

namespace FileActions {

namespace {

// Does nothing without a history; otherwise old steps go and one snapshot of the current song is
// pushed.
void FreshUndoHistory()
{
    if (!UndoHistory)
        return;
    UndoHistory->Clear();
    // Clearing comes first, so no step of the replaced song survives next to the new snapshot.
    UndoHistory->PushSnapshot(true);
}

// The song just loaded shown from its start.
void AfterLoad()
{
    // The cursor is reset before the refresh, so the refreshed view starts at the song's
    // beginning.
    CurrentSong->ResetCursor();
    CurrentSong->RefreshAfterLoad();
}

// Saving under a new name: the song takes the chosen path, and gets its old one back when the
// file could not be written. The modified state is the caller's.
bool SaveUnder(FileActionHost& host, const QString& chosen, bool secondPause)
{
    cPartition& song = *CurrentSong;
    // The path and name are set before the write because SaveSongFile reads them from the song;
    // the old values are kept to restore them on failure.
    host.ProcessPendingMessages();
    const QString oldPath = song.Path;
    const QString oldName = song.FileName;
    song.Path = chosen;
    // Only the file part is kept, e.g. "C:/songs/a.lb4" gives FileName "a.lb4" and Path the whole
    // string.
    song.FileName = QFileInfo(chosen).fileName();
    // Save passes true here; AskSaveChanges and SaveAs pass false.
    if (secondPause)
        host.ProcessPendingMessages();
    if (SaveSongFile(song, chosen, SongFileFormat::SaveVersion(), false))
        return true;
    song.Path = oldPath;
    song.FileName = oldName;
    return false;
}

// A song written under its own name: no longer modified, and the most recent of the recent
// files (the older build's five-entry list takes it the same way).
void Saved(cPartition& song)
{
    song.ClearModified();
    AddToRecentFiles(song.Path);
}

QString Folder(const cPartition& song)
{
    // An empty path gives an empty folder, which lets the save dialog use its own.
    return song.Path.isEmpty() ? QString() : QFileInfo(song.Path).absolutePath();
}

} // namespace

QString UntitledName(const cPartition& song, const QString& extension)
{
    // A song without Informations counts as untitled, so no name is proposed.
    const QString title = song.Informations ? song.Informations->Title : QString();
    if (title.isEmpty())
        return QString();
    return SanitizeFileName(title) + QLatin1Char('.') + extension;
}

QString WithLastFourReplaced(const QString& fileName, const QString& replacement)
{
    // For example "song.lb4" with ".lb3" gives "song.lb3"; for a name of four characters or fewer
    // the size is clamped at 0, so only the replacement remains.
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4)) + replacement;
}

bool AskSaveChanges(FileActionHost& host)
{
    if (!CurrentSong)
        return true;
    cPartition& song = *CurrentSong;
    // The name shown in the question is cut to 50 characters.
    const QString name = (song.FileName.isEmpty() ? TranslateKey(QStringLiteral("Fichier-SansNom")) : song.FileName).left(50);
    // Starting at MR_No means an unmodified or pristine song is never asked about, and the caller
    // goes on.
    int answer = MR_No;
    if (song.Modified && !song.Pristine)
        answer = AppMessageBox(TranslateKey(QStringLiteral("Dlg-Confirmation")),
                               ReplaceFirst(TranslateKey(QStringLiteral("Fichier-EnregistrerModif")), QStringLiteral("#1"), name),
                               MI_Confirmation, MB_Yes | MB_No | MB_Cancel, MD_Yes);
    if (answer == MR_No)
        return true;
    // Cancel, or any answer other than Yes or No, stops the caller with the song left as it is.
    if (answer != MR_Yes)
        return false;

    bool saved = false;
    if (!song.FileName.isEmpty()) {
        saved = SaveSongFile(song, song.Path, SongFileFormat::SaveVersion(), false);
    } else {
        QString chosen;
        // An untitled song needs a path: a cancelled dialog, an empty path or a refused overwrite
        // all stop the caller.
        if (!host.RunSaveDialog(QStringLiteral("SaveDialog_LBT"), QString(), UntitledName(song, QStringLiteral("lb4")),
                                chosen)
            || chosen.isEmpty() || !ConfirmOverwrite(chosen))
            return false;
        saved = SaveUnder(host, chosen, false);
    }
    // A failed write returns false, so the song that would have been replaced stays open.
    if (!saved)
        return false;
    Saved(song);
    return true;
}

void New(FileActionHost& host)
{
    if (!AskSaveChanges(host))
        return;
    // The new song is installed before NewSong, so every later call acts on it.
    ReplaceCurrentSong(std::make_unique<cPartition>());
    CurrentSong->NewSong();
    Midi().BuildMarkerMenus();
    CurrentSong->UpdateWindowTitle();
    CurrentSong->AfterCursorMove();
    host.OpenSongInformation();
    // The history is restarted after the song-information command has returned.
    FreshUndoHistory();
}

void Open(FileActionHost& host)
{
    if (!AskSaveChanges(host))
        return;
    QString chosen;
    if (!host.RunOpenDialog(chosen))
        return;
    // The pause happens after the dialog and before the load.
    host.ProcessPendingMessages();
    // A failed load leaves the song that was open as it was, undo history and modified mark
    // included: only a song that was read is shown and marked.
    if (!LoadSongFile(chosen))
        return;
    AfterLoad();
    // The comparison is case-sensitive: "SONG.LBT" is not marked.
    if (chosen.endsWith(QLatin1String(".lbt")) || chosen.endsWith(QLatin1String(".lb3"))) {
        CurrentSong->MarkModified(false);
        CurrentSong->ModifiedSinceOpening = false;
    }
    FreshUndoHistory();
}

void OpenRecent(FileActionHost& host, const QString& path)
{
    // Existence is checked before the save question, so a missing file never asks to save the
    // current song; the message names only the file part.
    if (!QFileInfo::exists(path)) {
        const QString text = FormatParam1(TranslateKey(QStringLiteral("Fichier-Introuvable")), QFileInfo(path).fileName());
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK, 0);
        return;
    }
    if (!AskSaveChanges(host))
        return;
    if (!LoadSongFile(path))
        return;
    AfterLoad();
    // Unlike Open, the song is not marked by its extension.
    FreshUndoHistory();
}

bool Save(FileActionHost& host)
{
    // CurrentSong must be set; unlike AskSaveChanges, there is no null check.
    cPartition& song = *CurrentSong;
    // A named song is rewritten at its Path without any dialog.
    if (!song.FileName.isEmpty()) {
        if (!SaveSongFile(song, song.Path, SongFileFormat::SaveVersion(), false))
            return false;
        Saved(song);
        return true;
    }
    QString chosen;
    if (!host.RunSaveDialog(QStringLiteral("SaveDialog_LBT"), QString(), UntitledName(song, QStringLiteral("lb4")), chosen))
        return false;
    // Every chosen path goes through the overwrite question.
    if (!ConfirmOverwrite(chosen))
        return false;
    if (!SaveUnder(host, chosen, true))
        return false;
    Saved(song);
    return true;
}

bool SaveAs(FileActionHost& host)
{
    cPartition& song = *CurrentSong;
    const bool named = !song.FileName.isEmpty();
    // A named song proposes its own file name in its own folder; an untitled one proposes the
    // title-based name with no folder.
    const QString proposed = named ? song.FileName : UntitledName(song, QStringLiteral("lb4"));
    QString chosen;
    if (!host.RunSaveDialog(QStringLiteral("SaveDialog_LBT"), named ? Folder(song) : QString(), proposed, chosen))
        return false;
    // Saving under the song's own name asks nothing.
    if (chosen != song.Path && !ConfirmOverwrite(chosen))
        return false;
    if (!SaveUnder(host, chosen, false))
        return false;
    Saved(song);
    return true;
}

bool ExportVersion3(FileActionHost& host)
{
    cPartition& song = *CurrentSong;
    const bool named = !song.FileName.isEmpty();
    // For example "Song.lb4" is proposed as "Song.lb3".
    const QString proposed = named ? WithLastFourReplaced(song.FileName, QStringLiteral(".lb3"))
                                   : UntitledName(song, QStringLiteral("lb3"));
    QString chosen;
    if (!host.RunSaveDialog(QStringLiteral("SaveDialog_LB300"), named ? Folder(song) : QString(), proposed, chosen))
        return false;
    if (!ConfirmOverwrite(chosen))
        return false;
    host.ProcessPendingMessages();
    // The song keeps its own file, name and modified state.
    return SaveSongFile(song, chosen, 300, false);
}

} // namespace FileActions
