// The settings object and the settings file: defaults, the saved file's shape, round trips,
// the language settled at start, MIDI ports and refused writes.
#include "SettingsFixture.h"

#include "tests/common/ServiceGuard.h"
#include "model/RecentFiles.h"
#include "model/cInformations.h"
#include "platform/Cp1252.h"
#include "settings/TextLookup.h"

#include <QVariant>

#include <functional>
#include <set>

namespace {

// Stands in for the main window. The chooser records how often it was asked and which names it was
// offered, then returns the preset `answer`. The fixed panel sizes 600 and 120 reappear in the
// saved file under the RzSizePanel keys.
class FakeMainWindow : public NullMainWindowServices {
public:
    QString answer;
    int chooserCalls = 0;
    QStringList offered;
    QString ChooseFirstLanguage(const QStringList& names) override
    {
        ++chooserCalls;
        offered = names;
        return answer;
    }
    int SizePanelVWidth() const override { return 600; }
    int SizePanelHHeight() const override { return 120; }
};

// Port data is indexed directly by port number 1 to 4, and element 0 is unused. A device of -1 is
// how the MIDI test marks a port with no device in this run.
class FakeMidi : public NullMidiServices {
public:
    int devices[5] = {-1, -1, -1, -1, -1};
    QString names[5];
    QString patches[5];
    int OutputPortDevice(int port) const override { return devices[port]; }
    QString OutputPortDeviceName(int port) const override { return names[port]; }
    QString OutputPortPatchName(int port) const override { return patches[port]; }
};

// The keys of section "Config" that a save writes (besides the notice lines).
QStringList ExpectedConfigKeys()
{
    return {"MidiOut1", "PatchInstr1", "MidiOut2", "PatchInstr2", "MidiOut3", "PatchInstr3", "MidiOut4",
            "PatchInstr4", "PatcheLangue", QStringLiteral("R\u00e9pertoire"), "BrushDuration", "EcouterGraceNote",
            "EcouterBrush", "EcouterDiagramme", "EcouterGamme", "ShowLetRingNotes", "ShowDynamic", "CleSol",
            "CleFA", "GraceNoteDuration", "NbColASCII", "TypeImport", "NbTirets", "SignImpNum", "SignImpDen",
            "JouerPendantSaisie", "Metronome", "CountDown", "AddDiag", "ShowDiagFingering", "HelpFile",
            "VerifyRepeats", "CheckDuration", "StartingMusic", "StartingFile", "TypeScrolling",
            "MetronomeVolume", "DifferentMetronomeFirstSound", "PlayEffects", "PlayRepeats", "ExportEffects",
            "ExportRepeats", "UseRMTF", "AlwaysAddBass", "NoteFollowingRectangle", "NoteFollowingTriangle",
            "NoteFollowingColor", "NoUndoRedo", "LimitBend1", "LimitBend2", "LimitBend3", "LimitBend4",
            "PremMidiSetup", "DiagSimpleMoyenTout", "AutoBackup", "AutoBackupEvery", "AutoApplyLyrics",
            "RzSizePanel_V_Width", "RzSizePanel_H_Height", "BTLectureSur", "FretBoard_DisplayMode",
            "FretBoard_DisplayGammeMode", "FretBoard_DisplayNom", "FretBoard_DisplayManche",
            "FretBoard_DisplaySens", "KeyBoard_DisplayMode", "WAVEExportQuality", "StandardNotation",
            "LB3Buttons", "XPStyle", "Def_Info_Artiste", "Def_Info_Album", "Def_Info_Auteur",
            "Def_Info_Copyright", "Def_Info_Tab", "Def_Info_Instructions", "Def_Info_NbLNotice",
            "Def_Info_TripletFeel"};
}

// Case-folds the keys into a set, so the comparison ignores case and order. The set also merges
// duplicates, which is why the saved-file test checks the section's size as well.
std::set<QString> Folded(const QStringList& keys)
{
    std::set<QString> out;
    for (const QString& k : keys)
        out.insert(k.toCaseFolded());
    return out;
}

// Every saved field of the settings object, as text, for comparisons.
QStringList ConfigValues(const cConfig& c)
{
    QStringList v;
    // Each field becomes "name=value" through QVariant, so booleans read "true" or "false". The
    // order of the list must match the expected lists entry by entry.
    auto add = [&v](const char* name, auto value) {
        v << QString::fromLatin1(name) + QLatin1Char('=') + QVariant::fromValue(value).toString();
    };
    add("NbColASCII", c.NbColASCII); add("TypeImport", c.TypeImport); add("NbTirets", c.NbTirets);
    add("SignImpNum", c.SignImpNum); add("SignImpDen", c.SignImpDen);
    add("JouerPendantSaisie", c.JouerPendantSaisie); add("Metronome", c.Metronome);
    add("CountDown", c.CountDown); add("AddDiag", c.AddDiag); add("ShowDiagFingering", c.ShowDiagFingering);
    add("VerifyRepeats", c.VerifyRepeats); add("CheckDuration", c.CheckDuration);
    add("StartingMusic", c.StartingMusic); add("StartingFile", c.StartingFile);
    add("MetronomeVolume", c.MetronomeVolume); add("DifferentMetronomeFirstSound", c.DifferentMetronomeFirstSound);
    add("PlayEffects", c.PlayEffects); add("PlayRepeats", c.PlayRepeats); add("ExportEffects", c.ExportEffects);
    add("ExportRepeats", c.ExportRepeats); add("UseRMTF", c.UseRMTF); add("AlwaysAddBass", c.AlwaysAddBass);
    add("NoteFollowingRectangle", c.NoteFollowingRectangle); add("NoteFollowingTriangle", c.NoteFollowingTriangle);
    add("NoteFollowingColor", c.NoteFollowingColor); add("DiagSimpleMoyenTout", c.DiagSimpleMoyenTout);
    add("TypeScrolling", c.TypeScrolling);
    // Arrays are compared from index 1 to 4; element 0 takes no part in these comparisons.
    for (int i = 1; i <= 4; ++i)
        add("LimitBend", c.LimitBend[size_t(i)]);
    add("PremMidiSetup", c.PremMidiSetup); add("BrushDuration", c.BrushDuration);
    add("EcouterGraceNote", c.EcouterGraceNote); add("EcouterBrush", c.EcouterBrush);
    add("EcouterDiagramme", c.EcouterDiagramme); add("EcouterGamme", c.EcouterGamme);
    add("ShowLetRingNotes", c.ShowLetRingNotes); add("ShowDynamic", c.ShowDynamic);
    add("CleSol", c.CleSol); add("CleFA", c.CleFA); add("GraceNoteDuration", c.GraceNoteDuration);
    // BlackBlocks belongs to the settings object but is absent from ExpectedConfigKeys; the
    // saved-file test finds it as the first key of ParamImp.
    add("BlackBlocks", c.BlackBlocks); add("BTLectureSur", c.BTLectureSur); add("NoUndoRedo", c.NoUndoRedo);
    add("AutoBackup", c.AutoBackup); add("AutoBackupEvery", c.AutoBackupEvery);
    add("AutoApplyLyrics", c.AutoApplyLyrics);
    for (int i = 1; i <= 4; ++i) {
        add("MidiOut", c.MidiOut[size_t(i)]);
        add("PatchInstr", c.PatchInstr[size_t(i)]);
    }
    add("FretBoard_DisplayMode", c.FretBoard_DisplayMode);
    add("FretBoard_DisplayGammeMode", c.FretBoard_DisplayGammeMode);
    add("FretBoard_DisplayNom", c.FretBoard_DisplayNom); add("FretBoard_DisplayManche", c.FretBoard_DisplayManche);
    add("FretBoard_DisplaySens", c.FretBoard_DisplaySens); add("KeyBoard_DisplayMode", c.KeyBoard_DisplayMode);
    add("WAVEExportQuality", c.WAVEExportQuality); add("StandardNotation", c.StandardNotation);
    add("LB3Buttons", c.LB3Buttons); add("XPStyle", c.XPStyle);
    // DefaultSongInfo is dereferenced, so every load must leave the settings object with one.
    const cInformations& info = *c.DefaultSongInfo;
    add("Artist", info.Artist); add("Album", info.Album); add("Author", info.Author);
    add("Copyright", info.Copyright); add("Tab", info.Tab); add("Instructions", info.Instructions);
    // Notice lines are joined with '|', so an empty line still shows: {"first", "", "third"}
    // becomes "first||third".
    add("Notice", info.Notice.join(QLatin1Char('|'))); add("TripletFeel", info.TripletFeel);
    return v;
}

} // namespace

