#include "app/MainFormFileDialogs.h"

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const int paren = text.indexOf(QLatin1Char('('));
        if (paren >= 0)
            text = text.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << text + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

void TSongFileDialogs::SetOpenDialogFolder(const QString& folder)
{
    OpenFolder = folder;
}

TSongFileDialogs& MainFileDialogs()
{
    static TSongFileDialogs dialogs;
    return dialogs;
}
