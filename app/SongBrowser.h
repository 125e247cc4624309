#pragma once
// What the song-file browser does apart from its window: the listing of a folder's song files
// (".lb3", ".lb4" and ".lbt", each once), their size and date texts, the sort order of the list, the
// information shown for a file, the loading of the selected file as the current song, the file
// that comes next when listening, and the browser's settings.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class cPartition;

// One file of the list (cLigneList).
struct cLigneList {
    QString FileName;
    qint64 FileSize = 0;   // bytes
    QDateTime FileDate;    // last modification
    QString Folder;        // as scanned, without a closing separator
    QString Path() const;
};

// Information of the selected file (BrowserFileInfo): title, author and note at most 50
// characters each, the bar count and the guitar, bass and drum track counts.
struct TBrowserFileInfo {
    QString Title;
    QString Author;
    QString Note;
    int Bars = 0;
    int Guitars = 0;
    int Basses = 0;
    int Drums = 0;
    // "guitars - basses - drums".
    QString TrackKindsText() const;
    bool operator==(const TBrowserFileInfo&) const = default;
};

namespace SongBrowser {

// A song file the browser lists: ".lb3", ".lb4" or ".lbt", in any letter case (language and
// preset files, ".lbl" and ".lbp", are not songs).
bool IsSongFileName(const QString& name);

// The song files of a folder (not its subfolders), hidden and read-only ones included, in the
// order the file system gives them. progress, when given, is called after every 10 files.
std::vector<cLigneList> ScanFolder(const QString& folder, const std::function<void(int)>& progress = {});

// The folder's subfolders (not "." and ".."), in the order the file system gives them.
QStringList Subfolders(const QString& folder);

// The size column: bytes / 1000 rounded, halves to even, then " Ko".
QString SizeText(qint64 bytes);
// The date column: the date and the time in hours and minutes.
QString DateText(const QDateTime& date);

// The list's order: columns 0 (name) and 3 (folder) compare the texts without regard to case,
// 1 the sizes and 2 the dates; -1, 0 or 1, negated when descending.
int Compare(const cLigneList& a, const cLigneList& b, int column, bool ascending);

// The sort state: a click on the sorted column reverses it, on another column sorts by it
// ascending.
struct SortOrder {
    int SortColumn = 0;
    bool SortAscending = true;
    void ColumnClick(int column);
    void Sort(std::vector<cLigneList>& lines) const;
};

// The information of a song: its title, author and instructions cut to 50 characters, its bar
// count, and its tracks by kind: percussion tracks are drums; a track whose instrument (its
// port and channel in the song's channel table) is 32 to 39 or 43 is a bass; others guitars.
TBrowserFileInfo FileInfoOf(const cPartition& song);

// BrowserLoadSong: loads the file as the current song. On success the cursor goes to the start,
// info takes the song's information and the undo history starts from the loaded song; on
// failure (the loader has said why) info is cleared, so that no other file's details remain.
bool LoadSong(const QString& path, TBrowserFileInfo& info);

// The item after current in a list of count items when listening moves on: -1 when there is
// none (empty list, nothing selected, or the last item).
int NextIndex(int current, int count);

// Section "Browser" and key "Browser" of section "Window Position" of the settings file.
struct BrowserSettings {
    std::array<int, 4> ColumnWidths{200, 50, 90, 300};
    int JumpAfter = 0;
    QString Directory;   // empty: the program directory

    static BrowserSettings Load();
    // Writes the section; false when the settings file could not be written.
    bool Save() const;
};

} // namespace SongBrowser
