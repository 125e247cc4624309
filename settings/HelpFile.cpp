#include "settings/HelpFile.h"

#include "platform/AppDir.h"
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
