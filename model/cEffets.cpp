/*
 * Implements the effect records: sampling and editing of bend and tremolo-bar curves, deep copies
 * of the optional curve and grace-note parts, and the rules for which effects are cleared when
 * another is switched on. The note and beat conflict tables each turn an EffectId into a bit mask
 * of fields. ClearConflicting then resets only the flagged fields. Copies go through the
 * assignment operators, which use AssignPart to reuse part objects the target already owns instead
 * of making new ones. The Copy functions are thin wrappers over those assignments.
 */
#include "model/cEffets.h"

#include <algorithm>
#include <cmath>

#include "model/Globals.h"

// ---------------------------------------------------------------------------------------------
// Curves

cEffet_Forme& cEffet_Bend::InsertAfter(int index)
{
    // The index is clamped, so -1 inserts first and anything past the end appends. With three
    // points, InsertAfter(1) inserts at 2 and InsertAfter(10) at 3. The returned reference is
    // valid only until Points grows again.
    const int at = std::clamp(index + 1, 0, int(Points.size()));
    return *Points.insert(Points.begin() + at, cEffet_Forme());
}

int cEffet_Bend::ValueAt(int position, int& vibrato, bool noteVibrato) const
{
    vibrato = 0;
    if (Points.empty())
        return 0;
    // Walk while the position is at or past the point and a next point exists.
    size_t b = 0;
    // The loop stops at the first point beyond the position, or at the last point. For points
    // (0,0), (30,-50), (60,0) and position 45, b ends at 2. Position 70 also ends at 2, so the
    // last segment is extended. A single point leaves b at 0.
    while (position >= Points[b].Position && b + 1 < Points.size())
        ++b;
    if (b == 0)
        return 0;
    const cEffet_Forme& A = Points[b - 1];
    const cEffet_Forme& B = Points[b];
    // A segment of zero or negative width would divide by zero, so it yields 0 with vibrato 0.
    if (A.Position >= B.Position)
        return 0;
    const double slope = double(B.Value - A.Value) / double(B.Position - A.Position);
    // This is the line through A. For A=(30,-50), B=(60,0) and position 45 the result is
    // 45·(50/30) − 100 = −25.
    const double value = position * slope + (A.Value - A.Position * slope);
    vibrato = A.Vibrato;
    if (vibrato == 0 && noteVibrato && B.Value == A.Value)
        vibrato = 1;
    // nearbyint uses the current rounding mode; in the default mode 2.5 gives 2.
    return int(std::nearbyint(value));
}

int cEffet_Bend::MaxValue() const
{
    // Starting at 0 makes an empty curve, or a tremolo dip whose values are all negative, give 0.
    int result = 0;
    for (const cEffet_Forme& p : Points)
        result = std::max(result, int(p.Value));
    return result;
}

std::unique_ptr<cEffet_Bend> MakeLegacyTremoloBar(int32_t value)
{
    auto bar = std::make_unique<cEffet_Bend>();
    bar->Type = 6;
    bar->Value = value;
    // The value is stored positive while the middle point dips. With value 50 the points are
    // (0,0), (30,-50), (60,0).
    bar->Points = {{0, 0, 0}, {30, -value, 0}, {60, 0, 0}};
    return bar;
}

void CopyBendCurve(const cEffet_Bend& source, cEffet_Bend& target)
{
    target.Type = source.Type;
    target.Value = source.Value;
    target.Points = source.Points;
}

void CopyTremoloBarCurve(const cEffet_Bend& source, cEffet_Bend& target)
{
    // Tremolo-bar curves share the bend curve type, so they copy the same three fields.
    CopyBendCurve(source, target);
}

// ---------------------------------------------------------------------------------------------
// Grace note

cEffet_Appogiature::cEffet_Appogiature()
    : Dynamic(uint8_t(DefaultDynamicSetting()))
{
}

void CopyGraceNote(const cEffet_Appogiature& source, cEffet_Appogiature& target)
{
    target = source;
}

// ---------------------------------------------------------------------------------------------
// Note effects

namespace {

// Deep assignment of an optional part; an object the target already has is reused (the undo
// snapshots copy many effects into effects of the same shape).
template <class T>
void AssignPart(std::unique_ptr<T>& target, const std::unique_ptr<T>& source)
{
    // If the source part is absent, the target's part is freed. If both exist, the target's object
    // is assigned in place. Otherwise a new copy is made.
    if (!source)
        target.reset();
    else if (target)
        *target = *source;
    else
        target = std::make_unique<T>(*source);
}

} // namespace

