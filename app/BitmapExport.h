#pragma once
// The song's bitmap export: the whole score, in page mode, drawn as one picture by the view
// controller and written with Qt's image writer to the file the user chooses. The dialog that
// shows the picture (TFExportBMP) reaches the steps here through a BitmapExportHost, so that
// they run the same without a window.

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

// Writes the picture as a bitmap; false with a reason when it could not be written.
bool WritePicture(const QImage& picture, const QString& path, QString* reason = nullptr);

// Fichier_Export_BMP: in linear mode only "Gene-ExportBMPVertical"; otherwise the dialog over
// the score's picture, then the chosen file written, or an error saying it was not. True when a
// file was written.
bool ExportBitmap(BitmapExportHost& host, cAffichage& view, const cPartition& song);

} // namespace BitmapExport
