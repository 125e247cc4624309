// The speed trainer in virtual time: one pass over its bars at each tempo, the tempo changing by
// the step after each pass and then held at the end tempo; the song's tempo back at the stop.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "model/ToolDialogs.h"

using namespace enginetest;

namespace {

struct PlayButton : FakeMainWindow {
    QString Action = QStringLiteral("Lecture_Jouer");
    QString PlayButtonAction() const override { return Action; }
};

// A song of one-quarter-note bars (one pass of a one-bar range is short).
std::unique_ptr<cPartition> ShortBars(int bars)
{
    auto song = MakeSong(bars);
    for (cMesure* b = song->FirstBar; b; b = b->Next) {
        b->Numerator = 1;
        b->Denominator = 4;
        b->ComputeDuration();
    }
    for (int b = 1; b <= bars; ++b)
        Put(AddBeat(*song->CellAt(b, 1)), 1, b);
    song->ResetCursor();
    return song;
}

// The tempo of every pass heard while stepping, in order, each change once.
std::vector<int> PassTempos(EngineRig& rig, int steps)
{
    std::vector<int> tempos{rig.engine->EffectiveTempo};
    for (int i = 0; i < steps; ++i) {
        rig.Step();
        if (rig.engine->EffectiveTempo != tempos.back())
            tempos.push_back(rig.engine->EffectiveTempo);
    }
    return tempos;
}

} // namespace

TEST(SpeedTrainer, PassesChangeTheTempoByTheStepThenHoldTheEndTempo)
{
    struct Case {
        TSpeedTrainerValues values;
        std::vector<int> tempos;
    };
    const Case cases[] = {
        {{2, 2, 60, 120, 5}, {60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120}},
        {{2, 2, 120, 80, -7}, {120, 113, 106, 99, 92, 85, 80}},
        {{2, 2, 90, 90, 0}, {90}},
    };
    for (const Case& c : cases) {
        ConfigGuard config;
        EngineRig rig;
        PlayButton window;   // over the rig's own window
        MainWindowGuard guard(&window);
        auto song = ShortBars(3);
        song->PlaceCursor(c.values.FirstBar, 1, 1);
        rig.engine->StartSpeedTrainer(*song, c.values);
        ASSERT_TRUE(rig.engine->Playing());
        EXPECT_EQ(rig.engine->SavedPlayAction, QStringLiteral("Lecture_Jouer"));
        const std::vector<int> tempos = PassTempos(rig, 600);
        EXPECT_EQ(tempos, c.tempos) << c.values.StartTempo << " to " << c.values.EndTempo;
        EXPECT_TRUE(rig.engine->Playing()) << "the trainer plays until stopped";
        EXPECT_EQ(rig.engine->EffectiveTempo, c.values.EndTempo);

        // The values are kept for the next opening of the dialog.
        TSpeedTrainerValues kept;
        ASSERT_TRUE(rig.engine->SpeedTrainerValues(kept));
        EXPECT_EQ(kept.StartTempo, c.values.StartTempo);
        EXPECT_EQ(kept.EndTempo, c.values.EndTempo);
        EXPECT_EQ(kept.Step, c.values.Step);

        // Stopped, the song keeps its own tempo, and ordinary playback uses it again.
        rig.engine->StopPlayback();
        EXPECT_FALSE(rig.engine->Playing());
        EXPECT_EQ(song->Tempo, 120);
        rig.engine->TrainerOn = false;
        rig.engine->StartPlayback(*song);
        EXPECT_EQ(rig.engine->EffectiveTempo, 120);
        rig.engine->StopPlayback();
    }
}

TEST(SpeedTrainer, OnlyTheChosenBarsAreHeard)
{
    ConfigGuard config;
    EngineRig rig;
    auto song = ShortBars(4);
    song->PlaceCursor(2, 1, 1);
    rig.engine->StartSpeedTrainer(*song, {2, 3, 200, 200, 0});
    for (int i = 0; i < 40; ++i)
        rig.Step();
    rig.engine->StopPlayback();
    std::vector<int> frets;
    for (const auto& seen : EngineRig::Received(*rig.recorder))
        if ((seen.status & 0xF0) == 0x90 && seen.d2 > 0 && (seen.status & 0x0F) == 0)
            frets.push_back(seen.d1 - 64);
    ASSERT_GE(frets.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(frets[i], i % 2 == 0 ? 2 : 3) << i;
}
