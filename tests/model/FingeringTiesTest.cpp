// The automatic fingering keeps what the song sounds: every beat sounds the same pitches after
// it (moved by the interval of a transposition), and every tie stays on the string of the note
// it continues. Checked on small songs written out, and on many random songs with ties and
// chords against the songs as they sounded before.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>

#include "FingeringTestUtil.h"
#include "model/AutoFingering.h"

using namespace modeltest;

namespace {

// What one beat sounds: the pitches of its normal notes, the pitch each tie holds on (the note
// its string carries in the beat before, -1 when that is no note), its dead notes.
struct Sound {
    bool Rest = false;
    std::vector<int> Notes;
    std::vector<int> Ties;
    int Dead = 0;
};

int SoundingPitch(const cPiste& track, const cNote& note, int s)
{
    return track.StringPitch(s, note.Fret) + track.Capo;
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
                }
            }
            std::sort(s.Notes.begin(), s.Notes.end());
            std::sort(s.Ties.begin(), s.Ties.end());
            out.push_back(s);
            before = here;
        }
    }
    return out;
}

// a minus b as multisets (both sorted).
std::vector<int> Minus(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<int> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

std::vector<int> Shifted(std::vector<int> v, int interval)
{
    for (int& p : v)
        p += interval;
    return v;
}

std::string List(const std::vector<int>& v)
{
    std::string s;
    for (int p : v)
        s += (s.empty() ? "" : " ") + std::to_string(p);
    return "{" + s + "}";
}

// The song after a placement against the song before: each beat sounds what it sounded, moved
// by the interval, but for notes that were dropped (and the ties that continued them); the
// dropped notes add up to the number reported; each tie continues a note; the notes lie within
// frets 0..30 on the slots they name. Returns the first problem, empty when none.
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
        const std::vector<int> extra = Minus(is.Notes, wantNotes);
        const std::vector<int> lost = Minus(wantNotes, is.Notes);
        const std::vector<int> extraTies = Minus(is.Ties, wantTies);
        const std::vector<int> lostTies = Minus(wantTies, is.Ties);
        out << "beat " << i + 1 << ": ";
        if (!extra.empty() || !extraTies.empty()) {
            out << "sounds " << List(is.Notes) << " ties " << List(is.Ties) << ", wanted " << List(wantNotes)
                << " ties " << List(wantTies);
            return out.str();
        }
        // A tie goes only with the note it continued.
        std::vector<int> lostHere = lost;
        for (int p : Minus(lostTies, lostBefore)) {
            out << "lost the tie holding " << p << " though its note is still there";
            return out.str();
        }
        if (was.Dead != is.Dead)
            return out.str() + "dead notes changed";
        if (was.Rest && !is.Rest)
            return out.str() + "a rest got notes";
        dropped += int(lost.size());
        lostHere.insert(lostHere.end(), lostTies.begin(), lostTies.end());
        std::sort(lostHere.begin(), lostHere.end());
        lostBefore = lostHere;
        out.str("");
    }
    if (dropped != reported)
        return std::to_string(dropped) + " notes gone, " + std::to_string(reported) + " reported";
    int beatNo = 0;
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            ++beatNo;
            for (int g = 1; g <= b->NoteCount; ++g) {
                const cNote& n = *b->Note(g);
                if (n.Type != NoteNone && n.String != g)
                    return "beat " + std::to_string(beatNo) + ": slot " + std::to_string(g) + " names string " + std::to_string(n.String);
                if (b->Status == BeatNormal && n.Type == NoteNormal && n.Fret > FingeringHighestFret)
                    return "beat " + std::to_string(beatNo) + ": fret " + std::to_string(n.Fret);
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

} // namespace

// ---------------------------------------------------------------------------------------------
// Keeping every note that some placement can keep. A brute force over the song as written: each
// note and its whole tie chain take one string, or the note is dropped with its ties; in every
// beat the chains take different strings and leave room for the beat's dead notes, and a note
// does not take the string a dead note of its own beat is written on. The fewest notes it drops
// is what the placement must drop.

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

