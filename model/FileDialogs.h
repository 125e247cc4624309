#pragma once
// The main window's song-file dialogs (OpenDialog_LBT, SaveDialog_LBT) as the file routines
// use them. The main window installs its implementation at start; tests install a scripted one.
// With nothing installed the open dialog keeps no folder and the save dialog is cancelled.

#include <QString>

class SongFileDialogs {
public:
    virtual ~SongFileDialogs() = default;

    // OpenDialog_LBT: the folder it starts in next time.
    virtual void SetOpenDialogFolder(const QString& /*folder*/) {}

    // SaveDialog_LBT: preset its file name (may be empty), run it modally; true with the chosen
    // full path in chosen, false when cancelled.
    virtual bool RunSaveDialog(const QString& /*presetName*/, QString& /*chosen*/) { return false; }
};

SongFileDialogs& FileDialogs();

// Installs an implementation (not owned); nullptr puts the do-nothing one back.
void InstallFileDialogs(SongFileDialogs* dialogs);
