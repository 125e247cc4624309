/*
 * Routes every message box through one of three paths: an installed handler, the error stream when
 * no widget application exists, or a modal window. The handler sits in a function-local static, so
 * it exists from the first call. SetMessageBoxHandler swaps it and returns the old one.
 * MessageBoxScript uses that swap to stack a recording handler for its own lifetime.
 * DefaultButtonResult gives the answer that the non-interactive paths return.
 */
#include "settings/AppMessageBox.h"

#include "settings/TFMyMsg.h"
#include "settings/TextLookup.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace {

// Constructed on first use and empty until SetMessageBoxHandler fills it; an empty std::function
// tests false, so boxes are shown.
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// Only a QApplication can show widgets; a QCoreApplication, or no application object at all, makes
// the cast yield nullptr.
bool CanShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // The old handler is moved out before the slot is overwritten, so the returned value is its
    // only holder and the caller must keep it to restore it.
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int DefaultButtonResult(int defaultButton)
{
    // Maps the focused-button code to its modal result, for example MD_No (1) to MR_No (7); MD_OK
    // and any unknown code give MR_OK.
    switch (defaultButton) {
    case MD_Yes: return MR_Yes;
    case MD_No: return MR_No;
    case MD_Cancel: return MR_Cancel;
    default: return MR_OK;
    }
}

int AppMessageBox(const QString& title, const QString& text, int icon, int buttons, int defaultButton,
                  int placement)
{
    if (Handler()) {
        // plain is false here, which tells a handler this is an ordinary box and not the start-up
        // error box.
        MessageBoxRequest request{title, text, icon, buttons, defaultButton, placement, false};
        return Handler()(request);
    }
    if (!CanShowWindows()) {
        // No window system (a command-line tool): report on the error stream and take the default.
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return DefaultButtonResult(defaultButton);
    }
    TFMyMsg box;
    // The last argument is true only for placement 0, the centred case.
    box.Setup(title, text, icon, buttons, defaultButton, placement == 0);
    // The modal result of TFMyMsg is returned unchanged.
    return box.exec();
}

void ShowInvalidEntryError()
{
    // Both texts are looked up in the loaded language, so this box is only meaningful after a
    // language is in place.
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")),
                  MI_Error, MB_OK, MD_OK, 0);
}

void ShowPlainErrorBox(const QString& text)
{
    if (Handler()) {
        // A fixed English title, with plain set, because this box can appear before any language
        // is loaded; the handler's answer is discarded.
        MessageBoxRequest request{QStringLiteral("Error"), text, MI_Error, MB_OK, MD_OK, 0, true};
        Handler()(request);
        return;
    }
    if (!CanShowWindows()) {
        std::fprintf(stderr, "Error: %s\n", qPrintable(text));
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Error"), text);
}

MessageBoxScript::MessageBoxScript(std::vector<int> answers) : answers_(std::move(answers))
{
    // The lambda captures this, so the script must outlive every box shown while it is installed;
    // copying is deleted so that no second object can restore the same handler twice.
    previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        shown_.push_back(request);
        // Answers are taken from the front: with {MR_No, MR_Yes}, the first box gets 7, the second
        // 6, and every later box its default button's result.
        if (!answers_.empty()) {
            const int answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        }
        return DefaultButtonResult(request.defaultButton);
    });
}

MessageBoxScript::~MessageBoxScript()
{
    // Scripts nest only if destroyed in reverse order, because each one puts back exactly the
    // handler it replaced.
    SetMessageBoxHandler(std::move(previous_));
}

bool ConfirmOverwrite(const QString& path)
{
    // No existing file means no question is asked and writing may go ahead.
    if (!QFileInfo::exists(path))
        return true;
    const QString text = FormatParam1(TranslateKey(QStringLiteral("Fichier-ExisteDeja")), path) + QStringLiteral("\r\r")
                         + TranslateKey(QStringLiteral("Fichier-Remplacer"));
    // Only Yes permits the write. Because the default is Yes, runs with a script or without
    // windows get MR_Yes and overwrite.
    return AppMessageBox(TranslateKey(QStringLiteral("Dlg-Avertissement")), text, MI_Warning, MB_Yes | MB_No, MD_Yes, 0)
           == MR_Yes;
}
