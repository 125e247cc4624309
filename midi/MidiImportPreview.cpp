/*
 * Plays the checked tracks of a MIDI file being imported through output port 1, so they can be
 * heard before import. StartImportPreview opens the file, takes the tempo from the first track,
 * fills one queue per checked entry, merges the queues and sends the first portion.
 * StopImportPreview stops playback and clears port 1's output.
 */
#include "midi/MidiImportPreview.h"

#include <algorithm>
#include <cmath>

#include "midi/import/MidiImport.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"

bool StartImportPreview(cMidi& engine, cMidiImport& import, cPartition& song)
{
    // With no entry checked there is nothing to play, so an error box is shown and the preview
    // does not start.
    if (import.CheckedCount() == 0) {
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), MidiImportText(21), MI_Error, MB_OK, MD_OK);
        return false;
    }
    if (!import.OpenMidiFile())
        return false;
    cPile& port = engine.Port(1);
    port.ClearQueues();
    engine.InitChannels(song, false);
    engine.Streaming = true;

    const SmfFile& file = import.File();
    if (file.TrackCount() > 0) {
        for (const SmfMetaEvent& m : file.Tracks[0].Metas) {
            if (m.Type != 0x51)
                continue;
            // A returned bpm is turned into microseconds per quarter note below: 120 gives 500000.
            const int bpm = cMidiImport::FileTempo(m.Data);
            if (bpm == 0)
                continue;
            // Only the first nonzero tempo is used, and the loop stops even when Sync is 0.
            if (engine.Sync != 0)
                engine.Library().SetTempo(engine.Sync, quint32(std::nearbyint(60000000.0 / double(bpm))));
            break;
        }
    }

    cPiste* track = song.CursorTrack();
    for (std::size_t j = 0; j < import.Entries.size(); ++j) {
        if (!import.Entries[j].Checked)
            continue;
        // Every checked entry gets its own queue, added for the cursor track.
        cBasePile* queue = port.AddTrackQueue(track);
        for (const cEvtPile& e : import.EntryEvents(j))
            queue->InsertEvent(e);
    }
    import.CloseMidiFile();

    for (int channel = 1; channel <= 16; ++channel) {
        MidiOutEvent e;
        // 0xB0 plus channel minus one is a control change on channels 0 to 15. Controller 91, the
        // reverb send, is set to 0.
        e.status = uint8_t(0xB0 + channel - 1);
        e.data1 = 91;
        e.data2 = 0;
        engine.MidiOutPut(port.Handle, e);
    }
    // The queues are merged only after all of them are filled. LastSent is then reset, so sending
    // starts from the beginning.
    port.MergeQueues();
    engine.Library().StartSync(engine.Sync);
    port.Out.LastSent = 0;
    port.SendEvents(PreviewFirstPortion);
    engine.SetPlaying(false);
    return true;
}

void StopImportPreview(cMidi& engine)
{
    engine.StopPlayback();
    // What the library was not yet given is dropped with what it held.
    engine.Port(1).Out.Clear();
}
