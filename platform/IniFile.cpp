/*
 * Keeps an INI file in memory as a list of lines, each with its raw text and its parsed name and
 * value, plus an index from case-folded section and key names to line positions. Every read and
 * write first calls Refresh, which compares a stamp of the file on disk with the one taken at the
 * last read or write, and parses the file again when they differ. Writes edit the lines in memory,
 * then Commit either writes the file at once or, inside a BeginUpdate/EndUpdate batch, only marks
 * it dirty. WriteFile rebuilds the file from the lines' raw text with CR LF endings and renames a
 * temporary file over the old one.
 */
#include "platform/IniFile.h"

#include "platform/Cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Case folding rather than lowercasing, so names match across letter case as Unicode defines it,
// non-ASCII letters included.
QString Fold(const QString& name)
{
    return name.toCaseFolded();
}

// Identity of the file as it stands on disk: a different value means someone wrote it.
QByteArray FileStamp(const QString& fileName)
{
#ifdef Q_OS_UNIX
    // Device, inode, size and nanosecond modification time: a file replaced by a rename gets a new
    // inode, so even a same-size write within one timestamp tick is noticed.
    struct stat st;
    const QByteArray path = QFile::encodeName(fileName);
    // A missing or unstatable path gives "none", which Refresh takes as an empty file without
    // opening it.
    if (::stat(path.constData(), &st) != 0)
        return QByteArrayLiteral("none");
    QByteArray stamp;
    stamp += QByteArray::number(qulonglong(st.st_dev)) + ':';
    stamp += QByteArray::number(qulonglong(st.st_ino)) + ':';
    stamp += QByteArray::number(qlonglong(st.st_size)) + ':';
    stamp += QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.';
    stamp += QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
    return stamp;
#else
    // Elsewhere only the size and the millisecond modification time are used, so two same-size
    // writes within one millisecond look alike.
    const QFileInfo info(fileName);
    if (!info.exists())
        return QByteArrayLiteral("none");
    return QByteArray::number(info.size()) + ':'
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
#endif
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only space and tab count as blanks; any other whitespace stays part of a name or value.
QString TrimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b).toString();
}

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {}

IniFile::~IniFile()
{
    if (batchDepth_ > 0) {
        // Forcing the depth to one makes the EndUpdate below the outermost one, so pending batch
        // changes are written however deeply the batch was nested.
        batchDepth_ = 1;
        EndUpdate();
    }
}

// Accepts blanks around the number, an optional sign, an optional "0x" or "$" prefix, and then
// digits only. Anything else, including a prefix with no digits, gives false and leaves *value
// untouched.
bool IniFile::ParseInteger(const QString& text, int32_t* value)
{
    const QString s = TrimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i + 1 < s.size() && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    } else if (i < s.size() && s[i] == QLatin1Char('$')) {
        hex = true;
        ++i;
    }
    if (i >= s.size())
        return false;
    if (hex) {
        // Up to eight hexadecimal digits: the 32 bits as they stand ("0xFFFFFFFF" is -1).
        uint32_t v = 0;
        int digits = 0;
        for (; i < s.size(); ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0)
                return false;
            // Leading zeros are not counted, so "0x000000FF" passes while a ninth significant
            // digit fails.
            if (v != 0 || d != 0)
                ++digits;
            if (digits > 8)
                return false;
            v = (v << 4) | uint32_t(d);
        }
        int32_t r = static_cast<int32_t>(v);
        // A minus sign negates modulo 2^32: "-0x10" gives -16 and "-0x80000000" gives INT32_MIN.
        if (negative)
            r = static_cast<int32_t>(0u - v);
        if (value)
            *value = r;
        return true;
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < '0' || u > '9')
            return false;
        v = v * 10 + (u - '0');
        // Capping at 2^31 keeps the int64 from overflowing on long input while still letting
        // "-2147483648" through; "2147483648" is then refused by the range check below.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return false;
    if (value)
        *value = static_cast<int32_t>(v);
    return true;
}

