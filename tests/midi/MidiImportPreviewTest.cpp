// Listening to a MIDI file before importing it, in virtual time: the first 250 events at once,
// the rest in portions as the library asks, only the checked entries on their own channels, the
// file's first tempo, and Stop.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "MidiImportTestUtil.h"
#include "midi/MidiImportPreview.h"
#include "midi/TFEvtRecipient.h"

using namespace importtest;

namespace {

struct PreviewRig {
    PreviewRig()
    {
        song = MakeSong(1);
    }
    bool Start(const QByteArray& bytes)
    {
        fixture = std::make_unique<MidiFixture>(bytes);
        import.FileName = fixture->Path();
        EXPECT_TRUE(import.LoadMidiTrackList());
        return StartImportPreview(*rig.engine, import, *song);
    }
    cPile& Port() { return rig.engine->Port(1); }
    std::size_t Pending() { return rig.lib.PendingEvents(Port().Handle); }
    // Runs virtual time in 50 ms steps, letting the library's notices arrive.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            rig.lib.AdvanceClock(50 * kMs);
            QCoreApplication::processEvents();
        }
    }

    EngineRig rig;
    EnglishTexts english;
    MessageBoxScript boxes;
    TFEvtRecipient recipient{rig.lib, rig.engine.get()};
    std::unique_ptr<cPartition> song;
    std::unique_ptr<MidiFixture> fixture;
    cMidiImport import;
};

TEST(MidiImportPreview, StreamsTwoHundredFiftyEventsAtATime)
{
    PreviewRig p;
    FileBuilder b(1, 480, 2);
    for (int k = 0; k < 500; ++k)
        b.Note(1, 1, uint64_t(k) * 24, 12, 60 + k % 12);   // 1,000 events, 1,000 sixty-fourths
    ASSERT_TRUE(p.Start(b.Build()));
    EXPECT_TRUE(p.rig.engine->Streaming);
    EXPECT_FALSE(p.rig.engine->Playing());
    EXPECT_EQ(p.Port().Out.Count(), 750u);
    // With them: the channel set-up of the song's track (bend range 4 and five controllers, on
    // its two channels) and one reverb reset per channel.
    EXPECT_EQ(p.Pending(), 250u + 18u + 16u);

    // The library asks for more three times; each time 250 more go.
    std::vector<std::size_t> left{p.Port().Out.Count()};
    for (int i = 0; i < 400 && p.Port().Out.Count() > 0; ++i) {
        p.Run(1);
        if (p.Port().Out.Count() != left.back())
            left.push_back(p.Port().Out.Count());
    }
    EXPECT_EQ(left, (std::vector<std::size_t>{750, 500, 250, 0}));
    p.Run(200);
    EXPECT_EQ(EngineRig::NoteOns(*p.rig.recorder).size(), 500u);
}

TEST(MidiImportPreview, OnlyCheckedEntriesOnTheirOwnChannels)
{
    struct Case {
        const char* what;
        int format;
        int checked;              // list position left checked
        int channel;              // the note channel heard
    };
    const Case cases[] = {
        {"format 1, second track", 1, 2, 3},
        {"format 0, channel 10", 0, 1, 10},
        {"format 0, channel 1", 0, 2, 1},
    };
    for (const Case& c : cases) {
        PreviewRig p;
        FileBuilder b(c.format, 96, c.format == 1 ? 3 : 1);
        const int t1 = c.format == 1 ? 1 : 0;
        const int t2 = c.format == 1 ? 2 : 0;
        b.Note(t1, c.format == 1 ? 1 : 10, 0, 48, 36).Event(t1, 0, c.format == 1 ? 0xC0 : 0xC9, 5);
        b.Note(t2, c.format == 1 ? 3 : 1, 24, 48, 64).Event(t2, 0, c.format == 1 ? 0xC2 : 0xC0, 30);
        p.fixture = std::make_unique<MidiFixture>(b.Build());
        p.import.FileName = p.fixture->Path();
        ASSERT_TRUE(p.import.LoadMidiTrackList()) << c.what;
        ASSERT_EQ(p.import.Entries.size(), 2u) << c.what;
        p.import.CheckAll(false);
        p.import.Entries[std::size_t(c.checked - 1)].Checked = true;
        p.rig.recorder->Clear();
        ASSERT_TRUE(StartImportPreview(*p.rig.engine, p.import, *p.song)) << c.what;
        p.Run(40);
        const auto ons = EngineRig::NoteOns(*p.rig.recorder);
        ASSERT_EQ(ons.size(), 1u) << c.what;
        EXPECT_EQ(ons[0].status, 0x90 + c.channel - 1) << c.what;
        EXPECT_EQ(ons[0].tick, c.channel == 10 ? 0 : 120) << c.what;   // file ticks of 96 a quarter
        std::vector<int> programs;
        for (const auto& s : EngineRig::Received(*p.rig.recorder))
            if ((s.status & 0xF0) == 0xC0)
                programs.push_back(s.status);
        EXPECT_EQ(programs, std::vector<int>{0xC0 + c.channel - 1}) << c.what;
    }
}

TEST(MidiImportPreview, TheFilesFirstTempoOrTheSongs)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> tempos;
        quint32 want;
    };
    const Case cases[] = {
        {"file tempo", {400000, 250000}, 400000},
        // Through the nearest whole number of beats a minute, as the import reads it.
        {"119.99 a minute", {500001}, 500000},
        {"264 a minute", {227273}, 227273},
        {"no tempo: the song's", {}, 500000},
    };
    for (const Case& c : cases) {
        PreviewRig p;
        FileBuilder b(1, 480, 2);
        for (std::size_t i = 0; i < c.tempos.size(); ++i)
            b.Tempo(0, i * 480, c.tempos[i]);
        b.Note(1, 1, 0, 480, 60);
        ASSERT_TRUE(p.Start(b.Build())) << c.what;
        EXPECT_EQ(p.rig.lib.Tempo(p.rig.engine->Sync), c.want) << c.what;
    }
}

TEST(MidiImportPreview, StopEndsItAndNothingCheckedPlaysNothing)
{
    PreviewRig p;
    FileBuilder b(1, 480, 2);
    for (int k = 0; k < 400; ++k)
        b.Note(1, 1, uint64_t(k) * 480, 240, 60);
    ASSERT_TRUE(p.Start(b.Build()));
    p.Run(10);
    StopImportPreview(*p.rig.engine);
    EXPECT_FALSE(p.rig.lib.SyncRunning(p.rig.engine->Sync));
    EXPECT_TRUE(p.Port().Out.Empty());
    const std::size_t heard = EngineRig::NoteOns(*p.rig.recorder).size();
    EXPECT_GT(heard, 0u);
    EXPECT_LT(heard, 10u);
    p.Run(100);
    EXPECT_EQ(EngineRig::NoteOns(*p.rig.recorder).size(), heard);

    p.import.CheckAll(false);
    p.rig.recorder->Clear();
    EXPECT_FALSE(StartImportPreview(*p.rig.engine, p.import, *p.song));
    ASSERT_EQ(p.boxes.Shown().size(), 1u);
    EXPECT_EQ(p.boxes.Shown()[0].text, QStringLiteral("Please check at least one track."));
    p.Run(10);
    EXPECT_EQ(p.rig.recorder->Count(), 0u);
}

} // namespace
