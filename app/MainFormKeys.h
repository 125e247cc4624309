#pragma once
// The main window's keyboard: the key field Edit_Invisible passes every key that no action's
// shortcut took to the key handler, which works on the current song and the window's actions.

#include "app/KeyHandler.h"

class TMainForm;

// The song and the main window as the key handler sees them.
class TMainFormKeyTarget : public KeyTarget {
public:
    explicit TMainFormKeyTarget(TMainForm& form) : form_(form) {}

    bool Playing() const override;
    int CursorString() const override;
    void Navigate(int group, int move) override;
    void EnterFretDigit(int digit) override;
    void EnterOrDeleteStaffNote(int mode) override;
    void DeleteNoteAtCursor() override;
    void PlayCurrentBeat() override;
    void MoveNoteString(int direction) override;
    bool ActionChecked(const QString& action) const override;
    bool ActionEnabled(const QString& action) const override;
    void ExecuteAction(const QString& action) override;
    void ClickButton(const QString& button) override;
    void ScrollScore(int direction) override;
    void Stop() override;
    void ClickPlayButton() override;
    bool StaffRowAvailable() const override;

private:
    TMainForm& form_;
};

// Gives the window's key field (Edit_Invisible) to a key handler that lives as long as the
// window. Nothing happens when the window has no key field.
void InstallMainFormKeys(TMainForm& form);