class ConfigTest : public SettingsFixture {};

TEST_F(ConfigTest, MissingOrEmptySettingsFileGivesExactlyTheDefaults)
{
    // The order follows ConfigValues exactly. The four LimitBend values and the four
    // MidiOut/PatchInstr pairs are indices 1 to 4.
    const QStringList expected = {
        "NbColASCII=80", "TypeImport=0", "NbTirets=3", "SignImpNum=3", "SignImpDen=2",
        "JouerPendantSaisie=true", "Metronome=false", "CountDown=false", "AddDiag=true",
        "ShowDiagFingering=true", "VerifyRepeats=false", "CheckDuration=false", "StartingMusic=1",
        "StartingFile=", "MetronomeVolume=16", "DifferentMetronomeFirstSound=true", "PlayEffects=true",
        "PlayRepeats=true", "ExportEffects=true", "ExportRepeats=true", "UseRMTF=true", "AlwaysAddBass=false",
        "NoteFollowingRectangle=true", "NoteFollowingTriangle=true", "NoteFollowingColor=true",
        "DiagSimpleMoyenTout=1", "TypeScrolling=1", "LimitBend=false", "LimitBend=false", "LimitBend=false",
        "LimitBend=false", "PremMidiSetup=true", "BrushDuration=4", "EcouterGraceNote=true",
        "EcouterBrush=true", "EcouterDiagramme=true", "EcouterGamme=true", "ShowLetRingNotes=false",
        "ShowDynamic=false", "CleSol=true", "CleFA=true", "GraceNoteDuration=1", "BlackBlocks=false",
        "BTLectureSur=1", "NoUndoRedo=false", "AutoBackup=true", "AutoBackupEvery=10", "AutoApplyLyrics=true",
        "MidiOut=", "PatchInstr=", "MidiOut=", "PatchInstr=", "MidiOut=", "PatchInstr=", "MidiOut=",
        "PatchInstr=", "FretBoard_DisplayMode=2", "FretBoard_DisplayGammeMode=1", "FretBoard_DisplayNom=2",
        "FretBoard_DisplayManche=1", "FretBoard_DisplaySens=1", "KeyBoard_DisplayMode=2",
        "WAVEExportQuality=0", "StandardNotation=true", "LB3Buttons=false", "XPStyle=true", "Artist=",
        "Album=", "Author=", "Copyright=", "Tab=", "Instructions=", "Notice=", "TripletFeel=false"};

    PutLanguage("English");
    // A missing settings file and an empty one must both give exactly the same values.
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "missing file");
        ResetGlobals();
        if (emptyFile)
            PutSettings(QByteArray());
        // Non-saved fields get stale values that the load must replace.
        ASSERT_TRUE(LoadConfig());
        EXPECT_EQ(ConfigValues(*Config), expected);
        EXPECT_EQ(Config->DefaultDynamic, 6);
        EXPECT_EQ(Config->SizePanelWidth, 574);
        EXPECT_EQ(Config->LastStrokeDuration, 3);
        EXPECT_FALSE(Config->PreferencesOpen);
        EXPECT_EQ(WorkingFolder, AppDir);
        EXPECT_EQ(LanguageName, "English");
        EXPECT_EQ(HelpLanguage, 2);
        EXPECT_EQ(ApplicationHelpFile, AppDir + "hlp/LB_en.hlp");
        // Index 0 is the set in use and 1 to 3 are the user sets. The screen set in use has left
        // margin 15 and line colour 0x808080; each user set has 38 and 0. The other fields checked
        // are the same in all four.
        for (int i = 0; i < 4; ++i) {
            const TParamEcran screenDefaults = ScreenSettingsDefaults(i != 0);
            EXPECT_EQ(ScreenSet(i).MargeGaucheLignes, i == 0 ? 15 : 38);
            EXPECT_EQ(ScreenSet(i).ColLines, i == 0 ? 0x808080 : 0);
            EXPECT_EQ(ScreenSet(i).CoefPImp, 1.5);
            EXPECT_EQ(ScreenSet(i).FontNum, screenDefaults.FontNum);
            EXPECT_EQ(PrintSet(i).MargeHautePart, 15.0);
            EXPECT_EQ(PrintSet(i).FontLyrics_Prt.Size, 8);
        }
        EXPECT_EQ(ChordLibraryCount, 0);
        // A normal start shows no message box.
        EXPECT_TRUE(boxes.Shown().empty());
        // A missing file is not created by reading it.
        if (!emptyFile) {
            EXPECT_FALSE(QFile::exists(SettingsFileName()));
        }
    }
}

