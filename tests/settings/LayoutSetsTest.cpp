// Layout parameter sets and the font holders: defaults, stored keys, and fonts that live in
// the holders between start and exit.
#include "SettingsFixture.h"

// Adds nothing to SettingsFixture; the tests use its helpers for file paths, file bytes, settings
// content, language choice and the settings file name.
class LayoutSetsTest : public SettingsFixture {};

// The flag of ScreenSettingsDefaults picks the user-style defaults (true) or the in-use defaults
// (false). The test copies the three expected differences across and then requires identical
// files, so any other difference between the two default sets fails it.
TEST_F(LayoutSetsTest, UserScreenStylesDifferFromTheSetInUseOnlyInMarginsAndLineColour)
{
    const TParamEcran inUse = ScreenSettingsDefaults(false);
    TParamEcran user = ScreenSettingsDefaults(true);
    EXPECT_EQ(user.MargeGaucheLignes, 38);
    EXPECT_EQ(user.MargeDroiteLignes, 38);
    EXPECT_EQ(user.ColLines, 0);
    EXPECT_EQ(inUse.ColLines, 0x808080);
    user.MargeGaucheLignes = inUse.MargeGaucheLignes;
    user.MargeDroiteLignes = inUse.MargeDroiteLignes;
    user.ColLines = inUse.ColLines;
    // Field by field through a file: every stored key must then be equal.
    IniFile a(Path("data/a.ini"));
    IniFile b(Path("data/b.ini"));
    // Both sets are written under set index 0, so the section names match and only field values
    // could make the byte comparison differ.
    WriteScreenSettings(a, 0, inUse);
    WriteScreenSettings(b, 0, user);
    EXPECT_EQ(FileBytes(Path("data/a.ini")), FileBytes(Path("data/b.ini")));
}

