#pragma once
// The web search dialog TFSearchOnWeb: a text, a site of the settings file's list, and the
// search opened in the user's browser; the site list can be replaced by one downloaded from the
// program's server without blocking the window.

#include <QDialog>
#include <functional>
#include <vector>

#include "tools/WebSearch.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFSearchOnWeb : public QDialog {
    Q_OBJECT

public:
    explicit TFSearchOnWeb(QWidget* parent = nullptr);

    // Opens an address (the system's browser by default).
    std::function<bool(const QUrl&)> OpenUrl;
    // The settings file (the program's own by default).
    QString SettingsPath;

    void LoadList();            // FormActivate's list
    void Search();              // BT_SearchClick
    void Refresh();             // BT_RefreshClick (asynchronous)
    QLineEdit* SearchField() const { return edSearch_; }
    QComboBox* Sites() const { return siteListe_; }
    const std::vector<TWebSite>& SiteList() const { return sites_; }
    bool Downloading() const;

signals:
    void RefreshDone(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DownloadFinished(bool ok, const QByteArray& body, const QString& error);

    QLineEdit* edSearch_ = nullptr;
    QComboBox* siteListe_ = nullptr;
    QPushButton* btSearch_ = nullptr;
    QPushButton* btRefresh_ = nullptr;
    QPushButton* btClose_ = nullptr;
    QLabel* labSearch_ = nullptr;
    QLabel* labSearch2_ = nullptr;
    QLabel* labOn_ = nullptr;
    std::vector<TWebSite> sites_;
    SiteListDownload* download_ = nullptr;
    QString confirmation_;
    QString emptyError_;
    QString downloadError_;
};
