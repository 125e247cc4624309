// MIDI file export: the tempo and meta track, one file track per song track with its name, its
// set-up at delta 0 and its rendered events; repeats, mute, ports without a device, and a file
// that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "MidiFileTestUtil.h"
#include "settings/AppMessageBox.h"

using namespace enginetest;
using namespace miditest;

namespace {

// Pairs the parsed file with its tracks as absolute-tick event lists, so that each test can check
// both the header fields and the events.
struct Exported {
    SmfFile file;
    std::vector<std::vector<FileEvent>> tracks;
};

// Renders the song to bytes in memory, without a file. A parse failure is only an EXPECT, so the
// calling test goes on and fails later on whatever the tracks lack.
Exported Export(EngineRig& rig, cPartition& song)
{
    Exported out;
    const QByteArray bytes = RenderMidiFile(*rig.engine, song);
    EXPECT_EQ(ReadSmf(bytes, out.file), SmfError::None);
    out.tracks = TracksOf(out.file);
    return out;
}

// A quarter note on string 1 (pitch 64 + fret) at the start of each given bar, rests after it.
void NoteAtEachBar(cPartition& song, int track, int fret)
{
    // Each bar gets quarter, quarter, half, which fills 4/4 exactly. Only beat 1 gets a note, so
    // the note-on of bar b is at tick (b - 1) * 1920 with 480 ticks per quarter.
    for (int b = 1; b <= song.BarCount; ++b) {
        cMesurePiste& cell = *song.CellAt(b, track);
        Fill(cell, {DurQuarter, DurQuarter, DurHalf});
        Put(*cell.Beat(1), 1, fret);
    }
}

// A tempo meta holds microseconds per quarter as three big-endian bytes, and that value is
// 60,000,000 / bpm. For 120 bpm that is 500,000 = 7*65536 + 161*256 + 32.
TEST(MidiExportTempo, BytesBothWays)
{
    struct Case {
        int bpm;
        std::array<uint8_t, 3> bytes;
    };
    const Case cases[] = {
        {120, {7, 161, 32}},      // 500,000 us
        {60, {15, 66, 64}},       // 1,000,000
        {90, {10, 44, 42}},       // 666,666 (truncated)
        {400, {2, 73, 240}},      // 150,000
        {0, {0x39, 0x38, 0x70}},  // below 1: as 1 (60,000,000 does not fit: clamped)
    };
    for (const Case& c : cases) {
        const auto b = TempoToBytes(c.bpm);
        // A value below 1 bpm is taken as 1. Its 60,000,000 us is above the 24-bit maximum of
        // 16,777,215, so only the all-0xFF clamp is checked here and the listed bytes are not.
        if (c.bpm > 0) {
            EXPECT_EQ(b, c.bytes) << c.bpm;
            EXPECT_EQ(BytesToTempo(b[0], b[1], b[2]), c.bpm) << c.bpm;
        } else {
            EXPECT_EQ(b, (std::array<uint8_t, 3>{0xFF, 0xFF, 0xFF}));
        }
    }
    // Zero bytes give 0 bpm rather than a division fault. 6*65536 + 26*256 + 128 = 400,000 us, and
    // 60,000,000 / 400,000 = 150.
    EXPECT_EQ(BytesToTempo(0, 0, 0), 0);
    EXPECT_EQ(BytesToTempo(6, 26, 128), 150);   // 400,000 us
}

TEST(MidiExport, FileLayoutAndTrackSetUp)
{
    EngineRig rig;
    auto song = MakeSong(2);
    song->Informations->Title = QStringLiteral("Été");
    song->FirstTrack->Name = QStringLiteral("Lead");
    NoteAtEachBar(*song, 1, 3);
    const Exported x = Export(rig, *song);

    EXPECT_EQ(x.file.Format, 1);
    EXPECT_EQ(x.file.Division, 480);
    ASSERT_EQ(x.file.TrackCount(), 2);

    // Track 0: tempo 120, title, one 4/4 signature with 24 clocks and 8 32nds, all at 0.
    const auto& t0 = x.tracks[0];
    // Track 0 holds only the three metas: tempo, title and time signature.
    ASSERT_EQ(t0.size(), 3u);
    EXPECT_EQ(t0[0].d1, 0x51);
    EXPECT_EQ(t0[0].data, Bytes({7, 161, 32}));
    EXPECT_EQ(t0[1].d1, 0x03);
    // The title is written in Windows-1252, so the accented text comes back only when decoded the
    // same way.
    EXPECT_EQ(Cp1252::decode(t0[1].data), QStringLiteral("Été"));
    EXPECT_EQ(t0[2].d1, 0x58);
    EXPECT_EQ(t0[2].tick, 0u);
    EXPECT_EQ(t0[2].data, Bytes({4, 2, 24, 8}));

    // Track 1: name, then the set-up of channels 1 and 2 at delta 0 from the channel table.
    const auto& t1 = x.tracks[1];
    // One name meta plus the 22 set-up events listed below. Index i + 1 skips the name.
    ASSERT_GE(t1.size(), 23u);
    EXPECT_EQ(t1[0].d1, 0x03);
    EXPECT_EQ(t1[0].data, QByteArray("Lead"));
    struct E {
        int status, d1, d2;
    };
    const E setUp[] = {
        {0xB0, 100, 0}, {0xB0, 101, 0}, {0xB0, 6, 12}, {0xE0, 0, 64},   // bend range, channel 1
        {0xB1, 100, 0}, {0xB1, 101, 0}, {0xB1, 6, 12}, {0xE1, 0, 64},   // and channel 2
        {0xC0, 24, 0},  {0xC1, 24, 0},                                    // program
        {0xB0, 7, 104}, {0xB1, 7, 104},                                   // volume 13
        {0xB0, 10, 64}, {0xB1, 10, 64},                                   // pan 8
        {0xB0, 93, 0},  {0xB1, 93, 0},  {0xB0, 91, 0}, {0xB1, 91, 0},
        {0xB0, 92, 0},  {0xB1, 92, 0},  {0xB0, 95, 0}, {0xB1, 95, 0},
    };
    for (std::size_t i = 0; i < std::size(setUp); ++i) {
        const FileEvent& e = t1[i + 1];
        EXPECT_EQ(e.tick, 0u) << i;
        EXPECT_EQ(e.status, setUp[i].status) << i;
        EXPECT_EQ(e.d1, setUp[i].d1) << i;
        EXPECT_EQ(e.d2, setUp[i].d2) << i;
    }
    const auto ons = NoteOns(t1);
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].tick, 0u);
    EXPECT_EQ(ons[0].d1, 67);
    EXPECT_EQ(ons[1].tick, 1920u);
    // A note end may be written as a note-off or as a note-on with velocity 0. Both kinds are
    // counted, one per note, so two.
    EXPECT_EQ(OfKind(t1, 0x80).size() + (OfKind(t1, 0x90).size() - ons.size()), 2u);
}

