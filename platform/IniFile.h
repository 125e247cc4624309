#pragma once
// INI files with the semantics of the Windows profile functions, on which the settings file
// and the data files rely:
//  - "[Section]" lines and "Key=Value" lines; section and key names compare without regard
//    to letter case (non-ASCII letters included, e.g. "Répertoire" and "RÉPERTOIRE");
//  - Windows-1252 on disk; a line ends at CR, LF or CR LF; files are written with CR LF;
//  - values are raw text: no escaping, no quoting, commas kept; blanks around a key or a
//    value are not part of it;
//  - an existing key keeps its place when written, a new key is appended to its section,
//    a new section to the end of the file; other lines (comments, blank lines) are kept;
//  - when a section or key occurs twice, the first occurrence counts;
//  - integers are decimal text, "0x" (or "$") introduces hexadecimal; a missing key or a text
//    that is not a 32-bit number reads as the default of that read; booleans are "1"/"0";
//  - every write reaches the file at once (write-through), unless the writer opened a batch
//    (BeginUpdate .. EndUpdate), which then writes the file once at its end.
// A write the system refuses (read-only file, missing folder) is reported through the result
// of the write call and LastError(); nothing is thrown. Reads never fail: a missing or
// unreadable file reads as empty.
//
// The parsed file is kept in memory; before every access the object checks whether the file
// changed on disk (another object or process wrote it) and reads it again if so.

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class IniFile {
public:
    explicit IniFile(const QString& fileName);
    ~IniFile();   // ends an open batch (writing it)
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& FileName() const { return fileName_; }

    // Reads.
    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Names of the keys of a section, in file order (empty when the section is missing).
    QStringList ReadSection(const QString& section) const;
    // "Key=Value" lines of a section, in file order.
    QStringList ReadSectionValues(const QString& section) const;
    // Names of all sections, in file order.
    QStringList ReadSections() const;

    // Writes; each returns false when the file could not be written (see LastError()).
    // A key or section name that cannot be stored in an INI line (empty, or holding "=",
    // "]" or a line break where it would end the name) is refused; line breaks in a value
    // become blanks.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int32_t value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool DeleteKey(const QString& section, const QString& key);
    bool EraseSection(const QString& section);

    // Batch: writes made between BeginUpdate and EndUpdate change the file in memory only;
    // EndUpdate writes it once and returns whether every change reached the file. Batches
    // nest; the outermost EndUpdate writes.
    void BeginUpdate();
    bool EndUpdate();

    // What went wrong with the last write that failed (names the file); empty after success.
    const QString& LastError() const { return lastError_; }

    // Turns a value into a 32-bit integer as ReadInteger does; false when it is not a number.
    static bool ParseInteger(const QString& text, int32_t* value);

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString text;    // the whole line as it stands in the file
        QString name;    // section or key name (trimmed)
        QString value;   // key value (trimmed)
    };
    struct SectionInfo {
        int header = -1;                 // index of the "[...]" line; -1 for lines before any section
        int end = 0;                     // one past the last line that belongs to it
        QHash<QString, int> keys;        // folded key name -> line index (first occurrence)
    };

    void Refresh() const;                // re-reads the file when it changed on disk
    void Parse(const QByteArray& bytes) const;
    void Reindex() const;
    const SectionInfo* FindSection(const QString& section) const;
    int FindKey(const QString& section, const QString& key) const;
    bool Commit();                       // writes the file unless a batch is open
    bool WriteFile();
    bool Fail(const QString& why);

    QString fileName_;
    mutable std::vector<Line> lines_;
    mutable std::vector<SectionInfo> sections_;
    mutable QHash<QString, int> sectionIndex_;   // folded section name -> index in sections_
    mutable QByteArray stamp_;                   // identity of the file version in memory
    mutable bool loaded_ = false;
    int batchDepth_ = 0;
    bool batchDirty_ = false;
    bool batchFailed_ = false;
    QString lastError_;
};
