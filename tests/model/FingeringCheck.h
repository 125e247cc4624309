#pragma once
// What a placement keeps of a song, for the fingering tests: what each beat sounds (notes, the
// pitch each tie holds on, dead notes, grace notes and trills), how a song after a transform
// differs from the song before, a brute force for the fewest notes, pairs and effects any
// placement must drop, and random songs to run them on.

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "FingeringTestUtil.h"
#include "model/AutoFingering.h"

namespace fingeringcheck {

using namespace modeltest;

// The kinds of effect whose pitch is a fret; a dead grace note has none.
enum FxKind { GraceFx = 0, TrillFx = 1, DeadGraceFx = 2 };
// What an effect belongs to: a note, a tie, or nothing (a slot holding only a grace note).
enum HolderKind { OfNote = 0, OfTie = 1, OfNothing = 2 };
using Fx = std::array<int, 4>;   // what it belongs to, that one's mark (TagSlots), its kind, its pitch

// Marks every note, tie and lone grace note with a number of its own, which its copies keep:
// the field of the drum variant, which fretted tracks do not use. So an effect is known to have
// gone with its note rather than alone.
inline void TagSlots(cPiste& track)
{
    int tag = 0;
    for (cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (cAccord* b = c->FirstBeat; b; b = b->Next)
            for (int g = 1; g <= b->NoteCount; ++g)
                b->Note(g)->PercussionVariant = uint8_t(1 + tag++ % 255);
}

// What one beat sounds: the pitches of its normal notes, the pitch each tie holds on (the note
// its string carries in the beat before, -1 when that is no note), its dead notes, and the
// grace notes and trills with the note they belong to.
struct Sound {
    bool Rest = false;
    std::vector<int> Notes;
    std::vector<int> Ties;
    int Dead = 0;
    std::vector<Fx> Effects;
    std::vector<int> Present;   // the marks of its notes and ties
};

inline int SoundingPitch(const cPiste& track, int fret, int s)
{
    return track.StringPitch(s, fret) + track.Capo;
}

inline int SoundingPitch(const cPiste& track, const cNote& note, int s)
{
    return SoundingPitch(track, note.Fret, s);
}

// The grace note and the trill of a slot, as heard: a dead note's are not.
inline void ListenEffects(const cPiste& track, const cNote& n, int s, std::vector<Fx>& out)
{
    const int holder = n.PercussionVariant;
    if (!n.Effects || n.Type == NoteDead)
        return;
    const int of = n.Type == NoteNormal ? OfNote : n.Type == NoteTie ? OfTie : OfNothing;
    const cEffets_Note& fx = *n.Effects;
    if (fx.GraceNote) {
        if (fx.GraceNote->Fret == cEffet_Appogiature::DeadNote)
            out.push_back({of, holder, DeadGraceFx, 0});
        else
            out.push_back({of, holder, GraceFx, SoundingPitch(track, fx.GraceNote->Fret, s)});
    }
    if (fx.TrillFret >= 0 && n.Type != NoteNone)
        out.push_back({of, holder, TrillFx, SoundingPitch(track, fx.TrillFret, s)});
}

inline std::vector<Sound> Listen(const cPiste& track)
{
    std::vector<Sound> out;
    std::array<int, cAccord::MaxStrings + 1> before;
    before.fill(-1);
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack) {
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            Sound s;
            s.Rest = b->Status == BeatRest;
            std::array<int, cAccord::MaxStrings + 1> here;
            here.fill(-1);
            if (b->Status == BeatNormal) {
                for (int g = 1; g <= b->NoteCount; ++g) {
                    const cNote& n = *b->Note(g);
                    if (n.Type == NoteNormal) {
                        here[std::size_t(g)] = SoundingPitch(track, n, g);
                        s.Notes.push_back(here[std::size_t(g)]);
                    } else if (n.Type == NoteTie) {
                        here[std::size_t(g)] = before[std::size_t(g)];
                        s.Ties.push_back(here[std::size_t(g)]);
                    } else if (n.Type == NoteDead) {
                        ++s.Dead;
                    }
                    if (n.Type == NoteNormal || n.Type == NoteTie)
                        s.Present.push_back(n.PercussionVariant);
                    ListenEffects(track, n, g, s.Effects);
                }
            }
            std::sort(s.Notes.begin(), s.Notes.end());
            std::sort(s.Ties.begin(), s.Ties.end());
            std::sort(s.Effects.begin(), s.Effects.end());
            std::sort(s.Present.begin(), s.Present.end());
            out.push_back(s);
            before = here;
        }
    }
    return out;
}

