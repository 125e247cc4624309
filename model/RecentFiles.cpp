/*
 * Keeps the list in items_, or forwards Items, MenuText, Add, Load and Save to an installed back
 * end (Clear touches only items_). Load and Save map entry i to the key MRUFiles i;
 * SaveRecentFiles saves the global list.
 */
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

QString RecentFilesList::MenuText(int index) const
{
    if (backEnd_)
        return backEnd_->MenuText(index);
    // The digit wraps, so index 9 gives "&0". An index past the end shows an empty path.
    return QStringLiteral("&%1 %2").arg((index + 1) % 10).arg(items_.value(index));
}

void RecentFilesList::Add(const QString& path)
{
    if (backEnd_) {
        backEnd_->Add(path);
        return;
    }
    if (path.isEmpty())
        return;
    // The cleaned absolute form lets the same file reached by two relative paths match one entry,
    // and removeAll then prepend moves it to the top.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    items_.removeAll(absolute);
    items_.prepend(absolute);
    while (items_.size() > MaxItems)
        items_.removeLast();
}

void RecentFilesList::Load(const IniFile& ini)
{
    if (backEnd_) {
        backEnd_->Load(ini);
        return;
    }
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
    if (backEnd_)
        return backEnd_->Save(ini);
    const QString section = QLatin1String(Section);
    bool ok = true;
    for (int i = 1; i <= MaxItems; ++i) {
        // The call comes before && ok, so the later keys are still written after one write fails.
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
