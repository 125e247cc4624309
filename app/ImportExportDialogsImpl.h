#pragma once
// The program's import and export windows as the song's import and export commands reach them
// (model/ImportExportDialogs.h): the text-tablature import and export dialogs, and the WAVE
// and bitmap exports of the main window (app/MainFormExports.h).

#include "model/ImportExportDialogs.h"

// The dialogs are shown over the active window.
class TImportExportDialogs : public ImportExportDialogs {
public:
    bool RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options) override;
    bool RunAsciiExport(const cPartition& song, int trackNo, int stringCount) override;
    bool ChooseWaveFormat() override;
    bool RunWaveQualityDialog() override;
    bool RunWaveSaveDialog(const QString& folder, const QString& presetName, QString& chosen) override;
    void StartWaveExport(const QString& path) override;
    bool ScorePageMode() const override;
    bool RunBitmapExport(QString& path, QImage& image) override;
};

// The main window's instance, installed while the window exists.
TImportExportDialogs& MainImportExportDialogs();
