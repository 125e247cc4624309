// The older build's toolbars in its main window: the customizing dialog (toolbars and buttons
// hidden at once, kept in the layout file for the next start, forgotten after the reset), the
// XP look switch, Enter and Esc in the toolbar's tempo box, the fretboard shown with the scales
// and the language menu without its separator; each run against the current build where the
// two differ.
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "VariantGuard.h"
#include "app/MainForm.h"
#include "app/SongSteps.h"
#include "app/TFCustomizeToolbars.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cMesurePiste.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "platform/IniFile.h"
#include "platform/MidiLibrary.h"
#include "platform/MidiRecordingDevice.h"
#include "settings/AppMessageBox.h"
#include "settings/cConfig.h"
#include "tools/TFScales.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeySend.h"
#include "tests/midi/EngineTestUtil.h"

namespace {

class OlderBuildToolbars : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder")));
        InstallMidiLibrary(&lib);
    }

    void TearDown() override
    {
        form.reset();
        InstallMidiLibrary(nullptr);
        variant_.reset();
        AppFixture::TearDown();
    }

    // A window of the given build over a song of two bars whose first bar holds four quarter
    // beats, the cursor on the first.
    void MakeWindow(BuildVariant variant)
    {
        form.reset();
        variant_.reset();
        variant_ = std::make_unique<VariantGuard>(variant);
        if (!Config) {   // a closed window saved and freed the settings
            Config = std::make_unique<cConfig>();
            Config->SizePanelWidth = 574;
            Config->StartingMusic = 3;
        }
        form = std::make_unique<TMainForm>();
        auto song = enginetest::MakeSong(2);
        for (int i = 0; i < 4; ++i)
            enginetest::AddBeat(*song->FirstBar->FirstCell);
        ReplaceCurrentSong(std::move(song));
        CurrentSong->RefreshAfterLoad();
        CurrentSong->ResetCursor();
        ResetUndoHistory();
    }

    // Shows the window and waits until it is the active one, so that focus moves as it does
    // for a user.
    bool ShowActive()
    {
        form->show();
        form->activateWindow();
        QElapsedTimer clock;
        clock.start();
        while (!form->isActiveWindow() && clock.elapsed() < 3000)
            QApplication::processEvents();
        return form->isActiveWindow();
    }

    QToolBar* Bar(const char* name) const { return form->Toolbar(QString::fromLatin1(name)); }
    bool InToolbar(const char* bar, const char* action) const
    {
        return Bar(bar)->actions().contains(form->Action(QString::fromLatin1(action)));
    }

    // The check list item of the dialog whose text is the given caption.
    static QListWidgetItem* Item(QListWidget* list, const QString& caption)
    {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text() == caption)
                return list->item(row);
        return nullptr;
    }

    // The tempo box and its caption are on the play toolbar (not hidden by the customizing).
    bool TempoBoxListed() const
    {
        int entries = 0;
        for (const QAction* entry : Bar("TBToolbar_Play")->actions())
            if (entry->property("customItem").toString() == QLatin1String("dxTempoEdit")) {
                if (!entry->isVisible())
                    return false;
                ++entries;
            }
        return entries == 2;
    }

    QString LayoutFile() const { return AppDir + QStringLiteral("data/Toolbars.dat"); }

    MidiLibrary lib{enginetest::VirtualOptions()};
    std::unique_ptr<VariantGuard> variant_;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(OlderBuildToolbars, CustomizingHidesButtonsAtOnceAndTheNextStartKeepsIt)
{
    MakeWindow(BuildVariant::Older403);
    form->Action(QStringLiteral("Affichage_CustomizeToolBars"))->trigger();
    TFCustomizeToolbars* dialog = form->CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Opening it again brings the same dialog forward.
    form->Action(QStringLiteral("Affichage_CustomizeToolBars"))->trigger();
    EXPECT_EQ(form->findChildren<TFCustomizeToolbars*>().size(), 1);

    // The menu bar is not listed; the play toolbar is, with its buttons and the tempo box.
    EXPECT_EQ(Item(dialog->LB_Toolbars, Bar("TBToolbar_MainMenu")->windowTitle()), nullptr);
    dialog->SelectToolbar(QStringLiteral("TBToolbar_Play"));
    ASSERT_EQ(dialog->SelectedToolbar(), QStringLiteral("TBToolbar_Play"));
    const QString metronome = form->Action(QStringLiteral("Lecture_Metronome"))->text().remove(QLatin1Char('&'));
    QListWidgetItem* metronomeItem = Item(dialog->LB_Buttons, metronome);
    QListWidgetItem* tempoItem = Item(dialog->LB_Buttons, QStringLiteral("Tempo"));
    ASSERT_NE(metronomeItem, nullptr);
    ASSERT_NE(tempoItem, nullptr);
    EXPECT_EQ(metronomeItem->checkState(), Qt::Checked);

    // A plain button leaves the toolbar only: its menu item stays.
    const QList<QAction*> before = Bar("TBToolbar_Play")->actions();
    metronomeItem->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(InToolbar("TBToolbar_Play", "Lecture_Metronome"));
    EXPECT_TRUE(form->Action(QStringLiteral("Lecture_Metronome"))->isVisible());
    EXPECT_TRUE(form->Submenu(QStringLiteral("TBSI_Sound"))->actions().contains(form->Action(QStringLiteral("Lecture_Metronome"))));
    // The tempo box goes with its caption.
    EXPECT_TRUE(TempoBoxListed());
    tempoItem->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(TempoBoxListed());
    // A whole toolbar through the first list.
    QListWidgetItem* barItem = Item(dialog->LB_Toolbars, Bar("TBToolbar_Bar")->windowTitle());
    ASSERT_NE(barItem, nullptr);
    barItem->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(Bar("TBToolbar_Bar")->isHidden());
    EXPECT_FALSE(form->Action(QStringLiteral("Affichage_ToolBar_TBBar"))->isChecked());

    // A toolbar shown through the View menu while the dialog is open: its check follows.
    form->Action(QStringLiteral("Affichage_ToolBar_TBBar"))->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Bar("TBToolbar_Bar")->isHidden());
    EXPECT_EQ(barItem->checkState(), Qt::Checked);
    barItem->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(Bar("TBToolbar_Bar")->isHidden());

    // Shown again, the button comes back at its own place.
    metronomeItem->setCheckState(Qt::Checked);
    EXPECT_EQ(Bar("TBToolbar_Play")->actions(), before);
    metronomeItem->setCheckState(Qt::Unchecked);

    // Closing the window writes the layout file; the next start finds the toolbars as left.
    dialog->close();
    form->SaveToolbarPositions();
    ASSERT_TRUE(QFileInfo::exists(LayoutFile()));
    EXPECT_EQ(IniFile(LayoutFile()).ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("HiddenButtons")),
              QStringLiteral("Lecture_Metronome,dxTempoEdit"));
    MakeWindow(BuildVariant::Older403);
    EXPECT_FALSE(InToolbar("TBToolbar_Play", "Lecture_Metronome"));
    EXPECT_TRUE(InToolbar("TBToolbar_Play", "Lecture_CountDown"));
    EXPECT_FALSE(TempoBoxListed());
    EXPECT_TRUE(Bar("TBToolbar_Bar")->isHidden());
    // The dialog of the new run shows it unchecked.
    form->CustomizeToolbars();
    form->CustomizeDialog()->SelectToolbar(QStringLiteral("TBToolbar_Play"));
    EXPECT_EQ(Item(form->CustomizeDialog()->LB_Buttons, metronome)->checkState(), Qt::Unchecked);
    form->CustomizeDialog()->close();

    // The reset deletes the file: the start after it has every button back.
    MessageBoxScript boxes;
    form->Action(QStringLiteral("Affichage_ResetToolBars"))->trigger();
    form->SaveToolbarPositions();
    EXPECT_FALSE(QFileInfo::exists(LayoutFile()));
    MakeWindow(BuildVariant::Older403);
    EXPECT_TRUE(InToolbar("TBToolbar_Play", "Lecture_Metronome"));
    EXPECT_TRUE(TempoBoxListed());
}

