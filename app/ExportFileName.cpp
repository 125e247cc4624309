#include "app/ExportFileName.h"

#include <QFileInfo>

#include "app/FileActions.h"
#include "model/cPartition.h"

ExportFileProposal ProposeExportFile(const cPartition& song, const QString& extension)
{
    ExportFileProposal p;
    if (!song.FileName.isEmpty()) {
        if (!song.Path.isEmpty())
            p.Folder = QFileInfo(song.Path).absolutePath();
        // The stored name is a file name already, yet it must never lead out of the folder.
        p.Name = FileActions::WithLastFourReplaced(QFileInfo(song.FileName).fileName().toLower(),
                                                   QLatin1Char('.') + extension);
        return p;
    }
    p.Name = FileActions::UntitledName(song, extension);
    return p;
}