TEST(MidiExport, TimeSignatureChangesAtTheirBars)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> signatures;   // per bar: numerator, denominator
        // Each entry is the tick of a signature meta and its bytes.
        std::vector<std::pair<uint64_t, QByteArray>> want;
    };
    // A signature is written only where it differs from the one before. The denominator is stored
    // as a power of two: 8 gives 3 and 2 gives 1. A 6/8 bar lasts three quarters, so 2/2 starts at
    // tick 1440.
    const Case cases[] = {
        {"4/4 throughout", {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, {{0, Bytes({4, 2, 24, 8})}}},
        {"3/4 from bar 5",
         {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {3, 4}, {3, 4}},
         {{0, Bytes({4, 2, 24, 8})}, {4 * 1920, Bytes({3, 2, 24, 8})}}},
        {"6/8 then 2/2",
         {{6, 8}, {2, 2}, {2, 2}},
         {{0, Bytes({6, 3, 24, 8})}, {1440, Bytes({2, 1, 24, 8})}}},
    };
    for (const Case& c : cases) {
        EngineRig rig;
        auto song = MakeSong(int(c.signatures.size()));
        int b = 1;
        for (auto [n, d] : c.signatures) {
            cMesure* bar = song->BarAt(b++);
            bar->Numerator = uint8_t(n);
            bar->Denominator = uint8_t(d);
            bar->ComputeDuration();
        }
        const Exported x = Export(rig, *song);
        const auto sigs = Metas(x.tracks[0], 0x58);
        ASSERT_EQ(sigs.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < sigs.size(); ++i) {
            EXPECT_EQ(sigs[i].tick, c.want[i].first) << c.what << " " << i;
            EXPECT_EQ(sigs[i].data, c.want[i].second) << c.what << " " << i;
        }
    }
}

