// The beats as the tie walk and the search see them: the kind and pitch of each slot, what stays
// where it is, the pairs passing through, and the slots pushed off their strings going back
// (AutoFingering_Internal.h).
#include "model/AutoFingering_Internal.h"

namespace fingering {

namespace {

// Out of the bars being placed (which only the automatic fingering leaves), a lone grace note and
// a natural harmonic stay where they are.
bool PinnedOutOfRange(const cNote& note)
{
    return HoldsOnlyGraceNote(note) || HasNaturalHarmonic(note);
}

// The slots of a normal beat: their kinds, the pitches of its normal notes and of the notes
// pairs bind; out of the bars being placed, the slots that stay.
void ViewSlots(const cPiste& track, const cAccord& b, bool withLosses, SlotView& v)
{
    const TFingeringWork& w = b.Fingering;
    for (int s = 1; s <= v.Count; ++s) {
        const cNote& note = b.Notes[std::size_t(s - 1)];
        v.Type[std::size_t(s)] = note.Type;
        v.Gap |= unsigned(w.PairGap[std::size_t(s - 1)]) << s;
        if (w.PairBound[std::size_t(s - 1)]) {
            v.Bound |= 1u << s;
            v.Pitch[std::size_t(s)] = int16_t(BoundPitchOf(w, s));
        } else if (note.Type == NoteNormal) {
            v.Pitch[std::size_t(s)] = NotePitch(track, note, s);
        }
        if (!v.InRange)
            v.Pinned[std::size_t(s)] = PinnedOutOfRange(note);
        if (withLosses && note.Effects && (note.Type == NoteNormal || note.Type == NoteTie))
            v.Loss[std::size_t(s)] = FretEffectLosses(track, note);
    }
}

// Within the bars being placed, what the work area says: the dead notes pushed off their strings,
// the slots that stay and where they belong, and the pitches the placement gives the notes.
void ViewWorkArea(const TFingeringWork& w, SlotView& v)
{
    const unsigned pinned = PinnedSlots(w);
    for (int s = 1; s <= v.Count; ++s) {
        v.Floating[std::size_t(s)] = v.Type[std::size_t(s)] == NoteDead && !w.Locked[std::size_t(s - 1)];
        if (w.DeadHome[std::size_t(s - 1)])
            v.DeadHomes |= 1u << s;
        v.Home[std::size_t(s)] = w.Home[std::size_t(s - 1)];
        if (w.Anchored[std::size_t(s - 1)])
            v.Anchored |= 1u << s;
        v.Pinned[std::size_t(s)] = pinned >> s & 1u;
    }
    for (int s = 1; s <= v.Count; ++s)
        if (w.Pinned[std::size_t(s - 1)])
            v.PinnedHomes |= 1u << s;
    if (!IsRestMark(w))
        for (int k = 0; k < WorkNoteCount(w); ++k) {
            const int s = w.Strings[std::size_t(k)];
            if (s >= 1 && s <= v.Count)
                v.Pitch[std::size_t(s)] = PitchOf(w, k);
        }
}

} // namespace

SlotView ViewOf(const cPiste& track, const cAccord& b, bool inRange, bool withLosses)
{
    SlotView v;
    v.Normal = b.Status == BeatNormal;
    v.InRange = inRange;
    v.Count = SlotCount(b);
    const TFingeringWork& w = b.Fingering;
    if (!v.Normal) {
        // A rest or an empty beat: only the gaps of pairs pass through it.
        for (int s = 1; s <= v.Count; ++s)
            v.Gap |= unsigned(w.PairGap[std::size_t(s - 1)]) << s;
        return v;
    }
    ViewSlots(track, b, withLosses, v);
    if (inRange) {
        ViewWorkArea(w, v);
    } else {
        for (int s = 1; s <= v.Count; ++s)
            if (v.Pinned[std::size_t(s)])
                v.PinnedHomes |= 1u << s;
    }
    return v;
}

int HomeAfterMove(bool pinned, int home, int x, int to)
{
    if (!pinned)
        return 0;
    const int h = home > 0 ? home : x;
    return h == to ? 0 : h;
}

void ReturnHome(SlotView& v)
{
    for (int s = 1; s <= v.Count; ++s) {
        const int h = v.Home[std::size_t(s)];
        if (h <= 0 || v.Holds(h))
            continue;
        v.Type[std::size_t(h)] = v.Type[std::size_t(s)];
        v.Pitch[std::size_t(h)] = v.Pitch[std::size_t(s)];
        v.Loss[std::size_t(h)] = v.Loss[std::size_t(s)];
        v.Pinned[std::size_t(h)] = true;
        v.Home[std::size_t(h)] = 0;
        v.Type[std::size_t(s)] = NoteNone;
        v.Loss[std::size_t(s)] = 0;
        v.Pinned[std::size_t(s)] = false;
        v.Home[std::size_t(s)] = 0;
    }
}

void ReturnHome(cAccord& b)
{
    TFingeringWork& w = b.Fingering;
    for (int s = 1; s <= SlotCount(b); ++s) {
        const int h = w.Home[std::size_t(s - 1)];
        if (h <= 0 || h > SlotCount(b) || HoldsSomething(b.Notes[std::size_t(h - 1)]) || w.PairGap[std::size_t(h - 1)])
            continue;
        cNote& slot = b.Notes[std::size_t(s - 1)];
        cNote& home = b.Notes[std::size_t(h - 1)];
        home = std::move(slot);
        home.String = uint8_t(h);
        b.ClearNoteSlot(slot);
        w.Home[std::size_t(s - 1)] = 0;
        w.Locked[std::size_t(h - 1)] = true;
        w.Locked[std::size_t(s - 1)] = false;
    }
}

} // namespace fingering
