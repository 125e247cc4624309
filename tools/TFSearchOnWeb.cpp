/*
 * Runs the web search dialog. The constructor builds the widgets with English texts that the
 * language file may replace, and each show reloads the site combo from the settings file at
 * SettingsPath. Search gives the chosen site's template and the typed text to
 * WebSearch::SearchUrl, then passes the address to OpenUrl. Refresh starts a SiteListDownload
 * whose Finished signal comes back to DownloadFinished, which parses the body, writes the sites to
 * the settings file, reloads the list and emits RefreshDone on every path.
 */
#include "tools/TFSearchOnWeb.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/IniFile.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBoxLayout.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

TFSearchOnWeb::TFSearchOnWeb(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFSearchOnWeb"));
    setWindowTitle(QStringLiteral("Search on the Web"));
    SettingsPath = SettingsFileName();
    // OpenUrl is a replaceable function that Search calls only when it is set, so swapping or
    // clearing it redirects or stops the browser launch.
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    auto* grid = new QGridLayout(this);
    labSearch_ = new QLabel(QStringLiteral("Search:"), this);
    edSearch_ = new QLineEdit(this);
    edSearch_->setObjectName(QStringLiteral("Ed_Search"));
    labSearch2_ = new QLabel(QStringLiteral("(for example a song title or an artist)"), this);
    labOn_ = new QLabel(QStringLiteral("on:"), this);
    siteListe_ = new QComboBox(this);
    siteListe_->setObjectName(QStringLiteral("SiteListe"));
    btSearch_ = new QPushButton(QStringLiteral("Search!"), this);
    btSearch_->setObjectName(QStringLiteral("BT_Search"));
    // Default button, so Enter in the search field runs Search.
    btSearch_->setDefault(true);
    btRefresh_ = new QPushButton(QStringLiteral("Update Site List from the Web"), this);
    btRefresh_->setObjectName(QStringLiteral("BT_Refresh"));
    btClose_ = new QPushButton(QStringLiteral("&Close"), this);
    btClose_->setObjectName(QStringLiteral("BT_Close"));
    grid->addWidget(labSearch_, 0, 0);
    grid->addWidget(edSearch_, 0, 1);
    grid->addWidget(labSearch2_, 1, 1);
    grid->addWidget(labOn_, 2, 0);
    grid->addWidget(siteListe_, 2, 1);
    grid->addWidget(btSearch_, 0, 2);
    auto* row = new QHBoxLayout;
    row->addWidget(btRefresh_);
    row->addStretch(1);
    row->addWidget(btClose_);
    grid->addLayout(row, 3, 0, 1, 3);
    connect(btSearch_, &QPushButton::clicked, this, [this] { Search(); });
    connect(btRefresh_, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(btClose_, &QPushButton::clicked, this, [this] { accept(); });

    // English defaults that the language section below overrides only when found; the confirmation
    // keeps a %s that DownloadFinished replaces with the number of sites written.
    confirmation_ = QStringLiteral("The site list has been updated: %s sites.");
    emptyError_ = QStringLiteral("Please type the text to search for.");
    downloadError_ = QStringLiteral("The site list could not be downloaded.");
    LanguageSection dlg(QStringLiteral("DLG_000"));
    // Close takes the shared caption only when the entry exists and is non-empty; otherwise the
    // English text stays.
    if (dlg.found() && !dlg.text(7).isEmpty())
        btClose_->setText(dlg.text(7));
    LanguageSection s(QStringLiteral("DLG400_SEARCHONWEB_000"));
    if (s.found()) {
        setWindowTitle(s.text(1));
        labSearch_->setText(s.text(2));
        labSearch2_->setText(s.text(3));
        labOn_->setText(s.text(4));
        btSearch_->setText(s.text(5));
        btRefresh_->setText(s.text(6));
        confirmation_ = s.text(7);
        emptyError_ = s.text(8);
        downloadError_ = s.text(9);
    }
    // A fresh set of used letters, so here only the Close button gets an automatic shortcut.
    QString used;
    btClose_->setText(AddAutoShortcut(btClose_->text(), used));
}

void TFSearchOnWeb::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is read again on every show, so sites written by a refresh appear the next time the
    // dialog opens.
    LoadList();
    edSearch_->setFocus();
}

