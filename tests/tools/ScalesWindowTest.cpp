// The scales window with the two views: the shipped scales listed, the tonics spelt by the first
// bar's key, the degree buttons and their notes, the scale pushed into both views (not on a
// percussion track), the finder's list, and the tool services that reach the views only while
// their toolbars are shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "../midi/EngineTestUtil.h"
#include "model/Globals.h"
#include "model/cMesure.h"
#include "platform/AppDir.h"
#include "tools/TFFretBoard.h"
#include "tools/TFKeyBoard.h"
#include "tools/TFScales.h"
#include "tools/ToolWindows.h"

namespace {

using namespace enginetest;

// Answers the visibility query from two flags, one for the fretboard toolbar and one for the
// keyboard toolbar. Any other toolbar name reads as hidden, so a test can hide or show either
// view's toolbar by flipping a flag.
struct ShownToolbars : NullMainWindowServices {
    bool fret = true;
    bool keys = true;
    bool ToolbarVisible(const QString& t) const override
    {
        return t == QLatin1String("TBToolbar_Fretboard") ? fret : t == QLatin1String("TBToolbar_Keyboard") ? keys : false;
    }
};

// Members are built in the order written. The toolbar stub therefore exists before MainWindowGuard
// takes its address, and both views are built after the guards and destroyed before them.
struct ScalesWindow : ::testing::Test {
    ConfigGuard config;
    ShownToolbars toolbars;
    MainWindowGuard guard{&toolbars};
    std::unique_ptr<cPartition> previous;
    TFFretBoard fret;
    TFKeyBoard keys;

