// The older build's five-entry recent-files list: loading drops missing files, adding moves a
// file to the top, the menu texts and the "Fichier1" .. "Fichier5" keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "VariantGuard.h"
#include "legacy/FiveRecentFiles.h"
#include "model/RecentFiles.h"
#include "platform/IniFile.h"

namespace {

// Each test gets a fresh temporary folder for its song files and its settings file, removed when
// the test ends.
class FiveRecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Creates the file "name.lbt" in the temporary folder; its full path.
    QString Make(const QString& name)
    {
        // The file must exist, because the list does not add missing files. It is created empty
        // and closed when f goes out of scope.
        const QString path = dir_.filePath(name + QStringLiteral(".lbt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    QString IniPath() const { return dir_.filePath(QStringLiteral("Lyra400.ini")); }

    // The slots as "a b - - -" by base name.
    static QString Slots(const TFiveRecentFiles& list)
    {
        // Slots are numbered from 1 to SlotCount. A free slot shows as "-"; a filled one shows its
        // base name without folder or extension, so ".../a.lbt" gives "a".
        QStringList names;
        for (int i = 1; i <= TFiveRecentFiles::SlotCount; ++i) {
            const QString s = list.Slot(i);
            names << (s.isEmpty() ? QStringLiteral("-") : QFileInfo(s).baseName());
        }
        return names.join(QLatin1Char(' '));
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(FiveRecentFilesTest, AddingMovesTheFileToTheTopByTheRules)
{
    struct Case {
        const char* name;
        QStringList before;   // added in this order (the last one ends in slot 1)
        QString added;
        QString expected;
    } cases[] = {
        {"into an empty list", {}, "a", "a - - - -"},
        {"a new file pushes every entry down", {"c", "b", "a"}, "d", "d a b c -"},
        {"slot 3 goes to slot 1, slots 4 and 5 stay", {"e", "d", "c", "b", "a"}, "c", "c a b d e"},
        {"slot 5 goes to slot 1", {"e", "d", "c", "b", "a"}, "e", "e a b c d"},
        {"slot 1 stays where it is", {"c", "b", "a"}, "a", "a b c - -"},
        {"a sixth file pushes the oldest out", {"e", "d", "c", "b", "a"}, "f", "f a b c d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFiveRecentFiles list;
        for (const QString& n : c.before)
            list.Add(Make(n));
        // For "slot 3 goes to slot 1", a b c d e becomes c a b d e: only the entries above the old
        // slot move down one.
        list.Add(Make(c.added));
        EXPECT_EQ(Slots(list), c.expected);
    }
}

TEST_F(FiveRecentFilesTest, NamesCompareWithCaseAndMissingFilesAreNotAdded)
{
    TFiveRecentFiles list;
    const QString a = Make(QStringLiteral("a"));
    list.Add(a);
    // A path to a file that was never created, and below it an empty path, each leave the list
    // unchanged.
    list.Add(dir_.filePath(QStringLiteral("never.lbt")));
    EXPECT_EQ(Slots(list), "a - - - -");
    list.Add(QString());
    EXPECT_EQ(Slots(list), "a - - - -");

    // The same file named with other letter case is another entry (when such a name exists).
    const QString upper = Make(QStringLiteral("A"));
    // On a file system that tells letter case apart, "A.lbt" is a second file. The list compares
    // names with case, so the new file takes slot 1 and a moves to slot 2.
    list.Add(upper);
    EXPECT_EQ(list.Slot(1), upper);
    EXPECT_EQ(list.Slot(2), a);
}

TEST_F(FiveRecentFilesTest, LoadingDropsMissingFilesAndClosesTheGaps)
{
    const QString a = Make(QStringLiteral("a"));
    const QString c = Make(QStringLiteral("c"));
    const QString e = Make(QStringLiteral("e"));
    {
        // Slot 2 names a file that does not exist and slot 4 is empty. The block ends this writer
        // before the list reads the same path.
        IniFile ini(IniPath());
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Fichier1"), a);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Fichier2"), dir_.filePath(QStringLiteral("gone.lbt")));
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Fichier3"), c);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Fichier4"), QString());
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Fichier5"), e);
    }
    TFiveRecentFiles list;
    // The file added here is absent from the result, showing that Load replaces the list instead
    // of merging into it.
    list.Add(Make(QStringLiteral("old")));   // loading starts from five free slots
    list.Load(IniFile(IniPath()));
    // The missing and empty entries are dropped and the later ones move up, giving a c e. Items
    // returns only the filled slots.
    EXPECT_EQ(Slots(list), "a c e - -");
    EXPECT_EQ(list.Items(), (QStringList{a, c, e}));

    IniFile out(IniPath());
    // Save writes all five keys, leaving the free slots as empty values, as the loop below checks.
    ASSERT_TRUE(list.Save(out));
    const IniFile back(IniPath());
    const QStringList expected = {a, c, e, QString(), QString()};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const QString key = QStringLiteral("Fichier%1").arg(i);
        EXPECT_TRUE(back.ValueExists(QStringLiteral("Config"), key));
        EXPECT_EQ(back.ReadString(QStringLiteral("Config"), key), expected[i - 1]);
    }
}

TEST_F(FiveRecentFilesTest, MenuShowsTheNumberTwoSpacesAndTheNameWithoutItsFolder)
{
    TFiveRecentFiles list;
    for (const char* n : {"e", "d", "c", "b", "a"})
        list.Add(Make(QString::fromLatin1(n)));
    // Adding e first and a last puts a in slot 1. The & before each number marks the Qt menu
    // accelerator.
    const QStringList expected = {"&1  a.lbt", "&2  b.lbt", "&3  c.lbt", "&4  d.lbt", "&5  e.lbt"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.MenuText(i), expected[i]);
}

TEST_F(FiveRecentFilesTest, TheOlderBuildsProgramListIsTheFiveEntryOne)
{
    // The program's list keeps ten entries under "MRUFiles" in the current build and five
    // under "Fichier" once the older build is installed.
    RecentFilesList program;
    for (int i = 0; i < 7; ++i)
        program.Add(Make(QStringLiteral("f%1").arg(i)));
    EXPECT_EQ(program.Count(), 7);
    // The default back end's menu text has a single space after the number and shows the full
    // path.
    EXPECT_TRUE(program.MenuText(0).startsWith(QStringLiteral("&1 ") + dir_.path()));

    // With the five-slot back end installed, adding f0 to f6 again keeps only the last five, f6
    // down to f2, so Fichier5 holds f2.
    program.InstallBackEnd(std::make_unique<TFiveRecentFiles>());
    for (int i = 0; i < 7; ++i)
        program.Add(Make(QStringLiteral("f%1").arg(i)));
    EXPECT_EQ(program.Count(), 5);
    EXPECT_EQ(program.MenuText(0), QStringLiteral("&1  f6.lbt"));
    IniFile out(IniPath());
    ASSERT_TRUE(program.Save(out));
    const IniFile back(IniPath());
    EXPECT_EQ(QFileInfo(back.ReadString(QStringLiteral("Config"), QStringLiteral("Fichier5"))).fileName(),
              QStringLiteral("f2.lbt"));
    // The saved file uses only the Fichier keys; no MRUFiles key is written.
    EXPECT_FALSE(back.ValueExists(QStringLiteral("Config"), QStringLiteral("MRUFiles1")));
}
