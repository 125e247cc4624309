#pragma once
// What the preferences dialog (TFPref, settings/DlgPref.h) shows and edits, without widgets:
// the values of its three tabs as the controls hold them (edits as text, track bars as
// positions, fonts as TMyFont records), how they are read from the settings, the layout sets
// and the font holders, how they are written back, the factory values, the three user styles,
// and the tabs' change marks. The dialog only moves these values into and out of its controls.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "settings/LayoutSettings.h"

class cConfig;

// The general tab.
struct TPrefGeneral {
    int StartingMusic = 1;            // 1 Lyrabellum, 2 .WAV, 3 nothing; 0 none checked
    QString StartingFile;
    int TypeScrolling = 1;            // 1 screen per screen, 2 staff per staff; 0 none checked
    int MetronomeVolume = 16;         // 0..16
    bool DifferentMetronomeFirstSound = true;
    bool PlayEffects = true;
    bool PlayRepeats = true;
    bool ExportEffects = true;
    bool ExportRepeats = true;
    bool UseRMTF = true;
    bool AlwaysAddBass = false;
    bool NoteFollowingRectangle = true;
    bool NoteFollowingTriangle = true;
    bool NoteFollowingColor = true;
    bool AutoBackup = true;
    QString AutoBackupEvery = QStringLiteral("10");   // the text of the chosen list item
    bool NoUndoRedo = false;
    bool LimitBend = false;

    bool operator==(const TPrefGeneral&) const = default;
};

// The display tab.
struct TPrefDisplay {
    // Edits: MargeGaucheLignes, MargeDroiteLignes, EspLignes, EspPortees, EspDiagAc, EspNomAc,
    // EspTexte, EpCroches.
    static constexpr int EditCount = 8;
    std::array<QString, EditCount> Edits;
    std::array<TMyFont, ScreenFontCount> Fonts;   // FontNotes .. FontLyrics
    // AffNum, AffDiag, AffChordsName, AffTxt, AffEff, AffRyt, AffListChord.
    std::array<bool, 7> Checks{};
    // ColDiag, ColLines, ColRythm, ColEff, ColBackG, ColBadBar, ColSelect.
    std::array<int32_t, 7> Colours{};
    int CoefPAff = 15;                // track bar 10..20 (proportions times ten)
    int CoefEspAff = 5;               // track bar 0..10
    int TypeDiag = 3;                 // 1..3

    bool operator==(const TPrefDisplay&) const = default;
};

// The printing tab.
struct TPrefPrint {
    // Edits: MargeHautePart_Prt, MargeBassePart_Prt, MargeGaucheLignes_Prt,
    // MargeDroiteLignes_Prt, Largeur_Prt, Hauteur_Prt.
    static constexpr int EditCount = 6;
    std::array<QString, EditCount> Edits;
    bool FullPage = true;
    bool Center = true;
    bool TracerCadre = true;
    // GlobalProportions_Prt, ChordSize_Prt, EspPortees_Prt, EspDiagAc_Prt, EspNomAc_Prt,
    // EspTexte_Prt, Esp_Titre_Auteur_Prt, Esp_Auteur_Tab_Prt: -40..40.
    std::array<int, 8> Tracks{};
    int CoefEspAff = 5;               // 0..10
    int CoefPAff = 15;                // 10..20
    std::array<TMyFont, PrintFontCount> Fonts;    // FontTitle_Prt .. FontLyrics_Prt
    // AffTitre_Prt, AffAuteur_Prt, AffComment_Prt, AffTriplet_Prt, AffNumP_Prt, AffNum_Prt,
    // AffDiag_Prt, AffChordsName_Prt, AffListChord_Prt, AffTxt_Prt, AffEff_Prt, AffRyt_Prt.
    std::array<bool, 12> Checks{};
    int ForceNbBars = 0;              // list index: 0 not forced, 1..20
    bool BlackBlocks = false;

    bool operator==(const TPrefPrint&) const = default;
};

// Names of the controls, in the order of the arrays above (also their object names).
extern const char* const DisplayEditNames[TPrefDisplay::EditCount];
extern const int DisplayEditLengths[TPrefDisplay::EditCount];
extern const char* const DisplayCheckNames[7];
extern const char* const ColourNames[7];
extern const char* const PrintEditNames[TPrefPrint::EditCount];
extern const char* const PrintTrackNames[8];
extern const char* const PrintCheckNames[12];

// The items of the backup list and of the forced-bars list.
QStringList AutoBackupItems();          // "5", "10", "25", "50"
QStringList ForceNbBarsItems();         // "", "1" .. "20"

// The listed backup interval nearest to a stored one (the smaller on a tie), as its text.
QString NearestAutoBackupItem(int32_t every);

// The general tab from the settings, and back (ApplyGeneral).
TPrefGeneral ReadGeneral(const cConfig& config);
void ApplyGeneral(const TPrefGeneral& values, cConfig& config);
TPrefGeneral GeneralFactory();

// The display tab from a screen set and its font holders (set 0 the set in use, 1..3 the user
// styles), and back (ApplyDisplay writes the set in use; a style save writes a style).
TPrefDisplay ReadDisplay(int setIndex);
void WriteDisplay(const TPrefDisplay& values, int setIndex);
TPrefDisplay DisplayFactory();

// The printing tab from a print set and its holders, and back. ForceNbBars and BlackBlocks go
// with the set in use only (styles keep neither); writing set 0 also recomputes the print
// spacing.
TPrefPrint ReadPrint(int setIndex, const cConfig* config);
void WritePrint(const TPrefPrint& values, int setIndex, cConfig* config);
TPrefPrint PrintFactory();

// Puts the OK-time texts into the numeric edits that are empty (FillEmptyEdits).
void FillEmptyEdits(TPrefDisplay& display, TPrefPrint& print);

// The values of one numeric edit read as a number (empty or garbage reads as 0).
int EditInt(const QString& text);
double EditReal(const QString& text);

// A font as the sample label shows it: the face name and the sample text of its role.
QString FontSampleText(const TMyFont& font, bool digits);

// What was in force when the dialog opened: the screen and print sets in use, their font
// holders and BlackBlocks. Cancel puts them back after Look or Preview applied values.
class cPrefSnapshot {
public:
    void Take(const cConfig* config);
    void Restore(cConfig* config) const;

private:
    TParamEcran screen_;
    TZoneImpression print_;
    std::array<TMyFont, ScreenFontCount> screenFonts_;
    std::array<TMyFont, PrintFontCount> printFonts_;
    bool blackBlocks_ = false;
};

// The refresh of the score after display values were applied (OK with a display change, and
// Look): twice the selection is cleared, the view forced to repaint, the cursor track relaid
// and the song's view refreshed; then the overview grid, its header and the mixer's selection.
void RefreshScoreAfterDisplayChange();
