// The road of an edit through the program: a key typed in the score's key field edits the
// current song, the undo history takes a snapshot, the score is repainted and the window's own
// share of the refresh (action states, status bar, overview grid) arrives once each, through
// the main-window services and never through the score view. An undo step then refreshes the
// whole song along the same route.
#include <QStringList>
#include <gtest/gtest.h>

#include "app/EditActions.h"
#include "app/MainForm.h"
#include "app/MainFormKeys.h"
#include "app/MainWindowServicesImpl.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "render/cAffichage.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeySend.h"

namespace {

// One log for both neighbours, so that the order of their calls shows.
QStringList Log;

// The window's services as the program installs them, with every call of the refresh logged.
class LoggedWindow : public TMainWindowServices {
public:
    void SetSaveEnabled(bool enabled) override { Note("SetSaveEnabled"), TMainWindowServices::SetSaveEnabled(enabled); }
    void SetUndoEnabled(bool enabled) override { Note("SetUndoEnabled"), TMainWindowServices::SetUndoEnabled(enabled); }
    void SetRedoEnabled(bool enabled) override { Note("SetRedoEnabled"), TMainWindowServices::SetRedoEnabled(enabled); }
    void UpdateActionStates() override { Note("UpdateActionStates"), TMainWindowServices::UpdateActionStates(); }
    void UpdateStatusBar() override { Note("UpdateStatusBar"), TMainWindowServices::UpdateStatusBar(); }
    void RefreshOrchestreGrid() override { Note("RefreshOrchestreGrid"), TMainWindowServices::RefreshOrchestreGrid(); }
    void RepaintOrchestreHeader() override
    {
        Note("RepaintOrchestreHeader"), TMainWindowServices::RepaintOrchestreHeader();
    }
    void RefreshOrchestreGridRow(cPiste* track, int trackNo, bool keepVisible) override
    {
        Note("RefreshOrchestreGridRow"), TMainWindowServices::RefreshOrchestreGridRow(track, trackNo, keepVisible);
    }
    void SetEditingEnabled(bool enabled) override { Note("SetEditingEnabled"), TMainWindowServices::SetEditingEnabled(enabled); }

private:
    static void Note(const char* call) { Log << QStringLiteral("window ") + QLatin1String(call); }
};

// The view controller's services, passed on to the real controller with every call logged.
class LoggedView : public NullScoreViewServices {
public:
    explicit LoggedView(ScoreViewServices& real) : real_(real) {}

    void Reset() override { Note("Reset"), real_.Reset(); }
    void CountVisibleTracks() override { Note("CountVisibleTracks"), real_.CountVisibleTracks(); }
    void BarChanged(cMesurePiste* cell) override { Note("BarChanged"), real_.BarChanged(cell); }
    void TrackChanged(cPiste* track) override { Note("TrackChanged"), real_.TrackChanged(track); }
    void Paint() override { Note("Paint"), real_.Paint(); }
    void SetPendingBar(cMesurePiste* cell) override { real_.SetPendingBar(cell); }
    void SetTrackPanelHeight() override { Note("SetTrackPanelHeight"), real_.SetTrackPanelHeight(); }
    void ForceRepaint() override { Note("ForceRepaint"), real_.ForceRepaint(); }
    void ComputeTrackLayout(cPiste* track) override { real_.ComputeTrackLayout(track); }
    void ApplyBeaming(cMesurePiste* cell) override { real_.ApplyBeaming(cell); }
    bool ShowNotation() const override { return real_.ShowNotation(); }
    bool MultiTrack() const override { return real_.MultiTrack(); }

private:
    static void Note(const char* call) { Log << QStringLiteral("view ") + QLatin1String(call); }
    ScoreViewServices& real_;
};

class EditRoadTest : public apptest::AppFixture {
protected:
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<LoggedView> view;
    LoggedWindow window;
    QWidget* field = nullptr;

    void SetUp() override
    {
        apptest::AppFixture::SetUp();
        form = std::make_unique<TMainForm>();
        form->resize(900, 700);
        form->show();
        InstallMainFormKeys(*form);
        field = form->findChild<QWidget*>(QStringLiteral("Edit_Invisible"));
        ASSERT_NE(field, nullptr);
        view = std::make_unique<LoggedView>(View());
        InstallScoreViewServices(view.get());
        InstallMainWindowServices(&window);
        Log.clear();
    }

