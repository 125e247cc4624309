/*
 * Loads and saves the settings file, mostly section "Config". LoadConfig replaces the global
 * Config, builds the language list, loads a language, and then reads keys in a fixed order through
 * the ConfigKey tables. Each table entry pairs a key with a member pointer and a default. Screen,
 * print and chord settings are read last. SaveConfig writes the same tables back in one buffered
 * update, adds values held elsewhere (MIDI ports, panel sizes, the working folder), and then frees
 * Config.
 */
#include "settings/cConfig.h"

#include "model/RecentFiles.h"
#include "model/Services.h"
#include "model/cInformations.h"
#include "platform/AppDir.h"
#include "platform/BuildVariant.h"
#include "platform/IniFile.h"
#include "settings/AppMessageBox.h"
#include "settings/ChordLibrary.h"
#include "settings/HelpFile.h"
#include "settings/LanguageFile.h"
#include "settings/LayoutSettings.h"
#include "settings/TextLookup.h"

#include <QDir>
#include <QFileInfo>

// Null before LoadConfig and again after SaveConfig.
std::unique_ptr<cConfig> Config;
QString LanguageName;
QStringList LanguageNames;
// Read at load, falling back to AppDir when empty; replaced by the current directory at save.
QString WorkingFolder;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kConfig = QStringLiteral("Config");

// One key of section "Config" and the field it fills.
struct ConfigKey {
    // kind picks which of the three member pointers is used; the other two are null.
    enum Kind { Int, Bool, String } kind;
    const char* key;
    int32_t cConfig::*intField;
    bool cConfig::*boolField;
    QString cConfig::*stringField;
    // For a Bool key it holds 0 or 1, as set by B.
    int32_t def;   // default of an integer or boolean key
};

constexpr ConfigKey I(const char* key, int32_t cConfig::*field, int32_t def)
{
    return {ConfigKey::Int, key, field, nullptr, nullptr, def};
}
constexpr ConfigKey B(const char* key, bool cConfig::*field, bool def)
{
    return {ConfigKey::Bool, key, nullptr, field, nullptr, def ? 1 : 0};
}
constexpr ConfigKey S(const char* key, QString cConfig::*field)
{
    return {ConfigKey::String, key, nullptr, nullptr, field, 0};
}

