#pragma once
// Main-window translation: the main window has no ApplyLanguage of its own; TranslateMainWindow
// copies the texts of the loaded language file into the captions and hints of its actions,
// submenus, menu items and toolbars, gives its file dialogs their filters and titles, hands the
// mixer its column texts, adds "Gene-NoMarker" to the message table and shows only the
// help-language items whose help file is installed.
//
// The main window's components are reached by name through MainWindowTextTarget; the main
// window implements it over its widgets and tests over a plain table.

#include <QString>
#include <QStringList>

class MainWindowTextTarget {
public:
    virtual ~MainWindowTextTarget() = default;

    // Caption and hint of an action, submenu item, menu item or toolbar (a toolbar's caption is
    // its title). A name the window does not know is ignored (and has an empty caption).
    virtual QString Caption(const char* name) const = 0;
    virtual void SetCaption(const char* name, const QString& caption) = 0;
    virtual void SetHint(const char* name, const QString& hint) = 0;
    virtual void SetEnabled(const char* name, bool enabled) = 0;
    virtual void SetVisible(const char* name, bool visible) = 0;
    virtual bool Checked(const char* name) const = 0;
    virtual void SetChecked(const char* name, bool checked) = 0;
    // Picture of a submenu item: an index into its image list.
    virtual void SetImageIndex(const char* name, int index) = 0;
    // A file dialog's filter, in the form "Description (*.ext)|*.ext|..." (pairs of a shown
    // text and its patterns separated by "|"), and its title.
    virtual void SetDialogFilter(const char* dialog, const QString& filter) = 0;
    virtual void SetDialogTitle(const char* dialog, const QString& title) = 0;
    // The mixer's column captions, hints and fallback instrument words (26 texts).
    virtual void SetMixCaptions(const QStringList& texts) = 0;
};

// The language-file sections read, in this order; a missing one ends the translation there.
inline constexpr const char* MainWindowTranslationSections[] = {
    "DLG_DYNA_000", "MN_000", "MIXT300_000", "MN300_000", "MN400_000", "DLG400_SEARCHONWEB_000"};

// Translates the main window from LanguageLines (loaded) and MessageTable (built; the
// translation appends to it, so it runs after BuildMessageTable).
void TranslateMainWindow(MainWindowTextTarget& window);
