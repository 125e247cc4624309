// A hammer-on or pull-off, a legato slide or a shift slide acts on the next note struck on its
// string, through the ties of its note and past empty slots and rests. Transpose, Automatic
// Fingering (the track or some bars) and a retune keeping the sound give notes new strings; they
// keep each such pair on one string, with nothing struck between, as they keep a tie with its
// note. Keeping every note comes first: where no placement keeps every note and the pair, the
// note loses its effect, so that it acts on no other note, and the note it acted on is struck.
// Checked on random songs of every kind of track against a brute force, and on the song that
// showed the fault, down to the MIDI file it plays.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>
#include <map>

#include "FingeringCheck.h"
#include "TempAppDirFixture.h"
#include "midi/MidiExport.h"
#include "midi/cMidi.h"
#include "model/ClipboardFile.h"
#include "model/Globals.h"
#include "model/SongFile.h"
#include "platform/MidiLibrary.h"
#include "platform/SmfFile.h"

using namespace fingeringcheck;

namespace {

enum PairKind { HammerPair, LegatoPair, ShiftPair, PairKinds };

void Act(cNote& n, int kind)
{
    cEffets_Note& fx = n.EnsureEffects();
    fx.TrillFret = -1;
    if (kind == HammerPair)
        fx.Hammer = true;
    else
        fx.Slide = kind == LegatoPair ? SlideLegato : SlideShift;
}

// What became of the pairs of a song (GridPairs of the grid before, whose beats keep their
// places) in the song after (its grid): a pair whose source is still played and still acts is
// still a pair, by the rule playback follows: the next note struck on the source's string, past
// its ties, empty slots and rests, is the note it acted on, in its beat, at its pitch moved by the
// interval. Counts the sources played that lost their effect.
struct PairsAfter {
    int Removed = 0;
    int Kept = 0;
    std::string Problem;
};

PairsAfter CheckPairs(const std::vector<GridBeat>& before, const std::vector<GridPair>& pairs,
                      const std::vector<GridBeat>& after, int interval)
{
    PairsAfter out;
    for (const GridPair& p : pairs) {
        const int s = FindTag(after, p.From, p.FromTag);
        if (s < 0)
            continue;   // dropped, and its effect with it
        bool acts = after[p.From].Slots[std::size_t(s - 1)].Acts;
        std::size_t j = p.From + 1;
        for (; j < after.size() && after[j].Normal && after[j].Slots[std::size_t(s - 1)].Type == NoteTie; ++j)
            acts = acts || after[j].Slots[std::size_t(s - 1)].Acts;
        if (!acts) {
            ++out.Removed;
            continue;
        }
        for (; j < after.size(); ++j) {
            if (!after[j].Normal)
                continue;
            const GridSlot& slot = after[j].Slots[std::size_t(s - 1)];
            if (slot.Type == NoteNormal || slot.Type == NoteDead)
                break;
        }
        const int want = before[p.To].Slots[std::size_t(p.String - 1)].Pitch + interval;
        if (j != p.To || after[j].Slots[std::size_t(s - 1)].Type != NoteNormal
            || after[j].Slots[std::size_t(s - 1)].Pitch != want) {
            out.Problem = "the note of beat " + std::to_string(p.From + 1) + " (now on string " + std::to_string(s)
                        + ") acts on " + (j < after.size() ? "beat " + std::to_string(j + 1) : std::string("nothing"))
                        + ", not on the " + std::to_string(want) + " of beat " + std::to_string(p.To + 1);
            return out;
        }
        ++out.Kept;
    }
    return out;
}

// Random songs with pairs: single notes and chords, ties into the next beat (over bar lines too),
// dead notes and rests, grace notes, trills and natural harmonics; a note or one of its ties
// carries the effect, and the note it acts on follows on its string at once or after one or two
// beats that leave the string empty (or rests). Every pair finds its note: the last beat ends
// them all.
struct PairSong {
    RandomSong& r;

    struct Counts {
        std::array<int, PairKinds> kinds{};
        int overTies = 0;      // the source's ties lie between
        int onTies = 0;        // the effect is on a tie
        int gaps = 0;          // beats between
        int restGaps = 0;      // a rest between
        int chords = 0;        // the note acted on is one of a chord
        int chained = 0;       // the note acted on acts on the next one
        int harmonics = 0;
    };

