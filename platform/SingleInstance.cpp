/*
 * Detects another running instance through marker files named instance-<pid>.lock in a shared
 * folder. Register writes this process's marker, holding its pid and its start time from /proc,
 * and the destructor deletes it. FindOther scans the folder and skips this process's own marker.
 * It treats a marker as live only when its process exists and, where both start times are known,
 * the recorded one matches the current one. Markers that fail this test are deleted during the
 * scan.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

const QString kPrefix = QStringLiteral("instance-");
const QString kSuffix = QStringLiteral(".lock");

// When the process started (clock ticks since boot), to tell it from a later process that got
// the same number; empty when the system does not say.
QByteArray StartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    // The last ')' is used because the command name in parentheses may itself hold spaces or
    // parentheses; close + 2 skips the ')' and the space after it.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return QByteArray();
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Fields after the command name start with the third one; the start time is the 22nd.
    return fields.size() > 19 ? fields[19] : QByteArray();
}

bool ProcessRunning(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0)
        return false;
    // Signal 0 only probes the process: EPERM means it exists but belongs to another user, so it
    // still counts as running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return pid > 0;
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString& folder) : folder_(folder) {}

SingleInstance::~SingleInstance()
{
    if (registered_)
        QFile::remove(MarkerPath(CurrentPid()));
}

qint64 SingleInstance::CurrentPid()
{
    return QCoreApplication::applicationPid();
}

QString SingleInstance::MarkerPath(qint64 pid) const
{
    return QDir(folder_).filePath(kPrefix + QString::number(pid) + kSuffix);
}

bool SingleInstance::Register()
{
    if (registered_)
        return true;
    const qint64 pid = CurrentPid();
    QFile marker(MarkerPath(pid));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray content = QByteArray::number(pid) + '\n' + StartTime(pid) + '\n';
    // A short write counts as failure, and the partial marker is removed so FindOther never reads
    // a half-written file.
    registered_ = marker.write(content) == content.size();
    marker.close();
    if (!registered_)
        QFile::remove(marker.fileName());
    return registered_;
}

qint64 SingleInstance::FindOther() const
{
    const qint64 self = CurrentPid();
    const QStringList markers =
        QDir(folder_).entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : markers) {
        bool ok = false;
        // The pid is the text between prefix and suffix: for instance-1234.lock that is mid(9, 18
        // - 9 - 5), giving "1234".
        const qint64 pid = name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()).toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        QFile marker(QDir(folder_).filePath(name));
        QByteArray started;
        if (marker.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = marker.readAll().split('\n');
            if (lines.size() > 1)
                started = lines[1].trimmed();
            marker.close();
        }
        const QByteArray now = StartTime(pid);
        // An unknown start time on either side does not rule the marker out; a known mismatch
        // means the number now belongs to a different process.
        const bool alive = ProcessRunning(pid) && (started.isEmpty() || now.isEmpty() || started == now);
        if (alive)
            return pid;
        QFile::remove(marker.fileName());   // left behind by an instance that has ended
    }
    return 0;
}
