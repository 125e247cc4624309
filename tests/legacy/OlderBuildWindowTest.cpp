// The older build's main window: the tempo typed into the play toolbar (no tempo dialog), its
// five-entry recent-files menu, its about box and its preferences without the undo-off option.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>

#include "VariantGuard.h"
#include "app/AboutWindow.h"
#include "app/FileActions.h"
#include "app/MainForm.h"
#include "app/SongSteps.h"
#include "app/TFTempo.h"
#include "app/TempoInput.h"
#include "legacy/FiveRecentFiles.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/RecentFiles.h"
#include "model/SongFile.h"
#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "platform/MidiLibrary.h"
#include "platform/IniFile.h"
#include "platform/MidiRecordingDevice.h"
#include "settings/AppMessageBox.h"
#include "settings/DlgPref.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"
#include "tests/midi/EngineTestUtil.h"

namespace {

// Test fixture for the older build's main window. Each test builds one or more windows with
// MakeWindow, and the teardown puts the MIDI library and the recent-files list back as they were.
class OlderBuildWindow : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The recent-files list is copied before any test replaces its back end, so TearDown can
        // restore it for the tests that follow.
        savedRecent_ = RecentFiles;
        // A recording output device gives the installed library a place to send notes, so playback
        // can start without real hardware.
        lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder")));
        InstallMidiLibrary(&lib);
    }

    void TearDown() override
    {
        // The tempo dialog handler is cleared first. Then the window is freed while the library is
        // still installed, and only after that is the library removed.
        SetTempoDialogHandler(nullptr);
        form.reset();
        InstallMidiLibrary(nullptr);
        RecentFiles = savedRecent_;
        AppFixture::TearDown();
    }

    // Builds a window of the given build over a fresh song of two empty bars, with an undo history
    // that starts from that song. Tests that need a second window call form.reset() before calling
    // this again.
    void MakeWindow(BuildVariant variant)
    {
        variant_.reset();   // the old guard first: a guard puts back what it found
        variant_ = std::make_unique<VariantGuard>(variant);
        if (!Config) {   // a window closed before saved and freed the settings
            Config = std::make_unique<cConfig>();
            Config->SizePanelWidth = 574;
            Config->StartingMusic = 3;
        }
        // The window is created after the guard, so it is built as the chosen build.
        form = std::make_unique<TMainForm>();
        ReplaceCurrentSong(enginetest::MakeSong(2));
        CurrentSong->RefreshAfterLoad();
        ResetUndoHistory();
    }

    // Looks the tempo box up by object name. It is null in the current build, which has no such
    // box.
    QDoubleSpinBox* Box() const { return form->findChild<QDoubleSpinBox*>(QStringLiteral("dxTempoEdit")); }

    MidiLibrary lib{enginetest::VirtualOptions()};
    std::unique_ptr<VariantGuard> variant_;
    std::unique_ptr<TMainForm> form;
    RecentFilesList savedRecent_;
};

} // namespace

TEST_F(OlderBuildWindow, TempoTypedIntoTheToolbarIsRoundedAndBoundedUnderAnUndoStep)
{
    MakeWindow(BuildVariant::Older403);
    QDoubleSpinBox* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 120);
    // Played at once: the engine's clock takes the typed tempo while the song plays.
    form->Action(QStringLiteral("Lecture_JouerPosEC"))->trigger();

    // Typed tempos are rounded to a whole number and clamped to 10..300. Halves go to the even
    // neighbour: 9.5 gives 10, 150.5 gives 150 and 151.5 gives 152. Both 500 and 300.4 give 300.
    struct Case {
        double typed;
        int tempo;
    } cases[] = {{500, 300}, {5, 10}, {9.5, 10}, {150.5, 150}, {151.5, 152}, {120.4, 120}, {300.4, 300}, {77, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CurrentSong->ClearModified();
        const int snapshots = UndoHistory->Count();
        // The old tempo is read from the song, so 300.4 typed after 500 counts as no change. Both
        // give 300.
        const int before = CurrentSong->Tempo;
        box->setValue(c.typed);
        // Applies what is in the box, as leaving it with Enter would.
        form->ToolbarTempoEntered();
        EXPECT_EQ(CurrentSong->Tempo, c.tempo);
        EXPECT_EQ(box->value(), c.tempo);
        // Marked modified and an undo step of its own only when the tempo really changed
        // (300.4 after 500 gives 300 again): the newest snapshot holds the new tempo, the one
        // before it the old.
        const bool changed = c.tempo != before;
        EXPECT_EQ(CurrentSong->Modified, changed);
        // The history holds at most MaxSnapshots, so a long run can add a step without the count
        // growing.
        EXPECT_EQ(UndoHistory->Count(), std::min(snapshots + (changed ? 1 : 0), cUndoRedo::MaxSnapshots));
        // Snapshot(1) is the newest snapshot and Snapshot(2) the one before it.
        EXPECT_EQ(UndoHistory->Snapshot(1)->Tempo, c.tempo);
        if (changed) {
            EXPECT_EQ(UndoHistory->Snapshot(2)->Tempo, before);
        }
        // The engine's tempo is in microseconds per quarter note. For example, 300 gives 60000000
        // / 300 = 200000, and 77 gives 779220.78, rounded to 779221.
        EXPECT_EQ(lib.Tempo(MidiEngine->Sync), quint32(std::nearbyint(60000000.0 / c.tempo)));
    }
    // Playback is stopped so it does not run on into TearDown.
    form->Action(QStringLiteral("Lecture_Stop"))->trigger();
}

