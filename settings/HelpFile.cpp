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
