/*
 * Holds the eight layout sets: the screen and print sets in use plus three user styles of each. It
 * also holds their defaults and their reading and writing in the settings file. The non-font
 * fields are listed in tables of member pointers that both the read and the write routines walk,
 * so a field added to a table is both read and written. Fonts go through role tables in the same
 * order as the font holders. When writing, fonts come from the holders once ApplyConfigFonts has
 * run, so edits made through the holders are what gets saved.
 */
#include "settings/LayoutSettings.h"

#include "platform/IniFile.h"
#include "settings/FontHolders.h"

#include <cmath>
#include <limits>

// The globals start from the defaults, so they hold usable values before any settings file is
// read; the user styles take the user-style defaults.
TParamEcran ScreenSettings = ScreenSettingsDefaults(false);
TParamEcran ScreenSettingsUser1 = ScreenSettingsDefaults(true);
TParamEcran ScreenSettingsUser2 = ScreenSettingsDefaults(true);
TParamEcran ScreenSettingsUser3 = ScreenSettingsDefaults(true);
TZoneImpression PrintSettings = PrintSettingsDefaults();
TZoneImpression PrintSettingsUser1 = PrintSettingsDefaults();
TZoneImpression PrintSettingsUser2 = PrintSettingsDefaults();
TZoneImpression PrintSettingsUser3 = PrintSettingsDefaults();

const char* const ScreenFontRoles[ScreenFontCount] = {
    "FontNotes", "FontAcc", "FontTxt", "FontSign", "FontNum", "FontRenv", "FontLyrics",
};

const char* const PrintFontRoles[PrintFontCount] = {
    "FontTitle_Prt", "FontAuteur_Prt", "FontComment_Prt", "FontNumPage_Prt", "FontNotes_Prt",
    "FontAcc_Prt", "FontTxt_Prt", "FontSign_Prt", "FontAccDiag_Prt", "FontRenv_Prt", "FontLyrics_Prt",
};

