#pragma once
// Steps 5 to 9 of the MIDI import for one track: the events moved to the places the song holds,
// read into beats (step 5), beat positions and note lengths quantised (step 7), the notes with no
// end given their beat (step 8), and the rests after the notes (step 9).

#include <vector>

#include "midi/import/Places.h"
#include "midi/import/ReadEvents.h"

namespace midiimport {

// Steps 5 to 9: the events moved to the places the song holds, read into beats, quantised, and
// given their rests.
ReadBeats QuantisedBeats(cPartition& song, const cPiste& track, int strings, const std::vector<cEvtPile>& events,
                         const Places& places, double P, double D, double oneFileTick);

} // namespace midiimport
