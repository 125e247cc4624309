#include "model/cPiste.h"

#include <algorithm>
#include <vector>

#include "model/AutoFingering.h"
#include "model/BusyCursor.h"
#include "model/cMesurePiste.h"

namespace {

// The banjo's fifth string begins at this fret of the neck.
constexpr int kShortStringStart = 5;

} // namespace

int cPiste::SoundingFret(int string, int fret) const
{
    if (Banjo && string == 5 && fret > 0)
        return fret - kShortStringStart;
    return fret;
}

int cPiste::StringPitch(int string, int fret) const
{
    const int open = string >= 1 && string <= MaxStrings ? Tuning[std::size_t(string - 1)] : 0;
    return open + SoundingFret(string, fret);
}

int cPiste::FretForPitch(int string, int pitch) const
{
    const int open = string >= 1 && string <= MaxStrings ? Tuning[std::size_t(string - 1)] : 0;
    const int fret = pitch - open;
    if (Banjo && string == 5 && fret > 0)
        return fret + kShortStringStart;
    return fret;
}

bool cPiste::HasFret(int string, int fret, int highestFret) const
{
    if (string < 1 || string > MaxStrings || fret < 0 || fret > highestFret)
        return false;
    return !(Banjo && string == 5 && fret >= 1 && fret <= kShortStringStart);
}

bool cPiste::CanSound(int string, int pitch, int highestFret) const
{
    return HasFret(string, FretForPitch(string, pitch), highestFret);
}

