#pragma once
// Main-window translation: the main window has no ApplyLanguage of its own; TranslateMainWindow
// copies the texts of the loaded language file into the captions and hints of its actions,
// submenus, menu items and toolbars, gives its file dialogs their filters and titles, hands the
// mixer its column texts, adds "Gene-NoMarker" to the message table and shows only the
// help-language items whose help file is installed.
//
// The main window's components are reached by name through MainWindowTarget; the main window
// implements it over its widgets and tests over a plain table. Here too: the help-language
// menu's marks and the refresh of the window's two computed texts after a language change.

#include <QString>
#include <QStringList>

#include "app/MainWindowTarget.h"

// The language-file sections read, in this order; a missing one ends the translation there.
inline constexpr const char* MainWindowTranslationSections[] = {
    "DLG_DYNA_000", "MN_000", "MIXT300_000", "MN300_000", "MN400_000", "DLG400_SEARCHONWEB_000"};

// Translates the main window from LanguageLines (loaded) and MessageTable (built; the
// translation appends to it, so it runs after BuildMessageTable).
void TranslateMainWindow(MainWindowTarget& window);

// Checks the help-language action of HelpLanguage (Options_LangueAide_US 2, _FR 1, _DE 3) and
// gives the submenu TBSI_HelpLanguage the flag of the checked one (0 English, 1 French,
// 2 German); with none checked the submenu keeps its picture.
void UpdateHelpLanguageMenu(MainWindowTarget& window);

// Rewrites the window title and the status bar (after a language change).
void RefreshTitleAndStatus();