// In the order LoadConfig reads them; "HelpFile" and "LimitBend1".."LimitBend4" are read at
// their marked places, the default song information after "AutoApplyLyrics".
const ConfigKey kKeysBeforeHelp[] = {
    I("BrushDuration", &cConfig::BrushDuration, 4),
    B("EcouterGraceNote", &cConfig::EcouterGraceNote, true),
    B("EcouterBrush", &cConfig::EcouterBrush, true),
    B("EcouterDiagramme", &cConfig::EcouterDiagramme, true),
    B("EcouterGamme", &cConfig::EcouterGamme, true),
    B("ShowLetRingNotes", &cConfig::ShowLetRingNotes, false),
    B("ShowDynamic", &cConfig::ShowDynamic, false),
    B("CleSol", &cConfig::CleSol, true),
    B("CleFA", &cConfig::CleFA, true),
    I("GraceNoteDuration", &cConfig::GraceNoteDuration, 1),
    I("NbColASCII", &cConfig::NbColASCII, 80),
    I("TypeImport", &cConfig::TypeImport, 0),
    I("NbTirets", &cConfig::NbTirets, 3),
    I("SignImpNum", &cConfig::SignImpNum, 3),
    I("SignImpDen", &cConfig::SignImpDen, 2),
    B("JouerPendantSaisie", &cConfig::JouerPendantSaisie, true),
    B("Metronome", &cConfig::Metronome, false),
    B("CountDown", &cConfig::CountDown, false),
    B("AddDiag", &cConfig::AddDiag, true),
    B("ShowDiagFingering", &cConfig::ShowDiagFingering, true),
};
// Read after "HelpFile" and before "LimitBend1" to "LimitBend4".
const ConfigKey kKeysBeforeLimitBend[] = {
    B("VerifyRepeats", &cConfig::VerifyRepeats, false),
    B("CheckDuration", &cConfig::CheckDuration, false),
    I("StartingMusic", &cConfig::StartingMusic, 1),
    S("StartingFile", &cConfig::StartingFile),
    I("TypeScrolling", &cConfig::TypeScrolling, 1),
    I("MetronomeVolume", &cConfig::MetronomeVolume, 16),
    B("DifferentMetronomeFirstSound", &cConfig::DifferentMetronomeFirstSound, true),
    B("PlayEffects", &cConfig::PlayEffects, true),
    B("PlayRepeats", &cConfig::PlayRepeats, true),
    B("ExportEffects", &cConfig::ExportEffects, true),
    B("ExportRepeats", &cConfig::ExportRepeats, true),
    B("UseRMTF", &cConfig::UseRMTF, true),
    B("AlwaysAddBass", &cConfig::AlwaysAddBass, false),
    B("NoteFollowingRectangle", &cConfig::NoteFollowingRectangle, true),
    B("NoteFollowingTriangle", &cConfig::NoteFollowingTriangle, true),
    B("NoteFollowingColor", &cConfig::NoteFollowingColor, true),
    B("NoUndoRedo", &cConfig::NoUndoRedo, false),
};
// Read after the LimitBend keys; the default song information follows them.
const ConfigKey kKeysAfterLimitBend[] = {
    B("PremMidiSetup", &cConfig::PremMidiSetup, true),
    I("DiagSimpleMoyenTout", &cConfig::DiagSimpleMoyenTout, 1),
    B("AutoBackup", &cConfig::AutoBackup, true),
    I("AutoBackupEvery", &cConfig::AutoBackupEvery, 10),
    B("AutoApplyLyrics", &cConfig::AutoApplyLyrics, true),
};
// Read after the default song information.
const ConfigKey kKeysAfterSongInfo[] = {
    I("BTLectureSur", &cConfig::BTLectureSur, 1),
    I("FretBoard_DisplayMode", &cConfig::FretBoard_DisplayMode, 2),
    I("FretBoard_DisplayGammeMode", &cConfig::FretBoard_DisplayGammeMode, 1),
    I("FretBoard_DisplayNom", &cConfig::FretBoard_DisplayNom, 2),
    I("FretBoard_DisplayManche", &cConfig::FretBoard_DisplayManche, 1),
    I("FretBoard_DisplaySens", &cConfig::FretBoard_DisplaySens, 1),
    I("KeyBoard_DisplayMode", &cConfig::KeyBoard_DisplayMode, 2),
    I("WAVEExportQuality", &cConfig::WAVEExportQuality, 0),
    B("StandardNotation", &cConfig::StandardNotation, true),
    B("LB3Buttons", &cConfig::LB3Buttons, false),
    B("XPStyle", &cConfig::XPStyle, true),
};

// The six texts of the default song information.
struct InfoKey { const char* key; QString cInformations::*field; };
const InfoKey kInfoTexts[] = {
    {"Def_Info_Artiste", &cInformations::Artist},
    {"Def_Info_Album", &cInformations::Album},
    {"Def_Info_Auteur", &cInformations::Author},
    {"Def_Info_Copyright", &cInformations::Copyright},
    {"Def_Info_Tab", &cInformations::Tab},
    {"Def_Info_Instructions", &cInformations::Instructions},
};

QString Key(const char* name)
{
    return QString::fromLatin1(name);
}

QString Numbered(const char* name, int i)
{
    return QString::fromLatin1(name) + QString::number(i);
}

// The older build has no "NoUndoRedo" (the option stays off) and shows the played notes in
// colour only when asked to.
bool KeyInThisBuild(const ConfigKey& k)
{
    // The key is skipped both when reading and when writing, so the file's value is neither used
    // nor overwritten.
    return !(OlderBuild() && k.boolField == &cConfig::NoUndoRedo);
}

bool BoolDefault(const ConfigKey& k)
{
    // Affects only a missing key; a value present in the file still wins.
    if (OlderBuild() && k.boolField == &cConfig::NoteFollowingColor)
        return false;
    return k.def != 0;
}