// The song as written: per beat, each slot's kind and a normal note's sounding pitch.
struct GridSlot {
    uint8_t Type = NoteNone;
    int Pitch = 0;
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
                g.Slots.push_back({n.Type, n.Type == NoteNormal ? SoundingPitch(track, n, s) : 0});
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
    std::array<int, cAccord::MaxStrings + 1> before;
    before.fill(-1);
    for (const GridBeat& b : grid) {
        Sound s;
        s.Rest = b.Rest;
        std::array<int, cAccord::MaxStrings + 1> here;
        here.fill(-1);
        if (b.Normal)
            for (std::size_t g = 0; g < b.Slots.size(); ++g) {
                if (b.Slots[g].Type == NoteNormal) {
                    here[g + 1] = b.Slots[g].Pitch;
                    s.Notes.push_back(here[g + 1]);
                } else if (b.Slots[g].Type == NoteTie) {
                    here[g + 1] = before[g + 1];
                    s.Ties.push_back(here[g + 1]);
                } else if (b.Slots[g].Type == NoteDead) {
                    ++s.Dead;
                }
            }
        std::sort(s.Notes.begin(), s.Notes.end());
        std::sort(s.Ties.begin(), s.Ties.end());
        out.push_back(s);
        before = here;
    }
    return out;
}

// A retune to fewer strings, as the track dialog's rule has it: a normal note of a removed string
// takes an empty slot of its beat, from the last remaining string towards string 1, preferring
// one free in every beat its ties reach; its ties go along while that string is free, the rest of
// them are lost; a note with no empty slot is lost with its ties. Returns the notes lost.
int RemoveStrings(std::vector<GridBeat>& grid, int strings)
{
    int lost = 0;
    auto tiesAfter = [&](std::size_t i, int o) {
        std::vector<std::size_t> out;
        for (std::size_t j = i + 1; j < grid.size() && grid[j].Normal && int(grid[j].Slots.size()) >= o
             && grid[j].Slots[std::size_t(o - 1)].Type == NoteTie;
             ++j)
            out.push_back(j);
        return out;
    };
    auto empty = [&](std::size_t j, int r) { return grid[j].Slots[std::size_t(r - 1)].Type == NoteNone; };
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (!grid[i].Normal)
            continue;
        for (int o = strings + 1; o <= int(grid[i].Slots.size()); ++o) {
            if (grid[i].Slots[std::size_t(o - 1)].Type != NoteNormal)
                continue;
            const std::vector<std::size_t> ties = tiesAfter(i, o);
            int target = 0;
            for (int r = strings; r >= 1 && target == 0; --r)
                if (empty(i, r) && std::all_of(ties.begin(), ties.end(), [&](std::size_t j) { return empty(j, r); }))
                    target = r;
            for (int r = strings; r >= 1 && target == 0; --r)
                if (empty(i, r))
                    target = r;
            if (target == 0) {
                ++lost;
                continue;
            }
            std::swap(grid[i].Slots[std::size_t(target - 1)], grid[i].Slots[std::size_t(o - 1)]);
            for (std::size_t j : ties) {
                if (!empty(j, target))
                    break;
                std::swap(grid[j].Slots[std::size_t(target - 1)], grid[j].Slots[std::size_t(o - 1)]);
            }
        }
    }
    for (GridBeat& b : grid) {
        if (int(b.Slots.size()) > strings)
            b.Slots.resize(std::size_t(strings));
        const bool any = std::any_of(b.Slots.begin(), b.Slots.end(), [](const GridSlot& s) { return s.Type != NoteNone; });
        if (b.Normal && !any) {
            b.Normal = false;
            b.Rest = true;
        }
    }
    return lost;
}

