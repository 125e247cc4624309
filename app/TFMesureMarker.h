#pragma once
// The marker dialog: a bar number (checked against the bar count on OK; the caller may fix
// it), a name and a colour. It changes nothing itself; its callers preset it and apply what
// it holds after OK.

#include <memory>

#include "app/DialogParts.h"
#include "model/BarTrackDialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TColourComboBox;
class TSpinField;

class TFMesureMarker : public TCheckedDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 12;

    explicit TFMesureMarker(QWidget* parent = nullptr);
    ~TFMesureMarker() override;

    int BarCount = 1;
    // Texts for the callers, from the language file.
    QString InsertCaption = QStringLiteral("Insert/Edit a Marker");
    QString EditCaption = QStringLiteral("Insert/Edit a Marker");

    QLabel* Lab_Mesure = nullptr;
    QLineEdit* MesDeb = nullptr;
    QToolButton* MesDebUp = nullptr;
    QToolButton* MesDebDown = nullptr;
    QLabel* Lab_Nom = nullptr;
    QLineEdit* NameMarker = nullptr;
    QLabel* Lab_Couleur = nullptr;
    TColourComboBox* Couleur = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;
    std::unique_ptr<TSpinField> Spin;

    void ApplyLanguage();
    // Caption, bar field (and whether it is enabled), name and colour from the values.
    void Preset(const TMarkerValues& values);
    // What the dialog holds (after OK).
    void Read(TMarkerValues& values) const;
    // The bar field a whole number 1..bar count; otherwise the invalid-entry message, the
    // field focused with its text selected, and the dialog stays open.
    bool ValidateInput() override;

private:
    void FormActivate() override;
};