// a minus b as multisets (both sorted).
template <class T>
std::vector<T> Minus(const std::vector<T>& a, const std::vector<T>& b)
{
    std::vector<T> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

inline std::vector<int> Shifted(std::vector<int> v, int interval)
{
    for (int& p : v)
        p += interval;
    return v;
}

inline std::vector<Fx> Shifted(std::vector<Fx> v, int interval)
{
    for (Fx& e : v)
        if (e[2] != DeadGraceFx)
            e[3] += interval;
    std::sort(v.begin(), v.end());
    return v;
}

inline std::string List(const std::vector<int>& v)
{
    std::string s;
    for (int p : v)
        s += (s.empty() ? "" : " ") + std::to_string(p);
    return "{" + s + "}";
}

inline std::string List(const std::vector<Fx>& v)
{
    static const char* const kinds[] = {"grace", "trill", "dead grace"};
    std::string s;
    for (const Fx& e : v)
        s += (s.empty() ? "" : ", ") + std::string(kinds[e[2]]) + " " + std::to_string(e[3]) + " of "
           + (e[0] == OfNothing ? std::string("no note") : (e[0] == OfTie ? "tie #" : "note #") + std::to_string(e[1]));
    return "{" + s + "}";
}

// The song after a placement against the song before: each beat sounds what it sounded, moved
// by the interval, but for notes that were dropped (with the ties that continued them and
// their effects) and effects that were removed; these add up to the number reported; each tie
// continues a note at its fret; the notes and effects lie within frets 0..30 on the slots they
// name. Returns the first problem, empty when none.
inline std::string Problems(const std::vector<Sound>& before, const cPiste& track, int interval, int reported)
{
    const std::vector<Sound> after = Listen(track);
    std::ostringstream out;
    if (after.size() != before.size())
        return "beat count changed";
    int dropped = 0;
    std::vector<int> lostBefore;   // what the beat before lost: its notes and ties
    for (std::size_t i = 0; i < after.size(); ++i) {
        const Sound& was = before[i];
        const Sound& is = after[i];
        const std::vector<int> wantNotes = Shifted(was.Notes, interval);
        const std::vector<int> wantTies = Shifted(was.Ties, interval);
        const std::vector<Fx> wantEffects = Shifted(was.Effects, interval);
        const std::vector<int> extra = Minus(is.Notes, wantNotes);
        const std::vector<int> lost = Minus(wantNotes, is.Notes);
        const std::vector<int> extraTies = Minus(is.Ties, wantTies);
        const std::vector<int> lostTies = Minus(wantTies, is.Ties);
        const std::vector<Fx> extraEffects = Minus(is.Effects, wantEffects);
        const std::vector<Fx> lostEffects = Minus(wantEffects, is.Effects);
        out << "beat " << i + 1 << ": ";
        if (!extra.empty() || !extraTies.empty()) {
            out << "sounds " << List(is.Notes) << " ties " << List(is.Ties) << ", wanted " << List(wantNotes)
                << " ties " << List(wantTies);
            return out.str();
        }
        if (!extraEffects.empty()) {
            out << "effects " << List(is.Effects) << ", wanted " << List(wantEffects);
            return out.str();
        }
        // A tie goes only with the note it continued.
        for (int p : Minus(lostTies, lostBefore)) {
            out << "lost the tie holding " << p << " though its note is still there";
            return out.str();
        }
        if (was.Dead != is.Dead)
            return out.str() + "dead notes changed";
        if (was.Rest && !is.Rest)
            return out.str() + "a rest got notes";
        dropped += int(lost.size());
        // An effect goes with its note or tie; one that goes alone is counted.
        for (const Fx& e : lostEffects)
            if (e[0] == OfNothing || std::binary_search(is.Present.begin(), is.Present.end(), e[1]))
                ++dropped;
        lostBefore = lost;
        lostBefore.insert(lostBefore.end(), lostTies.begin(), lostTies.end());
        std::sort(lostBefore.begin(), lostBefore.end());
        out.str("");
    }
    if (dropped != reported)
        return std::to_string(dropped) + " notes and effects gone, " + std::to_string(reported) + " reported";
    int beatNo = 0;
    const cAccord* previous = nullptr;
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (const cAccord* b = c->FirstBeat; b; previous = b, b = b->Next) {
            ++beatNo;
            const std::string where = "beat " + std::to_string(beatNo) + ", string ";
            for (int g = 1; g <= b->NoteCount; ++g) {
                const cNote& n = *b->Note(g);
                if (n.Type != NoteNone && n.String != g)
                    return where + std::to_string(g) + ": the slot names string " + std::to_string(n.String);
                if (b->Status != BeatNormal)
                    continue;
                if (n.Type == NoteNormal && (n.Fret < 0 || n.Fret > FingeringHighestFret))
                    return where + std::to_string(g) + ": fret " + std::to_string(n.Fret);
                if (n.Type == NoteTie && previous && previous->Status == BeatNormal && g <= previous->NoteCount) {
                    const cNote& held = *previous->Note(g);
                    if ((held.Type == NoteNormal || held.Type == NoteTie) && held.Fret != n.Fret)
                        return where + std::to_string(g) + ": a tie at fret " + std::to_string(n.Fret) + " continues fret "
                             + std::to_string(held.Fret);
                }
                if (n.Effects && n.Effects->GraceNote && n.Effects->GraceNote->Fret != cEffet_Appogiature::DeadNote
                    && n.Effects->GraceNote->Fret > FingeringHighestFret)
                    return where + std::to_string(g) + ": grace note at fret " + std::to_string(n.Effects->GraceNote->Fret);
                if (n.Effects && n.Effects->TrillFret > FingeringHighestFret)
                    return where + std::to_string(g) + ": trill to fret " + std::to_string(n.Effects->TrillFret);
            }
        }
    return {};
}

inline void KeepPreviousTuning(cPiste& track)
{
    track.PrevStringCount = track.StringCount;
    track.PrevTuning = track.Tuning;
    track.PrevCapo = track.Capo;
    track.PrevBanjo = track.Banjo;
}

// Where the natural harmonics lie: (beat, string, fret), in song order.
inline std::vector<std::array<int, 3>> NaturalHarmonics(const cPiste& track)
{
    std::vector<std::array<int, 3>> out;
    int beatNo = 0;
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            ++beatNo;
            for (int g = 1; g <= b->NoteCount && b->Status == BeatNormal; ++g) {
                const cNote& n = *b->Note(g);
                if (n.Type == NoteNormal && n.Effects && n.Effects->Harmonic == 1)
                    out.push_back({beatNo, g, n.Fret});
            }
        }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Keeping every note that some placement can keep, and then every grace note and trill. A brute
// force over the song as written: each note and its whole tie chain take one string, or the
// note is dropped with its ties; in every beat the chains take different strings, leave room
// for the beat's dead notes and keep off the strings of its slots holding only a grace note,
// and a note does not take the string a dead note of its own beat is written on. A chain's
// grace notes and trills go where no fret 0..30 of its string sounds them. The fewest notes it
// drops is what the placement must drop; among the ways dropping those, the fewest effects.

// The instrument a placement ends on.
struct Target {
    std::vector<int> Tuning;
    bool Banjo = false;
    int Capo = 0;
    int Strings() const { return int(Tuning.size()); }
    // Fret of a sounding pitch on string s (1-based), counted as on the neck.
    int Fret(int pitch, int s) const
    {
        int f = pitch - Capo - Tuning[std::size_t(s - 1)];
        if (Banjo && s == 5 && f > 0)
            f += 5;
        return f;
    }
    // A note, a grace note or a trill of that pitch can lie on string s.
    bool Carries(int pitch, int s) const
    {
        const int f = Fret(pitch, s);
        return f >= 0 && f <= FingeringHighestFret;
    }
};

inline Target TargetOf(const cPiste& track)
{
    Target t;
    t.Tuning.assign(track.Tuning.begin(), track.Tuning.begin() + track.StringCount);
    t.Banjo = track.Banjo;
    t.Capo = track.Capo;
    return t;
}

// The song as written: per beat, each slot's kind, a normal note's sounding pitch and the
// sounding pitches of its grace note and trill (or of a lone grace note).
struct GridSlot {
    uint8_t Type = NoteNone;
    int Pitch = 0;
    std::vector<std::array<int, 2>> Effects;   // kind, sounding pitch (FxKind)
    bool Harmonic = false;    // a natural harmonic
    bool GraceOnly = false;   // no note, a grace note
    int Tag = 0;              // TagSlots
    bool Acts = false;        // a hammer-on or slide acting on the next note struck on the string
    bool Empty() const { return Type == NoteNone && !GraceOnly; }
};
struct GridBeat {
    bool Normal = false;
    bool Rest = false;
    int Bar = 0;
    std::vector<GridSlot> Slots;   // string s at index s - 1
};

inline std::vector<GridBeat> Grid(const cPiste& track)
{
    std::vector<GridBeat> out;
    int bar = 0;
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack) {
        ++bar;
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            GridBeat g;
            g.Normal = b->Status == BeatNormal;
            g.Rest = b->Status == BeatRest;
            g.Bar = bar;
            for (int s = 1; s <= b->NoteCount; ++s) {
                const cNote& n = *b->Note(s);
                GridSlot slot{n.Type, n.Type == NoteNormal ? SoundingPitch(track, n, s) : 0, {}, false, false, n.PercussionVariant};
                std::vector<Fx> fx;
                ListenEffects(track, n, s, fx);
                for (const Fx& e : fx)
                    slot.Effects.push_back({e[2], e[3]});
                slot.Harmonic = n.Type == NoteNormal && n.Effects && n.Effects->Harmonic == 1;
                slot.GraceOnly = n.Type == NoteNone && n.Effects && n.Effects->GraceNote;
                slot.Acts = ActsOnNextNote(n);
                g.Slots.push_back(slot);
            }
            out.push_back(g);
        }
    }
    return out;
}