// The fewest notes any placement of the grid's notes on the target drops. Bars first..last are
// placed; notes of beats before them keep their strings; notes after them may take any string.
int FewestDropped(const std::vector<GridBeat>& grid, const Target& target, int interval, int first)
{
    struct Chain {
        int Pitch;
        std::size_t Start;
        std::size_t End;
        int Written;
        bool Fixed;
    };
    std::vector<Chain> chains;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (!grid[i].Normal)
            continue;
        for (std::size_t g = 0; g < grid[i].Slots.size(); ++g) {
            if (grid[i].Slots[g].Type != NoteNormal)
                continue;
            std::size_t end = i;
            while (end + 1 < grid.size() && grid[end + 1].Normal && g < grid[end + 1].Slots.size()
                   && grid[end + 1].Slots[g].Type == NoteTie)
                ++end;
            chains.push_back({grid[i].Slots[g].Pitch + interval, i, end, int(g + 1), grid[i].Bar < first});
        }
    }
    const int strings = target.Strings();
    // Per beat: the strings taken so far, the dead notes and where they are written.
    std::vector<unsigned> taken(grid.size(), 0);
    std::vector<int> used(grid.size(), 0);
    std::vector<int> dead(grid.size(), 0);
    std::vector<unsigned> deadAt(grid.size(), 0);
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t g = 0; g < grid[i].Slots.size(); ++g)
            if (grid[i].Normal && grid[i].Slots[g].Type == NoteDead) {
                ++dead[i];
                deadAt[i] |= 1u << (g + 1);
            }
    // Chains that fit on no string are dropped whatever happens; the others are searched, those
    // of earlier beats first.
    int forced = 0;
    std::vector<Chain> open;
    for (const Chain& c : chains) {
        bool any = c.Fixed;
        for (int s = 1; s <= strings && !any; ++s)
            any = target.Carries(c.Pitch, s);
        if (any)
            open.push_back(c);
        else
            ++forced;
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
    // Beats that no chain links are placed independently: each run of linked beats is searched
    // on its own.
    std::vector<Chain> part;
    int best = -1;
    auto search = [&](auto&& self, std::size_t k, int kept) -> void {
        if (kept + int(part.size() - k) <= best)
            return;
        if (k == part.size()) {
            best = kept;
            return;
        }
        const Chain& c = part[k];
        if (c.Fixed) {
            take(c, c.Written, true);
            self(self, k + 1, kept + 1);
            take(c, c.Written, false);
            return;
        }
        for (int s = 1; s <= strings; ++s) {
            if (!target.Carries(c.Pitch, s) || !fits(c, s))
                continue;
            take(c, s, true);
            self(self, k + 1, kept + 1);
            take(c, s, false);
        }
        self(self, k + 1, kept);
    };
    int kept = 0;
    for (std::size_t i = 0; i < open.size();) {
        std::size_t end = open[i].End;
        std::size_t j = i;
        while (j < open.size() && open[j].Start <= end)
            end = std::max(end, open[j++].End);
        part.assign(open.begin() + std::ptrdiff_t(i), open.begin() + std::ptrdiff_t(j));
        best = -1;
        search(search, 0, 0);
        kept += best;
        i = j;
    }
    return forced + int(open.size()) - kept;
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
                // The notes of the removed string keep their ties only where the string they
                // move to is free.
                std::vector<GridBeat> grid = Grid(*t.track);
                lostOnRemoval = RemoveStrings(grid, strings - 1);
                before = ListenGrid(grid);
            }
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

