#pragma once
// The records of the song file, one writer and one reader per model class. Each writer
// appends its record in the form the stream's version asks for (300, 400 or 406); each reader
// fills an object that already holds its defaults and returns false when the record breaks
// the file format or the model's limits (the stream is then failed too).
//
// The readers check every count, length and coded value against the model's limits and the
// bytes left, so that a damaged or foreign file is refused instead of read into a broken song.

#include <vector>

#include "model/SongStream.h"
#include "model/SongLimits.h"
#include "model/cDiagramme.h"

class cAccord;
class cEffet_Bend;
class cEffets_Accord;
class cEffets_Note;
class cInformations;
class cMesure;
class cMesurePiste;
class cNote;
class cPartition;
class cPiste;
class cTableMixEvent;
class cTexte;

namespace SongFileLimits {
inline constexpr int MaxBars = SongLimits::MaxBars;
inline constexpr int MaxTracks = SongLimits::MaxTracks;
inline constexpr int MaxStrings = SongLimits::MaxStrings;
inline constexpr int MaxInfoText = 255;      // information texts and notice lines
inline constexpr int MaxMarkerName = 100;
inline constexpr int MaxTrackName = 40;
inline constexpr int MaxBeatText = 50;
inline constexpr int MaxChordName = 20;
inline constexpr int MaxPrintChords = 50;
inline constexpr int MaxCurvePoints = 61;    // one per position 0..60
inline constexpr int MaxLyricsLine = 1 << 20;
}

// Information record.
void WriteToFile(const cInformations& info, SongWriter& w);
bool ReadFromFile(cInformations& info, SongReader& r);

// Bar record; previous is the bar before (nullptr for the first bar). The reader creates the
// bar's marker in the song when the record has one (the caller relinks the marker chain).
void WriteToFile(const cMesure& bar, const cMesure* previous, SongWriter& w);
bool ReadFromFile(cPartition& song, cMesure& bar, const cMesure* previous, SongReader& r);

// Track record; the reader adjusts the slots of every beat of the track to the string count read.
void WriteToFile(const cPiste& track, SongWriter& w);
bool ReadFromFile(cPiste& track, SongReader& r);

// Cell record: the beat count, then the beats.
void WriteToFile(const cMesurePiste& cell, SongWriter& w);
bool ReadFromFile(cMesurePiste& cell, int stringCount, SongReader& r);

// Beat record with its attachments and note records. The reader expects a reset beat that
// has one slot per string.
void WriteToFile(const cAccord& beat, SongWriter& w);
bool ReadFromFile(cAccord& beat, SongReader& r);

// Chord diagram, in its short or long file form.
void WriteToFile(const TDiagramme& chord, SongWriter& w);
bool ReadFromFile(TDiagramme& chord, SongReader& r);

void WriteToFile(const cTexte& text, SongWriter& w);
bool ReadFromFile(cTexte& text, SongReader& r);

void WriteToFile(const cTableMixEvent& mix, SongWriter& w);
bool ReadFromFile(cTableMixEvent& mix, SongReader& r);

// Curve record of bends and (version 4) tremolo bars.
void WriteToFile(const cEffet_Bend& curve, SongWriter& w);
bool ReadFromFile(cEffet_Bend& curve, SongReader& r);

// Beat effects. The writer takes the three version-3 carriers to write, which the beat writer
// works out from the notes.
void WriteToFile(const cEffets_Accord& effects, bool naturalCarrier, bool artificialCarrier,
                 bool vibratoCarrier, SongWriter& w);
bool ReadFromFile(cEffets_Accord& effects, SongReader& r);

void WriteToFile(const cNote& note, SongWriter& w);
bool ReadFromFile(cNote& note, SongReader& r);

void WriteToFile(const cEffets_Note& effects, SongWriter& w);
bool ReadFromFile(cEffets_Note& effects, SongReader& r);

// Song record and the whole body (information, song record, bars, tracks, cells). The writer
// first copies the first bar's key into the song's key. The reader works on a song that holds
// the new-song defaults.
void WriteToFile(cPartition& song, SongWriter& w);
bool ReadFromFile(cPartition& song, SongReader& r);

// Chord-list trailer: the chords printed with the song (at most 50).
void WriteChordList(const std::vector<TDiagramme>& chords, SongWriter& w);
// At the end of the data the list is empty (a file without trailer).
bool ReadChordList(std::vector<TDiagramme>& chords, SongReader& r);