TEST_F(OlderBuildToolbars, ADamagedLayoutFileLeavesEveryToolbarUsable)
{
    PutFile(QStringLiteral("data/Toolbars.dat"),
            "[ToolBarsTBToolbar_Play]\r\nRev=2000\r\nVisible=1\r\nDockedTo=TBDock_Nowhere\r\nDockRow=99999999\r\n"
            "DockPos=-7\r\nHiddenButtons=Nothing,Lecture_Fin,,Mesure_Signature\r\n"
            "[ToolBarsTBToolbar_Bar]\r\nRev=2000\r\nVisible=garbage\r\nDockedTo=+\r\nFloatLeft=2147483647\r\n"
            "FloatTop=-2147483647\r\n[ToolBarsTBToolbar_Ghost]\r\nRev=2000\r\nHiddenButtons=Lecture_Debut\r\n");
    MakeWindow(BuildVariant::Older403);
    ASSERT_TRUE(ShowActive());
    // The play toolbar with an unknown dock stays shown where it was; only the known button is
    // hidden.
    EXPECT_FALSE(Bar("TBToolbar_Play")->isHidden());
    EXPECT_EQ(form->ToolbarDock(QStringLiteral("TBToolbar_Play")), QStringLiteral("TBDock_Top"));
    EXPECT_FALSE(InToolbar("TBToolbar_Play", "Lecture_Fin"));
    EXPECT_TRUE(InToolbar("TBToolbar_Play", "Lecture_Debut"));
    // The floating toolbar stays on a reachable part of the screen.
    EXPECT_EQ(form->ToolbarDock(QStringLiteral("TBToolbar_Bar")), QStringLiteral("+"));
    const QWidget* host = Bar("TBToolbar_Bar")->window();
    EXPECT_LE(host->x(), 20000);
    EXPECT_GE(host->y(), -2000);
}

