// songtool: a developer and test tool over the program's song-file reader and writer.
//
//   songtool new OUT [--version 406|300]          a new song with its defaults
//   songtool sample OUT [--version 406|300]       the rich sample song (every record and flag)
//   songtool convert IN OUT [--version 406|300]   read IN, write OUT (default 406)
//   songtool dump IN                              the song's whole content as text
//   songtool clipboard IN OUT                     IN's song as a clipboard file (all bars and tracks)
//   songtool dump-clipboard IN                    a clipboard file's bounds and song as text
//   songtool midi-import IN.mid OUT [--version ..] the quick import of every entry of a MIDI file
//                                                 (default grids) into a new song
//   songtool midi-export IN OUT.mid [--repeats]   the song as a MIDI file, with the default settings;
//                                                 --repeats writes repeated bars out in full, as
//                                                 the export does with its repeats setting on
//   songtool ascii-import IN.txt OUT [--strings N] [--mode fixed|variable] [--n N]
//       text tablature into the first track (N strings, default 6) of a new song; variable:
//       durations from the dash gaps, N dashes to the quarter note (1..8, default 1); fixed:
//       every beat a note of value N (2, 4, 8 or 16, default 4)
//   songtool ascii-export IN OUT.tab [--columns N] [--track N]
//       a track (default 1) as text tablature, N columns wide (40..999, default 80)
//   songtool chord-names FRETS [--tuning P6,P5,..]  the names of a diagram ("x-3-2-0-1-0"),
//                                                  each with its score, simplest first
//   songtool chord-search ROOT TYPE [--ext N --alt N --add --bass N --filter N --tuning ..]
//                                                  the diagrams of a chord (the chord dialog's
//                                                  list indexes), one per line
//   songtool wav IN OUT.wav [--quality N]
//       the song played from its start through the built-in synthesizer, recorded as the WAVE
//       export records a playback; N is the quality list's entry (0..11, default 44.1 kHz,
//       16 bits, stereo)
//
// A file the reader refuses prints its message key ("Fichier-Incorrect",
// "Fichier-VersionAncienne", "Fichier-AccesImpossible") on standard error and exits with 2;
// a write failure exits with 3; a wrong command line with 1. A text tablature whose staff does
// not have the track's string count is refused with the import's message and exit code 2. A
// MIDI file the import refuses prints the message the program would show and exits with 2.
// A MIDI export whose repeats play more bars than the longest play order writes the bars up to
// there, prints the export's message and exits with 4.

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <array>
#include <cstdio>
#include <vector>

#include "model/AsciiTabExport.h"
#include "model/AsciiTabImport.h"
#include "model/ClipboardFile.h"
#include "model/LegacySongFile.h"
#include "model/SongFile.h"
#include "model/SongFileDump.h"
#include "model/SongFileIO.h"
#include "model/SongFileSamples.h"
#include "midi/MidiExport.h"
#include "midi/import/MidiImport.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "platform/AppDir.h"
#include "platform/MidiLibrary.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"
#ifdef LB_SONGTOOL_WAVE
#include "midi/SongWaveRender.h"
#endif
#ifndef LB_SONGTOOL_NO_CHORDS
#include "tools/ChordCommandLine.h"
#endif

namespace {

constexpr int kExitUsage = 1;
constexpr int kExitRefused = 2;
constexpr int kExitWriteFailed = 3;
constexpr int kExitIncomplete = 4;

int Usage()
{
    std::fputs("usage: songtool new OUT [--version 406|300]\n"
               "       songtool sample OUT [--version 406|300]\n"
               "       songtool convert IN OUT [--version 406|300]\n"
               "       songtool dump IN\n"
               "       songtool clipboard IN OUT\n"
               "       songtool dump-clipboard IN\n"
               "       songtool ascii-import IN.txt OUT [--strings N] [--mode fixed|variable] [--n N]\n"
               "       songtool ascii-export IN OUT.tab [--columns N] [--track N]\n"
               "       songtool midi-import IN.mid OUT [--version 406|300]\n"
               "       songtool midi-export IN OUT.mid [--repeats]\n"
               "       songtool chord-names FRETS [--tuning P6,P5,...]\n"
               "       songtool chord-search ROOT TYPE [--ext N --alt N --add --bass N --filter N]\n"
               "       songtool wav IN OUT.wav [--quality N]\n",
               stderr);
    return kExitUsage;
}

int Refused(SongFileStatus status)
{
    std::fprintf(stderr, "%s\n", qPrintable(SongFileStatusKey(status)));
    return kExitRefused;
}

// Reads a whole file; false when it cannot be opened or read.
bool ReadAll(const QString& path, QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

int Write(const QString& path, const QByteArray& data)
{
    if (!WriteFileSafely(path, data)) {
        std::fprintf(stderr, "%s\n", qPrintable(SongFileStatusKey(SongFileStatus::WriteFailed)));
        return kExitWriteFailed;
    }
    return 0;
}

// Reads a song file into song (which gets the new-song defaults first): 0, or the exit code of a
// refusal, told on standard error.
int Load(const QString& path, cPartition& song, std::vector<TDiagramme>& chords)
{
    song.InitNewSong();
    QByteArray data;
    const SongFileStatus status = ReadAll(path, data) ? ReadSongFileBytes(data, song, chords)
                                                      : SongFileStatus::AccessImpossible;
    return status == SongFileStatus::Ok ? 0 : Refused(status);
}

// Messages the program would show go to standard error, answered with their default button.
void ShowMessagesOnStandardError()
{
    SetMessageBoxHandler([](const MessageBoxRequest& r) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(r.title), qPrintable(r.text));
        return DefaultButtonResult(r.defaultButton);
    });
}

