/*
 * Applies the let-ring, palm-mute and dynamics assistants to bars first..last of a track. One
 * shared walk visits, for each beat, the note on the string of each checked row, and each
 * assistant supplies a visitor. Let ring and palm mute share one visitor that changes only normal
 * notes passing the matching eligibility test. Dynamics overwrite every visited note.
 */
#include "model/Assistants.h"

#include "model/cMesurePiste.h"
#include "model/cPiste.h"

namespace {

template <class Visit>
void ForEachRowSlot(cPiste& track, int first, int last, const TAssistantRows& rows, Visit&& visit)
{
    cMesurePiste* cell = track.FirstCell;
    // Advances to bar first; when the track has fewer cells, the walk ends without visiting
    // anything.
    for (int bar = 1; cell && bar < first; ++bar)
        cell = cell->NextInTrack;
    for (int bar = first; cell && bar <= last; ++bar, cell = cell->NextInTrack) {
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            for (int row = 1; row <= 7; ++row) {
                const TAssistantRow& r = rows[std::size_t(row - 1)];
                if (!r.Checked)
                    continue;
                if (cNote* note = beat->Note(AssistantRowString(row, track.StringCount)))
                    visit(*note, r);
            }
        }
    }
}

bool HasBlockingEffect(const cEffets_Note& e)
{
    // These are the effects both eligibility tests refuse; a TrillFret of 0 or more counts as a
    // trill.
    return e.Bend || e.Hammer || e.Slide != SlideNone || e.Staccato || e.TrillFret >= 0 || e.TremoloPicking != 0;
}

void ApplyFlagAssistant(cPiste& track, int first, int last, const TAssistantRows& rows, bool letRing)
{
    ForEachRowSlot(track, first, last, rows, [letRing](cNote& note, const TAssistantRow& row) {
        if (note.Type != NoteNormal)
            return;
        if (!(letRing ? NoteAllowsLetRing(note) : NoteAllowsPalmMute(note)))
            return;
        // No only clears the flag on notes that already carry effects, so it never creates an
        // effects block.
        if (row.Yes) {
            cEffets_Note& e = note.EnsureEffects();
            (letRing ? e.LetRing : e.PalmMute) = true;
        } else if (note.Effects) {
            (letRing ? note.Effects->LetRing : note.Effects->PalmMute) = false;
        }
        note.DropEmptyEffects();
    });
}

} // namespace

int AssistantRowString(int row, int stringCount)
{
    // Rows are aligned at the bottom: with 6 strings, row 1 gives 1-1=0 (no string), row 2 gives
    // 1, and row 7 gives 6.
    const int s = row - (7 - stringCount);
    return s >= 1 && s <= stringCount ? s : 0;
}

bool NoteAllowsLetRing(const cNote& note)
{
    return !note.Effects || !(HasBlockingEffect(*note.Effects) || note.Effects->PalmMute);
}

bool NoteAllowsPalmMute(const cNote& note)
{
    return !note.Effects || !(HasBlockingEffect(*note.Effects) || note.Effects->LetRing);
}

void ApplyLetRingAssistant(cPiste& track, int first, int last, const TAssistantRows& rows)
{
    ApplyFlagAssistant(track, first, last, rows, true);
}

void ApplyPalmMuteAssistant(cPiste& track, int first, int last, const TAssistantRows& rows)
{
    ApplyFlagAssistant(track, first, last, rows, false);
}

void ApplyDynamicAssistant(cPiste& track, int first, int last, const TAssistantRows& rows)
{
    ForEachRowSlot(track, first, last, rows,
                   [](cNote& note, const TAssistantRow& row) { note.Dynamic = uint8_t(row.Dynamic); });
}