TEST_F(OlderBuildToolbars, CustomizingAndTheLookSwitchBelongToTheOlderBuildOnly)
{
    MakeWindow(BuildVariant::Current);
    form->Action(QStringLiteral("Affichage_CustomizeToolBars"))->trigger();
    EXPECT_EQ(form->CustomizeDialog(), nullptr);
    const bool xp = Config->XPStyle;
    form->Action(QStringLiteral("Affichage_XPStyle"))->trigger();
    EXPECT_EQ(Config->XPStyle, xp);
    EXPECT_EQ(form->ToolbarStyle(), 0);
    EXPECT_TRUE(Bar("TBToolbar_Play")->styleSheet().isEmpty());
    // Its View menu offers neither.
    const QList<QAction*> items = form->Submenu(QStringLiteral("TBSI_MenusToolBars"))->actions();
    EXPECT_FALSE(items.contains(form->Action(QStringLiteral("Affichage_CustomizeToolBars"))));
    EXPECT_FALSE(items.contains(form->Action(QStringLiteral("Affichage_XPStyle"))));

    MakeWindow(BuildVariant::Older403);
    const QList<QAction*> older = form->Submenu(QStringLiteral("TBSI_MenusToolBars"))->actions();
    EXPECT_TRUE(older.contains(form->Action(QStringLiteral("Affichage_CustomizeToolBars"))));
    EXPECT_TRUE(older.contains(form->Action(QStringLiteral("Affichage_XPStyle"))));
}

