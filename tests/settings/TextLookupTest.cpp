// Message lookup by key, placeholder filling, automatic accelerators and the small formatters.

#include <gtest/gtest.h>

#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tests/settings/LanguageTestState.h"

namespace {
// The answer TranslateKey gives for any key it cannot find.
const QString Missing = QString::fromLatin1(MissingTranslationText);
}

class TextLookupTest : public LanguageStateTest {};

TEST_F(TextLookupTest, KeysAreFoundWithoutRegardToCaseFirstMatchFirst)
{
    // Table lines read "key=text". The lines include a duplicate key in other letter case, a text
    // that contains "=", an empty text, a line without "=" and a key with accented letters.
    MessageTable = {
        QStringLiteral("Dlg-Erreur=Error"),
        QStringLiteral("Gene-Piste=Track"),
        QStringLiteral("gene-piste=Second track entry"),
        QStringLiteral("Gene-Formula=a=b=c"),
        QStringLiteral("Gene-Empty="),
        QStringLiteral("NoEqualsSign"),
        QStringLiteral("Gene-R\u00e9serv\u00e9Par=Reserved by %s"),
    };
    // A key must equal the whole part before the first "=", in any letter case. So "Gene-Pist"
    // does not match "Gene-Piste", and a key that itself holds "=" never matches.
    struct Case { const char* key; QString text; };
    const Case cases[] = {
        {"Dlg-Erreur", "Error"},
        {"DLG-ERREUR", "Error"},
        {"gene-PISTE", "Track"},                       // the first of two matching lines
        {"Gene-Formula", "a=b=c"},                     // later "=" belong to the text
        {"Gene-Empty", ""},
        {"Gene-Pist", Missing},                        // no prefix match
        {"Dlg-Erreur=Error", Missing},
        {"NoEqualsSign", Missing},
        {"", Missing},
        {"Unknown-Key", Missing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateKey(QString::fromLatin1(c.key)), c.text) << c.key;
    // Case-insensitive matching also holds around non-ASCII letters: the upper-case key with é
    // finds the mixed-case entry.
    EXPECT_EQ(TranslateKey(QStringLiteral("GENE-R\u00e9SERV\u00e9PAR")), QStringLiteral("Reserved by %s"));
}

TEST_F(TextLookupTest, LongMessagesAreCutTo500Characters)
{
    // A 501-character text: the lookup keeps the first 500, so the final "c" is dropped.
    const QString text = QString(499, QLatin1Char('a')) + QStringLiteral("bc");
    MessageTable = {QStringLiteral("Long=") + text};
    EXPECT_EQ(TranslateKey(QStringLiteral("Long")), text.left(500));
}

TEST_F(TextLookupTest, EmptyTableAnswersEveryKeyWithTheMissingText)
{
    // Pins the literal missing text, so a change to MissingTranslationText shows here.
    EXPECT_EQ(TranslateKey(QStringLiteral("Dlg-Erreur")), QStringLiteral("[Internal error : Translation not found]"));
}

TEST(TextFormat, FormatParam1FillsTheFirstPlaceholder)
{
    struct Case { const char* text; const char* value; const char* result; };
    // Only the first "#1" is filled. Without "#1" the value is put in front of the text as it
    // stands ("v " + "no placeholder"), and a "#1" inside the value is not filled again.
    const Case cases[] = {
        {"File #1 not found", "song.lb4", "File song.lb4 not found"},
        {"#1", "x", "x"},
        {"#1 and #1", "a", "a and #1"},
        {"no placeholder", "v ", "v no placeholder"},
        {"", "v", "v"},
        {"#2 only", "v", "v#2 only"},
        {"value #1", "#1", "value #1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatParam1(QString::fromLatin1(c.text), QString::fromLatin1(c.value)), QString::fromLatin1(c.result)) << c.text;
}

TEST(TextFormat, FormatParams12FillsBothPlaceholdersOfTheTextOnly)
{
    struct Case { const char* text; const char* v1; const char* v2; const char* result; };
    // "#1" is filled first, or the first value is put in front; then "#2", or the second value in
    // front. For "nothing" that gives "7nothing", then "37nothing". Only a "#2" of the original
    // text is filled, never one brought in by the first value.
    const Case cases[] = {
        {"Bar #1 of track #2", "7", "3", "Bar 7 of track 3"},
        {"Track #2, bar #1", "7", "3", "Track 3, bar 7"},
        {"Bar #1", "7", "3", "3Bar 7"},                      // no "#2": second value in front of all
        {"Track #2", "7", "3", "7Track 3"},                  // no "#1": first value in front
        {"nothing", "7", "3", "37nothing"},
        // A first value that brings "#2" with it is not filled in itself.
        {"Bar #1 of track #2", "#2", "3", "Bar #2 of track 3"},
        {"Name #1", "x#2y", "3", "3Name x#2y"},
        {"#2 then #1", "a#2", "b", "b then a#2"},
        {"#1#2", "", "b", "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatParams12(QString::fromLatin1(c.text), QString::fromLatin1(c.v1), QString::fromLatin1(c.v2)),
                  QString::fromLatin1(c.result)) << c.text << " / " << c.v1;
}

TEST(TextFormat, ReplaceFirstReplacesOneExactOccurrence)
{
    struct Case { const char* text; const char* pattern; const char* value; const char* result; };
    // Only the first exact, case-sensitive match is replaced. An empty pattern leaves the text
    // unchanged.
    const Case cases[] = {
        {"Line %s", "%s", "3", "Line 3"},
        {"%s and %s", "%s", "#1", "#1 and %s"},
        {"no pattern", "%s", "x", "no pattern"},
        {"Line %S", "%s", "x", "Line %S"},                   // case-sensitive
        {"text", "", "x", "text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceFirst(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern), QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.result)) << c.text;

    const QString tail(600, QLatin1Char('t'));
    // The text after the match keeps only 500 characters: "a%s" followed by 600 "t" gives "av" and
    // 500 "t", 502 in all.
    EXPECT_EQ(ReplaceFirst(QStringLiteral("a%s") + tail, QStringLiteral("%s"), QStringLiteral("v")),
              QStringLiteral("av") + tail.left(500));
}

class AutoShortcutTest : public LanguageStateTest {};

TEST_F(AutoShortcutTest, EachCaptionTakesItsFirstFreeLetter)
{
    // The captions share one used string, so each caption takes the first letter no earlier
    // caption took.
    AutoShortcutsEnabled = true;
    // One window's captions in the order it sets them, sharing one set of used letters.
    struct Step { QString caption; QString result; };
    const Step steps[] = {
        {"Open", "&Open"},
        {"Options", "O&ptions"},                 // O is taken
        {"12 (x)", "12 (&x)"},                   // digits, blank and brackets are skipped
        {"1 2 3", "1 2 3"},                      // nothing to take
        {"\u00e9t\u00e9", "\u00e9&t\u00e9"},     // accented small letters are skipped
        {"top", "top"},                          // T, O and P are all taken now
    };
    QString used;
    for (const Step& s : steps)
        EXPECT_EQ(AddAutoShortcut(s.caption, used), s.result) << s.caption.toStdString();
    // used collects each chosen letter in upper case, in the order chosen: O, P, X, T.
    EXPECT_EQ(used, QStringLiteral("OPXT"));
}

TEST_F(AutoShortcutTest, PunctuationOutsideTheExcludedSetCanBeChosen)
{
    AutoShortcutsEnabled = true;
    struct Case { QString caption; QString result; };
    // Each case starts with an empty used string, and exactly one character is taken each time. An
    // "&" that is chosen is doubled, because the marker goes in front of it.
    const Case cases[] = {
        {"-3-", "&-3-"},
        {"&Save", "&&Save"},
        {"\u00e7a", "&\u00e7a"},                 // c cedilla is not in the excluded list
        {"\u00c9t\u00e9", "&\u00c9t\u00e9"},     // capital accented letters can be chosen
        {"\"'[x]'\"", "\"'[&x]'\""},
    };
    for (const Case& c : cases) {
        QString used;
        EXPECT_EQ(AddAutoShortcut(c.caption, used), c.result) << c.caption.toStdString();
        EXPECT_EQ(used.size(), 1);
    }
}

TEST_F(AutoShortcutTest, NothingChangesWhileTheFlagIsOff)
{
    AutoShortcutsEnabled = false;
    QString used = QStringLiteral("Q");
    // While the flag is off, neither the caption nor the used letters change.
    EXPECT_EQ(AddAutoShortcut(QStringLiteral("Open"), used), QStringLiteral("Open"));
    EXPECT_EQ(used, QStringLiteral("Q"));
}

TEST_F(AutoShortcutTest, LongCaptionsKeep500CharactersFromTheChosenLetter)
{
    AutoShortcutsEnabled = true;
    QString used;
    const QString caption = QStringLiteral("  ") + QString(600, QLatin1Char('w'));
    // The two leading blanks are skipped and "&" goes before the first w. From the chosen letter
    // on only 500 characters are kept, so 600 w become 500.
    EXPECT_EQ(AddAutoShortcut(caption, used), QStringLiteral("  &") + QString(500, QLatin1Char('w')));
}

TEST(TextFormat, RoundToDecimalsSendsHalvesToTheEvenNeighbour)
{
    struct Case { double x; int n; double result; };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 0.125 and 0.375 are exact in
    // binary, so they are true halves and give 0.12 and 0.38. A negative count rounds to tens or
    // hundreds: 1234 with -2 gives 1200.
    const Case cases[] = {
        {2.5, 0, 2.0}, {3.5, 0, 4.0}, {-2.5, 0, -2.0}, {0.125, 2, 0.12}, {0.375, 2, 0.38},
        {1.2345678, 3, 1.235}, {1234.0, -2, 1200.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.x, c.n), c.result) << c.x << " " << c.n;
}

TEST(TextFormat, IntToStrZeroPadPadsUpToFourDigits)
{
    struct Case { int v; int w; const char* text; };
    // Padding never goes beyond four digits: 5 with width 6 gives "0005". A number longer than the
    // width is left whole, so 12345 stays "12345".
    const Case cases[] = {
        {7, 3, "007"}, {42, 2, "42"}, {1234, 4, "1234"}, {5, 6, "0005"}, {5, 1, "5"},
        {5, 0, "5"}, {99, 3, "099"}, {999, 4, "0999"}, {12345, 6, "12345"}, {0, 3, "000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntToStrZeroPad(c.v, c.w), QString::fromLatin1(c.text)) << c.v << " " << c.w;
}

TEST(TextFormat, SanitizeFileNameReplacesTheNineForbiddenCharacters)
{
    EXPECT_EQ(SanitizeFileName(QStringLiteral("AC/DC: Live?")), QStringLiteral("AC_DC_ Live_"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    EXPECT_EQ(SanitizeFileName(QStringLiteral("Caf\u00e9 & Cr\u00e8me (1).lb4")), QStringLiteral("Caf\u00e9 & Cr\u00e8me (1).lb4"));
}
