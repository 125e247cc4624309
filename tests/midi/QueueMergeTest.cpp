// The order of merged events: whatever way the queues and the output list place them, the
// result must be that of inserting every event by itself, each after every event whose time is
// not later than its own, the merge taking the earliest head with the first queue winning on
// equal times. Random event lists, with the output list already holding records, part of them
// handed over, check that against that one-by-one rule.
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestUtil.h"

using namespace enginetest;

namespace {

class Rng {
public:
    explicit Rng(uint32_t seed) : state(seed) {}
    int Below(int n)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % uint32_t(n));
    }

private:
    uint32_t state;
};

// Times on a coarse grid, so that equal times are frequent.
double Time(Rng& rng, int spread) { return 10.0 * rng.Below(spread); }

// The one-by-one rule on a plain list.
template <class T>
void InsertOneByOne(std::vector<T>& list, std::size_t head, const T& e)
{
    std::size_t at = list.size();
    while (at > head && list[at - 1].Time > e.Time)
        --at;
    list.insert(list.begin() + std::ptrdiff_t(at), e);
}

struct Key {
    double Time;
    int Data;
    bool operator==(const Key&) const = default;
};

std::vector<Key> KeysOf(const std::vector<cMyEvtMidiOut>& records)
{
    std::vector<Key> keys;
    for (const cMyEvtMidiOut& r : records)
        keys.push_back({r.Time, r.Data1 * 256 + r.Data2});
    return keys;
}

} // namespace

TEST(QueueOrder, AQueueKeepsTheOneByOneOrder)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Rng rng(seed);
        cBasePile q;
        std::vector<cEvtPile> expected;
        std::size_t head = 0;
        for (int i = 0; i < 300; ++i) {
            if (rng.Below(8) == 0 && head < expected.size()) {
                cEvtPile popped;
                ASSERT_TRUE(q.PopEvent(popped));
                EXPECT_EQ(popped.Time, expected[head].Time);
                EXPECT_EQ(popped.Data1, expected[head].Data1);
                ++head;
                continue;
            }
            const cEvtPile e{Time(rng, 50), 0x90, uint8_t(i % 128), uint8_t(i / 128)};
            q.InsertEvent(e);
            InsertOneByOne(expected, head, e);
        }
        std::vector<cEvtPile> left(expected.begin() + std::ptrdiff_t(head), expected.end());
        const std::vector<cEvtPile> got = q.Events();
        ASSERT_EQ(got.size(), left.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].Time, left[k].Time) << k;
            EXPECT_EQ(got[k].Data1, left[k].Data1) << k;
            EXPECT_EQ(got[k].Data2, left[k].Data2) << k;
        }
    }
}

TEST(QueueOrder, MergingGivesTheOneByOneOrderAfterWhatTheOutputHolds)
{
    EngineRig rig;
    auto song = MakeSong(1, 5);
    cPile& port = rig.engine->Port(1);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Rng rng(seed);
        port.BuildTrackQueues(*song, false);
        const std::size_t queues = port.Queues.size();
        ASSERT_GE(queues, 5u);
        std::vector<cMyEvtMidiOut> expected;
        std::size_t head = 0;
        int serial = 0;
        for (int round = 0; round < 6; ++round) {
            // The output list already holds records, some of them later than what comes now,
            // and part of it was handed over.
            for (int i = 0; i < 20; ++i) {
                const cMyEvtMidiOut r{nullptr, Time(rng, 40) + 200.0 * round, 0xB0, uint8_t(serial % 128),
                                      uint8_t(serial / 128)};
                ++serial;
                port.Out.InsertEvent(r);
                InsertOneByOne(expected, head, r);
            }
            for (int i = rng.Below(10); i > 0 && !port.Out.Empty(); --i) {
                port.Out.PopFront();
                ++head;
            }
            // Queues with events of equal times across them (some left empty).
            std::vector<std::vector<cEvtPile>> queued(queues);
            for (std::size_t k = 0; k < queues; ++k) {
                if (rng.Below(4) == 0)
                    continue;
                for (int i = rng.Below(30); i > 0; --i) {
                    const cEvtPile e{Time(rng, 30) + 200.0 * round, 0x90, uint8_t(serial % 128),
                                     uint8_t(serial / 128)};
                    ++serial;
                    port.Queues[k]->InsertEvent(e);
                    InsertOneByOne(queued[k], 0, e);
                }
            }
            // The reference merge: the earliest head, the first queue on equal times.
            std::vector<std::size_t> next(queues, 0);
            std::size_t total = 0;
            for (;;) {
                int best = -1;
                for (std::size_t k = 0; k < queues; ++k)
                    if (next[k] < queued[k].size()
                        && (best < 0 || queued[k][next[k]].Time < queued[std::size_t(best)][next[std::size_t(best)]].Time))
                        best = int(k);
                if (best < 0)
                    break;
                const cEvtPile& e = queued[std::size_t(best)][next[std::size_t(best)]++];
                InsertOneByOne(expected, head, cMyEvtMidiOut{port.Queues[std::size_t(best)]->Track, e.Time, e.Status,
                                                             e.Data1, e.Data2, e.Data3});
                ++total;
            }
            EXPECT_EQ(port.MergeQueues(), int(total));
            const std::vector<cMyEvtMidiOut> left(expected.begin() + std::ptrdiff_t(head), expected.end());
            ASSERT_EQ(KeysOf(port.Out.Records()), KeysOf(left)) << "round " << round;
            const std::vector<cMyEvtMidiOut> got = port.Out.Records();
            for (std::size_t k = 0; k < got.size(); ++k)
                ASSERT_EQ(got[k].Track, left[k].Track) << "record " << k;
            for (const auto& q : port.Queues)
                EXPECT_TRUE(q->Empty());
        }
        port.ClearQueues();
    }
}
