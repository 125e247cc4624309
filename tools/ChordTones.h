#pragma once
// Chord tone sets and chord names: the chord dialog's selection (root, type, extension and its
// alteration, "add", the fifth, ninth and eleventh alterations, bass, inversion), the rules that
// keep those selections consistent, the seven degree slots (1 3 5 7 9 11 13) a selection makes,
// the chord name built from a selection, and note names in sharp or flat spelling.
//
// Everything here is plain data and functions; the dialog copies its list indexes into a
// ChordSelection, calls ComputeChordTones and writes the forced values and enabled states back.

#include <QString>
#include <array>
#include <vector>

// Item indexes of the type list.
enum ChordType {
    CT_Major = 0, CT_Seventh = 1, CT_MajorSeventh = 2, CT_Sixth = 3, CT_Minor = 4, CT_MinorSeventh = 5,
    CT_MinorMajorSeventh = 6, CT_MinorSixth = 7, CT_Sus2 = 8, CT_Sus4 = 9, CT_SeventhSus2 = 10,
    CT_SeventhSus4 = 11, CT_Dim = 12, CT_Aug = 13, CT_Power = 14,
};
inline constexpr int ChordTypeCount = 15;
// The root list's last item: a hand-drawn chord known by its name only.
inline constexpr int UserChordRoot = 12;
// Degree slot order: degrees 1, 3, 5, 7, 9, 11, 13.
inline constexpr int DegreeCount = 7;
inline constexpr std::array<int, DegreeCount> DegreeNumbers{1, 3, 5, 7, 9, 11, 13};

// Item texts of the selection lists, copied into names as they stand.
QString ChordTypeText(int type);                 // "M" "7" "7M" "6" "m" ... "5"
QString ChordExtensionText(int extension);       // "" "9" "11" "13"
QString ChordExtensionAlterationText(int alt);   // "" "-" "+"
QString ChordFifthText(int alt);                 // "" "/5-" "/5+"
QString ChordNinthText(int alt);                 // "" "/9-" "/9+"
QString ChordEleventhText(int alt);              // "" "/11-" "/11+"

// Name of a pitch class (or a MIDI note number, taken modulo 12). The remainder keeps the sign
// of the pitch, so any negative pitch that is not a multiple of 12 gives the empty text, as -1
// (no note) does.
QString NoteNameText(int pitch, bool sharp);

// What the lists of the chord dialog hold.
struct ChordSelection {
    int Root = UserChordRoot;       // 0..11, 12 user chord
    int Type = CT_Major;            // 0..14
    int Extension = 0;              // 0 none, 1 "9", 2 "11", 3 "13"
    int ExtensionAlteration = 0;    // 0 none, 1 "-", 2 "+"
    bool Add = false;
    int Fifth = 0;                  // 0 none, 1 "/5-", 2 "/5+"
    int Ninth = 0;                  // 0 none, 1 "/9-", 2 "/9+"
    int Eleventh = 0;               // 0 none, 1 "/11-", 2 "/11+"
    int Bass = -1;                  // pitch class, -1 none
    int Inversion = -1;             // 0 root position, 1..5 inversions, -1 none

    bool operator==(const ChordSelection&) const = default;
};

// The seven degree slots of a chord, in degree order 1 3 5 7 9 11 13.
struct ChordDegrees {
    std::array<int, DegreeCount> Slots{-1, -1, -1, -1, -1, -1, -1};   // pitch class or -1
    std::array<bool, DegreeCount> Enabled{};    // the degree belongs to the chord
    std::array<bool, DegreeCount> Checked{};    // the degree is to sound
};

// Which selection lists the user may change.
struct ChordListStates {
    bool Type = false;
    bool Extension = false;
    bool ExtensionAlteration = false;
    bool Add = false;
    bool Fifth = false;
    bool Ninth = false;
    bool Eleventh = false;
    bool BassAndFilters = false;    // bass, inversion and the three search filters
};

struct ChordToneSet {
    ChordSelection Selection;       // the selection with the forced values written in
    ChordDegrees Degrees;
    ChordListStates Lists;
    QString ThirdCaption;           // "3'", "2'" or "4'"
    QString SeventhCaption;         // "7'" or "6'"
};

// Applies the consistency rules to a selection and works out its degree slots. Every present
// degree is enabled and checked; a dialog loading a stored chord keeps its own checked flags.
// The user chord gives no degree at all and clears the bass.
ChordToneSet ComputeChordTones(const ChordSelection& selection);

// The degrees not to sound (1 3 5 7 9 11 13), stored with a chord or written into a name.
using DegreeFlags = std::array<bool, DegreeCount>;

// The chord's name: root, type (never "M"), "add", extension, its alteration, the fifth, ninth
// and eleventh alterations, then "/" and the bass when the bass is set and either the inversion
// is negative or alwaysAddBass is on and the bass is not the root; with showOmissions and at
// least one flag set, " (no3no5...)". The user chord has no name.
QString BuildChordName(const ChordSelection& selection, const DegreeFlags& omissions, bool showOmissions,
                       bool sharp, bool alwaysAddBass);

// A name as a chord record holds it: at most maxLength characters. A longer name loses whole
// "/..." parts from its end (the slash bass first) rather than a cut that would leave part of
// a note name behind, such as "/G" of "/G#"; only a name without such parts is cut short.
QString FitChordName(const QString& name, int maxLength = 20);

// Pitch classes of the checked degrees in degree order, each once: the chord's distinct tones.
std::vector<int> DistinctChordTones(const ChordDegrees& degrees);

// Position of the bass among the first six distinct tones (0 root position), -1 when it is
// none of them.
int BassInversion(const ChordDegrees& degrees, int bass);

// The bass that choosing an inversion gives: the tone at that position among the distinct
// tones, or the first tone (and the inversion back to 0) when the position is past the end.
// False when there is no distinct tone at all: nothing can be chosen then.
bool InversionBass(const std::vector<int>& tones, int& inversion, int& bass);