void Print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Takes "--name value" out of args: the value as a whole number, or fallback when absent.
// False when the option is there without a whole number.
bool TakeNumberOption(QStringList& args, const char* name, int& value, int fallback)
{
    value = fallback;
    const int at = int(args.indexOf(QLatin1String(name)));
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    bool ok = false;
    value = args.at(at + 1).toInt(&ok);
    args.remove(at, 2);
    return ok;
}

// Open-string pitches of a new track of n strings (string 1 first).
std::array<int32_t, 7> TuningFor(int strings)
{
    switch (strings) {
    case 4:
    case 5:
        return cPiste::FirstStrings(cPiste::StandardBassTuning, strings);
    default:
        return cPiste::StandardTuningOf(strings);
    }
}

int AsciiImport(QStringList args)
{
    int strings = 6, n = 0;
    QString mode = QStringLiteral("variable");
    const int m = int(args.indexOf(QStringLiteral("--mode")));
    if (m >= 0) {
        if (m + 1 >= args.size())
            return Usage();
        mode = args.at(m + 1);
        args.remove(m, 2);
    }
    if (!TakeNumberOption(args, "--strings", strings, 6) || !TakeNumberOption(args, "--n", n, 0)
        || args.size() != 2 || strings < 1 || strings > 7)
        return Usage();
    AsciiImportOptions options;
    if (mode == QLatin1String("variable")) {
        options.Mode = 0;
        options.Dashes = n == 0 ? 1 : n;
        if (options.Dashes < 1 || options.Dashes > 8)
            return Usage();
    } else if (mode == QLatin1String("fixed")) {
        const int value = n == 0 ? 4 : n;
        options.Mode = value == 2 ? 1 : value == 4 ? 2 : value == 8 ? 3 : value == 16 ? 4 : -1;
        if (options.Mode < 0)
            return Usage();
    } else {
        return Usage();
    }

    QString text;
    if (!ReadAsciiTextFile(args[0], text)) {
        std::fprintf(stderr, "%s\n", "ASCIIImp-AccesFicImpossibleImportationAb");
        return kExitRefused;
    }
    cPartition song;
    song.InitNewSong();
    cPiste& track = *song.FirstTrack;
    const int previous = track.StringCount;
    track.StringCount = strings;
    track.Tuning = TuningFor(strings);
    track.SetStringCount(previous);
    bool cut = false;
    if (!ImportAsciiTab(song, track, AsciiTab::SplitLines(text), options, &cut)) {
        std::fprintf(stderr, "%s\n", qPrintable(AsciiImportStringCountText()));
        return kExitRefused;
    }
    std::vector<TDiagramme> chords;
    const int written = Write(args[1], WriteSongFileBytes(song, SongFileFormat::CurrentVersion, chords));
    // The bars that fit are written, as the program keeps them; the rest of the text is lost.
    constexpr int kExitCutAtBarLimit = 4;
    if (written == 0 && cut) {
        std::fprintf(stderr, "%s\n", qPrintable(AsciiImportBarLimitText()));
        return kExitCutAtBarLimit;
    }
    return written;
}

int AsciiExport(QStringList args)
{
    int columns = 0, track = 0;
    if (!TakeNumberOption(args, "--columns", columns, AsciiTab::DefaultColumns)
        || !TakeNumberOption(args, "--track", track, 1) || args.size() != 2 || columns < AsciiTab::MinColumns
        || columns > AsciiTab::MaxColumns)
        return Usage();
    cPartition song;
    std::vector<TDiagramme> chords;
    if (const int refused = Load(args[0], song, chords))
        return refused;
    if (track < 1 || track > song.TrackCount)
        return Usage();
    if (!WriteAsciiTabFile(args[1], BuildAsciiTab(song, track, columns))) {
        std::fprintf(stderr, "%s\n", "ASCIIExp-EcritureFichierImpossibleExportAb");
        return kExitWriteFailed;
    }
    return 0;
}