    void Fill(FingerSong& t, int bars, int most, double dense, Counts& counts)
    {
        const cPiste& track = *t.track;
        const int strings = track.StringCount;
        std::array<bool, cAccord::MaxStrings + 1> sounding{};   // the beat before holds a note or tie there
        std::array<int, cAccord::MaxStrings + 1> held{};        // its fret
        std::array<int, cAccord::MaxStrings + 1> acting{};      // the chain's pair kind + 1, 0 none
        std::array<int, cAccord::MaxStrings + 1> wait{};        // beats before the note acted on + 1, 0 none
        std::array<bool, cAccord::MaxStrings + 1> tied{};
        std::array<bool, cAccord::MaxStrings + 1> rested{};
        for (int bar = 1; bar <= bars; ++bar) {
            cMesurePiste& cell = t.Cell(bar);
            cell.DeleteAllBeats();
            const int beats = r.pick(1, 4);
            for (int i = 0; i < beats; ++i) {
                cAccord& b = AppendBeat(cell);
                const bool last = bar == bars && i == beats - 1;
                std::array<bool, cAccord::MaxStrings + 1> now{};
                // A chain that does not go on ends here: its note acted on comes after 0..2 beats.
                auto endChain = [&](int s) {
                    if (acting[std::size_t(s)] == 0)
                        return;
                    wait[std::size_t(s)] = 1 + (last ? 0 : r.pick(0, 2));
                    counts.gaps += wait[std::size_t(s)] > 1 ? 1 : 0;
                };
                if (!last && r.chance(0.08)) {
                    b.Status = BeatRest;
                    for (int s = 1; s <= strings; ++s) {
                        endChain(s);
                        acting[std::size_t(s)] = 0;
                        if (wait[std::size_t(s)] > 1)
                            --wait[std::size_t(s)];
                        rested[std::size_t(s)] = rested[std::size_t(s)] || wait[std::size_t(s)] > 0;
                    }
                    sounding = now;
                    continue;
                }
                int notes = 0;
                int targets = 0;
                // Now and then a natural harmonic, which the fingering leaves where it is.
                auto harmonic = [&](cNote& note) {
                    if (r.chance(0.05)) {
                        note.EnsureEffects().Harmonic = 1;
                        note.Effects->TrillFret = -1;
                        ++counts.harmonics;
                    }
                };
                // No two notes of a beat sound alike: a pair's note is then the one note of its
                // beat at its pitch.
                auto fresh = [&](int s, int lo, int hi) {
                    int fret = r.Fret(track, s, lo, hi);
                    for (int tries = 0; tries < 20; ++tries) {
                        bool unison = false;
                        for (int g = 1; g < s; ++g)
                            unison = unison || (b.Note(g)->Type == NoteNormal
                                                && track.StringPitch(g, b.Note(g)->Fret) == track.StringPitch(s, fret));
                        if (!unison)
                            return fret;
                        fret = r.Fret(track, s, lo, hi);
                    }
                    return -1;
                };
                for (int s = 1; s <= strings; ++s) {
                    const std::size_t si = std::size_t(s);
                    if (sounding[si] && !(last && acting[si]) && r.chance(0.4)) {
                        cNote& tie = PutNote(b, s, held[si], NoteTie);
                        now[si] = true;
                        tied[si] = tied[si] || acting[si] != 0;
                        if (!last && acting[si] == 0 && r.chance(0.1)) {
                            acting[si] = 1 + r.pick(0, PairKinds - 1);
                            Act(tie, acting[si] - 1);
                            ++counts.onTies;
                            tied[si] = false;
                        }
                        continue;
                    }
                    endChain(s);
                    const int kind = acting[si];
                    acting[si] = 0;
                    if (wait[si] > 1) {
                        --wait[si];   // left empty
                        continue;
                    }
                    const int fret = fresh(s, 0, 15);
                    if (wait[si] == 1 && fret < 0)
                        ++wait[si];   // later, then
                    if (wait[si] == 1) {
                        // The note acted on.
                        wait[si] = 0;
                        held[si] = fret;
                        cNote& note = PutNote(b, s, held[si]);
                        now[si] = true;
                        ++targets;
                        counts.overTies += tied[si] ? 1 : 0;
                        counts.restGaps += rested[si] ? 1 : 0;
                        tied[si] = rested[si] = false;
                        (void)kind;
                        if (!last && r.chance(0.3)) {
                            acting[si] = 1 + r.pick(0, PairKinds - 1);
                            Act(note, acting[si] - 1);
                            ++counts.chained;
                        }
                        harmonic(note);
                        continue;
                    }
                    if (notes < most && r.chance(dense) && fret >= 0) {
                        held[si] = fret;
                        cNote& note = PutNote(b, s, held[si]);
                        now[si] = true;
                        ++notes;
                        if (r.chance(0.1))
                            r.Grace(track, note, s);
                        if (!last && r.chance(0.3)) {
                            acting[si] = 1 + r.pick(0, PairKinds - 1);
                            Act(note, acting[si] - 1);
                            ++counts.kinds[std::size_t(acting[si] - 1)];
                        } else if (r.chance(0.1)) {
                            r.Trill(track, note, s);
                        }
                        harmonic(note);
                    } else if (r.chance(0.03)) {
                        PutNote(b, s, 0, NoteDead);
                    }
                }
                counts.chords += targets > 0 && notes + targets > 1 ? 1 : 0;
                if (std::none_of(now.begin(), now.end(), [](bool x) { return x; })) {
                    // A beat of nothing but gaps and dead notes gets a note on a free string.
                    for (int s = 1; s <= strings; ++s)
                        if (b.Note(s)->Type == NoteNone && wait[std::size_t(s)] == 0) {
                            held[std::size_t(s)] = r.Fret(track, s, 0, 12);
                            PutNote(b, s, held[std::size_t(s)]);
                            now[std::size_t(s)] = true;
                            break;
                        }
                }
                b.Status = BeatNormal;
                sounding = now;
            }
            cell.ReindexBeats();
            cell.CheckDuration();
        }
    }
};

struct Kind {
    const char* name;
    std::vector<int> tuning;
    bool banjo;
    bool twelve = false;
};

// Every kind of track the fingering is tried on.
const Kind kKinds[] = {
    {"guitar", {64, 59, 55, 50, 45, 40}, false},
    {"drop D", {64, 59, 55, 50, 45, 38}, false},
    {"seven strings", {64, 59, 55, 50, 45, 40, 35}, false},
    {"bass", {43, 38, 33, 28}, false},
    {"five-string bass", {43, 38, 33, 28, 23}, false},
    {"banjo", {62, 59, 55, 50, 67}, true},
    {"twelve strings", {64, 59, 55, 50, 45, 40}, false, true},
};
constexpr int kKindCount = int(std::size(kKinds));

// The effects of the song that still carry the mark a transform gives a pair while it places the
// notes: none may outlive it.
int MarkedEffects(const cPartition& song)
{
    int marked = 0;
    for (const cPiste* track = song.FirstTrack; track; track = track->Next)
        for (const cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
            for (const cAccord* b = c->FirstBeat; b; b = b->Next)
                for (int s = 1; s <= b->NoteCount; ++s)
                    marked += b->Notes[std::size_t(s - 1)].Effects && b->Notes[std::size_t(s - 1)].Effects->PairMark != 0;
    return marked;
}

// One random song of the property runs: its kind by its number, with pairs on 2 or 3 bars, capo
// 0 to 4, placed over the whole track or some bars, transposed by -5..+5 or retuned keeping the
// sound (some to a string fewer, seven strings to six); then checked:
// - against the brute force: the fewest notes are dropped, then the fewest pairs broken, then the
//   fewest grace notes and trills; each pair kept is still a pair by the rule playback follows,
//   and each effect removed is one the brute force cannot keep;
// - the automatic fingering removes no effect: the pair's own strings are a placement;
// - every note, tie, grace note and trill sounds as before, moved by the interval.
// A song whose search for pairs ran past its steps keeps every note the ties allow and what pairs
// it could: what it sounds is checked, how few it dropped is not.
struct SongRun {
    int Op = 0;
    int Pairs = 0;
    PairsAfter After;
    bool Fewer = false;
    bool Cut = false;
    long Steps = 0;
    bool WithDrops = false;
    std::string Failure;   // the song and its problem, for the log; empty when it passed
};

SongRun RunSong(int run, RandomSong& maker, PairSong& pairSong, PairSong::Counts& counts)
{
    SongRun out;
    const Kind& kind = kKinds[run % kKindCount];
    const int bars = maker.pick(2, 3);
    FingerSong t(bars);
    t.track->Banjo = kind.banjo;
    t.track->TwelveString = kind.twelve;
    t.track->StringCount = int(kind.tuning.size());
    t.track->Tuning.fill(-1);
    std::copy(kind.tuning.begin(), kind.tuning.end(), t.track->Tuning.begin());
    t.track->FretCount = kind.banjo ? (maker.pick(0, 1) ? 22 : 24) : (maker.pick(0, 1) ? 20 : 24);
    t.track->Capo = maker.pick(0, 4);
    t.track->SetStringCount(6);
    const int strings = t.track->StringCount;
    pairSong.Fill(t, bars, strings == 7 ? 6 : 4, 0.4, counts);
    TagSlots(*t.track);

    const std::string written = t.ReadAll();
    std::vector<GridBeat> grid = Grid(*t.track);
    const std::vector<GridPair> found = GridPairs(grid);
    out.Op = run / kKindCount % 4;
    const Transformed x = RunTransform(
        t, maker, out.Op, -5, 5, [&] { return strings == 7 || maker.chance(0.4); }, [](cPiste&) {}, grid, found);
    out.Fewer = x.Fewer;
    out.Cut = FingeringRunState().PairSearchCut;
    out.Steps = FingeringRunState().PairSearchSteps;
    const bool cut = out.Cut;
    const Fewest fewest = FewestDropped(grid, x.To, x.Interval, x.First, x.Placement, found);
    out.After = CheckPairs(grid, found, Grid(*t.track), x.Interval);
    out.Pairs = int(found.size());
    out.WithDrops = fewest.Notes > 0;
    std::string problem = out.After.Problem;
    if (const int marked = MarkedEffects(*t.song); problem.empty() && marked != 0)
        problem = std::to_string(marked) + " effects still carry a pair's mark";
    if (problem.empty() && !cut && x.Dropped != x.MustLose + fewest.Total())
        problem = std::to_string(x.Dropped) + " notes and effects dropped, " + std::to_string(x.MustLose) + " + "
                + std::to_string(fewest.Notes) + " notes + " + std::to_string(fewest.Pairs) + " pairs + "
                + std::to_string(fewest.Effects) + " effects must be";
    if (problem.empty() && !cut && out.After.Removed != fewest.Pairs)
        problem = std::to_string(out.After.Removed) + " hammer-ons and slides removed, " + std::to_string(fewest.Pairs)
                + " must be";
    if (problem.empty() && !cut && x.Placement && out.After.Removed != 0)
        problem = "the fingering removed " + std::to_string(out.After.Removed) + " hammer-ons and slides";
    if (problem.empty())
        problem = Problems(ListenGrid(grid), *t.track, x.Interval, x.Dropped - x.MustLose - out.After.Removed);
    if (!problem.empty())
        out.Failure = FailedSong(run, kind.name, t, written, x, problem);
    return out;
}

// The most steps a search for pairs may take, lowered for a test and put back after it.
class StepLimit {
public:
    explicit StepLimit(long steps) { FingeringRunState().PairSearchStepLimit = steps; }
    ~StepLimit() { FingeringRunState().PairSearchStepLimit = kept; }
    StepLimit(const StepLimit&) = delete;
    StepLimit& operator=(const StepLimit&) = delete;

private:
    long kept = FingeringRunState().PairSearchStepLimit;
};

} // namespace

TEST(FingeringPairs, TransformsKeepEachPairOnOneStringUnlessThatCostsANote)
{
    // Random songs with pairs on every kind of track (RunSong). A longer run by hand:
    // LB_FINGERING_ROUNDS=10 LB_FINGERING_SEED=7.
    const int rounds = std::max(1, std::getenv("LB_FINGERING_ROUNDS") ? std::atoi(std::getenv("LB_FINGERING_ROUNDS")) : 1);
    const int songs = 2000 * rounds;
    std::mt19937 rng(std::getenv("LB_FINGERING_SEED") ? unsigned(std::atoi(std::getenv("LB_FINGERING_SEED"))) : 58u);
    RandomSong maker{rng};
    PairSong pairSong{maker};
    PairSong::Counts counts;

    int failed = 0;
    int pairs = 0;
    int kept = 0;
    std::array<int, 4> removed{};    // by operation: whole, bars, transposed, retuned
    std::array<int, 4> withPairs{};
    std::array<int, kKindCount> kindPairs{};
    int fewerStrings = 0;
    int withDrops = 0;
    int cuts = 0;
    for (int run = 0; run < songs; ++run) {
        const SongRun r = RunSong(run, maker, pairSong, counts);
        fewerStrings += r.Fewer ? 1 : 0;
        cuts += r.Cut ? 1 : 0;
        pairs += r.Pairs;
        kindPairs[std::size_t(run % kKindCount)] += r.Pairs;
        kept += r.After.Kept;
        removed[std::size_t(r.Op)] += r.After.Removed;
        withPairs[std::size_t(r.Op)] += r.Pairs == 0 ? 0 : 1;
        withDrops += r.WithDrops ? 1 : 0;
        if (!r.Failure.empty() && ++failed <= 5)
            ADD_FAILURE() << r.Failure;
    }
    EXPECT_EQ(failed, 0) << "of " << songs << " songs";
    EXPECT_LE(cuts, songs / 2000) << "searches given up";
    // The songs reach what they are meant to: pairs of every kind, over ties and gaps, in chords,
    // one after another; pairs broken by transpositions and retunes, none by the fingering.
    EXPECT_GT(pairs, 5000 * rounds);
    EXPECT_GT(kept, 4000 * rounds);
    for (int k = 0; k < PairKinds; ++k)
        EXPECT_GT(counts.kinds[std::size_t(k)], 800 * rounds) << "kind " << k;
    EXPECT_GT(counts.overTies, 500 * rounds);
    EXPECT_GT(counts.onTies, 200 * rounds);
    EXPECT_GT(counts.gaps, 1000 * rounds);
    EXPECT_GT(counts.restGaps, 100 * rounds);
    EXPECT_GT(counts.chords, 1000 * rounds);
    EXPECT_GT(counts.chained, 500 * rounds);
    EXPECT_GT(counts.harmonics, 500 * rounds);
    for (int op = 0; op < 4; ++op)
        EXPECT_GT(withPairs[std::size_t(op)], 300 * rounds) << "operation " << op;
    for (int k = 0; k < kKindCount; ++k)
        EXPECT_GT(kindPairs[std::size_t(k)], 400 * rounds) << kKinds[k].name;
    EXPECT_GT(removed[2], 30 * rounds);
    EXPECT_GT(removed[3], 30 * rounds);
    EXPECT_GT(fewerStrings, 100 * rounds);
    EXPECT_GT(withDrops, 50 * rounds);
}

TEST(FingeringPairs, ASearchGivenUpAtAnyStepStillSoundsWhatItKeeps)
{
    // The search for pairs gives up past the step limit of its placement, kept from one placement
    // to the next. Given up at its first step, after a few or deep into it, on every kind of track
    // and transform, a placement keeps what every note, tie, grace note and trill sounds (RunSong),
    // and spends no more steps than the limit allows (the one that finds it spent counts too).
    std::mt19937 rng(61u);
    RandomSong maker{rng};
    PairSong pairSong{maker};
    PairSong::Counts counts;
    for (const long limit : {0L, 1L, 6L, 40L, 300L}) {
        const StepLimit lowered(limit);
        int failed = 0;
        int cuts = 0;
        std::array<int, 4> cutsByOp{};
        long mostSteps = 0;
        const int songs = 4 * kKindCount * 10;
        for (int run = 0; run < songs; ++run) {
            const SongRun r = RunSong(run, maker, pairSong, counts);
            cuts += r.Cut ? 1 : 0;
            cutsByOp[std::size_t(r.Op)] += r.Cut ? 1 : 0;
            mostSteps = std::max(mostSteps, r.Steps);
            if (!r.Failure.empty() && ++failed <= 3)
                ADD_FAILURE() << "step limit " << limit << ": " << r.Failure;
        }
        EXPECT_EQ(failed, 0) << "of " << songs << " songs, step limit " << limit;
        EXPECT_EQ(mostSteps, limit + 1) << "step limit " << limit;
        EXPECT_GT(cuts, songs / 20) << "step limit " << limit;
        for (int op = 0; op < 4 && limit < 40; ++op)
            EXPECT_GT(cutsByOp[std::size_t(op)], 20) << "operation " << op << ", step limit " << limit;
    }
    EXPECT_EQ(FingeringRunState().PairSearchStepLimit, FingeringPairSearchSteps);
}

namespace {

// The song that showed the fault, on a standard guitar: after a note high on string 2, a note on
// string 2 whose hammer-on or slide acts on the next note of string 2, then a note on string 1
// and an open G chord, whose B (string 2) the effect would reach if the pair came apart.
struct IssueRow {
    const char* name;
    std::string effect;   // in FingerSong's notation
    int interval;
};

void PrintTo(const IssueRow& row, std::ostream* out)
{
    *out << row.name;
}

class FingeringPairsIssueSong : public ::testing::TestWithParam<IssueRow> {};

// The note-ons of the song's MIDI file as the real rendering writes it: pitch and velocity by
// tick, for the song's one track.
std::map<uint64_t, std::vector<std::pair<int, int>>> NoteOns(cPartition& song)
{
    MidiLibrary library(MidiLibrary::Offline(false));
    cMidi engine(library);
    SmfFile file;
    EXPECT_EQ(ReadSmf(RenderMidiFile(engine, song), file), SmfError::None);
    std::map<uint64_t, std::vector<std::pair<int, int>>> out;
    for (std::size_t f = 1; f < file.Tracks.size(); ++f)   // file track 0 holds the tempo
        for (const SmfChannelEvent& e : file.Tracks[f].Events)
            if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0)
                out[e.Tick].push_back({e.Data1, e.Data2});
    for (auto& [tick, notes] : out)
        std::sort(notes.begin(), notes.end());
    return out;
}

} // namespace