// Members start default-initialised with null parts, so the assignment creates fresh copies of the
// source's parts.
cEffets_Note::cEffets_Note(const cEffets_Note& other)
{
    *this = other;
}

cEffets_Note& cEffets_Note::operator=(const cEffets_Note& other)
{
    if (this == &other)
        return *this;
    AssignPart(Bend, other.Bend);
    AssignPart(GraceNote, other.GraceNote);
    Hammer = other.Hammer;
    Slide = other.Slide;
    LetRing = other.LetRing;
    Staccato = other.Staccato;
    PalmMute = other.PalmMute;
    Vibrato = other.Vibrato;
    TrillFret = other.TrillFret;
    TrillPeriod = other.TrillPeriod;
    Harmonic = other.Harmonic;
    TremoloPicking = other.TremoloPicking;
    // The transform scratch values are copied too, so they follow a note into its copies.
    GraceTarget = other.GraceTarget;
    TrillTarget = other.TrillTarget;
    PairMark = other.PairMark;
    return *this;
}

bool cEffets_Note::HasAnyEffect() const
{
    // The trill counts through TrillFret; the trill period and the scratch values are not looked
    // at.
    return Bend || Hammer || LetRing || Staccato || PalmMute || Vibrato || Slide != 0 || GraceNote
        || TrillFret != -1 || TremoloPicking != 0 || Harmonic != 0;
}

namespace {

// What an effect switched on clears among the note effects.
enum NoteClear : unsigned {
    cBend = 1u << 0,
    cHammer = 1u << 1,
    cSlide = 1u << 2,
    cLetRing = 1u << 3,
    cStaccato = 1u << 4,
    cPalmMute = 1u << 5,
    cVibrato = 1u << 6,
    cTrill = 1u << 7,
    cHarmonic = 1u << 8,
    cTremoloPicking = 1u << 9,
};

// The effect's own field is never in its mask, so switching an effect on never clears it.
// Identifiers not listed here, such as GhostNote, Accent and GraceNote, return 0 and clear
// nothing.
unsigned NoteConflicts(int id)
{
    using namespace EffectId;
    if (id == Bend)
        return cHammer | cSlide | cLetRing | cStaccato | cPalmMute | cTrill | cTremoloPicking;
    if (id == HammerOn)
        return cBend | cSlide | cLetRing | cStaccato | cPalmMute | cVibrato | cTrill | cHarmonic
            | cTremoloPicking;
    // This covers the four identifiers from SlideShift to SlideOutUp.
    if (id >= EffectId::SlideShift && id <= EffectId::SlideOutUp)
        return cBend | cHammer | cLetRing | cStaccato | cPalmMute | cVibrato | cTrill | cHarmonic
            | cTremoloPicking;
    if (id == LetRing)
        return cBend | cHammer | cSlide | cStaccato | cPalmMute | cTrill | cTremoloPicking;
    if (id == Staccato)
        return cBend | cHammer | cSlide | cLetRing | cPalmMute | cTrill | cTremoloPicking;
    if (id == Vibrato)
        return cHammer | cSlide | cStaccato | cPalmMute | cHarmonic | cTrill | cTremoloPicking;
    if (id == PalmMute)
        return cBend | cHammer | cSlide | cLetRing | cStaccato | cTrill | cTremoloPicking;
    if (id == Trill)
        return cBend | cHammer | cSlide | cLetRing | cStaccato | cPalmMute | cVibrato | cHarmonic
            | cTremoloPicking;
    // Harmonics clear only the hammer, slide, trill and tremolo picking, so a bend, vibrato or let
    // ring stays.
    if (id >= HarmonicFirst && id <= HarmonicLast)
        return cHammer | cSlide | cTrill | cTremoloPicking;
    if (id >= TremoloPickingFirst && id <= TremoloPickingLast)
        return cBend | cHammer | cSlide | cLetRing | cStaccato | cPalmMute | cVibrato | cHarmonic
            | cTrill;
    return 0;
}

enum BeatClear : unsigned {
    bTremoloBar = 1u << 0,
    bWideVibrato = 1u << 1,
    bNatural = 1u << 2,
    bArtificial = 1u << 3,
    bBeatVibrato = 1u << 4,
    bFadeIn = 1u << 5,
    bTapSlapPop = 1u << 6,
    bStrokeDown = 1u << 7,
    bStrokeUp = 1u << 8,
};

unsigned BeatConflicts(int id)
{
    using namespace EffectId;
    // The seven effects in all are mutually exclusive: each listed one clears the other six. For
    // example, TremoloBar clears wide vibrato, both beat harmonics, beat vibrato, fade in and
    // tap/slap/pop.
    constexpr unsigned all = bTremoloBar | bWideVibrato | bNatural | bArtificial | bBeatVibrato
        | bFadeIn | bTapSlapPop;
    switch (id) {
    case WideVibrato: return all & ~bWideVibrato;
    case BeatNaturalHarmonic: return all & ~bNatural;
    case BeatArtificialHarmonic: return all & ~bArtificial;
    case FadeIn: return all & ~bFadeIn;
    // Tapping, slapping and popping share the one TapSlapPop field, so none of them clears it.
    case Tapping: case Slapping: case Popping: return all & ~bTapSlapPop;
    case TremoloBar: return all & ~bTremoloBar;
    // Strokes lie outside all: a stroke clears only the opposite stroke.
    case StrokeDown: return bStrokeUp;
    case StrokeUp: return bStrokeDown;
    default: return 0;
    }
}

} // namespace

