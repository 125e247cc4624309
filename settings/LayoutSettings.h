#pragma once
// Layout parameter sets: how the score looks on screen (TParamEcran) and on paper
// (TZoneImpression). Of each there is the set in use and three user styles; all eight are read
// from the settings file at start and written back at exit (LoadConfig / SaveConfig), each from
// its own section. The fonts of the sets are live in the font holders (settings/FontHolders.h);
// the TMyFont records only carry them between the file and the holders.

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

class IniFile;

// One font setting. INI keys: a role prefix followed by "_Name", "_Size", "_Bold", "_Italic",
// "_Col".
struct TMyFont {
    QString Name;
    int32_t Size = 8;          // points
    bool Bold = false;
    bool Italic = false;
    int32_t Col = 0;           // Windows colour value 0x00BBGGRR

    bool operator==(const TMyFont&) const = default;
};

// Screen layout set. Distances in screen pixels.
struct TParamEcran {
    double CoefPImp = 1.5;             // proportional spacing factor; stored as ten times the value
    int32_t CoefEspAff = 5;            // spacing coefficient of the beats
    TMyFont FontNotes;                 // fret numbers and notes
    TMyFont FontAcc;                   // chord names
    TMyFont FontTxt;                   // beat texts
    TMyFont FontSign;                  // time and key signatures
    TMyFont FontNum;                   // bar numbers
    TMyFont FontRenv;                  // repeat and ending marks
    TMyFont FontLyrics;                // lyrics
    int32_t EspPortees = 100;          // staff spacing
    int32_t RowHeight = 0;             // derived by the view, not stored
    int32_t EspLignes = 10;            // distance between two string lines
    int32_t MargeGaucheLignes = 15;
    int32_t MargeDroiteLignes = 15;
    // Track-block geometry, derived by the view for each track; not stored.
    uint8_t TabAboveStaff = 0;
    int32_t TabBlockHeight = 0;
    int32_t StaffBlockHeight = 0;
    int32_t TrackBlockHeight = 0;
    int32_t TabTop = 0;
    int32_t TabBottom = 0;
    int32_t TabRhythmY = 0;
    int32_t TabBelowY = 0;
    int32_t StaffTop = 0;
    int32_t StaffBottom = 0;
    int32_t StaffStepBase = 0;
    int32_t EspDiagAc = 25;            // chord diagrams above the bar
    int32_t EspNomAc = 18;             // chord names
    int32_t EspTexte = 31;             // beat texts
    bool AffDiag = true;
    bool AffChordsName = true;
    bool AffTxt = true;
    bool AffEff = true;
    bool AffRyt = true;
    bool AffNum = true;
    bool AffListChord = true;          // kept and edited; the screen drawing does not use it
    int32_t ColDiag = 0;
    int32_t ColLines = 0x808080;
    int32_t ColRythm = 0;
    int32_t ColEff = 0;
    int32_t ColBackG = 0xFFFFFF;
    int32_t ColBadBar = 255;
    int32_t ColSelect = 0x808080;
    int32_t TypeDiag = 3;              // chord diagram drawing style
    int32_t EpCroches = 2;             // thickness of beams under the tablature
};

// Fixed measures of the print drawing, in layout millimetres; PreparePrintMetrics
// (render/PrintLayout.h) stores them before every print and preview.
struct TPrintMetrics {
    double TrackBaseHeight = 30;       // part of every track's height; page-fit allowance
    double StringGap = 2.75;           // between tablature string lines
    double NotationExtraHeight = 40;   // added to a track's height with the standard staff
    double StaffOffset = 40;           // first string line to the staff's top line
    double StaffLineGap = 2;           // between staff lines
    double StaffPositionBase = 78;     // y offset of staff position 0
    double StaffLineWeight = 0.1;      // string, staff and ledger lines
    double ThinBarLine = 0.15;
    double ThickBarLine = 0.8;
    double BarLineGap = 0.5;           // between the two lines of a double bar line
    double RepeatDotRadius = 0.5;
    double StaffRepeatDotRadius = 0.3;
    double RepeatDotDistance = 1.0;
    double RepeatCountRise = 3;
    double EndingBracketPen = 0.2;
    double EndingBracketHeight = 4;
    double EndingBracketLength = 10;
    double SignatureOffset = 1.5;
    double FirstBarHead = 2;
    double RepeatHead = 3.5;
    double SignatureRoom = 3.5;
    double LastBarTail = 2;
    double RepeatTail = 3.5;
    double FretGapMargin = 0.3;
    double RhythmLineOffset = 4;
    double BeamThickness = 0.5;
    double BeamPitch = 1;
    double BeamStub = 2;
    double StemWidth = 0.15;
    double StemGap = 0.2;
    double ShortStem = 2;
    double RhythmDotDistance = 1;
    double RhythmDotRadius = 0.25;
    double NoteStaffDotRadius = 0.25;
    double LinePen = 0.15;
    double BendPen = 0.15;
    double TiePen = 0.2;
    double TieDepth = 1.5;
    double UnderRhythmGap = 1;
    double TupletPen = 0.2;
    double EffectMarkRise = 3.5;
    double TremoloBarPen = 0.2;
    double ChordDiagramUnit = 1.6;
    double DiagramLift = 8.5;
    double NameLift = 6.8;
    double TextLift = 9.8;
};