void ReadKeys(const IniFile& ini, cConfig& c, const ConfigKey* keys, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const ConfigKey& k = keys[i];
        if (!KeyInThisBuild(k))
            continue;
        switch (k.kind) {
        case ConfigKey::Int: c.*k.intField = ini.ReadInteger(kConfig, Key(k.key), k.def); break;
        case ConfigKey::Bool: c.*k.boolField = ini.ReadBool(kConfig, Key(k.key), BoolDefault(k)); break;
        // A String key has no default in the table.
        case ConfigKey::String: c.*k.stringField = ini.ReadString(kConfig, Key(k.key)); break;
        }
    }
}

void WriteKeys(IniFile& ini, const cConfig& c, const ConfigKey* keys, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const ConfigKey& k = keys[i];
        if (!KeyInThisBuild(k))
            continue;
        switch (k.kind) {
        case ConfigKey::Int: ini.WriteInteger(kConfig, Key(k.key), c.*k.intField); break;
        case ConfigKey::Bool: ini.WriteBool(kConfig, Key(k.key), c.*k.boolField); break;
        case ConfigKey::String: ini.WriteString(kConfig, Key(k.key), c.*k.stringField); break;
        }
    }
}

// These wrappers take the length of a whole table from its array type.
template <size_t N>
void ReadKeys(const IniFile& ini, cConfig& c, const ConfigKey (&keys)[N]) { ReadKeys(ini, c, keys, N); }
template <size_t N>
void WriteKeys(IniFile& ini, const cConfig& c, const ConfigKey (&keys)[N]) { WriteKeys(ini, c, keys, N); }

void ReadDefaultSongInfo(const IniFile& ini, cInformations& info)
{
    // Each text is cut to cInformations::MaxTextLength characters.
    for (const InfoKey& k : kInfoTexts)
        info.*k.field = ini.ReadString(kConfig, Key(k.key)).left(cInformations::MaxTextLength);
    // A count beyond the keys the section holds cannot be real (a damaged file); the lines
    // read are limited to that many.
    int32_t n = ini.ReadInteger(kConfig, QStringLiteral("Def_Info_NbLNotice"), 0);
    // For example, a count of 1000 in a section of 80 keys reads 80 lines; a negative count reads
    // none.
    n = qBound<int32_t>(0, n, int32_t(ini.ReadSection(kConfig).size()));
    info.Notice.clear();
    for (int i = 1; i <= n; ++i)
        info.Notice << ini.ReadString(kConfig, Numbered("Def_Info_Notice", i));
    info.TripletFeel = ini.ReadBool(kConfig, QStringLiteral("Def_Info_TripletFeel"), false);
}

void WriteDefaultSongInfo(IniFile& ini, const cInformations& info)
{
    for (const InfoKey& k : kInfoTexts)
        ini.WriteString(kConfig, Key(k.key), info.*k.field);
    // The count comes before the lines, which are numbered from 1, matching ReadDefaultSongInfo.
    ini.WriteInteger(kConfig, QStringLiteral("Def_Info_NbLNotice"), int32_t(info.Notice.size()));
    for (int i = 0; i < info.Notice.size(); ++i)
        ini.WriteString(kConfig, Numbered("Def_Info_Notice", i + 1), info.Notice[i]);
    ini.WriteBool(kConfig, QStringLiteral("Def_Info_TripletFeel"), info.TripletFeel);
}

QString NoLanguageText()
{
    return QStringLiteral("No language patch installed (files lbl/*.lbl).\n\n"
                          "Please install at least one patch to start correctly the software.");
}

// Always listed first, in this order, whenever at least one .lbl file exists.
const char* const kFixedLanguages[4] = {"English", "Fran\xc3\xa7" "ais", "Deutsch", "Espa\xc3\xb1" "ol"};

} // namespace

// DefaultSongInfo is always allocated, so LoadConfig and SaveConfig can dereference it.
cConfig::cConfig() : DefaultSongInfo(std::make_unique<cInformations>())
{
    ScreenSettings.AffChordsName = true;
}

cConfig::~cConfig() = default;

QString SettingsFileName()
{
    return AppDir + QStringLiteral("data/Lyra400.ini");
}

void LoadRecentFiles()
{
    const IniFile ini(SettingsFileName());
    RecentFiles.Load(ini);
}

void ReportSettingsWriteError(const QString& message)
{
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), message, MI_Error, MB_OK, MD_OK, 0);
}

