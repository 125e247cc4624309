// The main window's translation from the language file, its help-language items and the
// help-language menu, with the window as a plain table of components.
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "settings/HelpFile.h"
#include "app/MainWindowTranslation.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"

using apptest::AppFixture;
using apptest::EnglishLanguageBytes;
using apptest::EnglishWithout;

namespace {

// One component's state in the fake window. The "(resource)" defaults stand for texts the
// translation never set, so a test can tell an untouched caption or hint from a translated one.
struct Item {
    QString caption = QStringLiteral("(resource)");
    QString hint = QStringLiteral("(resource hint)");
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int image = -1;
};

// Records the translation's calls by component name. Setters and operator[] create an entry on
// first use, while Caption and Checked only read. An unknown name therefore answers the resource
// caption or unchecked and leaves the map unchanged.
class FakeTexts : public MainWindowTarget {
public:
    std::map<std::string, Item> items;
    std::map<std::string, QString> filters, titles;
    QStringList mix;

    // Inserts a default Item when the name is absent, so reading an item the translation never
    // touched gives the defaults rather than failing.
    Item& operator[](const char* name) { return items[name]; }
    QString Caption(const char* name) const override
    {
        // Uses find instead of items[] so that a read does not add an entry. This keeps the
        // "nothing at all changes" check on an empty items map meaningful.
        const auto it = items.find(name);
        return it == items.end() ? QStringLiteral("(resource)") : it->second.caption;
    }
    void SetCaption(const char* name, const QString& c) override { items[name].caption = c; }
    void SetHint(const char* name, const QString& h) override { items[name].hint = h; }
    void SetEnabled(const char* name, bool e) override { items[name].enabled = e; }
    void SetVisible(const char* name, bool v) override { items[name].visible = v; }
    bool Checked(const char* name) const override
    {
        const auto it = items.find(name);
        return it != items.end() && it->second.checked;
    }
    void SetChecked(const char* name, bool c) override { items[name].checked = c; }
    void SetImageIndex(const char* name, int i) override { items[name].image = i; }
    // Filters and titles live in maps separate from the items, keyed by dialog name.
    void SetDialogFilter(const char* d, const QString& f) override { filters[d] = f; }
    void SetDialogTitle(const char* d, const QString& t) override { titles[d] = t; }
    void SetMixCaptions(const QStringList& texts) override { mix = texts; }
};

// Counts the lines of MessageTable that start with "Gene-NoMarker=". The tests use it to check
// that the translation adds this key once, not at all, or not again on a second run.
int NoMarkerEntries()
{
    int n = 0;
    for (const QString& line : MessageTable)
        if (line.startsWith(QStringLiteral("Gene-NoMarker=")))
            ++n;
    return n;
}

} // namespace

class MainWindowTranslationTest : public AppFixture {
protected:
    // A fresh, empty fake window for each test.
    FakeTexts w;
};

