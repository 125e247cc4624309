#pragma once
// The recent-files list of the main window (TBMRUList1): the songs opened or saved last, full
// paths, the most recent first, at most ten. It is kept in section "Config" of the settings
// file under the keys "MRUFiles1" .. "MRUFiles10".

#include <QString>
#include <QStringList>

class IniFile;

class RecentFilesList {
public:
    static constexpr int MaxItems = 10;
    static constexpr const char* Section = "Config";
    static constexpr const char* Prefix = "MRUFiles";

    const QStringList& Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    void Clear() { items_.clear(); }

    // Puts the path (made absolute) at the top; a path already in the list moves there.
    // The eleventh entry falls off.
    void Add(const QString& path);

    // Loads the non-empty entries "MRUFiles1" .. "MRUFiles10" in order (gaps closed up).
    void Load(const IniFile& ini);

    // Writes entry i under "MRUFiles" i, and deletes the keys of the numbers without an
    // entry; false when the file refused a write.
    bool Save(IniFile& ini) const;

private:
    QStringList items_;
};

// The program's list.
extern RecentFilesList RecentFiles;

// Writes RecentFiles into the settings file (a step of saving the settings at exit, after the
// chord library); false when the file refused a write.
bool SaveRecentFiles(IniFile& ini);
