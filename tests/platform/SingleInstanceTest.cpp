#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void PutMarker(const QString& folder, qint64 pid, const QByteArray& started)
{
    QFile f(QDir(folder).filePath(QStringLiteral("instance-%1.lock").arg(pid)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(pid) + '\n' + started + '\n');
}

QByteArray StartTimeOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(19);
}

} // namespace

TEST(SingleInstance, OwnMarkIsLeftWhileRunningAndRemovedAtTheEnd)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("instance-%1.lock").arg(SingleInstance::CurrentPid()));
    {
        SingleInstance self(dir.path());
        EXPECT_EQ(self.FindOther(), 0);
        ASSERT_TRUE(self.Register());
        EXPECT_TRUE(QFile::exists(marker));
        EXPECT_EQ(self.FindOther(), 0);   // itself is not another instance
    }
    EXPECT_FALSE(QFile::exists(marker));

    SingleInstance nowhere(dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(nowhere.Register());
}

TEST(SingleInstance, MarksOfEndedOrReplacedProcessesAreStale)
{
    QTemporaryDir dir;
    SingleInstance self(dir.path());
    // A process number no process has.
    PutMarker(dir.path(), 2147480000, "12345");
    // A living process that started at another time than the marker says: the number was reused.
    const qint64 parent = qint64(getppid());
    PutMarker(dir.path(), parent, "1");
    // Files that are not marks.
    PutMarker(dir.path(), 0, "");
    QFile junk(dir.filePath(QStringLiteral("instance-abc.lock")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.close();

    EXPECT_EQ(self.FindOther(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("instance-2147480000.lock"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("instance-%1.lock").arg(parent))));

    // The same living process with its real start time is another instance.
    const QByteArray started = StartTimeOf(parent);
    ASSERT_FALSE(started.isEmpty());
    PutMarker(dir.path(), parent, started);
    EXPECT_EQ(self.FindOther(), parent);
}