// What the grid sounds (as Listen does for a track).
inline std::vector<Sound> ListenGrid(const std::vector<GridBeat>& grid)
{
    std::vector<Sound> out;
    std::array<int, cAccord::MaxStrings + 1> held;
    held.fill(-1);
    for (const GridBeat& b : grid) {
        Sound s;
        s.Rest = b.Rest;
        std::array<int, cAccord::MaxStrings + 1> here;
        here.fill(-1);
        if (b.Normal)
            for (std::size_t g = 0; g < b.Slots.size(); ++g) {
                const GridSlot& slot = b.Slots[g];
                if (slot.Type == NoteNormal) {
                    here[g + 1] = slot.Pitch;
                    s.Notes.push_back(slot.Pitch);
                } else if (slot.Type == NoteTie) {
                    here[g + 1] = held[g + 1];
                    s.Ties.push_back(held[g + 1]);
                } else if (slot.Type == NoteDead) {
                    ++s.Dead;
                    continue;
                }
                const int of = slot.Type == NoteNormal ? OfNote : slot.Type == NoteTie ? OfTie : OfNothing;
                for (const auto& [kind, pitch] : slot.Effects)
                    s.Effects.push_back({of, slot.Tag, kind, pitch});
            }
        std::sort(s.Notes.begin(), s.Notes.end());
        std::sort(s.Ties.begin(), s.Ties.end());
        std::sort(s.Effects.begin(), s.Effects.end());
        out.push_back(s);
        held = here;
    }
    return out;
}

