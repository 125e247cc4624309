#pragma once
// The main window's picture and sound exports and its song browser: Fichier_Export_WAVE,
// Fichier_Export_BMP and Fichier_Parcourir, over the window's save dialogs (Qt's dialogs with
// the texts of the language file). Each entry point works on the current song and can be called
// from any launcher.

class TMainForm;
class QString;
class QWidget;

// Runs a save dialog named dialog (its object name) titled caption (empty: the dialog's own
// title), with one filter in the
// form "Text (*.ext)|*.ext", the extension added to a name typed without one, starting in
// folder (when not empty, else the folder last used) with the proposed name: true with the
// chosen path.
bool RunExportSaveDialog(QWidget* parent, const QString& dialog, const QString& caption, const QString& filter,
                         const QString& extension, const QString& folder, const QString& proposed, QString& chosen);

// The WAVE export of the current song: true when armed (the next playback records).
bool ExportCurrentSongAsWave(TMainForm& form);

// The bitmap export of the current song: true when a file was written.
bool ExportCurrentSongAsBitmap(TMainForm& form);

// Fichier_Parcourir: after the save question, playback stops and the browser is shown modally
// (BrowserMode set meanwhile); playback may run while it is shown.
void OpenSongBrowser(TMainForm& form);

// Connects Fichier_Export_WAVE, Fichier_Export_BMP and Fichier_Parcourir (once per window).
void InstallMainFormExportActions(TMainForm& form);
