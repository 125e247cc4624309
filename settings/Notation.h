#pragma once
// Notation routines: conversions between the fretboard view of a note (string, fret, MIDI pitch)
// and its standard-notation view (staff position, accidental, notehead), plus two small text
// helpers of the drawing code. They hold no state; every table is constant.
//
// A staff position is a diatonic step count, seven per octave, with 0 = the C of MIDI octave 0
// (pitches 0..11). A key is the bar's key signature: -7 (seven flats) .. +7 (seven sharps); a
// key outside that range (songs come from files) is taken as the nearest end of it.

#include <QChar>
#include <QString>

class cPartition;
class cAccord;
class cMesure;
class cNote;

// Accidental codes.
enum NotationAccidental : int {
    AccidentalNone = 0,
    AccidentalSharp = 1,
    AccidentalFlat = 2,
    AccidentalNatural = 3,
};

// The result of PitchToStaffStep.
struct StaffStep {
    int position = 0;          // staff position
    int accidentalInKey = 0;   // sign the note needs under the key signature
    int accidentalState = 0;   // sign the note needs without key signature
};

// A key limited to -7..+7.
int ClampKey(int key);

// Alteration (-1 flat, 0, +1 sharp) that the key signature gives to a letter
// (0 C, 1 D, 2 E, 3 F, 4 G, 5 A, 6 B).
int KeySignatureAlteration(int letter, int key);

// Step within the octave (-1 for B sharp of the octave below .. 7 for C flat of the octave
// above) at which a pitch class (0..11) is written in a key.
int SpelledStep(int pitchClass, int key);

// Staff position and accidentals of a written MIDI pitch in a key.
StaffStep PitchToStaffStep(int pitch, int key);

// Pitch written at a staff position in a key (the letter's natural pitch plus the key
// signature's alteration), before any capo is taken off.
int StaffStepToPitch(int position, int key);

// Staff note entry on the cursor beat of the song: the string that can play the pitch of the
// staff position (in the key of the cursor's bar, less the capo) at the smallest fret 0..30,
// among the strings whose note slot does not already hold a normal note. On success the cursor
// is moved to that string and the fret is returned; false when no string can play the pitch.
bool StaffStepToFret(cPartition& song, int position, int capo, int& fret);

// The first staff record of the beat at the staff position: moves the cursor to its string and
// returns it; false when no record has that position.
bool DrumKeyToString(cPartition& song, int position, const cAccord& beat, int& string);

// Staff position of a General MIDI drum key (with the note's percussion part).
int DrumKeyStaffPosition(int key, int part);

// Staff position of a grace note on a drum staff: the place of its own drum key (with the
// percussion part of the note it leads into), or the place of that note when the key has none.
int DrumGraceStaffPosition(int graceKey, int part, int notePosition);

// Music-font character of the notehead of a General MIDI drum key.
QChar DrumNoteheadGlyph(int key, int part);

// Number of the first pass that an alternate ending placed at the bar covers (at least 1).
// With no bar the walk starts at the song's last bar.
int RepeatPassCount(const cPartition& song, const cMesure* bar);

// Text of a note on the tablature: empty for no note and for a tie, "x" for a dead note, else
// the fret; a ghost note's text is put in parentheses.
QString NoteFretText(const cNote& note);
