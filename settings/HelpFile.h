#pragma once
// The help file of the chosen help language (HelpLanguage: 1 French, 2 English, 3 German), and
// the help language that goes with a program language.

#include <QList>
#include <QString>

// The chosen help language, read and saved with the settings (key "HelpFile"): 1 French,
// 2 English, 3 German.
extern int HelpLanguage;

// The application's help file: AppDir + "hlp/" + "LB_fr.hlp", "LB_en.hlp" or "LB_de.hlp".
extern QString ApplicationHelpFile;

// Points ApplicationHelpFile at the file of HelpLanguage; any other value leaves it as it was.
// Whether the file exists is not checked here.
void SelectHelpFile();

// The help language that goes with a program language ("Français" 1, "English" 2, "Deutsch" 3),
// and the action that chooses it; 0 and nullptr for any other language.
int HelpLanguageOf(const QString& languageName);
const char* HelpLanguageAction(int helpLanguage);

// A help file is one HTML text cut into pages: each page starts at a heading that holds the
// anchor "topicN" (N the help context) and runs to the next such heading. Page 0 is the
// contents.
//
// The topic numbers of the pages, in file order.
QList<int> HelpTopics(const QString& html);
// The page of a topic as a document of its own (the file's title kept); an unknown topic gives
// the contents page; empty when the file has no page at all.
QString HelpTopicPage(const QString& html, int topic);
