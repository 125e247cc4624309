// The language file: reading it, finding sections and texts, and building the message table.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/AppDir.h"
#include "platform/Cp1252.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tests/settings/LanguageTestState.h"

namespace {

// The text TranslateKey answers for a key the message table does not hold.
const QString Missing = QString::fromLatin1(MissingTranslationText);

// True only when the file opens and every byte is written; a short write also counts as failure.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A language file that holds every section the message table reads, each line's text being
// "<key> text", except the sections named in `leaveOut`. Lines the table does not read stay
// unquoted.
QByteArray MessageSections(const QStringList& leaveOut = {})
{
    int count = 0;
    const MessageTableEntry* entries = MessageTableEntries(&count);
    // The patch marker comes first with the credit "Test author", which the message-table tests
    // read back as PatchAuthor.
    QByteArray text = "### PATCH CONFIGURATION ###\r\n\"Test author\"\r\n";
    for (int i = 0; i < count;) {
        const QString section = QString::fromLatin1(entries[i].section);
        QStringList lines;
        int j = i;
        for (; j < count && section == QLatin1String(entries[j].section); ++j) {
            while (lines.size() < entries[j].line)
                lines.append(QStringLiteral("(unused)"));
            lines[entries[j].line - 1] =
                QStringLiteral("\"%1 text\"").arg(QString::fromUtf8(entries[j].key));
        }
        if (!leaveOut.contains(section))
            text += Cp1252::encode(section + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        i = j;
    }
    return text;
}

} // namespace

TEST(LanguageFileSplit, LinesEndAtCrLfOrCrLf)
{
    // CR, LF and CRLF each end a line; LF followed by CR counts as two ends and leaves an empty
    // line between. A final line end adds no empty line, and nothing is trimmed.
    struct Case { QByteArray bytes; QStringList lines; };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo\nthree", {"one", "two", "three"}},
        {"one\n\rtwo", {"one", "", "two"}},          // LF then CR: two line ends
        {"one\r\n\r\n", {"one", ""}},
        {"\n", {""}},
        {"  spaced  \r\n", {"  spaced  "}},         // no trimming
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLanguageText(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(LanguageFileText, TakesWhatStandsBetweenTheFirstTwoQuotes)
{
    struct Case { QString line; QString text; };
    // The length limit falls between 499 characters, which are kept, and 500, which give an empty
    // text.
    const QString longText(499, QLatin1Char('x'));
    const Case cases[] = {
        {"\"Open\"", "Open"},
        {"Label = \"Open a file\" remark after", "Open a file"},
        {"\"first\" \"second\"", "first"},
        {"\"\"", ""},
        {"no quotes at all", ""},
        {"only one \" quote", ""},
        {"\"" + longText + "\"", longText},                           // 499 characters: kept
        {"\"" + longText + "y\"", ""},                                // 500 characters: too long
        {"\"caf\u00e9 %s =\"", "caf\u00e9 %s ="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractLanguageText(c.line), c.text) << c.line.left(40).toStdString();
}

class LanguageFileTest : public LanguageStateTest {};

TEST_F(LanguageFileTest, MarkersMatchWholeLinesWithoutRegardToCase)
{
    // A marker must fill its whole line, in any case: a trailing blank stops the match, and of two
    // equal markers the first wins.
    UseLanguageText("Header line\r\n"
                    "dlg_cut_000\r\n"
                    "\"Cut\"\r\n"
                    "DLG_COPY_000 \r\n"        // trailing blank: not this marker
                    "\"wrong copy\"\r\n"
                    "DLG_PASTE_000\r\n"
                    "\"first paste\"\r\n"
                    "DLG_PASTE_000\r\n"
                    "\"second paste\"\r\n");

    // The answer is the 0-based index of the marker line, so the second line gives 1; -1 means no
    // line matched.
    EXPECT_EQ(FindLanguageSection(QStringLiteral("DLG_CUT_000")), 1);
    EXPECT_EQ(LanguageSection(QStringLiteral("DLG_CUT_000")).text(1), QStringLiteral("Cut"));
    EXPECT_FALSE(LanguageSection(QStringLiteral("DLG_COPY_000")).found());
    EXPECT_EQ(LanguageSection(QStringLiteral("DLG_PASTE_000")).text(1), QStringLiteral("first paste"));
    EXPECT_EQ(FindLanguageSection(QStringLiteral("DLG_PASTE")), -1);   // no partial match
}

TEST_F(LanguageFileTest, LinesPastTheEndOfTheFileReadAsEmptyTexts)
{
    // The file ends on a marker line with no line end after it.
    UseLanguageText("DLG_000\r\n\"OK\"\r\n\"Cancel\"\r\nDLG_TXT_000");

    const LanguageSection dlg(QStringLiteral("DLG_000"));
    EXPECT_EQ(dlg.text(2), QStringLiteral("Cancel"));
    // Offset 3 reads the DLG_TXT_000 marker line itself; a line without quotes gives an empty
    // text. Offsets past the last line also give an empty text rather than failing.
    EXPECT_EQ(dlg.text(3), QStringLiteral(""));         // the next marker line has no quotes
    EXPECT_EQ(dlg.text(4), QString());                  // past the last line
    EXPECT_EQ(dlg.text(13), QString());
    const LanguageSection last(QStringLiteral("DLG_TXT_000"));   // marker on the very last line
    ASSERT_TRUE(last.found());
    EXPECT_EQ(last.text(1), QString());

    const LanguageSection absent(QStringLiteral("DLG_PRT_000"));
    EXPECT_FALSE(absent.found());
    EXPECT_EQ(absent.text(1), QString());
}

TEST_F(LanguageFileTest, LoadsAsWindows1252)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Fran\u00e7ais.lbl"));
    // 0xE7 c cedilla, 0xE9 e acute, 0x80 euro sign, 0x92 right single quote; lone CR line ends.
    ASSERT_TRUE(WriteFile(path, "DLG_TXT_000\r\"Fran\xe7" "ais\"\r\"d\xe9j\xe0 \x80 l\x92\"\r"));

    ASSERT_TRUE(LoadLanguageFile(path));
    // Three lines, not four: the trailing CR adds no empty line.
    ASSERT_EQ(LanguageLines.size(), 3);
    const LanguageSection txt(QStringLiteral("DLG_TXT_000"));
    EXPECT_EQ(txt.text(1), QStringLiteral("Fran\u00e7ais"));
    EXPECT_EQ(txt.text(2), QStringLiteral("d\u00e9j\u00e0 \u20ac l\u2019"));
}

TEST_F(LanguageFileTest, LoadingReplacesTheLinesOfTheLanguageBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.lbl"));
    const QString second = dir.filePath(QStringLiteral("second.lbl"));
    ASSERT_TRUE(WriteFile(first, "DLG_TXT_000\n\"Text\"\nDLG_PRT_000\n\"Print\"\n"));
    ASSERT_TRUE(WriteFile(second, "DLG_TXT_000\n\"Texte\"\n"));

    // The second load replaces the first file's lines instead of adding to them, so DLG_PRT_000 is
    // gone.
    ASSERT_TRUE(LoadLanguageFile(first));
    ASSERT_TRUE(LoadLanguageFile(second));
    EXPECT_EQ(LanguageLines, QStringList({"DLG_TXT_000", "\"Texte\""}));
    EXPECT_FALSE(LanguageSection(QStringLiteral("DLG_PRT_000")).found());
}

TEST_F(LanguageFileTest, AnUnreadableFileLeavesNoLanguageAndLookupsAnswerSafely)
{
    // Filling the lines first shows that the failed load below empties them.
    UseLanguageText(MessageSections());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A failed load leaves LanguageLines empty, so every section reads as not found and its texts
    // as empty.
    EXPECT_FALSE(LoadLanguageFile(dir.filePath(QStringLiteral("missing.lbl"))));
    EXPECT_TRUE(LanguageLines.isEmpty());
    EXPECT_FALSE(LanguageSection(QStringLiteral("DLG_000")).found());
    EXPECT_EQ(LanguageSection(QStringLiteral("DLG_000")).text(1), QString());
    EXPECT_FALSE(LoadLanguageFile(dir.path()));          // a folder is no language file either

    // Built from no lines, the table is empty and every key answers the missing-translation text.
    BuildMessageTable();                                   // nothing to build from
    EXPECT_TRUE(MessageTable.isEmpty());
    EXPECT_EQ(TranslateKey(QStringLiteral("Dlg-Erreur")), Missing);
}

TEST_F(LanguageFileTest, LanguagesAreFoundByNameInTheLblFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lbl")));
    // AppDir is global state, so it is saved and restored; it must end in '/' because the path is
    // AppDir + "lbl/" + name + ".lbl", giving "<dir>/lbl/Deutsch.lbl" here.
    const QString savedAppDir = AppDir;
    AppDir = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("lbl/Deutsch.lbl")), "DLG_TXT_000\n\"Text\"\n"));

