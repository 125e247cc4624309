#pragma once
// Names of pitch classes as the musician's tools show them: sharps, or flats when a key
// signature is negative; no octave number.

#include <QString>

// Name of a pitch (any MIDI note number, or a class 0..11); flats when `flats` is set.
QString PitchClassName(int pitch, bool flats);
