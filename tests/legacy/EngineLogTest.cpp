// The engine's log of its operations: in the older build each operation, each output event and
// each event given to the MIDI file writer goes to the "lyrabellum.engine" category, and the
// engine's end says how many events it handed over; the current build logs nothing.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include "VariantGuard.h"
#include "midi/EngineLog.h"
#include "midi/MidiExport.h"
#include "platform/SmfFile.h"
#include "tests/midi/EngineTestUtil.h"

namespace {

// Lines of the engine category caught by Capture. Both tests and the helpers share them, so each
// test or case clears them before it drives the engine.
QStringList gLines;

// Keeps only the text of messages whose category name is exactly "lyrabellum.engine". Messages of
// every other category, and messages with no category, are dropped and not passed to the previous
// handler, so nothing else reaches gLines.
void Capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "lyrabellum.engine")
        gLines << text;
}

// Catches the engine log's debug messages for the life of a test.
class LogCapture {
public:
    // Enables the category's debug messages before the handler goes in, so they are emitted
    // whatever rules were in force before the test.
    LogCapture()
    {
        gLines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("lyrabellum.engine.debug=true"));
        previous_ = qInstallMessageHandler(Capture);
    }
    // Puts back the handler found at construction and clears the filter rules, so later tests run
    // with the default logging again.
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    // Copying is forbidden so that the saved handler is put back only once.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    QtMessageHandler previous_ = nullptr;
};

// Position of the first line equal to the whole of line, or -1 when there is none.
qsizetype IndexOf(const QString& line)
{
    return gLines.indexOf(line);
}

// Counts the lines that begin with prefix; each match adds the bool's value, 1.
qsizetype CountStarting(const QString& prefix)
{
    qsizetype n = 0;
    for (const QString& line : gLines)
        n += line.startsWith(prefix);
    return n;
}

} // namespace

