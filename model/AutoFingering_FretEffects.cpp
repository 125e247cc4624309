// The effects whose pitch is a fret of their note's string, as the transforms that give notes
// strings and frets carry them along (AutoFingering.h).
#include <algorithm>

#include "model/AutoFingering_Internal.h"

using fingering::SlotCount;

namespace {

constexpr int16_t NoTarget = cEffets_Note::NoTarget;

int16_t TargetOf(const cPiste& before, int string, int fret, int shift)
{
    return int16_t(std::clamp(before.StringPitch(string, fret) + shift, -32767, 32767));
}

// The fret of the string at which an effect sounds its target; Lost when none of frets 0..30
// does. An effect already at that fret stays there, whatever it is.
constexpr int Lost = -1;
int EffectFret(const cPiste& track, int string, int target, int current)
{
    const int fret = track.FretForPitch(string, target);
    if (fret == current || track.HasFret(string, fret, FingeringHighestFret))
        return fret;
    return Lost;
}

// Takes the targets of one slot lying on the string (before the transform).
void TakeSlot(const cPiste& before, int string, int shift, cNote& n)
{
    if (!n.Effects)
        return;
    cEffets_Note& fx = *n.Effects;
    fx.GraceTarget = NoTarget;
    fx.TrillTarget = NoTarget;
    if (n.Type == NoteDead)
        return;   // its effects are not played
    if (fx.GraceNote && fx.GraceNote->Fret != cEffet_Appogiature::DeadNote)
        fx.GraceTarget = TargetOf(before, string, fx.GraceNote->Fret, shift);
    if (fx.TrillFret >= 0 && n.Type != NoteNone)
        fx.TrillTarget = TargetOf(before, string, fx.TrillFret, shift);
}

// Gives the slot's effects their frets on the string it lies on now; returns those removed.
int SettleSlot(const cPiste& track, int string, cNote& n)
{
    if (!n.Effects)
        return 0;
    cEffets_Note& fx = *n.Effects;
    int removed = 0;
    if (fx.GraceTarget != NoTarget && fx.GraceNote) {
        const int fret = EffectFret(track, string, fx.GraceTarget, fx.GraceNote->Fret);
        if (fret == Lost) {
            fx.GraceNote.reset();
            ++removed;
        } else {
            fx.GraceNote->Fret = uint8_t(fret);
        }
    }
    if (fx.TrillTarget != NoTarget && fx.TrillFret >= 0) {
        const int fret = EffectFret(track, string, fx.TrillTarget, fx.TrillFret);
        if (fret == Lost) {
            fx.TrillFret = -1;
            ++removed;
        } else {
            fx.TrillFret = int8_t(fret);
        }
    }
    fx.GraceTarget = NoTarget;
    fx.TrillTarget = NoTarget;
    if (removed > 0)
        n.DropEmptyEffects();
    return removed;
}

} // namespace

int TakeFretEffectTargets(cPiste& track, const cPiste& before, int semitones)
{
    const int shift = semitones + before.Capo - track.Capo;
    int removed = 0;
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            if (b->Status != BeatNormal)
                continue;
            bool anyRemoved = false;
            for (int s = 1; s <= SlotCount(*b); ++s) {
                cNote& n = b->Notes[std::size_t(s - 1)];
                if (!n.Effects)
                    continue;
                TakeSlot(before, s, shift, n);
                // A lone grace note keeps its string: it moves there now, or goes.
                if (HoldsOnlyGraceNote(n) && s <= track.StringCount) {
                    const int gone = SettleSlot(track, s, n);
                    removed += gone;
                    anyRemoved = anyRemoved || gone > 0;
                }
            }
            if (anyRemoved)
                fingering::RestWhenEmpty(*b);
        }
    }
    return removed;
}

int SettleFretEffects(cPiste& track)
{
    int removed = 0;
    const cAccord* previous = nullptr;
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; previous = b, b = b->Next) {
            const bool normal = b->Status == BeatNormal;
            // Slots of strings a retune removes go with them, and what they hold.
            for (int s = 1; s <= std::min<int>(SlotCount(*b), track.StringCount); ++s) {
                cNote& n = b->Notes[std::size_t(s - 1)];
                if (normal && n.Type == NoteTie && previous && previous->Status == BeatNormal && s <= previous->NoteCount) {
                    const cNote& held = previous->Notes[std::size_t(s - 1)];
                    if (held.Type == NoteNormal || held.Type == NoteTie)
                        n.Fret = held.Fret;
                }
                if (!n.Effects)
                    continue;
                if (normal) {
                    removed += SettleSlot(track, s, n);
                } else {
                    n.Effects->GraceTarget = NoTarget;
                    n.Effects->TrillTarget = NoTarget;
                }
            }
        }
    }
    return removed;
}

bool FretEffectsCanMove(const cPiste& track, const cNote& note, int from, int to)
{
    if (!note.Effects)
        return true;
    cNote moved;
    moved.Type = note.Type;
    moved.Effects = std::make_unique<cEffets_Note>(*note.Effects);
    TakeSlot(track, from, 0, moved);
    return FretEffectsLostOn(track, moved, to) == 0;
}

void MoveFretEffects(const cPiste& track, cNote& note, int from, int to)
{
    TakeSlot(track, from, 0, note);
    SettleSlot(track, to, note);
}

int FretEffectsLostOn(const cPiste& track, const cNote& slot, int string)
{
    if (!slot.Effects)
        return 0;
    const cEffets_Note& fx = *slot.Effects;
    int lost = 0;
    if (fx.GraceTarget != NoTarget && fx.GraceNote)
        lost += EffectFret(track, string, fx.GraceTarget, fx.GraceNote->Fret) == Lost ? 1 : 0;
    if (fx.TrillTarget != NoTarget && fx.TrillFret >= 0)
        lost += EffectFret(track, string, fx.TrillTarget, fx.TrillFret) == Lost ? 1 : 0;
    return lost;
}

uint16_t FretEffectLosses(const cPiste& track, const cNote& slot)
{
    if (!slot.Effects || (slot.Effects->GraceTarget == NoTarget && slot.Effects->TrillTarget == NoTarget))
        return 0;
    const int strings = std::clamp<int>(track.StringCount, 0, cAccord::MaxStrings);
    uint16_t losses = 0;
    for (int s = 1; s <= strings; ++s)
        losses = uint16_t(losses | FretEffectsLostOn(track, slot, s) << (2 * (s - 1)));
    return losses;
}