namespace {

// Builds a record from literal values; the face name is taken as Latin-1.
TMyFont Font(const char* name, int size, bool bold, bool italic, int32_t col)
{
    TMyFont f;
    f.Name = QString::fromLatin1(name);
    f.Size = size;
    f.Bold = bold;
    f.Italic = italic;
    f.Col = col;
    return f;
}

// The print defaults do not depend on the set, so one copy serves every ReadPrintSettings call.
const TZoneImpression kPrintDefaults = PrintSettingsDefaults();

// Non-font keys of the two kinds of set, each with its field; reals have a scale.
struct ScreenInt { const char* key; int32_t TParamEcran::*field; };
struct ScreenBool { const char* key; bool TParamEcran::*field; };
struct PrintInt { const char* key; int32_t TZoneImpression::*field; };
struct PrintBool { const char* key; bool TZoneImpression::*field; };
struct PrintReal { const char* key; double TZoneImpression::*field; };

// Each entry pairs a settings-file key with the member it fills. Reading and writing walk the same
// table, so a key is read into the same field it is written from.
const ScreenInt kScreenInts[] = {
    {"MargeGaucheLignes", &TParamEcran::MargeGaucheLignes},
    {"MargeDroiteLignes", &TParamEcran::MargeDroiteLignes},
    {"EspLignes", &TParamEcran::EspLignes},
    {"EspPortees", &TParamEcran::EspPortees},
    {"EspDiagAc", &TParamEcran::EspDiagAc},
    {"EspNomAc", &TParamEcran::EspNomAc},
    {"EspTexte", &TParamEcran::EspTexte},
    {"EpCroches", &TParamEcran::EpCroches},
};
const ScreenBool kScreenFlags[] = {
    {"AffDiag", &TParamEcran::AffDiag},
    {"AffChordsName", &TParamEcran::AffChordsName},
    {"AffTxt", &TParamEcran::AffTxt},
    {"AffEff", &TParamEcran::AffEff},
    {"AffRyt", &TParamEcran::AffRyt},
    {"AffNum", &TParamEcran::AffNum},
    {"AffListChord", &TParamEcran::AffListChord},
};
const ScreenInt kScreenColours[] = {
    {"ColDiag", &TParamEcran::ColDiag},
    {"ColLines", &TParamEcran::ColLines},
    {"ColRythm", &TParamEcran::ColRythm},
    {"ColEff", &TParamEcran::ColEff},
    {"ColBackG", &TParamEcran::ColBackG},
    {"ColBadBar", &TParamEcran::ColBadBar},
    {"ColSelect", &TParamEcran::ColSelect},
};
const ScreenInt kScreenTail[] = {
    {"CoefEspAff", &TParamEcran::CoefEspAff},
    {"TypeDiag", &TParamEcran::TypeDiag},
};

// Margins and page size are doubles but are read with scale 1.0, so the file keeps them as whole
// numbers.
const PrintReal kPrintMargins[] = {
    {"MargeHautePart", &TZoneImpression::MargeHautePart},
    {"MargeBassePart", &TZoneImpression::MargeBassePart},
    {"MargeGaucheLignes", &TZoneImpression::MargeGaucheLignes},
    {"MargeDroiteLignes", &TZoneImpression::MargeDroiteLignes},
};
const PrintReal kPrintArea[] = {
    {"Largeur_Prt", &TZoneImpression::Largeur_Prt},
    {"Hauteur_Prt", &TZoneImpression::Hauteur_Prt},
};
const PrintBool kPrintAreaFlags[] = {
    {"Center_Prt", &TZoneImpression::Center_Prt},
    {"TracerCadre_Prt", &TZoneImpression::TracerCadre_Prt},
};
const PrintInt kPrintInts[] = {
    {"GlobalProportions_Prt", &TZoneImpression::GlobalProportions_Prt},
    {"ChordSize_Prt", &TZoneImpression::ChordSize_Prt},
    {"EspPortees_Prt", &TZoneImpression::EspPortees_Prt},
    {"EspDiagAc_Prt", &TZoneImpression::EspDiagAc_Prt},
    {"EspNomAc_Prt", &TZoneImpression::EspNomAc_Prt},
    {"EspTexte_Prt", &TZoneImpression::EspTexte_Prt},
    {"Esp_Titre_Auteur_Prt", &TZoneImpression::Esp_Titre_Auteur_Prt},
    {"Esp_Auteur_Tab_Prt", &TZoneImpression::Esp_Auteur_Tab_Prt},
    {"CoefEspAff_Prt", &TZoneImpression::CoefEspAff_Prt},
};
const PrintBool kPrintFlags[] = {
    {"AffTitre_Prt", &TZoneImpression::AffTitre_Prt},
    {"AffAuteur_Prt", &TZoneImpression::AffAuteur_Prt},
    {"AffComment_Prt", &TZoneImpression::AffComment_Prt},
    {"AffTriplet_Prt", &TZoneImpression::AffTriplet_Prt},
    {"AffNumP_Prt", &TZoneImpression::AffNumP_Prt},
    {"AffNum_Prt", &TZoneImpression::AffNum_Prt},
    {"AffDiag_Prt", &TZoneImpression::AffDiag_Prt},
    {"AffChordsName_Prt", &TZoneImpression::AffChordsName_Prt},
    {"AffListChord_Prt", &TZoneImpression::AffListChord_Prt},
    {"AffTxt_Prt", &TZoneImpression::AffTxt_Prt},
    {"AffEff_Prt", &TZoneImpression::AffEff_Prt},
    {"AffRyt_Prt", &TZoneImpression::AffRyt_Prt},
};

QString Key(const char* name)
{
    return QString::fromLatin1(name);
}

// Each font takes five keys: the role name followed by _Name, _Size, _Bold, _Italic and _Col, for
// example FontNotes_Size. Each missing key falls back on its own to the same field of def.
TMyFont ReadFont(const IniFile& ini, const QString& section, const QString& prefix, const TMyFont& def)
{
    TMyFont f;
    f.Name = ini.ReadString(section, prefix + QStringLiteral("_Name"), def.Name);
    f.Size = ini.ReadInteger(section, prefix + QStringLiteral("_Size"), def.Size);
    f.Bold = ini.ReadBool(section, prefix + QStringLiteral("_Bold"), def.Bold);
    f.Italic = ini.ReadBool(section, prefix + QStringLiteral("_Italic"), def.Italic);
    f.Col = ini.ReadInteger(section, prefix + QStringLiteral("_Col"), def.Col);
    return f;
}

void WriteFont(IniFile& ini, const QString& section, const QString& prefix, const TMyFont& f)
{
    ini.WriteString(section, prefix + QStringLiteral("_Name"), f.Name);
    ini.WriteInteger(section, prefix + QStringLiteral("_Size"), f.Size);
    ini.WriteBool(section, prefix + QStringLiteral("_Bold"), f.Bold);
    ini.WriteBool(section, prefix + QStringLiteral("_Italic"), f.Italic);
    ini.WriteInteger(section, prefix + QStringLiteral("_Col"), f.Col);
}

// The font to save for a role: the holder's once the holders carry the settings.
TMyFont SavedFont(const QString& holderName, const TMyFont& record)
{
    // Before ApplyConfigFonts the holders carry no settings, so the record is saved; a name with
    // no holder also falls back to the record.
    if (FontHolders.Applied)
        if (const TFontHolder* holder = FontHolders.Find(holderName))
            return holder->ToMyFont();
    return record;
}

double ReadReal(const IniFile& ini, const QString& section, const QString& key, double def, double scale)
{
    // The default goes through StoredReal, so a missing key reads back as the default rounded to
    // the scale's step, not as the exact default.
    return ini.ReadInteger(section, key, StoredReal(def, scale)) / scale;
}

} // namespace

