#include "model/cPiste.h"

#include <algorithm>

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

bool SlotFree(const cAccord& b, int s)
{
    return s <= b.NoteCount && b.Notes[std::size_t(s - 1)].Type == NoteNone;
}

void RemoveWorkNote(TFingeringWork& w, int k)
{
    for (int j = k; j + 1 < w.PitchCount; ++j) {
        w.Pitches[std::size_t(j)] = w.Pitches[std::size_t(j + 1)];
        w.Strings[std::size_t(j)] = w.Strings[std::size_t(j + 1)];
    }
    --w.PitchCount;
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
    // gives them strings and frets on the instrument as it is now.
    cPiste before;
    before.StringCount = PrevStringCount;
    before.Tuning = PrevTuning;
    before.Banjo = PrevBanjo;
    const int capoShift = PrevCapo - Capo;
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            FillFingeringWorkMoved(before, *b, capoShift);

    // A note of a removed string moves to an empty slot of its beat, searching from the last
    // remaining string towards string 1: the first string that is free also in every beat its
    // ties reach, so that they go with it, else the first one free in its beat, its ties going
    // along as long as that string is free (the rest of them are lost, the note still sounds).
    // A note whose beat has no empty slot is lost with its ties.
    int dropped = 0;
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            if (b->Status != BeatNormal)
                continue;
            TFingeringWork& w = b->Fingering;
            const int remaining = std::min<int>(StringCount, b->NoteCount);
            for (int k = 0; k < w.PitchCount;) {
                const int o = w.Strings[std::size_t(k)];
                if (o <= StringCount) {
                    ++k;
                    continue;
                }
                int target = 0;
                for (int r = remaining; r >= 1 && target == 0; --r) {
                    bool free = SlotFree(*b, r);
                    ForEachTie(c, b, o, [&](cAccord& t) { return free = free && SlotFree(t, r); });
                    if (free)
                        target = r;
                }
                for (int r = remaining; r >= 1 && target == 0; --r)
                    if (SlotFree(*b, r))
                        target = r;
                if (target == 0) {
                    // Its slot and the slots of its ties go with the string.
                    RemoveWorkNote(w, k);
                    ++dropped;
                    continue;
                }
                ForEachTie(c, b, o, [&](cAccord& t) {
                    if (!SlotFree(t, target))
                        return false;
                    MoveSlot(t, o, target);
                    t.Fingering.Locked[std::size_t(target - 1)] = true;
                    return true;
                });
                MoveSlot(*b, o, target);
                w.Strings[std::size_t(k)] = int8_t(target);
                ++k;
            }
        }
    }
    SetStringCount(PrevStringCount);
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            if (b->Status == BeatRest)
                FillFingeringWork(*this, *b);   // a beat left with nothing is a rest

    const int cells = CellCount();
    if (cells == 0)
        return dropped;
    BusyCursor busy;
    return dropped + OptimiseFingerPlacementWithProgress(this, 1, cells);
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
                anyNote = anyNote || b->Notes[s].Type != NoteNone;
            if (anyNote) {
                b->Status = BeatNormal;
            } else {
                b->Effets.reset();
                b->Status = BeatRest;
            }
        }
    }
}
