#pragma once
// A song rendered to a WAVE file without playing it aloud: the playback engine plays the song
// from its start on a MIDI library in virtual time whose synthesizer renders offline, and the
// WAVE recorder takes that output, as the WAVE export records a playback. Every port of the
// song plays through the built-in synthesizer. Needs the settings object (Config).

#include <QString>

#include "platform/WaveRecorder.h"

class cPartition;

struct SongWaveResult {
    bool Written = false;
    QString Error;          // why nothing (or not all) was written
    double Seconds = 0;     // the length of the recording
};

// Plays the whole song (at most maxSeconds of it) into the file.
SongWaveResult RenderSongToWave(cPartition& song, const QString& path, const WaveFormat& format = WaveFormat(),
                                double maxSeconds = 3600);
