#pragma once
// Shared steps of the effect end-to-end tests: the song they start with, starting the program
// on it, saving, reading the saved file back through songtool, and finding a dialog's point
// grid on the screen.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/e2e/E2EDriver.h"

namespace e2eeffects {

constexpr int kStart = 30000;
inline const QString kSongName = QStringLiteral("effects.lb4");

// A settings file that chooses English and plays no start sound.
inline QByteArray EnglishSettings()
{
    return "[General]\r\nVersion=400\r\n[Config]\r\nPatcheLangue=English\r\nStartingMusic=3\r\n";
}

// A beat of quarter-note songs: (string, fret) pairs, a negative fret for a tie; none is a rest.
using QuarterBeat = std::vector<std::pair<int, int>>;

// A new song of one six-string guitar track (24 frets) and three 4/4 bars, ready for FillQuarters.
inline void ThreeBarSong(cPartition& song, const QString& title)
{
    song.InitNewSong();
    song.Informations->Title = title;
    song.InsertBarAfter(song.LastBar());
    song.InsertBarAfter(song.LastBar());
    for (int b = 1; b <= 3; ++b) {
        cMesure& bar = *song.BarAt(b);
        bar.Numerator = 4;
        bar.Denominator = 4;
        bar.ComputeDuration();
    }
}

// Puts quarter-note beats into one bar of the first track, in place of what it held.
inline void FillQuarters(cPartition& song, int bar, std::initializer_list<QuarterBeat> beats)
{
    const int strings = song.TrackAt(1)->StringCount;
    cMesurePiste& cell = *song.CellAt(bar, 1);
    cell.DeleteAllBeats();
    cAccord* previous = nullptr;
    for (const QuarterBeat& notes : beats) {
        cAccord* beat = cell.InsertBeatAfter(previous);
        cell.ResetBeat(*beat, strings);
        beat->Duration = DurQuarter;
        beat->Tuplet = 1;
        beat->ComputeTicks(false);
        beat->ApplyDurationToNotes();
        beat->Status = notes.empty() ? BeatRest : BeatNormal;
        for (auto [string, fret] : notes) {
            cNote& n = *beat->Note(string);
            n.Type = fret < 0 ? NoteTie : NoteNormal;
            n.Fret = uint8_t(fret < 0 ? 0 : fret);
            n.Dynamic = 6;
        }
        previous = beat;
    }
    cell.CheckDuration();
}

// Bar 1: a quarter with string 1 at fret 5 and string 3 at fret 7; a quarter with string 2 at
// fret 3; a quarter rest; a quarter with string 1 at fret 0. Bar 2: one empty beat. Bar 3: four
// quarters on string 2, frets 1..4.
inline QByteArray EffectsSong()
{
    cPartition song;
    ThreeBarSong(song, QStringLiteral("Effects"));
    FillQuarters(song, 1, {{{1, 5}, {3, 7}}, {{2, 3}}, {}, {{1, 0}}});
    ClearCell(*song.CellAt(2, 1));
    FillQuarters(song, 3, {{{2, 1}}, {{2, 2}}, {{2, 3}}, {{2, 4}}});
    song.ResetCursor();
    return WriteSongFileBytes(song, 406, {});
}

// Starts the program on a song file's bytes (the effects song by default), saved under the
// shared song name; the main window's id once the splash has gone.
inline QString StartWithSong(E2EProgram& program, const QByteArray& extraConfig = QByteArray(),
                             const QByteArray& songBytes = QByteArray())
{
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings() + extraConfig);
    program.PutFile(kSongName, songBytes.isEmpty() ? EffectsSong() : songBytes);
    program.Start({program.Path(kSongName)});
    const QString main =
        WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - ") + QRegularExpression::escape(kSongName), kStart);
    if (main.isEmpty())
        return main;
    WaitForNoWindow(QStringLiteral("^Lyrabellum$"), 15000);
    WaitForDrawn(main);
    return main;
}

// Ctrl+S, then waits until the song file has been written again.
inline bool SaveAndWait(E2EProgram& program, const QString& main)
{
    const QString path = program.Path(kSongName);
    const QDateTime before = AgeFile(path);
    SendKeys(main, {QStringLiteral("ctrl+s")});
    return WaitForFileWritten(path, before, 10000);
}

// The saved song's content as songtool dumps it; a copy goes to the test's artefacts.
inline QString Dump(const QString& path, const QString& artefact = QStringLiteral("song"))
{
    QProcess tool;
    tool.start(QString::fromUtf8(LB_BIN_DIR) + QStringLiteral("/songtool"), {QStringLiteral("dump"), path});
    if (!tool.waitForFinished(20000))
        return QString();
    const QByteArray text = tool.readAllStandardOutput();
    QFile copy(ArtefactDir() + artefact + QStringLiteral(".txt"));
    if (copy.open(QIODevice::WriteOnly))
        copy.write(text);
    return QString::fromUtf8(text);
}

// The lines of one beat of one cell in a dump: from its "beat n" line to the next beat, cell
// or bar.
inline QString BeatOf(const QString& dump, int bar, int track, int beat)
{
    const QStringList lines = dump.split(QLatin1Char('\n'));
    int i = 0;
    const QString barLine = QStringLiteral("bar %1 ").arg(bar);
    while (i < lines.size() && !lines[i].startsWith(barLine))
        ++i;
    const QString cellLine = QStringLiteral("cell track %1 ").arg(track);
    while (i < lines.size() && !lines[i].trimmed().startsWith(cellLine))
        ++i;
    const QString beatLine = QStringLiteral("beat %1 ").arg(beat);
    while (i < lines.size() && !lines[i].trimmed().startsWith(beatLine))
        ++i;
    if (i >= lines.size())
        return QString();
    QString out = lines[i] + QLatin1Char('\n');
    static const QRegularExpression next(QStringLiteral("^(\\s*beat \\d+ |\\s*cell |bar )"));
    for (++i; i < lines.size(); ++i) {
        if (next.match(lines[i]).hasMatch())
            break;
        out += lines[i] + QLatin1Char('\n');
    }
    return out;
}

// The top-left corner of every 7 x 7 black square in an area of the screen (the points of a
// curve editor's grid), in reading order.
inline QList<QPoint> FindPointSquares(const QImage& image, const QRect& area)
{
    return FindBlackSquares(image, area, 7);
}

} // namespace e2eeffects
