// The help files: cutting a file into one page per help topic, and the program's English help
// holding a page for every topic its windows ask for, with working links between them, and
// naming only menus, toolbars and commands that the English language file has.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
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

QString EnglishLanguage()
{
    QFile f(QStringLiteral(LB_SOURCE_DIR "/resources/lbl/English.lbl"));
    return f.open(QIODevice::ReadOnly) ? Cp1252::decode(f.readAll()) : QString();
}

// A caption as the user sees it: no accelerator marks ("&&" stays one "&"), no trailing dots
// or colon, single blanks.
QString Shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.simplified();
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(':')))
        text = text.left(text.size() - 1).trimmed();
    return text;
}

// The texts of a language file, each line's text between its first two double quotes; with a
// key prefix, only the lines one of whose keys ("A+B = ...") starts with it (hints left out).
QSet<QString> LanguageTexts(const QString& file, const QStringList& keyPrefixes = {})
{
    QSet<QString> texts;
    for (const QString& line : file.split(QLatin1Char('\n'))) {
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            continue;
        bool wanted = keyPrefixes.isEmpty();
        for (const QString& key : line.left(open).section(QLatin1Char('='), 0, 0).split(QLatin1Char('+')))
            for (const QString& prefix : keyPrefixes)
                wanted = wanted || (key.trimmed().startsWith(prefix) && !key.contains(QLatin1Char('.')));
        if (wanted)
            texts.insert(Shown(line.mid(open + 1, close - open - 1)));
    }
    return texts;
}

