#pragma once
// Running the songtool executable from a test, and the files it reads and writes.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace songtooltest {

inline QString SongToolPath()
{
    return QStringLiteral(LB_BIN_DIR "/songtool");
}

// What a run of songtool gave: its exit status (-1 when it did not finish or crashed), and
// what it wrote to its standard error (trimmed) and output.
struct ToolRun {
    int status = -1;
    QString err;
    QString out;
};

inline ToolRun SongTool(const QStringList& args)
{
    QProcess p;
    p.start(SongToolPath(), args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

// A file's bytes; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace songtooltest