    void SetUp() override
    {
        // The global song is moved aside here and moved back in TearDown, so each test works on
        // its own two-bar song and leaves the previous one in place.
        previous = std::move(CurrentSong);
        CurrentSong = MakeSong(2);
        cMesurePiste& c1 = *CurrentSong->CellAt(1, 1);
        for (int f : {5, 8, 5, 7})   // A C A B on the high E string
            Put(AddBeat(c1), 1, f);
        CurrentSong->ResetCursor();
        // The display modes are set before InitFretBoard and InitKeyBoard run. EcouterGamme starts
        // false so closing can be seen to write the listen state back.
        Config->FretBoard_DisplayMode = 2;
        Config->FretBoard_DisplayGammeMode = 2;
        Config->EcouterGamme = false;
        fret.InitFretBoard();
        keys.InitKeyBoard();
    }
    void TearDown() override { CurrentSong = std::move(previous); }
};

TEST_F(ScalesWindow, ShowingTheMinorPentatonicOnAFillsBothViews)
{
    TFScales scales(&fret, &keys);
    // With fewer than 20 scales the table did not load, and the scale index 5 used below would
    // mean nothing.
    ASSERT_GE(scales.Table.Count(), 20) << "the shipped English file";
    scales.show();
    EXPECT_EQ(fret.Model.DisplayMode, 5) << "activation puts the views into their scale mode";
    EXPECT_EQ(fret.Model.ScaleLabelMode, 2);
    EXPECT_EQ(keys.Model.DisplayMode, 5);
    // Tonic 9 gives captions starting at A, and scale 5 is Minor Pentatonic, so the visible degree
    // buttons read A C D E G.
    scales.SelectTonic(9);
    scales.SelectScale(5);
    ASSERT_EQ(scales.Table.Scales()[5].Name, QStringLiteral("Minor Pentatonic"));
    QStringList captions;
    for (int k = 1; k <= 12; ++k)
        if (scales.DegreeVisible(k))
            captions << scales.DegreeCaption(k);
    EXPECT_EQ(captions, (QStringList{"A", "C", "D", "E", "G"}));
    EXPECT_EQ(keys.Model.ScalePitches.size(), 35u);
    ASSERT_FALSE(fret.Model.ScaleNotes.empty());
    EXPECT_EQ(fret.Model.ScaleNotes.front(), (TNoteGamme{1, 0, 4, QStringLiteral("5")}));
    // A degree button sounds its pitch alone, even with the listen button up.
    scales.PlayScale(3);
    // Degree 3 of A minor pentatonic is D, five semitones above A, so the one pitch is 48 + 9
    // (tonic) + 5 = 62. It gets a note-on (0x90) at tick 0 with velocity 127 and its note-off
    // (0x80) at tick 1920 with velocity 50.
    EXPECT_EQ(scales.LastListen(), (std::vector<TListenEvent>{{0, 0x90, 48 + 9 + 5, 127}, {1920, 0x80, 48 + 9 + 5, 50}}));
    scales.close();
    // Closing writes the listen button's state back to the config; the button was never pressed,
    // so it stays false.
    EXPECT_FALSE(Config->EcouterGamme);
}

TEST_F(ScalesWindow, FlatKeysRelabelTheTonicsAndPercussionTracksKeepTheViews)
{
    // A negative key on the first bar spells the tonics with flats: tonic 10 reads Bb and its
    // fourth degree Eb.
    CurrentSong->FirstBar->Key = -1;
    TFScales scales(&fret, &keys);
    scales.show();
    scales.SelectTonic(10);
    scales.SelectScale(0);
    EXPECT_EQ(scales.DegreeCaption(1), QStringLiteral("Bb"));
    EXPECT_EQ(scales.DegreeCaption(4), QStringLiteral("Eb"));
    const size_t before = keys.Model.ScalePitches.size();
    // Once the first track is percussion, choosing a scale still relabels the degree buttons but
    // no longer pushes pitches into the views, so the keyboard's count stays what it was.
    CurrentSong->FirstTrack->Percussion = true;
    scales.SelectScale(5);
    EXPECT_EQ(scales.DegreeCaption(2), QStringLiteral("Db")) << "the tool shows the scale";
    EXPECT_EQ(keys.Model.ScalePitches.size(), before) << "the views keep theirs";
}

TEST_F(ScalesWindow, TheFinderListsItsResultsAndAResultSelectsItsScale)
{
    TFScales scales(&fret, &keys);
    scales.show();
    scales.SetFinderShown(true);
    scales.SetFinderRange(QStringLiteral("1"), QStringLiteral("1"));
    // Bar 1 holds A C A B, and each result's bracketed number counts those notes outside the
    // scale. A minor pentatonic misses only B, giving [1]; the first result misses none.
    scales.Analyse();
    const QStringList texts = scales.ResultTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.size(), int(scales.Results().size()));
    EXPECT_TRUE(texts.first().endsWith(QStringLiteral(" [0]")));
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QStringLiteral("Mode")) || t.contains(QStringLiteral("Chromatic"))) << t.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("A - Minor Pentatonic [1]"))) << "B lies outside it";
    scales.ChooseResult(0);
    EXPECT_EQ(scales.SelectedTonic(), scales.Results()[0].Tonic);
    // Results carry a 1-based ScaleIndex while the scale selector is 0-based, hence the minus one.
    // Choosing a result sets both the tonic and the scale.
    EXPECT_EQ(scales.SelectedScale(), scales.Results()[0].ScaleIndex - 1);
    // Fields that are no numbers read as the whole song rather than failing.
    scales.SetFinderRange(QStringLiteral("x"), QStringLiteral(""));
    scales.Analyse();
    EXPECT_EQ(scales.ResultTexts(), texts);
    scales.close();
    EXPECT_TRUE(scales.ResultTexts().isEmpty()) << "closing collapses the finder";
}

