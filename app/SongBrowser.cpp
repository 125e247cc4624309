/*
 * Supports the song-file browser. It scans a folder for song files into cLigneList rows and lists
 * subfolders for walking further down. It formats the size and date columns, and sorts rows by the
 * clicked column through SortOrder and Compare. It loads a song into CurrentSong and summarises it
 * as a TBrowserFileInfo. BrowserSettings reads and writes the browser's column widths, jump
 * setting and folder in the "Browser" section of the settings file.
 */
#include "app/SongBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/SongSteps.h"
#include "model/Globals.h"
#include "model/SongFileIO.h"
#include "model/cInformations.h"
#include "model/cPartition.h"
#include "model/cPiste.h"
#include "platform/AppDir.h"
#include "platform/IniFile.h"
#include "settings/cConfig.h"

QString cLigneList::Path() const
{
    // The separator is added only when the folder does not already end with one, so "/" with
    // "a.lb4" gives "/a.lb4".
    return Folder.endsWith(QLatin1Char('/')) ? Folder + FileName : Folder + QLatin1Char('/') + FileName;
}

QString TBrowserFileInfo::TrackKindsText() const
{
    return QStringLiteral("%1 - %2 - %3").arg(Guitars).arg(Basses).arg(Drums);
}

namespace SongBrowser {

namespace {

constexpr int kInfoLength = 50;
const QString kSection = QStringLiteral("Browser");

int Sign(qint64 v)
{
    // Reduces a difference to -1, 0 or 1; this is also used on compare results, whose magnitudes
    // are not fixed.
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

bool IsSongFileName(const QString& name)
{
    // Matching ignores case, so "SONG.LB4" counts as a song file.
    for (const char* extension : {".lb3", ".lb4", ".lbt"})
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

std::vector<cLigneList> ScanFolder(const QString& folder, const std::function<void(int)>& progress)
{
    std::vector<cLigneList> lines;
    QString shown = folder;
    // Trailing slashes are dropped for display, but a single "/" is kept so the root stays
    // visible.
    while (shown.size() > 1 && shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    const QDir dir(folder);
    // Hidden files are included, and the entries come unsorted since the caller sorts the rows
    // itself.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (!IsSongFileName(entry.fileName()))
            continue;
        cLigneList line;
        line.FileName = entry.fileName();
        line.FileSize = entry.size();
        line.FileDate = entry.lastModified();
        line.Folder = shown;
        lines.push_back(std::move(line));
        // Progress is reported after every tenth song file, with the count found so far, and never
        // for a final partial batch.
        if (progress && lines.size() % 10 == 0)
            progress(int(lines.size()));
    }
    return lines;
}

QStringList Subfolders(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (!entry.isSymLink())   // a link could lead back up and never end
            out << entry.absoluteFilePath();
    }
    return out;
}

QString SizeText(qint64 bytes)
{
    // Kilobytes here are 1000 bytes, rounded to nearest with halves to even: 1500 gives "2 Ko" and
    // 2500 also gives "2 Ko".
    return QString::number(qint64(std::nearbyint(double(bytes) / 1000.0))) + QStringLiteral(" Ko");
}

QString DateText(const QDateTime& date)
{
    const QLocale locale;
    return locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(date.time(), QLocale::ShortFormat);
}

int Compare(const cLigneList& a, const cLigneList& b, int column, bool ascending)
{
    int r = 0;
    switch (column) {
    case 0:
        r = Sign(a.FileName.compare(b.FileName, Qt::CaseInsensitive));
        break;
    case 1:
        // The sizes are subtracted as 64-bit values, so large files cannot overflow an int
        // comparison.
        r = Sign(a.FileSize - b.FileSize);
        break;
    case 2:
        r = a.FileDate < b.FileDate ? -1 : (b.FileDate < a.FileDate ? 1 : 0);
        break;
    case 3:
        r = Sign(a.Folder.compare(b.Folder, Qt::CaseInsensitive));
        break;
    default:
        break;
    }
    // Descending order just negates the result; an unknown column compares all rows equal.
    return ascending ? r : -r;
}

void SortOrder::ColumnClick(int column)
{
    // Clicking the same column again flips the direction, while a new column always starts
    // ascending.
    if (column == SortColumn) {
        SortAscending = !SortAscending;
    } else {
        SortColumn = column;
        SortAscending = true;
    }
}

void SortOrder::Sort(std::vector<cLigneList>& lines) const
{
    // A stable sort keeps rows that compare equal in their previous order.
    std::stable_sort(lines.begin(), lines.end(), [this](const cLigneList& a, const cLigneList& b) {
        return Compare(a, b, SortColumn, SortAscending) < 0;
    });
}

TBrowserFileInfo FileInfoOf(const cPartition& song)
{
    TBrowserFileInfo info;
    if (song.Informations) {
        info.Title = song.Informations->Title.left(kInfoLength);
        info.Author = song.Informations->Author.left(kInfoLength);
        info.Note = song.Informations->Instructions.left(kInfoLength);
    }
    info.Bars = song.BarCount;
    // Percussion tracks count as drums whatever their channel's instrument.
    for (const cPiste* t = song.FirstTrack; t; t = t->Next) {
        if (t->Percussion) {
            ++info.Drums;
            continue;
        }
        int program = -1;
        if (t->Port >= 1 && t->Port <= cPartition::PortCount && t->Channel >= 1 && t->Channel <= cPartition::ChannelsPerPort)
            program = song.Canal(t->Port, t->Channel).Instrument;
        // Programs 32..39 (the General MIDI bass family) and 43 count as basses; every other
        // program, or a track with no valid channel, counts as a guitar.
        if ((program >= 32 && program <= 39) || program == 43)
            ++info.Basses;
        else
            ++info.Guitars;
    }
    return info;
}

bool LoadSong(const QString& path, TBrowserFileInfo& info)
{
    // On failure, the info is cleared so that the browser shows nothing stale.
    if (!LoadSongFile(path) || !CurrentSong) {
        info = TBrowserFileInfo();
        return false;
    }
    CurrentSong->ResetCursor();
    info = FileInfoOf(*CurrentSong);
    ResetUndoHistory();
    return true;
}

int NextIndex(int current, int count)
{
    // Returns -1 at the last row, for an empty list or for a negative current index.
    if (count <= 0 || current < 0 || current + 1 >= count)
        return -1;
    return current + 1;
}

BrowserSettings BrowserSettings::Load()
{
    BrowserSettings s;
    const IniFile ini(SettingsFileName());
    for (int i = 0; i < 4; ++i)
        s.ColumnWidths[std::size_t(i)] = ini.ReadInteger(kSection, QStringLiteral("WC%1").arg(i + 1), s.ColumnWidths[std::size_t(i)]);
    // The stored jump setting is clamped into 0..6.
    s.JumpAfter = std::clamp(ini.ReadInteger(kSection, QStringLiteral("JumpAfter"), 0), 0, 6);
    s.Directory = ini.ReadString(kSection, QStringLiteral("Directory"));
    return s;
}

bool BrowserSettings::Save() const
{
    IniFile ini(SettingsFileName());
    bool ok = true;
    for (int i = 0; i < 4; ++i)
        ok = ini.WriteInteger(kSection, QStringLiteral("WC%1").arg(i + 1), ColumnWidths[std::size_t(i)]) && ok;
    ok = ini.WriteInteger(kSection, QStringLiteral("JumpAfter"), JumpAfter) && ok;
    ok = ini.WriteString(kSection, QStringLiteral("Directory"), Directory) && ok;
    if (!ok)
        ReportSettingsWriteError(ini.LastError());
    return ok;
}

} // namespace SongBrowser