TEST_F(OlderBuildWindow, TheTempoActionOpensNoDialogInTheOlderBuildOnly)
{
    struct Case {
        BuildVariant variant;
        int dialogs;
        bool box;
    } cases[] = {{BuildVariant::Older403, 0, true}, {BuildVariant::Current, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        form.reset();
        MakeWindow(c.variant);
        int shown = 0;
        // Counts the tempo dialogs instead of showing them. The return value stands as the
        // dialog's result.
        SetTempoDialogHandler([&](TFTempo& dialog) {
            ++shown;
            return 0;
        });
        form->Action(QStringLiteral("Tempo_Tempo"))->trigger();
        EXPECT_EQ(shown, c.dialogs);
        EXPECT_EQ(Box() != nullptr, c.box);
        // A tempo set elsewhere (a song loaded, the speed trainer) shows in the box.
        if (c.box) {
            // Two outside tempos are applied with the box's focus cleared between them. The box
            // must show the last one, 201.
            TempoInput::ApplySongTempo(*CurrentSong, 200);
            Box()->clearFocus();
            TempoInput::ApplySongTempo(*CurrentSong, 201);
            EXPECT_EQ(Box()->value(), 201);
        }
    }
}

TEST_F(OlderBuildWindow, RecentFilesMenuShowsTheFiveEntriesByName)
{
    RecentFiles = RecentFilesList();
    // The five-slot back end is installed before the window is made.
    RecentFiles.InstallBackEnd(std::make_shared<TFiveRecentFiles>());
    MakeWindow(BuildVariant::Older403);
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        const QString path = AppDir + QStringLiteral("song%1.lbt").arg(i);
        // Each path exists on disk before it is added to the list.
        PutFile(QStringLiteral("song%1.lbt").arg(i), "x");
        paths << path;
        AddToRecentFiles(path);
    }
    QStringList shown;
    // The recent-files menu is found by its runtimeList property. Only actions carrying a
    // recentFile property count, so any other items in that menu are ignored.
    for (QMenu* menu : form->findChildren<QMenu*>()) {
        if (menu->property("runtimeList").toString() != QLatin1String("TBMRUList1"))
            continue;
        for (QAction* a : menu->actions())
            if (a->property("recentFile").isValid())
                shown << a->text();
        break;
    }
    // Six files were added, but five entries are shown, newest first. Each shows only the file
    // name after an accelerator and two spaces.
    EXPECT_EQ(shown, (QStringList{"&1  song6.lbt", "&2  song5.lbt", "&3  song4.lbt", "&4  song3.lbt",
                                  "&5  song2.lbt"}));
}

