#pragma once
// The recent-files list of the main window (TBMRUList1): the songs opened or saved last, full
// paths, the most recent first, at most ten. It is kept in section "Config" of the settings
// file under the keys "MRUFiles1" .. "MRUFiles10".

#include <QString>
#include <QStringList>
#include <memory>

class IniFile;

// Another keeping of the list (the older build's five slots): once installed, the list's calls
// go to it.
class RecentFilesBackEnd {
public:
    virtual ~RecentFilesBackEnd() = default;
    virtual void Add(const QString& path) = 0;
    virtual void Load(const IniFile& ini) = 0;
    virtual bool Save(IniFile& ini) const = 0;
    // The entries in menu order, without empty ones.
    virtual QStringList Items() const = 0;
    // The menu text of entry index (0-based).
    virtual QString MenuText(int index) const = 0;
};

class RecentFilesList {
public:
    static constexpr int MaxItems = 10;
    static constexpr const char* Section = "Config";
    static constexpr const char* Prefix = "MRUFiles";

    QStringList Items() const { return backEnd_ ? backEnd_->Items() : items_; }
    int Count() const { return int(Items().size()); }
    void Clear() { items_.clear(); }

    // "&1 " followed by the full path (the tenth "&0 ").
    QString MenuText(int index) const;

    void InstallBackEnd(std::shared_ptr<RecentFilesBackEnd> backEnd) { backEnd_ = std::move(backEnd); }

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
    std::shared_ptr<RecentFilesBackEnd> backEnd_;
};

// The program's list.
extern RecentFilesList RecentFiles;

// Writes RecentFiles into the settings file (a step of saving the settings at exit, after the
// chord library); false when the file refused a write.
bool SaveRecentFiles(IniFile& ini);