    void TearDown() override
    {
        InstallMainWindowServices(nullptr);
        InstallScoreViewServices(nullptr);
        form.reset();
        Log.clear();
        apptest::AppFixture::TearDown();
    }

    static int Count(const char* call) { return int(Log.count(QLatin1String(call))); }
    static int IndexOf(const char* call) { return int(Log.indexOf(QLatin1String(call))); }
};

} // namespace

TEST_F(EditRoadTest, AKeyEditsTakesASnapshotRepaintsAndRefreshesTheWindowOnce)
{
    ASSERT_TRUE(UndoHistory);
    const int snapshots = UndoHistory->Count();
    SendKey(field, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));

    // The edit.
    const cAccord* beat = CurrentSong->CellAt(1, 1)->Beat(1);
    ASSERT_NE(beat, nullptr);
    ASSERT_NE(beat->Note(1), nullptr);
    EXPECT_EQ(beat->Note(1)->Fret, 7);
    // The snapshot.
    EXPECT_EQ(UndoHistory->Count(), snapshots + 1);
    EXPECT_EQ(Count("window SetUndoEnabled"), 1) << Log.join(QLatin1Char('\n')).toStdString();
    // The repaint, and the window's share of the refresh once each, through its services.
    EXPECT_EQ(Count("view BarChanged"), 1);
    EXPECT_EQ(Count("view Paint"), 1);
    for (const char* call : {"window UpdateActionStates", "window UpdateStatusBar", "window RefreshOrchestreGridRow",
                             "window SetSaveEnabled"})
        EXPECT_EQ(Count(call), 1) << call << '\n' << Log.join(QLatin1Char('\n')).toStdString();
    // Nothing of the whole-song refresh, and playback did not switch editing.
    for (const char* call : {"window RefreshOrchestreGrid", "window RepaintOrchestreHeader", "window SetEditingEnabled"})
        EXPECT_EQ(Count(call), 0) << call;
    // In order: the cell's layout, the action states, the paint that writes the status bar,
    // the grid row, the modified state, then the snapshot.
    EXPECT_LT(IndexOf("view BarChanged"), IndexOf("window UpdateActionStates"));
    EXPECT_LT(IndexOf("window UpdateActionStates"), IndexOf("view Paint"));
    EXPECT_LT(IndexOf("view Paint"), IndexOf("window UpdateStatusBar"));
    EXPECT_LT(IndexOf("window UpdateStatusBar"), IndexOf("window RefreshOrchestreGridRow"));
    EXPECT_LT(IndexOf("window RefreshOrchestreGridRow"), IndexOf("window SetSaveEnabled"));
    EXPECT_LT(IndexOf("window SetSaveEnabled"), IndexOf("window SetUndoEnabled"));
}

TEST_F(EditRoadTest, AnUndoStepRefreshesTheWholeSongThroughTheSameRoute)
{
    SendKey(field, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    ASSERT_TRUE(UndoHistory->CanUndo());
    Log.clear();

    EditActions::Undo();

    const cAccord* beat = CurrentSong->CellAt(1, 1)->Beat(1);
    EXPECT_TRUE(!beat || !beat->Note(1) || beat->Note(1)->Type != NoteNormal || beat->Note(1)->Fret != 7);
    for (const char* call : {"view CountVisibleTracks", "view SetTrackPanelHeight", "view ForceRepaint", "view Paint",
                             "window UpdateActionStates", "window UpdateStatusBar", "window RefreshOrchestreGrid",
                             "window RepaintOrchestreHeader", "window SetUndoEnabled", "window SetRedoEnabled"})
        EXPECT_EQ(Count(call), 1) << call << '\n' << Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count("view TrackChanged"), CurrentSong->TrackCount);
    // The grid and its header follow the repainted score; the undo buttons come last.
    EXPECT_LT(IndexOf("view Paint"), IndexOf("window RefreshOrchestreGrid"));
    EXPECT_LT(IndexOf("window RefreshOrchestreGrid"), IndexOf("window RepaintOrchestreHeader"));
    EXPECT_LT(IndexOf("window RepaintOrchestreHeader"), IndexOf("window SetUndoEnabled"));
}
