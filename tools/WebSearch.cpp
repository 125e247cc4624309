/*
 * Reads and writes the site list in the settings, builds search and list addresses, and downloads
 * the list. LoadSites and WriteSites share the "SiteN" keys, and ParseSiteList turns a downloaded
 * body into the lines WriteSites stores. SiteListDownload runs one request at a time; Done ends it
 * on success, error, time-out or size cap, and emits Finished.
 */
#include "tools/WebSearch.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/IniFile.h"

namespace WebSearch {

std::vector<TWebSite> LoadSites(const IniFile& settings)
{
    std::vector<TWebSite> sites;
    for (int n = 1; n <= MaxSites; ++n) {
        const QString value = settings.ReadString(QStringLiteral("WebSearch"), QStringLiteral("Site%1").arg(n));
        // Stops at the first missing or empty key, so a gap hides every later site; at most 1000
        // are read.
        if (value.isEmpty())
            break;
        const int bar = value.indexOf(QLatin1Char('|'));
        TWebSite site;
        // Without "|" the whole value is the name and the template is empty; the template keeps at
        // most 2000 characters.
        site.Name = bar < 0 ? value : value.left(bar);
        site.Template = bar < 0 ? QString() : value.mid(bar + 1, MaxTemplateLength);
        sites.push_back(site);
    }
    return sites;
}

QUrl SearchUrl(const QString& templ, const QString& text, QString* error)
{
    // Encoding first keeps the text from adding address syntax: "a b&c" goes in as "a%20b%26c".
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
    QString address = templ;
    address.replace(QRegularExpression(QStringLiteral("%s"), QRegularExpression::CaseInsensitiveOption), encoded);
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        // The error receives the address after substitution.
        if (error)
            *error = address;
        return QUrl();
    }
    return url;
}

std::optional<QStringList> ParseSiteList(const QByteArray& body)
{
    if (!body.startsWith("[searchweblist]"))
        return std::nullopt;
    const qsizetype eol = body.indexOf('\n');
    if (eol < 0)
        return std::nullopt;
    const qsizetype start = eol + 1;
    // At most MaxListText bytes after the marker line are decoded; the rest is dropped.
    const QString text = Cp1252::decode(body.constData() + start, std::min<qsizetype>(body.size() - start, MaxListText));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The sites are read up to the first empty entry: a list starting with one has none.
    if (lines.front().isEmpty())
        return std::nullopt;
    return lines;
}

std::optional<int> WriteSites(IniFile& settings, const QStringList& lines)
{
    settings.BeginUpdate();
    settings.EraseSection(QStringLiteral("WebSearch"));
    int n = 0;
    for (const QString& line : lines)
        settings.WriteString(QStringLiteral("WebSearch"), QStringLiteral("Site%1").arg(++n), line);
    // The changes are committed only at EndUpdate; on failure nothing is returned.
    if (!settings.EndUpdate())
        return std::nullopt;
    return n;
}

std::optional<QUrl> ListUrl(const QString& server)
{
    QUrl url(server.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QHostAddress host(url.host());
    const bool local = url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
    // Plain HTTP only to "localhost" or a loopback IP; any other scheme is refused.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && local))
        return std::nullopt;
    // The path is replaced; host and port stay.
    url.setPath(QString::fromLatin1(ListPath));
    return url;
}

} // namespace WebSearch

SiteListDownload::SiteListDownload(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Done(false, QStringLiteral("time-out")); });
}

SiteListDownload::~SiteListDownload()
{
    if (reply_) {
        // Disconnected before abort, so the reply's signals cannot reach this object while it is
        // destroyed.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

bool SiteListDownload::Start(const QUrl& url, int timeoutMs, qint64 maxBytes)
{
    // A running download makes Start refuse.
    if (reply_)
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    body_.clear();
    maxBytes_ = maxBytes;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/plain, text/html, */*");
    // Redirects are followed only when not less secure, so never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        body_ += reply_->readAll();
        // Past the cap the download ends at once, before the rest arrives.
        if (body_.size() > maxBytes_)
            Done(false, QStringLiteral("the list is too large"));
    });
    connect(reply_, &QNetworkReply::finished, this, [this] {
        if (!reply_)
            return;
        body_ += reply_->readAll();
        if (reply_->error() != QNetworkReply::NoError)
            Done(false, reply_->errorString());
        else if (body_.size() > maxBytes_)
            Done(false, QStringLiteral("the list is too large"));
        else
            Done(true, QString());
    });
    // The timer covers the whole download, not each read.
    timer_->start(timeoutMs);
    return true;
}

void SiteListDownload::Done(bool ok, const QString& error)
{
    // A second end, such as a time-out after a cap, is ignored.
    if (!reply_)
        return;
    timer_->stop();
    QNetworkReply* reply = reply_;
    // reply_ is cleared before abort, so Running() is false and any re-entry returns early.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    // A failure passes an empty body.
    const QByteArray body = ok ? body_ : QByteArray();
    body_.clear();
    // Emitted last, so receivers may start a new download.
    emit Finished(ok, body, error);
}
