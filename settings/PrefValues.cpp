/*
 * Converts between the preferences dialog's widget-free values and the program's settings: cConfig
 * for the general tab, and the screen sets, print sets and font holders for the display and
 * printing tabs. Tables of pointers to members, kept in the same order as the exported
 * control-name arrays, let each Read, Write and Factory function loop over edits, checks, colours
 * and tracks by index. Reading turns numbers into edit texts and track positions. Writing parses
 * the texts back, with unreadable text becoming 0, and ignores out-of-range radio choices. When
 * the font holders are applied, they are read in preference to the stored font records and are
 * updated alongside them on writing.
 */
#include "settings/PrefValues.h"

#include <cmath>
#include <cstdlib>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cMesurePiste.h"
#include "model/cPartition.h"
#include "render/PrintLayout.h"
#include "settings/FontHolders.h"
#include "settings/cConfig.h"

// Entry i names the control whose value is kDisplayEditFields[i] and whose empty-edit text is
// kDisplayEmptyTexts[i]; reordering one of these tables means reordering all three.
const char* const DisplayEditNames[TPrefDisplay::EditCount] = {
    "MargeGaucheLignes", "MargeDroiteLignes", "EspLignes", "EspPortees",
    "EspDiagAc",         "EspNomAc",          "EspTexte",  "EpCroches",
};
const int DisplayEditLengths[TPrefDisplay::EditCount] = {3, 3, 2, 3, 3, 3, 3, 1};
const char* const DisplayCheckNames[7] = {"AffNum", "AffDiag", "AffChordsName", "AffTxt",
                                          "AffEff", "AffRyt",  "AffListChord"};
const char* const ColourNames[7] = {"ColDiag", "ColLines", "ColRythm", "ColEff", "ColBackG", "ColBadBar", "ColSelect"};
const char* const PrintEditNames[TPrefPrint::EditCount] = {
    "MargeHautePart_Prt", "MargeBassePart_Prt", "MargeGaucheLignes_Prt",
    "MargeDroiteLignes_Prt", "Largeur_Prt", "Hauteur_Prt",
};
const char* const PrintTrackNames[8] = {
    "GlobalProportions_Prt", "ChordSize_Prt", "EspPortees_Prt",       "EspDiagAc_Prt",
    "EspNomAc_Prt",          "EspTexte_Prt",  "Esp_Titre_Auteur_Prt", "Esp_Auteur_Tab_Prt",
};
const char* const PrintCheckNames[12] = {
    "AffTitre_Prt", "AffAuteur_Prt", "AffComment_Prt",    "AffTriplet_Prt",   "AffNumP_Prt", "AffNum_Prt",
    "AffDiag_Prt",  "AffChordsName_Prt", "AffListChord_Prt", "AffTxt_Prt", "AffEff_Prt",  "AffRyt_Prt",
};