TEST_F(ScalesWindow, ToolServicesReachTheViewsOnlyWhileTheirToolbarsAreShown)
{
    TToolWindows tools;
    tools.FretBoard = &fret;
    tools.KeyBoard = &keys;
    // ToolGuard installs this window set, so Tools() reaches these two views for the rest of the
    // test.
    ToolGuard installed(&tools);
    fret.Model.DisplayMode = 1;
    keys.Model.DisplayMode = 1;
    // With both toolbars hidden, the beat updates leave the views untouched: no fret on the first
    // string and no pitches.
    toolbars.fret = toolbars.keys = false;
    Tools().UpdateFretBoardBeat();
    Tools().UpdateKeyBoardBeat();
    EXPECT_EQ(fret.Model.BeatFrets[0], -1);
    EXPECT_TRUE(keys.Model.BeatPitches.empty());
    toolbars.fret = toolbars.keys = true;
    // Shown again, both views take the cursor beat: fret 5 on the first string and its single
    // pitch.
    Tools().UpdateFretBoardBeat();
    Tools().UpdateKeyBoardBeat();
    EXPECT_EQ(fret.Model.BeatFrets[0], 5);
    EXPECT_EQ(keys.Model.BeatPitches, (std::vector<int>{69}));
    // A cursor move makes the fretboard take the track's neck: a seven-string track.
    cPiste& track = *CurrentSong->FirstTrack;
    // StringCount is set to 7 before SetStringCount is called with 6, the same order the Song
    // helper in the dialog tests uses with a track's former count. Tuning[6] gives the added
    // seventh string a pitch.
    track.StringCount = 7;
    track.Tuning[6] = 35;
    track.SetStringCount(6);
    // The fretboard re-reads the track's neck on the cursor move, so its picture follows the seven
    // strings only after this call.
    CurrentSong->AfterCursorMove();
    EXPECT_EQ(fret.Model.PictureStrings, 7);
    EXPECT_EQ(fret.Model.Geometry.Height, 96);
}

} // namespace

// Every way of closing the window runs its closing steps: the listen state is saved and the
// finder folds away with its results.
TEST_F(ScalesWindow, EveryWayOfClosingSavesTheListenStateAndFoldsTheFinder)
{
    // Each case closes the window a different way, and the loop runs each case once with the
    // listen button ending pressed and once ending released.
    struct Case {
        const char* way;
        std::function<void(TFScales&)> close;
    };
    const Case cases[] = {
        {"Esc",
         [](TFScales& s) {
             // The key goes to the focused child when there is one, as a real key press would, so
             // Esc must close the window from whichever control holds the focus.
             QWidget* target = s.focusWidget() ? s.focusWidget() : &s;
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(target, &press);
         }},
        {"close button", [](TFScales& s) { s.findChild<QPushButton*>(QStringLiteral("BT_Close"))->click(); }},
        {"title bar", [](TFScales& s) { s.close(); }},
    };
    for (const Case& c : cases) {
        for (bool listen : {true, false}) {
            // The config starts opposite to the state the test then sets, so a passing check shows
            // the state was saved on close rather than left over.
            Config->EcouterGamme = !listen;
            TFScales scales(&fret, &keys);
            scales.show();
            scales.activateWindow();
            // Pending events are processed so activation has finished before the buttons are read.
            QApplication::processEvents();
            auto* boutonSon = scales.findChild<QToolButton*>(QStringLiteral("BoutonSon"));
            ASSERT_NE(boutonSon, nullptr);
            ASSERT_EQ(boutonSon->isChecked(), !listen);
            boutonSon->setChecked(listen);
            auto* finder = scales.findChild<QToolButton*>(QStringLiteral("BT_ScaleFinder"));
            ASSERT_NE(finder, nullptr);
            // Clicking the finder button unfolds the finder. Analyse then fills its list, so the
            // close can be seen to empty it.
            finder->click();
            ASSERT_TRUE(finder->isChecked());
            scales.SetFinderRange(QStringLiteral("1"), QStringLiteral("1"));
            scales.Analyse();
            ASSERT_FALSE(scales.ResultTexts().isEmpty());

            c.close(scales);
            // Events are processed again so that any work queued by the close has run before the
            // checks.
            QApplication::processEvents();
            EXPECT_FALSE(scales.isVisible()) << c.way;
            EXPECT_EQ(Config->EcouterGamme, listen) << c.way;
            EXPECT_FALSE(finder->isChecked()) << c.way;
            EXPECT_TRUE(scales.ResultTexts().isEmpty()) << c.way;
            // The result list must be hidden within the window, not merely emptied.
            EXPECT_FALSE(scales.findChild<QWidget*>(QStringLiteral("List_ScaleFinder"))->isVisibleTo(&scales)) << c.way;
        }
    }
}
