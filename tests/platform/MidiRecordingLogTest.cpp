// The recording device's log file: one line per message, written as it arrives, so that
// another process can follow what was played.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/MidiMessage.h"
#include "platform/MidiRecordingDevice.h"

namespace {

MidiMessage Message(std::uint8_t status, std::uint8_t d1, std::uint8_t d2)
{
    MidiMessage m;
    m.bytes[0] = status;
    m.bytes[1] = d1;
    m.bytes[2] = d2;
    m.size = 3;
    return m;
}

} // namespace

TEST(MidiRecordingLog, EveryMessageBecomesALineAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("played.txt"));
    MidiRecordingDevice device;
    ASSERT_TRUE(device.SetLogFile(path));
    ASSERT_TRUE(device.Open());
    device.Send(Message(0x90, 64, 100), {});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2);   // written before the next message comes
    EXPECT_TRUE(lines[0].endsWith(" 144 64 100")) << lines[0].constData();
    device.Send(Message(0xB2, 7, 112), {});
    file.seek(0);
    lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith(" 178 7 112")) << lines[1].constData();
    EXPECT_EQ(device.Count(), 2u);

    MidiRecordingDevice refused;
    EXPECT_FALSE(refused.SetLogFile(dir.filePath(QStringLiteral("missing/folder/log.txt"))));
}
