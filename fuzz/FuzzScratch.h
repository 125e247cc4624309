#pragma once
// What the file-reading fuzz targets share: the stop on a finding, and the scratch file the
// input is written to before the reader opens it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace fuzzscratch {

// Reports the finding under the target's name (with what it was about, when given) and stops
// the run.
[[noreturn]] inline void Fail(const char* target, const char* why, const std::string& detail = std::string())
{
    std::fprintf(stderr, "%s: %s %s\n", target, why, detail.c_str());
    std::abort();
}

// Writes size bytes at data to the file name in a folder of the run's own; its path, or an
// empty string when it cannot be written.
inline QString WriteScratch(const QString& name, const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace fuzzscratch