// Print layout set. Distances in millimetres unless said otherwise.
struct TZoneImpression {
    double CoefPImp = 1.5;             // stored as ten times the value
    TMyFont FontTitle_Prt;
    TMyFont FontAuteur_Prt;
    TMyFont FontComment_Prt;
    TMyFont FontNumPage_Prt;
    TMyFont FontNotes_Prt;
    TMyFont FontAcc_Prt;
    TMyFont FontTxt_Prt;
    TMyFont FontSign_Prt;              // kept and edited; the print drawing does not use it
    TMyFont FontAccDiag_Prt;
    TMyFont FontRenv_Prt;
    TMyFont FontLyrics_Prt;
    double MargeGaucheLignes = 10;     // stored as integers (rounded)
    double MargeDroiteLignes = 10;
    double MargeHautePart = 15;
    double MargeBassePart = 10;
    bool FullPage = true;
    double Largeur_Prt = 100;          // print area when FullPage is off
    double Hauteur_Prt = 100;
    bool Center_Prt = true;
    bool TracerCadre_Prt = true;
    int32_t GlobalProportions_Prt = 0;
    int32_t ChordSize_Prt = 0;
    int32_t EspPortees_Prt = 0;
    int32_t CoefEspAff_Prt = 5;
    int32_t EspDiagAc_Prt = 0;
    int32_t EspNomAc_Prt = 0;
    int32_t EspTexte_Prt = 0;
    int32_t Esp_Titre_Auteur_Prt = 0;
    int32_t Esp_Auteur_Tab_Prt = 0;
    bool AffTitre_Prt = true;
    bool AffAuteur_Prt = true;
    bool AffComment_Prt = true;
    bool AffTriplet_Prt = true;
    bool AffNumP_Prt = true;
    bool AffNum_Prt = true;
    bool AffDiag_Prt = true;
    bool AffChordsName_Prt = true;
    bool AffListChord_Prt = true;
    bool AffTxt_Prt = true;
    bool AffEff_Prt = true;
    bool AffRyt_Prt = true;

    // Run-time fields of the print layout; not stored.
    double PxPerMm = 0;                // device pixels per layout millimetre of the canvas in use
    double Proportion = 1;             // global scale from GlobalProportions_Prt
    double Zoom = 1;                   // extra factor on every font size
    int32_t CurBar = 0;                // bar being drawn
    double CurY = 0;                   // page cursor (mm)
    uint8_t IsPreview = 0;             // 1 in the print preview
    std::vector<double> WidthTable;    // minimum beat width (mm) by duration code
    double BeatUnit = 0;
    double BarLeadWidth = 0;
    double BarTrailWidth = 0;
    double ChordListHeight = 0;
    int32_t ForceNbBars = 0;           // 0 = fill lines by width; 1..20 bars per line
    bool PreviewFitPending = false;    // the preview fits its zoom to the window once
    double PxPerMmX = 0;               // the same along the x axis (devices may differ per axis)
    TPrintMetrics Metrics;             // fixed measures of the print drawing
};

// The four sets of each kind.
extern TParamEcran ScreenSettings;
extern TParamEcran ScreenSettingsUser1;
extern TParamEcran ScreenSettingsUser2;
extern TParamEcran ScreenSettingsUser3;
extern TZoneImpression PrintSettings;
extern TZoneImpression PrintSettingsUser1;
extern TZoneImpression PrintSettingsUser2;
extern TZoneImpression PrintSettingsUser3;

// Set 0 is the set in use, 1..3 the user styles.
TParamEcran& ScreenSet(int index);
TZoneImpression& PrintSet(int index);
// "ParamEcran", "ParamEcran_US1" ..; "ParamImp", "ParamImp_US1" ..
QString ScreenSection(int index);
QString PrintSection(int index);
// "", "_US1", "_US2", "_US3": the ending of the font holders of a set.
QString StyleSuffix(int index);

// Role names of the fonts, in the order of the records (also the holder names of set 0).
inline constexpr int ScreenFontCount = 7;
inline constexpr int PrintFontCount = 11;
extern const char* const ScreenFontRoles[ScreenFontCount];
extern const char* const PrintFontRoles[PrintFontCount];
TMyFont& ScreenFont(TParamEcran& set, int role);
const TMyFont& ScreenFont(const TParamEcran& set, int role);
TMyFont& PrintFont(TZoneImpression& set, int role);
const TMyFont& PrintFont(const TZoneImpression& set, int role);

// The values a set takes when its keys are missing; they are also the factory values of the
// preferences. The user screen styles differ in their line margins (38) and line colour (0).
TParamEcran ScreenSettingsDefaults(bool userStyle);
TZoneImpression PrintSettingsDefaults();

// Reads one set from its section; every missing key gives the default of that field.
void ReadScreenSettings(const IniFile& ini, int index, TParamEcran& set);
// Reads one print set; set 0 also reads "BlackBlocks" into *blackBlocks when given.
void ReadPrintSettings(const IniFile& ini, int index, TZoneImpression& set, bool* blackBlocks = nullptr);
// Writes one set into its section; the fonts come from the font holders once they have been
// applied, before that from the records. Print set 0 writes "BlackBlocks" first.
void WriteScreenSettings(IniFile& ini, int index, const TParamEcran& set);
void WritePrintSettings(IniFile& ini, int index, const TZoneImpression& set, bool blackBlocks = false);

// Real values of the sets as integers in the file: round(value × scale), halves to even,
// limited to the 32-bit range.
int32_t StoredReal(double value, double scale = 1.0);

// Windows colour values (0x00BBGGRR) and Qt colours.
QColor WinColorToQColor(int32_t col);
int32_t QColorToWinColor(const QColor& color);
