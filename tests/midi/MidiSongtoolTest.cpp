// songtool's MIDI commands: the export of a song file, the quick import of a MIDI file into a
// new song file, and what they answer for files they cannot use.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "MidiImportTestUtil.h"
#include "MidiNoteLengthRows.h"
#include "model/SongFile.h"
#include "tests/common/SongToolRun.h"

using namespace importtest;
using namespace songtooltest;

namespace {

// From a song's dump: the cells whose beats do not add up to their bar's ticks, as "bar b
// track t: ticks/bar"; the number of bars and of cells read.
struct DumpCheck {
    QStringList off;
    int bars = 0;
    int cells = 0;
};

// Reads the dump one line at a time and keeps one open cell. A bar line sets the ticks that later
// cells must fill, a cell line opens a new cell with a zero sum, and each beat line adds its ticks
// to that sum. The lambda checks and closes the open cell whenever a new bar or cell starts.
DumpCheck CellsAgainstBars(const QString& dump)
{
    DumpCheck c;
    double barTicks = 0;
    QString cell;
    double sum = 0;
    // An empty cell name means no cell is open yet, so the first bar line, or beats before any
    // cell, report nothing. Example: a bar of duration 1920 whose cell has beats of 480 and 480
    // reports "bar 1 track 1: 960/1920".
    auto close = [&] {
        if (!cell.isEmpty() && sum != barTicks)
            c.off << QStringLiteral("%1: %2/%3").arg(cell).arg(sum).arg(barTicks);
        cell.clear();
    };
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
        const QStringList w = line.simplified().split(QLatin1Char(' '));
        // A bar line must start with "bar", have at least five words and contain "duration". The
        // word after "duration" is taken as the bar's ticks, and a non-numeric word reads as 0.
        if (w.size() >= 5 && w[0] == QLatin1String("bar") && w.contains(QLatin1String("duration"))) {
            close();
            ++c.bars;
            barTicks = w[w.indexOf(QLatin1String("duration")) + 1].toDouble();
        } else if (w.size() >= 3 && w[0] == QLatin1String("cell") && w[1] == QLatin1String("track")) {
            close();
            ++c.cells;
            // The bar number is the count of bar lines seen so far, so a cell is tied to the
            // latest bar above it. The track is copied from the third word as written.
            cell = QStringLiteral("bar %1 track %2").arg(c.bars).arg(w[2]);
            sum = 0;
        } else if (w.size() >= 2 && w[0] == QLatin1String("beat") && w.contains(QLatin1String("ticks"))) {
            sum += w[w.indexOf(QLatin1String("ticks")) + 1].toDouble();
        }
    }
    // The last cell has no following bar or cell line to close it, so it is checked here.
    close();
    return c;
}

// Round trip through songtool: the sample song is exported to MIDI, then that MIDI file is
// imported into a new song and compared with the original.
TEST(MidiSongtool, ExportThenImportBack)
{
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("rich.lb4"));
    const QString mid = dir.filePath(QStringLiteral("rich.mid"));
    const QString back = dir.filePath(QStringLiteral("back.lb4"));
    ASSERT_EQ(SongTool({QStringLiteral("sample"), song}).status, 0);
    ASSERT_EQ(SongTool({QStringLiteral("midi-export"), song, mid}).status, 0);

    cPartition original;
    original.InitNewSong();
    std::vector<TDiagramme> chords;
    ASSERT_EQ(ReadSongFileBytes(ReadBytes(song), original, chords), SongFileStatus::Ok);
    SmfFile file;
    ASSERT_EQ(ReadSmf(ReadBytes(mid), file), SmfError::None);
    EXPECT_EQ(file.Format, 1);
    // The format 1 file has one track more than the song. Index 0 is the extra track, and the
    // song's tracks follow it, which is why the long-song test reads TracksOf(file)[1].
    EXPECT_EQ(file.TrackCount(), 1 + original.TrackCount);

    // The import only has to keep the title and tempo and produce at least one track. The number
    // of tracks may differ from the original.
    const ToolRun run = SongTool({QStringLiteral("midi-import"), mid, back});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    cPartition imported;
    imported.InitNewSong();
    ASSERT_EQ(ReadSongFileBytes(ReadBytes(back), imported, chords), SongFileStatus::Ok);
    EXPECT_EQ(imported.Informations->Title, original.Informations->Title);
    EXPECT_EQ(imported.Tempo, original.Tempo);
    EXPECT_GE(imported.TrackCount, 1);
    int tracksWithNotes = 0;
    // Tracks are numbered from 1. Every imported track must hold at least one onset, so the import
    // creates no empty tracks.
    for (int t = 1; t <= imported.TrackCount; ++t)
        tracksWithNotes += !Onsets(imported, t).empty();
    EXPECT_EQ(tracksWithNotes, imported.TrackCount);
}

