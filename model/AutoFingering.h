#pragma once
// Automatic choice of the strings on which the notes of a track are played. Every pitch is
// kept; each beat tries every way of giving its notes different strings, keeps the ways that
// place the most notes within frets 0..30 and takes the cheapest of them: small stretches, low
// positions, no frets beyond the neck and little movement from the beats before. A note's ties
// go with it, so beats linked by ties count as one: a way is kept when it leaves the most notes
// placeable over every beat the ties reach, not only in its own beat. A note whose hammer-on or
// slide acts on the next note of its string links the beats up to that note the same way.

#include <array>
#include <cstdint>
#include <vector>

class cAccord;
class cMesurePiste;
class cNote;
class cPiste;

// A note (with its ties) whose hammer-on or pull-off, legato slide or shift slide acts on the next
// note struck on its string, and that note: the beat it lies in and the pitch it is to sound
// (capo left out) once placed. The effect carries the pair's number (cEffets_Note::PairMark).
struct TLegatoPair {
    cAccord* To = nullptr;
    int ToPitch = 0;
};
using TLegatoPairs = std::vector<TLegatoPair>;

// Re-places the notes of bars firstBar..lastBar of the track on strings and frets, keeping
// every pitch, under the hourglass cursor and with the progress window. Ties go with the
// notes they continue, also into the bars after the range, and take their fret; grace notes
// and trills keep their pitch (see below); natural harmonics and lone grace notes stay
// where they are. A note whose hammer-on or slide acts on the next note of its string keeps
// that note on its string, as a tie does (see LinkLegatoPairs). Among the ways keeping the most
// notes, those keeping the most such pairs, then those losing the fewest grace notes and trills
// are taken. Nothing for a percussion track. Returns the number of notes that no string could
// carry, with the grace notes and trills no fret of their new string sounds and the hammer-ons
// and slides whose pair could not keep one string: they are gone from their beats, the notes
// with the ties that continued them (a beat left with nothing becomes a rest).
int OptimiseFingerPlacement(cPiste* track, int firstBar, int lastBar);

// Tells the user how many notes a placement had to leave out; nothing when there were none.
void ReportUnplacedNotes(int dropped);

// The beat loop over bars firstBar..lastBar with the progress window (steps 0..28). The work
// areas of the beats must have been filled (FillFingeringWork), the pitches of the grace notes
// and trills taken (TakeFretEffectTargets) and the pairs linked (LinkLegatoPairs, which gives
// pairs); at the end the ties take their notes' frets, the effects theirs (SettleFretEffects)
// and the pairs are checked (SettleLegatoPairs). Returns the notes and effects dropped.
int OptimiseFingerPlacementWithProgress(cPiste* track, int firstBar, int lastBar, const TLegatoPairs& pairs = {});

// A hammer-on or pull-off, a legato slide or a shift slide acts on the next note struck on its
// string, through the ties of its note and past empty slots and rests. Once the work areas of bars
// firstBar..lastBar are filled, finds every such pair of the track and marks it in the work areas:
// the note acted on (PairBound) follows the string of the note before it as a tie does, and the
// slots between (PairGap) take no note. The placement keeps each pair on one string wherever that
// keeps as many notes, and otherwise breaks it: the note acted on is then placed on its own. A
// pair with a lone grace note between its notes is not marked. Out of the bars, a pair keeps the
// string of its note outside them. Returns the pairs, for SettleLegatoPairs.
TLegatoPairs LinkLegatoPairs(cPiste& track, int firstBar, int lastBar);

// After a placement: a note of a pair whose effect no longer acts on the note it acted on (the
// next note struck on its string is another one, or none), the note acted on being gone or struck
// elsewhere, loses its hammer-on or slide, so that it acts on no other note; the note acted on is
// struck again. So does a tie that continued nothing and now continues a note placed before it,
// where its effect would act on a note further on. Returns the effects removed.
int SettleLegatoPairs(cPiste& track, const TLegatoPairs& pairs);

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

// Steps a placement's search for pairs may take before it is given up.
inline constexpr long FingeringPairSearchSteps = 100000;

// Run state of the optimiser: true while the placement started at bar 1 and no beat has been
// placed yet (the first beats are then drawn towards the position of the next one).
struct TFingeringRunState {
    double BestCost = 0;
    bool FirstCandidate = true;
    bool StartOfSong = false;
    int Dropped = 0;          // notes no string could carry in the current placement
    // Steps the search for pairs took in the current placement; past PairSearchStepLimit the
    // pairs not yet placed break (PairSearchCut), and the placement goes on as for ties alone.
    long PairSearchSteps = 0;
    bool PairSearchCut = false;
    // Kept from one placement to the next. The program leaves it at FingeringPairSearchSteps; the
    // fuzzing of the placement lowers it, so that an input reaches the end of the search within a
    // few thousand steps.
    long PairSearchStepLimit = FingeringPairSearchSteps;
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
