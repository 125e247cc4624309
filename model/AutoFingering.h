#pragma once
// Automatic choice of the strings on which the notes of a track are played. Every pitch is
// kept; each beat tries every way of giving its notes different strings, keeps the ways that
// place the most notes within frets 0..30 and takes the cheapest of them: small stretches, low
// positions, no frets beyond the neck and little movement from the beats before. A note's ties
// go with it, so beats linked by ties count as one: a way is kept when it leaves the most notes
// placeable over every beat the ties reach, not only in its own beat.

#include <array>

class cAccord;
class cMesurePiste;
class cPiste;

// Re-places the notes of bars firstBar..lastBar of the track on strings and frets, keeping
// every pitch, under the hourglass cursor and with the progress window. Ties go with the
// notes they continue, also into the bars after the range. Nothing for a percussion track.
// Returns the number of notes that no string could carry: they are gone from their beats with
// the ties that continued them (a beat left with nothing becomes a rest).
int OptimiseFingerPlacement(cPiste* track, int firstBar, int lastBar);

// Tells the user how many notes a placement had to leave out; nothing when there were none.
void ReportUnplacedNotes(int dropped);

// The beat loop over bars firstBar..lastBar with the progress window (steps 0..28). The work
// areas of the beats must have been filled (FillFingeringWork). Returns the notes dropped.
int OptimiseFingerPlacementWithProgress(cPiste* track, int firstBar, int lastBar);

// Fills the beat's fingering work area from its notes: the pitches of its normal notes and
// the strings they lie on, and the strings locked by ties and dead notes.
void FillFingeringWork(const cPiste& track, cAccord& beat);

// The same, with every pitch moved by the given number of semitones (a byte, as the pitches
// are): what a transposition or a retune keeping the sound hands to the placement.
void FillFingeringWorkMoved(const cPiste& track, cAccord& beat, int semitones);

// Chooses the strings of beat beatNo of the cell (bar barNo) from its work area; false when no
// way places any note. The ties of its notes in the beats after move with them.
bool OptimizeBeatFingering(cMesurePiste* cell, int barNo, int beatNo);

// Fret of a pitch on string s (1-based) of the track, the banjo's fifth string counted from
// the neck's fret 5. Playable when 0..30.
int FingeringFret(const cPiste& track, int pitch, int string);
inline constexpr int FingeringHighestFret = 30;

// Notes k (0-based) of the beat's work area that are playable on strings[k].
int CountPlayableNotes(const cPiste& track, const cAccord& beat, const int* strings);

// Playing cost of the beat's work-area notes on strings[0..n-1] (1-based string numbers),
// against the beats before it in the track and, at the start of the song, the next one.
double FingeringCost(cMesurePiste* cell, int barNo, int beatNo, int n, const int* strings);

// Run state of the optimiser: true while the placement started at bar 1 and no beat has been
// placed yet (the first beats are then drawn towards the position of the next one).
struct TFingeringRunState {
    double BestCost = 0;
    bool FirstCandidate = true;
    bool StartOfSong = false;
    int Dropped = 0;          // notes no string could carry in the current placement
};
TFingeringRunState& FingeringRunState();