// A song file of many bars with a quarter note at the start of each (pitch 64 + (b - 1) mod
// 20), the whole song repeated `close` more times.
void WriteLongSong(const QString& path, int bars, int close)
{
    EngineRig rig;   // the model's neighbours while the song is built
    auto song = MakeSong(bars);
    for (int b = 1; b <= bars; ++b) {
        cMesurePiste& cell = *song->CellAt(b, 1);
        Fill(cell, {DurQuarter, DurQuarter, DurHalf});
        Put(*cell.Beat(1), 1, (b - 1) % 20);
    }
    // The closing repeat sits on the last bar, so the whole song repeats. With close = 9 and 750
    // bars, the song plays 750 × 10 = 7500 bars.
    song->BarAt(bars)->RepeatClose = uint8_t(close);
    std::vector<TDiagramme> chords;
    ASSERT_TRUE(WriteBytes(path, WriteSongFileBytes(*song, SongFileFormat::CurrentVersion, chords)));
}

struct LongExportRun {
    std::string name;
    int bars;
    int close;
    bool repeats;        // --repeats
    int status;
    int notes;           // note-ons in the file's first song track
    QString err;
    // gtest prints this name for a failing case instead of the struct's raw bytes.
    friend void PrintTo(const LongExportRun& c, std::ostream* os) { *os << c.name; }
};

class MidiSongtoolLongSong : public ::testing::TestWithParam<LongExportRun> {};

TEST_P(MidiSongtoolLongSong, ExportsEveryBarOrSaysWhereItStops)
{
    const LongExportRun& c = GetParam();
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("long.lb4"));
    const QString mid = dir.filePath(QStringLiteral("long.mid"));
    WriteLongSong(song, c.bars, c.close);
    QStringList args{QStringLiteral("midi-export"), song, mid};
    if (c.repeats)
        args << QStringLiteral("--repeats");
    const ToolRun run = SongTool(args);
    // The error text is compared exactly. It is empty in every case except the one that passes the
    // longest play order, which also ends with status 4.
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);

    SmfFile file;
    // Even when the export stops early with status 4, the MIDI file is written and must still
    // parse.
    ASSERT_EQ(ReadSmf(ReadBytes(mid), file), SmfError::None);
    const auto ons = NoteOns(TracksOf(file)[1]);
    ASSERT_EQ(int(ons.size()), c.notes);
    for (int k = 0; k < c.notes; ++k) {
        // Each entry is one bar, so note-ons sit 1920 ticks apart with no gap, and repeats carry
        // the same spacing on.
        ASSERT_EQ(ons[std::size_t(k)].tick, uint64_t(k) * 1920) << "entry " << k + 1;
        // Entry k plays bar (k mod bars) + 1. For example, with 750 bars, entry 760 is bar 11,
        // which has pitch 64 + 10 = 74.
        ASSERT_EQ(ons[std::size_t(k)].d1, 64 + k % c.bars % 20) << "entry " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MidiSongtool, MidiSongtoolLongSong,
    ::testing::Values(
        LongExportRun{"LargestSong", cPartition::MaxBars, 0, false, 0, cPartition::MaxBars, QString()},
        LongExportRun{"LargestSongWithRepeatsOff", cPartition::MaxBars, 5, false, 0, cPartition::MaxBars, QString()},
        LongExportRun{"RepeatsFillingTheLongestOrder", cPartition::MaxBars, 3, true, 0, cMidi::MaxPlayOrder, QString()},
        LongExportRun{"RepeatsBeyondTheLongestOrder", 750, 9, true, 4, cMidi::MaxPlayOrder,
                      QStringLiteral("MIDI Export: With its repeats, this song plays more than 4096 bars: the MIDI file "
                                     "stops there. Turn off the repeats of the MIDI export in the preferences to write "
                                     "every bar once.")}),
    [](const ::testing::TestParamInfo<LongExportRun>& info) { return info.param.name; });