#ifdef LB_SONGTOOL_WAVE
int Wave(QStringList args)
{
    WaveFormat format;
    const int q = int(args.indexOf(QStringLiteral("--quality")));
    if (q >= 0) {
        bool ok = false;
        const int quality = q + 1 < args.size() ? args.at(q + 1).toInt(&ok) : -1;
        if (!ok || quality < 0 || quality > 11)
            return Usage();
        format = WaveFormat::FromQuality(quality);
        args.remove(q, 2);
    }
    if (args.size() != 2)
        return Usage();
    cPartition song;
    std::vector<TDiagramme> chords;
    if (const int refused = Load(args[0], song, chords))
        return refused;
    Config = std::make_unique<cConfig>();
    const SongWaveResult result = RenderSongToWave(song, args[1], format);
    if (!result.Written) {
        std::fprintf(stderr, "%s\n", qPrintable(result.Error));
        return kExitWriteFailed;
    }
    Print(QStringLiteral("%1 s\n").arg(result.Seconds, 0, 'f', 3));
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitAppDir();
    // Track names of new songs come from the language file when one is installed.
    if (LoadLanguage(QStringLiteral("English")))
        BuildMessageTable();
    InstallLegacySongFiles();

    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("ascii-import"))
        return AsciiImport(args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("ascii-export"))
        return AsciiExport(args.mid(1));
#ifdef LB_SONGTOOL_WAVE
    if (!args.isEmpty() && args.first() == QLatin1String("wav"))
        return Wave(args.mid(1));
#endif
#ifndef LB_SONGTOOL_NO_CHORDS
    if (!args.isEmpty() && (args[0] == QLatin1String("chord-names") || args[0] == QLatin1String("chord-search"))) {
        QString out;
        QString error;
        const QStringList rest = args.mid(1);
        const int code = args[0] == QLatin1String("chord-names") ? RunChordNamesCommand(rest, out, error)
                                                                  : RunChordSearchCommand(rest, out, error);
        Print(out);
        if (!error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return code == 1 && error.isEmpty() ? Usage() : code;
    }
#endif
    int version = SongFileFormat::CurrentVersion;
    const int v = int(args.indexOf(QStringLiteral("--version")));
    if (v >= 0) {
        if (v + 1 >= args.size())
            return Usage();
        const QString value = args.at(v + 1);
        if (value == QLatin1String("300"))
            version = SongFileFormat::Version3;
        else if (value != QLatin1String("406"))
            return Usage();
        args.remove(v, 2);
    }
    if (args.isEmpty())
        return Usage();
    const QString command = args.takeFirst();

    cPartition song;
    std::vector<TDiagramme> chords;
    if (command == QLatin1String("new") && args.size() == 1) {
        song.InitNewSong();
        return Write(args[0], WriteSongFileBytes(song, version, chords));
    }
    if (command == QLatin1String("sample") && args.size() == 1) {
        BuildRichSong(song, chords);
        return Write(args[0], WriteSongFileBytes(song, version, chords));
    }
    if (command == QLatin1String("convert") && args.size() == 2) {
        if (const int refused = Load(args[0], song, chords))
            return refused;
        return Write(args[1], WriteSongFileBytes(song, version, chords));
    }
    if (command == QLatin1String("dump") && args.size() == 1) {
        int fileVersion = 0;
        song.InitNewSong();
        QByteArray data;
        const SongFileStatus status = ReadAll(args[0], data) ? ReadSongFileBytes(data, song, chords, &fileVersion)
                                                             : SongFileStatus::AccessImpossible;
        if (status != SongFileStatus::Ok)
            return Refused(status);
        Print(QStringLiteral("version %1\n").arg(fileVersion) + DumpSong(song, chords));
        return 0;
    }
    if (command == QLatin1String("clipboard") && args.size() == 2) {
        if (const int refused = Load(args[0], song, chords))
            return refused;
        song.ClipFirstBar = 1;
        song.ClipLastBar = song.BarCount;
        song.ClipFirstTrack = 1;
        song.ClipLastTrack = song.TrackCount;
        return Write(args[1], WriteClipboardBytes(song));
    }
    if (command == QLatin1String("dump-clipboard") && args.size() == 1) {
        song.InitNewSong();
        QByteArray data;
        if (!ReadAll(args[0], data))
            return Refused(SongFileStatus::AccessImpossible);
        if (!ReadClipboardBytes(data, song))
            return Refused(SongFileStatus::Incorrect);
        Print(DumpSong(song, chords));
        return 0;
    }
    if (command == QLatin1String("midi-import") && args.size() == 2) {
        ShowMessagesOnStandardError();
        Config = std::make_unique<cConfig>();
        cMidiImport import;
        import.FileName = args[0];
        if (!import.LoadMidiTrackList())
            return kExitRefused;
        import.CheckAll(true);
        song.InitNewSong();
        if (!import.QuickImportInto(song))
            return kExitRefused;
        return Write(args[1], WriteSongFileBytes(song, version, chords));
    }
    if (command == QLatin1String("midi-export")) {
        const bool repeats = args.removeAll(QStringLiteral("--repeats")) > 0;
        if (args.size() != 2)
            return Usage();
        ShowMessagesOnStandardError();
        Config = std::make_unique<cConfig>();
        Config->ExportRepeats = repeats;
        if (const int refused = Load(args[0], song, chords))
            return refused;
        // A MIDI library without devices: the export renders and writes, nothing sounds.
        MidiLibrary library(MidiLibrary::Offline(false));
        cMidi engine(library);
        if (!ExportMidiFile(engine, song, args[1]))
            return kExitWriteFailed;
        return engine.PlayOrderCut ? kExitIncomplete : 0;
    }
    return Usage();
}
