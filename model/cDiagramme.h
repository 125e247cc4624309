#pragma once
// Chord diagram record: how a chord is named (root, type, extension, bass, alterations, free
// name) and fingered (first fret, a fret per string, barres, fingers).
//
// TDiagramme is the record in memory; its packed 106-byte form (ToBytes/FromBytes) is what
// song files of version 4 and the chord lists store. Files of version 3.00 and older use a
// 124-byte form, TDiagrammeV3, reached through the two conversion functions.

#include <QString>
#include <array>
#include <cstdint>

struct TDiagramme {
    static constexpr int RecordSize = 106;
    static constexpr int MaxNameLength = 20;
    static constexpr int StringCount = 7;
    static constexpr int MaxBarres = 5;
    static constexpr int8_t NoFinger = -2;      // stored as byte 254

    uint8_t Sharps = 1;                          // 1 note names with sharps, 0 with flats
    std::array<uint8_t, 3> Reserved1{};          // carried, never interpreted
    int8_t Root = 12;                            // 0..11 = C .. B; 12 = known by its name only
    int8_t Type = 0;                             // 0 M, 1 7, 2 7M, 3 6, 4 m, ... 14 5
    int8_t Extension = 0;
    int32_t Bass = 0;                            // pitch class 0..11
    int32_t MinusPlus = 0;                       // alteration of the extension
    uint8_t Add = 0;                             // the extension is an added note
    QString Name;                                // at most MaxNameLength characters when stored
    std::array<uint8_t, 2> Reserved2{};
    int8_t Fifth = 0;
    int8_t Ninth = 0;
    int8_t Eleventh = 0;
    int32_t BaseFret = 1;                        // first fret shown in the diagram
    std::array<int32_t, StringCount> Frets{-1, -1, -1, -1, -1, -1, -1};  // string 1 first; -1 not played
    uint8_t BarreCount = 0;                      // 0..5
    std::array<int8_t, MaxBarres> BarreFrets{};
    std::array<int8_t, MaxBarres> BarreFirstStrings{};
    std::array<int8_t, MaxBarres> BarreLastStrings{};
    std::array<uint8_t, 7> DegreeFlags{1, 1, 1, 1, 1, 1, 1};  // degrees 1 3 5 7 9 11 13: 1 = left out
    uint8_t Reserved3 = 0;
    std::array<int8_t, StringCount> Fingers{NoFinger, NoFinger, NoFinger, NoFinger,
                                            NoFinger, NoFinger, NoFinger};  // 0 thumb, 1..4
    uint8_t ShowFingering = 0;

    using Bytes = std::array<uint8_t, RecordSize>;

    // Packed little-endian form. The name is written in Windows-1252, cut to 20 characters.
    Bytes ToBytes() const;
    // Reads a packed record; a name length byte above 20 is read as 20.
    static TDiagramme FromBytes(const uint8_t* data);

    // The default record (what a new cDiagramme holds).
    void Reset() { *this = TDiagramme(); }

    bool operator==(const TDiagramme&) const = default;
};

// The 124-byte form of files of version 3.00 and older: wider fields, six strings, two barres.
struct TDiagrammeV3 {
    static constexpr int RecordSize = 124;

    uint8_t Sharps = 0;
    std::array<uint8_t, 3> Reserved1{};
    int32_t Root = 0;
    int32_t Type = 0;
    int32_t Extension = 0;
    int32_t Bass = 0;
    int32_t MinusPlus = 0;
    uint8_t Add = 0;
    QString Name;
    std::array<uint8_t, 2> Reserved2{};
    int32_t Fifth = 0;
    int32_t Ninth = 0;
    int32_t Eleventh = 0;
    int32_t BaseFret = 0;
    std::array<int32_t, 6> Frets{};
    uint8_t BarreCount = 0;                      // 0..2
    std::array<int32_t, 2> BarreFrets{};
    std::array<int32_t, 2> BarreFirstStrings{};
    std::array<int32_t, 2> BarreLastStrings{};
    std::array<uint8_t, 7> DegreeFlags{};
    uint8_t Reserved3 = 0;

    using Bytes = std::array<uint8_t, RecordSize>;
    Bytes ToBytes() const;                       // the three padding bytes after the barre count are 0
    static TDiagrammeV3 FromBytes(const uint8_t* data);

    bool operator==(const TDiagrammeV3&) const = default;
};

// Version 3 to the 106-byte record: narrow fields take their low byte, fret 7 becomes -1,
// the fingers become "no finger" and the fingering is not shown.
void ConvertChordRecordV3ToV4(const TDiagrammeV3& source, TDiagramme& target);

// The 106-byte record to version 3: bytes widened with their sign; fret 7, the fingers and the
// show-fingering flag are dropped; only the first two barres remain.
void ConvertChordRecordV4ToV3(const TDiagramme& source, TDiagrammeV3& target);

// A chord diagram attached to a beat.
class cDiagramme {
public:
    TDiagramme Record;   // the default record when created
};

void CopyChordDiagram(const cDiagramme& source, cDiagramme& target);