// In the older build a song saved by Save or Save as takes slot 1 of the five-entry list, as
// one saved by the save question does; the file is written as version 4.00.
TEST_F(OlderBuildWindow, SavedSongsTakeTheFirstOfTheFiveSlots)
{
    RecentFiles = RecentFilesList();
    auto five = std::make_shared<TFiveRecentFiles>();
    RecentFiles.InstallBackEnd(five);
    MakeWindow(BuildVariant::Older403);
    // Stands in for the file dialogs. An empty answer acts as a cancelled save dialog, and the
    // open dialog is always cancelled.
    struct Host : FileActionHost {
        QString answer;
        bool RunSaveDialog(const QString&, const QString&, const QString&, QString& chosen) override
        {
            chosen = answer;
            return !answer.isEmpty();
        }
        bool RunOpenDialog(QString&) override { return false; }
    } host;
    const QString opened = AppDir + QStringLiteral("opened.lbt");
    PutFile(QStringLiteral("opened.lbt"), "x");
    // The list starts with one opened file.
    AddToRecentFiles(opened);
    const QString a = AppDir + QStringLiteral("a.lb4");
    const QString b = AppDir + QStringLiteral("b.lb4");
    struct Step {
        const char* what;
        bool saveAs;
        QString answer;
        QStringList listed;
    };
    // Trace of the slots: saving the untitled song as a gives [a, opened]. Save as b gives [b, a,
    // opened]. Saving as a again moves a to the front without a duplicate: [a, b, opened]. A plain
    // Save of the named song asks nothing and leaves the order as it is.
    const Step steps[] = {
        {"save of the untitled song", false, a, {a, opened}},
        {"save as under another name", true, b, {b, a, opened}},
        {"save as back to the first name", true, a, {a, b, opened}},
        {"save of the named song", false, QString(), {a, b, opened}},
    };
    // Answers Yes to the one overwrite question, which comes when a, already on disk, is saved
    // over.
    MessageBoxScript boxes({MR_Yes});   // overwriting a
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        host.answer = step.answer;
        // Marks the song modified before every step, so each save has something to write.
        CurrentSong->MarkModified(true);
        EXPECT_TRUE(step.saveAs ? FileActions::SaveAs(host) : FileActions::Save(host));
        QStringList listed;
        // Reads the slots from the first one and stops at the first empty slot.
        for (int i = 1; i <= TFiveRecentFiles::SlotCount && !five->Slot(i).isEmpty(); ++i)
            listed << five->Slot(i);
        EXPECT_EQ(listed, step.listed);
        QFile written(CurrentSong->Path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Each written file is checked by its header, which must report version 400.
        EXPECT_EQ(SongFileFormat::VersionOfHeader(written.read(SongFileFormat::HeaderSize)), 400);
    }
}

TEST_F(OlderBuildWindow, PopupPlayOfTheCurrentBarLeavesThePlayButtonAsItIs)
{
    struct Case {
        const char* name;
        BuildVariant variant;
        const char* action;   // what is triggered
        // This is the value Config->BTLectureSur must hold after the action, starting from 1.
        int btLectureSurAfter;
    } cases[] = {
        {"older build, pop-up item", BuildVariant::Older403, "PopMn_JouerMesureEC", 1},
        {"older build, play action", BuildVariant::Older403, "Lecture_JouerMesureEC", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        MakeWindow(c.variant);
        // Set to 1 before each case, so each case sees the change made by its own action.
        Config->BTLectureSur = 1;
        QAction* item = form->findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(item, nullptr);
        if (QString::fromLatin1(c.action) == QLatin1String("PopMn_JouerMesureEC")) {
            EXPECT_EQ(item->text(), QStringLiteral("Play the Current B&ar"));
            EXPECT_EQ(item->toolTip(), QStringLiteral("Play the Current Bar (Spacebar)"));
        }
        // Both items play only the current bar. The pop-up item leaves BTLectureSur at 1, while
        // the play action sets it to 3.
        item->trigger();
        EXPECT_TRUE(MidiEngine->Playing());
        EXPECT_TRUE(MidiEngine->CurrentBarMode);
        EXPECT_EQ(Config->BTLectureSur, c.btLectureSurAfter);
        // Stopping here lets the next case's new window start from silence.
        form->Action(QStringLiteral("Lecture_Stop"))->trigger();
    }
    // The current build has no such item.
    form.reset();
    MakeWindow(BuildVariant::Current);
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("PopMn_JouerMesureEC")), nullptr);
}