TEST_P(FingeringPairsIssueSong, ThePairKeepsItsStringAndTheChordSoundsWhole)
{
    const IssueRow& row = GetParam();
    FingerSong t(2);
    t.Write(1, "2:12 - - -");
    t.Write(2, "2:8" + row.effect + " 2:10 1:8 1:3,2:0,3:0,4:0,5:2,6:3");
    TagSlots(*t.track);
    const std::vector<GridBeat> grid = Grid(*t.track);
    const std::vector<GridPair> pairs = GridPairs(grid);
    ASSERT_EQ(pairs.size(), 1u);

    const int dropped = t.song->TransposeTracks(row.interval, true);
    const std::string got = t.ReadAll();
    // Down a few semitones the open chord no longer fits whole on six strings: a note goes, the
    // fewest the brute force finds; the pair is always kept.
    const Fewest fewest = FewestDropped(grid, TargetOf(*t.track), row.interval, 1, false, pairs);
    EXPECT_EQ(fewest.Pairs, 0);
    EXPECT_EQ(dropped, fewest.Total()) << got;
    const std::vector<GridBeat> after = Grid(*t.track);
    const PairsAfter kept = CheckPairs(grid, pairs, after, row.interval);
    EXPECT_EQ(kept.Problem, "") << got;
    EXPECT_EQ(kept.Kept, 1) << got;
    EXPECT_EQ(FindTag(after, 4, grid[4].Slots[1].Tag), FindTag(after, 5, grid[5].Slots[1].Tag)) << "one string: " << got;
    EXPECT_EQ(Problems(ListenGrid(grid), *t.track, row.interval, dropped), "") << got;

    // Played in bar 2: the slide's or hammer-on's note, then (a legato slide's note is not struck
    // again) the note it acts on, the 72, and the chord with every note struck alike.
    const auto ons = NoteOns(*t.song);
    const int n = row.interval;
    ASSERT_EQ(ons.count(1920), 1u) << got;
    EXPECT_EQ(ons.at(1920).front().first, 67 + n) << got;
    if (row.effect == "{ls}") {
        EXPECT_EQ(ons.count(2400), 0u) << "a legato slide's note goes on: " << got;
    } else {
        EXPECT_EQ(ons.count(2400) ? ons.at(2400).front().first : -1, 69 + n) << got;
    }
    ASSERT_EQ(ons.count(2880), 1u) << got;
    EXPECT_EQ(ons.at(2880).front().first, 72 + n) << got;
    ASSERT_EQ(ons.count(3360), 1u) << got;
    std::vector<int> chord;
    for (const auto& [pitch, velocity] : ons.at(3360)) {
        chord.push_back(pitch);
        EXPECT_EQ(velocity, ons.at(3360).front().second) << "pitch " << pitch << ": " << got;
    }
    std::vector<int> placed;
    for (const GridSlot& slot : after[7].Slots)
        if (slot.Type == NoteNormal)
            placed.push_back(slot.Pitch);
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(chord, placed) << "every note of the chord is struck: " << got;
    if (fewest.Notes == 0) {
        EXPECT_EQ(chord, (std::vector<int>{43 + n, 47 + n, 50 + n, 55 + n, 59 + n, 67 + n})) << got;
    }
}

