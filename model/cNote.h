#pragma once
// A note slot of a beat: one per string. The slot exists whether or not a note is played on
// its string (type 0).

#include <cstdint>
#include <memory>

#include "model/Timing.h"
#include "model/cEffets.h"

enum : uint8_t {
    NoteNone = 0,
    NoteNormal = 1,
    NoteTie = 2,     // continues the previous note on the string
    NoteDead = 3,
};

class cNote {
public:
    static constexpr uint8_t DefaultDynamic = 6;   // f

    cNote() = default;             // every field zero
    cNote(cNote&&) noexcept = default;
    cNote& operator=(cNote&&) noexcept = default;
    cNote(const cNote&) = delete;  // use CopyNoteSlot
    cNote& operator=(const cNote&) = delete;

    uint8_t Type = NoteNone;
    bool OwnDuration = false;      // the note has a duration of its own
    int8_t Duration = 0;           // duration code
    bool Dotted = false;
    uint8_t Tuplet = 0;
    bool Ghost = false;
    bool Accent = false;
    uint8_t Dynamic = 0;           // 1 ppp .. 8 fff
    int8_t LeftFinger = 0;         // -1 none
    int8_t RightFinger = 0;        // -1 none
    uint8_t PercussionVariant = 0;
    int8_t Fret = 0;               // signed; on percussion tracks fret + tuning is the drum key
    uint8_t String = 0;            // slot number 1..7
    double Ticks = 0;              // the note's length: its own duration, or the beat's
    std::unique_ptr<cEffets_Note> Effects;

    // Ticks from the note's own duration, dot and tuplet.
    void ComputeTicks();
    // Duration, dot and tuplet from the ticks (tuplets allowed); the ticks stay as they are.
    void DurationFromTicks();
    // Frees the effects when none is set any more.
    void DropEmptyEffects();

    // Effects, created when missing.
    cEffets_Note& EnsureEffects();
};

// Frees the effects; ghost and accent off; fingers -1; dynamic 6; percussion variant 0.
void ResetNoteAttributes(cNote& slot);

// A slot without a note that carries a grace note: playback sounds the grace note alone, and
// the transforms that give notes strings count it as a note.
bool HoldsOnlyGraceNote(const cNote& slot);
// A played note with a natural harmonic: it sounds its string's node, not its fret.
bool HasNaturalHarmonic(const cNote& note);
// A slot counts as content of its beat: a note of any kind, or a lone grace note.
bool HoldsSomething(const cNote& slot);
// A played note or a tie with a hammer-on or pull-off, a shift slide or a legato slide: the effect
// acts on the next note struck on its string.
bool ActsOnNextNote(const cNote& slot);
// A played or dead note: the note an effect acting on the next note of its string meets.
inline bool IsStruck(const cNote& slot)
{
    return slot.Type == NoteNormal || slot.Type == NoteDead;
}

// Copies type, own duration, duration, dot, tuplet, fret, ticks, ghost, accent, dynamic,
// fingers and percussion variant; the target gets a copy of the source's effects (or none).
void CopyNoteSlot(const cNote& source, cNote& target);

// The same for the many slots of a song copy (inline; the effects are copied out of line).
void CopyNoteEffectsOf(const cNote& source, cNote& target);
inline void CopyNoteSlotFast(const cNote& source, cNote& target)
{
    target.Type = source.Type;
    target.OwnDuration = source.OwnDuration;
    target.Duration = source.Duration;
    target.Dotted = source.Dotted;
    target.Tuplet = source.Tuplet;
    target.Ghost = source.Ghost;
    target.Accent = source.Accent;
    target.Dynamic = source.Dynamic;
    target.LeftFinger = source.LeftFinger;
    target.RightFinger = source.RightFinger;
    target.PercussionVariant = source.PercussionVariant;
    target.Fret = source.Fret;
    target.Ticks = source.Ticks;
    if (source.Effects || target.Effects)
        CopyNoteEffectsOf(source, target);
}