TEST_F(LayoutSetsTest, KeysOfTheSectionsFollowTheFieldNames)
{
    IniFile ini(Path("data/keys.ini"));
    // Screen set 2 is stored in section "ParamEcran_US2", while print set 0 has no suffix and goes
    // to "ParamImp".
    WriteScreenSettings(ini, 2, ScreenSettingsDefaults(true));
    WritePrintSettings(ini, 0, PrintSettingsDefaults(), true);
    const QStringList screen = ini.ReadSection("ParamEcran_US2");
    for (const char* key : {"MargeGaucheLignes", "MargeDroiteLignes", "EspLignes", "EspPortees", "EspDiagAc",
                            "EspNomAc", "EspTexte", "EpCroches", "FontNotes_Name", "FontLyrics_Col", "AffDiag",
                            "AffListChord", "ColDiag", "ColSelect", "CoefPImp", "CoefEspAff", "TypeDiag"})
        EXPECT_TRUE(screen.contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(screen.contains("RowHeight"));
    // The exact key counts (60 screen keys here, 87 print keys below) pin the whole stored field
    // list. Adding or dropping a stored field changes a count and fails the test.
    EXPECT_EQ(screen.size(), 60);

    const QStringList print = ini.ReadSection("ParamImp");
    EXPECT_EQ(print.size(), 87);
    // With the last argument of WritePrintSettings set to true, BlackBlocks is expected as the
    // first key of the in-use print section, stored as "1".
    EXPECT_EQ(print.first(), "BlackBlocks");
    EXPECT_EQ(ini.ReadString("ParamImp", "BlackBlocks"), "1");
    for (const char* key : {"MargeHautePart", "MargeBassePart", "FullPage", "Largeur_Prt", "Hauteur_Prt",
                            "Center_Prt", "TracerCadre_Prt", "GlobalProportions_Prt", "ChordSize_Prt",
                            "EspPortees_Prt", "Esp_Titre_Auteur_Prt", "Esp_Auteur_Tab_Prt", "CoefEspAff_Prt",
                            "AffTitre_Prt", "AffRyt_Prt", "FontTitle_Prt_Name", "FontLyrics_Prt_Col"})
        EXPECT_TRUE(print.contains(QString::fromLatin1(key))) << key;
    // Booleans are stored as the text "1" or "0", so they are compared as strings. These three
    // values are the defaults of the page-number print font.
    EXPECT_EQ(ini.ReadString("ParamImp", "FontNumPage_Prt_Bold"), "1");
    EXPECT_EQ(ini.ReadString("ParamImp", "FontNumPage_Prt_Italic"), "1");
    EXPECT_EQ(ini.ReadString("ParamImp", "FontNumPage_Prt_Size"), "8");
}

TEST_F(LayoutSetsTest, StoredValuesAreReadIntoTheirSet)
{
    // The content uses CRLF line ends. EspLignes holds text that is not a number, to check the
    // fallback to the default.
    PutSettings("[ParamImp_US2]\r\nFontLyrics_Prt_Size=11\r\nMargeHautePart=22\r\nFullPage=0\r\n"
                "[ParamEcran_US1]\r\nFontNum_Name=Courier\r\nFontNum_Col=0x00FF00\r\nEspLignes=junk\r\n"
                "[ParamImp]\r\nBlackBlocks=1\r\n");
    const IniFile ini(SettingsFileName());
    TZoneImpression print;
    // Keys that are missing from the section leave the defaults in place. The title font therefore
    // equals the one in PrintSettingsDefaults.
    ReadPrintSettings(ini, 2, print);
    EXPECT_EQ(print.FontLyrics_Prt.Size, 11);
    EXPECT_EQ(print.MargeHautePart, 22.0);
    EXPECT_FALSE(print.FullPage);
    EXPECT_EQ(print.FontTitle_Prt, PrintSettingsDefaults().FontTitle_Prt);
    TParamEcran screen;
    ReadScreenSettings(ini, 1, screen);
    EXPECT_EQ(screen.FontNum.Name, "Courier");
    EXPECT_EQ(screen.FontNum.Col, 0x00FF00);
    EXPECT_EQ(screen.EspLignes, 10);           // not a number: the default
    // Set 1 is a user set, so a missing margin gets the user-style default of 38 rather than the
    // in-use value.
    EXPECT_EQ(screen.MargeGaucheLignes, 38);   // a user style's default
    bool black = false;
    TZoneImpression inUse;
    // BlackBlocks is returned through the optional out-pointer and is read here from the
    // unsuffixed in-use section.
    ReadPrintSettings(ini, 0, inUse, &black);
    EXPECT_TRUE(black);
}

TEST_F(LayoutSetsTest, ApplyConfigFontsPutsEveryRecordIntoItsHolder)
{
    // Each record gets a distinct font so its holder can be traced back to it. Colours are Windows
    // values: 0x0000FF is red.
    ScreenSettings.FontNotes = TMyFont{"Verdana", 10, true, true, 0x0000FF};
    ScreenSettingsUser3.FontLyrics = TMyFont{"Courier New", 9, false, false, 0x00FF00};
    PrintSettingsUser2.FontAccDiag_Prt = TMyFont{"Georgia", 6, false, true, 0xFF0000};
    // A holder that starts with a style the record does not have loses it.
    TFontHolder* lyrics = FontHolders.Find("FontLyrics_US3");
    ASSERT_NE(lyrics, nullptr);
    lyrics->Font.setBold(true);
    lyrics->Font.setUnderline(true);

    // ApplyConfigFonts copies the records into the holders and sets Applied. The two saving tests
    // below show that SaveConfig takes fonts from the holders only once this flag is set.
    ApplyConfigFonts();
    EXPECT_TRUE(FontHolders.Applied);

    // The name lookup ignores case: "fontnotes" finds the FontNotes holder.
    const TFontHolder* notes = FontHolders.Find("fontnotes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Font.family(), "Verdana");
    EXPECT_EQ(notes->Font.pointSize(), 10);
    EXPECT_TRUE(notes->Font.bold());
    EXPECT_TRUE(notes->Font.italic());
    EXPECT_EQ(notes->Color(), QColor(255, 0, 0));
    // The record has no bold or underline, so the styles set on the holder beforehand are cleared,
    // not kept.
    EXPECT_FALSE(lyrics->Font.bold());
    EXPECT_FALSE(lyrics->Font.italic());
    EXPECT_FALSE(lyrics->Font.underline());
    EXPECT_EQ(lyrics->Color(), QColor(0, 255, 0));
    EXPECT_EQ(FontHolders.Find("FontAccDiag_Prt_US2")->ToMyFont(), PrintSettingsUser2.FontAccDiag_Prt);

    // Every one of the 72 setting holders carries its record.
    int settings = 0;
    // Count spans every holder, and only those flagged IsSetting are counted.
    for (int i = 0; i < cFontHolders::Count; ++i)
        if (FontHolders.At(i).IsSetting)
            ++settings;
    EXPECT_EQ(settings, 72);
    // Set 0 is the in-use set and 1 to 3 are the user sets, reached through ScreenSet and
    // PrintSet. Each holder must give its record back exactly through ToMyFont.
    for (int set = 0; set < 4; ++set) {
        for (int r = 0; r < ScreenFontCount; ++r)
            EXPECT_EQ(FontHolders.Screen(set, r).ToMyFont(), ScreenFont(ScreenSet(set), r)) << set << r;
        for (int r = 0; r < PrintFontCount; ++r)
            EXPECT_EQ(FontHolders.Print(set, r).ToMyFont(), PrintFont(PrintSet(set), r)) << set << r;
    }
    EXPECT_NE(FontHolders.Find("FontTriolet_Prt"), nullptr);
    // An unknown name yields nullptr rather than some fallback holder.
    EXPECT_EQ(FontHolders.Find("NoSuchHolder"), nullptr);
}

TEST_F(LayoutSetsTest, FontChangedInItsHolderIsSavedAlthoughTheRecordIsNot)
{
    PutLanguage("English");
    PutSettings("[ParamEcran]\r\nFontNotes_Name=Arial\r\nFontNotes_Bold=1\r\nFontNotes_Italic=1\r\n");
    ASSERT_TRUE(LoadConfig());
    ApplyConfigFonts();   // as the main window does when it is created
    TFontHolder& holder = *FontHolders.Find("FontNotes");
    EXPECT_TRUE(holder.Font.bold());
    EXPECT_TRUE(holder.Font.italic());
    // A new QFont has bold and italic off, so saving writes "0" for both and replaces the 1s that
    // were loaded.
    QFont changed(QStringLiteral("Tahoma"));
    changed.setPointSize(14);
    holder.Font = changed;
    holder.Col = 0x123456;
    SaveConfig();
    const IniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("ParamEcran", "FontNotes_Name"), "Tahoma");
    EXPECT_EQ(ini.ReadInteger("ParamEcran", "FontNotes_Size", 0), 14);
    EXPECT_EQ(ini.ReadString("ParamEcran", "FontNotes_Bold"), "0");
    EXPECT_EQ(ini.ReadString("ParamEcran", "FontNotes_Italic"), "0");
    EXPECT_EQ(ini.ReadInteger("ParamEcran", "FontNotes_Col", 0), 0x123456);
    // Because the holders have been applied, SaveConfig writes the holder's font and colour even
    // though the record still says Arial.
    EXPECT_EQ(ScreenSettings.FontNotes.Name, "Arial");   // the record was never updated
}

TEST_F(LayoutSetsTest, FontsAreSavedFromTheRecordsWhileNoHolderCarriesThem)
{
    // Without a main window the holders were never filled: saving must not replace the user's
    // fonts by whatever the holders hold.
    PutLanguage("English");
    // Only the title font of user print set 1 is given. Every other key keeps its default.
    PutSettings("[ParamImp_US1]\r\nFontTitle_Prt_Name=Garamond\r\nFontTitle_Prt_Size=30\r\n");
    ASSERT_TRUE(LoadConfig());
    // ApplyConfigFonts was never called after LoadConfig, so Applied stays false and SaveConfig
    // has to write from the records.
    ASSERT_FALSE(FontHolders.Applied);
    SaveConfig();
    const IniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("ParamImp_US1", "FontTitle_Prt_Name"), "Garamond");
    EXPECT_EQ(ini.ReadInteger("ParamImp_US1", "FontTitle_Prt_Size", 0), 30);
}