INSTANTIATE_TEST_SUITE_P(FingeringPairs, FingeringPairsIssueSong, ::testing::ValuesIn([] {
    std::vector<IssueRow> rows;
    static const std::array<std::pair<const char*, const char*>, 3> effects{
        {{"LegatoSlide", "{ls}"}, {"ShiftSlide", "{ss}"}, {"HammerOn", "{hp}"}}};
    static std::vector<std::string> names;
    names.reserve(effects.size() * 11);
    for (const auto& [name, effect] : effects)
        for (int n = -5; n <= 5; ++n) {
            names.push_back(std::string(name) + (n < 0 ? "Down" : "Up") + std::to_string(std::abs(n)));
            rows.push_back({names.back().c_str(), effect, n});
        }
    return rows;
}()),
                         [](const ::testing::TestParamInfo<IssueRow>& info) { return std::string(info.param.name); });

namespace {

// Pairs as they were seen breaking, and the ways out: each song written out before and after.
struct PairCase {
    const char* name;
    std::vector<int> tuning;
    enum Op { Transpose, Place, Retune } op;
    int interval;                  // a transposition's
    std::vector<int> retuneTo;     // a retune's new tuning, keeping the sound
    std::vector<std::string> before;
    std::vector<std::string> after;
    int dropped;                   // notes and effects
    int first = 1;                 // the bars a placement places: first to last, 0 the last bar
    int last = 0;
};

void PrintTo(const PairCase& c, std::ostream* out)
{
    *out << c.name;
}

class FingeringPairCases : public ::testing::TestWithParam<PairCase> {};

const std::vector<int> kSixStrings{64, 59, 55, 50, 45, 40};

} // namespace