TEST_F(ConfigTest, NotSavedFieldsStartFreshAtEveryStart)
{
    PutLanguage("English");
    ASSERT_TRUE(LoadConfig());
    // Both fields are changed before the save; if they were saved, the next load would return 2
    // and 900 instead of the defaults.
    Config->DefaultDynamic = 2;
    Config->SizePanelWidth = 900;
    SaveConfig();
    EXPECT_EQ(Config, nullptr);   // SaveConfig frees the settings object
    // After every save the settings must be loaded again before Config can be used.
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(Config->DefaultDynamic, 6);
    EXPECT_EQ(Config->SizePanelWidth, 574);
}

TEST_F(ConfigTest, SavedFileHasTheSectionsAndKeysOfTheFormat)
{
    PutLanguage("English");
    FakeMainWindow window;
    // The guard makes the save ask FakeMainWindow for the panel sizes it writes.
    MainWindowGuard guard(&window);
    ASSERT_TRUE(LoadConfig());
    Config->DefaultSongInfo->Notice = QStringList{"line one", "line two"};
    ChordLibrary[1] = std::make_unique<TDiagramme>();
    ChordLibraryCount = 1;
    SaveConfig();

    const IniFile ini(SettingsFileName());
    // The sections must appear in exactly this order.
    EXPECT_EQ(ini.ReadSections(),
              (QStringList{"General", "Config", "ParamEcran", "ParamEcran_US1", "ParamEcran_US2", "ParamEcran_US3",
                           "ParamImp", "ParamImp_US1", "ParamImp_US2", "ParamImp_US3", "ChordsLib"}));
    EXPECT_EQ(ini.ReadSection("General"), QStringList{"Version"});
    EXPECT_EQ(ini.ReadInteger("General", "Version", 0), 400);

    QStringList configKeys = ExpectedConfigKeys();
    // Two notice lines add two numbered keys; the count key Def_Info_NbLNotice is already in the
    // list.
    configKeys << "Def_Info_Notice1" << "Def_Info_Notice2";
    EXPECT_EQ(Folded(ini.ReadSection("Config")), Folded(configKeys));
    EXPECT_EQ(ini.ReadSection("Config").size(), configKeys.size());
    EXPECT_EQ(ini.ReadInteger("Config", "RzSizePanel_V_Width", 0), 600);
    EXPECT_EQ(ini.ReadInteger("Config", "RzSizePanel_H_Height", 0), 120);

    for (int i = 0; i < 4; ++i) {
        // Each screen section has 60 keys. The print section in use has one more key than each of
        // the three user print sections: 87 against 86.
        EXPECT_EQ(ini.ReadSection(ScreenSection(i)).size(), 60) << i;
        EXPECT_EQ(ini.ReadSection(PrintSection(i)).size(), i == 0 ? 87 : 86) << i;
    }
    EXPECT_EQ(ini.ReadSection("ParamImp").first(), "BlackBlocks");
    EXPECT_TRUE(ini.ValueExists("ParamImp_US3", "FontLyrics_Prt_Col"));
    EXPECT_TRUE(ini.ValueExists("ParamEcran_US2", "FontLyrics_Italic"));
    // One library entry gives exactly the "Total" key and "C001".
    EXPECT_EQ(ini.ReadSection("ChordsLib"), (QStringList{"Total", "C001"}));
    // Booleans are written "1"/"0".
    EXPECT_EQ(ini.ReadString("Config", "AutoBackup"), "1");
    EXPECT_EQ(ini.ReadString("Config", "Metronome"), "0");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigTest, RealsAreStoredTimesTenOrRoundedHalfToEven)
{
    PutLanguage("English");
    struct Case { double coef; int storedCoef; double margin; int storedMargin; };
    // Coefficients are stored as ten times their value, rounded half to even: 1.25 gives 12.5 and
    // stores 12, 1.35 gives 13.5 and stores 14, 1.45 stores 14. Margins are rounded the same way:
    // 12.5 to 12, 13.5 to 14, 0.5 to 0, 11.5 to 12.
    const Case cases[] = {
        {1.25, 12, 12.5, 12}, {1.35, 14, 13.5, 14}, {1.5, 15, 10.0, 10}, {2.0, 20, 0.5, 0}, {1.45, 14, 11.5, 12},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh load, since SaveConfig frees the settings object.
        ASSERT_TRUE(LoadConfig());
        // Values are set in both in-use and user sets, on screen and on print, to show that the
        // same rule applies in every section.
        ScreenSettings.CoefPImp = c.coef;
        PrintSettingsUser2.CoefPImp = c.coef;
        PrintSettings.MargeGaucheLignes = c.margin;
        PrintSettingsUser1.Largeur_Prt = c.margin;
        SaveConfig();
        const IniFile ini(SettingsFileName());
        EXPECT_EQ(ini.ReadInteger("ParamEcran", "CoefPImp", -1), c.storedCoef) << c.coef;
        EXPECT_EQ(ini.ReadInteger("ParamImp_US2", "CoefPImp", -1), c.storedCoef) << c.coef;
        EXPECT_EQ(ini.ReadInteger("ParamImp", "MargeGaucheLignes", -1), c.storedMargin) << c.margin;
        EXPECT_EQ(ini.ReadInteger("ParamImp_US1", "Largeur_Prt", -1), c.storedMargin) << c.margin;
    }
    // A stored 15 is 1.5 in memory and written back as 15.
    PutSettings("[ParamEcran]\r\nCoefPImp=15\r\n[ParamImp_US3]\r\nCoefPImp=17\r\n");
    ASSERT_TRUE(LoadConfig());
    EXPECT_DOUBLE_EQ(ScreenSettings.CoefPImp, 1.5);
    // A stored 17 is divided by ten on reading, giving 1.7.
    EXPECT_DOUBLE_EQ(PrintSettingsUser3.CoefPImp, 1.7);
    SaveConfig();
    EXPECT_EQ(IniFile(SettingsFileName()).ReadInteger("ParamImp_US3", "CoefPImp", -1), 17);
}