TEST(EngineLog, TheOlderBuildLogsOperationsAndOutputEvents)
{
    // Set up as LogCapture does, but once for both cases, and undone by hand after the loop.
    QLoggingCategory::setFilterRules(QStringLiteral("lyrabellum.engine.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    struct Case {
        BuildVariant variant;
        bool logged;
    } cases[] = {{BuildVariant::Older403, true}, {BuildVariant::Current, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        VariantGuard guard(c.variant);
        gLines.clear();
        {
            // The rig lives in its own block so that its destruction, and with it the "Destroy"
            // line, comes before the checks.
            enginetest::EngineRig rig;
            auto song = enginetest::MakeSong(1);
            rig.engine->CountPortTracks(*song);
            ASSERT_TRUE(rig.engine->OpenPorts());
            MidiOutEvent e;
            e.status = 0x90;
            e.data1 = 60;
            e.data2 = 100;
            // Note on with pitch 60 and velocity 100 on port 1. The log shows the three bytes in
            // hexadecimal, 0x90, 0x3C and 0x64, which is why the line is expected to end in "90 3C
            // 64".
            rig.engine->MidiOutPut(rig.engine->Port(1).Handle, e);
            rig.engine->ClosePorts();
        }
        if (c.logged) {
            EXPECT_TRUE(gLines.contains(QStringLiteral("Create")));
            EXPECT_TRUE(gLines.contains(QStringLiteral("OpenPorts")));
            EXPECT_TRUE(gLines.contains(QStringLiteral("ClosePorts")));
            EXPECT_TRUE(gLines.contains(QStringLiteral("Destroy")));
            // One PutMidiOut line for the one event handed to MidiOutPut. On failure the message
            // shows every caught line joined by "|".
            EXPECT_EQ(gLines.filter(QStringLiteral("PutMidiOut")).size(), 1) << gLines.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(gLines.filter(QStringLiteral("PutMidiOut")).value(0).endsWith(QStringLiteral("90 3C 64")));
        } else {
            // For the same operations, the current build must log nothing at all.
            EXPECT_TRUE(gLines.isEmpty()) << gLines.join(QLatin1Char('|')).toStdString();
        }
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
}

TEST(EngineLog, AShortPlaybackAndAnExportAreLoggedStepByStepInTheOlderBuild)
{
    struct Case {
        BuildVariant variant;
        bool logged;
    } cases[] = {{BuildVariant::Older403, true}, {BuildVariant::Current, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.variant));
        VariantGuard guard(c.variant);
        // Constructed after the guard, so it is destroyed before the guard puts the previous build
        // back.
        LogCapture capture;
        // Declared outside the rig's block so that the file read back outlives the rig.
        SmfFile file;
        {
            enginetest::EngineRig rig;
            // One bar of four quarter notes, frets 1 to 4 on the first string (pitches 65..68).
            auto song = enginetest::QuarterNoteSong(1, 120);
            // The song's pitches 65 to 68 are 0x41 to 0x44. The PutMidiOut checks below look for
            // these bytes after 0x90, with velocity 0x7F.
            song->ResetCursor();
            rig.engine->StartPlayback(*song);
            ASSERT_TRUE(rig.engine->Playing());
            rig.RunUntilStopped();
            ASSERT_FALSE(rig.engine->Playing());
            // RenderMidiFile hands the song's events to the file writer, which logs each one as a
            // WriteSMF line. ReadSmf parses the result into file, so its events can be counted
            // against those lines.
            ASSERT_EQ(ReadSmf(RenderMidiFile(*rig.engine, *song), file), SmfError::None);
        }
        const QString all = gLines.join(QLatin1Char('|'));
        if (!c.logged) {
            EXPECT_TRUE(gLines.isEmpty()) << all.toStdString();
            continue;
        }

        // The operations, in the order the playback runs them.
        EXPECT_EQ(gLines.value(0), QStringLiteral("Create")) << all.toStdString();
        const qsizetype start = IndexOf(QStringLiteral("StartPlayback"));
        const qsizetype channels = IndexOf(QStringLiteral("InitChannels"));
        const qsizetype open = IndexOf(QStringLiteral("OpenPorts"));
        // The pattern requires a nonzero count: "MergeQueues port 1: 12 events" matches,
        // "MergeQueues port 1: 0 events" does not.
        const qsizetype merge = gLines.indexOf(QRegularExpression(QStringLiteral("^MergeQueues port 1: [1-9]\\d* events$")));
        const qsizetype timer = IndexOf(QStringLiteral("MidiTimerTick"));
        // The search starts at the first MidiTimerTick, so the SendDueEvents line found is one
        // logged after the timer began.
        const qsizetype pump = gLines.indexOf(QRegularExpression(QStringLiteral("SendDueEvents port 1: [1-9]\\d* events")),
                                              timer);
        const qsizetype display = IndexOf(QStringLiteral("PlaybackTick"));
        // Searches backward from Destroy's index, finding the last StopPlayback before Destroy.
        const qsizetype stop = gLines.lastIndexOf(QStringLiteral("StopPlayback"), IndexOf(QStringLiteral("Destroy")));
        const qsizetype firstWrite = gLines.indexOf(QRegularExpression(QStringLiteral("WriteSMF .*")));
        const qsizetype destroy = IndexOf(QStringLiteral("Destroy"));
        for (qsizetype at : {start, channels, open, merge, timer, pump, display, stop, firstWrite, destroy})
            ASSERT_GE(at, 0) << all.toStdString();
        EXPECT_LT(start, channels);
        EXPECT_LT(channels, open);
        EXPECT_LT(open, merge);
        EXPECT_LT(merge, timer);
        EXPECT_LT(timer, stop);
        EXPECT_LT(pump, stop);
        EXPECT_LT(display, stop);
        // Destroy is not the last line, because the count summary comes after it.
        EXPECT_LT(destroy, gLines.size() - 1);

        // Each output event: the four notes of the bar are among them, struck on channel 1.
        for (const char* note : {"90 41 7F", "90 42 7F", "90 43 7F", "90 44 7F"})
            EXPECT_EQ(gLines.filter(QRegularExpression(QStringLiteral("^PutMidiOut \\d+ delta \\d+ ") + QLatin1String(note)
                                                       + QLatin1Char('$')))
                          .size(),
                      1)
                << note;

        // Each event given to the file writer, channel events and meta events alike.
        qsizetype inFile = 0;
        // Each channel event and each meta event in the file read back is one handed to the
        // writer, so their total must equal the number of WriteSMF lines.
        for (const SmfTrack& t : file.Tracks)
            inFile += qsizetype(t.Events.size() + t.Metas.size());
        // The final line repeats both counts. For example, with 9 PutMidiOut lines and 14 events
        // in the file it reads "Events handed over: 9 to the ports, 14 to the file writer".
        EXPECT_EQ(CountStarting(QStringLiteral("WriteSMF ")), inFile);
        EXPECT_EQ(gLines.filter(QRegularExpression(QStringLiteral("^WriteSMF track 1 delta \\d+ 90 41 7F$"))).size(), 1);
        // Exactly one meta event of type 51, at delta 0 on track 0.
        EXPECT_EQ(gLines.filter(QRegularExpression(QStringLiteral("^WriteSMF track 0 delta 0 meta 51$"))).size(), 1);

        // The counts at the end agree with the lines.
        EXPECT_EQ(gLines.last(), QStringLiteral("Events handed over: %1 to the ports, %2 to the file writer")
                                     .arg(CountStarting(QStringLiteral("PutMidiOut ")))
                                     .arg(inFile));
    }
}
