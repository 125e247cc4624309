#pragma once
// The key-signature dialog: a key from seven flats to seven sharps, named for the chosen mode
// (major or minor), whether it goes on until the last bar, and a small staff that shows the
// key's accidentals on the clef of the cursor's track.

#include "app/DialogParts.h"
#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TRadioGroup;

class TFMesureKeySignature : public TCheckedDialog {
    Q_OBJECT

public:
    static constexpr int PreviewWidth = 100;
    static constexpr int PreviewHeight = 63;

    explicit TFMesureKeySignature(QWidget* parent = nullptr);

    bool BassClef = false;            // the preview's clef, set by the caller

    QComboBox* Ed_Tonalite = nullptr; // index = key + 7
    TRadioGroup* Ed_TonaliteMode = nullptr;
    QCheckBox* ApplyAll = nullptr;
    QLabel* ImgCle = nullptr;
    QImage ImgCleModele;              // the empty staff the preview starts from
    QImage Preview;                   // what ImgCle shows
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

    void ApplyLanguage();
    void Preset(int key, int minor, bool untilEnd);
    int Key() const;
    int Minor() const;
    // Always valid: the list takes no other entry.
    bool ValidateInput() override { return true; }
    // Refills the key names for the mode, keeping the selected index.
    void Ed_TonaliteModeClick();
    // Draws the preview for the selected key.
    void DrawPreview();

private:
    void FormActivate() override;
};

// The preview's template: a white 100 x 63 picture with an empty five-line staff.
QImage KeyPreviewTemplate();
