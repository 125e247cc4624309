#pragma once
// The web search's logic: the site list of the settings file (section "WebSearch", keys
// "Site1", "Site2", ..., each "name|template" with "%s" where the text goes), the address of a
// search with the text percent-encoded and only http and https addresses accepted, and the
// downloaded site list ("[searchweblist]" then one site a line) that replaces the section.
// The download itself runs asynchronously over HTTPS from the server of the setting
// "SiteListServer" (section "WebSearchServer"), with a time-out and a size cap.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

class IniFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct TWebSite {
    QString Name;
    QString Template;
    bool operator==(const TWebSite&) const = default;
};

namespace WebSearch {

constexpr int MaxSites = 1000;
constexpr int MaxTemplateLength = 2000;
constexpr int MaxListText = 50000;
constexpr qint64 MaxDownloadBytes = 1024 * 1024;
constexpr int DownloadTimeoutMs = 15000;
inline const char* const ListPath = "/LBOnline/searchweblist";
inline const char* const DefaultServer = "https://lyrabellum.org";

std::vector<TWebSite> LoadSites(const IniFile& settings);
// The address of a search: every "%s" (any case) replaced by the text, percent-encoded. Empty
// with `error` set when the result is not an http or https address.
QUrl SearchUrl(const QString& templ, const QString& text, QString* error = nullptr);
// The lines of a downloaded list (Windows-1252, lines ending in CR LF or LF); nothing when the
// body lacks the marker line or lists no site.
std::optional<QStringList> ParseSiteList(const QByteArray& body);
// Replaces the section with the lines (empty ones too); the number written, or nothing when the
// settings file could not be written (the file keeps the old list; settings.LastError() says why).
std::optional<int> WriteSites(IniFile& settings, const QStringList& lines);
// The list's address on a server: HTTPS, or HTTP to this machine alone (tests).
std::optional<QUrl> ListUrl(const QString& server);

} // namespace WebSearch

// One download of the site list; Finished comes once, on the window's thread.
class SiteListDownload : public QObject {
    Q_OBJECT

public:
    explicit SiteListDownload(QObject* parent = nullptr);
    ~SiteListDownload() override;
    // False (with Finished not sent) when the address is refused.
    bool Start(const QUrl& url, int timeoutMs = WebSearch::DownloadTimeoutMs,
               qint64 maxBytes = WebSearch::MaxDownloadBytes);
    bool Running() const { return reply_ != nullptr; }

signals:
    void Finished(bool ok, const QByteArray& body, const QString& error);

private:
    void Done(bool ok, const QString& error);

    QNetworkAccessManager* manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer* timer_;
    QByteArray body_;
    qint64 maxBytes_ = 0;
};