TParamEcran ScreenSettingsDefaults(bool userStyle)
{
    TParamEcran p;
    p.FontNotes = Font("Arial", 8, true, false, 0);
    p.FontAcc = Font("Arial", 8, true, false, 0);
    p.FontTxt = Font("Arial", 8, false, true, 0);
    p.FontSign = Font("Arial", 12, true, false, 0);
    p.FontNum = Font("Small Fonts", 7, false, false, 255);
    p.FontRenv = Font("Arial", 9, true, true, 0);
    p.FontLyrics = Font("Small Fonts", 7, false, false, 0);
    // Within this function, user styles differ from the in-use screen set only in these margins
    // and the line colour; their fonts are the same.
    if (userStyle) {
        p.MargeGaucheLignes = 38;
        p.MargeDroiteLignes = 38;
        p.ColLines = 0;
    }
    return p;
}

TZoneImpression PrintSettingsDefaults()
{
    TZoneImpression p;
    p.FontTitle_Prt = Font("Arial", 20, true, false, 0);
    p.FontAuteur_Prt = Font("Arial", 10, true, false, 0);
    p.FontComment_Prt = Font("Arial", 10, false, true, 0);
    p.FontNumPage_Prt = Font("Arial", 8, true, true, 0);
    p.FontNotes_Prt = Font("Arial", 9, true, false, 0);
    p.FontAcc_Prt = Font("Arial", 8, true, false, 0);
    p.FontTxt_Prt = Font("Arial", 8, false, true, 0);
    p.FontSign_Prt = Font("Arial", 12, true, false, 0);
    p.FontAccDiag_Prt = Font("Arial", 7, false, false, 0);
    p.FontRenv_Prt = Font("Arial", 9, true, true, 0);
    p.FontLyrics_Prt = Font("Arial", 8, false, false, 0);
    return p;
}

TParamEcran& ScreenSet(int index)
{
    switch (index) {
    case 1: return ScreenSettingsUser1;
    case 2: return ScreenSettingsUser2;
    case 3: return ScreenSettingsUser3;
    // Any index other than 1 to 3, negatives included, gives the in-use set.
    default: return ScreenSettings;
    }
}

TZoneImpression& PrintSet(int index)
{
    switch (index) {
    case 1: return PrintSettingsUser1;
    case 2: return PrintSettingsUser2;
    case 3: return PrintSettingsUser3;
    default: return PrintSettings;
    }
}

QString StyleSuffix(int index)
{
    // Index 0 and any out-of-range index give no suffix, so ScreenSection(0) is "ParamEcran" and
    // ScreenSection(2) is "ParamEcran_US2".
    return index >= 1 && index <= 3 ? QStringLiteral("_US%1").arg(index) : QString();
}

