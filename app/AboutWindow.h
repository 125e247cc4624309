#pragma once
// The about box TFApropos: a borderless window centred on the screen, 324 x 436 pixels, with
// the product name, version, build and rights, a picture, the credits with the translator of
// the language file, and an OK button.

#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

// The build stamp "YYYYMMDD" of the running program: "20030120", "20021231" in the older build.
QString AboutBuildStamp();

// "4.0 [c6] (MM/DD/YYYY)" from a build stamp "YYYYMMDD"; "4.0.3 (MM/DD/YYYY)" in the older build.
QString AboutSubVersion(const QString& buildStamp);

class TFApropos : public QDialog {
    Q_OBJECT

public:
    explicit TFApropos(QWidget* parent = nullptr);

    // Captions from the language file: OK from "DLG_000"; version and rights from "GENE_000".
    void ApplyLanguage();

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* SousVersion = nullptr;
    QLabel* Droits = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* PatcheAuteur = nullptr;
    QPushButton* BT_OK = nullptr;
    QFrame* InnerPanel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;   // FormActivate

private:
    void FormActivate();
};
