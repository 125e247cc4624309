// Hammer-ons, pull-offs, legato and shift slides act on the next note struck on their string: the
// transforms that give notes strings keep such a pair on one string (AutoFingering.h).
#include <algorithm>
#include <array>
#include <unordered_set>

#include "model/AutoFingering_Internal.h"

using fingering::SlotCount;

namespace {

// The mark of the hammer-on or slide of a tie continuing nothing (cEffets_Note::PairMark).
constexpr int32_t Inert = -1;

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
        return fingering::BoundPitchOf(w, s);
    if (at.InRange)
        for (int k = 0; k < fingering::WorkNoteCount(w); ++k)
            if (w.Strings[std::size_t(k)] == s)
                return fingering::PitchOf(w, k);
    return fingering::NotePitch(track, at.Beat->Notes[std::size_t(s - 1)], s);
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
    w.BoundPitch[std::size_t(s - 1)] = fingering::PitchByte(pitch);
    if (!to.InRange)
        return;
    w.Locked[std::size_t(s - 1)] = true;
    const int n = fingering::WorkNoteCount(w);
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

// The slot the effect on string s of the beat acts on: past the ties of its note, the next one
// holding a played or dead note; null when none follows.
cNote* NextStruck(cMesurePiste* cell, cAccord* beat, int s, cAccord** at)
{
    bool chain = true;   // still among the ties of the note
    fingering::ForwardWalk walk(cell, beat, nullptr);
    while (walk.Next()) {
        beat = walk.Beat;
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

// The note's hammer-on or slide goes (those ActsOnNextNote names).
void DropLegatoEffect(cNote& n)
{
    n.Effects->Hammer = false;
    if (n.Effects->Slide == SlideShift || n.Effects->Slide == SlideLegato)
        n.Effects->Slide = SlideNone;
    n.DropEmptyEffects();
}

} // namespace

TLegatoPairs LinkLegatoPairs(cPiste& track, int firstBar, int lastBar)
{
    std::vector<Spot> beats;
    int widest = 0;   // the most slots a beat has
    int bar = 1;
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack, ++bar)
        for (cAccord* b = c->FirstBeat; b; b = b->Next) {
            b->Fingering.PairGap.fill(false);
            b->Fingering.PairBound.fill(false);
            beats.push_back({c, b, bar >= firstBar && bar <= lastBar});
            widest = std::max(widest, SlotCount(*b));
        }
    TLegatoPairs pairs;
    for (int s = 1; s <= widest; ++s) {
        std::vector<std::size_t> chain;    // the note being followed and its ties
        bool acts = false;                 // its hammer-on or slide acts on the next note
        std::vector<std::size_t> source;   // such a chain, waiting for the next note struck
        std::vector<Spot> gap;             // the beats since
        bool clean = true;                 // no lone grace note since
        auto endChain = [&] {
            if (acts) {
                source = chain;
                gap.clear();
                clean = true;
            }
            chain.clear();
            acts = false;
        };
        for (std::size_t i = 0; i < beats.size(); ++i) {
            const Spot& at = beats[i];
            cAccord& b = *at.Beat;
            if (b.Status != BeatNormal || s > SlotCount(b)) {
                endChain();
                if (!source.empty())
                    gap.push_back(at);
                continue;
            }
            cNote& slot = b.Notes[std::size_t(s - 1)];
            if (slot.Type == NoteTie && !chain.empty()) {
                chain.push_back(i);
                acts = acts || ActsOnNextNote(slot);
                continue;
            }
            if (slot.Type == NoteTie && ActsOnNextNote(slot))
                slot.Effects->PairMark = Inert;
            endChain();
            if (slot.Type == NoteNormal) {
                if (!source.empty()) {
                    // The effect carries the pair's number, which the placement's copies keep.
                    const int toPitch = PitchAt(track, at, s);
                    pairs.push_back({at.Beat, toPitch});
                    for (std::size_t j : source) {
                        cNote& element = beats[j].Beat->Notes[std::size_t(s - 1)];
                        if (ActsOnNextNote(element))
                            element.Effects->PairMark = int32_t(pairs.size());
                    }
                    if (clean)
                        Mark(gap, at, s, toPitch);
                }
                source.clear();
                chain.assign(1, i);
                acts = ActsOnNextNote(slot);
            } else if (slot.Type == NoteDead) {
                source.clear();
            } else if (!source.empty()) {
                clean = clean && !HoldsOnlyGraceNote(slot);   // empty, or a tie continuing nothing
                gap.push_back(at);
            }
        }
    }
    return pairs;
}

int SettleLegatoPairs(cPiste& track, const TLegatoPairs& pairs)
{
    // Where each pair's effects are now: the beat, its cell and string of each.
    struct Element {
        cMesurePiste* Cell;
        cAccord* Beat;
        int String;
    };
    std::vector<std::vector<Element>> marked(pairs.size());
    std::unordered_set<const cNote*> inert;
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            for (int s = 1; s <= SlotCount(*b); ++s) {
                cNote& n = b->Notes[std::size_t(s - 1)];
                if (!n.Effects || n.Effects->PairMark == 0)
                    continue;
                const int32_t mark = n.Effects->PairMark;
                n.Effects->PairMark = 0;
                if (b->Status != BeatNormal || s > track.StringCount)
                    continue;
                if (mark == Inert)
                    inert.insert(&n);
                else if (std::size_t(mark - 1) < pairs.size())
                    marked[std::size_t(mark - 1)].push_back({c, b, s});
            }
    int removed = 0;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (marked[p].empty())
            continue;   // gone with its note
        const Element& first = marked[p].front();
        cAccord* at = nullptr;
        const cNote* next = NextStruck(first.Cell, first.Beat, first.String, &at);
        if (next && next->Type == NoteNormal && at == pairs[p].To
            && track.StringPitch(first.String, int(int8_t(next->Fret))) == pairs[p].ToPitch)
            continue;
        for (const Element& e : marked[p])
            DropLegatoEffect(e.Beat->Notes[std::size_t(e.String - 1)]);
        ++removed;
    }
    if (inert.empty())
        return removed;
    // A tie that continued nothing and now continues a note placed before it acts on no note
    // either: where neither that note nor its ties before act on the next note, its effect goes.
    // Per string: the slot so far is a normal note or one of its ties (continues), and one of
    // those acts on the next note (acts).
    std::array<bool, cAccord::MaxStrings + 1> continues{};
    std::array<bool, cAccord::MaxStrings + 1> acts{};
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            for (int s = 1; s <= cAccord::MaxStrings; ++s) {
                const std::size_t i = std::size_t(s);
                if (b->Status != BeatNormal || s > SlotCount(*b)) {
                    continues[i] = acts[i] = false;
                    continue;
                }
                cNote& n = b->Notes[std::size_t(s - 1)];
                const bool tiedOn = n.Type == NoteTie && continues[i];
                cAccord* at = nullptr;
                if (tiedOn && !acts[i] && inert.count(&n) && ActsOnNextNote(n) && NextStruck(c, b, s, &at)) {
                    DropLegatoEffect(n);
                    ++removed;
                }
                if (!tiedOn) {
                    continues[i] = n.Type == NoteNormal;
                    acts[i] = false;
                }
                acts[i] = continues[i] && (acts[i] || ActsOnNextNote(n));
            }
    return removed;
}
