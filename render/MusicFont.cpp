/*
 * Loads the music font file once and keeps its id in musicFontId. The first RegisterMusicFont call
 * also installs Qt substitutions from the Windows font names of the settings to installed
 * families, even when the font then fails to load. ResolveFontFamily maps names through the same
 * table, ignoring case and surrounding spaces, and returns any unlisted name unchanged.
 */
#include "render/MusicFont.h"

#include "platform/AppDir.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <utility>

namespace {

int musicFontId = -1;
bool substitutionsInstalled = false;

// Windows font names of the settings and the installed families with the same metrics.
const std::array<std::pair<const char*, const char*>, 6> TextFontMap = {{
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
}};

void InstallSubstitutions()
{
    if (substitutionsInstalled)
        return;
    for (const auto& [name, family] : TextFontMap)
        QFont::insertSubstitution(QString::fromLatin1(name), QString::fromLatin1(family));
    substitutionsInstalled = true;
}

} // namespace

QString MusicFontPath()
{
    return AppDir + QStringLiteral("fonts/Lyra.ttf");
}

bool RegisterMusicFont()
{
    InstallSubstitutions();
    if (musicFontId >= 0)
        return true;
    const QString file = MusicFontPath();
    if (!QFile::exists(file))
        return false;
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0)
        return false;
    // A file that lacks the MusicFontFace family is unloaded and registration fails; musicFontId
    // stays -1, so the next call tries again.
    if (!QFontDatabase::applicationFontFamilies(id).contains(MusicFontFace)) {
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    musicFontId = id;
    return true;
}

bool MusicFontRegistered()
{
    return musicFontId >= 0;
}

QString ResolveFontFamily(const QString& name)
{
    const QString trimmed = name.trimmed();
    for (const auto& [windowsName, family] : TextFontMap)
        if (trimmed.compare(QLatin1String(windowsName), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(family);
    return name;
}
