/*
 * Shows a help file in a non-modal dialog that deletes itself when closed. The constructor reads
 * the whole file once, decoding it as Windows-1252, into html_. ShowTopic then picks the topic's
 * page out of that text, and "#topicN" links in the page call it again.
 */
#include "app/HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Cp1252.h"
#include "settings/HelpFile.h"

TFHelpViewer::TFHelpViewer(const QString& file, int topic, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFHelpViewer"));
    // ShowHelpFileTopic creates the viewer with new and keeps no pointer to it, so closing is what
    // frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(false);
    // The browser follows no link by itself; only anchorClicked decides what a click does.
    Browser->setOpenLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QString fragment = url.fragment();
        // For example "#topic12" has the fragment "topic12"; mid(5) gives "12", which opens topic
        // 12. A fragment with no number after "topic" converts to 0, the contents.
        if (fragment.startsWith(QLatin1String("topic")))
            ShowTopic(fragment.mid(5).toInt());
    });
    layout->addWidget(Browser);
    auto* close = new QPushButton(QStringLiteral("OK"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);

    QFile f(file);
    // When the file cannot be read, html_ stays empty and the viewer shows a blank page.
    if (f.open(QIODevice::ReadOnly))
        html_ = Cp1252::decode(f.readAll());
    ShowTopic(topic);
}

void TFHelpViewer::ShowTopic(int topic)
{
    const QString page = HelpTopicPage(html_, topic);
    // A file without pages is shown whole, at the topic's anchor when it has one.
    Browser->setHtml(page.isEmpty() ? html_ : page);
    // A topic missing from the file is recorded as 0.
    topic_ = HelpTopics(html_).contains(topic) ? topic : 0;
    if (page.isEmpty() && topic > 0)
        Browser->scrollToAnchor(QStringLiteral("topic%1").arg(topic));
    setWindowTitle(Browser->documentTitle().isEmpty() ? QStringLiteral("Lyrabellum") : Browser->documentTitle());
}

bool ShowHelpFileTopic(const QString& file, int topic, QWidget* parent)
{
    // The file is checked and opened before any viewer exists, so a failure shows nothing and
    // returns false.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    auto* viewer = new TFHelpViewer(file, topic, parent);
    viewer->show();
    viewer->raise();
    return true;
}

bool ShowHelpTopic(int topic, QWidget* parent)
{
    return ShowHelpFileTopic(ApplicationHelpFile, topic, parent);
}