TEST_F(ConfigTest, EverySettingSurvivesASaveAndALoad)
{
    PutLanguage("English");
    // Both languages are installed, so the "Deutsch" saved below is found on the next load and no
    // chooser is needed.
    PutLanguage("Deutsch");
    ASSERT_TRUE(LoadConfig());
    cConfig& c = *Config;
    // Every field away from its default.
    c.NbColASCII = 120; c.TypeImport = 2; c.NbTirets = 1; c.SignImpNum = 0; c.SignImpDen = 1;
    c.JouerPendantSaisie = false; c.Metronome = true; c.CountDown = true; c.AddDiag = false;
    c.ShowDiagFingering = false; c.VerifyRepeats = true; c.CheckDuration = true; c.StartingMusic = 2;
    // The path carries an accent and a comma, and Instructions below carries '=' and a comma, so
    // the saved text must keep these characters.
    c.StartingFile = QStringLiteral("C:\\sons\\d\u00e9but,1.wav"); c.MetronomeVolume = 9;
    c.DifferentMetronomeFirstSound = false; c.PlayEffects = false; c.PlayRepeats = false;
    c.ExportEffects = false; c.ExportRepeats = false; c.UseRMTF = false; c.AlwaysAddBass = true;
    c.NoteFollowingRectangle = false; c.NoteFollowingTriangle = false; c.NoteFollowingColor = false;
    c.DiagSimpleMoyenTout = 3; c.TypeScrolling = 2; c.LimitBend = {false, true, false, true, true};
    c.PremMidiSetup = false; c.BrushDuration = 6; c.EcouterGraceNote = false; c.EcouterBrush = false;
    c.EcouterDiagramme = false; c.EcouterGamme = false; c.ShowLetRingNotes = true; c.ShowDynamic = true;
    c.CleSol = false; c.CleFA = false; c.GraceNoteDuration = 3; c.BlackBlocks = true; c.BTLectureSur = 3;
    c.NoUndoRedo = true; c.AutoBackup = false; c.AutoBackupEvery = 25; c.AutoApplyLyrics = false;
    // Element 0 of MidiOut and PatchInstr, like that of LimitBend above, is set but never
    // compared.
    c.MidiOut = {"", "Synth A", "Port, two", "", "Last"};
    c.PatchInstr = {"", "General MIDI", "", "Drums", ""};
    c.FretBoard_DisplayMode = 4; c.FretBoard_DisplayGammeMode = 2; c.FretBoard_DisplayNom = 1;
    c.FretBoard_DisplayManche = 2; c.FretBoard_DisplaySens = 2; c.KeyBoard_DisplayMode = 4;
    c.WAVEExportQuality = 2; c.StandardNotation = false; c.LB3Buttons = true; c.XPStyle = false;
    cInformations& info = *c.DefaultSongInfo;
    info.Artist = QStringLiteral("Les Fr\u00e8res"); info.Album = "Album"; info.Author = "Author";
    info.Copyright = "(c) 2024"; info.Tab = "Tabber"; info.Instructions = "Play = loud, fast";
    info.Notice = QStringList{"first", "", "third"}; info.TripletFeel = true;
    // The language and help language are globals; setting them here checks their save and reload
    // too.
    LanguageName = "Deutsch";
    HelpLanguage = 3;

    // User styles away from their defaults.
    ScreenSettingsUser2.EspPortees = 140;
    ScreenSettingsUser2.AffNum = false;
    ScreenSettingsUser2.ColBackG = 0x00FFEEDD;
    ScreenSettingsUser2.TypeDiag = 1;
    ScreenSettingsUser3.FontLyrics = TMyFont{"Courier New", 11, true, true, 0x112233};
    PrintSettingsUser3.FullPage = false;
    PrintSettingsUser3.Hauteur_Prt = 180;
    PrintSettingsUser3.GlobalProportions_Prt = -12;
    PrintSettingsUser3.AffListChord_Prt = false;
    PrintSettingsUser1.FontTitle_Prt = TMyFont{"Times New Roman", 24, false, true, 255};
    // Snapshots are taken before the save, because ResetGlobals replaces everything they would
    // otherwise be compared against.
    const QStringList before = ConfigValues(c);
    const TParamEcran screen2 = ScreenSettingsUser2;
    const TZoneImpression print3 = PrintSettingsUser3;

    SaveConfig();
    ResetGlobals();
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(ConfigValues(*Config), before);
    EXPECT_EQ(LanguageName, "Deutsch");
    EXPECT_EQ(HelpLanguage, 3);
    EXPECT_EQ(ScreenSettingsUser2.EspPortees, screen2.EspPortees);
    EXPECT_EQ(ScreenSettingsUser2.AffNum, false);
    EXPECT_EQ(ScreenSettingsUser2.ColBackG, 0x00FFEEDD);
    EXPECT_EQ(ScreenSettingsUser2.TypeDiag, 1);
    EXPECT_EQ(ScreenSettingsUser3.FontLyrics, (TMyFont{"Courier New", 11, true, true, 0x112233}));
    EXPECT_EQ(PrintSettingsUser3.FullPage, false);
    EXPECT_EQ(PrintSettingsUser3.Hauteur_Prt, print3.Hauteur_Prt);
    EXPECT_EQ(PrintSettingsUser3.GlobalProportions_Prt, -12);
    EXPECT_EQ(PrintSettingsUser3.AffListChord_Prt, false);
    EXPECT_EQ(PrintSettingsUser1.FontTitle_Prt, (TMyFont{"Times New Roman", 24, false, true, 255}));
    // The set in use was not touched by the styles.
    EXPECT_EQ(ScreenSettings.EspPortees, 100);
    // User set 1 changed its title font, but the print set in use keeps the default.
    EXPECT_EQ(PrintSettings.FontTitle_Prt, PrintSettingsDefaults().FontTitle_Prt);
}

