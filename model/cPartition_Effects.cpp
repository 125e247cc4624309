// The effect commands: one operation switches every note and beat effect of the effect menus
// and toolbars (ToggleEffect), checking that the effect fits the cursor's note and beat,
// switching it directly or through its dialog, clearing the effects it cannot be combined with
// and recording the edit.

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/Globals.h"
#include "model/cPartition.h"
#include "model/cPartition_Effects.h"
#include "settings/cConfig.h"

int LastTrillPeriod = 1;
bool SkipBeatPreview = false;

namespace {

EffectDialogServices cancellingDialogs;
EffectDialogServices* installedDialogs = nullptr;

// The value an id gives its field, for the ids that choose one value among several.
constexpr int8_t kSlideValues[] = {SlideShift, SlideLegato, SlideOutDown, SlideOutUp, SlideInFromBelow,
                                   SlideInFromAbove};   // ids 2..7
constexpr uint8_t kHarmonicValues[] = {1, 15, 17, 22, 3, 4, 5};   // ids 28..34

// Ids that act on the cursor note (steps 1 and 5 of ToggleEffect).
bool IsNoteId(int id)
{
    return (id >= EffectId::Bend && id <= EffectId::Vibrato) || (id >= EffectId::PalmMute && id <= 37);
}

// Ids that need a beat holding notes.
bool NeedsNormalBeat(int id)
{
    return (id >= EffectId::Vibrato && id <= EffectId::Slapping)
        || (id >= EffectId::GraceNote && id <= EffectId::StrokeUp) || id == EffectId::TremoloBar;
}

// Ids whose note effects conflict with others (step 5).
bool ClearsNoteEffects(int id)
{
    return (id >= EffectId::Bend && id <= EffectId::Vibrato) || id == EffectId::GraceNote
        || (id >= EffectId::PalmMute && id <= 37);
}

bool ClearsBeatEffects(int id)
{
    return (id >= EffectId::WideVibrato && id <= EffectId::Popping)
        || (id >= EffectId::StrokeDown && id <= EffectId::TremoloBar);
}

template <class T>
void SwitchValue(T& field, T value)
{
    field = field == value ? T(0) : value;
}

cEffets_Accord& EnsureBeatEffects(cAccord& beat)
{
    if (!beat.Effets)
        beat.Effets = std::make_unique<cEffets_Accord>();
    return *beat.Effets;
}

// The cursor position moved onto one slot of the cursor beat.
TCurseur AtSlot(const TCurseur& cursor, cNote& slot, int string)
{
    TCurseur p = cursor;
    p.Note = &slot;
    p.StringNo = string;
    return p;
}

} // namespace

EffectDialogServices& EffectDialogs()
{
    return installedDialogs ? *installedDialogs : cancellingDialogs;
}

void InstallEffectDialogs(EffectDialogServices* dialogs)
{
    installedDialogs = dialogs;
}

// ---------------------------------------------------------------------------------------------
// The toggle

bool cPartition::ToggleEffect(int id)
{
    if (id < 0 || id > 37)
        return false;
    cAccord* beat = Cursor.Beat;
    if (!beat || !Cursor.Cell)
        return false;
    cNote* note = CursorOnRealNote() ? Cursor.Note : nullptr;

    // Note effects need a struck note under the cursor (the grace note any note slot of a
    // beat with notes); beat effects other than popping and the pick strokes a beat with notes.
    if (IsNoteId(id) && (!note || note->Type == NoteNone || note->Type == NoteTie))
        return false;
    if (id == EffectId::GraceNote && !note)
        return false;
    if (NeedsNormalBeat(id) && (beat->Status == BeatEmpty || beat->Status == BeatRest))
        return false;

    strokeDialogCancelled_ = false;
    if (!SwitchEffect(id)) {
        CancelDialogEdit();
        return false;
    }

    // A cancelled stroke dialog put the beat back as it was: nothing else is cleared.
    note = CursorOnRealNote() ? Cursor.Note : nullptr;
    if (note && note->Effects && ClearsNoteEffects(id))
        note->Effects->ClearConflicting(id);
    if (beat->Effets && ClearsBeatEffects(id) && !strokeDialogCancelled_)
        beat->Effets->ClearConflicting(id);

    PendingSecondDigit = false;
    FinishEffectEdit();
    return true;
}

