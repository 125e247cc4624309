// The song's import and export commands: text tablature in and out, the WAVE export and the
// bitmap export. They prepare the dialogs, take what they return and, for an import, record
// the edit as one undo step.

#include <QFileInfo>
#include <QImage>
#include <algorithm>

#include "model/AsciiTabImport.h"
#include "model/BusyCursor.h"
#include "model/ImportExportDialogs.h"
#include "model/Services.h"
#include "model/SongFile.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"

namespace {

ImportExportDialogs gNoDialogs;
ImportExportDialogs* gDialogs = &gNoDialogs;

} // namespace

ImportExportDialogs& ExportDialogs() { return *gDialogs; }
void InstallImportExportDialogs(ImportExportDialogs* dialogs) { gDialogs = dialogs ? dialogs : &gNoDialogs; }

QString cPartition::ExportFileName(const QString& extension) const
{
    if (!Path.isEmpty()) {
        const QString name = FileName.isEmpty() ? QFileInfo(Path).fileName() : FileName;
        return name.toLower().chopped(std::min<qsizetype>(4, name.size())) + extension;
    }
    const QString title = Informations ? Informations->Title : QString();
    return title.isEmpty() ? QString() : SanitizeFileName(title) + extension;
}

QString cPartition::ExportFolder() const
{
    return Path.isEmpty() ? QString() : QFileInfo(Path).absolutePath();
}

bool cPartition::OpenAsciiImport()
{
    cPiste* track = CursorTrack();
    if (!track)
        return false;
    QStringList lines;
    AsciiImportOptions options;
    if (!ExportDialogs().RunAsciiImport(track->StringCount, lines, options))
        return false;
    // The dialog lets no mismatched staff through; should one come, nothing is touched and no
    // undo step is taken.
    if (AsciiTab::MismatchedStaffLines(lines, track->StringCount) != 0)
        return false;
    StoreCursorForUndo();
    MainWindow().ExecuteStop();
    ImportAsciiTab(*this, *track, lines, options);
    View().TrackChanged(track);
    RefreshScoreAndPanels();
    MarkModified(false);
    PushUndoSnapshot();
    return true;
}

bool cPartition::OpenAsciiExport()
{
    const cPiste* track = CursorTrack();
    if (!track)
        return false;
    return ExportDialogs().RunAsciiExport(*this, track->Number, track->StringCount);
}

void cPartition::ExportWave()
{
    ImportExportDialogs& dialogs = ExportDialogs();
    if (!dialogs.ChooseWaveFormat())
        return;
    QString chosen;
    if (!dialogs.RunWaveSaveDialog(ExportFolder(), ExportFileName(QStringLiteral(".wav")), chosen) || chosen.isEmpty())
        return;
    if (!ConfirmOverwrite(chosen))
        return;
    dialogs.StartWaveExport(chosen);
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")), TranslateKey(QStringLiteral("Gene-ExportWAVEGo")),
                  MI_Information, MB_OK, MD_OK);
}

void cPartition::ExportBitmap()
{
    ImportExportDialogs& dialogs = ExportDialogs();
    if (!dialogs.ScorePageMode()) {
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")),
                      TranslateKey(QStringLiteral("Gene-ExportBMPVertical")), MI_Error, MB_OK, MD_OK);
        return;
    }
    Navigate(2, 0);
    QString path;
    QImage image;
    if (dialogs.RunBitmapExport(path, image)) {
        bool written = false;
        {
            BusyCursor busy;
            written = !path.isEmpty() && image.save(path, "BMP");
        }
        if (!written)
            AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")),
                          TranslateKey(SongFileStatusKey(SongFileStatus::WriteFailed)), MI_Error, MB_OK, MD_OK);
    }
    Navigate(2, 0);
}