TEST_F(MainWindowTranslationTest, EnglishGivesCaptionsHintsAndComposedTexts)
{
    TranslateMainWindow(w);
    struct Case {
        const char* name;
        const char* caption;
        // When the hint is null, only the caption is compared for that item.
        const char* hint;   // nullptr: not checked
    };
    const Case cases[] = {
        {"TBSI_File", "&File", nullptr},
        {"Fichier_Nouveau", "New...", "New"},
        {"Fichier_Enregistrer", "Save", "Save"},
        {"Fichier_Import_MIDI", "&MIDI File...", nullptr},
        {"Fichier_Export_MIDI", "&MIDI File...", nullptr},
        {"Duree_Accord_Noire", "&Quarter Note", "Beat Duration (+/-)"},
        {"EffetNote_TremoloP1", "&Eighth Note", "Tremolo Picking"},
        {"Duree_Accord_Triolet_5", "(resource)", "X-Tuplet [Beat] (/)"},
        {"Duree_Accord_Pointe", "Dotted", "Dotted [Beat] (*)"},
        {"Duree_Note_XTuplet", "X-Tuplet", "X-Tuplet [Note] (Ctrl+/)"},
        {"Duree_Note_Pointe", "Dotted", "Dotted [Note] (Ctrl+*)"},
        {"Note_NSUp", "Up to one semitone", "Up to one semitone (Shift+'+')"},
        {"Effet_Note_Harmonic_Art7", "Artificial Harmonic (+7)", "Artificial Harmonic (+7)"},
        {"DoigteMG3", "(resource)", "Left Hand Fingering"},
        {"TBToolbar_Standard", "Standard", nullptr},
        {"Affichage_ToolBar_TBTrackselector", "Track Selector", nullptr},
        {"Options_MIDISetup", "&MIDI Setup...", nullptr},
        {"PortsConfiguration", "&MIDI Setup...", nullptr},
        {"TBSI_BTGoToMarker", "(resource)", "Go to a Marker..."},
        {"TBSI_BTNoteDuration", "(resource)", "Note Duration (Ctrl+'+/-')"},
        {"Fichier_SearchOnTheWeb", "Search on the Web...", nullptr},
        {"Aide_APropos", "&About Lyrabellum...", nullptr},
        {"PopupMenu_Port_Titre", "Port", nullptr},
        {"MainChannelSelection2", "Effects Channel", nullptr},
    };
    // SCOPED_TRACE puts the item's name on any failure inside the loop, since all cases share the
    // same two expectations.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w[c.name].caption, QString::fromUtf8(c.caption));
        if (c.hint) {
            EXPECT_EQ(w[c.name].hint, QString::fromUtf8(c.hint));
        }
    }
    // The mixer captions arrive as one list through SetMixCaptions; only its size and its first
    // and last entries are pinned.
    ASSERT_EQ(w.mix.size(), 26);
    EXPECT_EQ(w.mix[0], QStringLiteral("Reduce every column"));
    EXPECT_EQ(w.mix[25], QStringLiteral("Drum Kit"));
    // Dialog filters are "description|pattern" pairs, with further pairs appended after another
    // "|".
    EXPECT_EQ(w.filters["OpenDialog_LBT"], QStringLiteral("Lyrabellum Songs (*.lb4;*.lb3;*.lbt)|*.lb4;*.lb3;*.lbt"));
    EXPECT_EQ(w.filters["SaveDialog_ASCII"],
              QStringLiteral("ASCII Tablatures (*.tab)|*.tab|All Files (*.*)|*.*"));
    EXPECT_EQ(w.titles["OpenDialog_MIDI"], QStringLiteral("Import a MIDI File"));
    // The translation also adds keys to the message table, and TranslateKey reads them back from
    // there.
    EXPECT_EQ(TranslateKey(QStringLiteral("Gene-NoMarker")), QStringLiteral("no marker defined"));
}

TEST_F(MainWindowTranslationTest, AMissingSectionEndsTheTranslationThere)
{
    // Without "MN400_000": the version-4 items keep their texts, the help items stay as they
    // were, "Gene-NoMarker" (from "MN300_000") is still added.
    UseLanguage(EnglishWithout("MN400_000"));
    // Set beforehand so that the test can show this help item is left as it was when the section
    // is missing.
    w["Options_LangueAide_DE"].visible = true;
    TranslateMainWindow(w);
    EXPECT_EQ(w["Note_NSUp"].caption, QStringLiteral("(resource)"));
    EXPECT_EQ(w["TBSI_Harmonic"].caption, QStringLiteral("(resource)"));
    EXPECT_EQ(w["Fichier_SearchOnTheWeb"].caption, QStringLiteral("(resource)"));
    EXPECT_TRUE(w["Options_LangueAide_DE"].visible);
    EXPECT_EQ(w["Track_First"].caption, QStringLiteral("First"));
    // "Gene-NoMarker" comes from the earlier "MN300_000" section, so it is still added exactly
    // once.
    EXPECT_EQ(NoMarkerEntries(), 1);

    // Without "MN300_000": the fixed dot hints stay and no "Gene-NoMarker" is added.
    UseLanguage(EnglishWithout("MN300_000"));
    // A new fake, so the texts from the previous translation cannot mask what this one leaves
    // untouched.
    FakeTexts fresh;
    TranslateMainWindow(fresh);
    EXPECT_EQ(fresh["Duree_Note_Pointe"].hint, QStringLiteral("Dotted Note (Ctrl+*)"));
    EXPECT_EQ(fresh["Duree_Accord_Pointe"].hint, QStringLiteral("Dotted Beat (*)"));
    EXPECT_EQ(fresh["Track_First"].caption, QStringLiteral("(resource)"));
    EXPECT_EQ(fresh["PopupMenu_Port_Titre"].caption, QStringLiteral("Port"));
    EXPECT_EQ(NoMarkerEntries(), 0);

    // Without the first section nothing at all changes.
    UseLanguage(EnglishWithout("DLG_DYNA_000"));
    FakeTexts none;
    TranslateMainWindow(none);
    // Reads the maps directly, since operator[] would insert the very entries whose absence is
    // being checked.
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(none.filters.empty());
}

