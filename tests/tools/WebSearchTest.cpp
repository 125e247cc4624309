// The web search: site templates with one and two "%s", the text percent-encoded into the
// address, only http and https addresses opened, and the site list downloaded from a local
// server started by the test (CR LF or LF lines in Windows-1252, the empty last entry, a body
// without the marker or without sites, a list too large, a server that never answers, a server
// setting that is not https).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/IniFile.h"
#include "settings/AppMessageBox.h"
#include "tools/TFSearchOnWeb.h"
#include "tools/WebSearch.h"

namespace {

// Each case pairs a template, the typed text and the fully encoded address expected; the second
// case shows that the text fills both "%s" and "%S", so its slash becomes %2F in both places
// instead of adding a path segment.
TEST(WebSearchUrl, TemplatesAndEncoding)
{
    struct Case {
        const char* templ;
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        {"https://example.org/search?q=%s", "Smoke on the Water", "https://example.org/search?q=Smoke%20on%20the%20Water"},
        {"https://example.org/%s/tabs?artist=%S", "AC/DC", "https://example.org/AC%2FDC/tabs?artist=AC%2FDC"},
        {"http://example.org/?q=%s", "a&b=c#d", "http://example.org/?q=a%26b%3Dc%23d"},
        {"https://example.org/?q=%s", QT_TRANSLATE_NOOP("", "caf\xc3\xa9"), "https://example.org/?q=caf%C3%A9"},
    };
    // The template goes into the failure message, so a failing case names itself.
    for (const Case& c : cases) {
        const QUrl url = WebSearch::SearchUrl(QString::fromUtf8(c.templ), QString::fromUtf8(c.text));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url)) << c.templ;
    }
    // Each refused template (local file, script, ftp, a bare placeholder, mail) must give an empty
    // address and a non-empty error text; a bare "%s" is refused because the template brings no
    // scheme of its own.
    for (const char* refused : {"file:///etc/passwd?%s", "javascript:alert('%s')", "ftp://example.org/%s", "%s",
                                "mailto:me@example.org?subject=%s"}) {
        QString error;
        EXPECT_TRUE(WebSearch::SearchUrl(QString::fromLatin1(refused), QStringLiteral("x"), &error).isEmpty()) << refused;
        EXPECT_FALSE(error.isEmpty()) << refused;
    }
    // Typed text cannot change the scheme or the host.
    EXPECT_EQ(WebSearch::SearchUrl(QStringLiteral("%s"), QStringLiteral("https://evil.example/")).toString(), QString());
    // Left unencoded, an "@" after the host would turn "example.org" into user info; the host
    // staying example.org shows the text is encoded before the address is parsed.
    EXPECT_EQ(WebSearch::SearchUrl(QStringLiteral("https://example.org/%s"), QStringLiteral("@evil.example")).host(),
              QStringLiteral("example.org"));
}

