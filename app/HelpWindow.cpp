#include "app/HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/Cp1252.h"
#include "settings/HelpFile.h"

TFHelpViewer::TFHelpViewer(const QString& file, int topic, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFHelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(false);
    layout->addWidget(Browser);
    auto* close = new QPushButton(QStringLiteral("OK"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);

    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        Browser->setHtml(Cp1252::decode(f.readAll()));
    setWindowTitle(Browser->documentTitle().isEmpty() ? QStringLiteral("Lyrabellum") : Browser->documentTitle());
    if (topic > 0)
        Browser->scrollToAnchor(QStringLiteral("topic%1").arg(topic));
}

bool ShowHelpFileTopic(const QString& file, int topic, QWidget* parent)
{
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
