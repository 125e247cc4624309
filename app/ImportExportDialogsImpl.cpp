#include "app/ImportExportDialogsImpl.h"

#include <QApplication>

#include "app/TFExportASCII.h"
#include "app/TFImportASCII.h"

bool TImportExportDialogs::RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options)
{
    return RunImportAsciiDialog(QApplication::activeWindow(), stringCount, lines, options);
}

bool TImportExportDialogs::RunAsciiExport(const cPartition& song, int trackNo, int stringCount)
{
    return RunExportAsciiDialog(QApplication::activeWindow(), song, trackNo, stringCount);
}

TImportExportDialogs& MainImportExportDialogs()
{
    static TImportExportDialogs dialogs;
    return dialogs;
}
