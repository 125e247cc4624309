// The main window's key handler on a recording target: the key table with its modifier sets,
// the numpad duration chains, and the keys that must not edit the song while it plays.
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/KeyHandler.h"
#include "tests/app/KeySend.h"

namespace {

// Records every call the key handler makes on its target as a line of text, so a test compares the
// whole sequence at once. The public fields set the answers to the handler's queries: whether the
// song is playing, the cursor string, the staff row, and which actions are checked or disabled.
class RecordingTarget : public KeyTarget {
public:
    // Returned by Playing(). NoEditWhilePlaying and SpaceStopsWhilePlaying set it to true; while
    // it is true, Return, Delete, Backspace, digits and the numpad string moves log nothing.
    bool playing = false;
    // Returned by CursorString(). The default 1 is a tablature string. OnTheNotationStaff sets
    // -34, and with that value Return, digits and Delete log Staff calls instead of Fret or
    // DeleteNote.
    int string = 1;
    bool staffAvailable = true;
    // Action names that ActionChecked reports as on. NumpadDurationChains puts the current
    // duration here, so numpad plus or minus steps from it.
    QSet<QString> checked;
    // Action names that ActionEnabled reports as off. Because ExecuteAction consults
    // ActionEnabled, a disabled action leaves no entry in the log.
    QSet<QString> disabled;
    // Calls in the order they arrived, each formatted as its override writes it, e.g. "Navigate
    // 3,2" or "Click TBSI_BTDureeAccord".
    QStringList calls;

    bool Playing() const override { return playing; }
    int CursorString() const override { return string; }
    void Navigate(int group, int move) override { calls << QStringLiteral("Navigate %1,%2").arg(group).arg(move); }
    void EnterFretDigit(int digit) override { calls << QStringLiteral("Fret %1").arg(digit); }
    void EnterOrDeleteStaffNote(int mode) override { calls << QStringLiteral("Staff %1").arg(mode); }
    void DeleteNoteAtCursor() override { calls << QStringLiteral("DeleteNote"); }
    void PlayCurrentBeat() override { calls << QStringLiteral("PlayBeat"); }
    void MoveNoteString(int direction) override { calls << QStringLiteral("MoveNote %1").arg(direction); }
    bool ActionChecked(const QString& action) const override { return checked.contains(action); }
    bool ActionEnabled(const QString& action) const override { return !disabled.contains(action); }
    void ExecuteAction(const QString& action) override
    {
        // Only enabled actions are logged. This is what lets DisabledTupletActionIsNotExecuted
        // expect an empty log after Ctrl+numpad slash.
        if (ActionEnabled(action))
            calls << action;
    }
    void ClickButton(const QString& button) override { calls << QStringLiteral("Click ") + button; }
    void ScrollScore(int direction) override { calls << QStringLiteral("Scroll %1").arg(direction); }
    void Stop() override { calls << QStringLiteral("Stop"); }
    void ClickPlayButton() override { calls << QStringLiteral("Play"); }
    bool StaffRowAvailable() const override { return staffAvailable; }
};

// Short names for the modifier sets, so the table rows stay on one line. Pad is the flag Qt sets
// on numpad keys, and it is combined with Shift or Ctrl where a row needs both.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Pad = Qt::KeypadModifier;

// Builds the expected call list from C strings. Calls({}) gives an empty list, which means the key
// must produce no call at all.
QStringList Calls(std::initializer_list<const char*> calls)
{
    QStringList list;
    for (const char* c : calls)
        list << QString::fromLatin1(c);
    return list;
}

} // namespace

