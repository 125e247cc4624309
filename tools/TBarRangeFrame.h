#pragma once
// The frame that the tool dialogs working on a range of bars share: a first-bar and a last-bar
// field, each with spin buttons that repeat while held, the range check on OK with its error
// box and focus, the close guard, the help button and the texts of the OK and Cancel buttons.
// Each dialog adds its own controls to Body and its own checks and presets.

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "settings/SpinRepeat.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class TBarRangeFrame : public QDialog {
    Q_OBJECT

public:
    ~TBarRangeFrame() override;

    bool CloseAllowed = true;
    int BarCount = 1;            // the song's bar count: the fields' upper limit

    QLabel* Lab_Mesure = nullptr;
    QLineEdit* MesDeb = nullptr;
    QToolButton* MesDebUp = nullptr;
    QToolButton* MesDebDown = nullptr;
    QLabel* Lab_a = nullptr;
    QLineEdit* MesFin = nullptr;
    QToolButton* MesFinUp = nullptr;
    QToolButton* MesFinDown = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    // Repeat timers of the first-bar and the last-bar spin buttons.
    std::unique_ptr<RepeatTimer> Timer1;
    std::unique_ptr<RepeatTimer> Timer2;

    // Makes the repeat timers of the dialogs created from now on (tests put a fake clock in;
    // an empty function gives the window timers).
    static std::function<std::unique_ptr<RepeatTimer>()>& TimerFactory();
    static std::unique_ptr<RepeatTimer> MakeTimer();

    TSpinField& FirstField() { return *firstField_; }
    TSpinField& LastField() { return *lastField_; }

    // The fields as numbers (0 when not a number).
    int FirstBar() const;
    int LastBar() const;

    // The range check: on a failure the error box, the focus on the failing field with its
    // text selected, and false.
    bool ValidateInput();

    // The activation presets: they run when the dialog opens and again when a message box that
    // the dialog showed has closed, never because the user activated another window and came
    // back (what was typed stays).
    virtual void FormActivate();

    void accept() override;

protected:
    TBarRangeFrame(QWidget* parent, int helpContext);

    // The dialog's own checks on OK (the range check by default); false keeps it open.
    virtual bool CheckOnOK();
    // The error box of a failed check: the presets of the dialog active again after the box,
    // then the focus and selection on the field (FocusAfterActivation gives it the focus).
    void FailOn(QLineEdit* field);
    // Runs the activation presets once a message box of the dialog's own has closed.
    void AfterOwnMessageBox();
    // Gives the focus, with its text selected, to the field of the last failed check, else to
    // the field given.
    void FocusAfterActivation(QLineEdit* otherwise);

    // Number field with its two spin buttons (object names name, nameUp, nameDown) limited to
    // lo..hi (hi read again at each step through the function).
    TSpinField* MakeSpinField(QLineEdit*& field, QToolButton*& up, QToolButton*& down, const char* name,
                              std::function<int()> lo, std::function<int()> hi, RepeatTimer& timer);
    static QWidget* SpinPair(QWidget* parent, QToolButton* up, QToolButton* down);
    // A row "caption first [spin] to last [spin]" with the room left at its end.
    QHBoxLayout* FromToRow(QLabel* caption, QLineEdit* first, QToolButton* firstUp, QToolButton* firstDown,
                           QLabel* to, QLineEdit* last, QToolButton* lastUp, QToolButton* lastDown);
    // Frees the spin fields: a dialog whose own timers drive some of them calls it in its
    // destructor, before those timers go.
    void DropSpinFields();

    // The texts of "DLG_000" (OK, Cancel, the help hint); false when the section is missing.
    bool ApplyButtonTexts();
    // Gives OK, Cancel, the bar range caption and then the captions given each a shortcut
    // letter of its own, in that order.
    void AddRangeShortcuts(std::initializer_list<QLabel*> more = {});

    QVBoxLayout* Body = nullptr;
    QHBoxLayout* RangeRow = nullptr;

    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* failed_ = nullptr;
    std::vector<std::unique_ptr<TSpinField>> fields_;
    TSpinField* firstField_ = nullptr;
    TSpinField* lastField_ = nullptr;
};

// The help button of the tool dialogs: the help picture; it never takes the focus and opens
// the help topic of the context.
QToolButton* MakeToolHelpButton(QWidget* parent, int helpContext);

// Tab goes through the window's controls as its layout places them: the fields from top to
// bottom (left to right in a row), then the buttons at its foot.
void OrderTabsByLayout(QWidget* window);

// The OK (default) and Cancel buttons of a tool dialog, accepting and rejecting it, and its
// help button; returns the row of OK and Cancel at the right, for the foot of the dialog.
QHBoxLayout* MakeToolDialogButtons(QDialog* dialog, int helpContext, QPushButton*& ok, QPushButton*& cancel,
                                   QToolButton*& help);