    EXPECT_EQ(LanguageFilePath(QStringLiteral("Deutsch")), dir.path() + QStringLiteral("/lbl/Deutsch.lbl"));
    EXPECT_TRUE(LoadLanguage(QStringLiteral("Deutsch")));
    EXPECT_TRUE(LanguageSection(QStringLiteral("DLG_TXT_000")).found());
    // An unknown language fails to load and leaves no lines from the language loaded before it.
    EXPECT_FALSE(LoadLanguage(QStringLiteral("Klingon")));
    EXPECT_TRUE(LanguageLines.isEmpty());
    AppDir = savedAppDir;
}

TEST_F(LanguageFileTest, MessageTableTakesEveryEntryWithItsCreditAndShortcutFlag)
{
    // The appended marker line is what sets AutoShortcutsEnabled during the build.
    UseLanguageText(MessageSections() + "AUTOMATIC SHORTCUTS\r\n");
    BuildMessageTable();

    int count = 0;
    const MessageTableEntry* entries = MessageTableEntries(&count);
    EXPECT_EQ(MessageTable.size(), count);
    for (int i = 0; i < count; ++i) {
        const QString key = QString::fromUtf8(entries[i].key);
        // Each key reading "<key> text" shows that every entry was taken from its own section at
        // its own line.
        EXPECT_EQ(TranslateKey(key), key + QStringLiteral(" text")) << entries[i].section << " " << entries[i].line;
    }
    EXPECT_EQ(PatchAuthor, QStringLiteral("Test author"));
    EXPECT_TRUE(AutoShortcutsEnabled);
    // A key with accented letters survives the Cp1252 encoding of the file and the UTF-8 key in
    // the entry.
    EXPECT_EQ(TranslateKey(QStringLiteral("Gene-R\u00e9serv\u00e9Par")), QStringLiteral("Gene-R\u00e9serv\u00e9Par text"));
}

