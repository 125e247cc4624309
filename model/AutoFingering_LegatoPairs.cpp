// Hammer-ons, pull-offs, legato and shift slides act on the next note struck on their string: the
// transforms that give notes strings keep such a pair on one string (AutoFingering.h).
#include <algorithm>
#include <unordered_map>

#include "model/AutoFingering.h"
#include "model/cMesurePiste.h"
#include "model/cPiste.h"

namespace {

int SlotCount(const cAccord& beat)
{
    return std::clamp<int>(beat.NoteCount, 0, cAccord::MaxStrings);
}

// A beat of the track, with its cell and whether it lies within the bars being placed.
struct Spot {
    cMesurePiste* Cell;
    cAccord* Beat;
    bool InRange;
};

// The pitch the normal note on string s is to sound: within the bars being placed, what its work
// area holds (a transposition's already moved); otherwise what it sounds.
int PitchAt(const cPiste& track, const Spot& at, int s)
{
    const TFingeringWork& w = at.Beat->Fingering;
    if (w.PairBound[std::size_t(s - 1)])
        return int(uint8_t(w.BoundPitch[std::size_t(s - 1)]));
    if (at.InRange)
        for (int k = 0; k < std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings); ++k)
            if (w.Strings[std::size_t(k)] == s)
                return int(uint8_t(w.Pitches[std::size_t(k)]));
    return track.StringPitch(s, int(int8_t(at.Beat->Notes[std::size_t(s - 1)].Fret)));
}

// Marks the pair on string s: the gap beats take no note there, and the note acted on follows
// the string of the note before it and is no longer among the notes its beat places.
void Mark(const std::vector<Spot>& gap, const Spot& to, int s, int pitch)
{
    for (const Spot& g : gap) {
        TFingeringWork& w = g.Beat->Fingering;
        w.PairGap[std::size_t(s - 1)] = true;
        if (g.InRange && g.Beat->Status == BeatNormal)
            w.Locked[std::size_t(s - 1)] = true;
    }
    TFingeringWork& w = to.Beat->Fingering;
    w.PairBound[std::size_t(s - 1)] = true;
    w.BoundPitch[std::size_t(s - 1)] = int8_t(uint8_t(pitch));
    if (!to.InRange)
        return;
    w.Locked[std::size_t(s - 1)] = true;
    const int n = std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings);
    for (int k = 0; k < n; ++k) {
        if (w.Strings[std::size_t(k)] != s)
            continue;
        for (int j = k; j + 1 < n; ++j) {
            w.Pitches[std::size_t(j)] = w.Pitches[std::size_t(j + 1)];
            w.Strings[std::size_t(j)] = w.Strings[std::size_t(j + 1)];
        }
        w.PitchCount = int8_t(n - 1);
        return;
    }
}

// The beat after the given one along the track (into the next cells); false at the end.
bool Step(cMesurePiste*& cell, cAccord*& beat)
{
    if (beat->Next) {
        beat = beat->Next;
        return true;
    }
    for (cell = cell->NextInTrack; cell; cell = cell->NextInTrack)
        if (cell->FirstBeat) {
            beat = cell->FirstBeat;
            return true;
        }
    return false;
}

// The slot the note on string s of the beat (with its ties) acts on: the next one holding a
// played or dead note; null when none follows.
cNote* NextStruck(cMesurePiste* cell, cAccord* beat, int s, cAccord** at)
{
    bool chain = true;   // still among the ties of the note
    while (Step(cell, beat)) {
        if (beat->Status != BeatNormal || s > SlotCount(*beat)) {
            chain = false;
            continue;
        }
        cNote& slot = beat->Notes[std::size_t(s - 1)];
        if (chain && slot.Type == NoteTie)
            continue;
        chain = false;
        if (IsStruck(slot)) {
            *at = beat;
            return &slot;
        }
    }
    return nullptr;
}

// The note on string s of the beat and its ties.
template <class Visit>
void ForChain(cMesurePiste* cell, cAccord* beat, int s, Visit&& visit)
{
    visit(beat->Notes[std::size_t(s - 1)]);
    while (Step(cell, beat) && beat->Status == BeatNormal && s <= SlotCount(*beat)
           && beat->Notes[std::size_t(s - 1)].Type == NoteTie)
        visit(beat->Notes[std::size_t(s - 1)]);
}

} // namespace