TEST_P(FingeringPairCases, KeepOrBreakAsTheFewestDropsAllow)
{
    const PairCase& c = GetParam();
    FingerSong t(int(c.before.size()));
    t.track->StringCount = int(c.tuning.size());
    t.track->Tuning.fill(-1);
    std::copy(c.tuning.begin(), c.tuning.end(), t.track->Tuning.begin());
    t.track->SetStringCount(6);
    for (std::size_t b = 0; b < c.before.size(); ++b)
        t.Write(int(b + 1), c.before[b]);
    TagSlots(*t.track);
    std::vector<GridBeat> grid = Grid(*t.track);
    const std::vector<GridPair> pairs = GridPairs(grid);
    int dropped = 0;
    int mustLose = 0;
    Target target = TargetOf(*t.track);
    switch (c.op) {
    case PairCase::Transpose:
        dropped = t.song->TransposeTracks(c.interval, true);
        break;
    case PairCase::Place:
        dropped = OptimiseFingerPlacement(t.track, c.first, c.last > 0 ? c.last : t.song->BarCount);
        break;
    case PairCase::Retune:
        mustLose = RetuneKeepingSound(*t.track, c.retuneTo, grid, target, dropped, pairs);
        break;
    }
    std::string want;
    for (const std::string& bar : c.after)
        want += "| " + bar + " ";
    const std::string got = t.ReadAll();
    EXPECT_EQ(got, want);
    EXPECT_EQ(dropped, c.dropped) << got;
    const Fewest fewest = FewestDropped(grid, target, c.interval, c.first, c.op == PairCase::Place, pairs);
    EXPECT_EQ(dropped, mustLose + fewest.Total()) << got;
    const PairsAfter after = CheckPairs(grid, pairs, Grid(*t.track), c.interval);
    EXPECT_EQ(after.Problem, "") << got;
    EXPECT_EQ(after.Removed, fewest.Pairs) << got;
    EXPECT_EQ(Problems(ListenGrid(grid), *t.track, c.interval, dropped - mustLose - after.Removed), "") << got;
}

