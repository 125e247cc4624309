// The percussion picker: key names, the keys of the drum-part pictures with their electric
// variants, the notes that sound a key, and what a double click, Enter, a picture and Esc do in
// the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <ostream>
#include <string>

#include "../midi/EngineTestUtil.h"
#include "model/Globals.h"
#include "tools/TFBatterie.h"

namespace {

using namespace enginetest;

TEST(PercussionKeys, NamesAndPictureKeys)
{
    // The 61 texts cover keys 27 to 87, so key k sits at index k - 27.
    const std::vector<QString> texts = TPercussionPicker::KeyTexts();
    ASSERT_EQ(texts.size(), 61u);
    EXPECT_EQ(texts.front(), QStringLiteral("27 - High Q"));
    EXPECT_EQ(texts[36 - 27], QStringLiteral("36 - Bass Drum 1"));
    EXPECT_EQ(texts.back(), QStringLiteral("87 - Open Surdo"));
    struct Case {
        int part, acoustic, electric;
    };
    // Only parts 1, 3 and 4 have an electric key that differs from the acoustic one. Parts 0 and
    // 19 lie outside 1..18 and give key 0.
    const Case cases[] = {{1, 38, 40}, {2, 37, 37}, {3, 36, 35}, {4, 36, 35}, {5, 44, 44}, {6, 42, 42},
                          {7, 46, 46}, {8, 46, 46}, {9, 51, 51}, {10, 53, 53}, {11, 49, 49}, {12, 52, 52},
                          {13, 50, 50}, {14, 47, 47}, {15, 45, 45}, {16, 41, 41}, {17, 56, 56}, {18, 54, 54},
                          {0, 0, 0},   {19, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TPercussionPicker::KeyOfPart(c.part, false), c.acoustic) << "part " << c.part;
        EXPECT_EQ(TPercussionPicker::KeyOfPart(c.part, true), c.electric) << "part " << c.part;
    }
    // The key sounds for 480 ticks: a note on with velocity 127 at tick 0 and a note off with
    // velocity 50 at 480. The second argument, 10, appears as the low nibble 9 of both status
    // bytes.
    EXPECT_EQ(TPercussionPicker::ListenEvents(36, 10),
              (std::vector<TListenEvent>{{0, 0x99, 36, 127}, {480, 0x89, 36, 50}}));
}

// Counts each time a beat is played, so a test can tell whether entering a key also sounded it.
struct FakeMidi : NullMidiServices {
    int beatsPlayed = 0;
    void PlayCurrentBeat(cPartition&) override { ++beatsPlayed; }
};

// Swaps the global song for a one-track percussion song at tempo 96 with one beat in cell (1, 1).
// TearDown puts the previous song back. The MIDI guard is built with the fake, which is how the
// picker's playing reaches beatsPlayed.
struct PickerWindow : ::testing::Test {
    FakeMidi midi;
    MidiGuard guard{&midi};
    std::unique_ptr<cPartition> previous;
    cAccord* beat = nullptr;

    void SetUp() override
    {
        previous = std::move(CurrentSong);
        CurrentSong = MakeSong(1);
        CurrentSong->FirstTrack->Percussion = true;
        CurrentSong->Tempo = 96;
        beat = &AddBeat(*CurrentSong->CellAt(1, 1));
        CurrentSong->ResetCursor();
        // String 2 is the slot the picker writes into, the same note that slot() reads.
        CurrentSong->SetCursorString(2);
    }
    void TearDown() override { CurrentSong = std::move(previous); }
    const cNote& slot() const { return *beat->Note(2); }
};

TEST_F(PickerWindow, DoubleClickEnterAndPicturesEnterTheRightKey)
{
    TFBatterie w;
    struct Case {
        const char* how;
        std::function<void()> act;
        int key, part;
    };
    // The cases share one window and run in order. The electric box checked in the third case
    // stays checked, so the fourth case's snare enters key 40, not 38.
    const std::vector<Case> cases = {
        {"double click", [&] { w.Liste()->setCurrentRow(36 - 27); w.ListeDblClick(); }, 36, 0},
        {"picture 3", [&] { w.PartClick(3); }, 36, 3},
        {"picture 3 electric", [&] { w.Elec()->setChecked(true); w.PartButton(3)->click(); }, 35, 3},
        {"snare electric", [&] { w.PartClick(1); }, 40, 1},
        {"Enter", [&] {
             w.Liste()->setCurrentRow(42 - 27);
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(w.Liste(), &enter);
         }, 42, 0},
    };
    int played = 0;
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(int(slot().Fret), c.key) << c.how;
        EXPECT_EQ(int(slot().PercussionVariant), c.part) << c.how;
        EXPECT_EQ(slot().Type, NoteNormal) << c.how;
        EXPECT_EQ(w.Picker.DrumPart, 0) << c.how << ": the part goes back to 0";
        // The count grows by one per case: each entry plays the beat once.
        EXPECT_EQ(midi.beatsPlayed, ++played) << c.how;
    }
    EXPECT_EQ(CurrentSong->Tempo, 96) << "sounding a key leaves the tempo";
}