TEST(WebSearchList, MarkerLinesAndTheEmptyLastEntry)
{
    struct Case {
        const char* what;
        QByteArray body;
        // nullopt when the whole body must be rejected; otherwise the exact lines after the
        // marker, with a trailing empty string whenever the body ends with a line break.
        std::optional<QStringList> lines;
    };
    const QStringList two{"A|https://a/%s", "B|https://b/%s"};
    const Case cases[] = {
        {"CR LF", "[searchweblist]\r\nA|https://a/%s\r\nB|https://b/%s", two},
        {"LF", "[searchweblist]\nA|https://a/%s\nB|https://b/%s", two},
        {"mixed", "[searchweblist]\nA|https://a/%s\r\nB|https://b/%s\n", QStringList{two[0], two[1], ""}},
        {"empty last entry", "[searchweblist]\r\nA|https://a/%s\r\n", QStringList{"A|https://a/%s", ""}},
        {"Windows-1252", "[searchweblist]\nCaf\xe9 \x80|https://c/%s",
         QStringList{QString::fromUtf8("Caf\u00e9 \u20ac|https://c/%s")}},
        {"no marker", "<html>moved</html>\nA|https://a/%s", std::nullopt},
        {"marker alone", "[searchweblist]", std::nullopt},
        {"marker, no sites (CR LF)", "[searchweblist]\r\n", std::nullopt},
        {"marker, no sites (LF)", "[searchweblist]\n", std::nullopt},
        {"marker, empty first entry", "[searchweblist]\n\nA|https://a/%s", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebSearch::ParseSiteList(c.body), c.lines) << c.what;

    // The second half writes a parsed list into a settings file that already holds two older
    // sites.
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("Lyra400.ini")));
    ini.WriteString(QStringLiteral("WebSearch"), QStringLiteral("Site1"), QStringLiteral("Old|https://old/%s"));
    ini.WriteString(QStringLiteral("WebSearch"), QStringLiteral("Site2"), QStringLiteral("Older|https://older/%s"));
    // WriteSites counts both entries, the empty one included. LoadSites returns only "A", so Site2
    // no longer yields the older site. Site3 was never written and must not exist.
    EXPECT_EQ(WebSearch::WriteSites(ini, {"A|https://a/%s", ""}), std::optional<int>(2));
    const std::vector<TWebSite> sites = WebSearch::LoadSites(ini);
    EXPECT_EQ(sites, (std::vector<TWebSite>{{"A", "https://a/%s"}})) << "the list stops before the empty entry";
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("WebSearch"), QStringLiteral("Site3")));

    // ListUrl appends /LBOnline/searchweblist to the server setting. Plain http is accepted only
    // for the loopback address, which lets the local test server work. Other hosts need https, and
    // other schemes give no address at all.
    EXPECT_EQ(WebSearch::ListUrl(QStringLiteral("https://lyrabellum.org"))->toString(),
              QStringLiteral("https://lyrabellum.org/LBOnline/searchweblist"));
    EXPECT_TRUE(WebSearch::ListUrl(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_FALSE(WebSearch::ListUrl(QStringLiteral("http://lyrabellum.org"))) << "plain HTTP only to this machine";
    EXPECT_FALSE(WebSearch::ListUrl(QStringLiteral("ftp://127.0.0.1")));
}

// A one-request HTTP server on the loopback address: answers with `body`, or never answers.
class ListServer : public QObject {
public:
    explicit ListServer(QByteArray body, bool silent = false) : body_(std::move(body)), silent_(silent)
    {
        // Port 0 lets the system choose a free port; Url() reads it back through serverPort.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            // Data may arrive in pieces, so the request is accumulated and answered only once the
            // blank line ending the headers has come. In silent mode the server keeps reading and
            // never replies, which drives the time-out case.
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                request_ += s->readAll();
                if (!request_.contains("\r\n\r\n") || silent_)
                    return;
                // Content-Length equal to the body size tells the client where the body ends;
                // "Connection: close" and disconnectFromHost end the exchange after this single
                // answer.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                         + QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                s->disconnectFromHost();
            });
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // Every byte received on every connection, so a test can check the request line.
    const QByteArray& Request() const { return request_; }

private:
    QTcpServer server_;
    QByteArray body_;
    bool silent_;
    QByteArray request_;
};

