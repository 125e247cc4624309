// Walks of the song along one string of one track, the sounding length of a note, beat start
// times, the end of a beat selection and the search for free MIDI channels.

#include "model/cPartition.h"

namespace {

// The string of a cursor is the note's own String when the cursor has a note and that value is
// positive; otherwise it is the cursor's StringNo.
int StringOf(const TCurseur& p)
{
    return p.Note && p.Note->String > 0 ? p.Note->String : p.StringNo;
}

} // namespace

// Steps one beat back on the same string. Inside a cell it follows Prev; otherwise it moves to the
// previous cell of the track and that cell's last beat. The note is that beat's slot for the
// string. It is null when the track ends or when the beat has fewer slots. StringNo and the rest
// of the cursor are kept.
TCurseur cPartition::PrevBeatOnString(const TCurseur& p) const
{
    TCurseur r = p;
    const int string = StringOf(p);
    if (p.Beat && p.Beat->Prev) {
        r.Beat = p.Beat->Prev;
    } else {
        r.Cell = p.Cell ? p.Cell->PrevInTrack : nullptr;
        r.Beat = r.Cell ? r.Cell->LastBeat() : nullptr;
    }
    r.Note = r.Beat ? r.Beat->Note(string) : nullptr;
    return r;
}

// Mirrors PrevBeatOnString going forward: Next inside the cell, otherwise the first beat of the
// next cell in the track.
TCurseur cPartition::NextBeatOnString(const TCurseur& p) const
{
    TCurseur r = p;
    const int string = StringOf(p);
    if (p.Beat && p.Beat->Next) {
        r.Beat = p.Beat->Next;
    } else {
        r.Cell = p.Cell ? p.Cell->NextInTrack : nullptr;
        r.Beat = r.Cell ? r.Cell->FirstBeat : nullptr;
    }
    r.Note = r.Beat ? r.Beat->Note(string) : nullptr;
    return r;
}

TCurseur cPartition::PrevNoteOnString(const TCurseur& p) const
{
    TCurseur r = PrevBeatOnString(p);
    // Skips only empty slots. It stops on any other slot type or on a null note, which means the
    // start of the track or a beat without that slot.
    while (r.Note && r.Note->Type == NoteNone)
        r = PrevBeatOnString(r);
    return r;
}

TCurseur cPartition::PrevStruckNoteOnString(const TCurseur& p) const
{
    TCurseur r = PrevNoteOnString(p);
    // Goes further back past ties, so the walk lands on the note that was struck and that the tie
    // chain continues.
    while (r.Note && r.Note->Type == NoteTie)
        r = PrevNoteOnString(r);
    return r;
}

// Length of a note as heard, in ticks, plus the cursor where the sound stops. pitchEffect comes
// only from the start note's bend, slide or vibrato.
double cPartition::SoundingLength(const TCurseur& start, TCurseur& end, bool& pitchEffect) const
{
    pitchEffect = false;
    end = start;
    const cNote* n = start.Note;
    if (!n || !start.Beat || !start.Cell)
        return n ? n->Ticks : 0;
    double length = n->Ticks;
    double base = n->Ticks;
    double gap = 0;
    int barsCrossed = 0;
    bool first = true;
    const bool letRing = n->Effects && n->Effects->LetRing;
    const double barLength = start.Cell->Mesure ? start.Cell->Mesure->Duration : 0;
    if (n->Effects)
        pitchEffect = n->Effects->Bend || n->Effects->Slide != SlideNone || n->Effects->Vibrato;

    // The walk of NextBeatOnString, on the cell, beat and slot alone (playback asks this for
    // every note it renders).
    cMesurePiste* cell = start.Cell;
    cAccord* beat = start.Beat;
    cNote* note = start.Note;
    // The walk ends at the next normal or dead note, at a rest beat when the note lets ring, at
    // the end of the track, or after two bar changes with no tie between them.
    while (note && barsCrossed < 2) {
        const cNote& slot = *note;
        if (!first) {
            if (slot.Type == NoteNormal || slot.Type == NoteDead)
                break;
            if (letRing && beat->Status == BeatRest)
                break;
        }
        first = false;
        bool tieSeen = false;
        // Worked example: a 480-tick note on a 480-tick beat, followed by a 240-tick tie. The
        // first pass adds 0. The second adds 240 - 480 + 480, giving 720. Let-ring also extends
        // over empty slots while the length is below the start bar's duration.
        if (slot.Type == NoteTie || (letRing && length < barLength)) {
            length = length + slot.Ticks - base + gap;
            gap = 0;
            base = slot.Ticks;
            tieSeen = slot.Type == NoteTie;
        }
        // gap collects the beat lengths walked since the last extension, so an extension jumps
        // over the empty beats in between.
        gap += beat->Ticks;
        const int string = slot.String > 0 ? slot.String : start.StringNo;
        if (beat->Next) {
            beat = beat->Next;
        } else {
            cMesurePiste* next = cell ? cell->NextInTrack : nullptr;
            // Moving into another cell counts one bar. When cell is null, next is null as well and
            // nothing is counted.
            if (next != cell)
                ++barsCrossed;
            cell = next;
            beat = cell ? cell->FirstBeat : nullptr;
        }
        note = beat ? beat->Note(string) : nullptr;
        // A tie resets the bar count, so a chain of ties may run over any number of bars.
        if (tieSeen)
            barsCrossed = 0;
    }
    end.Cell = cell;
    end.Beat = beat;
    end.Note = note;
    return length;
}

