#pragma once
// Reading back a printed PDF file in tests: poppler's tools (pdftotext, pdftoppm, pdfinfo) run
// on it (its text, the words of a page with their boxes, its page count), and the folder where
// the tests leave their PDF and PNG files for looking at (bin/artefacts).

#include <QDir>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <vector>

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

// A word of a page as pdftotext finds it, with its box in points from the page's top left.
struct PdfWord {
    QString Text;
    QRectF Box;
};

// The words of one page of a PDF with their boxes, in the order pdftotext reads them.
inline std::vector<PdfWord> PageWords(const QString& pdf, int page)
{
    const QString html =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        out.push_back({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return out;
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