int cPiste::CellCount() const
{
    int n = 0;
    for (const cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        ++n;
    return n;
}

void cPiste::EmptyAllCells()
{
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        c->DeleteAllBeats();
}

void cPiste::ClearAllCells()
{
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        ClearCell(*c);
}

bool cPiste::IsEmpty() const
{
    for (const cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        if (c->HasNotes())
            return false;
    return true;
}

namespace {

// The beat after a beat along the track, into the next cells; null at the end of the track.
cAccord* NextBeatInTrack(cMesurePiste*& cell, cAccord* beat)
{
    if (beat->Next)
        return beat->Next;
    for (cell = cell->NextInTrack; cell; cell = cell->NextInTrack)
        if (cell->FirstBeat)
            return cell->FirstBeat;
    return nullptr;
}

// Calls visit(beat) for each beat after the given one whose slot on the string ties on, as long
// as visit returns true.
template <class Visit>
void ForEachTie(cMesurePiste* cell, cAccord* beat, int string, Visit&& visit)
{
    for (cAccord* b = NextBeatInTrack(cell, beat); b; b = NextBeatInTrack(cell, b)) {
        if (b->Status != BeatNormal || string > b->NoteCount || b->Notes[std::size_t(string - 1)].Type != NoteTie)
            return;
        if (!visit(*b))
            return;
    }
}

// Nothing stands on the string in the beat, nor lies between the notes of a pair there.
bool SlotFree(const cAccord& b, int s)
{
    return s <= b.NoteCount && !HoldsSomething(b.Notes[std::size_t(s - 1)]) && !b.Fingering.PairGap[std::size_t(s - 1)];
}

// The note on the string, through its ties, has a hammer-on or slide whose pair is marked
// (LinkLegatoPairs): it keeps that note on its string.
bool StartsPair(cMesurePiste* cell, cAccord* beat, int string)
{
    for (cAccord* b = NextBeatInTrack(cell, beat); b; b = NextBeatInTrack(cell, b)) {
        if (string > b->NoteCount)
            return false;
        if (b->Fingering.PairGap[std::size_t(string - 1)] || b->Fingering.PairBound[std::size_t(string - 1)])
            return true;
        if (b->Status != BeatNormal || b->Notes[std::size_t(string - 1)].Type != NoteTie)
            return false;
    }
    return false;
}

void MoveSlot(cAccord& beat, int from, int to)
{
    cNote& target = beat.Notes[std::size_t(to - 1)];
    beat.ClearNoteSlot(target);
    CopyNoteSlot(beat.Notes[std::size_t(from - 1)], target);
    beat.ClearNoteSlot(beat.Notes[std::size_t(from - 1)]);
}

} // namespace

int cPiste::ApplyTuningChange()
{
    if (Percussion) {
        SetStringCount(PrevStringCount);
        return 0;
    }
    // What every note sounds, read on the instrument as it was: the fingering's work areas
    // take the pitches (the banjo's short fifth string included) and the fingering below
    // gives them strings and frets on the instrument as it is now. The grace notes and trills
    // keep sounding what they did; a lone grace note keeps its string, or goes.
    cPiste before;
    before.StringCount = PrevStringCount;
    before.Tuning = PrevTuning;
    before.Banjo = PrevBanjo;
    before.Capo = PrevCapo;
    const int capoShift = PrevCapo - Capo;
    int dropped = TakeFretEffectTargets(*this, before, 0);
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            FillFingeringWorkMoved(before, *b, capoShift);
    const TLegatoPairs pairs = LinkLegatoPairs(*this, 1, CellCount());

    // A note of a removed string moves to an empty slot of its beat, searching from the last
    // remaining string towards string 1: first a string that can sound it and is free also in
    // every beat its ties reach, so that they go with it; then one that can sound it; then one
    // free in every beat of its ties, then any. Its ties go along as long as that string is free
    // (the rest of them are lost, the note still sounds). A note whose beat has no empty slot
    // stays, with its ties, on the removed string: the placement below gives it a string left,
    // dropping the fewest notes the beats allow; so does a note whose hammer-on or slide acts on
    // a note of its string, which goes with it. A lone grace note of a removed string takes the
    // first empty slot whose string sounds it, or is lost. No note moves between the notes of
    // a pair.
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            if (b->Status != BeatNormal)
                continue;
            TFingeringWork& w = b->Fingering;
            const int remaining = std::min<int>(StringCount, b->NoteCount);
            for (int k = 0; k < w.PitchCount;) {
                const int o = w.Strings[std::size_t(k)];
                if (o <= StringCount || StartsPair(c, b, o)) {
                    ++k;
                    continue;
                }
                const int pitch = int(uint8_t(w.Pitches[std::size_t(k)]));
                int target = 0;
                for (int pass = 0; pass < 4 && target == 0; ++pass) {
                    for (int r = remaining; r >= 1 && target == 0; --r) {
                        if (!SlotFree(*b, r) || (pass < 2 && !CanSound(r, pitch, FingeringHighestFret)))
                            continue;
                        bool free = true;
                        if (pass % 2 == 0)
                            ForEachTie(c, b, o, [&](cAccord& t) { return free = free && SlotFree(t, r); });
                        if (free)
                            target = r;
                    }
                }
                if (target == 0) {
                    ++k;
                    continue;
                }
                // The ties that cannot follow are lost at once, so that no tie is left
                // continuing nothing while the notes are placed.
                bool follow = true;
                ForEachTie(c, b, o, [&](cAccord& t) {
                    follow = follow && SlotFree(t, target);
                    if (follow) {
                        MoveSlot(t, o, target);
                        t.Fingering.Locked[std::size_t(target - 1)] = true;
                    } else {
                        t.ClearNoteSlot(t.Notes[std::size_t(o - 1)]);
                    }
                    t.Fingering.Locked[std::size_t(o - 1)] = false;
                    return true;
                });
                MoveSlot(*b, o, target);
                w.Strings[std::size_t(k)] = int8_t(target);
                ++k;
            }
            for (int o = remaining + 1; o <= std::min<int>(b->NoteCount, MaxStrings); ++o) {
                cNote& lone = b->Notes[std::size_t(o - 1)];
                if (!HoldsOnlyGraceNote(lone))
                    continue;
                int target = 0;
                for (int r = remaining; r >= 1 && target == 0; --r)
                    if (SlotFree(*b, r) && FretEffectsLostOn(*this, lone, r) == 0)
                        target = r;
                if (target == 0) {
                    b->ClearNoteSlot(lone);
                    ++dropped;
                    continue;
                }
                MoveSlot(*b, o, target);
                w.Locked[std::size_t(target - 1)] = true;
                w.Pinned[std::size_t(target - 1)] = true;
                w.Locked[std::size_t(o - 1)] = false;
                w.Pinned[std::size_t(o - 1)] = false;
            }
        }
    }
    // The slots of the removed strings go once every note has its place. A rest stays a rest,
    // whatever its slots still hold.
    const int cells = CellCount();
    if (cells > 0) {
        BusyCursor busy;
        dropped += OptimiseFingerPlacementWithProgress(this, 1, cells, pairs);
    }
    std::vector<cAccord*> rests;
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            if (b->Status == BeatRest)
                rests.push_back(b);
    SetStringCount(PrevStringCount);
    for (cAccord* b : rests)
        b->Status = BeatRest;
    return dropped;
}

void cPiste::SetStringCount(int previousCount)
{
    if (previousCount == StringCount)
        return;
    const int target = std::clamp<int>(StringCount, 0, MaxStrings);
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            while (b->NoteCount < target) {
                cNote* slot = b->AddNoteSlot(nullptr);
                b->ClearNoteSlot(*slot);
            }
            while (b->NoteCount > target)
                b->DeleteNoteSlot(&b->Notes[b->NoteCount - 1]);
            bool anyNote = false;
            for (int s = 0; s < b->NoteCount; ++s)
                anyNote = anyNote || HoldsSomething(b->Notes[s]);
            if (anyNote) {
                b->Status = BeatNormal;
            } else {
                b->Effets.reset();
                b->Status = BeatRest;
            }
        }
    }
}
