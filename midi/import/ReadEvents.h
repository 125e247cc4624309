#pragma once
// Steps 4 and 5 of the MIDI import: the events of the entries read into beats. Chords from
// simultaneous starts, lengths from the note ends (which note each end ends, voice by voice, with
// the grace-note rule), the first program and controller values into the song's channel table
// and the later ones as mix changes on beats.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "midi/MidiQueues.h"
#include "midi/import/Ticks.h"
#include "midi/import/WorkBeats.h"

class cPartition;
class cPiste;

namespace midiimport {

// Steps 4 and 5: what the events make of the track's beats before any quantisation.
struct ReadBeats {
    std::vector<WorkBeat> Beats;
    int Notes = 0;              // note starts read
    int Dropped = 0;            // notes left out for want of a free string
};

// The track's cells emptied, and what the capo and the lower octave add to a string's pitch
// as the events' keys are read.
int ClearTrackForImport(cPiste& track, int transpose);

inline bool IsNoteStart(const cEvtPile& e)
{
    return (e.Status & 0xF0) == 0x90 && e.Data2 > 0;
}

inline bool IsNoteEnd(const cEvtPile& e)
{
    const uint8_t kind = e.Status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && e.Data2 == 0);
}

// A key on a channel: what a synthesizer ends with a note-off. A key struck on another channel is
// another note, and a note-off ends only a note of its own channel.
inline constexpr std::size_t kVoices = 16 * 128;

inline std::size_t VoiceOf(const cEvtPile& e)
{
    return std::size_t(e.Status & 0x0F) * 128 + std::size_t(e.Data1 & 0x7F);
}

// Which note each note end ends, voice by voice (a key on a channel). A note sounds until the
// next end of its voice, the latest note of the voice first, as a note held on while its key is
// struck again inside it, and at the latest until its key is struck again on its channel. Two
// kinds of end are not of the latest note:
// - An end less than half a length-grid step after the key was struck again (the two as the
//   file has them, before a start is moved to its place) ends the note struck over, when one is
//   still waiting: written a moment after the next start, as recorded playing and some writers
//   have it. (A note of less than half a step has no length of its own on the grid anyway: it is
//   read as one step.) An end at the very time of the latest start is the same case: it ends the
//   note of the beat before.
// - An end and a start of one voice at one time, with no note of the voice waiting, make a note
//   of no length, whichever comes first in the file (a grace note): it gets no end, so it lasts
//   its beat (step 8), never as long as some later end of its key. Not so the last start of the
//   voice at that time when the voice's next event after it is an end: that end is its own, as
//   where a library writes one note-off more than a grace chord on the main chord's keys holds.
class NoteEnds {
public:
    // The note events, in time order, whose starts and ends are then given by their index.
    NoteEnds(const std::vector<cEvtPile>& events, double lengthGrid);

    // The voices of the events, numbered from 0 (event i's: Voice(i)), and how many there are.
    std::size_t Voice(std::size_t i) const { return voice_[i]; }
    std::size_t Voices() const { return voices_; }

    // Event i, a note start at t (`inFile` in the file); a negative slot for a note that no slot
    // was left for, which still takes its end. False for a note of no length, whose end came
    // first.
    bool Start(std::size_t i, double t, double inFile, int beat, int slot)
    {
        const std::size_t v = voice_[i];
        if (strayAt_[v] == t && strays_[v] > 0 && !keepsALaterEnd_[i]) {
            --strays_[v];
            return false;
        }
        waiting_[v].push_back({t, beat, slot, inFile});
        return true;
    }
    // Whether a note of event i's voice struck at t still waits for its end.
    bool Waits(std::size_t i, double t) const
    {
        const std::vector<Ended>& w = waiting_[voice_[i]];
        return std::any_of(w.begin(), w.end(), [t](const Ended& e) { return e.Start == t; });
    }

    // Event i, a note end at t (`inFile` in the file): the note it ends, if any, as (start, beat,
    // slot).
    struct Ended {
        double Start = 0;
        int Beat = -1;
        int Slot = -1;
        double StartInFile = 0;
    };
    std::optional<Ended> End(std::size_t i, double t, double inFile)
    {
        const std::size_t v = voice_[i];
        std::vector<Ended>& w = waiting_[v];
        if (w.empty()) {
            if (strayAt_[v] != t) {
                strayAt_[v] = t;
                strays_[v] = 0;
            }
            ++strays_[v];
            return std::nullopt;
        }
        std::size_t target = w.size() - 1;
        if (inFile - w[target].StartInFile < hair_) {
            std::size_t k = target;
            while (k > 0 && w[k - 1].Start == w[target].Start)
                --k;
            if (k > 0)
                target = k - 1;
        }
        const Ended ended = w[target];
        w.erase(w.begin() + std::ptrdiff_t(target));
        return ended;
    }

private:
    double hair_;
    std::vector<uint16_t> voice_;
    std::size_t voices_ = 0;
    std::vector<double> strayAt_;
    std::vector<int> strays_;
    std::vector<std::vector<Ended>> waiting_;
    std::vector<char> keepsALaterEnd_;
};

// Step 5: chords from simultaneous starts, lengths from note ends, the first program and
// controller values into the song's channel table and the later ones as mix changes on beats.
// The events, moved to their places, are `inFile` as the file has them.
ReadBeats BeatsFromEvents(cPartition& song, const cPiste& track, int strings, const std::vector<cEvtPile>& events,
                          const std::vector<cEvtPile>& inFile, double D);

} // namespace midiimport
