// The automatic fingering keeps what the song sounds: every beat sounds the same pitches after
// it (moved by the interval of a transposition), every tie stays on the string of the note it
// continues, at its fret, and the grace notes and trills sound what they sounded (moved by the
// interval too). Checked on small songs written out, and on many random songs with ties, chords
// and effects against the songs as they sounded before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <sstream>
#include <unordered_map>

#include "FingeringTestUtil.h"
#include "model/AutoFingering.h"

using namespace modeltest;

namespace {

// The kinds of effect whose pitch is a fret; a dead grace note has none.
enum FxKind { GraceFx = 0, TrillFx = 1, DeadGraceFx = 2 };
// What an effect belongs to: a note, a tie, or nothing (a slot holding only a grace note).
enum HolderKind { OfNote = 0, OfTie = 1, OfNothing = 2 };
using Fx = std::array<int, 4>;   // what it belongs to, that one's mark (TagSlots), its kind, its pitch

// Marks every note, tie and lone grace note with a number of its own, which its copies keep:
// the field of the drum variant, which fretted tracks do not use. So an effect is known to have
// gone with its note rather than alone.
void TagSlots(cPiste& track)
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

int SoundingPitch(const cPiste& track, int fret, int s)
{
    return track.StringPitch(s, fret) + track.Capo;
}

int SoundingPitch(const cPiste& track, const cNote& note, int s)
{
    return SoundingPitch(track, note.Fret, s);
}

// The grace note and the trill of a slot, as heard: a dead note's are not.
void ListenEffects(const cPiste& track, const cNote& n, int s, std::vector<Fx>& out)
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

std::vector<Sound> Listen(const cPiste& track)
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

std::vector<int> Shifted(std::vector<int> v, int interval)
{
    for (int& p : v)
        p += interval;
    return v;
}

std::vector<Fx> Shifted(std::vector<Fx> v, int interval)
{
    for (Fx& e : v)
        if (e[2] != DeadGraceFx)
            e[3] += interval;
    std::sort(v.begin(), v.end());
    return v;
}

std::string List(const std::vector<int>& v)
{
    std::string s;
    for (int p : v)
        s += (s.empty() ? "" : " ") + std::to_string(p);
    return "{" + s + "}";
}

std::string List(const std::vector<Fx>& v)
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
std::string Problems(const std::vector<Sound>& before, const cPiste& track, int interval, int reported)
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

void KeepPreviousTuning(cPiste& track)
{
    track.PrevStringCount = track.StringCount;
    track.PrevTuning = track.Tuning;
    track.PrevCapo = track.Capo;
    track.PrevBanjo = track.Banjo;
}

// Where the natural harmonics lie: (beat, string, fret), in song order.
std::vector<std::array<int, 3>> NaturalHarmonics(const cPiste& track)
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

} // namespace

// ---------------------------------------------------------------------------------------------
// Keeping every note that some placement can keep, and then every grace note and trill. A brute
// force over the song as written: each note and its whole tie chain take one string, or the
// note is dropped with its ties; in every beat the chains take different strings, leave room
// for the beat's dead notes and keep off the strings of its slots holding only a grace note,
// and a note does not take the string a dead note of its own beat is written on. A chain's
// grace notes and trills go where no fret 0..30 of its string sounds them. The fewest notes it
// drops is what the placement must drop; among the ways dropping those, the fewest effects.

namespace {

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

Target TargetOf(const cPiste& track)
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
    bool Empty() const { return Type == NoteNone && !GraceOnly; }
};
struct GridBeat {
    bool Normal = false;
    bool Rest = false;
    int Bar = 0;
    std::vector<GridSlot> Slots;   // string s at index s - 1
};

std::vector<GridBeat> Grid(const cPiste& track)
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
                g.Slots.push_back(slot);
            }
            out.push_back(g);
        }
    }
    return out;
}

// What the grid sounds (as Listen does for a track).
std::vector<Sound> ListenGrid(const std::vector<GridBeat>& grid)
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