INSTANTIATE_TEST_SUITE_P(
    FingeringPairs, FingeringPairCases,
    ::testing::Values(
        // Down 9 semitones the hammer-on's 42 and the 41 of the beat it acts on fit on string 6
        // only: the pair keeps its string only if the 41 goes. The note stays; the effect goes.
        PairCase{"APairBreaksRatherThanDropANote", kSixStrings, PairCase::Transpose, -9, {}, {"4:1{hp} 4:4,5:5"},
                 {"6:2 5:0,6:1"}, 1},
        // The fingering of the whole track keeps the slide and the note it slides to on string 2;
        // the open chord sounds whole.
        PairCase{"TheFingeringKeepsASlideOnItsString", kSixStrings, PairCase::Place, 0, {},
                 {"2:12 - - -", "2:8{ls} 2:10 1:8 1:3,2:0,3:0,4:0,5:2,6:3"},
                 {"1:7 - - -", "2:8{ls} 2:10 1:8 1:3,2:0,3:0,4:0,5:2,6:3"}, 0},
        // A natural harmonic stays where it is under the fingering; the note it slides to lies
        // beyond every string's fret 30 and goes, and the slide with it, counted.
        PairCase{"AHarmonicSlidesOntoANoteNoStringCarries", kSixStrings, PairCase::Place, 0, {}, {"1:12{h}{ls} 1:35"},
                 {"1:12{h} -"}, 2},
        // From seven strings to six: the hammer-on of the seventh string and its note move to
        // string 5 together, clear of the low E struck between them on string 6; the 48 beside
        // the hammer-on takes string 6.
        PairCase{"SevenStringsToSixKeepAPairClearOfTheNoteBetween", {64, 59, 55, 50, 45, 40, 35}, PairCase::Retune, 0,
                 kSixStrings, {"5:3,7:10{hp} 6:0 7:12"}, {"5:0{hp},6:8 6:0 5:2"}, 0},
        // Down a semitone the hammer-ons' notes fit on string 2 only, clear of the dead notes;
        // the lone grace note there keeps its string, so the last hammer-on goes and its note
        // takes string 1.
        PairCase{"AChainOfHammerOnsLeavesALoneGraceNoteOnItsString", kSixStrings, PairCase::Transpose, -1, {},
                 {"1:0{hp},x3:0,x4:0,x5:0,x6:0 1:2{hp},x3:0,x4:0,x5:0,x6:0 1:3,2:_{g2},x3:0,x4:0,x5:0,x6:0"},
                 {"2:4{hp},x3:0,x4:0,x5:0,x6:0 2:6,x3:0,x4:0,x5:0,x6:0 1:2,2:_{g1},x3:0,x4:0,x5:0,x6:0"}, 1},
        // Bar 1 alone is placed: its note moves to the open string 1, and its tie in bar 2 moves
        // the 74 there to a string of its own. That one is string 3, not the lower fret of
        // string 2, where its tie in bar 3 would push the hammer-on away from its note.
        PairCase{"ATieOutOfTheBarsPlacedPushesNoHammerOnAway", kSixStrings, PairCase::Place, 0, {},
                 {"6:24,x2:0,x3:0,x4:0,x5:0", "~6,1:10", "~1,2:5{hp} 2:7"},
                 {"1:0,x2:0,x3:0,x4:0,x5:0", "~1,3:19", "2:5{hp},~3 2:7"}, 0, 1, 1},
        // The slides and the note the first acts on move from string 2 to the lower fret of
        // string 1, pushing the lone grace note of the last beat off it for a while. The note the
        // second slide acts on lies beyond fret 30 of every string: it goes, from string 1 too,
        // where the grace note comes back; the second slide goes with it.
        PairCase{"ANoteNoStringCarriesGoesFromTheStringOfALoneGraceNote", kSixStrings, PairCase::Place, 0, {},
                 {"2:7{ls} 2:7{ls} 1:_{g3},2:40"}, {"1:2{ls} 1:2 1:_{g3}"}, 2}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(FingeringPairs, ATieContinuingNothingActsOnNoNoteOnceANoteLiesBeforeIt)
{
    // Down a semitone the first note leaves string 1 for string 2, where the tie after it
    // continued nothing: now it continues that note, and its hammer-on would act on the 2:6 of
    // the chord, which would then not be struck. The hammer-on goes, counted.
    FingerSong t(1);
    t.Write(1, "1:0 ~2{hp} 1:5,2:7");
    const int dropped = t.song->TransposeTracks(-1, true);
    EXPECT_EQ(t.ReadAll(), "| 2:4 ~2 1:4,2:6 ");
    EXPECT_EQ(dropped, 1);
    // Where nothing is struck after it on its string, the tie's hammer-on acts on no note and stays.
    FingerSong u(1);
    u.Write(1, "1:0 ~2{hp} 1:5");
    EXPECT_EQ(u.song->TransposeTracks(-1, true), 0);
    EXPECT_EQ(u.ReadAll(), "| 2:4 ~2{hp} 1:4 ");
}

namespace {

// The song with a legato slide before an open chord (FingeringPairsIssueSong), through each
// transform that places notes.
struct MarkStep {
    const char* what;
    int (*run)(FingerSong&);
};

const MarkStep kMarkSteps[] = {
    {"transposed by +3", [](FingerSong& t) { return t.song->TransposeTracks(3, true); }},
    {"transposed by -3", [](FingerSong& t) { return t.song->TransposeTracks(-3, true); }},
    {"placed over the track", [](FingerSong& t) { return OptimiseFingerPlacement(t.track, 1, 2); }},
    {"placed over bar 2", [](FingerSong& t) { return OptimiseFingerPlacement(t.track, 2, 2); }},
    {"retuned a tone down, keeping the sound",
     [](FingerSong& t) {
         KeepPreviousTuning(*t.track);
         for (int s = 0; s < t.track->StringCount; ++s)
             t.track->Tuning[std::size_t(s)] -= 2;
         return t.track->ApplyTuningChange();
     }},
};

void WriteSlideBeforeChord(FingerSong& t)
{
    t.Write(1, "2:12 - - -");
    t.Write(2, "2:8{ls} 2:10 1:8 1:3,2:0,3:0,4:0,5:2,6:3");
}

class FingeringPairMarks : public filetest::TempAppDirTest {
protected:
    void TearDown() override
    {
        ClipboardSong.reset();
        TempAppDirTest::TearDown();
    }
};

} // namespace

TEST_F(FingeringPairMarks, NoMarkOutlivesATransformNorReachesAFileOrTheClipboard)
{
    // The mark a pair's effect carries while the notes are placed is gone afterwards, so the
    // song, its copies in the clipboard and the undo history, and its files hold none.
    for (const MarkStep& step : kMarkSteps) {
        FingerSong t(2);
        WriteSlideBeforeChord(t);
        step.run(t);
        EXPECT_EQ(MarkedEffects(*t.song), 0) << step.what << ": " << t.ReadAll();
        EXPECT_NE(t.ReadAll().find("{ls}"), std::string::npos) << step.what << ": " << t.ReadAll();
        cPartition copy;
        cPartition::CopySong(*t.song, copy);
        EXPECT_EQ(MarkedEffects(copy), 0) << step.what;
    }

    // Even a mark left on an effect is written to no file: the song file and the clipboard file
    // are those of the song without it, and what is read back carries none.
    FingerSong t(2);
    WriteSlideBeforeChord(t);
    const QByteArray plain = WriteSongFileBytes(*t.song, 406, {});
    const QByteArray plain300 = WriteSongFileBytes(*t.song, 300, {});
    auto copyBars = [&] {
        ClipboardSong = std::make_unique<cPartition>();
        cPartition::CopySong(*t.song, *ClipboardSong);
        ClipboardSong->ClipFirstBar = ClipboardSong->ClipFirstTrack = ClipboardSong->ClipLastTrack = 1;
        ClipboardSong->ClipLastBar = 2;
        return WriteClipboardFile();
    };
    ASSERT_TRUE(copyBars());
    const QByteArray plainClip = filetest::ReadFile(ClipboardFilePath());

    cNote& slide = *t.Beat(2, 1).Note(2);
    ASSERT_TRUE(slide.Effects);
    slide.Effects->PairMark = 1;
    ASSERT_EQ(MarkedEffects(*t.song), 1);
    EXPECT_EQ(WriteSongFileBytes(*t.song, 406, {}), plain);
    EXPECT_EQ(WriteSongFileBytes(*t.song, 300, {}), plain300);
    ASSERT_TRUE(copyBars());
    EXPECT_EQ(filetest::ReadFile(ClipboardFilePath()), plainClip);
    ASSERT_TRUE(ReadClipboardFile());   // as pasting does
    EXPECT_EQ(MarkedEffects(*ClipboardSong), 0);
    cPartition read;
    read.InitNewSong();
    std::vector<TDiagramme> chords;
    ASSERT_EQ(ReadSongFileBytes(WriteSongFileBytes(*t.song, 406, {}), read, chords), SongFileStatus::Ok);
    EXPECT_EQ(MarkedEffects(read), 0);
}
