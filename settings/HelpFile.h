#pragma once
// The help file of the chosen help language (HelpLanguage: 1 French, 2 English, 3 German), and
// the help language that goes with a program language.

#include <QString>

// The application's help file: AppDir + "hlp/" + "LB_fr.hlp", "LB_en.hlp" or "LB_de.hlp".
extern QString ApplicationHelpFile;

// Points ApplicationHelpFile at the file of HelpLanguage; any other value leaves it as it was.
// Whether the file exists is not checked here.
void SelectHelpFile();

// The help language that goes with a program language ("Français" 1, "English" 2, "Deutsch" 3),
// and the action that chooses it; 0 and nullptr for any other language.
int HelpLanguageOf(const QString& languageName);
const char* HelpLanguageAction(int helpLanguage);
