#pragma once
// Reading back a printed PDF file in tests: poppler's tools (pdftotext, pdftoppm, pdfinfo) run
// on it, and the folder where the tests leave their PDF and PNG files for looking at
// (bin/artefacts).

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pdftools {

inline QString ArtefactDir()
{
    const QString dir = QStringLiteral(LB_BIN_DIR) + QStringLiteral("/artefacts");
    QDir().mkpath(dir);
    return dir;
}

inline bool HaveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

inline bool HavePdfTools()
{
    return HaveTool("pdftotext") && HaveTool("pdftoppm") && HaveTool("pdfinfo");
}

inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text of a whole PDF, page after page (pdftotext keeps the layout so that lines stay together).
inline QString DocumentText(const QString& pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Text of one page of a PDF (pdftotext keeps the layout so that lines stay together).
inline QString PageText(const QString& pdf, int page)
{
    return RunTool(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

inline int PdfPageCount(const QString& pdf)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace pdftools
