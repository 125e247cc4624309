#pragma once
// The help viewer: the help files of the "hlp/" folder are the program's own short pages
// (HTML text cut into one page per help context, settings/HelpFile.h). Opening a topic shows
// that page when the file exists; the links between pages ("#topicN") change the page;
// otherwise nothing happens.

#include <QDialog>
#include <QString>

class QTextBrowser;

class TFHelpViewer : public QDialog {
    Q_OBJECT

public:
    TFHelpViewer(const QString& file, int topic, QWidget* parent = nullptr);

    QTextBrowser* Browser = nullptr;

    // Shows the page of a topic (the contents for an unknown one).
    void ShowTopic(int topic);
    int Topic() const { return topic_; }

private:
    QString html_;
    int topic_ = 0;
};

// Shows the topic (0: the contents) of a help file; false, showing nothing, when the file does
// not exist or cannot be read.
bool ShowHelpFileTopic(const QString& file, int topic, QWidget* parent = nullptr);
// The same with the application's help file (ApplicationHelpFile).
bool ShowHelpTopic(int topic, QWidget* parent = nullptr);