// A mix event on beat 1 of bar 3 (tick 3840) moves the tempo from 120 to 90 with a transition
// value of 2.
TEST(MidiExport, TempoRampOfAMixChange)
{
    EngineRig rig;
    auto song = MakeSong(4);
    NoteAtEachBar(*song, 1, 0);
    cAccord& beat = *song->CellAt(3, 1)->Beat(1);
    beat.MixEvent = std::make_unique<cTableMixEvent>();
    beat.MixEvent->Tempo = 90;
    beat.MixEvent->Transitions[cTableMixEvent::TempoTransition] = 2;
    const Exported x = Export(rig, *song);
    const auto tempos = Metas(x.tracks[0], 0x51);
    // One initial tempo and eight steps.
    ASSERT_EQ(tempos.size(), 9u);
    EXPECT_EQ(tempos[0].tick, 0u);
    for (int k = 1; k <= 8; ++k) {
        // The steps fall every 120 ticks after tick 3840, from 3960 to 4800.
        EXPECT_EQ(tempos[std::size_t(k)].tick, uint64_t(2 * 1920 + 120 * k)) << k;
        const QByteArray& d = tempos[std::size_t(k)].data;
        const int bpm = BytesToTempo(uint8_t(d[0]), uint8_t(d[1]), uint8_t(d[2]));
        // Step k is round(120 - 30k/8). Step 1 is 116.25, written as 116, and step 8 reaches 90.
        EXPECT_EQ(bpm, int(std::nearbyint(120 - 30.0 * k / 8))) << k;
    }
    // The song's own tempo is not touched by the export.
    EXPECT_EQ(song->Tempo, 120);
}

TEST(MidiExport, RepeatsWrittenOutInFullOrOnce)
{
    for (bool repeats : {true, false}) {
        EngineRig rig;
        Config->ExportRepeats = repeats;
        auto song = MakeSong(3);
        NoteAtEachBar(*song, 1, 0);
        for (int b = 1; b <= 3; ++b)
            song->CellAt(b, 1)->Beat(1)->Note(1)->Fret = uint8_t(b);
        // Bars 1 and 2 form a section played twice. With repeats on, the play order is 1, 2, 1, 2,
        // 3. With repeats off, each bar is written once, in song order.
        song->BarAt(1)->RepeatStart = true;
        song->BarAt(2)->RepeatClose = 1;
        const Exported x = Export(rig, *song);
        std::vector<std::pair<uint64_t, int>> got;
        for (const FileEvent& e : NoteOns(x.tracks[1]))
            got.emplace_back(e.tick, e.d1 - 64);
        const std::vector<std::pair<uint64_t, int>> full = {{0, 1}, {1920, 2}, {3840, 1}, {5760, 2}, {7680, 3}};
        const std::vector<std::pair<uint64_t, int>> once = {{0, 1}, {1920, 2}, {3840, 3}};
        EXPECT_EQ(got, repeats ? full : once) << repeats;
    }
}

// A song of many bars, a quarter note at the start of each (pitch 64 + (b - 1) mod 20), with
// repeats of the whole song followed or not: what the file holds and what the user is told.
struct LongExport {
    std::string name;
    int bars;
    // The close count on the last bar sends playback back to bar 1, so the song plays close + 1
    // times in all.
    int close;          // extra passes of the whole song (repeat close on its last bar)
    bool repeats;       // the setting "ExportRepeats"
    // The expected number of note-ons, one per bar played.
    int notes;          // note-ons written
    bool told;          // the export says that the file stops before the end
    friend void PrintTo(const LongExport& c, std::ostream* os) { *os << c.name; }
};

class LongSongExport : public ::testing::TestWithParam<LongExport> {};

