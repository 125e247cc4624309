#pragma once
// The help file of the chosen help language (HelpLanguage: 1 French, 2 English, 3 German), the
// help-language menu's marks, and the refresh of the two computed texts of the main window
// after a language change.

#include <QString>

class MainWindowTextTarget;

// The application's help file: AppDir + "hlp/" + "LB_fr.hlp", "LB_en.hlp" or "LB_de.hlp".
extern QString ApplicationHelpFile;

// Points ApplicationHelpFile at the file of HelpLanguage; any other value leaves it as it was.
// Whether the file exists is not checked here.
void SelectHelpFile();

// Checks the help-language action of HelpLanguage (Options_LangueAide_US 2, _FR 1, _DE 3) and
// gives the submenu TBSI_HelpLanguage the flag of the checked one (0 English, 1 French,
// 2 German); with none checked the submenu keeps its picture.
void UpdateHelpLanguageMenu(MainWindowTextTarget& window);

// The help language that goes with a program language ("Français" 1, "English" 2, "Deutsch" 3),
// and the action that chooses it; 0 and nullptr for any other language.
int HelpLanguageOf(const QString& languageName);
const char* HelpLanguageAction(int helpLanguage);

// Rewrites the window title and the status bar (after a language change).
void RefreshTitleAndStatus();
