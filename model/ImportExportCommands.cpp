// The song's import and export commands: text tablature in and out, the WAVE export and the
// bitmap export. They prepare the dialogs, take what they return and, for an import, record
// the edit as one undo step.

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <algorithm>

#include "model/AsciiTabImport.h"
#include "model/BusyCursor.h"
#include "model/ImportExportDialogs.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "platform/BuildVariant.h"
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
        // The stored name is a file name already, yet it must never lead out of the folder.
        const QString name = QFileInfo(FileName.isEmpty() ? Path : FileName).fileName();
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
    bool cut = false;
    ImportAsciiTab(*this, *track, lines, options, &cut);
    View().TrackChanged(track);
    RefreshScoreAndPanels();
    MarkModified(false);
    PushUndoSnapshot();
    // What fitted stays imported; the user learns that the rest of the text did not.
    if (cut)
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Avertissement")), AsciiImportBarLimitText(), MI_Warning, MB_OK,
                      MD_OK);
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
    if (OlderBuild()) {
        // The older build's dialog asks for the quality and the file itself.
        dialogs.RunWaveQualityDialog();
        return;
    }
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
    if (dialogs.RunBitmapExport(path, image) && !path.isEmpty()) {
        QString reason;
        bool written = false;
        {
            BusyCursor busy;
            QImageWriter writer(path, "bmp");
            if (image.isNull())
                reason = QStringLiteral("The score has nothing to draw.");
            else if (writer.write(image))
                written = true;
            else
                reason = writer.errorString();
        }
        if (!written) {
            QString text = ReplaceFirst(TranslateKey(QStringLiteral("Gene-BMPExportFailed")), QStringLiteral("%s"), path);
            if (!reason.isEmpty())
                text += QStringLiteral("\n\n") + reason;
            AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK);
        }
    }
    Navigate(2, 0);
}