TEST_F(PickerWindow, EnterWithNothingSelectedEntersNothing)
{
    TFBatterie w;
    w.Liste()->clearSelection();
    // Both the selection and the current row are cleared, so Enter finds no key to enter.
    w.Liste()->setCurrentRow(-1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_EQ(slot().Type, NoteNone);
    EXPECT_EQ(midi.beatsPlayed, 0);
}

TEST_F(PickerWindow, PictureEntersItsKeyMovesTheListAndGivesBackTheFocus)
{
    struct Case {
        int part;
        bool electric;
        int row;   // -1: no picture, nothing entered
        int key;
    };
    // Part 4 acoustic is key 36, row 9, and part 1 electric is key 40, row 13. Parts 0 and 19 have
    // no key, so EnterPart returns -1.
    const Case cases[] = {{4, false, 36 - 27, 36}, {1, true, 40 - 27, 40}, {0, false, -1, 0}, {19, true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // The slot is emptied and the play count reset, so each case sees only its own entry.
        beat->Note(2)->Type = NoteNone;
        midi.beatsPlayed = 0;

        TPercussionPicker picker;
        EXPECT_EQ(picker.EnterPart(*CurrentSong, c.part, c.electric), c.row);
        EXPECT_EQ(slot().Type, c.row < 0 ? NoteNone : NoteNormal);
        EXPECT_EQ(midi.beatsPlayed, c.row < 0 ? 0 : 1);
        if (c.row >= 0) {
            EXPECT_EQ(int(slot().Fret), c.key);
            EXPECT_EQ(int(slot().PercussionVariant), c.part);
        }

        beat->Note(2)->Type = NoteNone;
        TFBatterie w;
        w.Elec()->setChecked(c.electric);
        // Row 5 is set first, so a part with no key visibly leaves the list where it was.
        w.Liste()->setCurrentRow(5);
        int focused = 0;
        // The focus callback runs once for each key a picture enters, and not at all when nothing
        // is entered.
        w.FocusMainWindow = [&] { ++focused; };
        w.PartClick(c.part);
        EXPECT_EQ(w.Liste()->currentRow(), c.row < 0 ? 5 : c.row) << "the list shows the key entered";
        EXPECT_EQ(focused, c.row < 0 ? 0 : 1);
        EXPECT_EQ(slot().Type, c.row < 0 ? NoteNone : NoteNormal);
    }
}

TEST_F(PickerWindow, SoundingAKeyLeavesTheTempoAndEscClosesAndReports)
{
    TPercussionPicker::Sound(*CurrentSong, 38);
    EXPECT_EQ(CurrentSong->Tempo, 96);
    auto* w = new TFBatterie;
    QPointer<TFBatterie> alive(w);
    int closed = 0;
    w->Closed = [&] { ++closed; };
    w->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->Liste(), &esc);
    EXPECT_EQ(closed, 1);
    // Objects queued for deletion are freed only when deferred-delete events are dispatched.
    // Without this call the QPointer would still hold the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "freed when closed";
}

struct HelpWindow : NullMainWindowServices {
    std::vector<int> topics;
    // Records each help context asked for, so the test can check the button sent exactly one.
    void ShowHelpTopic(int context) override { topics.push_back(context); }
};

TEST_F(PickerWindow, TheHelpButtonOpensThePickersTopic)
{
    HelpWindow window;
    MainWindowGuard windowGuard{&window};
    TFBatterie w;
    w.show();
    QToolButton* help = w.findChild<QToolButton*>(QStringLiteral("BT_Aide"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help, w.HelpButton());
    EXPECT_TRUE(help->isVisible());
    // A button that cannot take focus leaves the keyboard focus on the list.
    EXPECT_EQ(help->focusPolicy(), Qt::NoFocus) << "the keys stay with the list";
    help->click();
    EXPECT_EQ(window.topics, (std::vector<int>{30}));
}

// Where the picker opens: at the score's top right corner, kept on the screen.
struct PlacementCase {
    const char* name;
    QRect score;
    QRect screen;
    QPoint expected;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c)
{
    return out << c.name;
}

class PickerPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PickerPlacement, BesideTheScore)
{
    const PlacementCase& c = GetParam();
    // The picker is 600 by 400 in every case. The expected points fit an 8-pixel inset from the
    // score's top right: RoomyScore gives 1280 - 600 - 8 = 672 and 100 + 8 = 108. The result is
    // then kept on the screen: LowScore rises to 1024 - 400 = 624.
    EXPECT_EQ(TFBatterie::PlaceBeside(c.score, QSize(600, 400), c.screen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickerPlacement,
    ::testing::Values(
        // A maximised window: the top right of the score, below the menus and toolbars.
        PlacementCase{"RoomyScore", QRect(0, 100, 1280, 700), QRect(0, 0, 1280, 1024), QPoint(672, 108)},
        // A score narrower than the picker: from the score's left edge.
        PlacementCase{"NarrowScore", QRect(20, 100, 400, 700), QRect(0, 0, 1280, 1024), QPoint(20, 108)},
        // A window reaching past the screen's right edge: the picker stays on the screen.
        PlacementCase{"PastTheRightEdge", QRect(900, 100, 1000, 700), QRect(0, 0, 1280, 1024), QPoint(680, 108)},
        // A score low on the screen: the picker rises until its foot is on the screen.
        PlacementCase{"LowScore", QRect(0, 700, 1280, 300), QRect(0, 0, 1280, 1024), QPoint(672, 624)},
        // A second screen to the right of the first.
        PlacementCase{"SecondScreen", QRect(1300, 120, 900, 600), QRect(1280, 0, 1920, 1080), QPoint(1592, 128)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

} // namespace
