/*
 * Tests MidiStreamSanitizer, which takes three bytes per event and returns either a channel
 * message fit to send or nothing. A table checks each status kind. A selector byte (key,
 * controller number or program) of 128 or more drops the event, an amount above 127 is clamped,
 * and system and meta statuses are dropped. Further tests cover running status, where a first byte
 * below 128 reuses the last channel status, and a sweep over all statuses and edge values.
 */
#include "platform/MidiMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct In { int status, d1, d2; };
struct Out { bool sent; std::vector<int> bytes; };

// The bytes as ints, so failures print them as numbers rather than as characters.
std::vector<int> Bytes(const MidiMessage& m)
{
    return std::vector<int>(m.bytes, m.bytes + m.size);
}

} // namespace

TEST(MidiStreamSanitizer, DropsSelectorsAndClampsAmountsAtOrAbove128)
{
    struct Case { const char* what; In in; Out out; };
    // Each case uses a fresh sanitizer, so no running status carries over. For the pitch wheel, a
    // high byte above 127 sends the wheel to its top, making both bytes 127 rather than clamping
    // only the high one.
    const Case cases[] = {
        {"plain note-on", {0x90, 60, 100}, {true, {0x90, 60, 100}}},
        {"note-on velocity clamped", {0x93, 60, 130}, {true, {0x93, 60, 127}}},
        {"note-on key out of range dropped", {0x90, 128, 100}, {false, {}}},
        {"note-off key out of range dropped too", {0x80, 200, 0}, {false, {}}},
        {"note-off velocity clamped", {0x8F, 64, 255}, {true, {0x8F, 64, 127}}},
        {"key pressure", {0xA1, 64, 128}, {true, {0xA1, 64, 127}}},
        {"controller value 128 sent as 127", {0xB0, 7, 128}, {true, {0xB0, 7, 127}}},
        {"controller number out of range dropped", {0xB0, 130, 64}, {false, {}}},
        {"program change takes one data byte", {0xC9, 25, 99}, {true, {0xC9, 25}}},
        {"program out of range dropped", {0xC0, 128, 0}, {false, {}}},
        {"channel pressure clamped", {0xD2, 150, 0}, {true, {0xD2, 127}}},
        {"pitch wheel centre", {0xE0, 0, 64}, {true, {0xE0, 0, 64}}},
        {"pitch wheel low byte clamped", {0xE1, 200, 64}, {true, {0xE1, 127, 64}}},
        {"pitch wheel past the top goes to the top", {0xE1, 5, 140}, {true, {0xE1, 127, 127}}},
        {"system exclusive dropped", {0xF0, 1, 2}, {false, {}}},
        {"meta record dropped", {0xFF, 0x51, 3}, {false, {}}},
        {"real-time byte dropped", {0xF8, 0, 0}, {false, {}}},
        {"data byte without running status dropped", {0x40, 100, 0}, {false, {}}},
    };
    for (const Case& c : cases) {
        MidiStreamSanitizer sanitizer;
        const auto m = sanitizer.Accept(static_cast<std::uint8_t>(c.in.status), static_cast<std::uint8_t>(c.in.d1),
                                        static_cast<std::uint8_t>(c.in.d2));
        ASSERT_EQ(m.has_value(), c.out.sent) << c.what;
        if (m) {
            EXPECT_EQ(Bytes(*m), c.out.bytes) << c.what;
        }
    }
}

TEST(MidiStreamSanitizer, RunningStatusReadsTheEventAsDataBytes)
{
    MidiStreamSanitizer s;
    // Accept returns an optional, which tests true when a message is sent.
    ASSERT_TRUE(s.Accept(0x91, 60, 100));
    // Status left out: the bytes are key and velocity of another note-on on channel 2.
    auto m = s.Accept(64, 90, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(Bytes(*m), (std::vector<int>{0x91, 64, 90}));
    // Running status of a one-data-byte message.
    ASSERT_TRUE(s.Accept(0xC2, 5, 0));
    // For a one-data-byte status, only the first byte of the running-status event is used and the
    // rest is ignored.
    m = s.Accept(7, 0, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(Bytes(*m), (std::vector<int>{0xC2, 7}));
    // The data bytes of a running-status event are checked like any others.
    ASSERT_TRUE(s.Accept(0xB0, 7, 100));
    m = s.Accept(10, 200, 0);
    ASSERT_TRUE(m) << "controller 10 with a value out of range";
    EXPECT_EQ(Bytes(*m), (std::vector<int>{0xB0, 10, 127}));
    ASSERT_TRUE(s.Accept(0x90, 60, 100));
    m = s.Accept(61, 0, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(Bytes(*m), (std::vector<int>{0x90, 61, 0})) << "a note ended by velocity 0 in running status";
    // A real-time byte keeps the running status, a system common message cancels it.
    EXPECT_FALSE(s.Accept(0xFE, 0, 0));
    // Still in running status 0x90: a note-on with key 11 and velocity 3.
    EXPECT_TRUE(s.Accept(11, 3, 0));
    EXPECT_FALSE(s.Accept(0xF2, 0, 0));
    EXPECT_FALSE(s.Accept(11, 3, 0));
}

TEST(MidiStreamSanitizer, NothingLeavesWithADataByteOf128OrMore)
{
    // Values on both sides of 127, plus the ends of the byte range.
    const int values[] = {0, 1, 63, 64, 126, 127, 128, 129, 200, 254, 255};
    MidiStreamSanitizer s;
    int sent = 0;
    int sentInRunningStatus = 0;
    // Every message sent must carry a channel status, have the size its kind takes (two bytes for
    // program and channel pressure, three otherwise) and have data bytes below 128.
    auto check = [&](int status, int d1, int d2) {
        const auto m = s.Accept(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(d1),
                                static_cast<std::uint8_t>(d2));
        if (!m)
            return;
        ++sent;
        if (status < 0x80)
            ++sentInRunningStatus;
        ASSERT_GE(m->Status(), 0x80);
        ASSERT_LT(m->Status(), 0xF0);
        const int expectedSize = (m->Kind() == 0xC0 || m->Kind() == 0xD0) ? 2 : 3;
        ASSERT_EQ(m->size, expectedSize) << status;
        for (int i = 1; i < m->size; ++i)
            ASSERT_LT(m->bytes[i], 128) << status << " " << d1 << " " << d2;
    };
    // The second call shifts the bytes, so a data value comes first; values below 128 then test
    // running status after whatever status the call before left behind.
    for (int status = 0; status < 256; ++status) {
        for (int d1 : values) {
            for (int d2 : values) {
                check(status, d1, d2);
                // The next event in running status, whatever the last one left behind.
                check(d1, d2, status);
            }
        }
    }
    // The lower bounds show that the sweep sent messages, running-status ones included, and did
    // not pass merely by dropping everything.
    EXPECT_GT(sent, 5000);
    EXPECT_GT(sentInRunningStatus, 1000);
}
