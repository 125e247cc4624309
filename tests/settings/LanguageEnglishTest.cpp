// The project's English language file against its manifest: every message key and every
// (section, line) that the program reads resolves to a text, at the offset the code expects.

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tests/settings/LanguageTestState.h"

namespace {

// Both paths are built from LB_SOURCE_DIR, so these tests read the language file and manifest kept
// with the sources.
const QString EnglishPath = QStringLiteral(LB_SOURCE_DIR "/resources/lbl/English.lbl");
const QString ManifestPath = QStringLiteral(LB_SOURCE_DIR "/tests/settings/data/English.manifest");

// One manifest row: a section marker, the 1-based offset of a line below that marker, the label
// expected before that line's opening quote, and a flag ("s1", "s2", "menu" or empty) that decides
// which checks the offset test makes.
struct ManifestRow {
    QString section;
    int line = 0;
    QString label;
    QString flags;
};

// Rows are tab-separated; blank lines and lines starting with '#' are skipped, missing columns
// become empty strings, and a non-numeric offset reads as 0. A manifest that cannot be opened
// gives an empty list, and SetUp fails on that.
QList<ManifestRow> ReadManifest()
{
    QList<ManifestRow> rows;
    QFile file(ManifestPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cols = line.split(QLatin1Char('\t'));
        ManifestRow row;
        row.section = cols.value(0);
        row.line = cols.value(1).toInt();
        row.label = cols.value(2);
        row.flags = cols.value(3);
        rows.append(row);
    }
    return rows;
}

// The remark before the opening quote of a line: "Label = "text"" gives "Label".
QString LineLabel(const QString& line)
{
    // Without a quote, indexOf gives -1 and left(-1) keeps the whole line. For "Ok = "OK"" the
    // text before the quote trims to "Ok =", the '=' is chopped, and a second trim gives "Ok".
    QString label = line.left(line.indexOf(QLatin1Char('"'))).trimmed();
    if (label.endsWith(QLatin1Char('=')))
        label.chop(1);
    return label.trimmed();
}

class EnglishLanguageTest : public LanguageStateTest {
protected:
    // The base fixture's SetUp runs first, then the English file is loaded and the manifest read;
    // an ASSERT failing here ends the test before its body runs.
    void SetUp() override
    {
        LanguageStateTest::SetUp();
        ASSERT_TRUE(LoadLanguageFile(EnglishPath)) << EnglishPath.toStdString();
        manifest_ = ReadManifest();
        ASSERT_FALSE(manifest_.isEmpty()) << ManifestPath.toStdString();
    }

    QList<ManifestRow> manifest_;
};

} // namespace

TEST_F(EnglishLanguageTest, EveryMessageKeyResolvesToAText)
{
    // Every check below reads the table, PatchAuthor and AutoShortcutsEnabled, so it must be built
    // first.
    BuildMessageTable();

    EXPECT_FALSE(PatchAuthor.isEmpty());
    EXPECT_TRUE(AutoShortcutsEnabled);
    int count = 0;
    const MessageTableEntry* entries = MessageTableEntries(&count);
    // The build stops at the first missing section, so a table shorter than the entry list means a
    // section was not found.
    ASSERT_EQ(MessageTable.size(), count) << "a message section is missing";
    for (int i = 0; i < count; ++i) {
        const MessageTableEntry& e = entries[i];
        const QString text = TranslateKey(QString::fromUtf8(e.key));
        EXPECT_FALSE(text.isEmpty()) << e.key;
        EXPECT_NE(text, QString::fromLatin1(MissingTranslationText)) << e.key;
        if (e.params > 0) {
            EXPECT_FALSE(text.contains(QLatin1String("%s"))) << e.key << ": " << text.toStdString();
        }
        // An entry with parameters must have had its %s turned into numbered placeholders: one
        // parameter gives "#1" and no "#2", two give both, none gives neither.
        EXPECT_EQ(text.contains(QLatin1String("#1")), e.params >= 1) << e.key;
        EXPECT_EQ(text.contains(QLatin1String("#2")), e.params >= 2) << e.key;
    }
}