void IniFile::Refresh() const
{
    // During a batch the in-memory lines are the newer ones: parsing the file again, even after
    // another writer changed it, would drop the batch's edits.
    if (batchDepth_ > 0 && loaded_)
        return;
    const QByteArray stamp = FileStamp(fileName_);
    if (loaded_ && stamp == stamp_)
        return;
    QByteArray bytes;
    QFile file(fileName_);
    // A stamp of "none" skips the open, and a file that exists but cannot be opened also parses as
    // empty.
    if (stamp != "none" && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    Parse(bytes);
    stamp_ = stamp;
    loaded_ = true;
}

void IniFile::Parse(const QByteArray& bytes) const
{
    lines_.clear();
    const QString text = Cp1252::decode(bytes);
    const qsizetype n = text.size();
    qsizetype start = 0;
    // Keeps the raw line for writing back and classifies it. A section line without ']' takes the
    // rest of the line as its name, text after ']' is ignored, and a line with nothing before its
    // '=' stays Other.
    auto addLine = [this](QString raw) {
        Line line;
        const QString trimmed = TrimBlanks(raw);
        if (trimmed.startsWith(QLatin1Char('['))) {
            qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close < 0)
                close = trimmed.size();
            line.kind = Line::Section;
            line.name = TrimBlanks(QStringView(trimmed).mid(1, close - 1));
        } else if (!trimmed.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
            if (eq > 0) {
                QString name = TrimBlanks(QStringView(trimmed).left(eq));
                if (!name.isEmpty()) {
                    line.kind = Line::Key;
                    line.name = std::move(name);
                    line.value = TrimBlanks(QStringView(trimmed).mid(eq + 1));
                }
            }
        }
        line.text = std::move(raw);
        lines_.push_back(std::move(line));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            addLine(text.mid(start, i - start));
            // CR LF counts as one break, so "a\r\nb\rc" gives three lines. A last line with no
            // break is added after the loop, and a break at the very end adds no empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        addLine(text.mid(start));
    Reindex();
}

// Rebuilds the section table from lines_. Each header line opens a new SectionInfo, even for a
// repeated name, but only the first is entered in sectionIndex_, so keys under a later duplicate
// header are never found. Keys before the first header belong to no section and cannot be read.
void IniFile::Reindex() const
{
    sections_.clear();
    sectionIndex_.clear();
    SectionInfo* current = nullptr;
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line& line = lines_[size_t(i)];
        if (line.kind == Line::Section) {
            if (current)
                current->end = i;
            sections_.emplace_back();
            current = &sections_.back();
            current->header = i;
            const QString folded = Fold(line.name);
            if (!sectionIndex_.contains(folded))
                sectionIndex_.insert(folded, int(sections_.size()) - 1);
        } else if (line.kind == Line::Key && current) {
            const QString folded = Fold(line.name);
            if (!current->keys.contains(folded))
                current->keys.insert(folded, i);
        }
    }
    if (current)
        current->end = int(lines_.size());
}

const IniFile::SectionInfo* IniFile::FindSection(const QString& section) const
{
    // Lookup names are trimmed and folded the same way Parse stored them, so " Main " finds
    // "[main]".
    const auto it = sectionIndex_.constFind(Fold(TrimBlanks(section)));
    if (it == sectionIndex_.constEnd())
        return nullptr;
    return &sections_[size_t(*it)];
}

int IniFile::FindKey(const QString& section, const QString& key) const
{
    const SectionInfo* s = FindSection(section);
    if (!s)
        return -1;
    const auto it = s->keys.constFind(Fold(TrimBlanks(key)));
    return it == s->keys.constEnd() ? -1 : *it;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    Refresh();
    const int i = FindKey(section, key);
    return i < 0 ? def : lines_[size_t(i)].value;
}

