// The import maps its own output to itself: a MIDI file imported, exported and imported again
// gives the same beats, notes and bars as the first import. Notes a tuplet length apart mixed
// with plain values are where a quantisation can move what it placed itself.
#include <gtest/gtest.h>

#include <random>

#include "MidiImportTestUtil.h"

using namespace enginetest;
using namespace miditest;
using namespace importtest;

namespace {

struct RoundTripCase {
    std::string name;
    QByteArray file;
    int positionGrid = 60;
    int durationGrid = 60;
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

// The generated files up to this seed are rows of their own; the next ones, to kFurthestSeed,
// are checked in one test.
constexpr uint32_t kFirstSeedsAsRows = 36;
constexpr uint32_t kFurthestSeed = 300;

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
    return cases;
}

int QuickImportWithGrids(ImportRig& rig, const QByteArray& bytes, int p, int d)
{
    rig.fixture = std::make_unique<MidiFixture>(bytes);
    rig.import.FileName = rig.fixture->Path();
    rig.import.PositionGrid = p;
    rig.import.DurationGrid = d;
    EXPECT_TRUE(rig.import.LoadMidiTrackList());
    EXPECT_TRUE(rig.import.QuickImportInto(*rig.song));
    return rig.song->TrackCount;
}

// Imports the file, exports the song and imports that: the same bars, onsets and layout.
void ExpectTheSameSongBack(const RoundTripCase& c)
{
    ImportRig first;
    const int tracks = QuickImportWithGrids(first, c.file, c.positionGrid, c.durationGrid);
    ASSERT_FALSE(Onsets(*first.song, 1).empty());
    EngineRig engine;
    const QByteArray exported = RenderMidiFile(*engine.engine, *first.song);
    ImportRig again;
    ASSERT_EQ(QuickImportWithGrids(again, exported, c.positionGrid, c.durationGrid), tracks);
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

INSTANTIATE_TEST_SUITE_P(MixedTupletAndPlainGaps, MidiImportRoundTrip, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

} // namespace