// A retune to fewer strings, as the track dialog's rule has it: a normal note of a removed string
// takes an empty slot of its beat, from the last remaining string towards string 1, preferring
// one whose string can sound it, then one free in every beat its ties reach; its ties go along
// while that string is free, the rest of them are lost; a note with no empty slot stays where it
// is with its ties, for the placement to give a string or drop. Then a slot holding only a grace
// note takes the first empty slot that sounds it, or is lost. Before all this, a slot holding only
// a grace note on a string that stays is emptied when that string cannot sound it any more.
// Returns the grace notes lost.
int RemoveStrings(std::vector<GridBeat>& grid, int strings, const Target& target)
{
    int lost = 0;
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
    auto empty = [&](std::size_t j, int r) { return grid[j].Slots[std::size_t(r - 1)].Empty(); };
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (!grid[i].Normal)
            continue;
        for (int o = strings + 1; o <= int(grid[i].Slots.size()); ++o) {
            const GridSlot& slot = grid[i].Slots[std::size_t(o - 1)];
            if (slot.Type != NoteNormal)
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

// The fewest notes, and then effects, that a placement of the grid's notes on the target can
// drop, the notes moved by the interval. Bars first..last are placed; notes of beats before them
// keep their strings, and so do natural harmonics when pinned (the automatic fingering); notes
// after them may take any string. A slot holding only a grace note keeps its string, or goes when
// that cannot sound it.
struct Fewest {
    int Notes = 0;
    int Effects = 0;
    int Total() const { return Notes + Effects; }
};

Fewest FewestDropped(const std::vector<GridBeat>& grid, const Target& target, int interval, int first, bool pinHarmonics)
{
    struct Chain {
        int Pitch;
        std::size_t Start;
        std::size_t End;
        int Written;
        bool Fixed;
        std::vector<int> Effects;   // the pitches of the grace notes and trills of the note and its ties
    };
    std::vector<Chain> chains;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (!grid[i].Normal)
            continue;
        for (std::size_t g = 0; g < grid[i].Slots.size(); ++g) {
            const GridSlot& slot = grid[i].Slots[g];
            if (slot.Type != NoteNormal)
                continue;
            Chain c{slot.Pitch + interval, i, i, int(g + 1), grid[i].Bar < first || (pinHarmonics && slot.Harmonic), {}};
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
    const int strings = target.Strings();
    // Per beat: the strings taken so far, the dead notes and where they are written. The slots
    // holding only a grace note take their strings from the start.
    std::vector<unsigned> taken(grid.size(), 0);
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
    std::vector<Chain> open;
    for (const Chain& c : chains) {
        bool any = c.Fixed;
        for (int s = 1; s <= strings && !any; ++s)
            any = target.Carries(c.Pitch, s);
        if (any)
            open.push_back(c);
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
    auto take = [&](const Chain& c, int s, bool on) {
        for (std::size_t j = c.Start; j <= c.End; ++j) {
            taken[j] ^= 1u << s;
            used[j] += on ? 1 : -1;
        }
    };
    auto lostOn = [&](const Chain& c, int s) {
        return int(std::count_if(c.Effects.begin(), c.Effects.end(), [&](int p) { return !target.Carries(p, s); }));
    };
    // A way's worth: the notes it keeps first, then the effects it loses.
    constexpr long long Note = 1LL << 32;
    // Beats that no chain links are placed independently: each run of linked beats is searched
    // on its own, chain by chain in the order they start. What the chains from k on can still be
    // worth depends only on the strings taken in the beats from chain k's start, so it is
    // remembered by those.
    std::vector<Chain> part;
    std::size_t partEnd = 0;
    std::unordered_map<std::string, long long> known;
    auto search = [&](auto&& self, std::size_t k) -> long long {
        if (k == part.size())
            return 0;
        const Chain& c = part[k];
        std::string key(reinterpret_cast<const char*>(&k), sizeof k);
        for (std::size_t j = c.Start; j <= partEnd; ++j)
            key.push_back(char(taken[j]));
        if (auto it = known.find(key); it != known.end())
            return it->second;
        long long best = 0;
        if (c.Fixed) {
            take(c, c.Written, true);
            best = Note + self(self, k + 1);
            take(c, c.Written, false);
        } else {
            best = self(self, k + 1);
            for (int s = 1; s <= strings; ++s) {
                if (!target.Carries(c.Pitch, s) || !fits(c, s))
                    continue;
                take(c, s, true);
                best = std::max(best, Note - lostOn(c, s) + self(self, k + 1));
                take(c, s, false);
            }
        }
        known.emplace(key, best);
        return best;
    };
    for (std::size_t i = 0; i < open.size();) {
        std::size_t end = open[i].End;
        std::size_t j = i;
        while (j < open.size() && open[j].Start <= end)
            end = std::max(end, open[j++].End);
        part.assign(open.begin() + std::ptrdiff_t(i), open.begin() + std::ptrdiff_t(j));
        partEnd = end;
        known.clear();
        const long long best = search(search, 0);
        const long long kept = (best + Note - 1) / Note;
        fewest.Notes += int(part.size()) - int(kept);
        fewest.Effects += int(kept * Note - best);
        i = j;
    }
    return fewest;
}

} // namespace

TEST(FingeringTies, EveryPathKeepsPitchesAndTies)
{
    // Standard guitar. "3:9 ~3,1:3": pitch 64 on string 3, tied into a beat that adds pitch 67
    // on string 1. Wherever the 64 goes, its tie goes with it.
    enum Op { Transpose, Place, PlaceBar2, RetuneDown, RetuneCapo };
    struct Case {
        const char* what;
        Op op;
        int interval;
        std::vector<std::string> before;
        std::vector<std::string> after;
        int dropped;
    };
    const Case cases[] = {
        {"transposed by 0", Transpose, 0, {"3:9 ~3,1:3"}, {"2:5 1:3,~2"}, 0},
        {"transposed by -3", Transpose, -3, {"3:9 ~3,1:3"}, {"2:2 1:0,~2"}, 0},
        {"transposed by +2", Transpose, 2, {"3:9 ~3,1:3"}, {"2:7 1:5,~2"}, 0},
        {"automatic placement", Place, 0, {"3:9 ~3,1:3"}, {"2:5 1:3,~2"}, 0},
        // Every string a semitone down, keeping the pitches: the frets first rise by one.
        {"retune, keep pitches", RetuneDown, 0, {"3:9 ~3,1:3"}, {"2:6 1:4,~2"}, 0},
        // A capo on fret 2, keeping the pitches.
        {"capo, keep pitches", RetuneCapo, 0, {"3:9 ~3,1:3"}, {"2:3 1:1,~2"}, 0},
        // The first beat is drawn to where the next one lies: after a transposition that is the
        // next beat's new pitch, 70 (fret 6), so 66 goes to fret 7 rather than fret 2.
        {"look-ahead sees the transposed next beat", Transpose, 2, {"1:0 1:4"}, {"2:7 1:6"}, 0},
        // Chords held over the bar line under a new note: the ties follow the chord to its new
        // strings, and the new note takes a string the ties leave free.
        {"chord tied over a bar line, placed", Place, 0, {"3:9,4:9,5:7 ~3,~4,~5", "~3,~4,~5,1:3 2:5"},
         {"1:0,2:0,4:2 ~1,~2,~4", "~1,~2,3:12,~4 1:0"}, 0},
        {"chord tied over a bar line, +2", Transpose, 2, {"2:12,3:11,4:9 ~2,~3,~4", "~2,~3,~4,1:3 2:5"},
         {"1:9,2:9,3:6 ~1,~2,~3", "~1,~2,~3,4:19 4:16"}, 0},
        {"chord tied over a bar line, -3", Transpose, -3, {"3:9,4:9,5:7 ~3,~4,~5", "~3,~4,~5,1:3 2:5"},
         {"2:2,3:1,5:4 ~2,~3,~5", "1:0,~2,~3,~5 2:2"}, 0},
        // Bar 2 alone, after an open first string: the 64 goes there too, and its tie in bar 3
        // takes string 1 from the 88, which fits on string 3 no more and goes to string 2.
        {"placed over bar 2, tie into bar 3", PlaceBar2, 0, {"1:0", "3:9", "~3,1:24"}, {"1:0", "1:0", "~1,2:29"}, 0},
        // The 94 there fits on string 1 only: the 64 and its tie leave it that string.
        {"placed over bar 2, the tie leaves a later note its only string", PlaceBar2, 0, {"1:0", "3:9", "~3,1:30 ~3,~1"},
         {"1:0", "2:5", "1:30,~2 ~1,~2"}, 0},
        // A note no string carries goes, and its ties with it; the other note of the chord and
        // its tie stay.
        {"dropped note takes its ties along", Transpose, 12, {"1:25,3:9 ~1,~3 ~1,~3"}, {"1:12 ~1 ~1"}, 1},
    };
    for (const Case& c : cases) {
        FingerSong t(int(c.before.size()));
        for (std::size_t b = 0; b < c.before.size(); ++b)
            t.Write(int(b + 1), c.before[b]);
        const std::vector<Sound> before = Listen(*t.track);
        int dropped = 0;
        switch (c.op) {
        case Transpose:
            dropped = t.song->TransposeTracks(c.interval, true);
            break;
        case Place:
            dropped = OptimiseFingerPlacement(t.track, 1, t.song->BarCount);
            break;
        case PlaceBar2:
            dropped = OptimiseFingerPlacement(t.track, 2, 2);
            break;
        case RetuneDown:
        case RetuneCapo:
            KeepPreviousTuning(*t.track);
            if (c.op == RetuneDown)
                for (int s = 0; s < 6; ++s)
                    --t.track->Tuning[std::size_t(s)];
            else
                t.track->Capo = 2;
            dropped = t.track->ApplyTuningChange();
            break;
        }
        std::vector<std::string> got;
        for (int b = 1; b <= t.song->BarCount; ++b)
            got.push_back(t.Read(b));
        EXPECT_EQ(got, c.after) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
        EXPECT_EQ(Problems(before, *t.track, c.interval, dropped), "") << c.what;
    }
}

TEST(FingeringTies, RetuneKeepingPitchesOnBanjosAndFewerStrings)
{
    // A track dialog change answered "keep the sounding pitches": the instrument before and
    // after (tuning from string 1, banjo flag, capo), the bars before and after.
    struct Instrument {
        std::vector<int> tuning;
        bool banjo;
        int capo;
    };
    struct Case {
        const char* what;
        Instrument from;
        Instrument to;
        std::vector<std::string> before;
        std::vector<std::string> after;
        int dropped;
    };
    const Instrument banjoG{{62, 59, 55, 50, 67}, true, 0};
    const Instrument fiveStrings{{62, 59, 55, 50, 67}, false, 0};
    const Instrument sevenStrings{{64, 59, 55, 50, 45, 40, 35}, false, 0};
    const Instrument guitar{{64, 59, 55, 50, 45, 40}, false, 0};
    const Case cases[] = {
        // The open short string sounds its tuning, G4 (67): it stays G4 when the string goes
        // down to F4 or up to A4, and its tie stays with it.
        {"banjo, open fifth string, G to F", banjoG, {{62, 59, 55, 50, 65}, true, 0}, {"5:0 ~5"}, {"1:5 ~1"}, 0},
        {"banjo, open fifth string, G to A", banjoG, {{62, 59, 55, 50, 69}, true, 0}, {"5:0 ~5,2:1"}, {"1:5 ~1,3:5"}, 0},
        // Fret 7 of the short string is A4 (69); on a string tuned to A4 it is the open string,
        // and on one tuned to D5 it lies on another string.
        {"banjo, fretted fifth string, G to A", banjoG, {{62, 59, 55, 50, 69}, true, 0}, {"5:7,1:0 ~5,~1"}, {"1:0,5:0 ~1,~5"}, 0},
        {"banjo, fretted fifth string, G to D", banjoG, {{62, 59, 55, 50, 74}, true, 0}, {"5:7 ~5"}, {"1:7 ~1"}, 0},
        {"banjo, fretted fifth string, capo 2", banjoG, {{62, 59, 55, 50, 67}, true, 2}, {"5:9,3:2 ~5,1:4"}, {"1:7,3:0 ~1,2:5"}, 0},
        {"banjo flag switched on", fiveStrings, banjoG, {"5:3,1:0 ~5 5:0"}, {"1:0,5:8 ~5 5:0"}, 0},
        {"banjo flag switched off", banjoG, fiveStrings, {"5:8,2:1 ~5,~2 5:0"}, {"2:1,5:3 ~2,~5 5:0"}, 0},
        // B1 (35 + 7 = 42) tied on the seventh string: it goes with its tie to the sixth string.
        {"seven strings to six, tied note on the seventh", sevenStrings, guitar, {"7:7,1:0 ~7,2:1", "~7"}, {"1:0,6:2 2:1,~6", "~6"}, 0},
        // The tie reaches a beat whose sixth string is taken: the note and its tie take a string
        // free in both beats, and the placement sorts them out.
        {"seven strings to six, the tie meets a note", sevenStrings, guitar, {"7:12 ~7,6:5"}, {"5:2 ~5,6:5"}, 0},
        // Nothing is free for it: it goes with its tie, and is counted.
        {"seven strings to six, no string left", sevenStrings, guitar, {"1:0,2:0,3:0,4:0,5:0,6:0,7:12 ~7"}, {"1:0,2:0,3:0,4:0,5:0,6:0 -"}, 1},
    };
    for (const Case& c : cases) {
        FingerSong t(int(c.before.size()));
        auto set = [&](const Instrument& in) {
            const int previous = t.track->StringCount;
            t.track->StringCount = int(in.tuning.size());
            t.track->Tuning.fill(-1);
            std::copy(in.tuning.begin(), in.tuning.end(), t.track->Tuning.begin());
            t.track->Banjo = in.banjo;
            t.track->Capo = in.capo;
            return previous;
        };
        t.track->SetStringCount(set(c.from));
        for (std::size_t b = 0; b < c.before.size(); ++b)
            t.Write(int(b + 1), c.before[b]);
        const std::vector<Sound> before = Listen(*t.track);
        KeepPreviousTuning(*t.track);
        set(c.to);
        const int dropped = t.track->ApplyTuningChange();
        std::vector<std::string> got;
        for (int b = 1; b <= t.song->BarCount; ++b)
            got.push_back(t.Read(b));
        EXPECT_EQ(got, c.after) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
        EXPECT_EQ(Problems(before, *t.track, 0, dropped), "") << c.what;
    }
}

TEST(FingeringTies, RandomSongsWithTiesAndChords)
{
    // Random songs on five kinds of track: up to five notes a beat, ties into the next beat
    // (also over the bar lines), dead notes and rests; each one transposed, placed over all its
    // bars or some of them, or retuned keeping its pitches (banjos too, and changes of the
    // string count and of the banjo flag).
    struct Kind { std::vector<int> tuning; bool banjo; };
    const Kind kinds[] = {
        {{64, 59, 55, 50, 45, 40}, false},
        {{64, 59, 55, 50, 45, 40, 35}, false},
        {{43, 38, 33, 28}, false},
        {{62, 59, 55, 50, 67}, true},
        {{62, 59, 55, 50, 67}, false},
    };
    const int intervals[] = {-12, -5, -3, -2, -1, 0, 1, 2, 3, 5, 7, 12};
    std::mt19937 rng(20261214);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    int songs = 0;
    int failed = 0;
    int withDrops = 0;
    int tiesOverBarLines = 0;
    int tiedChords = 0;
    int banjoSwitches = 0;
    int tiesOnRemovedStrings = 0;
    for (int run = 0; run < 2400; ++run) {
        const Kind& kind = kinds[run % 5];
        const int bars = pick(2, 3);
        FingerSong t(bars);
        t.track->Banjo = kind.banjo;
        t.track->StringCount = int(kind.tuning.size());
        t.track->Tuning.fill(-1);
        for (std::size_t s = 0; s < kind.tuning.size(); ++s)
            t.track->Tuning[s] = kind.tuning[s];
        t.track->SetStringCount(6);
        const int strings = t.track->StringCount;

        std::array<bool, cAccord::MaxStrings + 1> sounding{};   // the beat before holds a note there
        for (int bar = 1; bar <= bars; ++bar) {
            cMesurePiste& cell = t.Cell(bar);
            cell.DeleteAllBeats();
            for (int i = 0, n = pick(1, 4); i < n; ++i) {
                cAccord& b = AppendBeat(cell);
                std::array<bool, cAccord::MaxStrings + 1> now{};
                if (chance(0.1)) {
                    b.Status = BeatRest;
                    sounding = now;
                    continue;
                }
                int notes = 0;
                int ties = 0;
                for (int s = 1; s <= strings; ++s) {
                    if (sounding[std::size_t(s)] && chance(0.45)) {
                        PutNote(b, s, 0, NoteTie);
                        now[std::size_t(s)] = true;
                        ++ties;
                        tiesOverBarLines += i == 0 ? 1 : 0;
                    } else if (notes < 5 && chance(0.3)) {
                        int fret = pick(0, 24);
                        if (!t.track->HasFret(s, fret, FingeringHighestFret))
                            fret += 5;   // the banjo's fifth string has no frets 1..5
                        PutNote(b, s, fret);
                        now[std::size_t(s)] = true;
                        ++notes;
                    } else if (chance(0.03)) {
                        PutNote(b, s, 0, NoteDead);
                    }
                }
                if (notes + ties == 0) {
                    const int s = pick(1, strings);
                    if (b.Note(s)->Type == NoteDead)
                        b.ClearNoteSlot(*b.Note(s));
                    PutNote(b, s, pick(0, 12));
                    now[std::size_t(s)] = true;
                }
                tiedChords += ties > 1 ? 1 : 0;
                sounding = now;
            }
            cell.ReindexBeats();
            cell.CheckDuration();
        }

        std::vector<Sound> before = Listen(*t.track);
        std::string what;
        int interval = 0;
        int dropped = 0;
        int lostOnRemoval = 0;
        switch (run / 5 % 4) {
        case 0:
        case 1:
            interval = intervals[pick(0, 11)];
            what = "transposed by " + std::to_string(interval);
            dropped = t.song->TransposeTracks(interval, true);
            break;
        case 2: {
            const int first = pick(1, bars);
            const int last = pick(first, bars);
            what = "placed over bars " + std::to_string(first) + ".." + std::to_string(last);
            dropped = OptimiseFingerPlacement(t.track, first, last);
            break;
        }
        default: {
            // New tuning and capo; sometimes a string fewer (its ties on it) or one more, and
            // on five strings the banjo's short fifth string switched on or off.
            what = "retuned";
            const double change = std::uniform_real_distribution<double>(0, 1)(rng);
            if (change < 0.4) {
                // Dead notes have no pitch to keep and go with their string.
                for (cMesurePiste* c = t.track->FirstCell; c; c = c->NextInTrack)
                    for (cAccord* b = c->FirstBeat; b; b = b->Next) {
                        tiesOnRemovedStrings += b->Status == BeatNormal && b->Note(strings)->Type == NoteTie ? 1 : 0;
                        if (b->Note(strings)->Type == NoteDead)
                            b->ClearNoteSlot(*b->Note(strings));
                    }
            }
            std::vector<GridBeat> grid = Grid(*t.track);
            KeepPreviousTuning(*t.track);
            for (int s = 0; s < strings; ++s)
                t.track->Tuning[std::size_t(s)] += pick(-3, 3);
            t.track->Capo = pick(0, 3);
            if (change < 0.4) {
                t.track->Tuning[std::size_t(strings - 1)] = -1;
                t.track->StringCount = strings - 1;
                what += ", a string fewer";
            } else if (change < 0.6 && strings < cAccord::MaxStrings) {
                t.track->Tuning[std::size_t(strings)] = t.track->Tuning[std::size_t(strings - 1)] - 5;
                t.track->StringCount = strings + 1;
                what += ", a string more";
            }
            if (t.track->StringCount != 5) {
                t.track->Banjo = false;
            } else if (strings == 5 && chance(0.5)) {
                t.track->Banjo = !t.track->Banjo;
                what += kind.banjo ? ", banjo off" : ", banjo on";
                ++banjoSwitches;
            }
            if (change < 0.4) {
                // The notes of the removed string keep their ties only where the string they
                // move to is free.
                lostOnRemoval = RemoveStrings(grid, strings - 1, TargetOf(*t.track));
                before = ListenGrid(grid);
            }
            dropped = t.track->ApplyTuningChange();
            break;
        }
        }
        ++songs;
        withDrops += dropped > 0 ? 1 : 0;
        const std::string problem = Problems(before, *t.track, interval, dropped - lostOnRemoval);
        if (!problem.empty() && ++failed <= 5)
            ADD_FAILURE() << "song " << run << " (" << strings << " strings), " << what << ": " << problem;
    }
    EXPECT_EQ(failed, 0) << "of " << songs << " songs";
    // The songs cover what they are meant to: ties over bar lines, tied chords, and notes that
    // fit nowhere.
    EXPECT_EQ(songs, 2400);
    EXPECT_GT(tiesOverBarLines, 500);
    EXPECT_GT(tiedChords, 500);
    EXPECT_GT(withDrops, 20);
    EXPECT_GT(banjoSwitches, 50);
    EXPECT_GT(tiesOnRemovedStrings, 50);
}

namespace {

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

} // namespace

TEST(FingeringTies, DropsNoMoreNotesThanThePlacementMust)
{
    // Random songs with ties, chords, dead notes and rests, grace notes (also on ties and on
    // slots without a note), trills (also on ties) and natural harmonics, on every kind of
    // track, capo 0 to 4:
    // - placed over the whole track, over some bars, transposed by -12..+12, or retuned keeping
    //   the pitches (seven strings to six, and other changes);
    // - banjos transposed downwards;
    // - seven-string tracks of up to seven notes a beat retuned to six strings.
    // The notes dropped are the fewest any placement drops, and then the effects; every pitch,
    // grace note, trill and tie sounds as before, moved by the interval; the automatic fingering
    // leaves every natural harmonic on its string and fret.
    struct Kind { const char* name; std::vector<int> tuning; bool banjo; };
    const Kind kinds[] = {
        {"guitar", {64, 59, 55, 50, 45, 40}, false},
        {"drop D", {64, 59, 55, 50, 45, 38}, false},
        {"seven strings", {64, 59, 55, 50, 45, 40, 35}, false},
        {"bass", {43, 38, 33, 28}, false},
        {"banjo", {62, 59, 55, 50, 67}, true},
    };
    // A longer run by hand: LB_FINGERING_ROUNDS=10 LB_FINGERING_SEED=7 (ten times the songs, from
    // another seed).
    const int rounds = std::max(1, std::getenv("LB_FINGERING_ROUNDS") ? std::atoi(std::getenv("LB_FINGERING_ROUNDS")) : 1);
    const int Mixed = 3000 * rounds;       // every kind and operation
    const int BanjosDown = 600 * rounds;   // banjos transposed downwards
    const int SevenToSix = 600 * rounds;   // chords of up to seven strings onto six
    std::mt19937 rng(std::getenv("LB_FINGERING_SEED") ? unsigned(std::atoi(std::getenv("LB_FINGERING_SEED"))) : 43u);
    RandomSong maker{rng, };
    RandomSong::Counts counts;

    int songs = 0;
    int failed = 0;
    int withEffectsDropped = 0;
    int fewerStrings = 0;
    std::array<int, 3> withDrops{};   // by section
    for (int run = 0; run < Mixed + BanjosDown + SevenToSix; ++run) {
        const int section = run < Mixed ? 0 : run < Mixed + BanjosDown ? 1 : 2;
        const Kind& kind = section == 0 ? kinds[run % 5] : section == 1 ? kinds[4] : kinds[2];
        const int bars = maker.pick(2, 3);
        FingerSong t(bars);
        t.track->Banjo = kind.banjo;
        t.track->StringCount = int(kind.tuning.size());
        t.track->Tuning.fill(-1);
        std::copy(kind.tuning.begin(), kind.tuning.end(), t.track->Tuning.begin());
        t.track->FretCount = section == 1 ? (maker.pick(0, 1) ? 22 : 24) : (maker.pick(0, 1) ? 20 : 24);
        t.track->Capo = maker.pick(0, 4);
        t.track->SetStringCount(6);
        const int strings = t.track->StringCount;
        if (section == 2)
            maker.Fill(t, bars, 7, 0.6, counts);
        else
            maker.Fill(t, bars, 5, 0.35, counts);
        TagSlots(*t.track);

        const std::string written = t.ReadAll();
        const auto harmonics = NaturalHarmonics(*t.track);
        std::vector<GridBeat> grid = Grid(*t.track);
        std::string what;
        int interval = 0;
        int first = 1;
        int mustLose = 0;
        int dropped = 0;
        bool placement = false;
        const int op = section == 1 ? 2 : section == 2 ? 3 : run / 5 % 4;
        Target target = TargetOf(*t.track);
        switch (op) {
        case 0:
            what = "placed over the whole track";
            placement = true;
            dropped = OptimiseFingerPlacement(t.track, 1, bars);
            break;
        case 1: {
            first = maker.pick(1, bars);
            const int last = maker.pick(first, bars);
            what = "placed over bars " + std::to_string(first) + ".." + std::to_string(last);
            placement = true;
            dropped = OptimiseFingerPlacement(t.track, first, last);
            break;
        }
        case 2:
            interval = section == 1 ? maker.pick(-12, -1) : maker.pick(-12, 12);
            what = "transposed by " + std::to_string(interval);
            dropped = t.song->TransposeTracks(interval, true);
            break;
        default: {
            what = "retuned";
            const bool fewer = section == 2 || maker.chance(0.5);
            if (fewer) {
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
            if (section == 2 && maker.chance(0.5))
                t.track->Tuning[5] = maker.pick(33, 40);   // a low sixth string takes the seventh's notes
            t.track->Capo = maker.pick(0, 4);
            if (fewer) {
                t.track->Tuning[std::size_t(strings - 1)] = -1;
                t.track->StringCount = strings - 1;
                t.track->Banjo = false;
                what += ", a string fewer";
                ++fewerStrings;
            }
            target = TargetOf(*t.track);
            if (fewer)
                mustLose = RemoveStrings(grid, strings - 1, target);
            dropped = t.track->ApplyTuningChange();
            break;
        }
        }
        ++songs;
        const Fewest fewest = FewestDropped(grid, target, interval, first, placement);
        withDrops[std::size_t(section)] += dropped > 0 ? 1 : 0;
        withEffectsDropped += fewest.Effects > 0 ? 1 : 0;
        std::string problem;
        if (dropped != mustLose + fewest.Total())
            problem = std::to_string(dropped) + " notes and effects dropped, " + std::to_string(mustLose) + " + "
                    + std::to_string(fewest.Notes) + " notes + " + std::to_string(fewest.Effects) + " effects must be";
        else
            problem = Problems(ListenGrid(grid), *t.track, interval, dropped - mustLose);
        if (problem.empty() && placement && NaturalHarmonics(*t.track) != harmonics)
            problem = "a natural harmonic moved";
        if (!problem.empty() && ++failed <= 5) {
            std::string tuning;
            for (int x : target.Tuning)
                tuning += " " + std::to_string(x);
            ADD_FAILURE() << "song " << run << " (" << kind.name << ", capo " << t.track->PrevCapo << ", "
                          << t.track->FretCount << " frets), " << written << what << " (to" << tuning << ", capo "
                          << target.Capo << "): " << problem << "; now " << t.ReadAll();
        }
    }
    EXPECT_EQ(failed, 0) << "of " << songs << " songs";
    // The songs reach what they are meant to.
    EXPECT_EQ(songs, Mixed + BanjosDown + SevenToSix);
    EXPECT_GT(withDrops[0], 250 * rounds);   // some drops are the fewest, in every section
    EXPECT_GT(withDrops[1], 200 * rounds);
    EXPECT_GT(withDrops[2], 200 * rounds);
    EXPECT_GT(withEffectsDropped, 120 * rounds);
    EXPECT_GT(fewerStrings, 900 * rounds);
    EXPECT_GT(counts.tiedEffects, 1500 * rounds);
    EXPECT_GT(counts.graceOnly, 1200 * rounds);
    EXPECT_GT(counts.harmonics, 1000 * rounds);
    EXPECT_GT(counts.sevenNoteBeats, 150 * rounds);
}

// Songs that play as written, or as a transposition can play them, where placing one beat at a
// time used to move a tie onto the only string a later note fits on.
struct KeepCase {
    const char* name;
    std::vector<int> tuning;
    int frets;
    int interval;      // transposition; placement when 0 and first is 0
    int first;         // bars first..last placed; 0 for the whole track
    int last;
    std::vector<std::string> before;
};

class FingeringKeepsNotes : public ::testing::TestWithParam<KeepCase> {};

TEST_P(FingeringKeepsNotes, NoNoteDropped)
{
    const KeepCase& c = GetParam();
    FingerSong t(int(c.before.size()), {}, c.frets);
    t.track->StringCount = int(c.tuning.size());
    t.track->Tuning.fill(-1);
    std::copy(c.tuning.begin(), c.tuning.end(), t.track->Tuning.begin());
    t.track->SetStringCount(6);
    for (std::size_t b = 0; b < c.before.size(); ++b)
        t.Write(int(b + 1), c.before[b]);
    const std::vector<Sound> before = Listen(*t.track);
    int dropped = 0;
    if (c.interval != 0)
        dropped = t.song->TransposeTracks(c.interval, true);
    else if (c.first == 0)
        dropped = OptimiseFingerPlacement(t.track, 1, t.song->BarCount);
    else
        dropped = OptimiseFingerPlacement(t.track, c.first, c.last);
    std::string got;
    for (int b = 1; b <= t.song->BarCount; ++b)
        got += "| " + t.Read(b) + " ";
    EXPECT_EQ(dropped, 0) << got;
    EXPECT_EQ(Problems(before, *t.track, c.interval, dropped), "") << got;
}

INSTANTIATE_TEST_SUITE_P(
    FingeringTies, FingeringKeepsNotes,
    ::testing::Values(
        // Beat 1's 35 must not take string 4 with its tie: beat 2's 31 fits there only.
        KeepCase{"BassTieLeavesTheOnlyStringOfALaterNote", {43, 38, 33, 28}, 20, 0, 0, 0, {"3:2 1:8,~3,4:3"}},
        // Down an octave the 40 of beat 2 fits on string 6 only: the 46 of beat 1, tied into
        // beat 2, must not take it.
        KeepCase{"GuitarOctaveDownTieAndChord", {64, 59, 55, 50, 45, 40}, 24, -12, 0, 0, {"3:3,4:9 ~3,5:7"}},
        // Bars 1-2 of 3: the tie into bar 3 must leave string 6 to the 42 there.
        KeepCase{"BarsOneToTwoTieIntoBarThree", {64, 59, 55, 50, 45, 40}, 24, 0, 1, 2, {"3:20", "6:20 4:14,~6", "~4,6:2"}}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

// The cases of grace notes, trills, ties, lone grace notes and natural harmonics, and of the
// fewest drops on the banjo and from seven strings to six, as they were seen going wrong.
struct TransformCase {
    const char* name;
    std::vector<int> tuning;
    bool banjo;
    int capo;
    int frets;
    enum Op { Transpose, Place, Retune } op;
    int interval;                    // a transposition's
    std::vector<int> retuneTo;       // a retune's new tuning (the capo stays)
    std::vector<std::string> before;
    std::vector<std::string> after;  // empty: what the placement chooses is not pinned down
    int dropped;                     // notes and effects; -1: the fewest the brute force finds
};

class FingeringTransforms : public ::testing::TestWithParam<TransformCase> {};

TEST_P(FingeringTransforms, KeepWhatEveryNoteSounds)
{
    const TransformCase& c = GetParam();
    FingerSong t(int(c.before.size()), {}, c.frets);
    auto tune = [&](const std::vector<int>& tuning) {
        t.track->StringCount = int(tuning.size());
        t.track->Tuning.fill(-1);
        std::copy(tuning.begin(), tuning.end(), t.track->Tuning.begin());
    };
    tune(c.tuning);
    t.track->Banjo = c.banjo;
    t.track->Capo = c.capo;
    t.track->SetStringCount(6);
    for (std::size_t b = 0; b < c.before.size(); ++b)
        t.Write(int(b + 1), c.before[b]);
    TagSlots(*t.track);
    const auto harmonics = NaturalHarmonics(*t.track);
    std::vector<GridBeat> grid = Grid(*t.track);
    int mustLose = 0;
    int dropped = 0;
    Target target = TargetOf(*t.track);
    switch (c.op) {
    case TransformCase::Transpose:
        dropped = t.song->TransposeTracks(c.interval, true);
        break;
    case TransformCase::Place:
        dropped = OptimiseFingerPlacement(t.track, 1, t.song->BarCount);
        break;
    case TransformCase::Retune:
        KeepPreviousTuning(*t.track);
        tune(c.retuneTo);
        target = TargetOf(*t.track);
        if (c.retuneTo.size() < c.tuning.size())
            mustLose = RemoveStrings(grid, int(c.retuneTo.size()), target);
        dropped = t.track->ApplyTuningChange();
        break;
    }
    const std::string got = t.ReadAll();
    if (!c.after.empty()) {
        std::string want;
        for (const std::string& bar : c.after)
            want += "| " + bar + " ";
        EXPECT_EQ(got, want);
    }
    const Fewest fewest = FewestDropped(grid, target, c.interval, 1, c.op == TransformCase::Place);
    EXPECT_EQ(dropped, mustLose + fewest.Total()) << got;
    if (c.dropped >= 0) {
        EXPECT_EQ(dropped, c.dropped) << got;
    }
    EXPECT_EQ(Problems(ListenGrid(grid), *t.track, c.interval, dropped - mustLose), "") << got;
    if (c.op == TransformCase::Place) {
        EXPECT_EQ(NaturalHarmonics(*t.track), harmonics) << got;
    }
}

const std::vector<int> kGuitar{64, 59, 55, 50, 45, 40};
const std::vector<int> kSevenStrings{64, 59, 55, 50, 45, 40, 35};
const std::vector<int> kBanjo{62, 59, 55, 50, 67};
// The banjo song whose notes an octave down fit only partly: bar 2's three tied notes that only
// strings 3 and 4 can carry, and the note of bar 1 whose tie can stay on string 3.
const std::vector<std::string> kBanjoSong{"1:8", "~1,2:9,3:9,4:11,5:10 1:7,~2,~3,~4,~5 ~1,~2,3:6,4:5"};
// A bar of seven-string chords with ties, retuned to six strings.
const std::vector<std::string> kSevenStringBar{
    "1:3,2:16,5:11,6:3 ~1,2:0,3:4,4:6,~5,~6,7:2 1:4,~2,~3,~4,5:11,~6,7:7 ~1,2:6,~3,~4,~5,~6,7:18"};

INSTANTIATE_TEST_SUITE_P(
    FingeringTies, FingeringTransforms,
    ::testing::Values(
        // The grace note of 63 sounds 65 (fret 6 of string 2), not 61.
        TransformCase{"GraceNoteFollowsItsNoteDownASemitone", kGuitar, false, 0, 24, TransformCase::Transpose, -1, {},
                      {"1:0{g2}"}, {"2:4{g6}"}, 0},
        // The trill of 57 goes to 59 (fret 4), not 64.
        TransformCase{"TrillFollowsItsNoteDownAFourth", kGuitar, false, 0, 24, TransformCase::Transpose, -5, {},
                      {"3:7{t9}"}, {"3:2{t4}"}, 0},
        // The tie takes its note's fret 0, and its trill sounds 66 (fret 2), not 69.
        TransformCase{"TieTakesItsNotesFretAndItsTrillFollows", kGuitar, false, 0, 24, TransformCase::Transpose, 2, {},
                      {"2:3 ~2{t5}"}, {"1:0 ~1{t2}"}, 0},
        // The lone grace note on string 4 moves up by the interval; the note does not take its string.
        TransformCase{"LoneGraceNoteMovesByTheIntervalAndKeepsItsString", kGuitar, false, 0, 24, TransformCase::Transpose,
                      3, {}, {"2:1,4:_{g2}"}, {"2:4,4:_{g5}"}, 0},
        // A lone grace note no fret of its string sounds any more goes, and is counted.
        TransformCase{"LoneGraceNoteBelowItsStringIsCounted", kGuitar, false, 0, 24, TransformCase::Transpose, -3, {},
                      {"1:5,6:_{g1}"}, {"1:2"}, 1},
        // The grace note of 43 would need fret -2: it goes, and is counted; the note stays.
        TransformCase{"GraceNoteBelowEveryStringIsCounted", kGuitar, false, 0, 24, TransformCase::Transpose, -2, {},
                      {"6:5{g0}"}, {"6:3"}, 1},
        // The open first string would lose the grace note (62): the note stays where it sounds.
        TransformCase{"FingeringKeepsTheGraceNoteWhereItCan", kGuitar, false, 0, 24, TransformCase::Place, 0, {},
                      {"2:5{g3}"}, {"2:5{g3}"}, 0},
        // The tie and its trill (66) follow the note to string 2.
        TransformCase{"FingeringTakesTheTiesTrillAlong", kGuitar, false, 0, 24, TransformCase::Place, 0, {},
                      {"3:9 ~3{t11},1:3"}, {"2:5 1:3,~2{t7}"}, 0},
        // A natural harmonic sounds its string's node: the fingering leaves it, on a banjo too.
        TransformCase{"NaturalHarmonicStaysOnTheBanjo", kBanjo, true, 3, 22, TransformCase::Place, 0, {},
                      {"2:5{h}"}, {"2:5{h}"}, 0},
        TransformCase{"NaturalHarmonicStaysAndTheOthersMove", kGuitar, false, 0, 24, TransformCase::Place, 0, {},
                      {"6:24 3:12{h},4:17"}, {"2:5 1:3,3:12{h}"}, 0},
        // The sample song's bar 2, beat 3, up a tone: the note with the grace note stays on
        // string 5 where its grace note (49) still sounds; the lone dead grace note keeps string 6.
        TransformCase{"SampleSongChordUpATone", kGuitar, false, 0, 24, TransformCase::Transpose, 2, {},
                      {"1:9,2:9,3:9,4:7{t9},5:3{g2},6:_{gx}"}, {"1:11,2:11,3:11,4:9{t11},5:5{g4},6:_{gx}"}, 0},
        // With string 1 tuned up to F#4 the grace note (65) would need fret -1 there: the note
        // goes where the grace note keeps sounding.
        TransformCase{"RetuneKeepsTheGraceNote", kGuitar, false, 0, 24, TransformCase::Retune, 0, {66, 59, 55, 50, 45, 40},
                      {"1:3{g1}"}, {"2:8{g6}"}, 0},
        // Banjo, capo 3, 22 frets, down an octave: 4 notes are the fewest.
        TransformCase{"BanjoDownAnOctave", kBanjo, true, 3, 22, TransformCase::Transpose, -12, {}, kBanjoSong, {}, 4},
        TransformCase{"BanjoDownEightSemitones", kBanjo, true, 3, 22, TransformCase::Transpose, -8, {}, kBanjoSong, {}, -1},
        TransformCase{"BanjoDownNineSemitones", kBanjo, true, 3, 22, TransformCase::Transpose, -9, {}, kBanjoSong, {}, -1},
        TransformCase{"BanjoDownElevenSemitones", kBanjo, true, 3, 22, TransformCase::Transpose, -11, {}, kBanjoSong, {}, -1},
        // Seven strings to six keeping the sound: 2 notes are the fewest, and 1 with a low A.
        TransformCase{"SevenStringsToSix", kSevenStrings, false, 0, 24, TransformCase::Retune, 0, kGuitar, kSevenStringBar,
                      {}, 2},
        TransformCase{"SevenStringsToSixWithALowA", kSevenStrings, false, 0, 24, TransformCase::Retune, 0,
                      {64, 59, 55, 50, 45, 33}, kSevenStringBar, {}, 1}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });
