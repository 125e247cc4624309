/*
 * Turns percussion keys 27..87 into list texts, maps drum-part pictures to keys, and builds the
 * two note events that sound a key. Entry always passes through EnterRow: EnterPart stores the
 * picture's part in DrumPart and then enters its key's row, and EnterRow hands that part to the
 * song with the key before setting it back to 0, so a later entry from the list carries no part.
 * Sound changes the song's tempo only for the duration of one playback.
 */
#include "tools/PercussionPicker.h"

#include <algorithm>

#include "model/Services.h"
#include "model/cPartition.h"
#include "tools/ToolListen.h"

QString TPercussionPicker::KeyText(int key)
{
    // One name per key, in key order: entry i names key 27 + i, 61 entries in all.
    static const char* const names[LastKey - FirstKey + 1] = {
        "High Q", "Slap", "Scratch Push", "Scratch Pull", "Sticks", "Square Click", "Metronome Click",
        "Metronome Bell", "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap",
        "Electric Snare", "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat", "Low Tom",
        "Open Hi-Hat", "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1", "High Tom", "Ride Cymbal 1",
        "Chinese Cymbal", "Ride Bell", "Tambourine", "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap",
        "Ride Cymbal 2", "High Bongo", "Low Bongo", "Mute Hi Conga", "Open Hi Conga", "Low Conga",
        "High Timbale", "Low Timbale", "High Agogo", "Low Agogo", "Cabasa", "Maracas", "Short Whistle",
        "Long Whistle", "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block", "Low Wood Block", "Mute Cuica",
        "Open Cuica", "Mute Triangle", "Open Triangle", "Shaker", "Jingle Bell", "Bell Tree", "Castinets",
        "Mute Surdo", "Open Surdo"};
    // Keys outside 27..87 give an empty string rather than reading past the table.
    if (key < FirstKey || key > LastKey)
        return QString();
    return QString::number(key) + QStringLiteral(" - ") + QString::fromLatin1(names[key - FirstKey]);
}

// Row i of the result is key FirstKey + i, the same numbering EnterRow uses for its row.
std::vector<QString> TPercussionPicker::KeyTexts()
{
    std::vector<QString> texts;
    for (int k = FirstKey; k <= LastKey; ++k)
        texts.push_back(KeyText(k));
    return texts;
}

int TPercussionPicker::KeyOfPart(int part, bool electric)
{
    // Indexed directly by part number; entry 0 is unused so that part p reads keys[p] with no
    // offset.
    static const int keys[PartCount + 1] = {0, 38, 37, 36, 36, 44, 42, 46, 46, 51, 53, 49, 52, 50, 47, 45, 41, 56, 54};
    if (part < 1 || part > PartCount)
        return 0;
    // The electric variants replace only parts 1, 3 and 4; every other part has the same key
    // either way.
    if (electric && part == 1)
        return 40;
    if (electric && (part == 3 || part == 4))
        return 35;
    return keys[part];
}

std::vector<TListenEvent> TPercussionPicker::ListenEvents(int key, int channel)
{
    // Channel 1..16 becomes 0..15 and is added to the note-on (0x90) and note-off (0x80) status
    // bytes; out-of-range channels are pulled to 1 or 16, and keys to 0..127.
    const uint8_t ch = uint8_t(std::clamp(channel, 1, 16) - 1);
    const uint8_t k = uint8_t(std::clamp(key, 0, 127));
    return {{0, uint8_t(0x90 + ch), k, 127}, {480, uint8_t(0x80 + ch), k, 50}};
}

void TPercussionPicker::Sound(cPartition& song, int key)
{
    const cPiste* track = song.CursorTrack();
    if (!track || key < FirstKey || key > LastKey)
        return;
    const int tempo = song.Tempo;
    // The tempo is set to 120 only around the playback and the song's own value is put back
    // afterwards.
    song.Tempo = 120;
    PlayListenEvents(song, ListenEvents(key, track->Channel), 0);
    song.Tempo = tempo;
}

bool TPercussionPicker::EnterRow(cPartition& song, int row)
{
    // Rows run 0..60, matching KeyTexts.
    if (row < 0 || row > LastKey - FirstKey)
        return false;
    song.EnterPercussionNote(FirstKey + row, DrumPart);
    // The stored part is used once: cleared here so the next entry from the list has part 0.
    DrumPart = 0;
    Midi().PlayCurrentBeat(song);
    return true;
}

int TPercussionPicker::EnterPart(cPartition& song, int part, bool electric)
{
    const int key = KeyOfPart(part, electric);
    // An unknown part returns -1 and leaves DrumPart unchanged.
    if (key == 0)
        return -1;
    // Stored before EnterRow because EnterRow consumes and clears it. Example: part 1 electric
    // gives key 40, so row 13 is entered and returned.
    DrumPart = part;
    EnterRow(song, key - FirstKey);
    return key - FirstKey;
}