QString ScreenSection(int index)
{
    return QStringLiteral("ParamEcran") + StyleSuffix(index);
}

QString PrintSection(int index)
{
    return QStringLiteral("ParamImp") + StyleSuffix(index);
}

TMyFont& ScreenFont(TParamEcran& set, int role)
{
    // The order here must match ScreenFontRoles and the holder layout, since role r indexes all
    // three; role must be 0 to 6.
    TMyFont* fonts[ScreenFontCount] = {&set.FontNotes, &set.FontAcc, &set.FontTxt, &set.FontSign,
                                       &set.FontNum, &set.FontRenv, &set.FontLyrics};
    return *fonts[role];
}

const TMyFont& ScreenFont(const TParamEcran& set, int role)
{
    // Casts away const only to reuse the lookup; the reference handed back is const again.
    return ScreenFont(const_cast<TParamEcran&>(set), role);
}

TMyFont& PrintFont(TZoneImpression& set, int role)
{
    // Same order as PrintFontRoles; role must be 0 to 10.
    TMyFont* fonts[PrintFontCount] = {&set.FontTitle_Prt, &set.FontAuteur_Prt, &set.FontComment_Prt,
                                      &set.FontNumPage_Prt, &set.FontNotes_Prt, &set.FontAcc_Prt,
                                      &set.FontTxt_Prt, &set.FontSign_Prt, &set.FontAccDiag_Prt,
                                      &set.FontRenv_Prt, &set.FontLyrics_Prt};
    return *fonts[role];
}

const TMyFont& PrintFont(const TZoneImpression& set, int role)
{
    return PrintFont(const_cast<TZoneImpression&>(set), role);
}

