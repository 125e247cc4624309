// The recent-files list and its keys in section "Config" of the settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/RecentFiles.h"
#include "platform/IniFile.h"

namespace {

// Each test gets its own temporary folder, so the settings file inside it does not exist until a
// test writes it.
class RecentFilesTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp ends the test at once if the temporary folder could not be made, so no
    // test runs with a path inside an invalid folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString IniPath() const { return dir.path() + QStringLiteral("/Lyra400.ini"); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(RecentFilesTest, LoadingClosesGapsAndSavingDeletesUnusedKeys)
{
    {
        // Each IniFile lives in its own block, so every step works through a new IniFile object
        // opened on the file the previous step left.
        IniFile ini(IniPath());
        // MRUFiles2 is left out on purpose to make a gap, and Other is an unrelated key in the
        // same section that saving must not touch.
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("MRUFiles1"), QStringLiteral("/songs/a.lb4"));
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("MRUFiles3"), QStringLiteral("/songs/c.lb4"));
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Other"), QStringLiteral("kept"));
    }
    RecentFilesList list;
    {
        const IniFile ini(IniPath());
        list.Load(ini);
    }
    // Load takes the entries in key order and skips the missing MRUFiles2, so c.lb4 moves up from
    // key 3 to second place.
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("/songs/a.lb4"), QStringLiteral("/songs/c.lb4")}));
    {
        IniFile ini(IniPath());
        // Save numbers the entries again from 1: c.lb4 goes to MRUFiles2, the old MRUFiles3 must
        // disappear, and Other stays as it was.
        ASSERT_TRUE(list.Save(ini));
    }
    const IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("MRUFiles1")), QStringLiteral("/songs/a.lb4"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("MRUFiles2")), QStringLiteral("/songs/c.lb4"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Config"), QStringLiteral("MRUFiles3")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("Other")), QStringLiteral("kept"));
}

TEST_F(RecentFilesTest, FourEntriesSavedOverTenLeaveNoKeysFiveToTen)
{
    // Adding 10 down to 1 leaves /songs/1.lb4 on top and ten entries, so this save writes
    // MRUFiles1 to MRUFiles10.
    RecentFilesList ten;
    for (int i = 10; i >= 1; --i)
        ten.Add(QStringLiteral("/songs/%1.lb4").arg(i));
    {
        IniFile ini(IniPath());
        ASSERT_TRUE(ten.Save(ini));
    }
    // Four entries saved over the same file: ReadSection must list only keys 1 to 4, so keys 5 to
    // 10 have to be deleted, not just left over.
    RecentFilesList four;
    for (int i = 4; i >= 1; --i)
        four.Add(QStringLiteral("/songs/%1.lb4").arg(i));
    {
        IniFile ini(IniPath());
        ASSERT_TRUE(four.Save(ini));
    }
    const IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Config")),
              (QStringList{QStringLiteral("MRUFiles1"), QStringLiteral("MRUFiles2"), QStringLiteral("MRUFiles3"),
                           QStringLiteral("MRUFiles4")}));
}

TEST_F(RecentFilesTest, AddingPutsTheFileOnTopAndKeepsTen)
{
    RecentFilesList list;
    // Twelve adds with a limit of ten: 1 and 2 drop off the bottom, 12 ends on top and 3 at the
    // end.
    for (int i = 1; i <= 12; ++i)
        list.Add(QStringLiteral("/songs/%1.lb4").arg(i));
    ASSERT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Items().first(), QStringLiteral("/songs/12.lb4"));
    EXPECT_EQ(list.Items().last(), QStringLiteral("/songs/3.lb4"));
    // Adding 7 again moves it to the top instead of adding a second copy, so the count stays at
    // 10.
    list.Add(QStringLiteral("/songs/7.lb4"));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Items().first(), QStringLiteral("/songs/7.lb4"));
    EXPECT_EQ(list.Items().count(QStringLiteral("/songs/7.lb4")), 1);
    // Relative paths are made absolute, so that the same file is found again.
    list.Add(QStringLiteral("rel/../song.lb4"));
    EXPECT_EQ(list.Items().first(), QDir::current().absoluteFilePath(QStringLiteral("song.lb4")));
    // The absolute form of the same file matches the entry made from the relative path, so it
    // still appears once.
    list.Add(QDir::current().absoluteFilePath(QStringLiteral("song.lb4")));
    EXPECT_EQ(list.Items().count(QDir::current().absoluteFilePath(QStringLiteral("song.lb4"))), 1);
}