TLegatoPairs LinkLegatoPairs(cPiste& track, int firstBar, int lastBar)
{
    std::vector<Spot> beats;
    int bar = 1;
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack, ++bar)
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            b->Fingering.PairGap.fill(false);
            b->Fingering.PairBound.fill(false);
            beats.push_back({c, b, bar >= firstBar && bar <= lastBar});
        }
    TLegatoPairs pairs;
    constexpr std::size_t None = std::size_t(-1);
    for (int s = 1; s <= cAccord::MaxStrings; ++s) {
        std::size_t chain = None;    // the note being followed through its ties
        bool acts = false;           // its hammer-on or slide acts on the next note
        std::size_t source = None;   // a note whose effect waits for the next note struck
        std::vector<Spot> gap;       // the beats since
        bool clean = true;           // nothing but empty slots and rests since
        auto endChain = [&] {
            if (chain != None && acts) {
                source = chain;
                gap.clear();
                clean = true;
            }
            chain = None;
            acts = false;
        };
        for (std::size_t i = 0; i < beats.size(); ++i) {
            const Spot& at = beats[i];
            const cAccord& b = *at.Beat;
            if (b.Status != BeatNormal || s > SlotCount(b)) {
                endChain();
                if (source != None)
                    gap.push_back(at);
                continue;
            }
            const cNote& slot = b.Notes[std::size_t(s - 1)];
            if (slot.Type == NoteTie && chain != None) {
                acts = acts || ActsOnNextNote(slot);
                continue;
            }
            endChain();
            if (slot.Type == NoteNormal) {
                if (source != None) {
                    const Spot& from = beats[source];
                    const int fromPitch = PitchAt(track, from, s);
                    const int toPitch = PitchAt(track, at, s);
                    bool reaches = from.InRange || at.InRange;
                    for (const Spot& g : gap)
                        reaches = reaches || g.InRange;
                    if (reaches)
                        pairs.push_back({from.Cell, from.Beat, fromPitch, at.Beat, toPitch});
                    if (clean)
                        Mark(gap, at, s, toPitch);
                }
                source = None;
                chain = i;
                acts = ActsOnNextNote(slot);
            } else if (slot.Type == NoteDead) {
                source = None;
            } else if (source != None) {
                clean = clean && !HoldsOnlyGraceNote(slot);   // empty, or a tie continuing nothing
                gap.push_back(at);
            }
        }
    }
    return pairs;
}

int SettleLegatoPairs(cPiste& track, const TLegatoPairs& pairs)
{
    std::unordered_map<const cAccord*, std::vector<const TLegatoPair*>> from;
    for (const TLegatoPair& p : pairs)
        from[p.From].push_back(&p);
    int removed = 0;
    for (const auto& [beat, mine] : from) {
        if (beat->Status != BeatNormal)
            continue;
        cMesurePiste* cell = mine.front()->FromCell;
        cAccord* b = mine.front()->From;
        for (int s = 1; s <= std::min<int>(SlotCount(*b), track.StringCount); ++s) {
            cNote& note = b->Notes[std::size_t(s - 1)];
            if (note.Type != NoteNormal)
                continue;
            const int pitch = track.StringPitch(s, int(int8_t(note.Fret)));
            bool acts = false;
            ForChain(cell, b, s, [&](cNote& n) { acts = acts || ActsOnNextNote(n); });
            if (!acts || std::none_of(mine.begin(), mine.end(), [&](const TLegatoPair* p) { return p->FromPitch == pitch; }))
                continue;
            cAccord* at = nullptr;
            const cNote* next = NextStruck(cell, b, s, &at);
            const bool kept = next && next->Type == NoteNormal && std::any_of(mine.begin(), mine.end(), [&](const TLegatoPair* p) {
                return p->FromPitch == pitch && p->To == at && p->ToPitch == track.StringPitch(s, int(int8_t(next->Fret)));
            });
            if (kept)
                continue;
            ForChain(cell, b, s, [](cNote& n) {
                if (!n.Effects)
                    return;
                n.Effects->Hammer = false;
                if (n.Effects->Slide == SlideShift || n.Effects->Slide == SlideLegato)
                    n.Effects->Slide = SlideNone;
                n.DropEmptyEffects();
            });
            ++removed;
        }
    }
    return removed;
}
