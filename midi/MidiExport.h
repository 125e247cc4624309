#pragma once
// Standard MIDI File export: the song rendered by the playback machinery (play order, bar
// queuing, beat rendering, channel set-up) into a format-1 file at 480 ticks a quarter note,
// one file track per song track after a tempo and meta track; and the conversion of tempos to
// and from the three bytes of a tempo meta event.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class cMidi;
class cPartition;

// Microseconds a quarter note, Trunc(60,000,000 / bpm), high byte first (tempos below 1 are
// taken as 1; the value never exceeds three bytes).
std::array<uint8_t, 3> TempoToBytes(int bpm);
// Beats a minute of three tempo bytes, rounded (halves to even); 0 for a tempo of 0.
int BytesToTempo(uint8_t b1, uint8_t b2, uint8_t b3);

// The song as the bytes of a MIDI file. Every track is rendered, whatever the state of its
// port; the engine is left stopped. A song whose repeats play more bars than the longest play
// order is written up to there, and the engine's PlayOrderCut tells so.
QByteArray RenderMidiFile(cMidi& engine, cPartition& song);

// Writes the song to path through a temporary file that replaces the target only once
// complete. A file that cannot be written shows "MidiExp-EcritureFichierImpossibleEnregAb"
// and gives false, leaving whatever was at path as it was. A file written without the end of
// a song whose repeats are too long shows "MidiExp-RepetitionsTropLongues" (true: written).
bool ExportMidiFile(cMidi& engine, cPartition& song, const QString& path);