TEST_F(OlderBuildToolbars, TheLookSwitchIsStoredAppliedAndRestoredAtStart)
{
    // The bar's top and bottom rows across its middle: one colour on the plain bar, a shade
    // from light to darker on the XP-like one.
    auto shaded = [this]() {
        QToolBar* bar = Bar("TBToolbar_Play");
        const QImage image = bar->grab().toImage();
        const int x = image.width() / 2;
        return image.pixelColor(x, 0) != image.pixelColor(x, image.height() - 1);
    };
    struct Case {
        bool atStart;
        int styleAtStart;
    } cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atStart);
        Config->XPStyle = c.atStart;
        MakeWindow(BuildVariant::Older403);
        ASSERT_TRUE(ShowActive());
        QAction* xp = form->Action(QStringLiteral("Affichage_XPStyle"));
        EXPECT_EQ(xp->isChecked(), c.atStart);
        EXPECT_EQ(form->ToolbarStyle(), c.styleAtStart);
        const QImage startLook = Bar("TBToolbar_Play")->grab().toImage();
        EXPECT_EQ(shaded(), c.atStart);

        // A click turns it over: stored, and every toolbar takes the other look.
        xp->trigger();
        EXPECT_EQ(Config->XPStyle, !c.atStart);
        EXPECT_EQ(form->ToolbarStyle(), c.atStart ? 1 : 2);
        EXPECT_EQ(shaded(), !c.atStart);
        EXPECT_NE(Bar("TBToolbar_Play")->grab().toImage(), startLook);
        EXPECT_EQ(Bar("TBToolbar_Note")->styleSheet(), Bar("TBToolbar_Play")->styleSheet());
    }
}

