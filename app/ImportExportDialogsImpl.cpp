#include "app/ImportExportDialogsImpl.h"

#include "app/TFExportASCII.h"
#include "app/TFImportASCII.h"

bool TImportExportDialogs::RunAsciiImport(int stringCount, QStringList& lines, AsciiImportOptions& options)
{
    return RunImportAsciiDialog(parent_, stringCount, lines, options);
}

bool TImportExportDialogs::RunAsciiExport(const cPartition& song, int trackNo, int stringCount)
{
    return RunExportAsciiDialog(parent_, song, trackNo, stringCount);
}