void TFSearchOnWeb::LoadList()
{
    const IniFile settings(SettingsPath);
    sites_ = WebSearch::LoadSites(settings);
    siteListe_->clear();
    for (const TWebSite& site : sites_)
        siteListe_->addItem(site.Name);
    if (!sites_.empty())
        siteListe_->setCurrentIndex(0);
}

void TFSearchOnWeb::Search()
{
    // Text made only of spaces counts as empty; the error is shown and focus goes back to the
    // field.
    if (edSearch_->text().trimmed().isEmpty()) {
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), emptyError_, MI_Error, MB_OK, MD_OK);
        edSearch_->setFocus();
        return;
    }
    const int i = siteListe_->currentIndex();
    // Covers an empty list (index -1) and a combo that no longer matches sites_.
    if (i < 0 || i >= int(sites_.size()))
        return;
    QString refused;
    const QUrl url = WebSearch::SearchUrl(sites_[std::size_t(i)].Template, edSearch_->text(), &refused);
    // An empty URL means SearchUrl refused the address; refused holds the rejected text, which is
    // shown after the message.
    if (url.isEmpty()) {
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")),
                      QStringLiteral("Only web addresses (http, https) are opened:\n") + refused, MI_Error, MB_OK, MD_OK);
        return;
    }
    if (OpenUrl)
        OpenUrl(url);
}

bool TFSearchOnWeb::Downloading() const
{
    return download_ && download_->Running();
}

void TFSearchOnWeb::Refresh()
{
    // A click while a download runs is ignored, so only one request is in flight.
    if (Downloading())
        return;
    const IniFile settings(SettingsPath);
    const QString server = settings.ReadString(QStringLiteral("WebSearchServer"), QStringLiteral("SiteListServer"),
                                               QString::fromLatin1(WebSearch::DefaultServer));
    const std::optional<QUrl> url = WebSearch::ListUrl(server);
    // The downloader and its connection are made once and then reused, so later refreshes do not
    // connect Finished twice.
    if (!download_) {
        download_ = new SiteListDownload(this);
        connect(download_, &SiteListDownload::Finished, this,
                [this](bool ok, const QByteArray& body, const QString& error) { DownloadFinished(ok, body, error); });
    }
    // A missing URL or a refused start goes straight to DownloadFinished, which re-enables the
    // button and reports the error; the button is disabled only once a download has really
    // started.
    if (!url || !download_->Start(*url)) {
        DownloadFinished(false, QByteArray(), QStringLiteral("the server setting is not an https address: ") + server);
        return;
    }
    btRefresh_->setEnabled(false);
}

void TFSearchOnWeb::DownloadFinished(bool ok, const QByteArray& body, const QString& error)
{
    btRefresh_->setEnabled(true);
    // A failed download skips parsing, and a body that ParseSiteList rejects takes the same error
    // path.
    const std::optional<QStringList> lines = ok ? WebSearch::ParseSiteList(body) : std::nullopt;
    if (!lines) {
        QString text = downloadError_;
        if (!error.isEmpty())
            text += QStringLiteral("\n(") + error + QStringLiteral(")");
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK);
        emit RefreshDone(false);
        return;
    }
    IniFile settings(SettingsPath);
    const std::optional<int> written = WebSearch::WriteSites(settings, *lines);
    if (!written) {
        // The settings file keeps its list, and so does the dialog.
        ReportSettingsWriteError(settings.LastError());
        emit RefreshDone(false);
        return;
    }
    // Reloading from the settings file keeps the combo equal to what was written; for example, 12
    // sites written turns "%s sites" into "12 sites".
    LoadList();
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")),
                  ReplaceFirst(confirmation_, QStringLiteral("%s"), QString::number(*written)), MI_Information, MB_OK, MD_OK);
    emit RefreshDone(true);
}