int32_t IniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const
{
    Refresh();
    const int i = FindKey(section, key);
    if (i < 0)
        return def;
    int32_t v = def;
    return ParseInteger(lines_[size_t(i)].value, &v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer reads as true, e.g. "2" or "0x10"; a value that is not a number falls
    // back to def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const
{
    Refresh();
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    Refresh();
    return FindKey(section, key) >= 0;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    Refresh();
    QStringList out;
    if (const SectionInfo* s = FindSection(section)) {
        // Only Key lines count: comments and blank lines inside the section are skipped, and a
        // duplicated key is listed once per occurrence.
        for (int i = s->header + 1; i < s->end; ++i)
            if (lines_[size_t(i)].kind == Line::Key)
                out << lines_[size_t(i)].name;
    }
    return out;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    Refresh();
    QStringList out;
    if (const SectionInfo* s = FindSection(section)) {
        for (int i = s->header + 1; i < s->end; ++i) {
            const Line& line = lines_[size_t(i)];
            if (line.kind == Line::Key)
                out << line.name + QLatin1Char('=') + line.value;
        }
    }
    return out;
}

QStringList IniFile::ReadSections() const
{
    Refresh();
    QStringList out;
    // Every header line is listed, so a repeated section name appears once per occurrence.
    for (const SectionInfo& s : sections_)
        out << lines_[size_t(s.header)].name;
    return out;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sec = TrimBlanks(section);
    const QString name = TrimBlanks(key);
    // A ']' would end the header early and a line break would split the line. A key starting with
    // '[' or ';' would read back as a header or a comment, and '=' would split the key.
    if (sec.isEmpty() || sec.contains(QLatin1Char(']')) || HasLineBreak(sec))
        return Fail(QStringLiteral("Invalid section name \"%1\" for %2").arg(section, QDir::toNativeSeparators(fileName_)));
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || HasLineBreak(name)
        || name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char(';')))
        return Fail(QStringLiteral("Invalid key name \"%1\" for %2").arg(key, QDir::toNativeSeparators(fileName_)));
    QString v = value;
    // CR LF is replaced first so it becomes a single blank: "a\r\nb" is stored as "a b".
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    Refresh();
    const int existing = FindKey(sec, name);
    if (existing >= 0) {
        Line& line = lines_[size_t(existing)];
        // The name keeps its spelling from the file and the raw text keeps the value's blanks,
        // while value is trimmed as Parse would trim it, so memory matches a later re-read.
        line.value = TrimBlanks(v);
        line.text = line.name + QLatin1Char('=') + v;
        return Commit();
    }
    Line line;
    line.kind = Line::Key;
    line.name = name;
    line.value = TrimBlanks(v);
    line.text = name + QLatin1Char('=') + v;
    const SectionInfo* s = FindSection(sec);
    // A new section goes at the end of the file together with its key, and the full Reindex then
    // finds both.
    if (!s) {
        Line header;
        header.kind = Line::Section;
        header.name = sec;
        header.text = QLatin1Char('[') + sec + QLatin1Char(']');
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
        Reindex();
        return Commit();
    }
    // After the last key line of the section (blank lines and comments that close it stay after).
    int at = s->header + 1;
    for (int i = s->header + 1; i < s->end; ++i)
        if (lines_[size_t(i)].kind == Line::Key)
            at = i + 1;
    const int sectionIdx = int(s - sections_.data());
    lines_.insert(lines_.begin() + at, std::move(line));
    // Cheap index update: lines after the insertion point move down by one.
    for (SectionInfo& other : sections_) {
        if (other.header >= at)
            ++other.header;
        if (other.end >= at && &other != &sections_[size_t(sectionIdx)])
            ++other.end;
        for (auto it = other.keys.begin(); it != other.keys.end(); ++it)
            if (*it >= at)
                ++*it;
    }
    SectionInfo& mine = sections_[size_t(sectionIdx)];
    ++mine.end;
    mine.keys.insert(Fold(name), at);
    return Commit();
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int32_t value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::DeleteKey(const QString& section, const QString& key)
{
    Refresh();
    const int i = FindKey(section, key);
    // A missing key counts as already deleted: the result is true and nothing is written.
    if (i < 0)
        return true;
    lines_.erase(lines_.begin() + i);
    Reindex();
    return Commit();
}

bool IniFile::EraseSection(const QString& section)
{
    Refresh();
    const SectionInfo* s = FindSection(section);
    if (!s)
        return true;
    // Removes the header and every line up to the next header, including comments and blank lines
    // after its keys.
    lines_.erase(lines_.begin() + s->header, lines_.begin() + s->end);
    Reindex();
    return Commit();
}

void IniFile::BeginUpdate()
{
    // Only the outermost call re-reads the file and resets the flags; from then on Refresh keeps
    // the in-memory lines.
    if (batchDepth_ == 0) {
        Refresh();
        batchDirty_ = false;
        batchFailed_ = false;
    }
    ++batchDepth_;
}

bool IniFile::EndUpdate()
{
    // An EndUpdate with no open batch does nothing and reports success.
    if (batchDepth_ == 0)
        return true;
    // Inner ends write nothing and report whether any write in the batch has failed so far.
    if (--batchDepth_ > 0)
        return !batchFailed_;
    bool ok = !batchFailed_;
    // The file is written only if a change was committed during the batch; the result is false
    // when this write or any earlier one in the batch failed.
    if (batchDirty_)
        ok = WriteFile() && ok;
    batchDirty_ = false;
    batchFailed_ = false;
    return ok;
}

bool IniFile::Commit()
{
    // Inside a batch a change counts as done; the real write and its result come from the
    // outermost EndUpdate.
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return true;
    }
    return WriteFile();
}

