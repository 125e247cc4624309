#pragma once
// The Play button of the bend and tremolo-bar editors: the note under the cursor (the bend
// editor) or every normal note of the cursor beat (the tremolo-bar editor) played on the
// track's effects channel with the curve drawn in the editor as pitch-wheel steps, without
// starting playback.

#include <QString>
#include <cstdint>
#include <vector>

class BendCurveEditor;
class cEffet_Bend;
class cPartition;

// One event of a listen, at a time in ticks from its start.
struct CurveListenEvent {
    double Time = 0;
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;

    bool operator==(const CurveListenEvent&) const = default;
};

// The pitch-bend range and the pitch-wheel steps of a curve over a note that sounds `length`
// ticks, on a channel (1..16): controller 6 at 0 (2 semitones on a limited port, else 12), a
// wheel sample every 16 ticks (more often inside vibrato segments, whose wobble starts upwards),
// sent when it differs from the previous one, and the wheel centred at `length`. A length of 0
// or less gives a single sample at 0.
std::vector<CurveListenEvent> CurveWheelEvents(const cEffet_Bend* curve, double length, bool limited, int channel);

// Everything the Play button sends for the song's cursor: the note-ons and note-offs of the
// notes played (transposed by the beat's harmonic flags) and, unless the port limits pitch
// variations and the curve rises above one tone (warning then set), the wheel events of the
// editor's curve. Events are in time order.
struct CurveListen {
    std::vector<CurveListenEvent> Events;
    int Port = 0;              // 1..4, 0 when there is nothing to play
    bool Warning = false;      // the limited-port warning is due
};
CurveListen BuildCurveListen(const cPartition& song, const BendCurveEditor& editor, bool limitedPort);

// The Play button: builds the listen for the song's cursor and plays it through the MIDI
// engine's port of the cursor track (channels set up, queued, merged, sent at once). Shows the
// limited-port warning (title "Dlg-Attention", the given text) when it is due. Without an
// engine only the warning can show.
void PlayCurveListen(cPartition& song, const BendCurveEditor& editor, const QString& warningText);
