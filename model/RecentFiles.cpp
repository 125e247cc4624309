#include "model/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include "platform/IniFile.h"

RecentFilesList RecentFiles;

namespace {

QString Key(int i)
{
    return QLatin1String(RecentFilesList::Prefix) + QString::number(i);
}

} // namespace

void RecentFilesList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    items_.removeAll(absolute);
    items_.prepend(absolute);
    while (items_.size() > MaxItems)
        items_.removeLast();
}

void RecentFilesList::Load(const IniFile& ini)
{
    items_.clear();
    const QString section = QLatin1String(Section);
    for (int i = 1; i <= MaxItems; ++i) {
        const QString value = ini.ReadString(section, Key(i));
        if (!value.isEmpty())
            items_.append(value);
    }
}

bool RecentFilesList::Save(IniFile& ini) const
{
    const QString section = QLatin1String(Section);
    bool ok = true;
    for (int i = 1; i <= MaxItems; ++i) {
        if (i <= items_.size())
            ok = ini.WriteString(section, Key(i), items_.at(i - 1)) && ok;
        else if (ini.ValueExists(section, Key(i)))
            ok = ini.DeleteKey(section, Key(i)) && ok;
    }
    return ok;
}

bool SaveRecentFiles(IniFile& ini)
{
    return RecentFiles.Save(ini);
}
