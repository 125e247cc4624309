#pragma once
// The marks of a track's notes in the MIDI import: where notes start, where silences start, and
// where notes end, read from the file's events or from the beats as they stand. The tuplet
// groups are found from them.

#include <algorithm>
#include <iterator>
#include <vector>

#include "midi/MidiQueues.h"
#include "midi/import/Ticks.h"
#include "midi/import/WorkBeats.h"

namespace midiimport {

// Where the notes of a file start, and where silences start (a rest starts there), each with
// where the note that ends there started. A silence that the next start ends at once is none.
// Ends: where any note stops, each time once, in order.
struct NoteMarks {
    std::vector<double> Starts;
    std::vector<double> Silences;
    std::vector<double> StruckAt;
    std::vector<double> Ends;

    bool operator==(const NoteMarks&) const = default;
    // Where nothing sounds from t on; `from`, where the last note that ends there started.
    void Silence(double t, double from)
    {
        Silences.push_back(t);
        StruckAt.push_back(from);
    }
    // A note stops at t. (The notes come in the order they start: their ends are nearly in order,
    // and go in from the back.)
    void End(double t)
    {
        auto at = Ends.end();
        while (at != Ends.begin() && *std::prev(at) > t)
            --at;
        if (at == Ends.begin() || *std::prev(at) != t)
            Ends.insert(at, t);
    }
    // Drops each silence that a start ends at once: one within kNear of it.
    void DropSilencesEndedAtOnce()
    {
        std::size_t kept = 0;
        auto next = Starts.begin();
        for (std::size_t i = 0; i < Silences.size(); ++i) {
            while (next != Starts.end() && *next < Silences[i] - kNear)
                ++next;
            if (next != Starts.end() && *next <= Silences[i] + kNear)
                continue;
            Silences[kept] = Silences[i];
            StruckAt[kept++] = StruckAt[i];
        }
        Silences.resize(kept);
        StruckAt.resize(kept);
    }
};

// The marks of a file's note events (in time order), the notes paired with their ends as the
// beats read them (NoteEnds, the length grid D): a note sounds until its end, at the latest until
// its key is struck again.
NoteMarks MarksOfEvents(const std::vector<cEvtPile>& events, double D);

// The marks of the music as it stands in these beats.
NoteMarks MarksOfBeats(const std::vector<WorkBeat>& beats);

} // namespace midiimport