TEST_F(ConfigTest, DefaultSongInformationIsCutAndItsNoticeCountBounded)
{
    PutLanguage("English");
    const QString longText(300, QLatin1Char('x'));
    // A 300-character artist, and a notice count of 3 whose second line is absent.
    PutSettings("[Config]\r\nDef_Info_Artiste=" + longText.toLatin1() +
                "\r\nDef_Info_NbLNotice=3\r\nDef_Info_Notice1=a\r\nDef_Info_Notice3=c\r\n"
                "Def_Info_TripletFeel=1\r\n");
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(Config->DefaultSongInfo->Artist, longText.left(255));
    // The absent second line reads as empty, so the notice lines keep their numbering.
    EXPECT_EQ(Config->DefaultSongInfo->Notice, (QStringList{"a", "", "c"}));
    EXPECT_TRUE(Config->DefaultSongInfo->TripletFeel);

    // A damaged count does not make the start read lines for ever.
    PutSettings("[Config]\r\nDef_Info_NbLNotice=2000000000\r\nDef_Info_Notice1=only\r\n");
    ASSERT_TRUE(LoadConfig());
    // The bound only requires that the reading stops and keeps the one line that exists.
    EXPECT_LE(Config->DefaultSongInfo->Notice.size(), 2);
    EXPECT_EQ(Config->DefaultSongInfo->Notice.value(0), "only");
}

