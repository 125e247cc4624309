// The help files: cutting a file into one page per help topic, and the program's English help
// holding a page for every topic its windows ask for, with working links between them.

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "platform/Cp1252.h"
#include "settings/HelpFile.h"

namespace {

const QString Sample = QStringLiteral(
    "<html><head><title>Help</title></head><body>\n"
    "<h2><a name=\"topic0\">Contents</a></h2><p>all</p>\n"
    "<h3>Sub</h3><p>still contents</p>\n"
    "<H2><A NAME=\"topic8\">Tracks</A></H2><p>strings</p>\n"
    "<h2><a name=\"topic44\">General</a></h2><p>backup</p>\n"
    "</body></html>");

QString EnglishHelp()
{
    QFile f(QStringLiteral(LB_SOURCE_DIR "/resources/hlp/LB_en.hlp"));
    return f.open(QIODevice::ReadOnly) ? Cp1252::decode(f.readAll()) : QString();
}

} // namespace

TEST(HelpPagesTest, FileIsCutIntoOnePagePerTopic)
{
    EXPECT_EQ(HelpTopics(Sample), (QList<int>{0, 8, 44}));
    struct Case {
        int topic;
        const char* holds;
        std::vector<const char*> lacks;
    };
    const Case cases[] = {
        {0, "still contents", {"strings", "backup"}},
        {8, "strings", {"still contents", "backup"}},
        {44, "backup", {"strings", "</body></html></body>"}},
        {99, "still contents", {"strings"}},   // unknown topic: the contents
    };
    for (const Case& c : cases) {
        const QString page = HelpTopicPage(Sample, c.topic);
        EXPECT_TRUE(page.contains(QLatin1String(c.holds))) << c.topic;
        EXPECT_TRUE(page.contains(QLatin1String("<title>Help</title>"))) << c.topic;
        for (const char* lack : c.lacks)
            EXPECT_FALSE(page.contains(QLatin1String(lack))) << c.topic << " " << lack;
    }
    EXPECT_TRUE(HelpTopicPage(QStringLiteral("<html><body>no pages</body></html>"), 3).isEmpty());
    EXPECT_TRUE(HelpTopicPage(QString(), 0).isEmpty());
}

TEST(HelpPagesTest, EnglishHelpHasAPageForEveryTopicTheWindowsAskFor)
{
    const QString html = EnglishHelp();
    ASSERT_FALSE(html.isEmpty());
    const QList<int> topics = HelpTopics(html);
    // The contents, then the help contexts of the windows' help buttons.
    for (int topic : {0, 7, 8, 12, 13, 16, 17, 18, 20, 21, 22, 23, 24, 27, 30, 31, 33, 35, 36, 39, 41, 42, 44, 45,
                      46, 50, 51}) {
        EXPECT_TRUE(topics.contains(topic)) << topic;
        const QString page = HelpTopicPage(html, topic);
        EXPECT_TRUE(page.contains(QStringLiteral("name=\"topic%1\"").arg(topic))) << topic;
        EXPECT_GT(page.size(), 200) << topic;
    }
    EXPECT_EQ(topics.size(), QSet<int>(topics.begin(), topics.end()).size()) << "a topic appears twice";
    // Every link leads to a page.
    static const QRegularExpression link(QStringLiteral("href=\"#topic(\\d+)\""));
    int links = 0;
    for (auto it = link.globalMatch(html); it.hasNext(); ++links)
        EXPECT_TRUE(topics.contains(it.next().captured(1).toInt()));
    EXPECT_GE(links, topics.size() - 1);
}
