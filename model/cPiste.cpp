#include "model/cPiste.h"

#include <algorithm>

#include "model/AutoFingering.h"
#include "model/cMesurePiste.h"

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

void cPiste::ApplyTuningChange()
{
    const int kept = std::min<int>(StringCount, PrevStringCount);
    const int capoShift = PrevCapo - Capo;
    for (cMesurePiste* c = FirstCell; c; c = c->NextInTrack) {
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            if (b->Status != BeatNormal)
                continue;
            // Notes on the strings that remain keep their pitch on their own string.
            const int remaining = std::min(kept, int(b->NoteCount));
            for (int s = 1; s <= remaining; ++s) {
                cNote& n = b->Notes[s - 1];
                if (n.Type == NoteNormal)
                    n.Fret = uint8_t(n.Fret + PrevTuning[s - 1] - Tuning[s - 1] + capoShift);
            }
            // Notes of removed strings move to the nearest free string below the new count,
            // searching from the last remaining string towards string 1; without one they are lost.
            for (int s = StringCount + 1; s <= std::min<int>(PrevStringCount, b->NoteCount); ++s) {
                const cNote& moving = b->Notes[s - 1];
                if (moving.Type != NoteNormal)
                    continue;
                for (int r = std::min<int>(StringCount, b->NoteCount); r >= 1; --r) {
                    cNote& target = b->Notes[r - 1];
                    if (target.Type != NoteNone)
                        continue;
                    CopyNoteSlot(moving, target);
                    target.Fret = uint8_t(moving.Fret + PrevTuning[s - 1] - Tuning[r - 1] + capoShift);
                    break;
                }
            }
        }
    }
    SetStringCount(PrevStringCount);
    OptimiseFingerPlacement(this, 1, CellCount());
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
