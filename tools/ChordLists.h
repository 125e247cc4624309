#pragma once
// The chord dialog's three lists of chord records: the user's library (200 entries, kept in the
// settings file), the chords printed above the score (50, kept in the song) and the chords used
// in the song (700, filled on every OK). The operations of their buttons (add, delete, update,
// move up, move down) work alike on the three; they answer with the message key the dialog is
// to show and the entry to select afterwards.

#include "model/cDiagramme.h"

#include <QString>

enum ChordListKind { CL_Library = 0, CL_Print = 1, CL_Used = 2 };

// One list as its buttons see it; entries numbered from 1.
class ChordListAccess {
public:
    explicit ChordListAccess(ChordListKind kind) : kind_(kind) {}

    ChordListKind Kind() const { return kind_; }
    int Count() const;
    int Capacity() const;
    const TDiagramme& At(int i) const;
    void Append(const TDiagramme& record);
    void Replace(int i, const TDiagramme& record);
    void Remove(int i);
    void Swap(int i, int j);

private:
    ChordListKind kind_;
};

// What a button did.
struct ChordListStep {
    bool Changed = false;     // the list changed: refill its box
    QString ErrorKey;         // an error to show ("Accord-DonnerUnNom", ...), empty for none
    int Selection = 0;        // the entry to select after the change, 0 none
    bool AskConfirmation = false;   // delete: ask "Accord-ConfirmerSuppr" first
};

// Add: nothing on a full list; an empty name is refused; else the record is appended and
// selected.
ChordListStep AddChordToList(ChordListAccess list, const TDiagramme& record);
// Delete, first step: whether the selected entry can be deleted (then AskConfirmation).
ChordListStep CheckChordDelete(ChordListAccess list, int selected);
// Delete, after Yes: the entry goes; the selection stays at its place, on the new last entry
// when the last one went, and none when the list is empty now.
ChordListStep DeleteChordFromList(ChordListAccess list, int selected);
// Update: the selected entry takes the record (which must be named).
ChordListStep UpdateChordInList(ChordListAccess list, int selected, const TDiagramme& record);
// Move up (-1) or down (+1): the selected entry changes place with its neighbour; nothing at
// the list's end.
ChordListStep MoveChordInList(ChordListAccess list, int selected, int direction);

// Two records name the same chord for the used list: same name, spelling and root; for a chord
// with a root also the same type, extension, bass, alterations, "add" and left-out degrees; and
// always the same base fret and frets. The fingering does not count.
bool SameUsedChord(const TDiagramme& a, const TDiagramme& b);

// Appends a copy of the record to the used list unless an equal entry is there or the list is
// full. True when it was added.
bool AddUsedChord(const TDiagramme& record);
