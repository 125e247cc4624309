#pragma once
// The main window's side of the picture and sound exports and its song browser: the actions
// Fichier_Export_WAVE and Fichier_Export_BMP run the current song's exports, which reach the
// window steps below through the import and export dialogs' interface; the save dialogs are
// Qt's dialogs with the texts of the language file. Fichier_Parcourir opens the browser.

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

// The main window the exports run in (none while it is not built).
TMainForm* ExportForm();

// The window steps the song's WAVE and bitmap exports (cPartition::ExportWave, ExportBitmap)
// reach through their dialogs' interface: the refusal of a song playing through another MIDI
// output (said to the user; false), the WAVE save dialog, the recorder given its file with the
// flag set, the older build's quality dialog (true when armed), and the bitmap export window
// over the score's picture (true when it closed with Export, with its file and picture).
bool WaveExportPossible(TMainForm& form);
bool RunWaveExportSaveDialog(TMainForm& form, const QString& folder, const QString& proposed, QString& chosen);
void ArmWaveExport(TMainForm& form, const QString& path);
bool RunOlderWaveExportDialog(TMainForm& form);
bool RunBitmapExportWindow(TMainForm& form, const cPartition& song, QString& path, QImage& picture);

// Fichier_Parcourir: after the save question, playback stops and the browser is shown modally
// (BrowserMode set meanwhile); playback may run while it is shown.
void OpenSongBrowser(TMainForm& form);

// Connects Fichier_Export_WAVE and Fichier_Export_BMP to the current song's exports, and
// Fichier_Parcourir (once per window).
void InstallMainFormExportActions(TMainForm& form);