// A note whose hammer-on or pull-off, legato slide or shift slide (on it or on one of its ties)
// acts on the next note struck (played or dead) on its string, past empty slots, ties continuing
// nothing and rests, when that one is played: the pair, by the marks of the two notes (TagSlots)
// and where they lie, the source's ties ending at beat ChainEnd. A pair with a slot holding only a
// grace note between its notes is left out: the placement keeps no such pair together.
struct GridPair {
    int String = 0;
    std::size_t From = 0;
    std::size_t ChainEnd = 0;
    std::size_t To = 0;
    int FromTag = 0;
    int ToTag = 0;
    bool Gap(std::size_t j) const { return j > ChainEnd && j < To; }
};

inline std::vector<GridPair> GridPairs(const std::vector<GridBeat>& grid)
{
    std::vector<GridPair> out;
    for (std::size_t g = 0; g < cAccord::MaxStrings; ++g) {
        bool chain = false;     // the beat before holds a note or tie of the chain followed
        bool acts = false;
        GridPair open;          // its source, while one waits for the next note struck
        bool waiting = false;
        bool clean = true;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const GridBeat& b = grid[i];
            if (!b.Normal || g >= b.Slots.size()) {
                if (chain && acts) {
                    waiting = true;
                    clean = true;
                }
                chain = acts = false;
                continue;
            }
            const GridSlot& slot = b.Slots[g];
            if (chain && slot.Type == NoteTie) {
                acts = acts || slot.Acts;
                open.ChainEnd = i;
                continue;
            }
            if (chain && acts) {
                waiting = true;
                clean = true;
            }
            chain = acts = false;
            if (slot.Type == NoteNormal) {
                if (waiting && clean) {
                    open.To = i;
                    open.ToTag = slot.Tag;
                    out.push_back(open);
                }
                waiting = false;
                chain = true;
                acts = slot.Acts;
                open = GridPair{int(g + 1), i, i, 0, slot.Tag, 0};
            } else if (slot.Type == NoteDead) {
                waiting = false;
            } else if (slot.GraceOnly) {
                clean = false;
            }
        }
    }
    return out;
}

// Where a pair's notes lie: the slot (beat, string) holding a note of the mark, -1 when none.
inline int FindTag(const std::vector<GridBeat>& grid, std::size_t beat, int tag)
{
    for (std::size_t g = 0; g < grid[beat].Slots.size(); ++g)
        if (grid[beat].Slots[g].Type == NoteNormal && grid[beat].Slots[g].Tag == tag)
            return int(g + 1);
    return -1;
}

// A retune to fewer strings, as the track dialog's rule has it: a normal note of a removed string
// takes an empty slot of its beat, from the last remaining string towards string 1, preferring
// one whose string can sound it, then one free in every beat its ties reach; its ties go along
// while that string is free, the rest of them are lost; a note with no empty slot stays where it
// is with its ties, for the placement to give a string or drop. Then a slot holding only a grace
// note takes the first empty slot that sounds it, or is lost. Before all this, a slot holding only
// a grace note on a string that stays is emptied when that string cannot sound it any more.
// A note of a removed string whose pair keeps it and the note it acts on together, and that
// note, stay with their ties for the placement; no note moves between the two.
// Returns the grace notes lost.
inline int RemoveStrings(std::vector<GridBeat>& grid, int strings, const Target& target, const std::vector<GridPair>& pairs = {})
{
    int lost = 0;
    auto inPair = [&](std::size_t i, int o) {
        return std::any_of(pairs.begin(), pairs.end(), [&](const GridPair& p) {
            return p.String == o && (p.From == i || p.To == i || p.Gap(i));
        });
    };
    for (GridBeat& b : grid)
        for (int g = 1; g <= std::min<int>(strings, int(b.Slots.size())) && b.Normal; ++g) {
            GridSlot& slot = b.Slots[std::size_t(g - 1)];
            if (slot.GraceOnly && slot.Effects.front()[0] != DeadGraceFx && !target.Carries(slot.Effects.front()[1], g)) {
                slot = GridSlot();
                ++lost;
            }
        }
    auto tiesAfter = [&](std::size_t i, int o) {
        std::vector<std::size_t> out;
        for (std::size_t j = i + 1; j < grid.size() && grid[j].Normal && int(grid[j].Slots.size()) >= o
             && grid[j].Slots[std::size_t(o - 1)].Type == NoteTie;
             ++j)
            out.push_back(j);
        return out;
    };
    auto empty = [&](std::size_t j, int r) { return grid[j].Slots[std::size_t(r - 1)].Empty() && !inPair(j, r); };
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (!grid[i].Normal)
            continue;
        for (int o = strings + 1; o <= int(grid[i].Slots.size()); ++o) {
            const GridSlot& slot = grid[i].Slots[std::size_t(o - 1)];
            if (slot.Type != NoteNormal || inPair(i, o))
                continue;
            const std::vector<std::size_t> ties = tiesAfter(i, o);
            auto tiesFree = [&](int r) { return std::all_of(ties.begin(), ties.end(), [&](std::size_t j) { return empty(j, r); }); };
            int to = 0;
            for (int pass = 0; pass < 4 && to == 0; ++pass)
                for (int r = strings; r >= 1 && to == 0; --r)
                    if (empty(i, r) && (pass >= 2 || target.Carries(slot.Pitch, r)) && (pass % 2 == 1 || tiesFree(r)))
                        to = r;
            if (to == 0)
                continue;
            std::swap(grid[i].Slots[std::size_t(to - 1)], grid[i].Slots[std::size_t(o - 1)]);
            for (std::size_t j : ties) {
                if (!empty(j, to))
                    break;
                std::swap(grid[j].Slots[std::size_t(to - 1)], grid[j].Slots[std::size_t(o - 1)]);
            }
        }
        for (int o = strings + 1; o <= int(grid[i].Slots.size()); ++o) {
            GridSlot& slot = grid[i].Slots[std::size_t(o - 1)];
            if (!slot.GraceOnly)
                continue;
            const auto& [kind, pitch] = slot.Effects.front();
            int to = 0;
            for (int r = strings; r >= 1 && to == 0; --r)
                if (empty(i, r) && (kind == DeadGraceFx || target.Carries(pitch, r)))
                    to = r;
            if (to == 0) {
                ++lost;
                slot = GridSlot();
                continue;
            }
            std::swap(grid[i].Slots[std::size_t(to - 1)], slot);
        }
    }
    // The ties left behind on the removed strings go with them.
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t o = std::size_t(strings); o < grid[i].Slots.size(); ++o) {
            GridSlot& slot = grid[i].Slots[o];
            const bool held = i > 0 && grid[i - 1].Normal && o < grid[i - 1].Slots.size()
                           && (grid[i - 1].Slots[o].Type == NoteNormal || grid[i - 1].Slots[o].Type == NoteTie);
            if (slot.Type == NoteTie && !(grid[i].Normal && held))
                slot = GridSlot();
        }
    for (GridBeat& b : grid) {
        const bool any = std::any_of(b.Slots.begin(), b.Slots.end(), [](const GridSlot& s) { return !s.Empty(); });
        if (b.Normal && !any) {
            b.Normal = false;
            b.Rest = true;
        }
    }
    return lost;
}

// The fewest notes, then pairs, then effects, that a placement of the grid's notes on the target
// can drop, the notes moved by the interval. Bars first..last are placed; notes of beats before
// them keep their strings, and so do natural harmonics when pinned (the automatic fingering);
// notes after them may take any string. A slot holding only a grace note keeps its string, or goes
// when that cannot sound it. A pair is kept when its two notes (with their ties) take one string
// and nothing is placed on it between them; a pair whose source is dropped goes with it.
struct Fewest {
    int Notes = 0;
    int Pairs = 0;
    int Effects = 0;
    int Total() const { return Notes + Pairs + Effects; }
};