namespace {

// Ascending order; NearestAutoBackupItem scans it from the start and AutoBackupItems lists it in
// this order.
constexpr int kBackupSteps[] = {5, 10, 25, 50};

// Index i is the field behind edit i of TPrefDisplay::Edits; the values are integers, so an edit
// text such as "12.5" reads back as 0 through EditInt.
int32_t TParamEcran::*const kDisplayEditFields[TPrefDisplay::EditCount] = {
    &TParamEcran::MargeGaucheLignes, &TParamEcran::MargeDroiteLignes, &TParamEcran::EspLignes,
    &TParamEcran::EspPortees,        &TParamEcran::EspDiagAc,         &TParamEcran::EspNomAc,
    &TParamEcran::EspTexte,          &TParamEcran::EpCroches,
};
bool TParamEcran::*const kDisplayChecks[7] = {
    &TParamEcran::AffNum, &TParamEcran::AffDiag, &TParamEcran::AffChordsName, &TParamEcran::AffTxt,
    &TParamEcran::AffEff, &TParamEcran::AffRyt,  &TParamEcran::AffListChord,
};
int32_t TParamEcran::*const kColours[7] = {
    &TParamEcran::ColDiag, &TParamEcran::ColLines,  &TParamEcran::ColRythm,  &TParamEcran::ColEff,
    &TParamEcran::ColBackG, &TParamEcran::ColBadBar, &TParamEcran::ColSelect,
};
// Print margins and sizes are doubles, but ReadPrint and PrintFactory show them rounded to whole
// numbers, so a stored 12.6 shows as "13" and is written back as 13.0.
double TZoneImpression::*const kPrintEditFields[TPrefPrint::EditCount] = {
    &TZoneImpression::MargeHautePart,    &TZoneImpression::MargeBassePart, &TZoneImpression::MargeGaucheLignes,
    &TZoneImpression::MargeDroiteLignes, &TZoneImpression::Largeur_Prt,    &TZoneImpression::Hauteur_Prt,
};
int32_t TZoneImpression::*const kPrintTracks[8] = {
    &TZoneImpression::GlobalProportions_Prt, &TZoneImpression::ChordSize_Prt,
    &TZoneImpression::EspPortees_Prt,        &TZoneImpression::EspDiagAc_Prt,
    &TZoneImpression::EspNomAc_Prt,          &TZoneImpression::EspTexte_Prt,
    &TZoneImpression::Esp_Titre_Auteur_Prt,  &TZoneImpression::Esp_Auteur_Tab_Prt,
};
bool TZoneImpression::*const kPrintChecks[12] = {
    &TZoneImpression::AffTitre_Prt,      &TZoneImpression::AffAuteur_Prt,    &TZoneImpression::AffComment_Prt,
    &TZoneImpression::AffTriplet_Prt,    &TZoneImpression::AffNumP_Prt,      &TZoneImpression::AffNum_Prt,
    &TZoneImpression::AffDiag_Prt,       &TZoneImpression::AffChordsName_Prt, &TZoneImpression::AffListChord_Prt,
    &TZoneImpression::AffTxt_Prt,        &TZoneImpression::AffEff_Prt,       &TZoneImpression::AffRyt_Prt,
};

// The texts an emptied edit gets at OK (they differ from some factory values on purpose).
const char* const kDisplayEmptyTexts[TPrefDisplay::EditCount] = {"25", "25", "10", "102", "25", "18", "31", "3"};
const char* const kPrintEmptyTexts[TPrefPrint::EditCount] = {"15", "10", "10", "10", "100", "100"};

// Proportions shown on a track bar: ten times the factor, halves to even.
int TrackOfCoef(double coef)
{
    // Example: a coefficient of 1.25 gives 12.5 and so position 12, which WriteDisplay stores back
    // as 1.2; 1.5 gives 15.
    return int(std::nearbyint(coef * 10.0));
}

// Without applied holders, the stored font record is returned unchanged. Otherwise the holder for
// this set and role is converted, taken from the print holders or the screen holders as print
// says.
TMyFont HolderOrRecord(bool print, int setIndex, int role, const TMyFont& record)
{
    if (!FontHolders.Applied)
        return record;
    return (print ? FontHolders.Print(setIndex, role) : FontHolders.Screen(setIndex, role)).ToMyFont();
}

} // namespace

QStringList AutoBackupItems()
{
    QStringList items;
    for (int step : kBackupSteps)
        items << QString::number(step);
    return items;
}

// The leading empty item takes index 0, meaning not forced, so the index of item n equals the
// ForceNbBars value n.
QStringList ForceNbBarsItems()
{
    QStringList items{QString()};
    for (int i = 1; i <= 20; ++i)
        items << QString::number(i);
    return items;
}

QString NearestAutoBackupItem(int32_t every)
{
    // Because the comparison is strict, the earlier (smaller) step is kept when two steps are
    // equally near. The differences are taken in 64 bits so that extreme stored values cannot
    // overflow. Example: 30 is 5 from 25 and 20 from 50, giving "25".
    int best = kBackupSteps[0];
    for (int step : kBackupSteps)
        if (std::abs(int64_t(step) - every) < std::abs(int64_t(best) - every))
            best = step;
    return QString::number(best);
}