// Each row presses one key with one modifier set on a fresh tablature target and compares the full
// call log. Rows with an empty list check that extra modifiers, the main-keyboard plus and unbound
// letters do nothing.
TEST(KeyHandler, KeyTableOnATablatureString)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // The digit handed to KeyDown, or -1 for keys that are not digits. The Key_Exclam row
        // passes 1, so the fret follows this value and not the key code.
        int digit;
        QStringList calls;
    };
    const Case cases[] = {
        {Qt::Key_Up, None, -1, Calls({"Navigate 4,1"})},
        {Qt::Key_Down, None, -1, Calls({"Navigate 4,2"})},
        {Qt::Key_Home, None, -1, Calls({"Navigate 3,0"})},
        {Qt::Key_Left, None, -1, Calls({"Navigate 3,1"})},
        {Qt::Key_Right, None, -1, Calls({"Navigate 3,2"})},
        {Qt::Key_End, None, -1, Calls({"Navigate 3,3"})},
        {Qt::Key_Home, Ctrl, -1, Calls({"Navigate 2,0"})},
        {Qt::Key_End, Ctrl, -1, Calls({"Navigate 2,3"})},
        {Qt::Key_PageUp, None, -1, Calls({"Scroll -1"})},
        {Qt::Key_PageDown, None, -1, Calls({"Scroll 1"})},
        {Qt::Key_Return, None, -1, Calls({"Navigate 3,2"})},
        {Qt::Key_Enter, Pad | Shift, -1, Calls({"Navigate 3,2"})},
        // Del deletes without moving; Backspace deletes, then goes to the previous beat.
        {Qt::Key_Delete, None, -1, Calls({"DeleteNote", "PlayBeat"})},
        {Qt::Key_Backspace, None, -1, Calls({"DeleteNote", "PlayBeat", "Navigate 3,1"})},
        {Qt::Key_Delete, Ctrl, -1, Calls({"Beat_Delete"})},
        {Qt::Key_Backspace, Ctrl, -1, Calls({"Beat_Delete", "Navigate 3,1"})},
        {Qt::Key_7, None, 7, Calls({"Fret 7"})},
        {Qt::Key_0, Pad, 0, Calls({"Fret 0"})},
        {Qt::Key_Exclam, Shift, 1, Calls({"Fret 1"})},   // digits by key, whatever the text
        {Qt::Key_Space, None, -1, Calls({"Play"})},
        {Qt::Key_Escape, None, -1, Calls({"Stop"})},
        {Qt::Key_Asterisk, Pad, -1, Calls({"Duree_Accord_Pointe"})},
        {Qt::Key_Period, Pad, -1, Calls({"Duree_Accord_Pointe"})},
        {Qt::Key_Asterisk, Pad | Ctrl, -1, Calls({"Duree_Note_Pointe"})},
        {Qt::Key_Slash, Pad, -1, Calls({"Click TBSI_BTDureeAccord"})},
        {Qt::Key_Slash, Pad | Ctrl, -1, Calls({"Duree_Note_XTuplet"})},
        {Qt::Key_Slash, Pad | Ctrl | Shift, -1, Calls({"Click TBSI_BTDureeNote"})},
        {Qt::Key_Plus, Pad | Shift, -1, Calls({"MoveNote 1"})},
        {Qt::Key_Minus, Pad | Shift, -1, Calls({"MoveNote 2"})},
        // Whole sets of modifiers: these rows need none, or exactly Ctrl.
        {Qt::Key_Left, Shift, -1, Calls({})},
        {Qt::Key_Home, Ctrl | Shift, -1, Calls({})},
        {Qt::Key_Up, Qt::AltModifier, -1, Calls({})},
        {Qt::Key_Delete, Shift, -1, Calls({})},
        {Qt::Key_Slash, Pad | Shift, -1, Calls({})},
        {Qt::Key_Plus, Shift, -1, Calls({})},    // the main keyboard's plus is no numpad key
        {Qt::Key_A, None, -1, Calls({})},
    };
    // A new target and handler for every row, so no state from an earlier key carries over into
    // the next.
    for (const Case& c : cases) {
        RecordingTarget target;
        KeyHandler keys(target);
        keys.KeyDown(c.key, c.modifiers, c.digit);
        // The key is printed in hex so a failing row can be matched against the Qt::Key constant.
        EXPECT_EQ(target.calls, c.calls) << "key " << std::hex << c.key << " modifiers " << int(c.modifiers);
    }
}