inline Fewest FewestDropped(const std::vector<GridBeat>& grid, const Target& target, int interval, int first, bool pinHarmonics,
                            const std::vector<GridPair>& pairs = {})
{
    struct Chain {
        int Pitch;
        std::size_t Start;
        std::size_t End;
        int Written;
        bool Fixed;
        std::vector<int> Effects;   // the pitches of the grace notes and trills of the note and its ties
        int Tag;
        int PairTo = -1;            // the chain its pair acts on
        std::size_t GapFrom = 0;    // the beats between
        std::size_t GapTo = 0;
    };
    std::vector<Chain> chains;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (!grid[i].Normal)
            continue;
        for (std::size_t g = 0; g < grid[i].Slots.size(); ++g) {
            const GridSlot& slot = grid[i].Slots[g];
            if (slot.Type != NoteNormal)
                continue;
            Chain c{slot.Pitch + interval, i, i, int(g + 1), grid[i].Bar < first || (pinHarmonics && slot.Harmonic), {}, slot.Tag};
            for (std::size_t j = i; j < grid.size(); ++j) {
                if (j > i && !(grid[j].Normal && g < grid[j].Slots.size() && grid[j].Slots[g].Type == NoteTie))
                    break;
                c.End = j;
                for (const auto& [kind, pitch] : grid[j].Slots[g].Effects)
                    if (kind != DeadGraceFx)
                        c.Effects.push_back(pitch + interval);
            }
            chains.push_back(c);
        }
    }
    auto chainOf = [&](std::size_t beat, int tag) {
        for (std::size_t k = 0; k < chains.size(); ++k)
            if (chains[k].Start == beat && chains[k].Tag == tag)
                return int(k);
        return -1;
    };
    for (const GridPair& p : pairs) {
        const int from = chainOf(p.From, p.FromTag);
        const int to = chainOf(p.To, p.ToTag);
        if (from >= 0 && to >= 0) {
            chains[std::size_t(from)].PairTo = to;
            chains[std::size_t(from)].GapFrom = chains[std::size_t(from)].End + 1;
            chains[std::size_t(from)].GapTo = chains[std::size_t(to)].Start;
        }
    }
    const int strings = target.Strings();
    // Per beat: the strings taken so far, the dead notes and where they are written. The slots
    // holding only a grace note take their strings from the start.
    std::vector<unsigned> taken(grid.size(), 0);
    std::vector<unsigned> reserved(grid.size(), 0);   // what the gaps of pairs keep free
    std::vector<int> used(grid.size(), 0);
    std::vector<int> dead(grid.size(), 0);
    std::vector<unsigned> deadAt(grid.size(), 0);
    Fewest fewest;
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t g = 0; g < grid[i].Slots.size() && grid[i].Normal; ++g) {
            const GridSlot& slot = grid[i].Slots[g];
            if (slot.Type == NoteDead) {
                ++dead[i];
                deadAt[i] |= 1u << (g + 1);
            } else if (slot.GraceOnly) {
                const auto& [kind, pitch] = slot.Effects.front();
                if (kind == DeadGraceFx || target.Carries(pitch + interval, int(g + 1))) {
                    taken[i] |= 1u << (g + 1);
                    ++used[i];
                } else {
                    ++fewest.Effects;
                }
            }
        }
    // Chains that fit on no string are dropped whatever happens; the others are searched, those
    // of earlier beats first.
    std::vector<bool> open(chains.size(), false);
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < chains.size(); ++k) {
        const Chain& c = chains[k];
        bool any = c.Fixed;
        for (int s = 1; s <= strings && !any; ++s)
            any = target.Carries(c.Pitch, s);
        open[k] = any;
        if (any)
            order.push_back(k);
        else
            ++fewest.Notes;
    }
    auto fits = [&](const Chain& c, int s) {
        for (std::size_t j = c.Start; j <= c.End; ++j)
            if ((taken[j] >> s & 1u) || used[j] + dead[j] >= strings)
                return false;
        // A dead note of its own beat keeps its string from it.
        return !(deadAt[c.Start] >> s & 1u);
    };
    auto take = [&](std::size_t from, std::size_t to, int s, bool on, std::vector<unsigned>* also = nullptr) {
        for (std::size_t j = from; j <= to && j < grid.size(); ++j) {
            taken[j] ^= 1u << s;
            used[j] += on ? 1 : -1;
            if (also)
                (*also)[j] ^= 1u << s;
        }
    };
    auto lostOn = [&](const Chain& c, int s) {
        return int(std::count_if(c.Effects.begin(), c.Effects.end(), [&](int p) { return !target.Carries(p, s); }));
    };
    // A way's worth: the notes it keeps first, then the pairs it keeps together, then the effects
    // it loses.
    constexpr long long Note = 1LL << 42;
    constexpr long long Pair = 1LL << 21;
    constexpr long long Never = -(1LL << 62);
    // Beats that no chain or pair links are placed independently: each run of linked beats is
    // searched on its own, chain by chain in the order they start. What the chains from k on can
    // still be worth depends only on the strings taken in the beats from chain k's start and the
    // strings their pairs hold them to, so it is remembered by those.
    std::vector<std::size_t> part;
    std::size_t partEnd = 0;
    std::vector<int> forced(chains.size(), 0);
    std::unordered_map<std::string, long long> known;
    auto search = [&](auto&& self, std::size_t k) -> long long {
        if (k == part.size())
            return 0;
        const Chain& c = chains[part[k]];
        std::string key(reinterpret_cast<const char*>(&k), sizeof k);
        for (std::size_t j = c.Start; j <= partEnd; ++j) {
            key.push_back(char(taken[j]));
            if (!pairs.empty())
                key.push_back(char(reserved[j]));
        }
        for (std::size_t j = k; j < part.size() && !pairs.empty(); ++j)
            key.push_back(char(forced[part[j]]));
        if (auto it = known.find(key); it != known.end())
            return it->second;
        // The chain on string s, then its pair: kept, when the gap is free there and the note it
        // acts on follows, or broken.
        auto on = [&](int s) {
            const long long here = Note - lostOn(c, s);
            take(c.Start, c.End, s, true);
            long long best = Never;
            if (c.PairTo < 0) {
                best = here + self(self, k + 1);
            } else if (!open[std::size_t(c.PairTo)]) {
                best = here - Pair + self(self, k + 1);
            } else {
                best = here - Pair + self(self, k + 1);
                bool free = true;
                for (std::size_t j = c.GapFrom; j < c.GapTo; ++j)
                    free = free && !(taken[j] >> s & 1u) && (!grid[j].Normal || used[j] + dead[j] < strings);
                if (free) {
                    take(c.GapFrom, c.GapTo - 1, s, true, &reserved);
                    forced[std::size_t(c.PairTo)] = s;
                    best = std::max(best, here + self(self, k + 1));
                    forced[std::size_t(c.PairTo)] = 0;
                    take(c.GapFrom, c.GapTo - 1, s, false, &reserved);
                }
            }
            take(c.Start, c.End, s, false);
            return best;
        };
        const int must = forced[part[k]];
        long long best = Never;
        if (c.Fixed) {
            bool clear = must == 0 || must == c.Written;
            for (std::size_t j = c.Start; j <= c.End; ++j)
                clear = clear && !(reserved[j] >> c.Written & 1u);
            if (clear)
                best = on(c.Written);
        } else if (must != 0) {
            if (target.Carries(c.Pitch, must) && fits(c, must))
                best = on(must);
        } else {
            best = self(self, k + 1);
            for (int s = 1; s <= strings; ++s)
                if (target.Carries(c.Pitch, s) && fits(c, s))
                    best = std::max(best, on(s));
        }
        known.emplace(key, best);
        return best;
    };
    // The runs: chains whose beats overlap, or whose pair reaches the other.
    auto reach = [&](std::size_t k) {
        const Chain& c = chains[k];
        return c.PairTo >= 0 && open[std::size_t(c.PairTo)] ? std::max(c.End, chains[std::size_t(c.PairTo)].End) : c.End;
    };
    for (std::size_t i = 0; i < order.size();) {
        std::size_t end = reach(order[i]);
        std::size_t j = i;
        while (j < order.size() && chains[order[j]].Start <= end)
            end = std::max(end, reach(order[j++]));
        part.assign(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
        partEnd = end;
        known.clear();
        const long long best = search(search, 0);
        const long long keptNotes = (best + Note - 1) / Note;
        const long long rest = keptNotes * Note - best;
        fewest.Notes += int(part.size()) - int(keptNotes);
        fewest.Pairs += int(rest / Pair);
        fewest.Effects += int(rest % Pair);
        i = j;
    }
    return fewest;
}