TEST_F(ConfigTest, LanguageIsSettledAtStart)
{
    FakeMainWindow window;
    MainWindowGuard guard(&window);

    // The saved language's file was deleted: the chooser is shown with the installed languages.
    PutLanguage("English");
    // "Deutsch" is saved, but only English and Klingon are installed.
    PutLanguage("Klingon");
    PutSettings("[Config]\r\nPatcheLangue=Deutsch\r\n");
    window.answer = "Klingon";
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(window.chooserCalls, 1);
    // The four fixed names come first, installed or not, followed by the other languages found.
    EXPECT_EQ(window.offered, (QStringList{"English", QStringLiteral("Fran\u00e7ais"), "Deutsch",
                                           QStringLiteral("Espa\u00f1ol"), "Klingon"}));
    EXPECT_EQ(LanguageName, "Klingon");
    EXPECT_EQ(HelpLanguage, 1);   // any other language: French help
    EXPECT_EQ(TranslateKey("Dlg-Erreur"), "Error");   // message table built

    // A saved language whose file is there: no chooser.
    PutSettings("[Config]\r\nPatcheLangue=English\r\n");
    ASSERT_TRUE(LoadConfig());
    // The count is still 1, so the chooser was not shown this time.
    EXPECT_EQ(window.chooserCalls, 1);

    // Nothing chosen: the first entry of the list.
    PutSettings(QByteArray());
    window.answer.clear();
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(window.chooserCalls, 2);
    EXPECT_EQ(LanguageName, "English");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigTest, HelpLanguageFollowsTheLanguageOnlyWhenNotStored)
{
    struct Case { const char* language; const char* stored; int expected; };
    const Case cases[] = {
        {"Deutsch", "", 3}, {"English", "", 2}, {"Fran\xc3\xa7" "ais", "", 1}, {"Espa\xc3\xb1" "ol", "", 1},
        {"Klingon", "", 1}, {"Deutsch", "HelpFile=0\r\n", 3}, {"Deutsch", "HelpFile=2\r\n", 2},
        {"English", "HelpFile=3\r\n", 3}, {"English", "HelpFile=junk\r\n", 2},
    };
    for (const Case& c : cases) {
        const QString language = QString::fromUtf8(c.language);
        ResetGlobals();
        PutLanguage(language);
        // PatcheLangue is written in Windows-1252, like the rest of the file, so the accented
        // names from the UTF-8 literals match their files.
        PutSettings("[Config]\r\nPatcheLangue=" + Cp1252::encode(language) + "\r\n" + c.stored);
        ASSERT_TRUE(LoadConfig());
        EXPECT_EQ(HelpLanguage, c.expected) << c.language << " " << c.stored;
        // Removing the language file keeps the next case from finding this language installed.
        QFile::remove(Path("lbl/" + language + ".lbl"));
    }
}

