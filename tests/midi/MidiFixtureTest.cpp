// Files written by another program: small MIDI files made once by abc2midi from the ABC sources
// in fixtures/ (repeats written out, triplets, meter and tempo changes, key changes, three
// voices with drums on channel 10) import with the notes their sources hold.
#include <gtest/gtest.h>

#include "MidiImportTestUtil.h"

using namespace importtest;

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(LB_SOURCE_DIR "/tests/midi/fixtures/") + QString::fromLatin1(name);
}

using Onset = std::pair<double, int>;

// Notes one after the other from a start, each lasting its length in ticks.
std::vector<Onset> Sequence(double start, std::initializer_list<std::pair<int, double>> notes)
{
    std::vector<Onset> out;
    for (auto [pitch, length] : notes) {
        out.emplace_back(start, pitch);
        start += length;
    }
    return out;
}

std::vector<Onset> Join(std::initializer_list<std::vector<Onset>> parts)
{
    std::vector<Onset> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    std::sort(out.begin(), out.end());
    return out;
}

QString Signatures(const cPartition& song)
{
    QStringList sigs;
    for (const cMesure* bar = song.FirstBar; bar; bar = bar->Next)
        sigs << QStringLiteral("%1/%2").arg(bar->Numerator).arg(bar->Denominator);
    return sigs.join(QLatin1Char(' '));
}

struct Quick {
    ImportRig rig;
    explicit Quick(const char* name)
    {
        rig.import.FileName = Fixture(name);
        EXPECT_TRUE(rig.import.LoadMidiTrackList()) << name;
        EXPECT_TRUE(rig.import.QuickImportInto(*rig.song)) << name;
        EXPECT_TRUE(rig.boxes.Shown().empty()) << name;
    }
    cPartition& Song() { return *rig.song; }
};

constexpr double Q = 480;

TEST(MidiFixtures, RepeatsArrivePlayedOut)
{
    Quick q("repeats.mid");
    // |: C D E F | G4 :| A B c d |1 e4 :|2 f4 |]
    const auto first = std::initializer_list<std::pair<int, double>>{{60, Q}, {62, Q}, {64, Q}, {65, Q}, {67, 4 * Q}};
    const auto want = Join({Sequence(0, first), Sequence(8 * Q, first),
                            Sequence(16 * Q, {{69, Q}, {71, Q}, {72, Q}, {74, Q}, {76, 4 * Q}}),
                            Sequence(24 * Q, {{69, Q}, {71, Q}, {72, Q}, {74, Q}, {77, 4 * Q}})});
    EXPECT_EQ(Onsets(q.Song(), 1), want);
    EXPECT_EQ(q.Song().BarCount, 8);
    EXPECT_EQ(q.Song().Informations->Title, QStringLiteral("Repeats"));
    EXPECT_EQ(q.Song().Tempo, 120);
    EXPECT_EQ(Layout(q.Song(), 1).section(QStringLiteral(" | "), 1, 1), QStringLiteral("N1920[67]"));
}

TEST(MidiFixtures, TripletsOnTheirThirds)
{
    Quick q("triplets.mid");
    // (3cde c2 | (3GAB G2 | c4 |] in 2/4 with eighths of 240 ticks
    const auto want = Join({Sequence(0, {{72, 160}, {74, 160}, {76, 160}, {72, 480}}),
                            Sequence(960, {{67, 160}, {69, 160}, {71, 160}, {67, 480}}), Sequence(1920, {{72, 960}})});
    EXPECT_EQ(Onsets(q.Song(), 1), want);
    EXPECT_EQ(Signatures(q.Song()), QStringLiteral("2/4 2/4 2/4"));
    EXPECT_EQ(q.Song().Tempo, 100);
    const cAccord* first = q.Song().CellAt(1, 1)->FirstBeat;
    EXPECT_EQ(first->Duration, DurEighth);
    EXPECT_EQ(first->Tuplet, 3);
}

