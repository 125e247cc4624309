#pragma once
// The program's message box: every prompt and error report after start-up goes through
// AppMessageBox. The box sizes itself to its text, shows one of four icons and any of the
// buttons OK, Yes, No and Cancel, and returns which button closed it.
//
// Tests and scripted runs install a handler that answers instead of showing a modal window
// (MessageBoxScript below does it for the life of a test).

#include "settings/MessageBoxLayout.h"

#include <QString>
#include <functional>
#include <vector>

// Icon codes.
enum MessageBoxIcon { MI_Warning = 0, MI_Error = 1, MI_Information = 2, MI_Confirmation = 3 };
// Default-button codes: the button that has the focus.
enum MessageBoxDefault { MD_Yes = 0, MD_No = 1, MD_OK = 2, MD_Cancel = 3 };
// Results (modal results of the buttons).
enum MessageBoxResult { MR_OK = 1, MR_Cancel = 2, MR_Yes = 6, MR_No = 7 };

// Shows the box modally and returns MR_OK, MR_Yes, MR_No or MR_Cancel (closing the box through
// its window menu gives MR_Cancel). buttons is a set of MessageBoxButtonBit; placement 0 centres
// the box on the screen, any other value puts it near the top-left corner.
int AppMessageBox(const QString& title, const QString& text, int icon, int buttons, int defaultButton,
                  int placement = 0);

// When the file exists: asks "Fichier-ExisteDeja" (the full name) and "Fichier-Remplacer"
// under "Dlg-Avertissement", Yes and No, Yes the default. True when the file may be written.
bool ConfirmOverwrite(const QString& path);

// The shared error box of the dialogs' input checks: "Dlg-Erreur", "Dlg-SaisieIncorrecte",
// error icon, OK alone.
void ShowInvalidEntryError();

// The plain error box used before any language is loaded (start-up failures): one OK button.
void ShowPlainErrorBox(const QString& text);

// What a box was asked to show.
struct MessageBoxRequest {
    QString title;
    QString text;
    int icon = 0;
    int buttons = 0;
    int defaultButton = 0;
    int placement = 0;
    bool plain = false;    // the plain start-up error box
};

// Answers boxes instead of showing them; returns the handler it replaces (empty: boxes show).
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The result that the default button of a request gives.
int DefaultButtonResult(int defaultButton);

// For tests: records every box and answers with the queued results, then with the default
// button's result; puts the previous handler back when it goes.
class MessageBoxScript {
public:
    explicit MessageBoxScript(std::vector<int> answers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }

private:
    std::vector<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    MessageBoxHandler previous_;
};
