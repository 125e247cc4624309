#pragma once
// The properties dialog of a percussion track: its name and colour. For an existing track the
// colour is applied at once (the overview grid recolours the track's row) and the caller puts
// the old colour back when the dialog is cancelled; for a new track nothing exists yet, so the
// dialog only collects the two values.

#include <QComboBox>
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class cPiste;

// A colour combo box: a list of solid colours and, last, a "custom colour" entry that opens
// the colour chooser. Colours are 0x00BBGGRR values.
class TColourComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TColourComboBox(QWidget* parent = nullptr);

    uint32_t Selected() const { return selected_; }
    // Selects the colour, adding it to the list when it is not one of them (no signal).
    void SetSelected(uint32_t colour);

    static QColor ToQColor(uint32_t bgr);
    static uint32_t FromQColor(const QColor& colour);

signals:
    void ColourChanged(uint32_t colour);

private:
    uint32_t selected_ = 0;
    int customIndex_ = -1;
    bool filling_ = false;

    int AddColour(uint32_t colour, const QString& name);
    void Activated(int index);
};

class TFPisteProprietesBat : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 8;

    explicit TFPisteProprietesBat(QWidget* parent = nullptr);
    ~TFPisteProprietesBat() override;

    bool CloseAllowed = true;
    cPiste* EditedTrack = nullptr;   // the track edited; none for a new track
    bool IsPercussion = true;

    QLabel* Lab_Nom = nullptr;
    QLineEdit* Name = nullptr;
    QLabel* Lab_Couleur = nullptr;
    TColourComboBox* Couleur = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    // Captions from "DLG_000", "DLG_PROP_000" and "DLG300_TRACK_INFO_000" (at creation).
    void ApplyLanguage();
    // Always accepts.
    bool ValidateInput() { return true; }
    // The name as the track takes it (at most 40 characters).
    QString TrackName() const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void CouleurChange(uint32_t colour);
};
