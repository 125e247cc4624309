/*
 * Names a MIDI pitch by its pitch class, spelled with sharps or with flats.
 */
#include "tools/NoteNames.h"

QString PitchClassName(int pitch, bool flats)
{
    static const char* const sharpNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    static const char* const flatNames[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    // The double modulo keeps the class in 0..11 for negative pitches: -1 gives 11, B.
    const int c = ((pitch % 12) + 12) % 12;
    return QString::fromLatin1(flats ? flatNames[c] : sharpNames[c]);
}
