// songtool, the developer tool over the song-file reader and writer: its commands, its exit
// statuses and the message keys it prints.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/common/SongToolRun.h"

using namespace songtooltest;

namespace {

// Every test runs the songtool executable in a child process. A test is skipped when the binary is
// not there, and each test gets its own temporary directory, which QTemporaryDir removes when the
// fixture is destroyed.
class SongFileTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(SongToolPath()).isExecutable())
            GTEST_SKIP() << "songtool is not built";
        ASSERT_TRUE(dir.isValid());
    }
    // Puts a file name inside the test's temporary directory.
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SongFileTool, WritesConvertsAndDumps)
{
    // The default version writes a 1020-byte new song and --version 300 writes 973 bytes. These
    // are the same sizes the write tests check for versions 406 and 300.
    ASSERT_EQ(SongTool({QStringLiteral("new"), Path(QStringLiteral("a.lb4"))}).status, 0);
    ASSERT_EQ(SongTool({QStringLiteral("new"), Path(QStringLiteral("b.lb3")), QStringLiteral("--version"),
                        QStringLiteral("300")}).status, 0);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("a.lb4"))).size(), 1020);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("b.lb3"))).size(), 973);

    ASSERT_EQ(SongTool({QStringLiteral("sample"), Path(QStringLiteral("rich.lb4"))}).status, 0);
    // Converting a 4.06 file to 4.06 must give identical bytes, so reading and writing the sample
    // song loses nothing.
    ASSERT_EQ(SongTool({QStringLiteral("convert"), Path(QStringLiteral("rich.lb4")), Path(QStringLiteral("copy.lb4"))})
                  .status, 0);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("copy.lb4"))), ReadBytes(Path(QStringLiteral("rich.lb4"))));

    const ToolRun dump = SongTool({QStringLiteral("dump"), Path(QStringLiteral("rich.lb4"))});
    ASSERT_EQ(dump.status, 0);
    // Each fragment must appear somewhere in the dump text. The title holds non-ASCII characters,
    // which tests the text conversion on the way through.
    for (const char* part : {"version 406", "title \"Chanson d'\u00e9t\u00e9\"", "lyrics track 1", "track 4 \"Batterie\" percussion",
                             "marker bar 1 \"Intro\"", "bar 4 6/8 key -3 minor", "double-bar", "tremolobar(type 6",
                             "grace(fret 255", "mix instrument 30", "print chords 4"})
        EXPECT_TRUE(dump.out.contains(QString::fromUtf8(part))) << part;

    // The clipboard command writes its own file and dump-clipboard reads it back. The expected
    // range line comes from the sample song.
    ASSERT_EQ(SongTool({QStringLiteral("clipboard"), Path(QStringLiteral("rich.lb4")), Path(QStringLiteral("c.tmp"))})
                  .status, 0);
    const ToolRun clip = SongTool({QStringLiteral("dump-clipboard"), Path(QStringLiteral("c.tmp"))});
    ASSERT_EQ(clip.status, 0);
    EXPECT_TRUE(clip.out.contains(QStringLiteral("clipboard 1..6 / 1..6")));
}

