/*
 * Supports the bitmap export dialog. PaintScore forces a full export paint of the page-mode view
 * under a busy cursor and returns a copy of the paint box's export image. ChooseFile runs the
 * host's save dialog with a proposed .bmp name, then asks for overwrite confirmation.
 */
#include "app/BitmapExport.h"

#include "app/FileActions.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/AppMessageBox.h"

namespace BitmapExport {

QImage PaintScore(cAffichage& view)
{
    if (!view.PageMode || !view.PaintBox() || !view.PaintBox()->ExportImage())
        return QImage();
    MainWindow().SetBusyCursor(true);
    // Forcing the repaint makes Paint redraw every line into the export image instead of only the
    // changed ones.
    view.ForceRepaint = 1;
    view.Paint(true);
    MainWindow().SetBusyCursor(false);
    return *view.PaintBox()->ExportImage();
}

bool ChooseFile(BitmapExportHost& host, const cPartition& song, QString& chosen)
{
    if (!host.RunBitmapSaveDialog(song.ExportFolder(), song.ExportFileName(QStringLiteral(".bmp")), chosen)
        || chosen.isEmpty())
        return false;
    // An existing file is overwritten only after ConfirmOverwrite agrees.
    return ConfirmOverwrite(chosen);
}

} // namespace BitmapExport