TEST_F(LanguageFileTest, MessageTableStopsAtTheFirstMissingSection)
{
    // GENE400_000 missing: the sections before it are read, every later one is not, even
    // though the file holds them.
    UseLanguageText(MessageSections({QStringLiteral("GENE400_000")}));
    // Set to true first, so that false after the build shows the build clears it when the marker
    // is missing.
    AutoShortcutsEnabled = true;
    BuildMessageTable();

    EXPECT_FALSE(AutoShortcutsEnabled);   // the file has no "AUTOMATIC SHORTCUTS" line
    // These keys come from sections before GENE400_000, so they are still read.
    EXPECT_EQ(TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")), QStringLiteral("Dlg-SaisieIncorrecte text"));
    EXPECT_EQ(TranslateKey(QStringLiteral("Gene-MesureDepassee")), QStringLiteral("Gene-MesureDepassee text"));
    EXPECT_EQ(TranslateKey(QStringLiteral("Gene-Libre")), QStringLiteral("Gene-Libre text"));
    for (const char* later : {"Gene-LimitExport300a", "Gene-FontLB", "Prop-PeutPasChangerDeNbDeCordes",
                              "Fichier-SansNom", "Repet-A"})
        EXPECT_EQ(TranslateKey(QString::fromLatin1(later)), Missing) << later;
}

TEST_F(LanguageFileTest, PercentSBecomesNumberedPlaceholders)
{
    // A hand-built file with the sections in table order; fillers keep each tested line at its
    // offset. Marker lines standing back to back give sections whose lines are the next markers,
    // read as empty texts. The file ends after FILES_000, so DLG_DIFE_000 is never found.
    UseLanguageText("### PATCH CONFIGURATION ###\n\"me\"\n"
                    "DLG_000\n\"OK\"\n" + QByteArray("(unused)\n").repeated(6) +
                    "\"Information %s\"\n"                      // 8: no conversion for this key
                    "\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n"
                    "GENE_000\n" + QByteArray("(unused)\n").repeated(10) + "\n"
                    "GENE300_000\n" + QByteArray("(unused)\n").repeated(15) +
                    "GENE400_000\n" + QByteArray("(unused)\n").repeated(16) +
                    "DLG_PROP_000\n" + QByteArray("(unused)\n").repeated(24) +
                    "\"from %s to %s, not %s\"\n"             // 25: two values, a third %s stays
                    "DLG_IMPM_000\nDLG_EXPM_000\nDLG_IMPA_000\nDLG_EXPA_000\nDLG_ASS_LR_000\n"
                    "DLG_ASS_CD_000\n\"done\"\n\"bar %s track %s\"\n"
                    "DLG_PASTE_000\nDLG_CHORD_000\n"
                    "FILES_000\n\"Save %s?\"\n\"%s not found\"\n\"exists\"\n");
    BuildMessageTable();

    EXPECT_EQ(TranslateKey(QStringLiteral("Dlg-Information")), QStringLiteral("Information %s"));
    // This entry takes two values: the first two %s become #1 and #2, and the third is left as it
    // is.
    EXPECT_EQ(TranslateKey(QStringLiteral("Prop-PeutPasChangerDeNbDeCordes")), QStringLiteral("from #1 to #2, not %s"));
    EXPECT_EQ(TranslateKey(QStringLiteral("AssCD-DureeInvalide")), QStringLiteral("bar #1 track #2"));
    EXPECT_EQ(TranslateKey(QStringLiteral("Fichier-EnregistrerModif")), QStringLiteral("Save #1?"));
    EXPECT_EQ(TranslateKey(QStringLiteral("Fichier-Introuvable")), QStringLiteral("#1 not found"));
    EXPECT_EQ(TranslateKey(QStringLiteral("Fichier-ExisteDeja")), QStringLiteral("exists"));
    // Lines past the end of this short file give empty texts rather than a failure.
    EXPECT_EQ(TranslateKey(QStringLiteral("Fichier-ExportASCII")), QString());
    EXPECT_EQ(TranslateKey(QStringLiteral("Repet-A")), Missing);   // DLG_DIFE_000 is missing
}

TEST_F(LanguageFileTest, WithoutPatchConfigurationTheFormerMessagesStay)
{
    UseLanguageText(MessageSections() + "AUTOMATIC SHORTCUTS\r\n");
    BuildMessageTable();
    // A copy of the table, for comparison after a second build.
    const QStringList before = MessageTable;

    // Another language without the patch line: windows read its captions, messages stay.
    UseLanguageText("DLG_000\r\n\"Oui\"\r\n");
    BuildMessageTable();
    EXPECT_EQ(MessageTable, before);
    EXPECT_EQ(PatchAuthor, QStringLiteral("Test author"));
    EXPECT_TRUE(AutoShortcutsEnabled);
    EXPECT_EQ(LanguageSection(QStringLiteral("DLG_000")).text(1), QStringLiteral("Oui"));
}

TEST_F(LanguageFileTest, PatchMarkerAtTheEndOfTheFileGivesAnEmptyCredit)
{
    // Preset so that the empty result shows the credit was replaced: the marker is found in lower
    // case, and the line after it lies past the end of the file.
    PatchAuthor = QStringLiteral("former");
    UseLanguageText("DLG_000\n\"OK\"\n### patch configuration ###");
    BuildMessageTable();
    EXPECT_EQ(PatchAuthor, QString());
    // DLG_000 is read with empty texts for its missing lines; GENE_000 is missing, so the
    // build stops there.
    EXPECT_EQ(MessageTable.size(), 6);
    EXPECT_EQ(TranslateKey(QStringLiteral("Dlg-Erreur")), QString());
    EXPECT_EQ(TranslateKey(QStringLiteral("Gene-Piste")), Missing);
}
