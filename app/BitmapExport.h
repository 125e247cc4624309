#pragma once
// The window side of the song's bitmap export (cPartition::ExportBitmap): the whole score, in
// page mode, drawn as one picture by the view controller, and the file choice of the dialog
// that shows it (TFExportBMP), reached through a BitmapExportHost so that it runs the same
// without a window.

#include <QImage>
#include <QString>

class cAffichage;
class cPartition;

class BitmapExportHost {
public:
    virtual ~BitmapExportHost() = default;
    // Runs the save dialog (SaveDialog1 of TFExportBMP) starting in folder (when not empty)
    // with the proposed name (may be empty): true with the chosen path.
    virtual bool RunBitmapSaveDialog(const QString& folder, const QString& proposed, QString& chosen) = 0;
    // Shows the export dialog modally over the picture; true when it closed with the Export
    // button, with the file chosen there.
    virtual bool RunBitmapDialog(const QImage& picture, QString& chosen) = 0;
};

namespace BitmapExport {

// The whole score drawn for the export (the view's export paint, every line forced); a null
// image in linear mode or without a paint box.
QImage PaintScore(cAffichage& view);

// The Export button: the save dialog with the proposed name, and the overwrite question for an
// existing file. True when the dialog may close with the chosen file.
bool ChooseFile(BitmapExportHost& host, const cPartition& song, QString& chosen);

} // namespace BitmapExport
