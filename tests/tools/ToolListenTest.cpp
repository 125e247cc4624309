// Sounding from the tool windows through the MIDI engine: a degree of a scale and a percussion
// key reach the cursor track's port and channel without starting playback, and the song's
// tempo is left as it was.
#include <gtest/gtest.h>

#include "../midi/EngineTestUtil.h"
#include "tools/PercussionPicker.h"
#include "tools/ToolListen.h"

namespace {

using namespace enginetest;

// The note-ons and note-offs a recorder received, without their times.
std::vector<std::tuple<int, int, int>> Notes(const MidiRecordingDevice& device)
{
    std::vector<std::tuple<int, int, int>> out;
    for (const auto& s : EngineRig::Received(device))
        if ((s.status & 0xF0) == 0x90 || (s.status & 0xF0) == 0x80)
            out.emplace_back(s.status, s.d1, s.d2);
    return out;
}

struct ListenRig : ::testing::Test {
    ConfigGuard config;
    EngineRig rig;
    std::unique_ptr<cMidi> saved;
    std::unique_ptr<cPartition> song = MakeSong(1);

    void SetUp() override
    {
        saved = std::move(MidiEngine);
        MidiEngine = std::move(rig.engine);
        song->Tempo = 90;
        AddBeat(*song->CellAt(1, 1));
        song->FirstTrack->Channel = 3;
        song->PlaceCursor(1, 1, 1);
    }
    void Finish()
    {
        EXPECT_FALSE(MidiEngine->Playing());
        rig.lib.AdvanceClock(5000 * kMs);
        rig.engine = std::move(MidiEngine);
        MidiEngine = std::move(saved);
    }
};

TEST_F(ListenRig, ADegreeButtonSoundsItsPitch)
{
    TGamme major;
    major.Name = QStringLiteral("Major");
    major.Degrees = {1, 3, 5, 6, 8, 10, 12};
    // Degree 5 of D major: A3, 48 + 2 + 8 - 1.
    PlayListenEvents(*song, ScaleListenEvents(major, 2, 5, song->FirstTrack->Channel), 240);
    Finish();
    EXPECT_EQ(Notes(*rig.recorder), (std::vector<std::tuple<int, int, int>>{{0x92, 57, 127}, {0x82, 57, 50}}));
    EXPECT_EQ(song->Tempo, 90);
}

TEST_F(ListenRig, APercussionKeySoundsAndTheTempoStays)
{
    TPercussionPicker::Sound(*song, 38);
    Finish();
    EXPECT_EQ(Notes(*rig.recorder), (std::vector<std::tuple<int, int, int>>{{0x92, 38, 127}, {0x82, 38, 50}}));
    EXPECT_EQ(song->Tempo, 90);
}

} // namespace
