#pragma once
// What the main window's song-file dialogs share: the folder the open dialog (OpenDialog_LBT)
// starts in next, as the song loader leaves it, and the dialogs' filters in Qt's form.

#include <QString>
#include <QStringList>

class QWidget;

#include "model/FileDialogs.h"

// The folder the main window's open dialog (OpenDialog_LBT) starts in next, as the song loader
// leaves it.
class TSongFileDialogs : public SongFileDialogs {
public:
    void SetOpenDialogFolder(const QString& folder) override;

    QString OpenFolder;
};

TSongFileDialogs& MainFileDialogs();

// Qt name filters for a filter in the form "Text (*.a;*.b)|*.a;*.b|Text 2|*.*".
QStringList QtNameFilters(const QString& filter);

// One file dialog of the main window: its object name, title and filter ("Text|*.a|..."), the
// folder it starts in and, for a save dialog, the extension a bare name gets and the name proposed.
struct MainFileDialogRequest {
    QString Name;
    QString Title;
    QString Filter;
    QString StartFolder;
    QString Proposed;
    QString Suffix;
    bool Save = false;
};

// Shows the dialog; on a choice sets chosen, remembers its folder in lastFolder and returns true.
bool RunMainFileDialog(QWidget* parent, const MainFileDialogRequest& request, QString& lastFolder, QString& chosen);