TEST_F(ConfigTest, LanguageListKeepsTheFourFixedNamesFirst)
{
    PutLanguage("English");
    PutLanguage("Italiano");
    PutLanguage("Deutsch");
    QDir().mkdir(Path("lbl/Folder.lbl"));   // a folder is not a language
    // Listing only fills the names; no language file is loaded, as the two empty checks below
    // show.
    ListLanguagePatches();
    EXPECT_EQ(LanguageNames, (QStringList{"English", QStringLiteral("Fran\u00e7ais"), "Deutsch",
                                          QStringLiteral("Espa\u00f1ol"), "Italiano"}));
    EXPECT_TRUE(LanguageLines.isEmpty());
    EXPECT_TRUE(MessageTable.isEmpty());
}

TEST_F(ConfigTest, NoLanguageFileStopsTheStartWithThePlainErrorBox)
{
    FakeMainWindow window;
    MainWindowGuard guard(&window);
    // No lbl file is installed, only a settings file with one value.
    PutSettings("[Config]\r\nNbColASCII=99\r\n");
    EXPECT_FALSE(LoadConfig());
    EXPECT_TRUE(LanguageNames.isEmpty());
    EXPECT_EQ(window.chooserCalls, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].plain);
    // The message is in English because no translation can be loaded.
    EXPECT_EQ(boxes.Shown()[0].text, "No language patch installed (files lbl/*.lbl).\n\n"
                                     "Please install at least one patch to start correctly the software.");
    // The rest of the file is still read.
    ASSERT_NE(Config, nullptr);
    EXPECT_EQ(Config->NbColASCII, 99);
}

TEST_F(ConfigTest, ChosenLanguageWithoutItsFileFailsTheStartInsteadOfLoadingNothing)
{
    // "English.lbl" is missing, another language is installed, and nothing is chosen: the
    // chooser falls back on "English", whose file cannot be loaded.
    FakeMainWindow window;
    MainWindowGuard guard(&window);
    PutLanguage("Klingon");
    // The chooser's answer is left empty, so it falls back on "English".
    EXPECT_FALSE(LoadConfig());
    EXPECT_EQ(window.chooserCalls, 1);
    EXPECT_EQ(LanguageName, "English");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].plain);
    EXPECT_TRUE(LanguageLines.isEmpty());
}

TEST_F(ConfigTest, MidiPortsWithoutTheirDeviceKeepTheirSavedAssignment)
{
    PutLanguage("English");
    PutSettings("[Config]\r\nMidiOut1=Old synth\r\nPatchInstr1=General MIDI\r\nMidiOut2=Gone\r\n"
                "PatchInstr2=Old list\r\nMidiOut3=Replaced\r\n");
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(Config->MidiOut[1], "Old synth");
    EXPECT_EQ(Config->PatchInstr[2], "Old list");

    FakeMidi midi;
    // Device 0 counts as present, so only -1 means absent.
    midi.devices[1] = 0;      // port 1: a device, its list
    midi.names[1] = "FluidSynth";
    midi.patches[1] = "Drums";
    midi.devices[2] = -1;     // port 2: its device is absent in this run
    midi.devices[3] = 2;      // port 3: another device, no list
    midi.names[3] = "USB MIDI";
    MidiGuard guard(&midi);
    // At save, a port with a device writes that device's current name and patch list; a port
    // without one keeps what was read from the file.
    SaveConfig();

    const IniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("Config", "MidiOut1"), "FluidSynth");
    EXPECT_EQ(ini.ReadString("Config", "PatchInstr1"), "Drums");
    EXPECT_EQ(ini.ReadString("Config", "MidiOut2"), "Gone");
    EXPECT_EQ(ini.ReadString("Config", "PatchInstr2"), "Old list");
    EXPECT_EQ(ini.ReadString("Config", "MidiOut3"), "USB MIDI");
    // Port 4 has neither a device nor a saved name, so its value is empty.
    EXPECT_EQ(ini.ReadString("Config", "MidiOut4"), "");
}