int32_t StoredReal(double value, double scale)
{
    // Rounds with the current rounding mode, which by default sends halves to the even neighbour:
    // 0.25 at scale 10 gives 2.5 and so 2, while 0.75 gives 7.5 and so 8.
    const double v = std::nearbyint(value * scale);
    // NaN has no integer form and is stored as 0.
    if (std::isnan(v))
        return 0;
    // Values beyond the int32 range, infinities included, are clamped to its ends instead of
    // overflowing the cast.
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void ReadScreenSettings(const IniFile& ini, int index, TParamEcran& set)
{
    const QString section = ScreenSection(index);
    // Set 0 uses the in-use defaults and sets 1 to 3 use the user-style ones, so a missing margin
    // key in a user style falls back to the user-style margins.
    const TParamEcran def = ScreenSettingsDefaults(index != 0);
    for (const ScreenInt& k : kScreenInts)
        set.*k.field = ini.ReadInteger(section, Key(k.key), def.*k.field);
    for (int r = 0; r < ScreenFontCount; ++r)
        ScreenFont(set, r) = ReadFont(ini, section, Key(ScreenFontRoles[r]), ScreenFont(def, r));
    for (const ScreenBool& k : kScreenFlags)
        set.*k.field = ini.ReadBool(section, Key(k.key), def.*k.field);
    for (const ScreenInt& k : kScreenColours)
        set.*k.field = ini.ReadInteger(section, Key(k.key), def.*k.field);
    // CoefPImp is kept in tenths, so a stored 15 reads back as 1.5.
    set.CoefPImp = ReadReal(ini, section, QStringLiteral("CoefPImp"), def.CoefPImp, 10.0);
    for (const ScreenInt& k : kScreenTail)
        set.*k.field = ini.ReadInteger(section, Key(k.key), def.*k.field);
}

void ReadPrintSettings(const IniFile& ini, int index, TZoneImpression& set, bool* blackBlocks)
{
    const QString section = PrintSection(index);
    const TZoneImpression& def = kPrintDefaults;
    for (const PrintReal& k : kPrintMargins)
        set.*k.field = ReadReal(ini, section, Key(k.key), def.*k.field, 1.0);
    set.FullPage = ini.ReadBool(section, QStringLiteral("FullPage"), def.FullPage);
    for (const PrintReal& k : kPrintArea)
        set.*k.field = ReadReal(ini, section, Key(k.key), def.*k.field, 1.0);
    for (const PrintBool& k : kPrintAreaFlags)
        set.*k.field = ini.ReadBool(section, Key(k.key), def.*k.field);
    for (const PrintInt& k : kPrintInts)
        set.*k.field = ini.ReadInteger(section, Key(k.key), def.*k.field);
    set.CoefPImp = ReadReal(ini, section, QStringLiteral("CoefPImp"), def.CoefPImp, 10.0);
    for (const PrintBool& k : kPrintFlags)
        set.*k.field = ini.ReadBool(section, Key(k.key), def.*k.field);
    // BlackBlocks is read only from the in-use print section. For the user styles, or with no
    // pointer, *blackBlocks is left as it was.
    if (index == 0 && blackBlocks)
        *blackBlocks = ini.ReadBool(section, QStringLiteral("BlackBlocks"), false);
    for (int r = 0; r < PrintFontCount; ++r)
        PrintFont(set, r) = ReadFont(ini, section, Key(PrintFontRoles[r]), PrintFont(def, r));
}

void WriteScreenSettings(IniFile& ini, int index, const TParamEcran& set)
{
    const QString section = ScreenSection(index);
    const QString suffix = StyleSuffix(index);
    for (const ScreenInt& k : kScreenInts)
        ini.WriteInteger(section, Key(k.key), set.*k.field);
    for (int r = 0; r < ScreenFontCount; ++r) {
        const QString role = Key(ScreenFontRoles[r]);
        // The holder name is the role plus the set's suffix, for example FontNotes_US1 for set 1,
        // the same name the holder table was built with. The key prefix in the file stays the bare
        // role.
        WriteFont(ini, section, role, SavedFont(role + suffix, ScreenFont(set, r)));
    }
    for (const ScreenBool& k : kScreenFlags)
        ini.WriteBool(section, Key(k.key), set.*k.field);
    for (const ScreenInt& k : kScreenColours)
        ini.WriteInteger(section, Key(k.key), set.*k.field);
    ini.WriteInteger(section, QStringLiteral("CoefPImp"), StoredReal(set.CoefPImp, 10.0));
    for (const ScreenInt& k : kScreenTail)
        ini.WriteInteger(section, Key(k.key), set.*k.field);
}

void WritePrintSettings(IniFile& ini, int index, const TZoneImpression& set, bool blackBlocks)
{
    const QString section = PrintSection(index);
    const QString suffix = StyleSuffix(index);
    // Only the in-use print section carries BlackBlocks, matching the read side.
    if (index == 0)
        ini.WriteBool(section, QStringLiteral("BlackBlocks"), blackBlocks);
    for (const PrintReal& k : kPrintMargins)
        ini.WriteInteger(section, Key(k.key), StoredReal(set.*k.field));
    ini.WriteBool(section, QStringLiteral("FullPage"), set.FullPage);
    for (const PrintReal& k : kPrintArea)
        ini.WriteInteger(section, Key(k.key), StoredReal(set.*k.field));
    for (const PrintBool& k : kPrintAreaFlags)
        ini.WriteBool(section, Key(k.key), set.*k.field);
    for (const PrintInt& k : kPrintInts)
        ini.WriteInteger(section, Key(k.key), set.*k.field);
    ini.WriteInteger(section, QStringLiteral("CoefPImp"), StoredReal(set.CoefPImp, 10.0));
    for (const PrintBool& k : kPrintFlags)
        ini.WriteBool(section, Key(k.key), set.*k.field);
    for (int r = 0; r < PrintFontCount; ++r) {
        const QString role = Key(PrintFontRoles[r]);
        // Same holder naming as the screen fonts: FontTitle_Prt_US3 for role 0 of set 3.
        WriteFont(ini, section, role, SavedFont(role + suffix, PrintFont(set, r)));
    }
}

QColor WinColorToQColor(int32_t col)
{
    const uint32_t v = static_cast<uint32_t>(col);
    // The low byte is red, the next green and the next blue; the top byte is ignored. So
    // 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t QColorToWinColor(const QColor& color)
{
    // The inverse of WinColorToQColor. Alpha is dropped, and since each channel is 0 to 255 the
    // top byte is always 0.
    return int32_t(uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16));
}