// Gives the offset of a beat from the start of its cell only, by summing the ticks of the beats
// before it through Prev. After beats of 480 and 240, the third beat starts at 720. A null beat
// gives 0.
double cPartition::BeatStartTime(const cAccord* beat)
{
    double t = 0;
    if (beat)
        for (const cAccord* b = beat->Prev; b; b = b->Prev)
            t += b->Ticks;
    return t;
}

// Moves n - 1 beats forward from the start beat, crossing into following cells of the track.
// Example: n = 3 from the last beat of a cell gives beat 2 of the next bar. When n is 1 or less,
// the selection ends on the start beat.
void cPartition::SetSelectionEnd(int n, int startBar, cAccord* startBeat, cMesurePiste* startCell,
                                 int startBeatNo, int& endBar, int& endBeatNo)
{
    endBar = startBar;
    endBeatNo = startBeatNo;
    cAccord* beat = startBeat;
    cMesurePiste* cell = startCell;
    if (!beat || !cell)
        return;
    for (int i = 1; i < n; ++i) {
        if (beat->Next) {
            beat = beat->Next;
            ++endBeatNo;
        } else {
            // At the end of the track, or at a next cell without beats, it returns without
            // touching Selection. endBar and endBeatNo are then as far as the walk got.
            if (!cell->NextInTrack || !cell->NextInTrack->FirstBeat)
                return;
            cell = cell->NextInTrack;
            beat = cell->FirstBeat;
            ++endBar;
            endBeatNo = 1;
        }
    }
    Selection.EndCell = cell;
    Selection.EndBeat = beat;
    Selection.EndTime = BeatStartTime(beat);
}

int cPartition::FindFreeChannel(int port) const
{
    // Returns the lowest channel from 1 to ChannelsPerPort, other than 10, that no track on the
    // port uses as its channel or its effects channel. It returns -1 when all are taken.
    for (int i = 1; i <= ChannelsPerPort; ++i) {
        if (i == 10)
            continue;
        bool taken = false;
        for (const cPiste* t = FirstTrack; t && !taken; t = t->Next)
            taken = t->Port == port && (t->Channel == i || t->EffectsChannel == i);
        if (!taken)
            return i;
    }
    return -1;
}

int cPartition::FindFreeChannelExcept(int channel, int port) const
{
    for (int i = 1; i <= ChannelsPerPort; ++i) {
        if (i == 10)
            continue;
        bool taken = false;
        for (const cPiste* t = FirstTrack; t && !taken; t = t->Next)
            taken = t->Port == port && (t->Channel == i || t->EffectsChannel == i || i == channel);
        if (!taken)
            return i;
    }
    return -1;
}
