// songtool's chord commands: parsing of diagrams and tunings, and the commands' output.
#include <gtest/gtest.h>

#include <QProcess>

#include "tools/ChordCommandLine.h"

TEST(ChordCommandLine, ParsingDiagramsAndTunings)
{
    // The diagram text lists the lowest string first, but the array holds string 1 at index 0, so
    // the tokens come back reversed; the mute "x" and the unused seventh slot both become -1.
    DiagramFrets f{};
    ASSERT_TRUE(ParseDiagramText("x-3-2-0-1-0", 6, f));
    EXPECT_EQ(f, (DiagramFrets{0, 1, 0, 2, 3, -1, -1}));
    EXPECT_EQ(DiagramText(f, 6), "x-3-2-0-1-0");

    struct Bad {
        const char* text;
        int strings;
    };
    // Rejected inputs: too few or too many tokens for the string count, a non-digit token, an
    // empty token, fret 100, a negative fret, empty text, and eight strings, which exceeds the
    // seven slots.
    const Bad bad[] = {{"x-3-2-0-1", 6}, {"x-3-2-0-1-0-0", 6}, {"x-3-2-a-1-0", 6}, {"x-3-2--1-0", 6},
                       {"x-3-2-0-1-100", 6}, {"x-3-2-0-1--1", 6}, {"", 6}, {"1-1-1-1-1-1-1-1", 8}};
    for (const Bad& b : bad)
        EXPECT_FALSE(ParseDiagramText(QString::fromLatin1(b.text), b.strings, f)) << b.text;

    std::array<int, 7> tuning{};
    int strings = 0;
    // Tuning values are also reversed into the array, and the string count is taken from the
    // number of values, here 4.
    ASSERT_TRUE(ParseTuningText("28,33,38,43", tuning, strings));
    EXPECT_EQ(strings, 4);
    EXPECT_EQ(tuning, (std::array<int, 7>{43, 38, 33, 28, -1, -1, -1}));
    // Rejected inputs: empty text, a non-number, eight values, a negative value, and 128.
    for (const char* t : {"", "40,x", "40,45,50,55,59,64,69,74", "-1,40", "128"})
        EXPECT_FALSE(ParseTuningText(QString::fromLatin1(t), tuning, strings)) << t;
}

TEST(ChordCommandLine, Commands)
{
    struct Case {
        QStringList args;
        bool search;
        int code;
        QString out;
    };
    // The names command's output is compared exactly as "name<tab>number" lines. For the search
    // command only the exit code is checked, and its output only for being non-empty.
    const Case cases[] = {
        {{"x-3-2-0-1-0"}, false, 0, "C\t0\nEm/5+\t4\nGsus4add13 (no5)\t12\n"},
        {{"5-7-7-x", "--tuning", "28,33,38,43"}, false, 0, "A5\t1\nA/A (no3)\t4\nEsus4 (no5)\t8\n"},
        {{"x-3-2-0-1"}, false, 1, ""},
        {{"x-3-2-0-1-0", "--tuning"}, false, 1, ""},
        {{"0", "0", "--filter", "0"}, true, 0, ""},
        {{"0", "15"}, true, 1, ""},
        {{"12", "0"}, true, 1, ""},
        {{"0", "0", "--ext", "4"}, true, 1, ""},
        {{"7", "1", "--bass", "5", "--filter", "2", "--ext", "1", "--alt", "1"}, true, 0, ""},
    };
    for (const Case& c : cases) {
        // Labels any failure with the arguments of the case being run.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString out;
        QString error;
        const int code = c.search ? RunChordSearchCommand(c.args, out, error) : RunChordNamesCommand(c.args, out, error);
        EXPECT_EQ(code, c.code);
        if (!c.search) {
            EXPECT_EQ(out, c.out);
        } else if (code == 0) {
            EXPECT_FALSE(out.isEmpty());
        }
    }

    QString out;
    QString error;
    ASSERT_EQ(RunChordSearchCommand({"0", "0", "--filter", "0"}, out, error), 0);
    // This search gives eight lines, and the first one is the diagram tested above, with base 1.
    EXPECT_EQ(out.count('\n'), 8);
    EXPECT_TRUE(out.startsWith("x-3-2-0-1-0\tbase 1\n"));

    out.clear();
    // This run returns 0 yet writes nothing to the output and reports through the error text
    // instead.
    ASSERT_EQ(RunChordSearchCommand({"0", "0", "--ext", "3"}, out, error), 0);   // seven tones
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ChordCommandLine, SongtoolRunsTheEngine)
{
    QProcess tool;
    // Runs the built binary from the build output directory, so this test needs songtool to be
    // built first.
    tool.start(QStringLiteral(LB_BIN_DIR "/songtool"), {"chord-names", "x-0-2-2-1-0"});
    // Waits at most 20 seconds for the process to exit.
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), "Am\t1\nC6 (no5)\t5\nEsus4/5+\t7\n");

    tool.start(QStringLiteral(LB_BIN_DIR "/songtool"), {"chord-search", "7", "1", "--filter", "1"});
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("3-2-0-0-0-1\t")) << lines[0].toStdString();

    // Without a diagram argument, chord-names exits with 1.
    tool.start(QStringLiteral(LB_BIN_DIR "/songtool"), {"chord-names"});
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitCode(), 1);
}
