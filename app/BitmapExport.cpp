#include "app/BitmapExport.h"

#include <QImageWriter>

#include "app/ExportFileName.h"
#include "app/FileActions.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/ScorePaintBox.h"
#include "render/cAffichage.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"

namespace BitmapExport {

QImage PaintScore(cAffichage& view)
{
    if (!view.PageMode || !view.PaintBox() || !view.PaintBox()->ExportImage())
        return QImage();
    MainWindow().SetBusyCursor(true);
    view.ForceRepaint = 1;
    view.Paint(true);
    MainWindow().SetBusyCursor(false);
    return *view.PaintBox()->ExportImage();
}

bool ChooseFile(BitmapExportHost& host, const cPartition& song, QString& chosen)
{
    const ExportFileProposal proposal = ProposeExportFile(song, QStringLiteral("bmp"));
    if (!host.RunBitmapSaveDialog(proposal.Folder, proposal.Name, chosen) || chosen.isEmpty())
        return false;
    return ConfirmOverwrite(chosen);
}

bool WritePicture(const QImage& picture, const QString& path, QString* reason)
{
    if (picture.isNull()) {
        if (reason)
            *reason = QStringLiteral("The score has nothing to draw.");
        return false;
    }
    QImageWriter writer(path, "bmp");
    if (writer.write(picture))
        return true;
    if (reason)
        *reason = writer.errorString();
    return false;
}

bool ExportBitmap(BitmapExportHost& host, cAffichage& view, const cPartition& song)
{
    if (!view.PageMode) {
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")), TranslateKey(QStringLiteral("Gene-ExportBMPVertical")),
                      MI_Information, MB_OK, MD_OK);
        return false;
    }
    const QImage picture = PaintScore(view);
    QString chosen;
    if (!host.RunBitmapDialog(picture, chosen) || chosen.isEmpty())
        return false;
    QString reason;
    if (WritePicture(picture, chosen, &reason))
        return true;
    QString text = ReplaceFirst(TranslateKey(QStringLiteral("Gene-BMPExportFailed")), QStringLiteral("%s"), chosen);
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK);
    return false;
}

} // namespace BitmapExport
