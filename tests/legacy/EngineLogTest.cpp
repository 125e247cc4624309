// The engine's log of its operations: in the older build each operation and output event goes
// to the "lyrabellum.engine" category; the current build logs nothing.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "VariantGuard.h"
#include "midi/EngineLog.h"
#include "tests/midi/EngineTestUtil.h"

namespace {

QStringList gLines;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "lyrabellum.engine")
        gLines << text;
}

} // namespace

TEST(EngineLog, TheOlderBuildLogsOperationsAndOutputEvents)
{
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
            enginetest::EngineRig rig;
            auto song = enginetest::MakeSong(1);
            rig.engine->CountPortTracks(*song);
            ASSERT_TRUE(rig.engine->OpenPorts());
            MidiOutEvent e;
            e.status = 0x90;
            e.data1 = 60;
            e.data2 = 100;
            rig.engine->MidiOutPut(rig.engine->Port(1).Handle, e);
            rig.engine->ClosePorts();
        }
        if (c.logged) {
            EXPECT_TRUE(gLines.contains(QStringLiteral("Create")));
            EXPECT_TRUE(gLines.contains(QStringLiteral("OpenPorts")));
            EXPECT_TRUE(gLines.contains(QStringLiteral("ClosePorts")));
            EXPECT_TRUE(gLines.contains(QStringLiteral("Destroy")));
            EXPECT_EQ(gLines.filter(QStringLiteral("PutMidiOut")).size(), 1) << gLines.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(gLines.filter(QStringLiteral("PutMidiOut")).value(0).endsWith(QStringLiteral("90 3C 64")));
        } else {
            EXPECT_TRUE(gLines.isEmpty()) << gLines.join(QLatin1Char('|')).toStdString();
        }
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
}
