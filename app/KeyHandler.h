#pragma once
// The main window's key handler: every key that no action's shortcut took reaches it from the
// score's key field. Arrows, Home, End and their Ctrl forms move the cursor; digits type frets;
// Enter, Delete and Backspace enter and delete notes; numpad keys change durations; Space plays
// and stops; Esc stops; Tab moves between the tablature and the notation staff. The handler
// works on a KeyTarget (the song and the main window's actions), so that it is tested without
// windows.
//
// Modifiers are compared as whole sets of Shift, Ctrl and Alt: "none" means none of them held.
// Numpad keys are recognised by their numpad flag, which takes no part in that comparison.
// While the song plays, the keys that would change it (digits, Delete, Backspace, Enter, Shift
// with numpad plus and minus) do nothing.

#include <QString>
#include <Qt>

class QKeyEvent;
class QObject;
class QWidget;

class KeyTarget {
public:
    virtual ~KeyTarget() = default;

    virtual bool Playing() const = 0;
    // The cursor's string number: 1.. on a tablature string, below 0 on the notation staff.
    virtual int CursorString() const = 0;
    // cPartition.Navigate(group, move).
    virtual void Navigate(int group, int move) = 0;
    virtual void EnterFretDigit(int digit) = 0;
    virtual void EnterOrDeleteStaffNote(int mode) = 0;   // 1 enter, 2 delete
    virtual void DeleteNoteAtCursor() = 0;
    virtual void PlayCurrentBeat() = 0;
    virtual void MoveNoteString(int direction) = 0;      // 1 up, 2 down
    // The main window's actions by name: execution does nothing while the action is disabled.
    virtual bool ActionChecked(const QString& action) const = 0;
    virtual bool ActionEnabled(const QString& action) const = 0;
    virtual void ExecuteAction(const QString& action) = 0;
    // Clicks a toolbar button (TBSI_BTDureeAccord, TBSI_BTDureeNote): runs the action the
    // button shows, as a click on it does (not its drop-down); nothing while it is disabled.
    virtual void ClickButton(const QString& button) = 0;
    // The score's vertical scroll bar one step up (-1) or down (+1) within its range.
    virtual void ScrollScore(int direction) = 0;
    // Lecture_Stop, and the play button TBS_BTLecture with its current action.
    virtual void Stop() = 0;
    virtual void ClickPlayButton() = 0;
    // The notation staff is shown and the cursor's track is not a percussion track.
    virtual bool StaffRowAvailable() const = 0;
};

class KeyHandler {
public:
    explicit KeyHandler(KeyTarget& target) : target_(target) {}

    // TMainForm.FormKeyDown: key is the Qt key code; modifiers may hold the numpad flag. A
    // digit key of the main keyboard or the numpad passes its digit (0..9), any other key -1.
    // True when the key matched a row of the table.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers, int digit = -1);
    // The same from a key event (the digit found by the key, not the typed text).
    bool KeyDown(const QKeyEvent& event);

    // Tab or Shift+Tab in the key field: between the tablature and the notation staff.
    void LeaveKeyField();
    // Enter and Esc on the window's invisible default and cancel buttons.
    void EnterButton();
    void EscapeButton();

    // The digit of a key event: Key_0..Key_9 of either keyboard, or the digit row's physical
    // key whatever the keyboard layout puts on it; -1 for other keys.
    static int DigitOf(const QKeyEvent& event);

    // The duration action one step shorter (+1) or longer (-1) than the checked one of the
    // beat (note = false) or note chain; empty when there is none.
    QString NextDuration(bool note, int direction) const;

private:
    KeyTarget& target_;

    void DurationStep(bool note, int direction);
};

// Routes the keys of a key field (the main window's Edit_Invisible) to a handler: every key
// press goes to KeyDown, Tab and Shift+Tab to LeaveKeyField, and the field keeps the focus.
// The filter is a child of the field.
QObject* InstallKeyField(QWidget* field, KeyHandler& handler);