bool cPartition::SwitchEffect(int id)
{
    cAccord& beat = *Cursor.Beat;
    cNote* note = CursorOnRealNote() ? Cursor.Note : nullptr;
    using namespace EffectId;

    switch (id) {
    case Bend: return EditBend();
    case GraceNote: return EditGraceNote();
    case StrokeDown: return EditBrushDown();
    case StrokeUp: return EditBrushUp();
    case TremoloBar: return EditTremoloBar();
    case Trill: return EditTrill();
    default: break;
    }

    if (id == GhostNote || id == Accent) {
        // Fields of the note itself: the dynamic follows the flag.
        const int standard = DefaultDynamicSetting();
        if (id == GhostNote) {
            note->Ghost = !note->Ghost;
            const int ghost = int(std::nearbyint(standard * 2.0 / 3.0));
            note->Dynamic = uint8_t(note->Ghost ? std::max(ghost, 1) : standard);
        } else {
            note->Accent = !note->Accent;
            note->Dynamic = uint8_t(note->Accent ? 8 : standard);
        }
        return true;
    }

    if (IsNoteId(id)) {
        cEffets_Note& fx = note->EnsureEffects();
        if (id >= HarmonicFirst && id <= HarmonicLast) {
            SwitchValue(fx.Harmonic, kHarmonicValues[id - HarmonicFirst]);
            return true;
        }
        if (id >= TremoloPickingFirst && id <= TremoloPickingLast) {
            SwitchValue(fx.TremoloPicking, uint8_t(id - TremoloPickingFirst + 1));
            return true;
        }
        switch (id) {
        case HammerOn: fx.Hammer = !fx.Hammer; break;
        case LetRing: fx.LetRing = !fx.LetRing; break;
        case Staccato: fx.Staccato = !fx.Staccato; break;
        case Vibrato: fx.Vibrato = !fx.Vibrato; break;
        case PalmMute: fx.PalmMute = !fx.PalmMute; break;
        default:
            if (id >= EffectId::SlideShift && id <= EffectId::SlideInFromAbove)
                SwitchValue(fx.Slide, kSlideValues[id - EffectId::SlideShift]);
            break;
        }
        note->DropEmptyEffects();
        return true;
    }

    cEffets_Accord& fx = EnsureBeatEffects(beat);
    switch (id) {
    case WideVibrato: fx.WideVibrato = !fx.WideVibrato; break;
    case BeatNaturalHarmonic: fx.BeatNaturalHarmonic = !fx.BeatNaturalHarmonic; break;
    case BeatArtificialHarmonic: fx.BeatArtificialHarmonic = !fx.BeatArtificialHarmonic; break;
    case FadeIn: fx.FadeIn = !fx.FadeIn; break;
    case Tapping: case Slapping: case Popping: SwitchValue(fx.TapSlapPop, uint8_t(id - Tapping + 1)); break;
    case PickStrokeUp: case PickStrokeDown: SwitchValue(fx.PickStroke, uint8_t(id - PickStrokeUp + 1)); break;
    default: break;
    }
    beat.DropEmptyBeatEffects();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Curves

bool cPartition::EditBend()
{
    cNote* note = CursorOnRealNote() ? Cursor.Note : nullptr;
    if (!note)
        return false;
    cEffets_Note& fx = note->EnsureEffects();

    TCurseur end;
    bool pitch = false;
    const double ticks = SoundingLength(AtSlot(Cursor, *note, Cursor.Beat->SlotNumber(note)), end, pitch);

    cEffet_Bend curve;
    if (fx.Bend)
        curve = *fx.Bend;
    if (!EffectDialogs().EditCurve(*this, false, ticks, curve)) {
        // Cancel leaves the note as it was, without an effects record it did not have.
        note->DropEmptyEffects();
        return false;
    }
    fx.Bend.reset();
    if (curve.Type != 0)
        fx.Bend = std::make_unique<cEffet_Bend>(curve);
    else
        note->DropEmptyEffects();
    return true;
}

bool cPartition::EditTremoloBar()
{
    cAccord& beat = *Cursor.Beat;
    cEffets_Accord& fx = EnsureBeatEffects(beat);

    // The longest sounding length among the beat's normal notes.
    double ticks = 0;
    for (int s = 1; s <= beat.NoteCount; ++s) {
        cNote* slot = beat.Note(s);
        if (slot->Type != NoteNormal)
            continue;
        TCurseur end;
        bool pitch = false;
        ticks = std::max(ticks, SoundingLength(AtSlot(Cursor, *slot, s), end, pitch));
    }

    cEffet_Bend curve;
    if (fx.TremoloBar)
        curve = *fx.TremoloBar;
    if (!EffectDialogs().EditCurve(*this, true, ticks, curve)) {
        beat.DropEmptyBeatEffects();
        return false;
    }
    fx.TremoloBar.reset();
    if (curve.Type != 0)
        fx.TremoloBar = std::make_unique<cEffet_Bend>(curve);
    else
        beat.DropEmptyBeatEffects();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Grace note and trill

bool cPartition::EditGraceNote()
{
    cNote* note = CursorOnRealNote() ? Cursor.Note : nullptr;
    const cPiste* track = CursorTrack();
    if (!note || !track)
        return false;
    cEffets_Note& fx = note->EnsureEffects();

    const bool isNew = !fx.GraceNote;
    std::unique_ptr<cEffet_Appogiature> kept;
    if (isNew) {
        fx.GraceNote = std::make_unique<cEffet_Appogiature>();
        const int dynamic = note->Dynamic >= 1 && note->Dynamic <= 8 ? note->Dynamic : DefaultDynamicSetting();
        fx.GraceNote->Dynamic = uint8_t(dynamic);
    } else {
        kept = std::make_unique<cEffet_Appogiature>(*fx.GraceNote);
    }

    const int result = EffectDialogs().EditGraceNote(*this, *fx.GraceNote, isNew, note->Fret, track->FretCount);
    if (result == GraceNoteOK)
        return true;
    if (isNew || result == GraceNoteClear) {
        fx.GraceNote.reset();
        note->DropEmptyEffects();
        return true;
    }
    *fx.GraceNote = *kept;
    return false;
}

bool cPartition::EditTrill()
{
    cNote* note = CursorOnRealNote() ? Cursor.Note : nullptr;
    const cPiste* track = CursorTrack();
    if (!note || !track)
        return false;
    cEffets_Note& fx = note->EnsureEffects();

    bool changed = true;
    if (fx.TrillFret != -1) {
        fx.TrillFret = -1;
    } else {
        int trillFret = note->Fret;
        int period = std::clamp(LastTrillPeriod, 1, 3);
        changed = EffectDialogs().EditTrill(note->Fret, track->FretCount, trillFret, period);
        if (changed) {
            fx.TrillFret = int8_t(std::clamp(trillFret, 0, 127));
            fx.TrillPeriod = uint8_t(std::clamp(period, 1, 3));
            LastTrillPeriod = fx.TrillPeriod;
        }
    }
    note->DropEmptyEffects();
    return changed;
}

// ---------------------------------------------------------------------------------------------
// Strokes

bool cPartition::EditBrushDown()
{
    return EditBrush(true);
}

bool cPartition::EditBrushUp()
{
    return EditBrush(false);
}

bool cPartition::EditBrush(bool down)
{
    cAccord& beat = *Cursor.Beat;
    cEffets_Accord& fx = EnsureBeatEffects(beat);
    uint8_t& stroke = down ? fx.StrokeDown : fx.StrokeUp;
    const uint8_t other = down ? fx.StrokeUp : fx.StrokeDown;

    if (stroke != 0) {
        stroke = 0;
    } else {
        int duration = std::clamp(Config ? Config->LastStrokeDuration : 3, 1, 6);
        bool rasgueado = Config && Config->LastRasgueado;
        const bool rasgueadoBefore = fx.Rasgueado;
        stroke = uint8_t(duration);
        if (EffectDialogs().EditStroke(*this, fx, down, duration, rasgueado)) {
            stroke = uint8_t(std::clamp(duration, 1, 6));
            fx.Rasgueado = rasgueado;
            if (Config) {
                Config->LastStrokeDuration = stroke;
                Config->LastRasgueado = rasgueado;
            }
        } else {
            // The stroke goes again; the rasgueado flag stays with a stroke of the other
            // direction that the beat still has.
            stroke = 0;
            fx.Rasgueado = other != 0 && rasgueadoBefore;
            strokeDialogCancelled_ = true;
        }
    }
    beat.DropEmptyBeatEffects();
    return true;
}