TEST_F(LayoutSetsTest, StoredRealsRoundHalfToEvenWithinRange)
{
    struct Case { double value; double scale; int32_t stored; };
    // StoredReal multiplies by the scale, rounds half to even and clamps to the int32 range. For
    // example, 1.25 × 10 = 12.5 gives 12, 13.5 gives 14, -2.5 gives -2, and 1e12 clamps to
    // INT32_MAX.
    const Case cases[] = {
        {1.25, 10, 12}, {1.35, 10, 14}, {1.5, 10, 15}, {12.5, 1, 12}, {13.5, 1, 14}, {-2.5, 1, -2},
        {1e12, 1, std::numeric_limits<int32_t>::max()}, {-1e12, 1, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredReal(c.value, c.scale), c.stored) << c.value;
}

TEST_F(LayoutSetsTest, WindowsColourValuesHoldRedInTheLowByte)
{
    // A Windows colour value has red in the low byte and blue in the third byte. QColorToWinColor
    // reverses this, so (0x11, 0x22, 0x33) becomes 0x332211.
    EXPECT_EQ(WinColorToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(WinColorToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(WinColorToQColor(0x808080), QColor(128, 128, 128));
    EXPECT_EQ(QColorToWinColor(QColor(0x11, 0x22, 0x33)), 0x332211);
}
