// Start-up and exit routines: program folders, the program-open flag, the music-font check,
// another running instance and the toolbar check marks.
#include "SettingsFixture.h"

#include "tests/common/ServiceGuard.h"

#include <QFontDatabase>
#include <QProcess>
#include <map>

// Each test runs in a temporary program folder that holds only data/ and lbl/. Every message box
// is recorded in boxes and answered with its default button, so the tests can count and inspect
// them.
class StartupRoutinesTest : public SettingsFixture {};

TEST_F(StartupRoutinesTest, FiveFoldersAreCreatedSilently)
{
    // Removing data/ and lbl/ and creating hlp/ in advance mixes missing folders with an existing
    // one. The call must create the missing ones and must not treat an existing folder as a
    // failure.
    QDir(Path("data")).removeRecursively();
    QDir(Path("lbl")).removeRecursively();
    QDir().mkdir(Path("hlp"));
    CreateProgramFolders();
    for (const char* folder : {"data", "lbp", "lbl", "hlp", "tmp"})
        EXPECT_TRUE(QFileInfo(Path(folder)).isDir()) << folder;
    EXPECT_TRUE(StartupOk);
    EXPECT_TRUE(boxes.Shown().empty());
    // All present: nothing shown, nothing changes.
    CreateProgramFolders();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(StartupOk);
}

TEST_F(StartupRoutinesTest, EachFolderThatCannotBeCreatedShowsItsOwnMessage)
{
    UseTestLanguage();
    // A program folder below a folder that does not exist: no folder can be created (one level).
    AppDir = Path("missing/program/");
    CreateProgramFolders();
    EXPECT_FALSE(StartupOk);
    // One box per folder, in the order data, lbp, lbl, hlp, tmp: a failure does not stop the
    // remaining folders from being tried.
    ASSERT_EQ(boxes.Shown().size(), 5u);
    const char* folders[] = {"data/", "lbp/", "lbl/", "hlp/", "tmp/"};
    for (int i = 0; i < 5; ++i) {
        const MessageBoxRequest& r = boxes.Shown()[size_t(i)];
        EXPECT_EQ(r.text, "Cannot create the folder " + AppDir + folders[i] + ".");
        EXPECT_EQ(r.title, "Error");
        EXPECT_EQ(r.icon, MI_Error);
        EXPECT_EQ(r.buttons, MB_OK);
        EXPECT_EQ(r.defaultButton, MD_OK);
        EXPECT_EQ(r.placement, 0);
    }
}

TEST_F(StartupRoutinesTest, ProgramOpenFlagIsWrittenAtStartAndClearedAtExit)
{
    EXPECT_FALSE(ReadSoftIsOpen());            // no settings file yet
    WriteSoftIsOpen(true);
    EXPECT_TRUE(ReadSoftIsOpen());
    // The flag is stored as the text "1" under [General] of the settings file.
    EXPECT_EQ(IniFile(SettingsFileName()).ReadString("General", "SoftIsOpen"), "1");

    // A whole run: the flag set at first activation, then the settings saved, then cleared
    // at closing; other keys of the file stay.
    PutLanguage("English");
    // LoadConfig needs a language file, so an English one is put in lbl/ first.
    ASSERT_TRUE(LoadConfig());
    SaveConfig();
    // Saving the settings keeps the flag at 1. A run that ends without WriteSoftIsOpen(false)
    // therefore looks like a crash at the next start.
    EXPECT_TRUE(ReadSoftIsOpen());             // as after a crash
    WriteSoftIsOpen(false);
    EXPECT_FALSE(ReadSoftIsOpen());
    const IniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("General", "SoftIsOpen"), "0");
    // Clearing the flag leaves the other keys alone; the Version 400 written by SaveConfig is
    // still there.
    EXPECT_EQ(ini.ReadInteger("General", "Version", 0), 400);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StartupRoutinesTest, RefusedFlagWriteIsReportedAndTheProgramGoesOn)
{
    UseTestLanguage();
    // With data/ gone the settings file cannot be written. One box naming Lyra400.ini is shown,
    // and nothing is stored, so the flag reads false.
    QDir(Path("data")).removeRecursively();
    WriteSoftIsOpen(true);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].text.contains("Lyra400.ini"));
    EXPECT_FALSE(ReadSoftIsOpen());
}