// The statuses shown are 1 for bad arguments, 2 for input that cannot be read or is refused, and 3
// for output that cannot be written. When a case names a key, err must equal that message key
// exactly. The tool refuses --version 400, although the writing library writes 400 as the current
// version.
TEST_F(SongFileTool, RefusalsAndWriteFailuresHaveTheirStatus)
{
    QFile text(Path(QStringLiteral("text.lb4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The text is long enough that the file is refused for its content, not for being too short.
    text.write("just some text, long enough to hold a header and more\n");
    text.close();
    QFile future(Path(QStringLiteral("future.lb4")));
    ASSERT_TRUE(future.open(QIODevice::WriteOnly));
    // The header is a length byte, 0x18 = 24 (the length of the text after it), and then zero
    // padding.
    future.write(QByteArray("\x18" "FICHIER LYRABELLUM v9.99") + QByteArray(30, '\0'));
    future.close();

    struct Case {
        QStringList args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{QStringLiteral("dump"), Path(QStringLiteral("text.lb4"))}, 2, "Fichier-Incorrect"},
        {{QStringLiteral("dump"), Path(QStringLiteral("future.lb4"))}, 2, "Fichier-VersionAncienne"},
        {{QStringLiteral("convert"), Path(QStringLiteral("missing.lb4")), Path(QStringLiteral("x.lb4"))}, 2,
         "Fichier-AccesImpossible"},
        {{QStringLiteral("new"), Path(QStringLiteral("no/such/folder.lb4"))}, 3,
         "MidiExp-EcritureFichierImpossibleEnregAb"},
        {{QStringLiteral("new")}, 1, nullptr},
        {{QStringLiteral("new"), Path(QStringLiteral("a.lb4")), QStringLiteral("--version"), QStringLiteral("400")}, 1,
         nullptr},
    };
    for (const Case& c : cases) {
        const ToolRun r = SongTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        if (c.err) {
            EXPECT_EQ(r.err, QString::fromLatin1(c.err));
        }
    }
    // A failed convert leaves no output file behind.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.lb4"))));
}

namespace {

// The bytes are written as they are, with no newline changes. QFile flushes and closes when it
// goes out of scope. The ASSERT in this void helper only returns from the helper.
void PutText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST_F(SongFileTool, TextTablatureInAndOut)
{
    // The staff has four lines and two bars, with CRLF line ends. The 3, 5 and 7 are on the top
    // line and the 8 is on the second line, in the second bar.
    PutText(Path(QStringLiteral("riff.txt")), "e|--3---5--|--7-----|\r\n"
                                              "B|---------|---8----|\r\n"
                                              "G|---------|--------|\r\n"
                                              "D|---------|--------|\r\n");
    // Four strings, fixed eighths.
    ASSERT_EQ(SongTool({QStringLiteral("ascii-import"), Path(QStringLiteral("riff.txt")), Path(QStringLiteral("r.lb4")),
                        QStringLiteral("--strings"), QStringLiteral("4"), QStringLiteral("--mode"),
                        QStringLiteral("fixed"), QStringLiteral("--n"), QStringLiteral("8")})
                  .status,
              0);
    const ToolRun dump = SongTool({QStringLiteral("dump"), Path(QStringLiteral("r.lb4"))});
    ASSERT_EQ(dump.status, 0);
    EXPECT_TRUE(dump.out.contains(QStringLiteral("strings 4"))) << dump.out.toStdString();
    // Four eighths, and the empty first beat of the bar that the last bar line opened.
    EXPECT_EQ(dump.out.count(QStringLiteral("duration 1 ")), 5) << dump.out.toStdString();
    // s1 is the first line of the staff and s2 the second. The trailing space keeps "fret 3" from
    // matching "fret 30" and the like.
    for (const char* note : {"s1 normal fret 3 ", "s1 normal fret 5 ", "s1 normal fret 7 ", "s2 normal fret 8 "})
        EXPECT_TRUE(dump.out.contains(QString::fromLatin1(note))) << note;

    // Out again at 40 columns: the frets stand on their strings.
    ASSERT_EQ(SongTool({QStringLiteral("ascii-export"), Path(QStringLiteral("r.lb4")), Path(QStringLiteral("r.tab")),
                        QStringLiteral("--columns"), QStringLiteral("40")})
                  .status,
              0);
    const QByteArray tab = ReadBytes(Path(QStringLiteral("r.tab")));
    // The exported lines are in the exporter's own layout. Each fret must still sit in the row of
    // its string, with the 7 and the 8 in the second bar. The file ends with CRLF.
    EXPECT_TRUE(tab.contains("\r\nG||--3--5--|--7-----|")) << tab.constData();
    EXPECT_TRUE(tab.contains("\r\nD||--------|-----8--|")) << tab.constData();
    EXPECT_TRUE(tab.endsWith("\r\n"));

    // Variable rhythm with two dashes to the quarter note.
    ASSERT_EQ(SongTool({QStringLiteral("ascii-import"), Path(QStringLiteral("riff.txt")), Path(QStringLiteral("v.lb4")),
                        QStringLiteral("--strings"), QStringLiteral("4"), QStringLiteral("--n"), QStringLiteral("2")})
                  .status,
              0);
    // Without --mode, --n counts dashes to the quarter note. The imported beats then come out with
    // a different duration value from the fixed-eighth import.
    EXPECT_TRUE(SongTool({QStringLiteral("dump"), Path(QStringLiteral("v.lb4"))}).out.contains(QStringLiteral("duration -1 ")));

    struct Case {
        QStringList args;
        int status;
    };
    // Among the values shown, --strings 9, --n 3 with fixed mode, --n 9, 39 columns and track 2
    // are argument errors. A folder that does not exist is a write error, and exporting a text
    // file as a song is a read error.
    const Case cases[] = {
        // Six strings by default: the four-line staff is refused.
        {{QStringLiteral("ascii-import"), Path(QStringLiteral("riff.txt")), Path(QStringLiteral("x.lb4"))}, 2},
        {{QStringLiteral("ascii-import"), Path(QStringLiteral("none.txt")), Path(QStringLiteral("x.lb4"))}, 2},
        {{QStringLiteral("ascii-import"), Path(QStringLiteral("riff.txt")), Path(QStringLiteral("x.lb4")),
          QStringLiteral("--strings"), QStringLiteral("9")}, 1},
        {{QStringLiteral("ascii-import"), Path(QStringLiteral("riff.txt")), Path(QStringLiteral("x.lb4")),
          QStringLiteral("--mode"), QStringLiteral("fixed"), QStringLiteral("--n"), QStringLiteral("3")}, 1},
        {{QStringLiteral("ascii-import"), Path(QStringLiteral("riff.txt")), Path(QStringLiteral("x.lb4")),
          QStringLiteral("--n"), QStringLiteral("9")}, 1},
        {{QStringLiteral("ascii-export"), Path(QStringLiteral("r.lb4")), Path(QStringLiteral("x.tab")),
          QStringLiteral("--columns"), QStringLiteral("39")}, 1},
        {{QStringLiteral("ascii-export"), Path(QStringLiteral("r.lb4")), Path(QStringLiteral("x.tab")),
          QStringLiteral("--track"), QStringLiteral("2")}, 1},
        {{QStringLiteral("ascii-export"), Path(QStringLiteral("r.lb4")), Path(QStringLiteral("no/dir/x.tab"))}, 3},
        {{QStringLiteral("ascii-export"), Path(QStringLiteral("riff.txt")), Path(QStringLiteral("x.tab"))}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SongTool(c.args).status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
    // None of the refused runs leaves a partly written file.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.lb4"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.tab"))));
}

TEST_F(SongFileTool, TextTablatureCutAtTheBarLimitIsToldWithItsOwnStatus)
{
    struct Case {
        int bars;
        int status;
    };
    // Beyond the bar limit the import still succeeds but reports status 4. Exactly at the limit it
    // returns 0.
    for (const Case c : {Case{cPartition::MaxBars + 6, 4}, Case{cPartition::MaxBars, 0}}) {
        SCOPED_TRACE(c.bars);
        QByteArray line;
        // Each "|-1-" is one bar holding fret 1 on the single string. The final "|" closes the
        // last bar.
        for (int i = 0; i < c.bars; ++i)
            line += "|-1-";
        PutText(Path(QStringLiteral("long.txt")), line + "|\r\n");
        const QString out = Path(QStringLiteral("long%1.lb4").arg(c.bars));
        const ToolRun run = SongTool({QStringLiteral("ascii-import"), Path(QStringLiteral("long.txt")), out,
                                      QStringLiteral("--strings"), QStringLiteral("1")});
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        // The message mentions 1024 only when the import was cut.
        EXPECT_EQ(run.err.contains(QStringLiteral("1024")), c.status != 0) << run.err.toStdString();
        // The bars that fit are written all the same.
        const ToolRun dump = SongTool({QStringLiteral("dump"), out});
        ASSERT_EQ(dump.status, 0);
        // In both cases exactly MaxBars notes are written, so the bars past the limit are dropped
        // and the rest are kept.
        EXPECT_EQ(dump.out.count(QStringLiteral("s1 normal fret 1 ")), cPartition::MaxBars);
    }
}

TEST_F(SongFileTool, OldSongFilesAreDumpedAndConverted)
{
    QFile seed(QStringLiteral(LB_SOURCE_DIR "/fuzz/corpus/fuzz_legacysong/v100.bin"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    // Builds a 31-byte header: a length byte, the 22 characters of text, then zeros. The seed's
    // bytes from its second byte on follow the header.
    const QByteArray text = "FICHIER LYRABELLUME v1";
    QByteArray file(31, '\0');
    file[0] = char(text.size());
    file.replace(1, int(text.size()), text);
    PutText(Path(QStringLiteral("old.lb4")), file + seed.readAll().mid(1));

    const ToolRun dump = SongTool({QStringLiteral("dump"), Path(QStringLiteral("old.lb4"))});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.startsWith(QStringLiteral("version 100")));
    EXPECT_TRUE(dump.out.contains(QStringLiteral("title \"Tune\"")));
    ASSERT_EQ(SongTool({QStringLiteral("convert"), Path(QStringLiteral("old.lb4")), Path(QStringLiteral("new.lb4"))})
                  .status,
              0);
    const ToolRun converted = SongTool({QStringLiteral("dump"), Path(QStringLiteral("new.lb4"))});
    EXPECT_TRUE(converted.out.startsWith(QStringLiteral("version 406")));
    // Apart from the first line, which holds the version, the dump of the converted file matches
    // the original. So conversion keeps everything the dump prints.
    EXPECT_EQ(converted.out.mid(converted.out.indexOf(QLatin1Char('\n'))),
              dump.out.mid(dump.out.indexOf(QLatin1Char('\n'))));

    // Damaged: cut short.
    PutText(Path(QStringLiteral("cut.lb4")), (file + seed.readAll()).left(60));
    // A file cut short must be refused with the Fichier-Incorrect key, not dumped in part.
    EXPECT_EQ(SongTool({QStringLiteral("dump"), Path(QStringLiteral("cut.lb4"))}).err,
              QStringLiteral("Fichier-Incorrect"));
}
