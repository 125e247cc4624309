#pragma once
// The main window's MIDI file actions: the export of the current song as a Standard MIDI File
// (Fichier_Export_MIDI) and the MIDI import window (Fichier_Import_MIDI), which stays open
// beside the main window while the user imports from it.

#include <QPointer>
#include <QString>
#include <functional>

class FileActionHost;
class QWidget;
class TFMIDIImport;

namespace MidiFileActions {

// Fichier_Export_MIDI: proposes the song's file name with ".mid" in its folder (or the
// untitled name) in SaveDialog_MIDI, confirms an overwrite, stops playback and writes the file.
// True when written.
bool ExportMidi(FileActionHost& host);

// Fichier_Import_MIDI: nothing while the window is open (held in `window`). Otherwise the window
// is made and a file chosen with chooseFile (empty: cancelled); when its list can be read the
// window is shown with the caption "Fichier-ImportMIDI" - path, else it is released. The window
// clears `window` when it closes.
void ImportMidi(QPointer<QWidget>& window, const std::function<QString()>& chooseFile);

} // namespace MidiFileActions