TEST(KeyHandler, OnTheNotationStaff)
{
    RecordingTarget target;
    // A negative string; with it, every edit key below goes to EnterOrDeleteStaffNote.
    target.string = -34;
    KeyHandler keys(target);
    keys.KeyDown(Qt::Key_Return, None);
    keys.KeyDown(Qt::Key_5, None, 5);
    keys.KeyDown(Qt::Key_Delete, None);
    keys.KeyDown(Qt::Key_Backspace, None);
    // Traced: Return gives Staff 1, the digit 5 also gives Staff 1 (the digit itself is not
    // passed), Delete gives Staff 2, and Backspace gives Staff 2 and then moves to the previous
    // beat, as it does on tablature.
    EXPECT_EQ(target.calls, Calls({"Staff 1", "Staff 1", "Staff 2", "Staff 2", "Navigate 3,1"}));
}

TEST(KeyHandler, NoEditWhilePlaying)
{
    RecordingTarget target;
    target.playing = true;
    KeyHandler keys(target);
    // Return, Delete and Backspace, each with no modifier and with Ctrl: six presses that must all
    // be dropped while playing.
    for (int key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_Backspace})
        for (Qt::KeyboardModifiers m : {None, Ctrl})
            keys.KeyDown(key, m);
    keys.KeyDown(Qt::Key_3, None, 3);
    keys.KeyDown(Qt::Key_Plus, Pad | Shift);
    keys.KeyDown(Qt::Key_Minus, Pad | Shift);
    // Leaving the key field is dropped too while playing. Compare
    // LeavingTheKeyFieldTogglesTheStaffRow, where the same call gives Navigate 5,0.
    keys.LeaveKeyField();
    // The log is joined into one string so any stray call is visible in the failure message.
    EXPECT_TRUE(target.calls.isEmpty()) << target.calls.join(QStringLiteral(", ")).toStdString();
    // Moving, stopping and the space bar still work.
    keys.KeyDown(Qt::Key_Right, None);
    keys.KeyDown(Qt::Key_Space, None);
    keys.KeyDown(Qt::Key_Escape, None);
    // Right still moves. Space gives Stop, not Play, because Playing() is still true. Escape gives
    // Stop as well.
    EXPECT_EQ(target.calls, Calls({"Navigate 3,2", "Stop", "Stop"}));
}

TEST(KeyHandler, NumpadDurationChains)
{
    struct Case {
        const char* checked;
        Qt::KeyboardModifiers modifiers;
        int key;
        const char* executed;   // nullptr: nothing
    };
    const Case cases[] = {
        {"Duree_Accord_Noire", None, Qt::Key_Plus, "Duree_Accord_Croche"},
        {"Duree_Accord_Noire", None, Qt::Key_Minus, "Duree_Accord_Blanche"},
        {"Duree_Accord_TCroche", None, Qt::Key_Plus, "Duree_Accord_QCroche"},
        {"Duree_Accord_QCroche", None, Qt::Key_Plus, nullptr},   // nothing at the sixty-fourth
        {"Duree_Accord_Ronde", None, Qt::Key_Minus, nullptr},    // nothing at the whole note
        {"Duree_Accord_QCroche", None, Qt::Key_Minus, "Duree_Accord_TCroche"},
        {"Duree_Note_Croche", Ctrl, Qt::Key_Plus, "Duree_Note_DCroche"},
        {"Duree_Note_Blanche", Ctrl, Qt::Key_Minus, "Duree_Note_Ronde"},
        {"Duree_Note_Croche", None, Qt::Key_Plus, nullptr},      // the beat chain has no mark
    };
    for (const Case& c : cases) {
        RecordingTarget target;
        target.checked.insert(QString::fromLatin1(c.checked));
        KeyHandler keys(target);
        // Pad is added to every row, so a row lists only None (the chord chain, Duree_Accord_*) or
        // Ctrl (the note chain, Duree_Note_*). Plus steps one way along the chain and minus the
        // other.
        keys.KeyDown(c.key, c.modifiers | Pad);
        // A row with nullptr expects an empty log: at either end of a chain, or when nothing in
        // the chain pressed is checked.
        EXPECT_EQ(target.calls, c.executed ? Calls({c.executed}) : QStringList()) << c.checked;
    }
}

