#pragma once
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

#include <cstdint>

class cAccord;
class cNote;
class cPiste;

// A slot without a note that carries a grace note: playback sounds the grace note alone.
bool HoldsOnlyGraceNote(const cNote& slot);

// A played note with a natural harmonic: it sounds its string's node, not its fret, so the
// automatic fingering leaves it on its string and fret.
bool HasNaturalHarmonic(const cNote& note);

// A slot counts as content of its beat: a note of any kind, or a lone grace note.
bool HoldsSomething(const cNote& slot);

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