TEST_F(StartupRoutinesTest, MissingMusicFontWarns)
{
    UseTestLanguage();
    CheckMusicFont(QStringLiteral("No Such Music Font 9f3e"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const MessageBoxRequest& r = boxes.Shown()[0];
    EXPECT_EQ(r.text, "The music font Lyra.ttf is not installed.");
    EXPECT_EQ(r.title, "Warning");
    EXPECT_EQ(r.icon, MI_Warning);
    EXPECT_EQ(r.buttons, MB_OK);
    EXPECT_EQ(r.defaultButton, MD_OK);

    // An installed family: nothing is shown.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // The first installed family must pass; the count stays at the single earlier box.
    CheckMusicFont(families.first());
    EXPECT_EQ(boxes.Shown().size(), 1u);

    // The program's own check names the project's music font.
    EXPECT_EQ(MusicFontFamily(), "Lyrabellum");
    EXPECT_EQ(MusicFontFile(), AppDir + "fonts/Lyra.ttf");
    CheckMusicFont();
    // With no argument the program's own family is checked. Whether a second box appears depends
    // on MusicFontAvailable, so the test holds on machines with and without the font.
    EXPECT_EQ(boxes.Shown().size(), MusicFontAvailable() ? 1u : 2u);
}

TEST_F(StartupRoutinesTest, AnotherRunningInstanceIsFound)
{
    // tmp/ holds the instance marks, named instance-<pid>.lock as checked below.
    QDir().mkdir(Path("tmp"));
    EXPECT_EQ(FindOtherInstance(), 0);

    QProcess other;
    // The helper gets the tmp folder and prints "ready" once its mark is in place. Waiting for
    // that output keeps FindOtherInstance from running before the mark exists.
    other.start(QStringLiteral(LB_BIN_DIR) + QStringLiteral("/InstanceHolder"), {Path("tmp")});
    ASSERT_TRUE(other.waitForStarted(10000)) << other.errorString().toStdString();
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_TRUE(other.readAllStandardOutput().startsWith("ready"));
    EXPECT_EQ(FindOtherInstance(), other.processId());

    // A normal end removes its mark.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(FindOtherInstance(), 0);
}

TEST_F(StartupRoutinesTest, InstanceThatCrashedIsNotTakenForARunningOne)
{
    QDir().mkdir(Path("tmp"));
    QProcess other;
    other.start(QStringLiteral(LB_BIN_DIR) + QStringLiteral("/InstanceHolder"), {Path("tmp")});
    ASSERT_TRUE(other.waitForStarted(10000));
    ASSERT_TRUE(other.waitForReadyRead(10000));
    const qint64 pid = other.processId();
    EXPECT_EQ(FindOtherInstance(), pid);
    other.kill();   // its mark stays behind, as after a crash
    ASSERT_TRUE(other.waitForFinished(10000));
    // After kill the lock file of the dead process is still there.
    EXPECT_TRUE(QFile::exists(Path("tmp/instance-%1.lock").arg(pid)));
    // FindOtherInstance must tell a dead process from a live one: it answers 0 and deletes the
    // stale lock.
    EXPECT_EQ(FindOtherInstance(), 0);
    EXPECT_FALSE(QFile::exists(Path("tmp/instance-%1.lock").arg(pid)));
}

namespace {

// Reports toolbar visibility from the visible map and records every SetActionChecked call in
// checked.
class ToolbarWindow : public NullMainWindowServices {
public:
    std::map<QString, bool> visible;
    std::map<QString, bool> checked;
    bool ToolbarVisible(const QString& toolbar) const override
    {
        const auto it = visible.find(toolbar);
        // A toolbar not listed in the map counts as hidden.
        return it != visible.end() && it->second;
    }
    void SetActionChecked(const QString& action, bool on) override { checked[action] = on; }
};

} // namespace

TEST_F(StartupRoutinesTest, ToolbarActionsAreCheckedAsTheirToolbarsShow)
{
    ToolbarWindow window;
    MainWindowGuard guard(&window);
    window.visible["TBToolbar_Standard"] = true;
    window.visible["TBToolbar_TrackSelector"] = true;
    window.visible["TBToolbar_Keyboard"] = true;
    SyncToolbarChecks();
    // Thirteen actions are set, checked or not. The action names differ from the toolbar names
    // (TBToolbar_TrackSelector gives Affichage_ToolBar_TBTrackselector), so SyncToolbarChecks maps
    // one to the other.
    EXPECT_EQ(window.checked.size(), 13u);
    EXPECT_TRUE(window.checked["Affichage_ToolBar_TBStandard"]);
    EXPECT_TRUE(window.checked["Affichage_ToolBar_TBTrackselector"]);
    EXPECT_TRUE(window.checked["Affichage_ToolBar_KeyBoard"]);
    EXPECT_FALSE(window.checked["Affichage_ToolBar_FretBoard"]);
    EXPECT_FALSE(window.checked["Affichage_ToolBar_TBMarkers"]);
}