void ListLanguagePatches()
{
    // Clears the language texts and the message table along with the names; LoadConfig rebuilds
    // them afterwards.
    LanguageLines.clear();
    MessageTable.clear();
    LanguageNames.clear();
    QStringList fixed;
    for (const char* name : kFixedLanguages)
        fixed << QString::fromUtf8(name);
    LanguageNames = fixed;

    const QDir folder(AppDir + QStringLiteral("lbl"));
    // Hidden files are included; names are sorted ignoring case.
    const QStringList files = folder.entryList({QStringLiteral("*.lbl")}, QDir::Files | QDir::Hidden,
                                               QDir::Name | QDir::IgnoreCase);
    // Without any .lbl file, even the fixed names are dropped, and LoadConfig treats the empty
    // list as no language.
    if (files.isEmpty()) {
        LanguageNames.clear();
        return;
    }
    for (const QString& file : files) {
        // Drops the four-character ".lbl" extension. A fixed name is not listed twice, but the
        // comparison is case-sensitive, so "english.lbl" would add a separate entry.
        const QString name = file.left(file.size() - 4);
        if (!fixed.contains(name))
            LanguageNames << name;
    }
}

bool LoadConfig()
{
    // Each call starts from a new cConfig, and the previous one is discarded.
    Config = std::make_unique<cConfig>();
    cConfig& c = *Config;
    const IniFile ini(SettingsFileName());
    bool ok = true;

    // Read and not used.
    ini.ReadInteger(kGeneral, QStringLiteral("Version"), 0);

    for (int i = 1; i <= 4; ++i) {
        // Entries 1 to 4; index 0 is never filled here.
        c.MidiOut[size_t(i)] = ini.ReadString(kConfig, Numbered("MidiOut", i));
        c.PatchInstr[size_t(i)] = ini.ReadString(kConfig, Numbered("PatchInstr", i));
    }

    LanguageName = ini.ReadString(kConfig, QStringLiteral("PatcheLangue"));
    // A stored language whose file is gone is dropped, so a language is chosen again below.
    if (!LanguageName.isEmpty() && !QFileInfo::exists(LanguageFilePath(LanguageName)))
        LanguageName.clear();

    ListLanguagePatches();
    if (LanguageNames.isEmpty()) {
        ShowPlainErrorBox(NoLanguageText());
        ok = false;
    }

    if (LanguageName.isEmpty() && ok) {
        // The main window is asked only when no language is stored and start-up is still ok. An
        // empty answer falls back to the first listed name.
        LanguageName = MainWindow().ChooseFirstLanguage(LanguageNames);
        if (LanguageName.isEmpty())
            LanguageName = LanguageNames.first();
    }

    if (!LanguageNames.isEmpty() && ok) {
        // The chosen language may have no file (the first fixed name is offered even when
        // "English.lbl" is missing): start-up then fails as when no language is installed.
        if (LoadLanguage(LanguageName)) {
            BuildMessageTable();
        } else {
            ShowPlainErrorBox(NoLanguageText());
            ok = false;
        }
    }

    WorkingFolder = ini.ReadString(kConfig, QStringLiteral("R\u00e9pertoire"));
    if (WorkingFolder.isEmpty())
        WorkingFolder = AppDir;

    // "BrushDuration" is read alone, then DefaultDynamic is set, then the rest of the table is
    // read, keeping the original read order.
    ReadKeys(ini, c, std::begin(kKeysBeforeHelp), 1);   // "BrushDuration"
    // DefaultDynamic is not stored in the file; it is 6 after every load.
    c.DefaultDynamic = 6;
    ReadKeys(ini, c, std::begin(kKeysBeforeHelp) + 1, std::size(kKeysBeforeHelp) - 1);

    HelpLanguage = ini.ReadInteger(kConfig, QStringLiteral("HelpFile"), 0);
    // Zero or missing picks the help language from the interface language: the second fixed name
    // gives 1, "English" 2, "Deutsch" 3, and any other name 1.
    if (HelpLanguage == 0) {
        HelpLanguage = 1;
        if (LanguageName == QString::fromUtf8(kFixedLanguages[1]))
            HelpLanguage = 1;
        else if (LanguageName == QLatin1String("English"))
            HelpLanguage = 2;
        else if (LanguageName == QLatin1String("Deutsch"))
            HelpLanguage = 3;
    }
    // Called only after HelpLanguage is final.
    SelectHelpFile();

    ReadKeys(ini, c, kKeysBeforeLimitBend);
    for (int i = 1; i <= 4; ++i)
        c.LimitBend[size_t(i)] = ini.ReadBool(kConfig, Numbered("LimitBend", i), false);
    ReadKeys(ini, c, kKeysAfterLimitBend);
    // Always 574 after loading; LoadConfig does not read the RzSizePanel keys that SaveConfig
    // writes.
    c.SizePanelWidth = 574;
    ReadDefaultSongInfo(ini, *c.DefaultSongInfo);
    ReadKeys(ini, c, kKeysAfterSongInfo);

    for (int set = 0; set < 4; ++set)
        ReadScreenSettings(ini, set, ScreenSet(set));
    ReadPrintSettings(ini, 0, PrintSettings, &c.BlackBlocks);
    for (int set = 1; set < 4; ++set)
        ReadPrintSettings(ini, set, PrintSet(set));

    ReadChordLibrary(ini);
    // Even when ok is false, every key has been read, so Config is fully filled.
    return ok;
}

