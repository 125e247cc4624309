#pragma once
// Shared pieces of the tests that read and write song and clipboard files: whole-file reading
// and writing, and a fixture whose program folder (AppDir) is a fresh temporary folder.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "platform/AppDir.h"

namespace filetest {

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// AppDir is a new temporary folder (with its tmp subfolder) for the time of each test.
class TempAppDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedAppDir = AppDir;
        AppDir = dir.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("tmp")));
    }
    void TearDown() override { AppDir = savedAppDir; }

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    QString savedAppDir;
};

} // namespace filetest
