// The order in which playback takes the bars: repeats, repeat-close counts and alternate endings.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestUtil.h"

using namespace enginetest;

namespace {

struct Mark {
    int bar;
    bool start = false;   // repeat start
    int close = 0;        // extra passes of the section ending here
    int ending = 0;       // alternate ending: the last pass it takes
};

std::vector<int> Order(const cMidi& engine)
{
    return std::vector<int>(engine.PlayOrder.begin() + 1, engine.PlayOrder.begin() + 1 + engine.PlayOrderCount);
}

} // namespace

TEST(PlayOrder, FollowsRepeatsAndAlternateEndings)
{
    struct Case {
        std::string name;
        int bars;
        std::vector<Mark> marks;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {"no repeats", 4, {}, {1, 2, 3, 4}},
        {"ending 1 then ending 2", 6, {{2, true}, {4, false, 1, 1}, {5, false, 0, 2}}, {1, 2, 3, 4, 2, 3, 5, 6}},
        {"an ending over passes 1 and 2, then ending 3", 6,
         {{2, true}, {4, false, 2, 2}, {5, false, 0, 3}},
         {1, 2, 3, 4, 2, 3, 4, 2, 3, 5, 6}},
        {"three endings, each but the last with its close", 6,
         {{2, true}, {3, false, 1, 1}, {4, false, 1, 2}, {5, false, 0, 3}},
         {1, 2, 3, 2, 4, 2, 5, 6}},
        {"an ending of two bars whose second bar closes", 6,
         {{2, true}, {3, false, 0, 1}, {4, false, 1}, {5, false, 0, 2}},
         {1, 2, 3, 4, 2, 5, 6}},
        {"a plain section played three times", 4, {{2, true}, {3, false, 2}}, {1, 2, 3, 2, 3, 2, 3, 4}},
        {"a second close repeats its own section from the latest start", 6,
         {{2, true}, {3, false, 1}, {4, true}, {5, false, 1}},
         {1, 2, 3, 2, 3, 4, 5, 4, 5, 6}},
        {"a close without any start repeats from the first bar", 3, {{2, false, 1}}, {1, 2, 1, 2, 3}},
        // The first section starts at bar 1, which carries no repeat-start mark; the second
        // section must count its passes from the start again.
        {"a section after endings that went back to an unmarked first bar", 8,
         {{2, false, 1, 1}, {3, false, 0, 2}, {5, true}, {6, false, 1, 1}, {7, false, 0, 2}},
         {1, 2, 1, 3, 4, 5, 6, 5, 7, 8}},
        {"a plain section after an ending section", 7,
         {{2, true}, {3, false, 1, 1}, {4, false, 0, 2}, {5, true}, {6, false, 1}},
         {1, 2, 3, 2, 4, 5, 6, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        auto song = MakeSong(c.bars);
        for (const Mark& m : c.marks) {
            cMesure* bar = song->BarAt(m.bar);
            bar->RepeatStart = m.start;
            bar->RepeatClose = uint8_t(m.close);
            bar->AlternateEnding = uint8_t(m.ending);
        }
        rig.engine->BuildPlayOrder(*song, true);
        EXPECT_EQ(Order(*rig.engine), c.order);

        // Without following repeats: every bar once, in order.
        rig.engine->BuildPlayOrder(*song, false);
        std::vector<int> plain;
        for (int b = 1; b <= c.bars; ++b)
            plain.push_back(b);
        EXPECT_EQ(Order(*rig.engine), plain);
    }
}

// How long the order is for a song of many bars, with repeats followed or not.
struct LongOrder {
    std::string name;
    int bars;
    int close;           // extra passes of the whole song (repeat close on the last bar)
    bool followRepeats;
    int count;           // entries of the order
    bool cut;            // the order stops before the end of the song
    friend void PrintTo(const LongOrder& c, std::ostream* os) { *os << c.name; }
};

class PlayOrderLength : public ::testing::TestWithParam<LongOrder> {};

TEST_P(PlayOrderLength, EveryBarUpToTheLongestOrder)
{
    const LongOrder& c = GetParam();
    EngineRig rig;
    auto song = MakeSong(c.bars);
    song->BarAt(c.bars)->RepeatClose = uint8_t(c.close);
    rig.engine->BuildPlayOrder(*song, c.followRepeats);
    ASSERT_EQ(rig.engine->PlayOrderCount, c.count);
    EXPECT_EQ(rig.engine->PlayOrderCut, c.cut);
    // Entry k holds bar (k - 1) mod bars + 1: pass after pass of the whole song.
    std::vector<int> expected;
    for (int k = 1; k <= c.count; ++k)
        expected.push_back((k - 1) % c.bars + 1);
    EXPECT_EQ(Order(*rig.engine), expected);
}

INSTANTIATE_TEST_SUITE_P(
    PlayOrder, PlayOrderLength,
    ::testing::Values(
        LongOrder{"ThousandBars", 1000, 0, true, 1000, false},
        LongOrder{"ThousandAndOneBars", 1001, 0, true, 1001, false},
        LongOrder{"LargestSong", cPartition::MaxBars, 0, true, cPartition::MaxBars, false},
        LongOrder{"LargestSongRepeatsNotFollowed", cPartition::MaxBars, 4, false, cPartition::MaxBars, false},
        LongOrder{"RepeatsFillingTheLongestOrderExactly", cPartition::MaxBars, 3, true, cMidi::MaxPlayOrder, false},
        LongOrder{"RepeatsBeyondTheLongestOrder", cPartition::MaxBars, 4, true, cMidi::MaxPlayOrder, true},
        LongOrder{"ShortSongRepeatedBeyondTheLongestOrder", 600, 7, true, cMidi::MaxPlayOrder, true}),
    [](const ::testing::TestParamInfo<LongOrder>& info) { return info.param.name; });

TEST(PlayOrder, OddMarksNeverHang)
{
    // An ending skipped on the first pass followed by two closes of one section: whatever it
    // means, building the order ends.
    EngineRig rig;
    auto song = MakeSong(5);
    song->BarAt(2)->AlternateEnding = 1;
    song->BarAt(2)->RepeatClose = 1;
    song->BarAt(3)->AlternateEnding = 1;
    song->BarAt(4)->RepeatClose = 1;
    song->BarAt(5)->RepeatClose = 3;
    rig.engine->BuildPlayOrder(*song, true);
    EXPECT_GE(rig.engine->PlayOrderCount, 1);
    EXPECT_LE(rig.engine->PlayOrderCount, cMidi::MaxPlayOrder);
}

TEST(PlayOrder, PositionOfABar)
{
    EngineRig rig;
    auto song = MakeSong(6);
    song->BarAt(2)->RepeatStart = true;
    song->BarAt(4)->RepeatClose = 1;
    song->BarAt(4)->AlternateEnding = 1;
    song->BarAt(5)->AlternateEnding = 2;
    rig.engine->BuildPlayOrder(*song, true);   // 1 2 3 4 2 3 5 6
    EXPECT_EQ(rig.engine->PlayOrderPosition(2), 2) << "the first entry holding the bar";
    EXPECT_EQ(rig.engine->PlayOrderPosition(5), 7);
    EXPECT_EQ(rig.engine->PlayOrderPosition(9), 1) << "a bar not in the order";
}