TEST_F(ConfigTest, RefusedSaveIsReportedOnceAndTheExitGoesOn)
{
    PutLanguage("English");
    PutSettings("[Config]\r\nNbColASCII=99\r\n");
    ASSERT_TRUE(LoadConfig());
    // Switching to the test language after the load gives the error box the title "Error".
    UseTestLanguage();
    Config->NbColASCII = 50;
    const QString data = Path("data");
    // The data folder is made read-only for its owner, so the write fails. Permissions are
    // restored right after the save and before any ASSERT, so a failed check cannot leave the
    // folder unwritable for cleanup.
    ASSERT_TRUE(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    SaveConfig();
    QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "Error");
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    EXPECT_EQ(boxes.Shown()[0].buttons, MB_OK);
    EXPECT_TRUE(boxes.Shown()[0].text.contains("Lyra400.ini"));
    // The settings object is freed even when the write fails.
    EXPECT_EQ(Config, nullptr);
    // The file keeps its earlier bytes; the refused save changed nothing in it.
    EXPECT_EQ(FileBytes(SettingsFileName()), QByteArray("[Config]\r\nNbColASCII=99\r\n"));
}

TEST_F(ConfigTest, WorkingFolderIsTheCurrentFolderAtExit)
{
    PutLanguage("English");
    ASSERT_TRUE(LoadConfig());
    // The current folder changes after the load. The save records the current folder, not the
    // WorkingFolder read at start.
    ASSERT_TRUE(QDir::setCurrent(Path("lbl")));
    SaveConfig();
    EXPECT_EQ(IniFile(SettingsFileName()).ReadString("Config", QStringLiteral("R\u00e9pertoire")),
              QDir::currentPath());
    // Stored in Windows-1252 under the accented key.
    EXPECT_TRUE(FileBytes(SettingsFileName()).contains("R\xe9pertoire="));
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(WorkingFolder, QDir::currentPath());
}

TEST_F(ConfigTest, RecentFilesAreSavedWithTheSettings)
{
    PutLanguage("English");
    ASSERT_TRUE(LoadConfig());
    RecentFiles.Clear();
    // The most recent file is saved as MRUFiles1, and only as many keys are written as there are
    // entries.
    RecentFiles.Add(Path("songs/one.lb4"));
    RecentFiles.Add(Path("songs/two.lb4"));
    SaveConfig();
    RecentFiles.Clear();
    const IniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("Config", "MRUFiles1"), Path("songs/two.lb4"));
    EXPECT_EQ(ini.ReadString("Config", "MRUFiles2"), Path("songs/one.lb4"));
    EXPECT_FALSE(ini.ValueExists("Config", "MRUFiles3"));
}

TEST_F(ConfigTest, StartsWithTheShippedEnglishLanguageFile)
{
    // Uses the language file shipped in the build folder, not one written for the tests.
    const QByteArray english = FileBytes(QStringLiteral(LB_BIN_DIR "/lbl/English.lbl"));
    ASSERT_FALSE(english.isEmpty());
    PutLanguage("English", english);
    ASSERT_TRUE(LoadConfig());
    EXPECT_EQ(LanguageName, "English");
    EXPECT_EQ(HelpLanguage, 2);
    for (const char* key : {"Dlg-Erreur", "Dlg-Avertissement", "Gene-CreateDir", "Gene-FontLB"}) {
        // Each key must resolve to real text, neither the marker for a missing translation nor an
        // empty string.
        EXPECT_NE(TranslateKey(QString::fromLatin1(key)), MissingTranslationText) << key;
        EXPECT_FALSE(TranslateKey(QString::fromLatin1(key)).isEmpty()) << key;
    }
    // The %s placeholder must survive loading, so the text can be filled in later.
    EXPECT_TRUE(TranslateKey("Gene-CreateDir").contains("%s"));
    EXPECT_TRUE(boxes.Shown().empty());
}
