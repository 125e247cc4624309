/*
 * Reads where notes start, where silences start and where notes end, either from a track's file
 * events or from beats already built; both readers feed one NoteMarks and finish by dropping
 * silences that a start follows at once. MarksOfEvents takes which start an end closes from
 * NoteEnds, and MarksOfBeats works from each note's written length.
 */
#include "midi/import/NoteMarks.h"

#include <optional>

#include "midi/import/ReadEvents.h"

namespace midiimport {

NoteMarks MarksOfEvents(const std::vector<cEvtPile>& events, double D)
{
    NoteMarks marks;
    // Each note has a start and an end event, so about half the events become starts and half
    // become ends.
    marks.Starts.reserve(events.size() / 2);
    marks.Ends.reserve(events.size() / 2);
    NoteEnds ends(events, D);
    // A voice stops sounding only at the end of the note last struck in it, so an earlier note's
    // end that arrives late does not open a silence.
    std::vector<double> latest(ends.Voices(), 0);   // where the sounding note of each voice started
    std::vector<bool> sounds(ends.Voices(), false);
    // Voices sounding now; when this count falls to 0, a silence starts.
    int total = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const cEvtPile& e = events[i];
        if (!IsNoteStart(e) && !IsNoteEnd(e))
            continue;
        const std::size_t voice = ends.Voice(i);
        if (IsNoteStart(e)) {
            // Chord notes share one start time, which is recorded once.
            if (marks.Starts.empty() || marks.Starts.back() != e.Time)
                marks.Starts.push_back(e.Time);
            // A start that NoteEnds refuses is not counted as sounding.
            if (!ends.Start(i, e.Time, e.Time, 0, 0))
                continue;
            latest[voice] = e.Time;
            if (!sounds[voice]) {
                sounds[voice] = true;
                ++total;
            }
        } else if (const std::optional<NoteEnds::Ended> ended = ends.End(i, e.Time, e.Time)) {
            marks.End(e.Time);
            // The voice stops only when the end belongs to its latest start and NoteEnds reports
            // no wait for it at that start.
            if (sounds[voice] && ended->Start == latest[voice] && !ends.Waits(i, latest[voice])) {
                sounds[voice] = false;
                if (--total == 0)
                    marks.Silence(e.Time, ended->Start);
            }
        }
    }
    marks.DropSilencesEndedAtOnce();
    return marks;
}

NoteMarks MarksOfBeats(const std::vector<WorkBeat>& beats)
{
    NoteMarks marks;
    double at = 0;
    double until = -1, from = 0;   // the furthest end of the notes so far, and where its note started
    for (const WorkBeat& b : beats) {
        if (b.Normal()) {
            // The furthest end falls before this beat: for example, a note at 0 lasting 120
            // followed by a beat at 240 gives a silence at 120, struck at 0.
            if (until >= 0 && until < at)
                marks.Silence(until, from);
            if (until < at)
                until = -1;
            marks.Starts.push_back(at);
            for (const WorkNote& n : b.Notes) {
                if (!n.Used)
                    continue;
                marks.End(at + n.Length);
                if (at + n.Length > until) {
                    until = at + n.Length;
                    from = at;
                }
            }
        }
        at += b.Length;
    }
    // The last notes leave a silence after them.
    if (until >= 0)
        marks.Silence(until, from);
    marks.DropSilencesEndedAtOnce();
    return marks;
}

} // namespace midiimport
