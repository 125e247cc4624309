// The musician's tools in the main window: the fretboard and keyboard toolbars with their views
// following the cursor once shown, the percussion assistant shown on percussion tracks while
// its action is checked and unchecked when the picker closes, and the automatic fingering's
// progress window.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/HelpWindow.h"
#include "app/MainFormPanels.h"
#include "model/Globals.h"
#include "model/ToolDialogs.h"
#include "model/cPartition.h"
#include "settings/HelpFile.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"
#include "tests/common/WindowActivation.h"
#include "tools/TFAttenteJauge.h"
#include "tools/TFBatterie.h"
#include "tools/TFFretBoard.h"
#include "tools/TFKeyBoard.h"

using apptest::AppFixture;

// Each test builds its own main window through Make. TearDown destroys that window before the
// shared fixture's own teardown runs.
class MainFormToolsTest : public AppFixture {
protected:
    void TearDown() override
    {
        form.reset();
        AppFixture::TearDown();
    }
    // Replaces any window left from an earlier call and shows it. The returned reference stays
    // valid until the next Make or TearDown.
    TMainForm& Make()
    {
        form = std::make_unique<TMainForm>();
        apptest::ShowMainWindow(*form);
        return *form;
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormToolsTest, BoardToolbarsShowTheirViewsFollowingTheCursor)
{
    Config->FretBoard_DisplayMode = 1;
    Config->KeyBoard_DisplayMode = 1;
    TMainForm& f = Make();
    // Both board objects exist even while their toolbars are still hidden.
    ASSERT_NE(f.FretBoard(), nullptr);
    ASSERT_NE(f.KeyBoard(), nullptr);
    cPartition& song = *CurrentSong;
    // Fret 3 on string 1 changes the cursor beat, but the hidden fretboard keeps -1 in its first
    // slot.
    song.SetCursorString(1);
    song.EnterFretDigit(3, true);
    EXPECT_EQ(f.FretBoard()->Model.BeatFrets[0], -1) << "hidden: the view does not follow";

    // Triggering each action shows its toolbar. The fretboard is then checked by its toolbar state
    // and the keyboard by its action's checked state.
    for (const char* action : {"Affichage_ToolBar_FretBoard", "Affichage_ToolBar_KeyBoard"})
        f.Action(QString::fromLatin1(action))->trigger();
    EXPECT_TRUE(f.ToolbarShown(QStringLiteral("TBToolbar_Fretboard")));
    EXPECT_TRUE(f.Action(QStringLiteral("Affichage_ToolBar_KeyBoard"))->isChecked());
    EXPECT_EQ(f.FretBoard()->Model.BeatFrets[0], 3) << "shown: prepared and marked at once";
    // Fret 3 on string 1 gives pitch 67. Fret 5 on the same string gives 69 below, two frets up
    // being two semitones.
    EXPECT_EQ(f.KeyBoard()->Model.BeatPitches, (std::vector<int>{67}));

    // An edit redraws the score, which draws the cursor beat: both views follow.
    song.EnterFretDigit(5, true);
    // repaint draws at once, and processEvents flushes whatever the draw queued, before the models
    // are read.
    f.ScorePaintBox()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(f.FretBoard()->Model.BeatFrets[0], 5);
    EXPECT_EQ(f.KeyBoard()->Model.BeatPitches, (std::vector<int>{69}));
    // A second trigger hides the fretboard toolbar again.
    f.Action(QStringLiteral("Affichage_ToolBar_FretBoard"))->trigger();
    EXPECT_FALSE(f.ToolbarShown(QStringLiteral("TBToolbar_Fretboard")));
}

TEST_F(MainFormToolsTest, PercussionAssistantFollowsItsActionAndTheTrack)
{
    TMainForm& f = Make();
    QAction* action = f.Action(QStringLiteral("Tools_PercussionAssistant"));
    action->setChecked(true);
    // setChecked does not emit triggered, so the assistant is updated by hand. The first track is
    // not percussion yet, so no window is made.
    f.UpdatePercussionAssistant();
    EXPECT_TRUE(f.PercussionAssistantWindow.isNull()) << "not on an instrument track";
    CurrentSong->FirstTrack->Percussion = true;
    // With the track marked as percussion, the action states are refreshed and a cursor move
    // brings the window up.
    f.RefreshActionStates();
    CurrentSong->AfterCursorMove();
    ASSERT_FALSE(f.PercussionAssistantWindow.isNull());
    EXPECT_TRUE(f.PercussionAssistantWindow->isVisible());
    action->trigger();   // unchecks
    EXPECT_FALSE(f.PercussionAssistantWindow->isVisible());
    action->trigger();   // checks again
    ASSERT_TRUE(f.PercussionAssistantWindow->isVisible());
    // The picker is the concrete assistant window; its list and help button are reached through
    // it.
    auto* picker = qobject_cast<TFBatterie*>(f.PercussionAssistantWindow.data());
    ASSERT_NE(picker, nullptr);
    // Escape goes straight to the picker's list. The picker then closes and goes away, which
    // leaves the window pointer null.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(picker->Liste(), &esc);
    EXPECT_TRUE(f.PercussionAssistantWindow.isNull());
    EXPECT_FALSE(action->isChecked()) << "closing the picker unchecks its action";
}

// The picker opens beside the score, below the menus and toolbars, as a tool window of the main
// window rather than above every window; the help it opens comes above it.
TEST_F(MainFormToolsTest, PercussionPickerOpensBesideTheScoreAndItsHelpAboveIt)
{
    // The shipped English help is loaded so the help button has a page to open.
    UseShippedEnglishHelp();
    TMainForm& f = Make();
    CurrentSong->FirstTrack->Percussion = true;
    f.Action(QStringLiteral("Tools_PercussionAssistant"))->setChecked(true);
    f.UpdatePercussionAssistant();
    auto* picker = qobject_cast<TFBatterie*>(f.PercussionAssistantWindow.data());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->parentWidget(), &f);
    EXPECT_FALSE(picker->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "not above other windows";
    // The score's rectangle in screen coordinates, to compare with the picker's frame.
    const QRect score(f.ScorePaintBox()->mapToGlobal(QPoint(0, 0)), f.ScorePaintBox()->size());
    // This guard gives the next check meaning: if the score began at the window's top, the picker
    // lying below it would prove nothing about the menus.
    ASSERT_GT(score.top(), f.frameGeometry().top()) << "the menus and toolbars are above the score";
    EXPECT_GE(picker->frameGeometry().top(), score.top()) << "not over the menus and toolbars";
    EXPECT_GE(picker->frameGeometry().left(), score.left());

    // The picker must be active before its help button is clicked.
    ASSERT_TRUE(Activate(*picker));
    picker->HelpButton()->click();
    auto* viewer = picker->findChild<TFHelpViewer*>();
    ASSERT_NE(viewer, nullptr) << "the help window is the picker's own, above it";
    EXPECT_TRUE(viewer->isVisible());
    // Only direct children of the main window are searched, so the viewer under the picker is not
    // counted here.
    EXPECT_EQ(f.findChild<TFHelpViewer*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
}

namespace {

// The fingering dialog answered with OK over the first bar.
class FirstBarFingering : public ToolDialogs {
public:
    // Answers OK with both bounds set to bar 1, so the placement covers only the first bar.
    bool RunFingeringDialog(const cPartition& /*song*/, int& first, int& last) override
    {
        first = 1;
        last = 1;
        return true;
    }
};

// Records every progress window shown while it exists: its label and the bar positions.
class ProgressWatch : public QObject {
public:
    // A filter on the application sees events for every object, so each progress window's Show is
    // caught however it is created. The destructor removes the filter again.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    QStringList Labels;
    std::vector<int> Positions;
    int Open = 0;

protected:
    // On each Show of a progress window, it counts the window open and stores its label and the
    // bar's starting value. It then records each later value and counts the window closed when it
    // is destroyed. It returns false so the event still reaches the window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<TFAttenteJauge*>(watched);
        if (window && event->type() == QEvent::Show) {
            ++Open;
            Labels << window->Etat->text();
            Positions.push_back(window->ProgressBar1->value());
            // Both connections use this object as context, so they drop if the watch goes first.
            connect(window->ProgressBar1, &QProgressBar::valueChanged, this, [this](int v) { Positions.push_back(v); });
            connect(window, &QObject::destroyed, this, [this] { --Open; });
        }
        return false;
    }
};

} // namespace

TEST_F(MainFormToolsTest, AutomaticFingeringShowsItsProgressWindow)
{
    TMainForm& f = Make();
    FirstBarFingering dialogs;
    // The fingering dialog is answered by this object. It is uninstalled right after the trigger,
    // since the object lives on the stack.
    InstallToolDialogs(&dialogs);
    cPartition& song = *CurrentSong;
    // One note, fret 3 on string 1, gives the placement something to place.
    song.SetCursorString(1);
    song.EnterFretDigit(3, true);

    ProgressWatch watch;
    QAction* action = f.Action(QStringLiteral("Tools_PlacementAuto"));
    // A disabled action would ignore the trigger, and the checks below would then fail for the
    // wrong reason.
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    InstallToolDialogs(nullptr);

    ASSERT_EQ(watch.Labels.size(), 1) << "one progress window for the run";
    EXPECT_EQ(watch.Labels[0], TranslateKey(QStringLiteral("MidiImp-OptimisationPlacementDoigts")));
    ASSERT_FALSE(watch.Positions.empty());
    EXPECT_EQ(watch.Positions.front(), 0);
    EXPECT_EQ(watch.Positions.back(), 28) << "the one bar done fills the bar";
    // Open back at 0 means the window was destroyed, not just hidden, by the time the trigger
    // returned.
    EXPECT_EQ(watch.Open, 0) << "closed when the placement is done";
}
