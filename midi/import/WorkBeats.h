#pragma once
// The working beats of one MIDI import: a track's beats as the events are read into them, then
// quantised, given their rests and split into bars, before they are written into the song.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "model/cAccord.h"
#include "model/cEffets.h"

namespace midiimport {

constexpr double kNoLaterStart = std::numeric_limits<double>::infinity();

// Kept small: an import moves each of a track's beats through every step.
struct WorkNote {
    double Length = 0;
    // The beat in which the next note of its key starts, the note ending there at the latest
    // (-1: none, or only within its own beat): a beat as read, from step 7 on the beat it is.
    int32_t NextOfKey = -1;
    int16_t Key = 0;
    uint8_t Dynamic = 0;
    bool Used = false;
};

struct WorkBeat {
    double Raw = 0;        // length as read
    double Length = 0;     // quantised length
    std::array<WorkNote, cAccord::MaxStrings> Notes{};
    std::unique_ptr<cTableMixEvent> Mix;
    uint8_t Status = BeatEmpty;

    bool Normal() const { return Status == BeatNormal; }
};

inline WorkBeat RestBeat(double length)
{
    WorkBeat b;
    b.Status = BeatRest;
    b.Raw = length;
    b.Length = length;
    return b;
}

inline cTableMixEvent& EnsureMix(std::unique_ptr<cTableMixEvent>& mix)
{
    if (!mix)
        mix = std::make_unique<cTableMixEvent>();
    return *mix;
}

// The later mix change's values win over the earlier one's.
inline void MergeMix(std::unique_ptr<cTableMixEvent>& into, std::unique_ptr<cTableMixEvent>& from)
{
    if (!from)
        return;
    if (!into) {
        into = std::move(from);
        return;
    }
    if (from->Instrument >= 0)
        into->Instrument = from->Instrument;
    for (std::size_t p = 0; p < from->Values.size(); ++p)
        if (from->Values[p] >= 0)
            into->Values[p] = from->Values[p];
    if (from->Tempo > 0)
        into->Tempo = from->Tempo;
    from.reset();
}

// Where each beat starts, the beats laid end to end by their raw or quantised lengths.
inline std::vector<double> BeatStarts(const std::vector<WorkBeat>& beats, double WorkBeat::*length)
{
    std::vector<double> starts(beats.size());
    double at = 0;
    for (std::size_t k = 0; k < beats.size(); ++k) {
        starts[k] = at;
        at += beats[k].*length;
    }
    return starts;
}

// The longest note of a beat as it stands; 0 for a beat without notes.
inline double LongestNote(const WorkBeat& b)
{
    double m = 0;
    for (const WorkNote& n : b.Notes)
        if (n.Used)
            m = std::max(m, n.Length);
    return m;
}

} // namespace midiimport