TEST(MidiFixtures, MeterAndTempoChanges)
{
    Quick q("meter_tempo.mid");
    const auto want = Sequence(0, {{60, Q}, {64, Q}, {67, Q}, {72, Q}, {71, Q}, {67, Q}, {64, Q}, {62, Q}, {65, Q},
                                   {69, Q}, {72, 720}, {69, 720}});
    EXPECT_EQ(Onsets(q.Song(), 1), want);
    EXPECT_EQ(Signatures(q.Song()), QStringLiteral("4/4 3/4 3/4 6/8"));
    EXPECT_EQ(q.Song().Tempo, 120);
    // The change to 80 comes a tick after the third bar starts: it goes on the first beat that
    // starts after it.
    const cMesurePiste& bar3 = *q.Song().CellAt(3, 1);
    EXPECT_FALSE(bar3.Beat(1)->MixEvent);
    ASSERT_TRUE(bar3.Beat(2)->MixEvent);
    EXPECT_EQ(bar3.Beat(2)->MixEvent->Tempo, 80);
}

TEST(MidiFixtures, KeyChangesKeepTheirAccidentals)
{
    Quick q("keys.mid");
    // K:G  G F E | K:F  F B c | K:Eb  E A B
    const auto want = Sequence(0, {{67, Q}, {66, Q}, {64, Q}, {65, Q}, {70, Q}, {72, Q}, {63, Q}, {68, Q}, {70, Q}});
    EXPECT_EQ(Onsets(q.Song(), 1), want);
    EXPECT_EQ(Signatures(q.Song()), QStringLiteral("3/4 3/4 3/4"));
}

TEST(MidiFixtures, ThreeVoicesWithDrumsOnChannelTen)
{
    ImportRig rig;
    rig.import.FileName = Fixture("band.mid");
    ASSERT_TRUE(rig.import.LoadMidiTrackList());
    QStringList texts;
    for (const MidiImportEntry& e : rig.import.Entries)
        texts << e.Text;
    EXPECT_EQ(texts, (QStringList{"Band", "Track 2", "Track 3"}));

    // The two pitched voices by quick import.
    rig.import.Entries[2].Checked = false;
    ASSERT_TRUE(rig.import.QuickImportInto(*rig.song));
    ASSERT_EQ(rig.song->TrackCount, 2);
    EXPECT_EQ(rig.song->Tempo, 110);   // 545,454 us a quarter
    EXPECT_EQ(Onsets(*rig.song, 1),
              Sequence(0, {{74, Q}, {78, Q}, {81, Q}, {78, Q}, {76, Q}, {79, Q}, {83, Q}, {79, Q}, {81, 4 * Q}}));
    EXPECT_EQ(Onsets(*rig.song, 2), Sequence(0, {{50, 2 * Q}, {45, 2 * Q}, {52, 2 * Q}, {47, 2 * Q}, {50, 4 * Q}}));
    const cPiste& lead = *rig.song->TrackAt(1);
    const cPiste& bass = *rig.song->TrackAt(2);
    EXPECT_EQ(rig.song->Canal(1, lead.Channel).Instrument, 25);
    EXPECT_EQ(rig.song->Canal(1, bass.Channel).Instrument, 33);

    // The drums into a percussion track, step by step.
    cPiste& drums = *rig.song->InsertTrackAfter(rig.song->LastTrack());
    rig.song->ResetTrack(&drums, false);
    drums.Percussion = true;
    drums.Tuning = {0, 0, 0, 0, 0, 0, -1};
    drums.Channel = drums.EffectsChannel = 10;
    rig.song->SetCursorTrack(drums.Number);
    rig.import.CheckAll(false);
    rig.import.Entries[2].Checked = true;
    ASSERT_TRUE(rig.import.ImportChecked(*rig.song));
    const auto groove = std::initializer_list<std::pair<int, double>>{{36, Q}, {42, Q}, {38, Q}, {42, Q}};
    EXPECT_EQ(Onsets(*rig.song, 3), Join({Sequence(0, groove), Sequence(4 * Q, groove), Sequence(8 * Q, {{36, Q}})}));
    EXPECT_EQ(drums.Name, QStringLiteral("Track 3"));
}

} // namespace
