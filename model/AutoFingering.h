#pragma once
// Automatic choice of the strings on which the notes of a track are played. Every pitch is
// kept; each beat tries every way of giving its notes different strings, keeps the ways that
// place the most notes within frets 0..30 and takes the cheapest of them: small stretches, low
// positions, no frets beyond the neck and little movement from the beats before. A note's ties
// go with it, so beats linked by ties count as one: a way is kept when it leaves the most notes
// placeable over every beat the ties reach, not only in its own beat.

#include <array>
#include <cstdint>

class cAccord;
class cMesurePiste;
class cNote;
class cPiste;

// Re-places the notes of bars firstBar..lastBar of the track on strings and frets, keeping
// every pitch, under the hourglass cursor and with the progress window. Ties go with the
// notes they continue, also into the bars after the range, and take their fret; grace notes
// and trills keep their pitch (see below); natural harmonics and lone grace notes stay
// where they are. Among the ways keeping the most notes, those losing the fewest grace notes
// and trills are taken. Nothing for a percussion track. Returns the number of notes that no
// string could carry, with the grace notes and trills no fret of their new string sounds: they
// are gone from their beats, the notes with the ties that continued them (a beat left with
// nothing becomes a rest).
int OptimiseFingerPlacement(cPiste* track, int firstBar, int lastBar);

// Tells the user how many notes a placement had to leave out; nothing when there were none.
void ReportUnplacedNotes(int dropped);

// The beat loop over bars firstBar..lastBar with the progress window (steps 0..28). The work
// areas of the beats must have been filled (FillFingeringWork) and the pitches of the grace
// notes and trills taken (TakeFretEffectTargets); at the end the ties take their notes' frets
// and the effects theirs (SettleFretEffects). Returns the notes and effects dropped.
int OptimiseFingerPlacementWithProgress(cPiste* track, int firstBar, int lastBar);

// Fills the beat's fingering work area from its notes: the pitches of its normal notes and
// the strings they lie on, and the strings locked by ties and dead notes; lone grace notes and
// natural harmonics lock theirs and stay (the automatic fingering).
void FillFingeringWork(const cPiste& track, cAccord& beat);

// The same, with every pitch moved by the given number of semitones (a byte, as the pitches
// are): what a transposition or a retune keeping the sound hands to the placement. Natural
// harmonics are placed as the notes they are written as.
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

// ---------------------------------------------------------------------------------------------
// The effects whose pitch is a fret of their note's string: the grace note and the trill's
// second note. Each sounds the fret of the string it names (cPiste::StringPitch) plus the capo,
// as the note does. When a transform gives a note another string or fret (transposition,
// automatic fingering, a retune keeping the sound), they keep their interval to it: they sound
// what they sounded, moved by the transposition's interval. One that no fret 0..30 of its new
// string can sound is removed, and counted with the notes the transform drops.
//
// The transforms take the pitches before any note moves (TakeFretEffectTargets); they travel
// with the notes' copies, and SettleFretEffects gives the effects their frets once every note
// has its place. A slot holding only a grace note counts as a note: no placement writes over it,
// it keeps its string, and its grace note moves by the interval there or is removed.

// Before a transform, over every normal beat of the track: the pitch (capo left out) that each
// grace note and trill of a played note, a tie or a lone grace note is to sound afterwards:
// what it sounds on the instrument as it was (before: tuning, banjo flag and capo), moved by
// semitones, on the track as it is now. A lone grace note keeps its string: its fret moves there
// at once, or, when no fret of that string sounds it, it is removed. Strings beyond the track's
// string count are left to the caller. Returns the grace notes removed.
int TakeFretEffectTargets(cPiste& track, const cPiste& before, int semitones);

// After a transform, over every normal beat of the track in order: a tie takes the fret of the
// note it continues; every grace note and trill whose pitch was taken gets the fret of its
// string that sounds it, or is removed when none of frets 0..30 does. Clears the taken pitches.
// Returns the effects removed.
int SettleFretEffects(cPiste& track);

// A note moving from one string of the track to another at the same pitch takes its grace note
// and trill along: they keep sounding their pitches there. FretEffectsCanMove tells whether the
// new string has frets 0..30 for them; MoveFretEffects then gives them those frets.
bool FretEffectsCanMove(const cPiste& track, const cNote& note, int from, int to);
void MoveFretEffects(const cPiste& track, cNote& note, int from, int to);

// How many of the slot's taken grace note and trill a string cannot keep (0..2): those that no
// fret 0..30 of it sounds. An effect whose fret there is the one it has now stays as it is.
int FretEffectsLostOn(const cPiste& track, const cNote& slot, int string);

// The same for strings 1..7 at once, two bits a string (string s at bits 2s-2 and 2s-1); 0 for
// a slot without taken effects.
uint16_t FretEffectLosses(const cPiste& track, const cNote& slot);
inline int LossOnString(uint16_t losses, int string)
{
    return losses >> (2 * (string - 1)) & 3;
}