TEST(MidiSongtool, ImportedCellsHoldTheirBarsExactly)
{
    QTemporaryDir dir;
    const QString uneven = dir.filePath(QStringLiteral("uneven.mid"));
    ASSERT_TRUE(WriteBytes(uneven, UnevenBand()));
    // A bar count of 0 means the bar count is not checked. Only the generated uneven file must
    // come out as exactly 100 bars.
    const QString fixtures = QStringLiteral(LB_SOURCE_DIR "/tests/midi/fixtures/");
    struct Case {
        QString file;
        int bars;
    };
    const Case cases[] = {
        {fixtures + QStringLiteral("band.mid"), 0},    {fixtures + QStringLiteral("keys.mid"), 0},
        {fixtures + QStringLiteral("meter_tempo.mid"), 0}, {fixtures + QStringLiteral("repeats.mid"), 0},
        {fixtures + QStringLiteral("triplets.mid"), 0}, {uneven, 100},
    };
    for (const Case& c : cases) {
        // Every case writes to the same song path, and each dump runs right after its own import
        // succeeds.
        const QString song = dir.filePath(QStringLiteral("imported.lb4"));
        const ToolRun run = SongTool({QStringLiteral("midi-import"), c.file, song});
        ASSERT_EQ(run.status, 0) << c.file.toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.err, QString()) << c.file.toStdString();
        const ToolRun dump = SongTool({QStringLiteral("dump"), song});
        ASSERT_EQ(dump.status, 0) << c.file.toStdString();
        const DumpCheck check = CellsAgainstBars(dump.out);
        // Requiring at least one cell keeps a dump the parser cannot read from passing with an
        // empty off list.
        EXPECT_GT(check.cells, 0) << c.file.toStdString();
        EXPECT_EQ(check.off, QStringList()) << c.file.toStdString();
        if (c.bars > 0) {
            EXPECT_EQ(check.bars, c.bars) << c.file.toStdString();
        }
    }
}

// Notes the import leaves out are counted on standard error, in the words the dialog uses.
struct LeftOutCase {
    std::string name;
    QByteArray file;
    int count;
};
// Prints the case name so the test log does not dump the file's bytes.
void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }

class MidiSongtoolLeftOut : public testing::TestWithParam<LeftOutCase> {};

TEST_P(MidiSongtoolLeftOut, ImportCountsTheNotesItLeavesOut)
{
    const LeftOutCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.mid"));
    ASSERT_TRUE(WriteBytes(path, c.file));
    const ToolRun run = SongTool({QStringLiteral("midi-import"), path, dir.filePath(QStringLiteral("out.lb4"))});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, QStringLiteral("Attention: %1 note(s) could not be placed on any string and were removed.")
                           .arg(c.count));
}

INSTANTIATE_TEST_SUITE_P(Files, MidiSongtoolLeftOut, testing::Values(
    // A D2 bass line for a track named as a guitar: every note below its low E is counted.
    LeftOutCase{"NotesBelowTheLowestString", [] {
                    FileBuilder b(1, 480, 2);
                    b.Name(1, QStringLiteral("Guitar"));
                    for (int k = 0; k < 12; ++k)
                        b.Note(1, 1, uint64_t(k) * 480, 480, k % 3 ? 38 : 52);
                    return b.Build();
                }(), 8},
    // A format 1 file with notes in its first track too, which is then an entry of its own: its
    // D2 notes are counted with those of the other track.
    LeftOutCase{"NotesInTheTempoTrack", [] {
                    FileBuilder b(1, 480, 2);
                    b.Name(1, QStringLiteral("Guitar"));
                    for (int k = 0; k < 3; ++k)
                        b.Note(0, 1, uint64_t(k) * 480, 480, 38);
                    // Track 0 holds three notes at 38 and track 1 one more, giving 4 in all. Pitch
                    // 60 is placed and not counted.
                    b.Note(1, 1, 0, 480, 60).Note(1, 1, 480, 480, 38);
                    return b.Build();
                }(), 4}),
    [](const testing::TestParamInfo<LeftOutCase>& info) { return info.param.name; });

