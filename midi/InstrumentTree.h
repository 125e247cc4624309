#pragma once
// The tree of instrument names the instrument picker shows for a track: 128 drum kits for a
// percussion track, the 128 lines of the port's instrument list, or for the "General MIDI" list
// 16 families of 8 programs each. A list shorter than 128 lines gives the missing programs the
// missing-name word, never another line.

#include <QString>
#include <QStringList>
#include <vector>

struct InstrumentItem {
    QString Text;
    int Program = -1;                     // -1 for a family heading
    std::vector<InstrumentItem> Children;
};

struct InstrumentTree {
    std::vector<InstrumentItem> Items;
    bool Families = false;                // General MIDI: the top level holds family headings
    int SelectedTop = -1;                 // the node of the current program
    int SelectedChild = -1;               // -1: the top-level item itself
};

inline const QString GeneralMidiListName = QStringLiteral("General MIDI");

// percussion: the track is a percussion track; listName and lines: the port's instrument list
// ("n - name" lines); current: the program to select.
InstrumentTree BuildInstrumentTree(bool percussion, const QString& listName, const QStringList& lines,
                                   int current);
// The fixed family names of the General MIDI tree.
const QStringList& InstrumentFamilyNames();
// The program of an item's text: the whole number before its first blank (-1 when there is none).
int ProgramOfItemText(const QString& text);