TEST_F(MainWindowTranslationTest, HelpItemsShowOnlyForInstalledHelpFiles)
{
    // Only the German help file exists. HelpLanguage 3 is German, as the menu cases below pair 3
    // with Options_LangueAide_DE.
    PutFile(QStringLiteral("hlp/LB_de.hlp"), "<html></html>");
    HelpLanguage = 3;
    SelectHelpFile();
    TranslateMainWindow(w);
    EXPECT_FALSE(w["Options_LangueAide_US"].visible);
    EXPECT_FALSE(w["Options_LangueAide_FR"].visible);
    EXPECT_FALSE(w["Options_LangueAide_FR"].enabled);
    EXPECT_TRUE(w["Options_LangueAide_DE"].visible);
    EXPECT_TRUE(w["Options_LangueAide_DE"].enabled);
    EXPECT_TRUE(w["Aide_Index"].enabled);
    // SelectHelpFile points ApplicationHelpFile at the installed German file.
    EXPECT_EQ(ApplicationHelpFile, Path(QStringLiteral("hlp/LB_de.hlp")));

    // None installed: the help index goes off and the help file is cleared.
    QFile::remove(Path(QStringLiteral("hlp/LB_de.hlp")));
    // With no help file left, a second translation hides the German item again, turns the help
    // index off and clears ApplicationHelpFile.
    TranslateMainWindow(w);
    EXPECT_FALSE(w["Options_LangueAide_DE"].visible);
    EXPECT_FALSE(w["Aide_Index"].enabled);
    EXPECT_TRUE(ApplicationHelpFile.isEmpty());
}

TEST_F(MainWindowTranslationTest, TranslatingAgainGivesTheSameTextsAndOneNoMarkerEntry)
{
    TranslateMainWindow(w);
    // A copy of every item after the first run. BuildMessageTable rebuilds the table between the
    // two runs, and each caption and hint must come out the same.
    const auto first = w.items;
    BuildMessageTable();
    TranslateMainWindow(w);
    for (const auto& [name, item] : first) {
        EXPECT_EQ(w.items[name].caption, item.caption) << name;
        EXPECT_EQ(w.items[name].hint, item.hint) << name;
    }
    // Still one entry, so the second run did not append a duplicate "Gene-NoMarker" line.
    EXPECT_EQ(NoMarkerEntries(), 1);
}

TEST_F(MainWindowTranslationTest, HelpLanguageMenuChecksOneItemAndShowsItsFlag)
{
    struct Case {
        int language;
        const char* checked;
        int image;
    };
    // Each language value maps to its checked item and flag image: 2 to US with image 0, 1 to FR
    // with 1, and 3 to DE with 2.
    const Case cases[] = {{2, "Options_LangueAide_US", 0}, {1, "Options_LangueAide_FR", 1}, {3, "Options_LangueAide_DE", 2}};
    for (const Case& c : cases) {
        HelpLanguage = c.language;
        UpdateHelpLanguageMenu(w);
        for (const char* item : {"Options_LangueAide_US", "Options_LangueAide_FR", "Options_LangueAide_DE"})
            EXPECT_EQ(w[item].checked, std::string(item) == c.checked) << item;
        EXPECT_EQ(w["TBSI_HelpLanguage"].image, c.image);
    }
    // Any other value checks none and keeps the flag.
    HelpLanguage = 7;
    // Relies on the loop ending with the German case. An unknown value checks nothing and leaves
    // the flag image at 2.
    UpdateHelpLanguageMenu(w);
    EXPECT_FALSE(w["Options_LangueAide_DE"].checked);
    EXPECT_EQ(w["TBSI_HelpLanguage"].image, 2);

    // The help file follows the choice; another value leaves it.
    HelpLanguage = 1;
    SelectHelpFile();
    EXPECT_EQ(ApplicationHelpFile, Path(QStringLiteral("hlp/LB_fr.hlp")));
    HelpLanguage = 9;
    // An unknown language keeps the help file already chosen, LB_fr.hlp here.
    SelectHelpFile();
    EXPECT_EQ(ApplicationHelpFile, Path(QStringLiteral("hlp/LB_fr.hlp")));

    EXPECT_EQ(HelpLanguageOf(QStringLiteral("Fran\u00e7ais")), 1);
    EXPECT_EQ(HelpLanguageOf(QStringLiteral("English")), 2);
    EXPECT_EQ(HelpLanguageOf(QStringLiteral("Deutsch")), 3);
    // A language name without a help file gives 0.
    EXPECT_EQ(HelpLanguageOf(QStringLiteral("Espa\u00f1ol")), 0);
}