void SaveConfig()
{
    // Nothing is written when settings were never loaded or were already saved.
    if (!Config)
        return;
    const cConfig& c = *Config;
    IniFile ini(SettingsFileName());
    // Everything is gathered and written to the file once; a refused write is reported once.
    ini.BeginUpdate();
    ini.WriteInteger(kGeneral, QStringLiteral("Version"), 400);

    for (int i = 1; i <= 4; ++i) {
        // A port whose device or list is not there in this run keeps the assignment it had.
        const bool hasDevice = Midi().OutputPortDevice(i) >= 0;
        const QString device = hasDevice ? Midi().OutputPortDeviceName(i) : c.MidiOut[size_t(i)];
        QString patch = Midi().OutputPortPatchName(i);
        // An empty patch name also keeps the stored one.
        if (patch.isEmpty())
            patch = c.PatchInstr[size_t(i)];
        ini.WriteString(kConfig, Numbered("MidiOut", i), device);
        ini.WriteString(kConfig, Numbered("PatchInstr", i), patch);
    }

    ini.WriteString(kConfig, QStringLiteral("PatcheLangue"), LanguageName);
    // The working folder saved is the process's current directory at exit, not the value read at
    // load.
    WorkingFolder = QDir::currentPath();
    ini.WriteString(kConfig, QStringLiteral("R\u00e9pertoire"), WorkingFolder);

    // Whole tables are written, including "BrushDuration", which LoadConfig reads separately.
    WriteKeys(ini, c, kKeysBeforeHelp);
    ini.WriteInteger(kConfig, QStringLiteral("HelpFile"), HelpLanguage);
    WriteKeys(ini, c, kKeysBeforeLimitBend);
    for (int i = 1; i <= 4; ++i)
        ini.WriteBool(kConfig, Numbered("LimitBend", i), c.LimitBend[size_t(i)]);
    WriteKeys(ini, c, kKeysAfterLimitBend);
    ini.WriteInteger(kConfig, QStringLiteral("RzSizePanel_V_Width"), MainWindow().SizePanelVWidth());
    ini.WriteInteger(kConfig, QStringLiteral("RzSizePanel_H_Height"), MainWindow().SizePanelHHeight());
    WriteKeys(ini, c, kKeysAfterSongInfo);

    // Written after kKeysAfterSongInfo, whereas LoadConfig reads it before that table.
    WriteDefaultSongInfo(ini, *c.DefaultSongInfo);

    for (int set = 0; set < 4; ++set)
        WriteScreenSettings(ini, set, ScreenSet(set));
    WritePrintSettings(ini, 0, PrintSettings, c.BlackBlocks);
    for (int set = 1; set < 4; ++set)
        WritePrintSettings(ini, set, PrintSet(set));

    WriteChordLibrary(ini);
    SaveRecentFiles(ini);

    // Everything gathered since BeginUpdate reaches the file here, and a failure is reported once.
    if (!ini.EndUpdate())
        ReportSettingsWriteError(ini.LastError());
    // Config is freed even after a failed write, so a later SaveConfig returns at once.
    Config.reset();
}