// The import keeps the lengths the file holds and its tempos, through songtool as through the
// import window.
class MidiSongtoolNoteLengths : public testing::TestWithParam<NoteLengthRow> {};

TEST_P(MidiSongtoolNoteLengths, ImportKeepsTheFilesLengthsAndTempos)
{
    const NoteLengthRow& r = GetParam();
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.mid"));
    const QString out = dir.filePath(QStringLiteral("out.lb4"));
    ASSERT_TRUE(WriteBytes(in, r.file));
    const ToolRun run = SongTool({QStringLiteral("midi-import"), in, out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    cPartition song;
    song.InitNewSong();
    std::vector<TDiagramme> chords;
    ASSERT_EQ(ReadSongFileBytes(ReadBytes(out), song, chords), SongFileStatus::Ok);
    EXPECT_EQ(song.TrackCount, r.tracks);
    EXPECT_EQ(Layout(song, 1), r.layout);
    EXPECT_EQ(Tempos(song), r.tempos);
}

// The rows and their test names come from the same table the import window tests use.
INSTANTIATE_TEST_SUITE_P(Files, MidiSongtoolNoteLengths, testing::ValuesIn(NoteLengthRows()), NoteLengthRowName);

TEST(MidiSongtool, FilesItCannotUse)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.mid"));
    ASSERT_TRUE(WriteBytes(bad, QByteArray("MThd\0\0\0\6\0\1\0\1\0\0", 14)));   // division 0
    struct Case {
        const char* what;
        QStringList args;
        int status;
        QString message;
    };
    // Unusable input or output ends with status 2 and bad arguments with status 1. Each message
    // only has to appear within standard error.
    const Case cases[] = {
        {"unreadable MIDI file", {QStringLiteral("midi-import"), bad, dir.filePath(QStringLiteral("a.lb4"))}, 2,
         QStringLiteral("gives 0 ticks a quarter note")},
        {"missing MIDI file", {QStringLiteral("midi-import"), dir.filePath(QStringLiteral("none.mid")), dir.filePath(QStringLiteral("a.lb4"))},
         2, QStringLiteral("cannot be opened")},
        {"missing song", {QStringLiteral("midi-export"), dir.filePath(QStringLiteral("none.lb4")), dir.filePath(QStringLiteral("a.mid"))},
         2, QStringLiteral("Fichier-AccesImpossible")},
        {"unwritable MIDI file", {QStringLiteral("midi-export"), QStringLiteral(LB_SOURCE_DIR "/resources/lbl/English.lbl"),
                                  dir.filePath(QStringLiteral("no/a.mid"))},
         2, QStringLiteral("Fichier-Incorrect")},
        {"wrong arguments", {QStringLiteral("midi-import"), bad}, 1, QStringLiteral("usage")},
    };
    for (const Case& c : cases) {
        const ToolRun r = SongTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.err.contains(c.message)) << c.what << ": " << r.err.toStdString();
    }
    // None of the failed imports may leave their output song behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.lb4"))));

    // A song that cannot be written as a MIDI file: the export's message, status 3, nothing left.
    const QString song = dir.filePath(QStringLiteral("s.lb4"));
    ASSERT_EQ(SongTool({QStringLiteral("new"), song}).status, 0);
    // The song is valid, but the folder "no" does not exist. Status 3 keeps this write failure
    // apart from the status 2 input errors above.
    const ToolRun r = SongTool({QStringLiteral("midi-export"), song, dir.filePath(QStringLiteral("no/a.mid"))});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The file cannot be written"))) << r.err.toStdString();
}

} // namespace
