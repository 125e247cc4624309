/*
 * Chooses the help file path for the help language and cuts a loaded HTML help text into topic
 * pages. PageStarts finds each heading that opens a page. HelpTopics lists the page numbers, and
 * HelpTopicPage wraps one page's slice in a minimal document that carries the file's title.
 */
#include "settings/HelpFile.h"

#include <QRegularExpression>

#include "platform/AppDir.h"

int HelpLanguage = 0;
QString ApplicationHelpFile;

void SelectHelpFile()
{
    const char* file = nullptr;
    switch (HelpLanguage) {
    case 1: file = "LB_fr.hlp"; break;
    case 2: file = "LB_en.hlp"; break;
    case 3: file = "LB_de.hlp"; break;
    default: return;
    }
    ApplicationHelpFile = AppDir + QStringLiteral("hlp/") + QString::fromLatin1(file);
}

int HelpLanguageOf(const QString& languageName)
{
    if (languageName == QStringLiteral("Fran\u00e7ais"))
        return 1;
    if (languageName == QLatin1String("English"))
        return 2;
    if (languageName == QLatin1String("Deutsch"))
        return 3;
    return 0;
}

const char* HelpLanguageAction(int helpLanguage)
{
    switch (helpLanguage) {
    case 1: return "Options_LangueAide_FR";
    case 2: return "Options_LangueAide_US";
    case 3: return "Options_LangueAide_DE";
    default: return nullptr;
    }
}

namespace {

struct HelpPageStart {
    int Topic;
    qsizetype At;   // start of the heading that opens the page
};

// The page starts: every heading <hN ...> whose text holds an anchor named "topicN".
QList<HelpPageStart> PageStarts(const QString& html)
{
    // Matches an h1 to h6 tag with any attributes, optional whitespace, then an anchor whose name
    // begins with "topic" and digits; the digits are captured. It is static, so it is compiled
    // once.
    static const QRegularExpression heading(
        QStringLiteral("<h[1-6][^>]*>\\s*<a\\s+name\\s*=\\s*\"topic(\\d+)\""), QRegularExpression::CaseInsensitiveOption);
    QList<HelpPageStart> starts;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const int topic = m.captured(1).toInt(&ok);
        // Digits too large for an int fail the conversion, and that heading is not taken as a page
        // start.
        if (ok)
            starts.append({topic, m.capturedStart()});
    }
    return starts;
}

} // namespace

QList<int> HelpTopics(const QString& html)
{
    QList<int> topics;
    for (const HelpPageStart& s : PageStarts(html))
        topics.append(s.Topic);
    return topics;
}

QString HelpTopicPage(const QString& html, int topic)
{
    const QList<HelpPageStart> starts = PageStarts(html);
    if (starts.isEmpty())
        return QString();
    qsizetype index = -1;
    for (qsizetype i = 0; i < starts.size() && index < 0; ++i)
        if (starts[i].Topic == topic)
            index = i;
    // Fallback order: the first page with the asked topic, else the first page numbered 0, else
    // the very first page.
    if (index < 0)
        for (qsizetype i = 0; i < starts.size() && index < 0; ++i)
            if (starts[i].Topic == 0)
                index = i;
    if (index < 0)
        index = 0;
    const qsizetype from = starts[index].At;
    // A page ends at the next page start, or for the last page at the last "</body>". If that tag
    // is missing (-1) or lies before the page start, the page runs to the end of the text.
    // Example: starts at 100 and 900 and "</body>" at 2000 give the second page the span
    // 900..2000.
    qsizetype to = index + 1 < starts.size() ? starts[index + 1].At : html.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (to < from)
        to = html.size();
    // The match is non-greedy and dot-matches-newline, so a title spread over lines is taken up to
    // the first closing tag; a file with no title gives an empty one.
    static const QRegularExpression titleExp(QStringLiteral("<title>(.*?)</title>"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString title = titleExp.match(html).captured(1);
    return QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head><body>")
           + html.mid(from, to - from) + QStringLiteral("</body></html>");
}