TEST_F(OlderBuildToolbars, EnterAndEscInTheTempoBoxOnlyGiveTheFocusBack)
{
    struct Case {
        const char* name;
        BuildVariant variant;
        bool intoBox;     // the keys go to the tempo box (else to the score's key field)
        int key;
        bool playing;
        int tempoAfter;
        int beatAfter;
        bool playingAfter;
    } cases[] = {
        {"Enter in the box", BuildVariant::Older403, true, Qt::Key_Return, false, 300, 1, false},
        {"keypad Enter in the box", BuildVariant::Older403, true, Qt::Key_Enter, false, 300, 1, false},
        {"Esc in the box while playing", BuildVariant::Older403, true, Qt::Key_Escape, true, 300, 1, true},
        // The same keys on the score do what they always do.
        {"Enter on the score", BuildVariant::Older403, false, Qt::Key_Return, false, 120, 2, false},
        {"Esc on the score while playing", BuildVariant::Older403, false, Qt::Key_Escape, true, 120, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWindow(c.variant);
        ASSERT_TRUE(ShowActive());
        CurrentSong->Tempo = 120;
        QDoubleSpinBox* box = form->ToolbarTempoEdit();
        ASSERT_NE(box, nullptr);
        if (c.playing) {
            form->Action(QStringLiteral("Lecture_JouerPosEC"))->trigger();
            ASSERT_TRUE(MidiEngine->Playing());
        }
        const int snapshots = UndoHistory->Count();
        const int beats = CurrentSong->FirstBar->FirstCell->BeatCount;
        QWidget* target = form->KeyField();
        if (c.intoBox) {
            box->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(box->hasFocus());
            box->selectAll();
            QWidget* typing = QApplication::focusWidget();
            SendText(typing, QStringLiteral("500"));
            target = typing;
        } else {
            form->KeyField()->setFocus();
        }
        SendKey(target, c.key);
        QApplication::processEvents();

        EXPECT_TRUE(form->KeyField()->hasFocus());
        EXPECT_EQ(CurrentSong->Tempo, c.tempoAfter);
        EXPECT_EQ(CurrentSong->Cursor.BeatNo, c.beatAfter);
        EXPECT_EQ(CurrentSong->FirstBar->FirstCell->BeatCount, beats);
        EXPECT_EQ(MidiEngine->Playing(), c.playingAfter);
        if (c.intoBox) {
            // The tempo is applied under an undo step of its own; the playback takes it at once.
            EXPECT_EQ(box->value(), 300);
            EXPECT_EQ(UndoHistory->Count(), snapshots + 1);
            EXPECT_EQ(UndoHistory->Snapshot(1)->Tempo, 300);
            if (c.playing) {
                EXPECT_EQ(lib.Tempo(MidiEngine->Sync), quint32(std::nearbyint(60000000.0 / 300)));
            }
        }
        form->Action(QStringLiteral("Lecture_Stop"))->trigger();
    }
}

TEST_F(OlderBuildToolbars, TheTempoBoxButtonsLeaveAWholeNumberAndApplyNothingUntilLeft)
{
    MakeWindow(BuildVariant::Older403);
    ASSERT_TRUE(ShowActive());
    CurrentSong->Tempo = 120;
    QDoubleSpinBox* box = form->ToolbarTempoEdit();
    ASSERT_NE(box, nullptr);
    struct Case {
        double typed;
        int steps;
        double shown;
    } cases[] = {{120.4, 1, 121}, {120.6, -1, 120}, {87.5, 1, 88}, {88.5, 1, 90}, {300, 2, 302}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        box->setValue(c.typed);
        box->stepBy(c.steps);
        EXPECT_EQ(box->value(), c.shown);
    }
    // Passing through the box without a change leaves the song unmodified.
    CurrentSong->ClearModified();
    box->setValue(120);
    box->setFocus();
    QApplication::processEvents();
    form->KeyField()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(CurrentSong->Modified);
    // Stepping alone changes no song tempo; leaving the box applies it within its limits.
    box->setValue(300);
    box->stepBy(2);
    EXPECT_EQ(CurrentSong->Tempo, 120);
    box->setFocus();
    QApplication::processEvents();
    form->KeyField()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(CurrentSong->Tempo, 300);
    EXPECT_EQ(box->value(), 300);
    EXPECT_TRUE(CurrentSong->Modified);
}

TEST_F(OlderBuildToolbars, ScalesShowTheFretboardInTheOlderBuildAndTheKeyboardInTheCurrentOne)
{
    struct Case {
        BuildVariant variant;
        const char* shown;
        const char* notShown;
    } cases[] = {{BuildVariant::Older403, "TBToolbar_Fretboard", "TBToolbar_Keyboard"},
                 {BuildVariant::Current, "TBToolbar_Keyboard", "TBToolbar_Fretboard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        MakeWindow(c.variant);
        form->SetToolbarShown(QStringLiteral("TBToolbar_Fretboard"), false);
        form->SetToolbarShown(QStringLiteral("TBToolbar_Keyboard"), false);
        // The scales window is modal: seen while it is open, then closed.
        bool shown = false;
        bool notShown = true;
        bool scalesOpen = false;
        QTimer::singleShot(0, form.get(), [&] {
            shown = form->ToolbarShown(QString::fromLatin1(c.shown));
            notShown = form->ToolbarShown(QString::fromLatin1(c.notShown));
            scalesOpen = form->Scales() && form->Scales()->isVisible();
            if (form->Scales())
                form->Scales()->reject();
        });
        form->Action(QStringLiteral("Tools_Scales"))->trigger();
        EXPECT_TRUE(scalesOpen);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(notShown);
    }
}

TEST_F(OlderBuildToolbars, LanguageMenuHasNoSeparatorAfterTheFourthLanguageInTheOlderBuild)
{
    struct Case {
        BuildVariant variant;
        int separators;
    } cases[] = {{BuildVariant::Older403, 0}, {BuildVariant::Current, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        MakeWindow(c.variant);
        LanguageNames = QStringList{"English", "Français", "Deutsch", "Español", "Italiano"};
        form->BuildLanguageMenu();
        int separators = 0;
        int languages = 0;
        for (const QAction* item : form->Submenu(QStringLiteral("TBSI_Language"))->actions())
            item->isSeparator() ? ++separators : ++languages;
        EXPECT_EQ(separators, c.separators);
        EXPECT_EQ(languages, 5);
    }
}
