#pragma once
// A track: a fretted instrument of up to seven strings (or a percussion track) with its
// tuning, frets, capo, colour and MIDI port and channels.

#include <QString>
#include <array>
#include <cstdint>

#include "model/SongLimits.h"

class cMesurePiste;
class cPartition;

class cPiste {
public:
    static constexpr int MaxStrings = SongLimits::MaxStrings;
    static constexpr int MaxNameLength = 40;

    // The standard tunings, string 1 first: the guitar's E B G D A E, then the low B of a
    // seven-string guitar; the bass's G D A E, then the low B of a five-string bass; the
    // five-string banjo's open G, its short fifth string on G4.
    static constexpr std::array<int32_t, MaxStrings> StandardTuning{64, 59, 55, 50, 45, 40, 35};
    static constexpr std::array<int32_t, MaxStrings> StandardBassTuning{43, 38, 33, 28, 23, -1, -1};
    static constexpr std::array<int32_t, MaxStrings> BanjoTuning{62, 59, 55, 50, 67, -1, -1};
    // The first stringCount strings of a tuning: -1 for the strings beyond.
    static constexpr std::array<int32_t, MaxStrings> FirstStrings(std::array<int32_t, MaxStrings> tuning,
                                                                  int stringCount)
    {
        for (int s = stringCount < 0 ? 0 : stringCount; s < MaxStrings; ++s)
            tuning[std::size_t(s)] = -1;
        return tuning;
    }
    // The standard tuning of a guitar of stringCount strings. A new track is StandardTuningOf(6).
    static constexpr std::array<int32_t, MaxStrings> StandardTuningOf(int stringCount)
    {
        return FirstStrings(StandardTuning, stringCount);
    }

    cPiste() = default;
    cPiste(const cPiste&) = delete;
    cPiste& operator=(const cPiste&) = delete;

    bool Percussion = false;
    QString Name;
    int32_t StringCount = 0;
    int32_t PrevStringCount = 0;                  // before the last change from the track dialog
    std::array<int32_t, MaxStrings> Tuning{};     // MIDI note per string, string 1 the highest; -1 unused
    std::array<int32_t, MaxStrings> PrevTuning{};
    int32_t Port = 0;                             // 1..4
    int32_t Channel = 0;                          // 1..16
    int32_t EffectsChannel = 0;                   // 1..16, for bends and other pitch effects
    int32_t FretCount = 0;
    int32_t Capo = 0;
    int32_t PrevCapo = 0;
    bool Solo = false;
    bool Mute = false;
    bool TwelveString = false;
    bool Banjo = false;                           // five-string banjo: the fifth string's frets start at 5
    bool PrevBanjo = false;
    uint32_t Colour = 0;                          // 0x00BBGGRR
    bool ShownInMultitrack = false;
    int32_t ShownRank = 0;
    int32_t RowTop = 0;
    double PrintHeight = 0;

    int32_t Number = 0;
    cPartition* Song = nullptr;                   // the song whose grid holds the track, if any
    cPiste* Prev = nullptr;
    cPiste* Next = nullptr;
    cMesurePiste* FirstCell = nullptr;

    // The pitch rules of the instrument, the one place they are written. Frets count from the
    // open string, except on the banjo's short fifth string: it starts at the neck's fifth fret,
    // so its frets are counted on the neck (6 is the first stopped note) and 1..5 do not exist.
    // Strings are 1..MaxStrings; the capo is never included.
    //
    // Semitones a fret sounds above its open string.
    int SoundingFret(int string, int fret) const;
    // The pitch a fret of a string sounds.
    int StringPitch(int string, int fret) const;
    // The fret of a string that sounds a pitch; below 0 when the pitch lies under the open
    // string (never one of the short string's missing frets).
    int FretForPitch(int string, int pitch) const;
    // True when the string has the fret: 0..highestFret, and not a fret the short string lacks.
    bool HasFret(int string, int fret, int highestFret) const;
    // True when the string sounds the pitch at one of its frets 0..highestFret.
    bool CanSound(int string, int pitch, int highestFret) const;

    int CellCount() const;
    void EmptyAllCells();
    void ClearAllCells();
    // True when no cell of the track holds a normal beat.
    bool IsEmpty() const;

    // Keeps every note's pitch after a change of tuning, capo, string count or banjo flag (the
    // previous values are in the Prev fields), and what its grace note and trill sound: moves the
    // notes of removed strings to empty slots of their beats (their ties along where the string
    // is free), re-places the fingering over the track, dropping the fewest notes, and adjusts
    // the slots. Returns the number of notes that no string could carry (gone with their ties),
    // with the grace notes and trills no fret of their string sounds any more.
    int ApplyTuningChange();

    // Gives every beat of the track StringCount slots (previous: the count they hold now);
    // a beat left without notes becomes a rest.
    void SetStringCount(int previousCount);
};
