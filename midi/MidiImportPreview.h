#pragma once
// Listening to the checked entries of a MIDI file before importing them: the file's own events,
// with their own channels, programs and controllers, played on the engine's first output port.
// The whole selection is queued at once and handed to the MIDI library 250 events at a time,
// the rest following whenever the library asks for more (the engine's event receiver).

class cMidi;
class cMidiImport;
class cPartition;

inline constexpr int PreviewFirstPortion = 250;

// Starts the preview; false (after the nothing-checked message) when no entry is checked, or
// when the file cannot be read.
bool StartImportPreview(cMidi& engine, cMidiImport& import, cPartition& song);

// Stops it through the engine's stop operation.
void StopImportPreview(cMidi& engine);
