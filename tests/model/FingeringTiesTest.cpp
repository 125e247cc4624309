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
        // The 94 there fits on string 1 only: it is dropped and counted, with its tie.
        {"placed over bar 2, the note the tie moves fits nowhere", PlaceBar2, 0, {"1:0", "3:9", "~3,1:30 ~3,~1"},
         {"1:0", "1:0", "~1 ~1"}, 1},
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
                before = Listen(*t.track);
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
        const std::string problem = Problems(before, *t.track, interval, dropped);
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
