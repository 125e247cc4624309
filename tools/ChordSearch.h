#pragma once
// Chord diagram search: every fingering of a chord's checked tones over a bass note on the
// strings of a track, found by walking all combinations of candidate frets within a five-fret
// window (base frets 1 to 20) and keeping those a hand can play under the chosen filter
// (Simple, Medium, All). At most 300 diagrams are kept, in the walk's order: base fret, bass
// position (strings 7 to 4, open string first), then the strings above the bass with string 1
// changing fastest.
//
// Strings are numbered 1 (highest) to 7; a fret is -1 for a string not played, 0 open.

#include "model/cDiagramme.h"
#include "model/cPiste.h"
#include "render/ChordDiagramPainter.h"
#include "tools/ChordTones.h"

#include <QString>
#include <array>
#include <vector>

enum ChordFilter { FilterSimple = 0, FilterMedium = 1, FilterAll = 2 };

inline constexpr int MaxDiagramResults = 300;
inline constexpr int MaxSearchBaseFret = 20;

using DiagramFrets = std::array<int32_t, TDiagramme::StringCount>;

// What a search works from: the chord's degrees (only checked ones count), the bass, the type
// (type "5" has rules of its own), the filter, and the track's strings.
struct ChordSearchRequest {
    ChordDegrees Degrees;
    int Bass = -1;                  // pitch class, -1 none (nothing is found)
    int Type = CT_Major;
    int Filter = FilterMedium;
    QString Name;                   // given to every diagram found (fitted to 20 characters)
    bool Sharp = true;              // spelling flag of the diagrams found
    int StringCount = 6;            // 1..7
    std::array<int, TDiagramme::StringCount> Tuning = cPiste::StandardTuningOf(6);   // string 1 first
};

struct ChordSearchOutcome {
    std::vector<TDiagramme> Diagrams;   // at most MaxDiagramResults, each fingering once
    int ToneCount = 0;                  // distinct checked tones
    int Inversion = -1;                 // position of the bass among the first six tones, -1 none
    bool OmissionsVisible = false;      // more than six tones: the user must leave some out
    bool Searched = false;              // two to six tones: the fretboard was walked
};

ChordSearchOutcome SearchChordDiagrams(const ChordSearchRequest& request);

// Why a combination is not kept; None when it is.
enum DiagramRejection {
    DR_None = 0,
    DR_PlayedCount,     // too few strings played (type "5": not exactly three)
    DR_Incomplete,      // a tone of the chord does not sound
    DR_BaseFretUnused,  // the window's first fret is not played (base frets 2 to 19)
    DR_Gap,             // a muted string between played strings above the bass
    DR_OpenHigh,        // an open string high up the neck (base fret above 5)
    DR_Unplayable,      // IsPlayableDiagram says no
    DR_NotFullest,      // a muted string could be played: a fuller diagram exists
    DR_NotCandidate,    // a fret the search would not try at this base fret and bass
};

// The tests a combination goes through, in order, with the bass on bassString at base fret
// baseFret; frets of strings numbered above the bass string must be -1.
DiagramRejection CheckChordDiagram(const ChordSearchRequest& request, int baseFret, int bassString,
                                   const DiagramFrets& frets);

// Whether a hand can hold a combination: no two neighbouring strings in unison, no shape that
// belongs to the window of base fret 1, at most four fingers (barres counting one), the
// filter's stretch, and the power chord's own shape.
bool IsPlayableDiagram(const ChordSearchRequest& request, const DiagramFrets& frets, int baseFret, int bassString,
                       const DiagramBarres& barres);
