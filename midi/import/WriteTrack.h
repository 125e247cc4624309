#pragma once
// Steps 10 to 17 of the MIDI import: the quantised beats split into the song's bars (step 10),
// written into the track's cells as note values (step 11), the notes tied on into the rests after
// them (step 13), every note given its note value (step 14), the track's end completed (step 15),
// the tempo changes placed on beats (step 16) and the triplet quarters split (step 17).

#include <vector>

#include "midi/MidiQueues.h"
#include "midi/import/Places.h"

namespace midiimport {

// Step 10: the beats split into the bars of the song, a beat that crosses a bar line cut there
// and continued by a rest (a tie where notes sound on), bars added as the music needs them.
// limitReached tells that the song could hold no more bars.
std::vector<std::vector<WorkBeat>> SplitIntoBars(cPartition& song, std::vector<WorkBeat>& beats,
                                                 bool& limitReached);

// Step 11: each beat of a bar as its note value and what is left of its length as rests after
// it (ties where notes sound on, step 13), written into the track's cells with the notes' frets
// on the strings they were read for, or on others that sound them. Returns the notes that no
// string of the track can sound, left out.
int WriteCellsAsNoteValues(cPiste* track, const Places& places, std::vector<std::vector<WorkBeat>>& cells,
                           int shift);

// Step 13: notes that last beyond their beat continue as ties into the rests after it.
void TieNotesIntoRests(cPiste& track);

// Step 14: every note as a note value, its own when it differs from its beat's.
void SetNoteDurations(cPiste& track);

// Step 15: from the track's last cell back, every cell that holds nothing is completed to its bar
// with rests (FitBarToTimeSignature), and so is the first cell met that holds something, its notes
// kept at the places read. The quick import completes every track so at its end.
void CompleteTrackEnd(cPartition& song, cPiste& track);

// Step 16: each tempo change of the map on the first beat of the song's first track that
// starts at or after it, taken out of the map. Where the first track's music has ended before a
// change (a short intro before the other tracks), its empty bars up to the change are completed
// with rests, so that the change has a beat; a change past the song's last bar stays.
void PlaceTempoChanges(cPartition& song, cBasePile& tempoMap);

// Step 17: a triplet quarter followed by a triplet eighth becomes two tied triplet eighths, then
// the eighth.
void SplitTripletQuarters(cPiste& track);

} // namespace midiimport
