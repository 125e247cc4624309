#pragma once
// The bitmap export dialog (TFExportBMP, "BMP Export"): the whole score as one picture in a
// scroll box, with the Export and Cancel buttons. Export asks its chooser for the file; the
// dialog closes only when a file was chosen (and, for an existing file, replacing it agreed to).

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

class TFExportBMP : public QDialog {
    Q_OBJECT

public:
    explicit TFExportBMP(QWidget* parent = nullptr);

    // The picture shown (Img_Export).
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    // BT_OKClick's file choice: true with the file when the dialog may close.
    std::function<bool(QString&)> ChooseFile;
    // The file chosen by the last Export.
    QString FileName() const { return fileName_; }

    void ApplyLanguage();

    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Img_Export = nullptr;

private:
    void BT_OKClick();

    QImage picture_;
    QString fileName_;
};