void cEffets_Note::ClearConflicting(int effectId)
{
    const unsigned c = NoteConflicts(effectId);
    if (c & cBend) Bend.reset();
    if (c & cHammer) Hammer = false;
    if (c & cSlide) Slide = SlideNone;
    if (c & cLetRing) LetRing = false;
    if (c & cStaccato) Staccato = false;
    if (c & cPalmMute) PalmMute = false;
    if (c & cVibrato) Vibrato = false;
    // -1 is the "no trill" value that HasAnyEffect tests; TrillPeriod is left as it is.
    if (c & cTrill) TrillFret = -1;
    if (c & cHarmonic) Harmonic = 0;
    if (c & cTremoloPicking) TremoloPicking = 0;
}

// ---------------------------------------------------------------------------------------------
// Beat effects

cEffets_Accord::cEffets_Accord(const cEffets_Accord& other)
{
    *this = other;
}

cEffets_Accord& cEffets_Accord::operator=(const cEffets_Accord& other)
{
    if (this == &other)
        return *this;
    AssignPart(TremoloBar, other.TremoloBar);
    WideVibrato = other.WideVibrato;
    FadeIn = other.FadeIn;
    TapSlapPop = other.TapSlapPop;
    StrokeDown = other.StrokeDown;
    StrokeUp = other.StrokeUp;
    Rasgueado = other.Rasgueado;
    PickStroke = other.PickStroke;
    BeatNaturalHarmonic = other.BeatNaturalHarmonic;
    BeatArtificialHarmonic = other.BeatArtificialHarmonic;
    BeatVibrato = other.BeatVibrato;
    return *this;
}

bool cEffets_Accord::HasAnyEffect() const
{
    // Rasgueado and the three version 3 carriers do not count toward keeping the record.
    return TremoloBar || WideVibrato || FadeIn || TapSlapPop != 0 || StrokeDown != 0
        || StrokeUp != 0 || PickStroke != 0;
}

void cEffets_Accord::ClearConflicting(int effectId)
{
    const unsigned c = BeatConflicts(effectId);
    if (c & bTremoloBar) TremoloBar.reset();
    if (c & bWideVibrato) WideVibrato = false;
    if (c & bNatural) BeatNaturalHarmonic = false;
    if (c & bArtificial) BeatArtificialHarmonic = false;
    if (c & bBeatVibrato) BeatVibrato = false;
    if (c & bFadeIn) FadeIn = false;
    if (c & bTapSlapPop) TapSlapPop = 0;
    if (c & bStrokeDown) StrokeDown = 0;
    if (c & bStrokeUp) StrokeUp = 0;
}

// ---------------------------------------------------------------------------------------------
// Copies

void CopyNoteEffects(const cEffets_Note& source, cEffets_Note& target)
{
    // This is a deep copy through the assignment operator, reusing the target's existing parts.
    target = source;
}

void CopyBeatEffects(const cEffets_Accord& source, cEffets_Accord& target)
{
    target = source;
}

void CopyMixChange(const cTableMixEvent& source, cTableMixEvent& target)
{
    // This is a plain copy of every field.
    target = source;
}
