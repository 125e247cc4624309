#pragma once
// The program's import and export windows as the song's import and export commands reach them
// (model/ImportExportDialogs.h): the text-tablature import and export dialogs. The WAVE and
// bitmap export windows answer through the same interface once they exist; until then they
// count as cancelled.

#include "model/ImportExportDialogs.h"

// The dialogs are shown over the active window.
class TImportExportDialogs : public ImportExportDialogs {
public:
    bool RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options) override;
    bool RunAsciiExport(const cPartition& song, int trackNo, int stringCount) override;
};

// The main window's instance, installed while the window exists.
TImportExportDialogs& MainImportExportDialogs();
