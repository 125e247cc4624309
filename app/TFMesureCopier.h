#pragma once
// The bar-range dialogs: TFMesureCopier asks which bars to copy or clear and whether on all
// tracks or the current track only; TFMesureCouper (TFMesureCouper.h) asks which bars to cut,
// always on all tracks. Both share the layout and the checks of TBarRangeDialog: a first and a
// last bar field with spin buttons, limited to the song's bar count. They only collect the
// range; the song's commands read it after OK.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QtRepeatTimer;
class TSpinField;

class TBarRangeDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 27;

    bool CloseAllowed = true;
    int BarLimit = 1;            // the song's bar count, set by the command

    QLabel* Lab_Mesure = nullptr;
    QLineEdit* MesDeb = nullptr;
    QToolButton* MesDebUp = nullptr;
    QToolButton* MesDebDown = nullptr;
    QLabel* Lab_a = nullptr;
    QLineEdit* MesFin = nullptr;
    QToolButton* MesFinUp = nullptr;
    QToolButton* MesFinDown = nullptr;
    QRadioButton* ToutesPistes = nullptr;
    QRadioButton* PisteEnCours = nullptr;
    QLabel* Texte = nullptr;     // the cut dialog's explanation; hidden in the copy dialog
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    // Auto-repeat of the first-bar and of the last-bar spin buttons.
    std::unique_ptr<QtRepeatTimer> Timer1;
    std::unique_ptr<QtRepeatTimer> Timer2;

    ~TBarRangeDialog() override;

    // Presets both fields with the bar and sets the limit.
    void Preset(int bar, int barCount);
    // The range check: a wrong range shows the invalid-entry message, puts the focus on the
    // first field with its text selected and keeps the dialog open (false).
    bool ValidateInput();
    // The fields as numbers after OK.
    int FirstBar() const;
    int LastBar() const;
    bool CurrentTrackOnly() const;

    TSpinField& FirstField() { return *firstField_; }
    TSpinField& LastField() { return *lastField_; }

    void accept() override;

protected:
    explicit TBarRangeDialog(QWidget* parent);
    // When the dialog opens and when its own message box has closed (not when the user comes
    // back from another window): OK may close it again; the first field takes the focus with
    // its text selected.
    void FormActivate();
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TSpinField> firstField_;
    std::unique_ptr<TSpinField> lastField_;
};

class TFMesureCopier : public TBarRangeDialog {
    Q_OBJECT

public:
    explicit TFMesureCopier(QWidget* parent = nullptr);

    bool ClearMode = false;      // the dialog serves the clear command (set before ApplyLanguage)

    // Captions from "DLG_000" and "DLG_COPY_000"; the window caption by ClearMode.
    void ApplyLanguage();
};
