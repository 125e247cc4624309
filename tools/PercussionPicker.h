#pragma once
// The percussion picker's logic: the names of the percussion keys 27..87, the key each of the
// eighteen drum-part pictures enters (electric variants where they exist), the notes that sound
// a key, and entering a key on the cursor string of the current beat.

#include <QString>
#include <vector>

#include "tools/ScaleTable.h"

class cPartition;

class TPercussionPicker {
public:
    static constexpr int FirstKey = 27;
    static constexpr int LastKey = 87;
    static constexpr int PartCount = 18;

    // "27 - High Q" .. "87 - Open Surdo"; item i is key 27 + i.
    static QString KeyText(int key);
    static std::vector<QString> KeyTexts();
    // The key of a drum-part picture (1..18); 0 for any other part.
    static int KeyOfPart(int part, bool electric);
    // A note-on at 0 and its note-off at 480 on a channel 1..16.
    static std::vector<TListenEvent> ListenEvents(int key, int channel);

    // The drum part of the last picture clicked, 0 when the key comes from the list.
    int DrumPart = 0;

    // Sounds a key on the cursor track at tempo 120 without changing the song's tempo.
    static void Sound(cPartition& song, int key);
    // Enters the key (list row or picture) with the stored drum part, which goes back to 0, and
    // plays the current beat. A row outside the list enters nothing: false.
    bool EnterRow(cPartition& song, int row);
    // A drum-part picture: the part stored, its key entered; the row of that key in the list.
    int EnterPart(cPartition& song, int part, bool electric);
};