bool IniFile::Fail(const QString& why)
{
    lastError_ = why;
    // Marks the batch as failed, so the outermost EndUpdate reports false even if its own write
    // succeeds.
    if (batchDepth_ > 0)
        batchFailed_ = true;
    return false;
}

bool IniFile::WriteFile()
{
    QByteArray bytes;
    qsizetype size = 0;
    // Each Windows-1252 character is one byte, so the text size plus two bytes for CR LF gives the
    // exact length.
    for (const Line& line : lines_)
        size += line.text.size() + 2;
    bytes.reserve(size);
    for (const Line& line : lines_) {
        bytes += Cp1252::encode(line.text);
        bytes += "\r\n";
    }

    const QString failure = QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(fileName_));
    // The file that is really written: the target of a symbolic link, not the link.
    QString target = fileName_;
    QFileInfo info(fileName_);
    // Renaming over the link itself would replace the link with a plain file.
    if (info.isSymLink())
        target = info.symLinkTarget();
    info = QFileInfo(target);
    const bool exists = info.exists();
    // Refused like a file with the read-only attribute: no write permission for this user,
    // or none for anybody (which the superuser would otherwise ignore).
    const QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (exists && (info.isDir() || !(info.permissions() & QFileDevice::WriteUser)
                   || !(info.permissions() & anyWrite))) {
        loaded_ = false;   // memory no longer matches the file: read it again next time
        return Fail(failure);
    }
    const QFileInfo folder(info.absolutePath());
    // A missing folder passes this check; opening the temporary file then fails.
    if (folder.exists() && !(folder.permissions() & anyWrite)) {
        loaded_ = false;
        return Fail(failure);
    }

    // A whole new file next to the old one, then renamed over it: the file on disk is always
    // either the old or the new version, never half written.
    const QString temp = target + QStringLiteral(".~%1").arg(QCoreApplication::applicationPid());
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system.
    bool ok = false;
    {
        QFile out(temp);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // A short write, a failed flush or an error on close each make the whole write fail.
            ok = out.write(bytes) == bytes.size();
            ok = out.flush() && ok;
            out.close();
            ok = ok && out.error() == QFileDevice::NoError;
            // The new file takes the old file's permissions, so the rename leaves them as they
            // were.
            if (ok && exists)
                QFile::setPermissions(temp, info.permissions());
        }
    }
    if (ok)
        ok = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        // On any failure the temporary file is removed, and the next access parses the file again,
        // dropping the edits that did not reach it.
        QFile::remove(temp);
        loaded_ = false;
        return Fail(failure);
    }
    // Taking the stamp of this write keeps the next Refresh from parsing again what memory already
    // holds.
    stamp_ = FileStamp(fileName_);
    lastError_.clear();
    return true;
}
