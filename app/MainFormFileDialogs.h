#pragma once
// What the main window's song-file dialogs share: the folder the open dialog (OpenDialog_LBT)
// starts in next, as the song loader leaves it, and the dialogs' filters in Qt's form.

#include <QString>
#include <QStringList>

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