// Random songs for the differential test: ties, chords, dead notes, rests and effects.
struct RandomSong {
    std::mt19937& rng;
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // A fret of the string within 0..highest; the banjo's fifth string has no frets 1..5.
    int Fret(const cPiste& track, int s, int lo, int hi)
    {
        int fret = pick(lo, hi);
        if (!track.HasFret(s, fret, FingeringHighestFret))
            fret += 5;
        return fret;
    }

    // A grace note at a fret of the string.
    void Grace(const cPiste& track, cNote& n, int s)
    {
        cEffets_Note& fx = n.EnsureEffects();
        fx.GraceNote = std::make_unique<cEffet_Appogiature>();
        fx.GraceNote->Duration = uint8_t(pick(1, 3));
        fx.GraceNote->Fret = chance(0.1) ? cEffet_Appogiature::DeadNote : uint8_t(Fret(track, s, 0, 22));
    }

    // A trill to a fret a little above the note's, when the string has it.
    void Trill(const cPiste& track, cNote& n, int s)
    {
        const int fret = n.Fret + pick(1, 3);
        if (!track.HasFret(s, fret, 24))
            return;
        cEffets_Note& fx = n.EnsureEffects();
        fx.Harmonic = 0;
        fx.TrillFret = int8_t(fret);
        fx.TrillPeriod = uint8_t(pick(1, 3));
    }

    struct Counts {
        int tiedEffects = 0;
        int graceOnly = 0;
        int harmonics = 0;
        int sevenNoteBeats = 0;   // notes and ties on seven strings
    };

    // Bars of 1..4 beats: up to `most` notes a beat (each string with probability `dense`), ties
    // into the next beat, also over the bar lines.
    void Fill(FingerSong& t, int bars, int most, double dense, Counts& counts)
    {
        const cPiste& track = *t.track;
        const int strings = track.StringCount;
        std::array<bool, cAccord::MaxStrings + 1> sounding{};
        std::array<int, cAccord::MaxStrings + 1> held{};
        for (int bar = 1; bar <= bars; ++bar) {
            cMesurePiste& cell = t.Cell(bar);
            cell.DeleteAllBeats();
            for (int i = 0, n = pick(1, 4); i < n; ++i) {
                cAccord& b = AppendBeat(cell);
                std::array<bool, cAccord::MaxStrings + 1> now{};
                if (chance(0.08)) {
                    b.Status = BeatRest;
                    sounding = now;
                    continue;
                }
                int notes = 0;
                for (int s = 1; s <= strings; ++s) {
                    if (sounding[std::size_t(s)] && chance(0.45)) {
                        cNote& tie = PutNote(b, s, held[std::size_t(s)], NoteTie);
                        now[std::size_t(s)] = true;
                        if (chance(0.1)) {
                            Trill(track, tie, s);
                            counts.tiedEffects += tie.Effects ? 1 : 0;
                        } else if (chance(0.05)) {
                            Grace(track, tie, s);
                            ++counts.tiedEffects;
                        }
                    } else if (notes < most && chance(dense)) {
                        cNote& note = PutNote(b, s, Fret(track, s, 0, 15));
                        held[std::size_t(s)] = note.Fret;
                        now[std::size_t(s)] = true;
                        ++notes;
                        if (chance(0.12))
                            Grace(track, note, s);
                        if (chance(0.1)) {
                            Trill(track, note, s);
                        } else if (chance(0.06)) {
                            note.EnsureEffects().Harmonic = 1;
                            ++counts.harmonics;
                        }
                    } else if (chance(0.03)) {
                        PutNote(b, s, 0, NoteDead);
                    } else if (chance(0.04)) {
                        Grace(track, *b.Note(s), s);
                        ++counts.graceOnly;
                    }
                }
                if (std::none_of(now.begin(), now.end(), [](bool x) { return x; })) {
                    const int s = pick(1, strings);
                    b.ClearNoteSlot(*b.Note(s));
                    held[std::size_t(s)] = Fret(track, s, 0, 12);
                    PutNote(b, s, held[std::size_t(s)]);
                    now[std::size_t(s)] = true;
                }
                counts.sevenNoteBeats += std::count(now.begin(), now.end(), true) == 7 ? 1 : 0;
                b.Status = BeatNormal;
                sounding = now;
            }
            cell.ReindexBeats();
            cell.CheckDuration();
        }
    }
};