TEST(KeyHandler, DisabledTupletActionIsNotExecuted)
{
    RecordingTarget target;
    target.disabled.insert(QStringLiteral("Duree_Note_XTuplet"));
    KeyHandler keys(target);
    // Ctrl+numpad slash maps to Duree_Note_XTuplet, which the target reports as disabled, so
    // ExecuteAction drops it.
    keys.KeyDown(Qt::Key_Slash, Pad | Ctrl);
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST(KeyHandler, SpaceStopsWhilePlaying)
{
    RecordingTarget target;
    KeyHandler keys(target);
    // playing is changed after the handler was built. The handler therefore reads Playing() at
    // each key press and not once at construction.
    target.playing = true;
    keys.KeyDown(Qt::Key_Space, None);
    target.playing = false;
    // Shift+Space, when not playing, still starts playback.
    keys.KeyDown(Qt::Key_Space, Shift);
    EXPECT_EQ(target.calls, Calls({"Stop", "Play"}));
}

TEST(KeyHandler, LeavingTheKeyFieldTogglesTheStaffRow)
{
    RecordingTarget target;
    KeyHandler keys(target);
    keys.LeaveKeyField();
    target.staffAvailable = false;   // staff hidden or a percussion track
    keys.LeaveKeyField();
    // Only the first call, made while the staff row is available, logs Navigate 5,0. With
    // staffAvailable false, leaving the key field does nothing.
    EXPECT_EQ(target.calls, Calls({"Navigate 5,0"}));
}

TEST(KeyHandler, KeyFieldRoutesEveryKeyAndKeepsTab)
{
    RecordingTarget target;
    KeyHandler keys(target);
    QLineEdit field;   // the filter takes the keys before the edit sees them
    // Installed as an event filter on the line edit. Each key press is turned into a KeyDown call
    // before the edit itself handles it.
    InstallKeyField(&field, keys);
    SendKey(&field, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"));
    SendKey(&field, Qt::Key_Tab);
    SendKey(&field, Qt::Key_Backtab, Qt::ShiftModifier);
    // Ctrl+Z carries a control character as its text and logs nothing. The empty text checked
    // below shows it was kept away from the edit as well.
    SendKey(&field, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    SendKey(&field, Qt::Key_Left);
    // Traced: 4 gives Fret 4, with the digit taken from the event. Tab and Shift+Backtab each give
    // Navigate 5,0, so Tab does not move focus. Ctrl+Z gives nothing, and Left gives Navigate 3,1.
    EXPECT_EQ(target.calls, Calls({"Fret 4", "Navigate 5,0", "Navigate 5,0", "Navigate 3,1"}));
    EXPECT_TRUE(field.text().isEmpty());
}

// DigitOf gives the digit for both numpad and main-row digit keys. It gives -1 for numpad Home,
// which carries no text, and for a letter.
TEST(KeyHandler, DigitOfAKeyEvent)
{
    QKeyEvent pad(QEvent::KeyPress, Qt::Key_8, Qt::KeypadModifier, QStringLiteral("8"));
    EXPECT_EQ(KeyHandler::DigitOf(pad), 8);
    QKeyEvent row(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    EXPECT_EQ(KeyHandler::DigitOf(row), 0);
    QKeyEvent padHome(QEvent::KeyPress, Qt::Key_Home, Qt::KeypadModifier);
    EXPECT_EQ(KeyHandler::DigitOf(padHome), -1);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(KeyHandler::DigitOf(letter), -1);
}