// Each test gets a fresh temporary folder and a settings file with two sites, one https and one
// file address. A test can then see whether a refresh replaced them and whether a search refuses
// the file scheme.
struct SearchDialog : ::testing::Test {
    QTemporaryDir dir;
    QString settings;
    void SetUp() override
    {
        settings = dir.filePath(QStringLiteral("Lyra400.ini"));
        IniFile ini(settings);
        ini.WriteString(QStringLiteral("WebSearch"), QStringLiteral("Site1"), QStringLiteral("Tabs|https://tabs.example/?q=%s"));
        ini.WriteString(QStringLiteral("WebSearch"), QStringLiteral("Site2"), QStringLiteral("Bad|file:///tmp/%s"));
    }
    // Stores the list server address in the settings file that the window reads when it refreshes.
    void Serve(const QString& url)
    {
        IniFile ini(settings);
        ini.WriteString(QStringLiteral("WebSearchServer"), QStringLiteral("SiteListServer"), url);
    }
    // Runs a refresh and waits for it without blocking the event loop.
    bool Refresh(TFSearchOnWeb& w)
    {
        QEventLoop loop;
        bool done = false;
        bool ok = false;
        QObject::connect(&w, &TFSearchOnWeb::RefreshDone, &loop, [&](bool result) {
            done = true;
            ok = result;
            loop.quit();
        });
        // The handler is connected before Refresh runs, so a result emitted at once (for example a
        // refused server setting) is still caught. Then done is already true and the loop is
        // skipped, since exec would otherwise wait for a quit that has already happened.
        w.Refresh();
        if (!done) {
            // The ten-second timer only bounds the wait; if it fires, done stays false and the
            // refresh counts as failed.
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done && ok;
    }
};

TEST_F(SearchDialog, SearchOpensTheEncodedAddressAndRefusesOtherSchemes)
{
    MessageBoxScript boxes;
    TFSearchOnWeb w;
    w.SettingsPath = settings;
    std::vector<QUrl> opened;
    // Search addresses are recorded here instead of being opened in a browser.
    w.OpenUrl = [&](const QUrl& u) { opened.push_back(u); return true; };
    w.LoadList();
    // Both stored sites are listed, the file one too; the refusal happens only when searching.
    ASSERT_EQ(w.Sites()->count(), 2);
    // Text of only spaces counts as empty: one message box, nothing opened.
    w.SearchField()->setText(QStringLiteral("  "));
    w.Search();
    ASSERT_EQ(boxes.Shown().size(), 1u) << "an empty search is an error";
    w.SearchField()->setText(QStringLiteral("Stairway to Heaven"));
    w.Search();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), QStringLiteral("https://tabs.example/?q=Stairway%20to%20Heaven"));
    // Index 1 is the file template, so this search shows the second box and opens nothing.
    w.Sites()->setCurrentIndex(1);
    w.Search();
    EXPECT_EQ(opened.size(), 1u) << "a file address is not opened";
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(SearchDialog, TheDownloadedListReplacesTheSection)
{
    // A two-placeholder template, and a body ending in CR LF, so the parser yields a third, empty
    // entry.
    ListServer server("[searchweblist]\r\nOne|https://one.example/%s\r\nTwo|https://two.example/?a=%s&b=%s\r\n");
    Serve(server.Url());
    MessageBoxScript boxes;
    TFSearchOnWeb w;
    w.SettingsPath = settings;
    ASSERT_TRUE(Refresh(w));
    EXPECT_TRUE(server.Request().startsWith("GET /LBOnline/searchweblist HTTP/1.1"));
    EXPECT_EQ(w.SiteList(), (std::vector<TWebSite>{{"One", "https://one.example/%s"}, {"Two", "https://two.example/?a=%s&b=%s"}}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The confirmation reports three entries written, although SiteList holds only the two real
    // sites.
    EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("3"))) << "the confirmation counts the empty last entry";
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Information);
}

