#pragma once
// The preferences dialog TFPref: three tabs (General, Display, Printing) that edit the
// settings object, the screen and print layout sets in use with their font holders, and the
// three user styles of each set. OK applies the tabs that were changed (and redraws the score
// when the display changed); Look applies the display at once, Preview the printing with the
// print preview; Cancel puts back what was in force when the dialog opened. The values and
// their rules live in settings/PrefValues.h; this file only holds the window.

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <functional>

#include "settings/PrefValues.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;

class TFPref : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 44;
    static constexpr int GeneralHelpContext = 44;
    static constexpr int DisplayHelpContext = 45;
    static constexpr int PrintHelpContext = 46;
    enum Tab { General = 0, Display = 1, Printing = 2 };

    explicit TFPref(QWidget* parent = nullptr);   // FormCreate
    ~TFPref() override;                           // FormDestroy

    // Fills the three tabs from the settings and clears the change marks (FormActivate); run
    // when the dialog is first shown.
    void FormActivate();

    // The tab values as the controls hold them, and the controls from values.
    TPrefGeneral GeneralValues() const;
    TPrefDisplay DisplayValues() const;
    TPrefPrint PrintValues() const;
    void ShowGeneral(const TPrefGeneral& values);
    void ShowDisplay(const TPrefDisplay& values);
    void ShowPrint(const TPrefPrint& values);

    // Change marks.
    bool GeneralChanged = false;
    bool DisplayChanged = false;
    bool PrintChanged = false;

    // How the dialog asks for a font, a colour and a WAVE file; tests replace them. Each
    // answers false (or an empty name) when the user cancelled.
    std::function<bool(TMyFont&)> ChooseFont;
    std::function<bool(int32_t&)> ChooseColour;
    std::function<QString()> ChooseWaveFile;

    // --- controls ---
    QTabWidget* PageControle = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    std::array<QToolButton*, 3> BT_Aide{};

    // General.
    QRadioButton* Music_LB = nullptr;
    QRadioButton* Music_WAV = nullptr;
    QRadioButton* Music_Rien = nullptr;
    QLineEdit* Music_File = nullptr;
    QPushButton* BT_Ouvrir = nullptr;
    QRadioButton* ScrollingScreen = nullptr;
    QRadioButton* ScrollingLine = nullptr;
    QSlider* MetronomeVolume2 = nullptr;
    QCheckBox* DifferentMetronomeFirstSound = nullptr;
    QCheckBox* PlayEffects = nullptr;
    QCheckBox* PlayRepeats = nullptr;
    QCheckBox* ExportEffects = nullptr;
    QCheckBox* ExportRepeats = nullptr;
    QCheckBox* UseRMTF = nullptr;
    QCheckBox* AlwaysAddBass = nullptr;
    QCheckBox* NoteFollowingRectangle = nullptr;
    QCheckBox* NoteFollowingTriangle = nullptr;
    QCheckBox* NoteFollowingColor = nullptr;
    QCheckBox* AutoBackup = nullptr;
    QComboBox* AutoBackupEvery = nullptr;
    QCheckBox* NoUndoRedo = nullptr;
    QCheckBox* LimitBend = nullptr;
    QPushButton* GeneralDefault = nullptr;

    // Display.
    std::array<QLineEdit*, TPrefDisplay::EditCount> DisplayEdits{};
    std::array<QCheckBox*, 7> DisplayChecks{};
    std::array<QRadioButton*, 3> TypeDiagButtons{};
    // Image1, Image2, Image12: the pictures of the three kinds of diagram; a click on one checks
    // its radio button.
    std::array<QLabel*, 3> DiagramPictures{};
    QSlider* CoefPAff = nullptr;
    QSlider* CoefEspAff = nullptr;
    std::array<QPushButton*, ScreenFontCount> DisplayFontButtons{};   // nullptr for FontSign
    std::array<QLabel*, ScreenFontCount> DisplayFontSamples{};        // nullptr for FontSign
    std::array<QPushButton*, 7> ColourButtons{};
    std::array<QFrame*, 7> ColourSamples{};
    QPushButton* DisplayDefault = nullptr;
    std::array<QPushButton*, 3> DisplayUser{};
    std::array<QPushButton*, 3> SaveDisplayUser{};
    QPushButton* BT_Look = nullptr;

    // Printing.
    std::array<QLineEdit*, TPrefPrint::EditCount> PrintEdits{};
    QRadioButton* FullPage_Prt = nullptr;
    QRadioButton* SelectedArea_Prt = nullptr;
    QCheckBox* Center_Prt = nullptr;
    QCheckBox* TracerCadre_Prt = nullptr;
    std::array<QSlider*, 8> PrintTracks{};
    QSlider* CoefEspAff_Prt = nullptr;
    QSlider* CoefPAff_Prt = nullptr;
    std::array<QPushButton*, PrintFontCount> PrintFontButtons{};      // nullptr for FontSign_Prt
    std::array<QLabel*, PrintFontCount> PrintFontSamples{};           // nullptr for FontSign_Prt
    std::array<QCheckBox*, 12> PrintChecks{};
    QComboBox* ForceNbBars_Prt = nullptr;
    QCheckBox* BlackBlocks = nullptr;
    QPushButton* PrintDefault = nullptr;
    std::array<QPushButton*, 3> PrintUser{};
    std::array<QPushButton*, 3> SavePrintUser{};
    QPushButton* BT_Look_Prt = nullptr;

public slots:
    void BT_OKClick();
    void BT_LookClick();
    void BT_Look_PrtClick();
    void GeneralDefaultClick();
    void DisplayDefaultClick();
    void PrintDefaultClick();
    void DisplayUserClick(int style);        // 1..3
    void SaveDisplayUserClick(int style);
    void PrintUserClick(int style);
    void SavePrintUserClick(int style);
    void BT_OuvrirClick();
    void ModifierDisplayFont(int role);
    void ModifierColour(int role);
    void ModifierPrintFont(int role);
    void UpdateAreaControls();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildGeneralTab();
    void BuildDisplayTab();
    void BuildPrintTab();
    void ApplyLanguage();
    void FillEmptyEditControls();
    void ShowDisplayFontSample(int role);
    void ShowColourSample(int role);
    void ShowPrintFontSample(int role);
    void MarkGeneral();
    void MarkDisplay();
    void MarkPrint();
    void UpdateMusicFileControls();

    std::array<TMyFont, ScreenFontCount> displayFonts_;
    std::array<int32_t, 7> colours_{};
    std::array<TMyFont, PrintFontCount> printFonts_;
    cPrefSnapshot opened_;
    bool filling_ = false;
    bool activated_ = false;
    bool displayApplied_ = false;      // Look applied display values
    bool printApplied_ = false;        // Preview applied print values
};

// Options_Preferences and the print preview's setup button: the preferences, shown modally on
// the given tab; true when they closed with OK. Tests install a handler that drives the dialog
// instead of showing it modally (it answers the dialog's result).
bool OpenPreferences(TFPref::Tab tab = TFPref::General, QWidget* parent = nullptr);

// The picture of diagram kind 1 (large), 2 (medium) or 3 (small) on the display tab: a chord
// drawn by the painter that the score uses for that kind.
QImage DiagramTypePicture(int type);
using PreferencesHandler = std::function<int(TFPref&)>;
PreferencesHandler SetPreferencesHandler(PreferencesHandler handler);
