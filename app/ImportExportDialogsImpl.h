#pragma once
// The program's import and export windows as the song's import and export commands reach them
// (model/ImportExportDialogs.h): the text-tablature import and export dialogs. The WAVE and
// bitmap export windows answer through the same interface once they exist; until then they
// count as cancelled.

#include "model/ImportExportDialogs.h"

class QWidget;

class TImportExportDialogs : public ImportExportDialogs {
public:
    // parent: the window the dialogs are shown over (may be null).
    explicit TImportExportDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    bool RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options) override;
    bool RunAsciiExport(const cPartition& song, int trackNo, int stringCount) override;

private:
    QWidget* parent_;
};
