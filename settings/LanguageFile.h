#pragma once
// The language file and the message table built from it.
//
// A language file ("lbl/<language>.lbl" under the program directory) is plain Windows-1252
// text. Windows find a section by its marker line (the whole line, compared without regard
// to letter case, first occurrence) and take the text of line k of that section from the
// line k lines below the marker: the part between the first two double quotes.
// Messages that are not window captions are copied once per loaded file into MessageTable
// ("key=text" lines) and fetched by key with TranslateKey (settings/TextLookup.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

// The loaded language file, one entry per line, numbered from 0, untrimmed.
extern QStringList LanguageLines;
// "key=text" lines in the order they were added; looked up by TranslateKey.
extern QStringList MessageTable;
// Translator credit: the text of the line below "### PATCH CONFIGURATION ###".
extern QString PatchAuthor;
// True when the language file holds the line "AUTOMATIC SHORTCUTS" (see AddAutoShortcut).
extern bool AutoShortcutsEnabled;

// Marker lines with a meaning of their own.
inline constexpr const char* PatchConfigurationMarker = "### PATCH CONFIGURATION ###";
inline constexpr const char* AutomaticShortcutsMarker = "AUTOMATIC SHORTCUTS";

// Splits the bytes of a language file into lines: decoded as Windows-1252, lines end at
// CR, LF or CR LF; a line end at the very end of the data does not start another line.
QStringList SplitLanguageText(const QByteArray& bytes);

// Clears LanguageLines and loads the file at path into it. False when the file cannot be
// read (LanguageLines then stays empty, so every section lookup fails safely).
bool LoadLanguageFile(const QString& path);

// Path of a language by name: AppDir + "lbl/" + name + ".lbl".
QString LanguageFilePath(const QString& languageName);

// Clears LanguageLines and loads the named language's file (LanguageFilePath).
bool LoadLanguage(const QString& languageName);

// Line number of the marker in LanguageLines (whole line, letter case ignored, first
// occurrence), or -1 when it is not there.
int FindLanguageSection(const QString& marker);

// The text of one language-file line: what stands between its first double quote and the
// next one, which must lie within the 500 characters after the first; otherwise empty.
QString ExtractLanguageText(const QString& line);

// The text of line k (k from 1) of the section whose marker stands at markerLine. Empty when
// markerLine is negative or the line would lie past the end of the file.
QString LanguageText(int markerLine, int k);

// One section of the loaded language file, as a window's ApplyLanguage reads it:
//     LanguageSection dlg("DLG_000");
//     if (dlg.found()) { okButton->setText(dlg.text(1)); ... }
// The section is looked up once, when the object is made; text(k) reads LanguageLines as it
// stands then, so keep the object local to the routine that applies the texts.
class LanguageSection {
public:
    explicit LanguageSection(const QString& marker) : markerLine_(FindLanguageSection(marker)) {}

    bool found() const { return markerLine_ >= 0; }
    int markerLine() const { return markerLine_; }
    // Text of line k (from 1); empty when the section is missing or the line lies past the end.
    QString text(int k) const { return LanguageText(markerLine_, k); }

private:
    int markerLine_;
};

// Rebuilds MessageTable, PatchAuthor and AutoShortcutsEnabled from LanguageLines. Without
// "### PATCH CONFIGURATION ###" nothing changes (the previous language's messages stay);
// otherwise the table is rebuilt section by section and the build stops at the first
// section whose marker is missing.
void BuildMessageTable();

// One entry of the message table: the section it comes from, the line within that section,
// its key, and how many "%s" become "#1" (and "#2").
struct MessageTableEntry {
    const char* section;
    int line;
    const char* key;
    int params;   // 0: text kept as it is; 1: first "%s" -> "#1"; 2: then next "%s" -> "#2"
};

// Every entry that BuildMessageTable reads, in the order it reads them.
const MessageTableEntry* MessageTableEntries(int* count);
