// The import maps its own output to itself: a MIDI file imported, exported and imported again
// gives the same beats, notes and bars as the first import. Notes a tuplet length apart mixed
// with plain values are where a quantisation can move what it placed itself. And a song made of
// tuplet groups with rests anywhere in them, exported, comes back from its file as it was.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "MidiImportTestUtil.h"
#include "model/AutoFingering.h"
#include "model/SongFileDump.h"

using namespace enginetest;
using namespace miditest;
using namespace importtest;

namespace {

struct RoundTripCase {
    std::string name;
    QByteArray file;
    int positionGrid = 60;
    int durationGrid = 60;
    // A song of tuplet groups (from its seed, TupletSong) whose export is the file: the first
    // import gives the song back.
    uint32_t tupletSong = 0;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

// One track of notes at 480 ticks a quarter in a time signature: (tick, length, key).
struct Played {
    uint64_t tick, length;
    int key;
};

QByteArray Melody(int numerator, int power, std::initializer_list<Played> notes)
{
    FileBuilder b(1, 480, 2);
    b.Signature(0, 0, numerator, power).Name(1, QStringLiteral("Lead"));
    for (const Played& n : notes)
        b.Note(1, 1, n.tick, n.length, n.key);
    return b.Build();
}

// A line whose gaps mix tuplet lengths (triplets and quintuplets of every size) with plain and
// dotted ones, now and then a chord, and in the uneven files every start a few ticks off.
QByteArray MixedGaps(uint32_t seed, int numerator, int power, int jitter)
{
    std::mt19937 random(seed);
    static const int tuplets[] = {20, 24, 40, 48, 80, 96, 160, 192, 320};
    static const int plain[] = {30, 60, 90, 120, 180, 240, 360, 480};
    FileBuilder b(1, 480, 2);
    b.Signature(0, 0, numerator, power).Name(1, QStringLiteral("Lead"));
    uint64_t at = random() % 3 == 0 ? 0 : 480 * (1 + random() % 3);
    int struck = 0;
    for (int k = 40 + int(random() % 40); k > 0; --k) {
        const bool tuplet = random() % 2 == 0;
        const int gap = tuplet ? tuplets[random() % 9] : plain[random() % 8];
        const int off = jitter > 0 ? int(random() % uint32_t(2 * jitter + 1)) - jitter : 0;
        const uint64_t start = uint64_t(std::max<int64_t>(0, int64_t(at) + off));
        const uint64_t length = std::max<uint64_t>(5, uint64_t(gap) * (50 + random() % 60) / 100);
        // Pitches that no note of the next two dozen repeats: a key struck again while it
        // sounds, or twice in one chord, is no note of its own in a MIDI file.
        const int chord = random() % 5 == 0 ? 3 : 1;
        for (int c = 0; c < chord; ++c, ++struck)
            b.Note(1, 1, start, length, 55 + (struck * 5) % 24);
        at += uint64_t(gap);
    }
    return b.Build();
}

// A generated file: its time signature, evenness and grids follow from its seed.
RoundTripCase Generated(uint32_t seed)
{
    static const int signatures[][2] = {{4, 2}, {3, 2}, {2, 1}, {6, 3}, {5, 2}, {7, 3}};
    const auto& sig = signatures[seed % 6];
    const int jitter = seed % 3 == 0 ? 0 : int(seed % 3) * 4;
    RoundTripCase c;
    c.name = "Generated" + std::to_string(seed) + "In" + std::to_string(sig[0]) + "Over"
             + std::to_string(1 << sig[1]) + (jitter ? "Uneven" : "Exact");
    c.file = MixedGaps(seed, sig[0], sig[1], jitter);
    c.positionGrid = cMidiImport::GridTicks[seed % 4];
    c.durationGrid = cMidiImport::GridTicks[(seed / 4) % 4];
    c.name += "Grids" + std::to_string(c.positionGrid) + "And" + std::to_string(c.durationGrid);
    return c;
}

// Songs of tuplet groups with rests anywhere in them: groups of every triplet and quintuplet
// value a beat can hold, from the whole note's to the 64th's, on and off the beat of 2/4, 3/4, 4/4
// and 6/8 bars, each slot a note or a rest (at least one note a group), between plain notes and
// rests. Each slot is one beat: a rest of its value, or a note lasting it. The groups of mixed
// values fill a bar of 4/4 and begin with a note of their long value: a rest there would be read
// as rests of the next note's value, as a run of slots is written.
struct TupletGroupKind {
    const char* name;
    std::vector<double> values;
    std::vector<std::string> patterns;   // 'N' a note, 'R' a rest; none: any with a note
};

const std::vector<TupletGroupKind>& TupletGroupKinds()
{
    static const std::vector<TupletGroupKind> kinds{
        {"HalfTriplets", {640, 640, 640}, {}},
        {"QuarterTriplets", {320, 320, 320}, {}},
        {"EighthTriplets", {160, 160, 160}, {}},
        {"SixteenthTriplets", {80, 80, 80}, {}},
        {"ThirtySecondTriplets", {40, 40, 40}, {}},
        {"SixtyFourthTriplets", {20, 20, 20}, {}},
        {"QuarterQuintuplets", {384, 384, 384, 384, 384}, {}},
        {"EighthQuintuplets", {192, 192, 192, 192, 192}, {}},
        {"SixteenthQuintuplets", {96, 96, 96, 96, 96}, {}},
        {"ThirtySecondQuintuplets", {48, 48, 48, 48, 48}, {}},
        {"SixtyFourthQuintuplets", {24, 24, 24, 24, 24}, {}},
        {"WholeAndHalfTriplets", {1280, 640}, {"NN", "NR"}},
        {"WholeAndQuarterQuintuplets", {1536, 384}, {"NN", "NR"}},
        {"HalfAndQuarterQuintuplets", {768, 768, 384}, {"NNN", "NRN", "RNN", "NNR"}},
    };
    return kinds;
}

double Span(const TupletGroupKind& k)
{
    double span = 0;
    for (double v : k.values)
        span += v;
    return span;
}

struct TupletMeter {
    int numerator, denominator;
    double beat;   // ticks of its beat
};
constexpr TupletMeter kTupletMeters[] = {{2, 4, 480}, {3, 4, 480}, {4, 4, 480}, {6, 8, 720}};

// What a group of a song is: its kind, its meter, where it lies against the beat and where its
// rests are ("None", "First", "Inside", "Last"), as "kind in n/d, on the beat, rest first".
std::set<std::string> Reached(const TupletGroupKind& k, const TupletMeter& meter, double at, const std::string& pattern)
{
    const std::string group = std::string(k.name) + " in " + std::to_string(meter.numerator) + "/"
                              + std::to_string(meter.denominator)
                              + (std::fmod(at, meter.beat) == 0 ? ", on the beat" : ", off the beat");
    std::set<std::string> out;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == 'R')
            out.insert(group + (i == 0 ? ", rest first" : i + 1 == pattern.size() ? ", rest last" : ", rest inside"));
    if (out.empty())
        out.insert(group + ", no rest");
    return out;
}

// Appends a beat of a value to a cell: a note of the pitch (on a string that sounds it) or a rest.
void AppendValue(cMesurePiste& cell, double ticks, int pitch, int dynamic)
{
    const DurationCode code = DurationFromTicks(ticks, true);
    cAccord& beat = AddBeat(cell, code.Duration, code.Dotted, code.Tuplet);
    if (pitch < 0)
        return;
    const cPiste& track = *cell.Piste;
    for (int s = 1; s <= track.StringCount; ++s)
        if (track.CanSound(s, pitch, 24)) {
            Put(beat, s, track.FretForPitch(s, pitch), dynamic);
            return;
        }
}

const TupletMeter& TupletSongMeter(uint32_t seed)
{
    return kTupletMeters[seed % 4];
}

// The position and length grid of a song: the dialog's default, and the finest.
int TupletSongGrid(uint32_t seed)
{
    return seed % 8 < 6 ? 60 : 30;
}

// The song of a seed: four to seven bars of its meter, each filled from its start with groups
// and plain values on its grid, the last ending with a quarter note; strings and frets as the
// song's fingering places them. What its groups are goes into `reached`.
std::unique_ptr<cPartition> TupletSong(uint32_t seed, std::set<std::string>* reached = nullptr)
{
    std::mt19937 random(seed);
    const TupletMeter& meter = TupletSongMeter(seed);
    const int grid = TupletSongGrid(seed);
    const int bars = 4 + int(random() % 4);
    auto song = MakeSong(bars);
    song->Informations->Title = QStringLiteral("Tuplets");
    cPiste& track = *song->FirstTrack;
    track.Name = QStringLiteral("Lead");
    track.Channel = track.EffectsChannel = 1;   // as the quick import gives the first track
    auto pitch = [&random] { return 45 + int(random() % 32); };
    auto dynamic = [&random] { return 4 + int(random() % 5); };
    for (int b = 1; b <= bars; ++b) {
        cMesure& bar = *song->BarAt(b);
        bar.Numerator = uint8_t(meter.numerator);
        bar.Denominator = uint8_t(meter.denominator);
        bar.ComputeDuration();
        cMesurePiste& cell = *song->CellAt(b, 1);
        const double end = bar.Duration - (b == bars ? 480 : 0);
        double at = 0;
        bool plainRest = false;
        const TupletGroupKind* previous = nullptr;
        while (at < end) {
            std::vector<const TupletGroupKind*> fit;
            for (const TupletGroupKind& k : TupletGroupKinds()) {
                // A quarter-note triplet before an eighth-note triplet is read as two tied
                // eighths; a group of a whole bar opens it.
                const bool split = previous && previous->values[0] == 320 && k.values[0] == 160;
                if (Span(k) <= end - at && (Span(k) < 1920 || at == 0) && !split)
                    fit.push_back(&k);
            }
            // A bar of 4/4 is filled by one group one time in three.
            std::vector<const TupletGroupKind*> wholeBar;
            for (const TupletGroupKind* k : fit)
                if (Span(*k) == 1920)
                    wholeBar.push_back(k);
            if (!wholeBar.empty() && random() % 3 == 0)
                fit = wholeBar;
            if (!fit.empty() && random() % 3 != 0) {
                const TupletGroupKind& k = *fit[random() % fit.size()];
                std::string pattern;
                if (k.patterns.empty()) {
                    // Now and then no rest, else each slot a rest one time in two or three.
                    const uint32_t rests = random() % 5;
                    while (pattern.find('N') == std::string::npos) {
                        pattern.clear();
                        for (std::size_t i = 0; i < k.values.size(); ++i)
                            pattern += rests == 0 || random() % (rests < 3 ? 2 : 3) != 0 ? 'N' : 'R';
                    }
                } else {
                    pattern = k.patterns[random() % k.patterns.size()];
                }
                if (reached)
                    reached->merge(Reached(k, meter, at, pattern));
                for (std::size_t i = 0; i < k.values.size(); ++i) {
                    AppendValue(cell, k.values[i], pattern[i] == 'N' ? pitch() : -1, dynamic());
                    at += k.values[i];
                }
                previous = &k;
                plainRest = false;
                continue;
            }
            // A plain value, a rest never after another.
            std::vector<double> values;
            for (double v : {60, 120, 240, 360, 480, 720, 960})
                if (v <= end - at && std::fmod(v, grid) == 0)
                    values.push_back(v);
            const double v = values[random() % values.size()];
            plainRest = !plainRest && random() % 4 == 0;
            AppendValue(cell, v, plainRest ? -1 : pitch(), dynamic());
            at += v;
            previous = nullptr;
        }
        if (b == bars)
            AppendValue(cell, 480, pitch(), dynamic());
        cell.CheckDuration();
    }
    OptimiseFingerPlacement(&track, 1, song->BarCount);
    return song;
}

// A row of a generated song.
RoundTripCase TupletSongCase(uint32_t seed)
{
    const TupletMeter& meter = TupletSongMeter(seed);
    RoundTripCase c;
    c.name = "TupletSong" + std::to_string(seed) + "In" + std::to_string(meter.numerator) + "Over"
             + std::to_string(meter.denominator) + "Grid" + std::to_string(TupletSongGrid(seed));
    c.positionGrid = c.durationGrid = TupletSongGrid(seed);
    c.tupletSong = seed;
    return c;
}

// The generated files up to this seed are rows of their own; the next ones, to kFurthestSeed,
// are checked in one test.
constexpr uint32_t kFirstSeedsAsRows = 36;
constexpr uint32_t kFurthestSeed = 300;

// The same for the songs of tuplet groups: together they reach every group in every meter, on
// and off the beat, with its rests first, inside and last.
constexpr uint32_t kTupletSongsAsRows = 16;
constexpr uint32_t kFurthestTupletSong = 150;

std::vector<RoundTripCase> Cases()
{
    std::vector<RoundTripCase> cases{
        // Four short notes a quintuplet 32nd, then uneven gaps apart, in 2/2.
        {"QuintupletThirtySecondThenUnevenGapsInTwoTwo",
         Melody(2, 1, {{1440, 23, 63}, {1464, 23, 62}, {1514, 23, 60}, {1639, 23, 55}})},
        // A run of 32nd triplets ending late in a 3/4 bar, the last note near the bar line.
        {"TripletsNearTheBarLineInThreeFour",
         Melody(3, 2, {{0, 480, 60}, {2400, 40, 62}, {2440, 40, 64}, {2480, 40, 65}, {2520, 150, 67},
                       {2690, 150, 69}, {2850, 30, 71}})},
        // A fall of 19 notes about 24 ticks apart, as a notation program writes one.
        {"FallOfNotesAboutAQuintupletApart", [] {
             FileBuilder b(1, 480, 2);
             b.Signature(0, 0, 4, 2).Name(1, QStringLiteral("Lead"));
             b.Note(1, 1, 0, 960, 60);
             uint64_t at = 960;
             for (int k = 0; k < 19; ++k) {
                 b.Note(1, 1, at, 22, 84 - k);
                 at += k % 3 == 2 ? 25 : 24;
             }
             b.Note(1, 1, 1920, 960, 60);
             return b.Build();
         }()},
        // Bars of 3/128, shorter than the grid, and a note every bar: the grid meets a bar line
        // only every fourth bar.
        {"BarsShorterThanTheGrid", [] {
             FileBuilder b(1, 480, 2);
             b.Signature(0, 0, 4, 2).Signature(0, 1920, 3, 7).Name(1, QStringLiteral("Lead"));
             for (int k = 0; k < 30; ++k)
                 b.Note(1, 1, 1920 + uint64_t(k) * 45, 40, 60 + k % 12);
             return b.Build();
         }()},
        // A note held over 40 bars of 3/4 and the silence of 20 more before the last note.
        {"NoteHeldOverFortyBarsThenSilence", Melody(3, 2, {{0, 40 * 1440, 64}, {60 * 1440, 480, 60}}), 30, 30},
    };
    // The first generated files, and further ones that each once came back otherwise: a note
    // tied over the song's last bar line (708), a note longer than a triplet quarter that is
    // split in two (4254), a few ticks before a bar line that no note value fills (8547), a
    // last beat whose notes settle its length only after a few rounds (28335), and one whose
    // lengths go round in a cycle (13615).
    for (uint32_t seed = 1; seed <= kFirstSeedsAsRows; ++seed)
        cases.push_back(Generated(seed));
    for (uint32_t seed : {708u, 4254u, 8547u, 28335u, 13615u})
        cases.push_back(Generated(seed));
    // A triplet quarter split into two tied triplet eighths while its note ends within the
    // second: the note sounds as long after the split as before it.
    RoundTripCase split;
    split.name = "TripletQuarterSplitAroundANoteThatEndsWithinIt";
    split.file = MixedGaps(144, 4, 2, 0);
    split.positionGrid = cMidiImport::GridTicks[0];
    split.durationGrid = cMidiImport::GridTicks[0];
    cases.push_back(std::move(split));
    for (uint32_t seed = 1; seed <= kTupletSongsAsRows; ++seed)
        cases.push_back(TupletSongCase(seed));
    return cases;
}

// Imports the file, exports the song and imports that: the same bars, onsets and layout. A
// generated song's file is its export, and the first import gives the song back.
void ExpectTheSameSongBack(const RoundTripCase& c)
{
    ImportRig first;
    std::unique_ptr<cPartition> song;
    QByteArray file = c.file;
    if (c.tupletSong) {
        song = TupletSong(c.tupletSong);
        EngineRig engine;
        file = RenderMidiFile(*engine.engine, *song);
    }
    const int tracks = first.QuickImport(file, c.positionGrid, c.durationGrid);
    if (song) {
        EXPECT_EQ(DumpSong(*first.song, {}).toStdString(), DumpSong(*song, {}).toStdString());
    }
    ASSERT_FALSE(Onsets(*first.song, 1).empty());
    EngineRig engine;
    const QByteArray exported = RenderMidiFile(*engine.engine, *first.song);
    ImportRig again;
    ASSERT_EQ(again.QuickImport(exported, c.positionGrid, c.durationGrid), tracks);
    EXPECT_EQ(again.song->BarCount, first.song->BarCount);
    for (int t = 1; t <= tracks; ++t) {
        EXPECT_EQ(Onsets(*again.song, t), Onsets(*first.song, t)) << "track " << t;
        EXPECT_EQ(Layout(*again.song, t), Layout(*first.song, t)) << "track " << t;
    }
}

class MidiImportRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(MidiImportRoundTrip, ImportExportImportKeepsBeatsNotesAndBars)
{
    ExpectTheSameSongBack(GetParam());
}

// The further generated files, in one test: a failure names its file.
TEST(MidiImportRoundTripFurther, GeneratedFilesComeBackTheSame)
{
    for (uint32_t seed = kFirstSeedsAsRows + 1; seed <= kFurthestSeed; ++seed) {
        const RoundTripCase c = Generated(seed);
        SCOPED_TRACE(c.name);
        ExpectTheSameSongBack(c);
    }
}

// The further songs of tuplet groups, in one test.
TEST(MidiImportRoundTripFurther, GeneratedTupletSongsComeBackAsTheyWere)
{
    for (uint32_t seed = kTupletSongsAsRows + 1; seed <= kFurthestTupletSong; ++seed) {
        const RoundTripCase c = TupletSongCase(seed);
        SCOPED_TRACE(c.name);
        ExpectTheSameSongBack(c);
    }
}

// The songs of tuplet groups reach every group that fits a bar of each meter: on the beat, and
// off it where the bar leaves room, with no rest and with a rest first, inside and last (a group
// of mixed values: with each of its patterns).
TEST(MidiImportRoundTripFurther, GeneratedTupletSongsReachEveryGroupMeterAndPlaceOfARest)
{
    ImportRig rig;   // the neighbours the songs' fingering talks to
    std::set<std::string> reached;
    for (uint32_t seed = 1; seed <= kFurthestTupletSong; ++seed)
        TupletSong(seed, &reached);
    std::vector<std::string> missing;
    for (const TupletMeter& meter : kTupletMeters) {
        const double bar = BarTicks(meter.numerator, meter.denominator);
        for (const TupletGroupKind& k : TupletGroupKinds()) {
            if (Span(k) > bar)
                continue;
            std::vector<std::string> patterns = k.patterns;
            if (patterns.empty()) {
                const std::size_t n = k.values.size();
                patterns = {std::string(n, 'N'), "R" + std::string(n - 1, 'N'), std::string(n - 1, 'N') + "R",
                            "N" + std::string(n - 2, 'R') + "N"};
            }
            for (const std::string& pattern : patterns)
                for (double at : {0.0, 60.0})   // on the beat, and off it
                    if (at == 0 || Span(k) < bar)
                        for (const std::string& group : Reached(k, meter, at, pattern))
                            if (!reached.count(group))
                                missing.push_back(group);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(MixedTupletAndPlainGaps, MidiImportRoundTrip, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

} // namespace