TEST_F(OlderBuildWindow, ToolbarLayoutIsKeptInItsOwnFileUntilReset)
{
    const QString layout = AppDir + QStringLiteral("data/Toolbars.dat");
    MakeWindow(BuildVariant::Older403);
    EXPECT_EQ(form->ToolbarLayoutFile(), layout);
    QToolBar* play = form->findChild<QToolBar*>(QStringLiteral("TBToolbar_Play"));
    ASSERT_NE(play, nullptr);
    // The play toolbar is hidden so that its state in the layout file differs from the default.
    play->setVisible(false);
    form->SaveToolbarPositions();
    ASSERT_TRUE(QFileInfo::exists(layout));
    EXPECT_EQ(IniFile(layout).ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("Visible")),
              QStringLiteral("0"));
    // The older build writes no toolbar section into the settings file.
    EXPECT_FALSE(IniFile(SettingsFileName()).SectionExists(QStringLiteral("ToolBarsTBToolbar_Play")));

    // The next start finds the toolbar as it was left.
    form.reset();
    MakeWindow(BuildVariant::Older403);
    play = form->findChild<QToolBar*>(QStringLiteral("TBToolbar_Play"));
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isHidden());

    // Reset deletes the file, says so, and the close does not write it again.
    MessageBoxScript boxes;
    // MessageBoxScript records the boxes. The reset must show exactly one information box with the
    // translated reset text, and the later SaveToolbarPositions must not recreate the file.
    form->Action(QStringLiteral("Affichage_ResetToolBars"))->trigger();
    EXPECT_FALSE(QFileInfo::exists(layout));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("Gene-ResetToolBars")));
    EXPECT_EQ(boxes.Shown()[0].icon, int(MI_Information));
    form->SaveToolbarPositions();
    EXPECT_FALSE(QFileInfo::exists(layout));

    // The current build keeps the layout in the settings file.
    form.reset();
    MakeWindow(BuildVariant::Current);
    EXPECT_EQ(form->ToolbarLayoutFile(), SettingsFileName());
    // ... and has no reset that could delete it.
    form->SaveToolbarPositions();
    ASSERT_TRUE(QFileInfo::exists(SettingsFileName()));
    // Both the direct reset call and the menu action are tried, and neither may show a box.
    MessageBoxScript noBoxes;
    form->ResetToolbarLayout();
    form->Action(QStringLiteral("Affichage_ResetToolBars"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(SettingsFileName()));
    EXPECT_TRUE(noBoxes.Shown().empty());
}

TEST_F(OlderBuildWindow, TheAboutBoxShowsTheBuildOfTheRunningProgram)
{
    struct Case {
        BuildVariant variant;
        const char* stamp;
        const char* label;
    } cases[] = {{BuildVariant::Older403, "20021231", "4.0.3 (12/31/2002)"},
                 {BuildVariant::Current, "20030120", "4.0 [c6] (01/20/2003)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        form.reset();
        MakeWindow(c.variant);
        EXPECT_EQ(AboutBuildStamp(), QLatin1String(c.stamp));
        // The help menu's command opens the box; read it while it is shown, then close it.
        QString version;
        QString subVersion;
        bool shown = false;
        // Runs once the about box's modal loop is running. It reads the two labels and closes the
        // box with OK. If the active modal widget is not the about box, shown stays false and the
        // test fails.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TFApropos*>(QApplication::activeModalWidget());
            if (!about)
                return;
            shown = true;
            version = about->Version->text();
            subVersion = about->SousVersion->text();
            about->BT_OK->click();
        });
        // The trigger returns only after the modal box is closed by the timer.
        form->Action(QStringLiteral("Aide_APropos"))->trigger();
        ASSERT_TRUE(shown);
        EXPECT_EQ(subVersion, QLatin1String(c.label));
        EXPECT_EQ(version, QStringLiteral("Version 4.0"));
    }
}

TEST_F(OlderBuildWindow, PreferencesOfferTurningUndoOffInTheCurrentBuildOnly)
{
    struct Case {
        BuildVariant variant;
        bool offered;
    } cases[] = {{BuildVariant::Older403, false}, {BuildVariant::Current, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        form.reset();
        MakeWindow(c.variant);
        // Undo starts turned on, so a stored tick shows as a change.
        Config->NoUndoRedo = false;
        bool offered = false;
        SetPreferencesHandler([&](TFPref& dialog) {
            // The dialog is shown first, because isVisible on the check box is false while its
            // window is hidden.
            dialog.show();
            auto* group = dialog.findChild<QGroupBox*>(QStringLiteral("GroupUndoRedo"));
            EXPECT_NE(group, nullptr);
            offered = group && dialog.NoUndoRedo->isVisible();
            // Ticked all the same (the box is there, only hidden in the older build), then OK.
            dialog.NoUndoRedo->setChecked(true);
            // Even with the tick and GeneralChanged set, the older build stores nothing.
            // Config->NoUndoRedo must end up equal to whether the option was offered.
            dialog.GeneralChanged = true;
            dialog.BT_OK->click();
            return dialog.result();
        });
        form->Action(QStringLiteral("Options_Preferences"))->trigger();
        SetPreferencesHandler(nullptr);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(Config->NoUndoRedo, c.offered);

        // An edit: the older build keeps its undo step; the current build with undo turned off
        // keeps only the song's first snapshot.
        const int before = UndoHistory->Count();
        CurrentSong->Tempo = 99;
        // With undo turned off, the push adds no snapshot and CanUndo stays false. Otherwise the
        // count grows by one.
        UndoHistory->PushSnapshot(false);
        EXPECT_EQ(UndoHistory->Count(), c.offered ? before : before + 1);
        EXPECT_EQ(UndoHistory->CanUndo(), !c.offered);
    }
}
