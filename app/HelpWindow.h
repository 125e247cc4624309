#pragma once
// The help viewer: the help files of the "hlp/" folder are the program's own short pages
// (HTML text with one anchor "topicN" per help context). Opening a topic shows the page of the
// file at that anchor when the file exists; otherwise nothing happens.

#include <QDialog>
#include <QString>

class QTextBrowser;

class TFHelpViewer : public QDialog {
    Q_OBJECT

public:
    TFHelpViewer(const QString& file, int topic, QWidget* parent = nullptr);

    QTextBrowser* Browser = nullptr;
};

// Shows the topic (0: the contents) of a help file; false, showing nothing, when the file does
// not exist or cannot be read.
bool ShowHelpFileTopic(const QString& file, int topic, QWidget* parent = nullptr);
// The same with the application's help file (ApplicationHelpFile).
bool ShowHelpTopic(int topic, QWidget* parent = nullptr);
