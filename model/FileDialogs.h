#pragma once
// The main window's open dialog (OpenDialog_LBT) as the song loader uses it: the loader leaves
// it the folder of the file just read. The main window installs its implementation at start;
// tests install a recording one. With nothing installed the folder is not kept.

#include <QString>

class SongFileDialogs {
public:
    virtual ~SongFileDialogs() = default;

    // OpenDialog_LBT: the folder it starts in next time.
    virtual void SetOpenDialogFolder(const QString& /*folder*/) {}
};

SongFileDialogs& FileDialogs();

// Installs an implementation (not owned); nullptr puts the do-nothing one back.
void InstallFileDialogs(SongFileDialogs* dialogs);
