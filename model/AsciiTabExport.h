#pragma once
// One track of a song as text tablature: the writer behind the ASCII export dialog and
// songtool. The text starts with the song's title (centred), author, the track name with its
// capo and the instructions, then the bars wrapped into systems of at most a column count:
// a chord-name line and one line per string (string 1, the highest, first), each system
// followed by two empty lines. The first bar carries the open-string names; beats are spaced
// by their duration; frets carry one effect letter behind them. A bar wider than the column
// count stands alone in its system, whole.

#include <QString>
#include <QStringList>

class cPartition;

namespace AsciiTab {
inline constexpr int DefaultColumns = 80;
inline constexpr int MinColumns = 40;
inline constexpr int MaxColumns = 999;
}

class AsciiTabWriter {
public:
    // trackNo: the track written (1-based); columnCount: the width of a system.
    AsciiTabWriter(const cPartition& song, int trackNo, int columnCount);

    // The whole text, line by line.
    QStringList Build();

    // One bar rendered into the bar lines (chord line, then one line per string) against the
    // system being filled; returns its width in columns.
    int RenderBar(int barNo);
    const QStringList& BarLines() const { return bar_; }

private:
    const cPartition& song_;
    int trackNo_;
    int columns_;
    int strings_ = 0;
    QStringList system_;      // chord line, then strings 1..n
    int systemWidth_ = 0;
    QStringList bar_;
    QStringList out_;

    void WriteHeader();
    void ClearLines(QStringList& lines) const;
    void FlushSystem();
    void AppendBar(int width);
    void Put(int line, int column, QChar ch);
    // The two middle strings that carry the repeat dots (none for 1-3 and 7 strings).
    bool MiddleString(int s) const;
};

// The text of a track (the export dialog's build with its column count).
QStringList BuildAsciiTab(const cPartition& song, int trackNo, int columnCount);

// Writes the lines to a file, each followed by CR LF, in Windows-1252; false when the file
// cannot be written (the file that was there is then left as it was).
bool WriteAsciiTabFile(const QString& path, const QStringList& lines);