TEST_P(LongSongExport, EveryBarUpToTheLongestPlayOrder)
{
    const LongExport& c = GetParam();
    EnglishTexts english;
    EngineRig rig;
    Config->ExportRepeats = c.repeats;
    auto song = MakeSong(c.bars);
    // Pitches cycle through 64..83, so a bar's place in the play order can be checked from its
    // pitch.
    for (int b = 1; b <= c.bars; ++b) {
        cMesurePiste& cell = *song->CellAt(b, 1);
        Fill(cell, {DurQuarter, DurQuarter, DurHalf});
        Put(*cell.Beat(1), 1, (b - 1) % 20);
    }
    // The repeat close is set on the last bar with no repeat start, so each extra pass begins
    // again at bar 1.
    song->BarAt(c.bars)->RepeatClose = uint8_t(c.close);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.mid"));
    MessageBoxScript boxes;
    // The boxes script is in place before the export, so any box it shows is recorded rather than
    // left open.
    ASSERT_TRUE(ExportMidiFile(*rig.engine, *song, path));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    SmfFile file;
    ASSERT_EQ(ReadSmf(f.readAll(), file), SmfError::None);
    const auto ons = NoteOns(TracksOf(file)[1]);
    ASSERT_EQ(int(ons.size()), c.notes);
    for (int k = 0; k < c.notes; ++k) {
        // Because every pass plays the whole song, entry k is bar k % bars + 1. With 750 bars,
        // entry 750 is bar 1 again, at tick 750 * 1920.
        const int bar = k % c.bars + 1;
        ASSERT_EQ(ons[std::size_t(k)].tick, uint64_t(k) * 1920) << "entry " << k + 1;
        ASSERT_EQ(ons[std::size_t(k)].d1, 64 + (bar - 1) % 20) << "entry " << k + 1;
    }
    if (c.told) {
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("MIDI Export"));
        EXPECT_EQ(boxes.Shown()[0].text,
                  QStringLiteral("With its repeats, this song plays more than 4096 bars: the MIDI file stops there. "
                                 "Turn off the repeats of the MIDI export in the preferences to write every bar once."));
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Warning);
    } else {
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

// In the last case, 750 bars played 10 times make 7500 bars in the play order. The file is cut at
// cMidi::MaxPlayOrder bars, and the user is warned.
INSTANTIATE_TEST_SUITE_P(
    MidiExport, LongSongExport,
    ::testing::Values(LongExport{"LargestSong", cPartition::MaxBars, 0, true, cPartition::MaxBars, false},
                      LongExport{"LargestSongRepeatsOff", cPartition::MaxBars, 5, false, cPartition::MaxBars, false},
                      LongExport{"RepeatsUpToTheLongestOrder", cPartition::MaxBars, 3, true, cMidi::MaxPlayOrder, false},
                      LongExport{"RepeatsBeyondTheLongestOrder", 750, 9, true, cMidi::MaxPlayOrder, true}),
    [](const ::testing::TestParamInfo<LongExport>& info) { return info.param.name; });

TEST(MidiExport, TwoTracksOfOnePortAreTwoFileTracks)
{
    EngineRig rig;
    auto song = MakeSong(1, 2);
    NoteAtEachBar(*song, 1, 1);
    NoteAtEachBar(*song, 2, 5);
    const Exported x = Export(rig, *song);
    ASSERT_EQ(x.file.TrackCount(), 3);
    for (int d = 1; d <= 2; ++d) {
        const auto ons = NoteOns(x.tracks[std::size_t(d)]);
        ASSERT_EQ(ons.size(), 1u) << d;
        // Track d uses channels 2d - 1 and 2d (counted from 1), which are 2(d - 1) and 2d - 1 in
        // the status nibble. Metas are skipped because their 0xFF status carries no channel.
        EXPECT_EQ(ons[0].status, 0x90 + 2 * (d - 1)) << d;   // channels 1 and 3
        // Frets 1 and 5 on the 64 string give 65 and 69.
        EXPECT_EQ(ons[0].d1, d == 1 ? 65 : 69);
        for (const FileEvent& e : x.tracks[std::size_t(d)])
            if (e.status != 0xFF) {
                EXPECT_TRUE((e.status & 0x0F) == 2 * (d - 1) || (e.status & 0x0F) == 2 * d - 1) << d;
            }
    }
}

TEST(MidiExport, EveryTrackWrittenWhateverTheStateOfItsPort)
{
    // Port 2 has no device (nor is opened); port 3 is set to a device that never opens.
    EngineRig rig;
    // The rig adds only two output devices, so index 99 names no device.
    rig.engine->PortConfig[3].DeviceIndex = 99;
    auto song = MakeSong(1, 3);
    NoteAtEachBar(*song, 1, 0);
    NoteAtEachBar(*song, 2, 2);
    NoteAtEachBar(*song, 3, 4);
    song->TrackAt(2)->Port = 2;
    song->TrackAt(3)->Port = 3;
    // The boxes script records any box the export shows; none of them is checked here.
    MessageBoxScript boxes;
    const Exported x = Export(rig, *song);
    ASSERT_EQ(x.file.TrackCount(), 4);
    for (int d = 1; d <= 3; ++d) {
        const auto ons = NoteOns(x.tracks[std::size_t(d)]);
        ASSERT_EQ(ons.size(), 1u) << d;
        // Frets 0, 2 and 4 give 64, 66 and 68. Each track is written even though its port has no
        // working device.
        EXPECT_EQ(ons[0].d1, 64 + 2 * (d - 1)) << d;
    }
}

TEST(MidiExport, MutedAndSoloTracksKeepNameSetUpAndNoteEnds)
{
    struct Case {
        const char* what;
        bool mute1, solo2;
        bool notes1, notes2;
    };
    // A solo on track 2 silences track 1 just as a mute does. Both tracks keep their name, their
    // two program changes and a note end; only the note-ons go.
    const Case cases[] = {
        {"track 1 muted", true, false, false, true},
        {"track 2 solo", false, true, false, true},
        {"neither", false, false, true, true},
    };
    for (const Case& c : cases) {
        EngineRig rig;
        auto song = MakeSong(1, 2);
        NoteAtEachBar(*song, 1, 0);
        NoteAtEachBar(*song, 2, 0);
        song->TrackAt(1)->Mute = c.mute1;
        song->TrackAt(2)->Solo = c.solo2;
        const Exported x = Export(rig, *song);
        for (int d = 1; d <= 2; ++d) {
            const auto& t = x.tracks[std::size_t(d)];
            const bool notes = d == 1 ? c.notes1 : c.notes2;
            EXPECT_EQ(NoteOns(t).size(), notes ? 1u : 0u) << c.what << d;
            EXPECT_EQ(Metas(t, 0x03).size(), 1u) << c.what << d;
            EXPECT_EQ(OfKind(t, 0xC0).size(), 2u) << c.what << d;                 // programs stay
            // A note end may be a note-off or a zero-velocity note-on, so both kinds are counted.
            EXPECT_GE(OfKind(t, 0x80).size() + OfKind(t, 0x90).size(), 1u) << c.what << d;  // note end stays
        }
    }
}

TEST(MidiExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    EnglishTexts english;
    EngineRig rig;
    auto song = MakeSong(1);
    NoteAtEachBar(*song, 1, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        QString path;
    };
    // A folder named like the target file makes opening that path for writing fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.mid")));
    const Case cases[] = {
        {"folder missing", dir.filePath(QStringLiteral("none/out.mid"))},
        {"a folder of that name", dir.filePath(QStringLiteral("taken.mid"))},
    };
    for (const Case& c : cases) {
        MessageBoxScript boxes;
        // Each failing path returns false and shows exactly one error box.
        EXPECT_FALSE(ExportMidiFile(*rig.engine, *song, c.path)) << c.what;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("The file cannot be written. Saving aborted.")) << c.what;
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error) << c.what;
    }
    // Nothing but the folder made by the test is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.mid")});

    // A good path gets the whole file, and an existing file is replaced whole.
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    MessageBoxScript none;
    // The file written beforehand must be replaced whole. The byte comparison below fails if any
    // of the old content is left at the end.
    EXPECT_TRUE(ExportMidiFile(*rig.engine, *song, path));
    EXPECT_TRUE(none.Shown().empty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes of the in-memory render.
    EXPECT_EQ(f.readAll(), RenderMidiFile(*rig.engine, *song));
}

} // namespace