// A settings file that cannot be written: the update reports the failure, the file and the
// list shown keep the old sites, and no confirmation claims an update.
TEST_F(SearchDialog, AnUnwritableSettingsFileIsReportedAndChangesNothing)
{
    // Both permissions are kept so each case can restore them, which lets the file be read back
    // and the next case start writable.
    const QFileDevice::Permissions writable = QFile::permissions(settings);
    const QFileDevice::Permissions folderWritable = QFile::permissions(dir.path());
    struct Case {
        const char* what;
        std::function<void()> lock;
    };
    // Either the file itself is read-only, or the folder loses write permission but stays
    // searchable, so the file can still be opened for reading.
    const Case cases[] = {
        {"read-only file", [&] { QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::ReadGroup); }},
        {"read-only folder",
         [&] {
             QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                   | QFileDevice::ExeGroup);
         }},
    };
    for (const Case& c : cases) {
        ListServer list("[searchweblist]\r\nOne|https://one.example/%s\r\nTwo|https://two.example/%s\r\n");
        Serve(list.Url());
        c.lock();
        MessageBoxScript boxes;
        TFSearchOnWeb w;
        w.SettingsPath = settings;
        // Loading first puts the old sites in the list, so the checks below show the failed
        // refresh left them there.
        w.LoadList();
        EXPECT_FALSE(Refresh(w)) << c.what;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error) << c.what;
        // The error names the settings file that could not be written.
        EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("Lyra400.ini"))) << c.what;
        EXPECT_EQ(w.SiteList(), (std::vector<TWebSite>{{"Tabs", "https://tabs.example/?q=%s"}, {"Bad", "file:///tmp/%s"}}))
            << c.what;
        EXPECT_EQ(w.Sites()->count(), 2) << c.what;
        QFile::setPermissions(settings, writable);
        QFile::setPermissions(dir.path(), folderWritable);
        QFile after(settings);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        const QByteArray bytes = after.readAll();
        // The server setting was written before the lock; the sites are untouched.
        EXPECT_TRUE(bytes.contains("Site1=Tabs|https://tabs.example/?q=%s")) << c.what;
        EXPECT_FALSE(bytes.contains("one.example")) << c.what;
    }
}

TEST_F(SearchDialog, BadBodiesLargeListsSilentServersAndPlainHttpLeaveTheListAlone)
{
    ListServer html("<html>no list here</html>");
    // Two megabytes of filler after the marker, the "too large" case the download must refuse.
    ListServer huge("[searchweblist]\r\n" + QByteArray(2 * 1024 * 1024, 'x'));
    // Not in the table; this server is used only by the time-out check at the end.
    ListServer silent("", true);
    ListServer empty("[searchweblist]\n");
    struct Case {
        const char* what;
        QString server;
    };
    // The "plain http elsewhere" address is refused before any connection is made. Port 1 on the
    // loopback address is expected to have no listener, so that connection fails.
    const Case cases[] = {{"no marker", html.Url()},
                          {"too large", huge.Url()},
                          {"marker but no sites", empty.Url()},
                          {"plain http elsewhere", QStringLiteral("http://lyrabellum.org")},
                          {"nothing listening", QStringLiteral("http://127.0.0.1:1")}};
    for (const Case& c : cases) {
        Serve(c.server);
        MessageBoxScript boxes;
        TFSearchOnWeb w;
        w.SettingsPath = settings;
        EXPECT_FALSE(Refresh(w)) << c.what;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error) << c.what;
        // LoadList reads the settings file again, so a count of 2 shows the stored file is
        // unchanged, not just the widget.
        w.LoadList();
        EXPECT_EQ(w.Sites()->count(), 2) << c.what << ": the stored list stays";
    }
    // A server that never answers runs into the time-out; the window's loop kept running.
    SiteListDownload download;
    QEventLoop loop;
    int finished = 0;
    bool ok = true;
    QString error;
    QObject::connect(&download, &SiteListDownload::Finished, &loop, [&](bool result, const QByteArray&, const QString& why) {
        ++finished;
        ok = result;
        error = why;
        loop.quit();
    });
    // A time-out of 300, well inside the five-second guard below; Start reports whether the
    // download began.
    ASSERT_TRUE(download.Start(QUrl(silent.Url() + QStringLiteral("/LBOnline/searchweblist")), 300));
    int ticks = 0;
    // Ticks every 20 ms while waiting. More than five ticks means the event loop kept running
    // during the download.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // Finished fires exactly once, with failure and the text "time-out".
    ASSERT_EQ(finished, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("time-out"));
    EXPECT_GT(ticks, 5) << "the download does not block";
}

} // namespace
