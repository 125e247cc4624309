/*
 * Fills AppDir once from the executable's folder, adding a trailing slash when it lacks one.
 */
#include "platform/AppDir.h"

#include <QCoreApplication>
#include <QDir>

QString AppDir;

void InitAppDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    AppDir = dir;
}