TEST_F(EnglishLanguageTest, ManifestListsEveryMessageTableEntry)
{
    // A line that serves several targets is labelled with all of them, joined by "+".
    QSet<QString> listed;
    // Each row yields one id per "+"-joined target, such as "SECTION/3/Key"; only entries missing
    // from the manifest fail, extra manifest rows do not.
    for (const ManifestRow& row : manifest_) {
        for (const QString& target : row.label.split(QLatin1Char('+')))
            listed.insert(row.section + QLatin1Char('/') + QString::number(row.line) + QLatin1Char('/') + target);
    }
    int count = 0;
    const MessageTableEntry* entries = MessageTableEntries(&count);
    for (int i = 0; i < count; ++i) {
        const QString id = QString::fromLatin1(entries[i].section) + QLatin1Char('/') +
                           QString::number(entries[i].line) + QLatin1Char('/') + QString::fromUtf8(entries[i].key);
        EXPECT_TRUE(listed.contains(id)) << id.toStdString();
    }
}

TEST_F(EnglishLanguageTest, EveryManifestLineResolvesAtItsOffset)
{
    // Markers are kept in upper case because section markers match without regard to case.
    QSet<QString> markers;
    for (const ManifestRow& row : manifest_)
        markers.insert(row.section.toUpper());

    for (const ManifestRow& row : manifest_) {
        const std::string where = (row.section + QLatin1Char(' ') + QString::number(row.line) +
                                   QLatin1Char(' ') + row.label).toStdString();
        const LanguageSection section(row.section);
        ASSERT_TRUE(section.found()) << where;
        // The line lies inside its own section, not in the next one.
        for (int k = 1; k <= row.line; ++k) {
            const QString between = LanguageLines.value(section.markerLine() + k);
            ASSERT_FALSE(markers.contains(between.toUpper())) << where << ": section too short";
        }
        const QString text = section.text(row.line);
        EXPECT_FALSE(text.isEmpty()) << where;
        EXPECT_EQ(LineLabel(LanguageLines.at(section.markerLine() + row.line)), row.label) << where;

        // "s2" expects two %s, "s1" one, and any other flag, "menu" included, none.
        const int expectedFills = row.flags == QLatin1String("s2") ? 2 : row.flags == QLatin1String("s1") ? 1 : 0;
        EXPECT_EQ(text.count(QLatin1String("%s")), expectedFills) << where;
        if (row.flags != QLatin1String("menu")) {
            // Hints and dialog captions: their accelerators come from AddAutoShortcut.
            EXPECT_FALSE(text.contains(QLatin1Char('&'))) << where;
        }
        // section.text returns the raw line, so a "#1" here would come from the file itself, not
        // from the message-table conversion.
        EXPECT_FALSE(text.contains(QLatin1String("#1"))) << where;
    }
}

TEST_F(EnglishLanguageTest, EverySectionMarkerStandsOnce)
{
    // Besides the manifest's sections, the patch and automatic-shortcut markers must each appear
    // once; the comparison ignores case, as marker lookup does, and a lookup takes the first of
    // any duplicates.
    QSet<QString> sections;
    for (const ManifestRow& row : manifest_)
        sections.insert(row.section);
    sections.insert(QString::fromLatin1(PatchConfigurationMarker));
    sections.insert(QString::fromLatin1(AutomaticShortcutsMarker));
    for (const QString& marker : sections) {
        int occurrences = 0;
        for (const QString& line : LanguageLines) {
            if (line.compare(marker, Qt::CaseInsensitive) == 0)
                ++occurrences;
        }
        EXPECT_EQ(occurrences, 1) << marker.toStdString();
    }
}

TEST_F(EnglishLanguageTest, MenuCaptionsGiveFileDialogFiltersAndDialogsTheirAccelerators)
{
    BuildMessageTable();
    // File-dialog filters are composed from message texts; a "|" in them would break the filter.
    for (const char* key : {"Fichier-Lyrabellum", "Fichier-Lyrabellum300", "Fichier-MIDI", "Fichier-ASCII",
                            "Fichier-TousLesFichiers"})
        EXPECT_FALSE(TranslateKey(QString::fromLatin1(key)).contains(QLatin1Char('|'))) << key;

    // The standard buttons of one dialog get distinct accelerators.
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // `used` collects the accelerators already handed out and is shared across the four calls, so
    // each caption's accelerator is chosen against the ones before it; the order of the calls
    // affects the result.
    QString used;
    QStringList captions;
    for (int k = 1; k <= 4; ++k)
        captions << AddAutoShortcut(dlg.text(k), used);
    EXPECT_EQ(captions, QStringList({"&OK", "&Cancel", "&Yes", "&No"}));
}
