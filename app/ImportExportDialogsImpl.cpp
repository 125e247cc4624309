#include "app/ImportExportDialogsImpl.h"

#include <QApplication>

#include "app/MainForm.h"
#include "app/MainFormExports.h"
#include "app/TFExportASCII.h"
#include "app/TFImportASCII.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/WaveRecorder.h"
#include "render/cAffichage.h"

bool TImportExportDialogs::RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options)
{
    return RunImportAsciiDialog(QApplication::activeWindow(), stringCount, lines, options);
}

bool TImportExportDialogs::RunAsciiExport(const cPartition& song, int trackNo, int stringCount)
{
    return RunExportAsciiDialog(QApplication::activeWindow(), song, trackNo, stringCount);
}

bool TImportExportDialogs::ChooseWaveFormat()
{
    // The later build shows no format list: the recorder keeps its format (44.1 kHz, 16 bits,
    // stereo). A song playing through another MIDI output cannot be recorded.
    return MainForm && MainForm->MMWaveRecorder1 && WaveExportPossible(*MainForm);
}

bool TImportExportDialogs::RunWaveSaveDialog(const QString& folder, const QString& presetName, QString& chosen)
{
    return MainForm && RunWaveExportSaveDialog(*MainForm, folder, presetName, chosen);
}

void TImportExportDialogs::StartWaveExport(const QString& path)
{
    if (MainForm)
        ArmWaveExport(*MainForm, path);
}

bool TImportExportDialogs::ScorePageMode() const
{
    return ScoreView && ScoreView->PageMode;
}

bool TImportExportDialogs::RunBitmapExport(QString& path, QImage& image)
{
    return MainForm && CurrentSong && RunBitmapExportWindow(*MainForm, *CurrentSong, path, image);
}

TImportExportDialogs& MainImportExportDialogs()
{
    static TImportExportDialogs dialogs;
    return dialogs;
}
