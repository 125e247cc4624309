/*
 * Keeps the older build's five recent files in an array, with index 0 the newest. Add shifts
 * entries down to make room at the top. Load fills the slots in order from the ini file and skips
 * names that are empty or whose file is gone. Save writes all five keys back, and Items and
 * MenuText read only the slots that are not empty, in order.
 */
#include "legacy/FiveRecentFiles.h"

#include <QFileInfo>

#include "platform/IniFile.h"

namespace {

const QString kSection = QStringLiteral("Config");

QString Key(int i)
{
    return QStringLiteral("Fichier") + QString::number(i);
}

} // namespace

void TFiveRecentFiles::Add(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // found == SlotCount means the path is in no slot. The last slot then gives way.
    int found = SlotCount;   // the slot that gives way: the file's own, else the fifth
    for (int k = 0; k < SlotCount; ++k)
        if (slots_[size_t(k)] == path) {
            found = k;
            break;
        }
    if (found == SlotCount)
        found = SlotCount - 1;
    // Each slot from found down to 1 takes the entry above it, so the entry at found is
    // overwritten and the slots below it are untouched: adding p to [a,b,p,d,e] gives [p,a,b,d,e].
    for (int k = found; k > 0; --k)
        slots_[size_t(k)] = slots_[size_t(k - 1)];
    slots_[0] = path;
}

void TFiveRecentFiles::Load(const IniFile& ini)
{
    slots_.fill(QString());
    // next packs the kept names toward index 0, so if "Fichier2" is missing, "Fichier3" takes
    // index 1.
    size_t next = 0;
    for (int i = 1; i <= SlotCount; ++i) {
        const QString name = ini.ReadString(kSection, Key(i));
        if (!name.isEmpty() && QFileInfo::exists(name))
            slots_[next++] = name;
    }
}

bool TFiveRecentFiles::Save(IniFile& ini) const
{
    bool ok = true;
    for (int i = 1; i <= SlotCount; ++i)
        ok = ini.WriteString(kSection, Key(i), slots_[size_t(i - 1)]) && ok;
    return ok;
}

QStringList TFiveRecentFiles::Items() const
{
    QStringList items;
    for (const QString& s : slots_)
        if (!s.isEmpty())
            items << s;
    return items;
}

QString TFiveRecentFiles::MenuText(int index) const
{
    // index counts the slots that are not empty, because Items() skips free ones. An index past
    // the end gives an empty name through value().
    return QStringLiteral("&%1  %2").arg(index + 1).arg(QFileInfo(Items().value(index)).fileName());
}
