#pragma once
// Naming a drawn diagram: every chord name that describes the pitches a diagram sounds. Each
// sounding pitch class of strings 6 to 1 is tried as the root; a second pass does the same with
// the lowest note taken out and written as a slash bass. The names come sorted, simplest first,
// by ChordNameComplexity and then by length.

#include "tools/ChordTones.h"

#include <QString>
#include <array>
#include <vector>

struct ChordNameCandidate {
    QString Name;                       // at most 40 characters
    int Bass = 0;                       // pitch class of the bass
    int Root = UserChordRoot;
    int Type = CT_Major;
    int Extension = 0;
    int ExtensionAlteration = 0;
    int Fifth = 0;
    int Ninth = 0;
    int Eleventh = 0;
    bool Add = false;
    DegreeFlags Omitted{true, true, true, true, true, true, true};   // degrees not sounding
    DegreeFlags ShownOmissions{};                                    // written into the name
    int Score = 0;
    int Pass = 1;                       // 2: named over the lowest note as a slash bass

    // The dialog's selection for this name (inversion 0 in pass 1, -1 in pass 2).
    ChordSelection Selection() const;
};

inline constexpr int MaxChordNameLength = 40;

// Complexity of a name, lower is simpler: the type's text length (0 for "M", 1 for "dim" and
// "aug"), 2 for an extension, 1 for its alteration, 3 per fifth, ninth or eleventh alteration,
// 2 for "add", 4 per omission written in the name. The bass costs nothing.
int ChordNameComplexity(const ChordNameCandidate& candidate);

// The names of the sounding pitches of strings 1 to 7 (MIDI notes, -1 for a string that does
// not sound), in list order. sharp chooses the spelling; alwaysAddBass writes the lowest note
// as a slash bass under every first-pass name whose root it is not.
std::vector<ChordNameCandidate> FindChordNames(const std::array<int, 7>& pitches, bool sharp, bool alwaysAddBass);
