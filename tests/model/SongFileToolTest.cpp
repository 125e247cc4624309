// songtool, the developer tool over the song-file reader and writer: its commands, its exit
// statuses and the message keys it prints.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "model/SongFile.h"
#include "model/cPartition.h"

namespace {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

QString Tool()
{
    return QStringLiteral(LB_BIN_DIR "/songtool");
}

ToolRun SongTool(const QStringList& args)
{
    QProcess p;
    p.start(Tool(), args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SongFileTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(Tool()).isExecutable())
            GTEST_SKIP() << "songtool is not built";
        ASSERT_TRUE(dir.isValid());
    }
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SongFileTool, WritesConvertsAndDumps)
{
    ASSERT_EQ(SongTool({QStringLiteral("new"), Path(QStringLiteral("a.lb4"))}).status, 0);
    ASSERT_EQ(SongTool({QStringLiteral("new"), Path(QStringLiteral("b.lb3")), QStringLiteral("--version"),
                        QStringLiteral("300")}).status, 0);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("a.lb4"))).size(), 1020);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("b.lb3"))).size(), 973);

    ASSERT_EQ(SongTool({QStringLiteral("sample"), Path(QStringLiteral("rich.lb4"))}).status, 0);
    ASSERT_EQ(SongTool({QStringLiteral("convert"), Path(QStringLiteral("rich.lb4")), Path(QStringLiteral("copy.lb4"))})
                  .status, 0);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("copy.lb4"))), ReadFile(Path(QStringLiteral("rich.lb4"))));

    const ToolRun dump = SongTool({QStringLiteral("dump"), Path(QStringLiteral("rich.lb4"))});
    ASSERT_EQ(dump.status, 0);
    for (const char* part : {"version 406", "title \"Chanson d'\u00e9t\u00e9\"", "lyrics track 1", "track 4 \"Batterie\" percussion",
                             "marker bar 1 \"Intro\"", "bar 4 6/8 key -3 minor", "double-bar", "tremolobar(type 6",
                             "grace(fret 255", "mix instrument 30", "print chords 4"})
        EXPECT_TRUE(dump.out.contains(QString::fromUtf8(part))) << part;

    ASSERT_EQ(SongTool({QStringLiteral("clipboard"), Path(QStringLiteral("rich.lb4")), Path(QStringLiteral("c.tmp"))})
                  .status, 0);
    const ToolRun clip = SongTool({QStringLiteral("dump-clipboard"), Path(QStringLiteral("c.tmp"))});
    ASSERT_EQ(clip.status, 0);
    EXPECT_TRUE(clip.out.contains(QStringLiteral("clipboard 1..6 / 1..6")));
}

TEST_F(SongFileTool, RefusalsAndWriteFailuresHaveTheirStatus)
{
    QFile text(Path(QStringLiteral("text.lb4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text, long enough to hold a header and more\n");
    text.close();
    QFile future(Path(QStringLiteral("future.lb4")));
    ASSERT_TRUE(future.open(QIODevice::WriteOnly));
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
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.lb4"))));
}
