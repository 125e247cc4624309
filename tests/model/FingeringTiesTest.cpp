// The automatic fingering keeps what the song sounds: every beat sounds the same pitches after
// it (moved by the interval of a transposition), every tie stays on the string of the note it
// continues, at its fret, and the grace notes and trills sound what they sounded (moved by the
// interval too). Checked on small songs written out, and on many random songs with ties, chords
// and effects against the songs as they sounded before.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FingeringCheck.h"

using namespace fingeringcheck;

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
        if (section == 2)
            maker.Fill(t, bars, 7, 0.6, counts);
        else
            maker.Fill(t, bars, 5, 0.35, counts);
        TagSlots(*t.track);

        const std::string written = t.ReadAll();
        const auto harmonics = NaturalHarmonics(*t.track);
        std::vector<GridBeat> grid = Grid(*t.track);
        const int op = section == 1 ? 2 : section == 2 ? 3 : run / 5 % 4;
        const Transformed x = RunTransform(
            t, maker, op, -12, section == 1 ? -1 : 12, [&] { return section == 2 || maker.chance(0.5); },
            [&](cPiste& track) {
                if (section == 2 && maker.chance(0.5))
                    track.Tuning[5] = maker.pick(33, 40);   // a low sixth string takes the seventh's notes
            },
            grid);
        fewerStrings += x.Fewer ? 1 : 0;
        ++songs;
        const Fewest fewest = FewestDropped(grid, x.To, x.Interval, x.First, x.Placement);
        withDrops[std::size_t(section)] += x.Dropped > 0 ? 1 : 0;
        withEffectsDropped += fewest.Effects > 0 ? 1 : 0;
        std::string problem;
        if (x.Dropped != x.MustLose + fewest.Total())
            problem = std::to_string(x.Dropped) + " notes and effects dropped, " + std::to_string(x.MustLose) + " + "
                    + std::to_string(fewest.Notes) + " notes + " + std::to_string(fewest.Effects) + " effects must be";
        else
            problem = Problems(ListenGrid(grid), *t.track, x.Interval, x.Dropped - x.MustLose);
        if (problem.empty() && x.Placement && NaturalHarmonics(*t.track) != harmonics)
            problem = "a natural harmonic moved";
        if (!problem.empty() && ++failed <= 5)
            ADD_FAILURE() << FailedSong(run, kind.name, t, written, x, problem);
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
        mustLose = RetuneKeepingSound(*t.track, c.retuneTo, grid, target, dropped);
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
