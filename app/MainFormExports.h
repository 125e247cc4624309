#pragma once
// The main window's picture and sound exports and its song browser: Fichier_Export_WAVE,
// Fichier_Export_BMP and Fichier_Parcourir, over the window's save dialogs (Qt's dialogs with
// the texts of the language file). Each entry point works on the current song and can be called
// from any launcher.

class TMainForm;
class QImage;
class QString;
class QWidget;
class cPartition;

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

// The steps the song's import and export commands reach through their dialogs' interface:
// the refusal of a song playing through another MIDI output (said to the user; false), the
// WAVE save dialog, the recorder given its file with the flag set, and the bitmap export
// window over the score's picture (true when it closed with Export, with its file and picture).
bool WaveExportPossible(TMainForm& form);
bool RunWaveExportSaveDialog(TMainForm& form, const QString& folder, const QString& proposed, QString& chosen);
void ArmWaveExport(TMainForm& form, const QString& path);
bool RunBitmapExportWindow(TMainForm& form, const cPartition& song, QString& path, QImage& picture);

// Fichier_Parcourir: after the save question, playback stops and the browser is shown modally
// (BrowserMode set meanwhile); playback may run while it is shown.
void OpenSongBrowser(TMainForm& form);

// Connects Fichier_Export_WAVE, Fichier_Export_BMP and Fichier_Parcourir (once per window).
void InstallMainFormExportActions(TMainForm& form);
