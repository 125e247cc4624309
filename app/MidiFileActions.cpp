/*
 * Runs the main window's two MIDI file actions. ExportMidi goes through the host's save dialog, an
 * overwrite check and a stop of playback, then writes the song with ExportMidiFile. ImportMidi
 * keeps at most one TFMIDIImport window, held in a QPointer owned by the caller, and shows it only
 * after a file was chosen and read.
 */
#include "app/MidiFileActions.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "app/FileActions.h"
#include "midi/MidiExport.h"
#include "midi/TFMIDIImport.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/TextLookup.h"

namespace MidiFileActions {

bool ExportMidi(FileActionHost& host)
{
    // Without a song or a MIDI engine there is nothing to write, so no dialog is shown.
    if (!CurrentSong || !MidiEngine)
        return false;
    cPartition& song = *CurrentSong;
    const bool named = !song.FileName.isEmpty();
    // The stored name keeps its case, yet it must never lead out of the folder.
    const QString proposed =
        named ? FileActions::WithLastFourReplaced(QFileInfo(song.FileName).fileName(), QStringLiteral(".mid"))
              : FileActions::UntitledName(song, QStringLiteral("mid"));
    // The song's folder is proposed only for a named song with a stored path; otherwise the dialog
    // picks its own folder.
    const QString folder = named && !song.Path.isEmpty() ? QFileInfo(song.Path).absolutePath() : QString();
    QString chosen;
    if (!host.RunSaveDialog(QStringLiteral("SaveDialog_MIDI"), folder, proposed, chosen))
        return false;
    if (!ConfirmOverwrite(chosen))
        return false;
    // Playback stops, and queued messages are handled, before the file is written from the same
    // song and engine.
    MainWindow().ExecuteStop();
    host.ProcessPendingMessages();
    return ExportMidiFile(*MidiEngine, song, chosen);
}

void ImportMidi(QPointer<QWidget>& window, const std::function<QString()>& chooseFile)
{
    if (window)
        return;
    // The window's ChooseFile is given the same chooser so that it can pick further files itself.
    auto* w = new TFMIDIImport;
    w->ChooseFile = chooseFile;
    const QString path = chooseFile ? chooseFile() : QString();
    // A cancelled choice or an unreadable file frees the window at once, so `window` stays empty
    // and the next call tries again.
    if (path.isEmpty() || !w->OpenFile(path)) {
        delete w;
        return;
    }
    w->setWindowTitle(TranslateKey(QStringLiteral("Fichier-ImportMIDI")) + QStringLiteral(" - ") + path);
    window = w;
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size is settled first so that the window's rectangle gives a true centre to subtract
        // from the screen's.
        w->adjustSize();
        w->move(screen->availableGeometry().center() - w->rect().center());
    }
    w->show();
}

} // namespace MidiFileActions
