#pragma once
// MIDI file import: the list of a file's tracks (format 1) or note channels (format 0) that the
// user checks, the song's title, tempo and time signatures taken from the file with the later
// tempo changes kept in a tempo map, the import of the checked entries into one track (chords
// from simultaneous starts, lengths from note ends, channel settings and mix changes from
// programs and controllers, quantisation on the chosen grids, bars with ties, fingering), and
// the quick import that makes a new song with one track per checked entry.
//
// This is the logic the import window drives; it talks to the user through the program's
// message box and to the views and the mixer through the service interfaces.

#include <QString>
#include <vector>

#include "midi/MidiQueues.h"
#include "platform/SmfFile.h"

class cPartition;
class cPiste;

// One line of the track list.
struct MidiImportEntry {
    QString Text;
    bool Checked = true;
    int Track = 0;      // file track read for the entry
    int Channel = 0;    // format 0: the only channel kept (1..16); 0 keeps every channel
};

class cMidiImport {
public:
    // Grids of the radio buttons, in ticks: a quarter note divided by 2, 4, 8 and 16.
    static constexpr int GridTicks[4] = {240, 120, 60, 30};
    // The song's tempo range.
    static constexpr int MinTempo = 1;
    static constexpr int MaxTempo = 400;

    QString FileName;
    std::vector<MidiImportEntry> Entries;
    int PositionGrid = 60;          // P
    int DurationGrid = 60;          // D (never used larger than P)
    bool TransposeOctave = false;   // "Transpose to the lower octave"
    bool TwoChannels = false;       // "Use 2 channels per track"
    // Tempo changes after the first, at song ticks, as three tempo bytes; step 1 fills it, the
    // imports consume what they can place.
    cBasePile TempoMap;
    // The last import needed more bars than a song can hold: the music beyond was left out.
    bool BarLimitReached = false;
    // The last quick import had more entries with notes than a song can hold tracks.
    bool TrackLimitReached = false;
    // Notes the last import left out: more at once than the track has strings, or out of
    // every string's reach (the quick import counts those of all its tracks).
    int DroppedNotes = 0;

    // The file, read into memory. Open answers false after telling the user why (a file that
    // cannot be read, or one the reader refuses).
    bool OpenMidiFile();
    void CloseMidiFile();
    bool IsOpen() const { return open_; }
    const SmfFile& File() const { return file_; }

    // Fills the entry list; false after the message when the file cannot be read or is not
    // of format 0 or 1.
    bool LoadMidiTrackList();
    int CheckedCount() const;
    void CheckAll(bool checked);

    // Step 1: title, tempo and time signatures of the file into the song; the later tempo
    // changes into the tempo map. False when the file could not be read.
    bool ImportTitleAndSignatures(cPartition& song);

    // Imports the checked entries (entry 0, merged into one track) or the entry at a list
    // position from 1 into the track under the song's cursor; the file must be open. Answers
    // the number of notes read; DroppedNotes tells how many of them were left out.
    int ImportMidiTracks(cPartition& song, int count, int entry);

    // Step 3: the checked entries merged into the cursor's track, the checks cleared. False
    // (after the message) when nothing is checked or the file cannot be read.
    bool ImportChecked(cPartition& song);

    // The quick import into a new song (made with its defaults by the caller): step 1, then one
    // track per checked entry that holds notes, named, tuned and given channels by its name.
    // False (after the message) when nothing is checked or the file cannot be read.
    bool QuickImportInto(cPartition& song);

    // The channel events of a list entry (0-based index) in time order at song ticks, as the
    // import reads them; the file must be open.
    std::vector<cEvtPile> EntryEvents(std::size_t index) const;

    // The tempo of a tempo event's data, as the nearest whole number of beats a minute within
    // the song's range (so that an exported tempo reads back as it was); 0 for no tempo.
    static int FileTempo(const QByteArray& data);

    // Song ticks of a time in file ticks.
    double SongTicks(uint64_t fileTicks) const;

    // Tells the user about the bar limit when the last import reached it.
    void ReportBarLimit() const;
    // Tells the user about the track limit when the last quick import reached it.
    void ReportTrackLimit() const;
    // The nothing-checked message.
    void ShowNothingChecked() const;

private:
    QString ImportedTrackName(int count, int entry) const;
    std::vector<cEvtPile> CollectEvents(int entry) const;
    void RefreshViews(cPartition& song, bool trackGrid) const;
    // Whether a list entry (0-based) holds a note, and whether all its notes are on channel 10.
    bool EntryHasNotes(std::size_t index) const;
    bool EntryIsDrumChannel(std::size_t index) const;

    SmfFile file_;
    bool open_ = false;
};

// Text of line k of the import window's language section.
QString MidiImportText(int line);