int EditInt(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 12 " reads 12; "", "12a" and values out of int range
    // read 0.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

double EditReal(const QString& text)
{
    bool ok = false;
    // Same rule as EditInt for real numbers: "12.5" stays 12.5 and anything unparsable is 0.0.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// --- general ---

TPrefGeneral ReadGeneral(const cConfig& c)
{
    TPrefGeneral g;
    // A stored value outside 1..2 shows as 0, with no button checked; ApplyGeneral then leaves the
    // stored value alone.
    g.TypeScrolling = c.TypeScrolling == 1 || c.TypeScrolling == 2 ? c.TypeScrolling : 0;
    g.StartingMusic = c.StartingMusic >= 1 && c.StartingMusic <= 3 ? c.StartingMusic : 0;
    g.StartingFile = c.StartingFile;
    g.MetronomeVolume = c.MetronomeVolume;
    g.DifferentMetronomeFirstSound = c.DifferentMetronomeFirstSound;
    g.PlayEffects = c.PlayEffects;
    g.PlayRepeats = c.PlayRepeats;
    g.ExportEffects = c.ExportEffects;
    g.ExportRepeats = c.ExportRepeats;
    g.UseRMTF = c.UseRMTF;
    g.AlwaysAddBass = c.AlwaysAddBass;
    g.NoteFollowingRectangle = c.NoteFollowingRectangle;
    g.NoteFollowingTriangle = c.NoteFollowingTriangle;
    g.NoteFollowingColor = c.NoteFollowingColor;
    g.AutoBackup = c.AutoBackup;
    // A stored interval that is not in the list takes the nearest listed one, so that the list
    // always shows a choice and OK always reads a number.
    g.AutoBackupEvery = NearestAutoBackupItem(c.AutoBackupEvery);
    g.NoUndoRedo = c.NoUndoRedo;
    // LimitBend is not taken from the settings, and ApplyGeneral does not write it back.
    g.LimitBend = false;
    return g;
}

void ApplyGeneral(const TPrefGeneral& g, cConfig& c)
{
    // A 0 choice (none checked) keeps whatever the settings already hold instead of writing 0.
    if (g.TypeScrolling == 1 || g.TypeScrolling == 2)
        c.TypeScrolling = g.TypeScrolling;
    if (g.StartingMusic >= 1 && g.StartingMusic <= 3)
        c.StartingMusic = g.StartingMusic;
    c.StartingFile = g.StartingFile;
    c.MetronomeVolume = g.MetronomeVolume;
    c.DifferentMetronomeFirstSound = g.DifferentMetronomeFirstSound;
    c.PlayEffects = g.PlayEffects;
    c.PlayRepeats = g.PlayRepeats;
    c.ExportEffects = g.ExportEffects;
    c.ExportRepeats = g.ExportRepeats;
    c.UseRMTF = g.UseRMTF;
    c.AlwaysAddBass = g.AlwaysAddBass;
    c.NoUndoRedo = g.NoUndoRedo;
    c.NoteFollowingRectangle = g.NoteFollowingRectangle;
    c.NoteFollowingTriangle = g.NoteFollowingTriangle;
    c.NoteFollowingColor = g.NoteFollowingColor;
    c.AutoBackup = g.AutoBackup;
    // AutoBackupEvery is parsed without trimming; text that is not a number leaves the stored
    // interval unchanged.
    bool ok = false;
    const int every = g.AutoBackupEvery.toInt(&ok);
    if (ok)
        c.AutoBackupEvery = every;
}

// The factory values of the general tab are the member initialisers of TPrefGeneral.
TPrefGeneral GeneralFactory()
{
    return TPrefGeneral{};
}

// --- display ---

TPrefDisplay ReadDisplay(int setIndex)
{
    const TParamEcran& set = ScreenSet(setIndex);
    TPrefDisplay d;
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        d.Edits[size_t(i)] = QString::number(set.*kDisplayEditFields[i]);
    // Fonts come from the holders when they are applied, so that the dialog shows what is in use.
    for (int r = 0; r < ScreenFontCount; ++r)
        d.Fonts[size_t(r)] = HolderOrRecord(false, setIndex, r, ScreenFont(set, r));
    for (int i = 0; i < 7; ++i) {
        d.Checks[size_t(i)] = set.*kDisplayChecks[i];
        d.Colours[size_t(i)] = set.*kColours[i];
    }
    // The track position is ten times CoefPImp, e.g. 1.5 gives 15; WriteDisplay divides by ten
    // again.
    d.CoefPAff = TrackOfCoef(set.CoefPImp);
    d.CoefEspAff = set.CoefEspAff;
    // Out-of-range diagram types show as 0, and WriteDisplay only stores 1..3.
    d.TypeDiag = set.TypeDiag >= 1 && set.TypeDiag <= 3 ? set.TypeDiag : 0;
    return d;
}

void WriteDisplay(const TPrefDisplay& d, int setIndex)
{
    TParamEcran& set = ScreenSet(setIndex);
    // An empty edit is stored as 0 here unless FillEmptyEdits has put its OK-time text in first.
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        set.*kDisplayEditFields[i] = EditInt(d.Edits[size_t(i)]);
    // Both the record and the holder get the font, so a later ReadDisplay, which prefers the
    // holder, sees the same value.
    for (int r = 0; r < ScreenFontCount; ++r) {
        ScreenFont(set, r) = d.Fonts[size_t(r)];
        if (FontHolders.Applied)
            FontHolders.Screen(setIndex, r).Assign(d.Fonts[size_t(r)]);
    }
    for (int i = 0; i < 7; ++i) {
        set.*kDisplayChecks[i] = d.Checks[size_t(i)];
        set.*kColours[i] = d.Colours[size_t(i)];
    }
    set.CoefPImp = d.CoefPAff / 10.0;
    set.CoefEspAff = d.CoefEspAff;
    if (d.TypeDiag >= 1 && d.TypeDiag <= 3)
        set.TypeDiag = d.TypeDiag;
}

TPrefDisplay DisplayFactory()
{
    // Edits, fonts and colours come from the default screen set; the checks, track positions and
    // diagram type are fixed here instead.
    const TParamEcran f = ScreenSettingsDefaults(false);
    TPrefDisplay d;
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        d.Edits[size_t(i)] = QString::number(f.*kDisplayEditFields[i]);
    for (int r = 0; r < ScreenFontCount; ++r)
        d.Fonts[size_t(r)] = ScreenFont(f, r);
    d.Checks.fill(true);
    for (int i = 0; i < 7; ++i)
        d.Colours[size_t(i)] = f.*kColours[i];
    d.CoefPAff = 15;
    d.CoefEspAff = 5;
    d.TypeDiag = 3;
    return d;
}

// --- printing ---

TPrefPrint ReadPrint(int setIndex, const cConfig* config)
{
    const TZoneImpression& set = PrintSet(setIndex);
    TPrefPrint p;
    for (int i = 0; i < TPrefPrint::EditCount; ++i)
        p.Edits[size_t(i)] = QString::number(int(std::nearbyint(set.*kPrintEditFields[i])));
    p.FullPage = set.FullPage;
    p.Center = set.Center_Prt;
    p.TracerCadre = set.TracerCadre_Prt;
    for (int i = 0; i < 8; ++i)
        p.Tracks[size_t(i)] = set.*kPrintTracks[i];
    p.CoefEspAff = set.CoefEspAff_Prt;
    p.CoefPAff = TrackOfCoef(set.CoefPImp);
    for (int r = 0; r < PrintFontCount; ++r)
        p.Fonts[size_t(r)] = HolderOrRecord(true, setIndex, r, PrintFont(set, r));
    for (int i = 0; i < 12; ++i)
        p.Checks[size_t(i)] = set.*kPrintChecks[i];
    // Read from PrintSettings whatever setIndex is, and clamped to the list's 0..20; other values
    // show as 0.
    p.ForceNbBars = PrintSettings.ForceNbBars >= 0 && PrintSettings.ForceNbBars <= 20 ? PrintSettings.ForceNbBars : 0;
    // Without a config, BlackBlocks shows as false.
    p.BlackBlocks = config ? config->BlackBlocks : false;
    return p;
}

void WritePrint(const TPrefPrint& p, int setIndex, cConfig* config)
{
    TZoneImpression& set = PrintSet(setIndex);
    for (int i = 0; i < TPrefPrint::EditCount; ++i)
        set.*kPrintEditFields[i] = EditReal(p.Edits[size_t(i)]);
    set.FullPage = p.FullPage;
    set.Center_Prt = p.Center;
    set.TracerCadre_Prt = p.TracerCadre;
    for (int i = 0; i < 8; ++i)
        set.*kPrintTracks[i] = p.Tracks[size_t(i)];
    set.CoefEspAff_Prt = p.CoefEspAff;
    set.CoefPImp = p.CoefPAff / 10.0;
    for (int r = 0; r < PrintFontCount; ++r) {
        PrintFont(set, r) = p.Fonts[size_t(r)];
        if (FontHolders.Applied)
            FontHolders.Print(setIndex, r).Assign(p.Fonts[size_t(r)]);
    }
    for (int i = 0; i < 12; ++i)
        set.*kPrintChecks[i] = p.Checks[size_t(i)];
    // Only the set in use takes ForceNbBars and BlackBlocks; writing a style leaves both where
    // they are.
    if (setIndex == 0) {
        set.ForceNbBars = p.ForceNbBars;
        if (config)
            config->BlackBlocks = p.BlackBlocks;
    }
    // Called after every write, whichever set was written.
    UpdatePrintSpacing();
}

TPrefPrint PrintFactory()
{
    // ForceNbBars and BlackBlocks keep their member defaults (0 and false); the tracks start at 0,
    // the middle of their -40..40 range.
    const TZoneImpression f = PrintSettingsDefaults();
    TPrefPrint p;
    for (int i = 0; i < TPrefPrint::EditCount; ++i)
        p.Edits[size_t(i)] = QString::number(int(std::nearbyint(f.*kPrintEditFields[i])));
    p.FullPage = true;
    p.Center = true;
    p.TracerCadre = true;
    p.Tracks.fill(0);
    p.CoefEspAff = 5;
    p.CoefPAff = 15;
    for (int r = 0; r < PrintFontCount; ++r)
        p.Fonts[size_t(r)] = PrintFont(f, r);
    p.Checks.fill(true);
    return p;
}

// Only edits whose text is exactly empty are filled; an edit holding spaces keeps them and then
// reads as 0.
void FillEmptyEdits(TPrefDisplay& display, TPrefPrint& print)
{
    for (int i = 0; i < TPrefDisplay::EditCount; ++i)
        if (display.Edits[size_t(i)].isEmpty())
            display.Edits[size_t(i)] = QString::fromLatin1(kDisplayEmptyTexts[i]);
    for (int i = 0; i < TPrefPrint::EditCount; ++i)
        if (print.Edits[size_t(i)].isEmpty())
            print.Edits[size_t(i)] = QString::fromLatin1(kPrintEmptyTexts[i]);
}

QString FontSampleText(const TMyFont& font, bool digits)
{
    return font.Name + (digits ? QStringLiteral(" (0123456789)") : QStringLiteral(" (ABCDEabcde)"));
}

// --- the values in force when the dialog opened ---

void cPrefSnapshot::Take(const cConfig* config)
{
    // Copies whole sets, including their run-time fields; fonts are those of set 0, taken from the
    // holders when applied.
    screen_ = ScreenSettings;
    print_ = PrintSettings;
    for (int r = 0; r < ScreenFontCount; ++r)
        screenFonts_[size_t(r)] = HolderOrRecord(false, 0, r, ScreenFont(ScreenSettings, r));
    for (int r = 0; r < PrintFontCount; ++r)
        printFonts_[size_t(r)] = HolderOrRecord(true, 0, r, PrintFont(PrintSettings, r));
    blackBlocks_ = config ? config->BlackBlocks : false;
}

void cPrefSnapshot::Restore(cConfig* config) const
{
    ScreenSettings = screen_;
    // The print set's run-time fields (page cursor, device scale) belong to whoever prints
    // next; only the stored values go back.
    TZoneImpression restored = print_;
    restored.PxPerMm = PrintSettings.PxPerMm;
    restored.PxPerMmX = PrintSettings.PxPerMmX;
    restored.Zoom = PrintSettings.Zoom;
    restored.IsPreview = PrintSettings.IsPreview;
    restored.PreviewFitPending = PrintSettings.PreviewFitPending;
    PrintSettings = restored;
    // When holders are not applied, the fonts return with the set records copied above.
    if (FontHolders.Applied) {
        for (int r = 0; r < ScreenFontCount; ++r)
            FontHolders.Screen(0, r).Assign(screenFonts_[size_t(r)]);
        for (int r = 0; r < PrintFontCount; ++r)
            FontHolders.Print(0, r).Assign(printFonts_[size_t(r)]);
    }
    if (config)
        config->BlackBlocks = blackBlocks_;
    // Spacing is recomputed from the restored print set, as WritePrint does.
    UpdatePrintSpacing();
}

void RefreshScoreAfterDisplayChange()
{
    // Each of the two passes clears the selection, forces a repaint and relays the cursor track.
    // That track is the cursor cell's Piste, or the track at the cursor's track number when there
    // is no cell.
    for (int pass = 0; pass < 2; ++pass) {
        if (CurrentSong)
            CurrentSong->Selection.Active = false;
        View().ForceRepaint();
        if (CurrentSong) {
            cMesurePiste* cell = CurrentSong->Cursor.Cell;
            View().TrackChanged(cell ? cell->Piste : CurrentSong->TrackAt(CurrentSong->Cursor.TrackNo));
            CurrentSong->RefreshView();
        }
    }
    MainWindow().RefreshOrchestreGrid();
    MainWindow().RepaintOrchestreHeader();
    Midi().MixTableSyncSelected();
}