// The text of help pages as read: tags dropped, entities decoded, single blanks.
QString PlainText(QString html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

// The names the pages give to things of a kind, as in "the Sound menu", "the Options menu's
// Help Language submenu", "the Note and Effects menus" or "the Play toolbar": the capitalised
// words just before the word, and the names joined to them by "and", "or" or a comma. Answers
// the names that are not among `known` (the longest known name ending there is taken, so
// "Play from Marker submenu" is one name).
QStringList UnknownCitations(const QString& html, const QSet<QString>& known, const QString& kindPattern)
{
    QStringList unknown;
    const QString text = PlainText(html);
    const QRegularExpression kind(QStringLiteral("(?<![\\w-])(?:") + kindPattern + QStringLiteral(")(?![\\w-])"));
    for (auto it = kind.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The words before, back to the start of the sentence or an opening parenthesis.
        QStringList words;
        const QStringList before = text.left(m.capturedStart()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = before.size() - 1; i >= 0 && words.size() < 8; --i) {
            QString w = before[i];
            if (w.endsWith(QLatin1Char('.')) || w.endsWith(QLatin1Char(';')) || w.endsWith(QLatin1Char(':'))
                || w.endsWith(QLatin1Char('!')) || w.endsWith(QLatin1Char('?')) || w.endsWith(QLatin1Char(')')))
                break;
            const bool opening = w.startsWith(QLatin1Char('('));
            if (opening)
                w.remove(0, 1);
            words.prepend(w);
            if (opening)
                break;
        }
        // A word that opens a sentence ("The menus ...") names nothing.
        static const QSet<QString> determiners{QStringLiteral("The"), QStringLiteral("A"), QStringLiteral("An"),
                                               QStringLiteral("Its"), QStringLiteral("Each"), QStringLiteral("Every"),
                                               QStringLiteral("This"), QStringLiteral("These"), QStringLiteral("All")};
        while (!words.isEmpty()) {
            QString last = words.last();
            if (last.endsWith(QLatin1Char(',')))
                last.chop(1);
            if (last.isEmpty() || !last.at(0).isUpper() || determiners.contains(last))
                break;
            qsizetype taken = 0;
            for (qsizetype k = std::min<qsizetype>(words.size(), 6); k >= 1 && taken == 0; --k) {
                QStringList name = words.mid(words.size() - k);
                if (name.last().endsWith(QLatin1Char(',')))
                    name.last().chop(1);
                if (known.contains(name.join(QLatin1Char(' '))))
                    taken = k;
            }
            if (taken == 0) {
                unknown << last;
                break;
            }
            words = words.mid(0, words.size() - taken);
            if (!words.isEmpty() && (words.last() == QLatin1String("and") || words.last() == QLatin1String("or")))
                words.removeLast();
            else if (!(words.size() > 0 && words.last().endsWith(QLatin1Char(','))))
                break;
        }
    }
    return unknown;
}

const QString MenuWords = QStringLiteral("menu|menus|submenu|submenus|menu's");
const QString ToolbarWords = QStringLiteral("toolbar|toolbars|toolbar's");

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

TEST(HelpPagesTest, NamesOfMenusAndToolbarsAreCheckedAgainstTheLanguageFile)
{
    const QSet<QString> menus{QStringLiteral("File"), QStringLiteral("Sound"), QStringLiteral("Note"),
                              QStringLiteral("Effects"), QStringLiteral("Options"),
                              QStringLiteral("Play from Marker"), QStringLiteral("Help Language")};
    struct Case {
        const char* html;
        QStringList unknown;
    };
    const Case cases[] = {
        {"<p>Start it from the <b>Sound</b> menu.</p>", {}},
        {"<p>Start it from the Play menu.</p>", {"Play"}},
        {"<p>The Note and Effects menus hold them.</p>", {}},
        {"<p>The Note, Play and Effects menus hold them.</p>", {"Play"}},
        {"<p>The Play and Effects menus hold them.</p>", {"Play"}},
        {"<p>From the Sound menu's Play from Marker submenu.</p>", {}},
        {"<p>From the Sound menu's Play From The Marker submenu.</p>", {"Marker"}},
        {"<p>In the Options menu's Help Language submenu.</p>", {}},
        {"<p>Speed trainer (Sound menu, F9) and the (Tempo menu).</p>", {"Tempo"}},
        {"<p>The menus and the pop-up menu are not names.</p>", {}},
        {"<p>The Play toolbar.</p>", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnknownCitations(QString::fromLatin1(c.html), menus, MenuWords), c.unknown) << c.html;
    EXPECT_EQ(UnknownCitations(QStringLiteral("<p>On the Sound toolbar and the Play toolbar.</p>"),
                               {QStringLiteral("Play")}, ToolbarWords),
              QStringList{QStringLiteral("Sound")});
}

TEST(HelpPagesTest, EnglishHelpNamesOnlyMenusToolbarsAndCommandsOfTheLanguageFile)
{
    const QString html = EnglishHelp();
    const QString language = EnglishLanguage();
    ASSERT_FALSE(html.isEmpty());
    ASSERT_FALSE(language.isEmpty());

    // Menus and submenus are the TBSI_ and TBSMI_ texts, toolbars the TBToolbar_ texts.
    const QSet<QString> menus = LanguageTexts(language, {QStringLiteral("TBSI_"), QStringLiteral("TBSMI_")});
    const QSet<QString> toolbars = LanguageTexts(language, {QStringLiteral("TBToolbar_")});
    for (const char* menu : {"File", "Bar", "Track", "Note", "Effects", "Markers", "Tools", "Sound", "View", "Options",
                             "Help", "Play from Marker", "Help Language", "Import", "Export"})
        EXPECT_TRUE(menus.contains(QLatin1String(menu))) << menu;
    EXPECT_FALSE(menus.contains(QStringLiteral("Play")));
    EXPECT_TRUE(toolbars.contains(QStringLiteral("Play")));

    EXPECT_EQ(UnknownCitations(html, menus, MenuWords), QStringList()) << "menus the language file does not have";
    EXPECT_EQ(UnknownCitations(html, toolbars, ToolbarWords), QStringList()) << "toolbars the language file does not have";
    // The pages do name menus: the check above is not vacuous.
    static const QRegularExpression menuWord(QStringLiteral("\\b(sub)?menu"));
    EXPECT_GE(PlainText(html).count(menuWord), 20);

    // Commands, buttons and pages named in bold are captions of the language file.
    const QSet<QString> texts = LanguageTexts(language);
    static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"), QRegularExpression::DotMatchesEverythingOption);
    int named = 0;
    for (auto it = bold.globalMatch(html); it.hasNext(); ++named) {
        const QString name = Shown(PlainText(it.next().captured(1)));
        EXPECT_TRUE(texts.contains(name)) << name.toStdString();
    }
    EXPECT_GE(named, 30);
}
