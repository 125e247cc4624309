/*
 * Moves song files between disk and the current song, and reports failures in message boxes keyed
 * through SongFileStatusKey. Loading reads the whole file into a fresh song and swaps it in only
 * after ReadSongFileBytes succeeds. Saving writes WriteSongFileBytes output through QSaveFile.
 * When automatic backup is on, saving the current song first writes the backup file. A replaceable
 * SongFileDialogs object holds folder state for the open dialog.
 */
#include "model/SongFileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "model/BusyCursor.h"
#include "model/FileDialogs.h"
#include "model/Globals.h"
#include "model/RecentFiles.h"
#include "model/Services.h"
#include "model/SongFile.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

// ---------------------------------------------------------------------------------------------
// File dialogs

namespace {

// Default object used whenever no dialogs are installed, so FileDialogs() always has an object to
// return.
SongFileDialogs gNoDialogs;
SongFileDialogs* gDialogs = &gNoDialogs;

} // namespace

SongFileDialogs& FileDialogs() { return *gDialogs; }
// Passing null restores the default object rather than leaving a null pointer.
void InstallFileDialogs(SongFileDialogs* dialogs) { gDialogs = dialogs ? dialogs : &gNoDialogs; }

// ---------------------------------------------------------------------------------------------

namespace {

void ShowFileError(const QString& key)
{
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), TranslateKey(key), MI_Error, MB_OK, MD_OK);
}

bool HasSongExtension(const QString& path)
{
    return path.endsWith(QLatin1String(".lb3"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".lb4"), Qt::CaseInsensitive);
}

} // namespace

QString AutoBackupPath()
{
    // AppDir is joined with no separator added, so it must end with one.
    return AppDir + QStringLiteral("tmp/backup.tmp");
}

bool WriteFileSafely(const QString& path, const QByteArray& data)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An existing directory or read-only file is refused before QSaveFile is opened.
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return false;
    // Unbuffered, so that every write reports what reached the file: a buffered QSaveFile
    // can commit a file whose last flush failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Loops because write may accept only part of the data. With empty data nothing is written and
    // commit produces an empty file.
    for (qsizetype done = 0; done < data.size();) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    if (file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any previous file as it was.
    return file.commit();
}

bool LoadSongFile(const QString& path)
{
    BusyCursor busy;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The busy cursor is released before each message box, so the user does not see it during
        // the dialog.
        busy.Release();
        ShowFileError(SongFileStatusKey(SongFileStatus::AccessImpossible));
        return false;
    }
    const QByteArray data = file.readAll();
    const bool readError = file.error() != QFileDevice::NoError;
    file.close();

    // The file is read into a song of its own: the current song, its title, undo history and
    // modified mark stay as they are until the read has succeeded.
    auto read = std::make_unique<cPartition>();
    read->InitNewSong();
    std::vector<TDiagramme> chords;
    const SongFileStatus status =
        readError ? SongFileStatus::AccessImpossible : ReadSongFileBytes(data, *read, chords);
    if (status != SongFileStatus::Ok) {
        read.reset();
        busy.Release();
        ShowFileError(SongFileStatusKey(status));
        return false;
    }
    ReplaceCurrentSong(std::move(read));
    PrintChords = std::move(chords);

    cPartition& song = *CurrentSong;
    song.Path = path;
    // Only .lb3 and .lb4 files, checked case-insensitively, enter the recent list, under their
    // original path.
    if (HasSongExtension(path)) {
        AddToRecentFiles(path);
        // A version 3 file is saved back in the current format beside it.
        if (path.endsWith(QLatin1String(".lb3"), Qt::CaseInsensitive)) {
            // Replacing the final 3 with 4 turns, for example, song.lb3 into song.lb4, so the next
            // Save writes there instead of over the old file.
            song.Path.chop(1);
            song.Path += QLatin1Char('4');
        }
    }
    song.FileName = QFileInfo(song.Path).fileName();
    FileDialogs().SetOpenDialogFolder(QFileInfo(path).absolutePath());
    return true;
}

bool SaveSongFile(cPartition& song, const QString& path, int version, bool isBackup)
{
    FileVersion = version;
    BusyCursor busy;
    // The backup runs only for the current song and never from a backup save, so SaveAutoBackup's
    // own call cannot recurse.
    if (Config && Config->AutoBackup && !isBackup && &song == CurrentSong.get()) {
        SaveAutoBackup(song);
        // Restored because the backup save sets FileVersion to SaveVersion() through its own
        // SaveSongFile call.
        FileVersion = version;
        song.EditCounter = 0;
    }
    // The chord trailer comes from the global PrintChords, whichever song is being saved.
    const QByteArray bytes = WriteSongFileBytes(song, version, PrintChords);
    if (!WriteFileSafely(path, bytes)) {
        ShowFileError(SongFileStatusKey(SongFileStatus::WriteFailed));
        return false;
    }
    return true;
}

void AddToRecentFiles(const QString& path)
{
    // Paths that are empty or no longer exist are never added.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    RecentFiles.Add(path);
    MainWindow().RecentFilesChanged();
}

bool SaveAutoBackup(cPartition& song)
{
    return SaveSongFile(song, AutoBackupPath(), SongFileFormat::SaveVersion(), true);
}
