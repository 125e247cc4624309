#include "settings/HelpFile.h"

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "settings/MainWindowTranslation.h"
#include "settings/cConfig.h"

QString ApplicationHelpFile;

void SelectHelpFile()
{
    const char* file = nullptr;
    switch (HelpLanguage) {
    case 1: file = "LB_fr.hlp"; break;
    case 2: file = "LB_en.hlp"; break;
    case 3: file = "LB_de.hlp"; break;
    default: return;
    }
    ApplicationHelpFile = AppDir + QStringLiteral("hlp/") + QString::fromLatin1(file);
}

void UpdateHelpLanguageMenu(MainWindowTextTarget& window)
{
    window.SetChecked("Options_LangueAide_US", HelpLanguage == 2);
    window.SetChecked("Options_LangueAide_FR", HelpLanguage == 1);
    window.SetChecked("Options_LangueAide_DE", HelpLanguage == 3);
    if (window.Checked("Options_LangueAide_US"))
        window.SetImageIndex("TBSI_HelpLanguage", 0);
    else if (window.Checked("Options_LangueAide_FR"))
        window.SetImageIndex("TBSI_HelpLanguage", 1);
    else if (window.Checked("Options_LangueAide_DE"))
        window.SetImageIndex("TBSI_HelpLanguage", 2);
}

int HelpLanguageOf(const QString& languageName)
{
    if (languageName == QStringLiteral("Fran\u00e7ais"))
        return 1;
    if (languageName == QLatin1String("English"))
        return 2;
    if (languageName == QLatin1String("Deutsch"))
        return 3;
    return 0;
}

const char* HelpLanguageAction(int helpLanguage)
{
    switch (helpLanguage) {
    case 1: return "Options_LangueAide_FR";
    case 2: return "Options_LangueAide_US";
    case 3: return "Options_LangueAide_DE";
    default: return nullptr;
    }
}

void RefreshTitleAndStatus()
{
    if (CurrentSong)
        CurrentSong->UpdateWindowTitle();
    MainWindow().UpdateStatusBar();
}