TEST(FingeringTies, DropsNoMoreNotesThanThePlacementMust)
{
    // Random songs with ties and chords on every kind of track, capo 0 to 4: placed over the
    // whole track, over some bars, transposed by -12..+12 or retuned keeping the pitches (seven
    // strings to six, and other changes). The notes dropped are the fewest any placement drops,
    // and every pitch and tie is kept as before.
    struct Kind { const char* name; std::vector<int> tuning; bool banjo; };
    const Kind kinds[] = {
        {"guitar", {64, 59, 55, 50, 45, 40}, false},
        {"drop D", {64, 59, 55, 50, 45, 38}, false},
        {"seven strings", {64, 59, 55, 50, 45, 40, 35}, false},
        {"bass", {43, 38, 33, 28}, false},
        {"banjo", {62, 59, 55, 50, 67}, true},
    };
    std::mt19937 rng(35);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    int songs = 0;
    int failed = 0;
    int withDrops = 0;
    int fewerStrings = 0;
    std::array<int, 4> ops{};
    for (int run = 0; run < 3000; ++run) {
        const Kind& kind = kinds[run % 5];
        const int bars = pick(2, 3);
        FingerSong t(bars);
        t.track->Banjo = kind.banjo;
        t.track->StringCount = int(kind.tuning.size());
        t.track->Tuning.fill(-1);
        std::copy(kind.tuning.begin(), kind.tuning.end(), t.track->Tuning.begin());
        t.track->FretCount = pick(0, 1) ? 20 : 24;
        t.track->Capo = pick(0, 4);
        t.track->SetStringCount(6);
        const int strings = t.track->StringCount;

        std::array<bool, cAccord::MaxStrings + 1> sounding{};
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
                        PutNote(b, s, 0, NoteTie);
                        now[std::size_t(s)] = true;
                    } else if (notes < 5 && chance(0.35)) {
                        int fret = pick(0, 15);
                        if (kind.banjo && s == 5 && fret > 0 && fret < 6)
                            fret += 5;
                        PutNote(b, s, fret);
                        now[std::size_t(s)] = true;
                        ++notes;
                    } else if (chance(0.03)) {
                        PutNote(b, s, 0, NoteDead);
                    }
                }
                if (std::none_of(now.begin(), now.end(), [](bool x) { return x; })) {
                    const int s = pick(1, strings);
                    if (b.Note(s)->Type == NoteDead)
                        b.ClearNoteSlot(*b.Note(s));
                    PutNote(b, s, pick(0, 12));
                    now[std::size_t(s)] = true;
                }
                sounding = now;
            }
            cell.ReindexBeats();
            cell.CheckDuration();
        }

        std::string written;
        for (int bar = 1; bar <= bars; ++bar)
            written += "| " + t.Read(bar) + " ";
        std::vector<GridBeat> grid = Grid(*t.track);
        std::string what;
        int interval = 0;
        int first = 1;
        int last = bars;
        int mustLose = 0;
        int dropped = 0;
        const int op = run / 5 % 4;
        ++ops[std::size_t(op)];
        Target target = TargetOf(*t.track);
        switch (op) {
        case 0:
            what = "placed over the whole track";
            dropped = OptimiseFingerPlacement(t.track, 1, bars);
            break;
        case 1:
            first = pick(1, bars);
            last = pick(first, bars);
            what = "placed over bars " + std::to_string(first) + ".." + std::to_string(last);
            dropped = OptimiseFingerPlacement(t.track, first, last);
            break;
        case 2:
            interval = pick(-12, 12);
            what = "transposed by " + std::to_string(interval);
            dropped = t.song->TransposeTracks(interval, true);
            break;
        default: {
            what = "retuned";
            const bool fewer = chance(0.5);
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
                t.track->Tuning[std::size_t(s)] += pick(-2, 2);
            t.track->Capo = pick(0, 4);
            if (fewer) {
                t.track->Tuning[std::size_t(strings - 1)] = -1;
                t.track->StringCount = strings - 1;
                t.track->Banjo = false;
                what += ", a string fewer";
                ++fewerStrings;
                mustLose = RemoveStrings(grid, strings - 1);
            }
            target = TargetOf(*t.track);
            dropped = t.track->ApplyTuningChange();
            break;
        }
        }
        ++songs;
        withDrops += dropped > 0 ? 1 : 0;
        const int fewest = mustLose + FewestDropped(grid, target, interval, first);
        std::string problem;
        if (dropped != fewest)
            problem = std::to_string(dropped) + " notes dropped, " + std::to_string(fewest) + " must be";
        else
            problem = Problems(ListenGrid(grid), *t.track, interval, dropped - mustLose);
        if (!problem.empty() && ++failed <= 5) {
            std::string tuning;
            for (int x : target.Tuning)
                tuning += " " + std::to_string(x);
            ADD_FAILURE() << "song " << run << " (" << kind.name << ", capo " << t.track->PrevCapo << "), " << written << what
                          << " (to" << tuning << ", capo " << target.Capo << "): " << problem
                          << "; now " << [&] {
                                 std::string now;
                                 for (int bar = 1; bar <= bars; ++bar)
                                     now += "| " + t.Read(bar) + " ";
                                 return now;
                             }();
        }
    }
    EXPECT_EQ(failed, 0) << "of " << songs << " songs";
    EXPECT_EQ(songs, 3000);
    EXPECT_GT(withDrops, 100);
    EXPECT_GT(fewerStrings, 300);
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
