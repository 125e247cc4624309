/*
 * Connects the song's import and export commands to the program's windows, through an
 * ImportExportDialogs implementation. The ASCII dialogs open over whichever window is active. The
 * WAVE and bitmap steps pass to the main window's export form and fail or do nothing while
 * ExportForm() returns null. One shared instance comes from MainImportExportDialogs.
 */
#include "app/ImportExportDialogsImpl.h"

#include <QApplication>

#include "app/MainFormExports.h"
#include "app/TFExportASCII.h"
#include "app/TFImportASCII.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/WaveRecorder.h"
#include "render/cAffichage.h"

bool TImportExportDialogs::RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options)
{
    // The active window can be null, in which case the dialog has no parent.
    return RunImportAsciiDialog(QApplication::activeWindow(), stringCount, lines, options);
}

bool TImportExportDialogs::RunAsciiExport(const cPartition& song, int trackNo, int stringCount)
{
    return RunExportAsciiDialog(QApplication::activeWindow(), song, trackNo, stringCount);
}

bool TImportExportDialogs::ChooseWaveFormat()
{
    // No format list: the later build's recorder keeps its format (44.1 kHz, 16 bits, stereo),
    // the older build's dialog has its quality list. A song playing through another MIDI
    // output cannot be recorded.
    return ExportForm() && WaveExportPossible(*ExportForm());
}

bool TImportExportDialogs::RunWaveSaveDialog(const QString& folder, const QString& presetName, QString& chosen)
{
    // Without an export form, no dialog opens and the answer is false, as for a cancelled dialog.
    return ExportForm() && RunWaveExportSaveDialog(*ExportForm(), folder, presetName, chosen);
}

bool TImportExportDialogs::RunWaveQualityDialog()
{
    return ExportForm() && RunOlderWaveExportDialog(*ExportForm());
}

void TImportExportDialogs::StartWaveExport(const QString& path)
{
    // Without an export form nothing is armed and no error is reported.
    if (ExportForm())
        ArmWaveExport(*ExportForm(), path);
}

bool TImportExportDialogs::ScorePageMode() const
{
    // Without a score view the answer is false.
    return ScoreView && ScoreView->PageMode;
}

bool TImportExportDialogs::RunBitmapExport(QString& path, QImage& image)
{
    // The bitmap export needs both the export form and a current song.
    return ExportForm() && CurrentSong && RunBitmapExportWindow(*ExportForm(), *CurrentSong, path, image);
}

TImportExportDialogs& MainImportExportDialogs()
{
    // The instance is created on the first call and lives until the program exits.
    static TImportExportDialogs dialogs;
    return dialogs;
}