// A retune keeping the sound, to the given tuning and its string count: target becomes the new
// instrument and the grid before loses what a removed string held (its pairs broken). Returns the
// notes of removed strings that no placement keeps; what the retune dropped goes to dropped.
inline int RetuneKeepingSound(cPiste& track, const std::vector<int>& tuning, std::vector<GridBeat>& grid,
                              Target& target, int& dropped, const std::vector<GridPair>& pairs = {})
{
    const int before = track.StringCount;
    KeepPreviousTuning(track);
    track.StringCount = int(tuning.size());
    track.Tuning.fill(-1);
    std::copy(tuning.begin(), tuning.end(), track.Tuning.begin());
    target = TargetOf(track);
    const int mustLose = track.StringCount < before ? RemoveStrings(grid, track.StringCount, target, pairs) : 0;
    dropped = track.ApplyTuningChange();
    return mustLose;
}

// What one of the transforms that give notes strings did to a random song (RunTransform).
struct Transformed {
    std::string What;
    int Interval = 0;       // a transposition's
    int First = 1;          // the first bar placed
    bool Placement = false; // the automatic fingering
    bool Fewer = false;     // a retune to a string fewer
    int MustLose = 0;       // notes of a removed string that no placement keeps
    int Dropped = 0;        // what the transform reported dropped
    Target To;              // the instrument it ends on
};

// Runs one transform on the song: op 0 the automatic fingering of the whole track, 1 of some
// bars, 2 a transposition by lowest..highest semitones, 3 a retune keeping the sound, to a string
// fewer when fewer() says so; retuned(track) may change the new tuning before the retune. grid,
// the song's grid before, loses what a removed string held (its pairs broken).
template <typename Fewer, typename Retuned>
Transformed RunTransform(FingerSong& t, RandomSong& maker, int op, int lowest, int highest, Fewer&& fewer,
                         Retuned&& retuned, std::vector<GridBeat>& grid, const std::vector<GridPair>& pairs = {})
{
    Transformed x;
    x.To = TargetOf(*t.track);
    const int bars = t.song->BarCount;
    const int strings = t.track->StringCount;
    switch (op) {
    case 0:
        x.What = "placed over the whole track";
        x.Placement = true;
        x.Dropped = OptimiseFingerPlacement(t.track, 1, bars);
        break;
    case 1: {
        x.First = maker.pick(1, bars);
        const int last = maker.pick(x.First, bars);
        x.What = "placed over bars " + std::to_string(x.First) + ".." + std::to_string(last);
        x.Placement = true;
        x.Dropped = OptimiseFingerPlacement(t.track, x.First, last);
        break;
    }
    case 2:
        x.Interval = maker.pick(lowest, highest);
        x.What = "transposed by " + std::to_string(x.Interval);
        x.Dropped = t.song->TransposeTracks(x.Interval, true);
        break;
    default:
        x.What = "retuned";
        x.Fewer = fewer();
        if (x.Fewer) {
            // Dead notes of the removed string have no pitch to keep and go with it.
            for (cMesurePiste* c = t.track->FirstCell; c; c = c->NextInTrack)
                for (cAccord* b = c->FirstBeat; b; b = b->Next)
                    if (b->Note(strings)->Type == NoteDead)
                        b->ClearNoteSlot(*b->Note(strings));
            grid = Grid(*t.track);
        }
        KeepPreviousTuning(*t.track);
        for (int s = 0; s < strings; ++s)
            t.track->Tuning[std::size_t(s)] += maker.pick(-2, 2);
        retuned(*t.track);
        t.track->Capo = maker.pick(0, 4);
        if (x.Fewer) {
            t.track->Tuning[std::size_t(strings - 1)] = -1;
            t.track->StringCount = strings - 1;
            t.track->Banjo = false;
            x.What += ", a string fewer";
        }
        x.To = TargetOf(*t.track);
        if (x.Fewer)
            x.MustLose = RemoveStrings(grid, strings - 1, x.To, pairs);
        x.Dropped = t.track->ApplyTuningChange();
        break;
    }
    return x;
}

// A random song that failed, for the test's log: as written, what was done to it, the problem
// and the song now.
inline std::string FailedSong(int run, const char* kind, FingerSong& t, const std::string& written, const Transformed& x,
                              const std::string& problem)
{
    std::string tuning;
    for (int v : x.To.Tuning)
        tuning += " " + std::to_string(v);
    return "song " + std::to_string(run) + " (" + kind + ", capo " + std::to_string(t.track->PrevCapo) + ", "
         + std::to_string(t.track->FretCount) + " frets), " + written + x.What + " (to" + tuning + ", capo "
         + std::to_string(x.To.Capo) + "): " + problem + "; now " + t.ReadAll();
}

} // namespace fingeringcheck
