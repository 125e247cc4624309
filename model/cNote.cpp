/*
 * Keeps a note slot's duration fields and its ticks in step in both directions, and creates and
 * frees its optional effects block on demand. The free helpers reset attributes, copy slots
 * effects and all, and classify a slot by its type and effects.
 */
#include "model/cNote.h"

#include "model/Timing.h"

void cNote::ComputeTicks()
{
    Ticks = DurationTicks(Duration, Dotted, Tuplet);
}

void cNote::DurationFromTicks()
{
    // The true argument allows tuplets in the resulting code.
    const DurationCode code = ::DurationFromTicks(Ticks, true);
    Duration = code.Duration;
    Dotted = code.Dotted;
    Tuplet = uint8_t(code.Tuplet);
}

void cNote::DropEmptyEffects()
{
    if (Effects && !Effects->HasAnyEffect())
        Effects.reset();
}

cEffets_Note& cNote::EnsureEffects()
{
    if (!Effects)
        Effects = std::make_unique<cEffets_Note>();
    return *Effects;
}

void ResetNoteAttributes(cNote& slot)
{
    slot.Effects.reset();
    slot.Ghost = false;
    slot.Accent = false;
    slot.LeftFinger = -1;
    slot.RightFinger = -1;
    slot.Dynamic = cNote::DefaultDynamic;
    slot.PercussionVariant = 0;
}

void CopyNoteEffectsOf(const cNote& source, cNote& target)
{
    // Three cases: the source has no effects and the target loses its own; the target already has
    // a block, which is overwritten in place; or a new block is made as a copy.
    if (!source.Effects)
        target.Effects.reset();
    else if (target.Effects)
        *target.Effects = *source.Effects;
    else
        target.Effects = std::make_unique<cEffets_Note>(*source.Effects);
}

void CopyNoteSlot(const cNote& source, cNote& target)
{
    // A slot copied onto itself is left untouched.
    if (&source == &target)
        return;
    CopyNoteSlotFast(source, target);
}

bool HoldsOnlyGraceNote(const cNote& slot)
{
    return slot.Type == NoteNone && slot.Effects && slot.Effects->GraceNote;
}

bool HasNaturalHarmonic(const cNote& note)
{
    return note.Type == NoteNormal && note.Effects && note.Effects->Harmonic == 1;
}

bool HoldsSomething(const cNote& slot)
{
    return slot.Type != NoteNone || HoldsOnlyGraceNote(slot);
}

bool ActsOnNextNote(const cNote& slot)
{
    // Only played notes and ties with an effects block qualify; other types return false before
    // the effects are read.
    if ((slot.Type != NoteNormal && slot.Type != NoteTie) || !slot.Effects)
        return false;
    const cEffets_Note& fx = *slot.Effects;
    return fx.Hammer || fx.Slide == SlideShift || fx.Slide == SlideLegato;
}
