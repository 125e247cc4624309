// MIDI file import: the track list, the title, tempo and time-signature map, the import of notes
// into a track (chords, rests, lengths, quantisation, bars and ties, controllers), the quick
// import with its kinds of tracks and channels, the limits on odd files, and a round trip
// through the export.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <random>

#include "MidiImportTestUtil.h"
#include "model/AutoFingering.h"
#include "settings/AppMessageBox.h"

using namespace enginetest;
using namespace miditest;
using namespace importtest;

namespace {

// One track of notes at 480 ticks a quarter: (tick, length, key, velocity).
struct N {
    // Ticks and lengths are file ticks; at NotesFile's default division of 480 they equal song
    // ticks, so a quarter note is 480 and a 4/4 bar is 1920.
    uint64_t tick, length;
    int key;
    // Defaults to 100, so a three-value brace list is an ordinary note; VelocitiesToDynamics sets
    // it to probe how velocities become dynamics.
    int velocity = 100;
};

// Builds a format 1 file in which track 0 gets no events and track 1, named Guitar, carries every
// note on channel 1, so the file holds no tempo or time-signature event; a division other than 480
// rescales the song's reading of the same ticks.
QByteArray NotesFile(std::initializer_list<N> notes, int division = 480)
{
    FileBuilder b(1, division, 2);
    b.Name(1, QStringLiteral("Guitar"));
    for (const N& n : notes)
        b.Note(1, 1, n.tick, n.length, n.key, n.velocity);
    return b.Build();
}

// ---------------------------------------------------------------------------------------------

TEST(MidiImportList, EntriesOfFormatOneAndZero)
{
    ImportRig rig;
    // Tracks 1 to 4 get names, the third an empty one, and only that third track holds a note; all
    // four are still listed and checked, so listing does not depend on notes, while track 0 with
    // no events gives no entry.
    FileBuilder one(1, 480, 5);
    one.Name(1, QStringLiteral("Lead")).Name(2, QStringLiteral("Rhythm")).Name(3, QString()).Name(4, QStringLiteral("Bass"));
    one.Note(3, 1, 0, 10, 60);
    MidiFixture f1(one.Build());
    rig.import.FileName = f1.Path();
    ASSERT_TRUE(rig.import.LoadMidiTrackList());
    QStringList texts;
    // Every entry must come out checked, so an import right after listing takes all of them.
    for (const MidiImportEntry& e : rig.import.Entries) {
        texts << e.Text;
        EXPECT_TRUE(e.Checked);
    }
    // An empty or missing name: "Track" and the file track's number.
    EXPECT_EQ(texts, (QStringList{"Lead", "Rhythm", "Track 3", "Bass"}));

    // A format 0 file at 96 a quarter with everything on track 0: a lone program change on channel
    // 1 at tick 0, then first notes on channel 10 at tick 0, channel 1 at tick 5 and channel 2 at
    // tick 9; the expected entry order follows those first notes, not the program change, and the
    // second channel-10 note at tick 20 adds no entry.
    FileBuilder zero(0, 96, 1);
    zero.Event(0, 0, 0xC0, 5).Note(0, 10, 0, 10, 36).Note(0, 1, 5, 10, 60, 0).Note(0, 2, 9, 10, 64).Note(0, 10, 20, 5, 38);
    MidiFixture f0(zero.Build());
    rig.import.FileName = f0.Path();
    ASSERT_TRUE(rig.import.LoadMidiTrackList());
    texts.clear();
    std::vector<int> channels;
    for (const MidiImportEntry& e : rig.import.Entries) {
        texts << e.Text;
        channels.push_back(e.Channel);
    }
    EXPECT_EQ(texts, (QStringList{"Track 10", "Track 1", "Track 2"}));   // a velocity-0 note-on counts
    EXPECT_EQ(channels, (std::vector<int>{10, 1, 2}));
    // Two successful listings show no message box at all.
    EXPECT_TRUE(rig.boxes.Shown().empty());
}

TEST(MidiImportList, FilesThatCannotBeListed)
{
    // One row per file that cannot be listed: the bytes written, whether the path handed to the
    // import exists, and the one error text expected.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool exists;
        QString message;
    };
    // A format 2 file is refused although its header is well formed.
    FileBuilder two(2, 480, 1);
    const Case cases[] = {
        {"format 2", two.Build(), true, QStringLiteral("This file is not a MIDI file of format 0 or 1.")},
        {"no file", QByteArray(), false, QStringLiteral("The file cannot be opened.")},
        {"not MIDI", QByteArray("hello there"), true,
         QStringLiteral("This MIDI file cannot be read: it does not start with a MIDI file header.")},
        {"SMPTE", Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0xE7, 0x28}), true,
         QStringLiteral("This MIDI file cannot be read: its times are counted in SMPTE frames, not in beats.")},
        {"division 0", Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 0}), true,
         QStringLiteral("This MIDI file cannot be read: its header gives 0 ticks a quarter note.")},
        {"cut off", NotesFile({{0, 480, 60}}).left(40), true,
         QStringLiteral("This MIDI file cannot be read: a part of the file is cut off.")},
    };
    // Each case gets a fresh rig, so the box list holds only that case's message.
    for (const Case& c : cases) {
        ImportRig rig;
        MidiFixture f(c.bytes);
        // The missing-file case points at the fixture's path with a suffix added, so nothing
        // exists at that path.
        rig.import.FileName = c.exists ? f.Path() : f.Path() + QStringLiteral(".none");
        // A failed listing must return false, leave Entries empty and show exactly one box, with
        // the error icon and the case's text.
        EXPECT_FALSE(rig.import.LoadMidiTrackList()) << c.what;
        EXPECT_TRUE(rig.import.Entries.empty()) << c.what;
        ASSERT_EQ(rig.boxes.Shown().size(), 1u) << c.what;
        EXPECT_EQ(rig.boxes.Shown()[0].text, c.message) << c.what;
        EXPECT_EQ(rig.boxes.Shown()[0].icon, MI_Error) << c.what;
    }
}

TEST(MidiImportStepOne, TitleFromTheFileOrItsName)
{
    struct Case {
        const char* what;
        QString songTitle;
        bool nameEvent;
        QString name;
        QString fileName;
        QString want;
    };
    // A name event replaces any title, no name event keeps the song's own title, and an empty name
    // or a missing title falls back to the file's name with its first letter raised, as 'zz.mid'
    // gives 'Zz'.
    const Case cases[] = {
        {"named", QStringLiteral("Old"), true, QStringLiteral("New song"), QStringLiteral("a.mid"), QStringLiteral("New song")},
        {"no name keeps", QStringLiteral("Old"), false, QString(), QStringLiteral("a.mid"), QStringLiteral("Old")},
        {"empty name", QStringLiteral("Old"), true, QString(), QStringLiteral("my tune.midi"), QStringLiteral("My tune.")},
        {"no title", QString(), false, QString(), QStringLiteral("zz.mid"), QStringLiteral("Zz")},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        // The title is set before the import so the 'no name keeps' case can show that a file
        // without a name event leaves it as it was.
        rig.song->Informations->Title = c.songTitle;
        FileBuilder b(1, 480, 2);
        if (c.nameEvent)
            b.Name(0, c.name);
        MidiFixture f(b.Build(), c.fileName);
        rig.import.FileName = f.Path();
        // Only the title-and-signature step runs; its result must be true for every case.
        ASSERT_TRUE(rig.import.ImportTitleAndSignatures(*rig.song)) << c.what;
        EXPECT_EQ(rig.song->Informations->Title, c.want) << c.what;
    }
}

TEST(MidiImportStepOne, TempoAndTempoMap)
{
    ImportRig rig;
    FileBuilder b(1, 96, 2);
    b.Tempo(0, 0, 500000).Tempo(0, 192, 400000).Tempo(0, 200, 0);   // a tempo of 0 is left out
    MidiFixture f(b.Build());
    rig.import.FileName = f.Path();
    ASSERT_TRUE(rig.import.ImportTitleAndSignatures(*rig.song));
    // The tempo at tick 0 becomes the song's tempo: 500000 microseconds a quarter is 60,000,000 /
    // 500000 = 120 beats a minute.
    EXPECT_EQ(rig.song->Tempo, 120);
    // The map holds only the change at 192: the tick-0 tempo went into the song and the tempo of 0
    // at 200 was dropped.
    const auto map = rig.import.TempoMap.Events();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_DOUBLE_EQ(map[0].Time, 960);   // 192 file ticks at 96 a quarter
    // 400000 microseconds a quarter gives 60,000,000 / 400000 = 150.
    EXPECT_EQ(BytesToTempo(map[0].Data1, map[0].Data2, map[0].Data3), 150);
}

TEST(MidiImportStepOne, TimeSignatureMap)
{
    struct Case {
        const char* what;
        // Each event is a tick plus the numerator and the denominator's power of two, as in a MIDI
        // time-signature event: power 2 is a quarter, 3 an eighth.
        std::vector<std::pair<uint64_t, std::pair<int, int>>> events;   // tick: numerator, power
        QString want;                                                   // bars' signatures
    };
    // At 480 a quarter a 3/4 bar is 1440 ticks, so 2880 starts bar 3; a 4/4 bar is 1920, so 3840
    // also starts bar 3; in the third case 1920 starts bar 2 and 4800 = 1920 + 2 × 1440 starts bar
    // 4. In the last case numerator 0 and power 8 are dropped, leaving 2/2 as the one signature.
    const Case cases[] = {
        {"3/4 then 6/8", {{0, {3, 2}}, {2880, {6, 3}}}, QStringLiteral("3/4 3/4 6/8")},
        {"4/4 then 5/4 at bar 3", {{0, {4, 2}}, {3840, {5, 2}}}, QStringLiteral("4/4 4/4 5/4")},
        {"three changes keep each other", {{0, {4, 2}}, {1920, {3, 2}}, {4800, {6, 3}}},
         QStringLiteral("4/4 3/4 3/4 6/8")},
        {"odd ones left out", {{0, {0, 2}}, {0, {7, 8}}, {0, {2, 1}}}, QStringLiteral("2/2")},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        FileBuilder b(1, 480, 2);
        for (const auto& [tick, sig] : c.events)
            b.Signature(0, tick, sig.first, sig.second);
        MidiFixture f(b.Build());
        rig.import.FileName = f.Path();
        ASSERT_TRUE(rig.import.ImportTitleAndSignatures(*rig.song)) << c.what;
        QStringList sigs;
        // Walks the bar list; besides the signature text, each bar's Duration must equal what
        // BarTicks gives for it, e.g. 1440 for both 3/4 and 6/8.
        for (const cMesure* bar = rig.song->FirstBar; bar; bar = bar->Next) {
            sigs << QStringLiteral("%1/%2").arg(bar->Numerator).arg(bar->Denominator);
            EXPECT_DOUBLE_EQ(bar->Duration, BarTicks(bar->Numerator, bar->Denominator)) << c.what;
        }
        EXPECT_EQ(sigs.join(QLatin1Char(' ')), c.want) << c.what;
    }
}

TEST(MidiImportStepOne, FarSignatureStopsAtTheBarLimit)
{
    ImportRig rig;
    FileBuilder b(1, 480, 2);
    // The change at 1920 × 5000 would start bar 5001, past cPartition::MaxBars, and the one at
    // 0xFFFFFFF0 lies much further; the song must stop at exactly the limit and set
    // BarLimitReached.
    b.Signature(0, 0, 4, 2).Signature(0, uint64_t(1920) * 5000, 3, 2).Signature(0, 0xFFFFFFF0ull, 2, 2);
    MidiFixture f(b.Build());
    rig.import.FileName = f.Path();
    ASSERT_TRUE(rig.import.ImportTitleAndSignatures(*rig.song));
    EXPECT_EQ(rig.song->BarCount, cPartition::MaxBars);
    EXPECT_TRUE(rig.import.BarLimitReached);
}

TEST(MidiImportTracks, NotesIntoBeatsAndBars)
{
    struct Case {
        const char* what;
        QByteArray file;
        int p, d;
        QString want;
        // Checked on each bar's first cell, which is track 1, the track under test.
        bool full;   // every bar filled (a lone triplet leaves its bar short)
    };
    FileBuilder sevenFour(1, 480, 2);
    // One note of 3360 ticks, 7 × 480, a whole 7/4 bar.
    sevenFour.Signature(0, 0, 7, 2).Note(1, 1, 0, 3360, 64);
    // Each 4/4 bar adds up to 1920, e.g. N480 + R960 + R480. For 4000 ticks, 1920 + 1920 + 160,
    // with R320 closing the triplet group to 480 and R960 R480 ending the bar. Starts 10 and 25
    // ticks after 0 fall onto 0 and make a chord. With the grids 30 and 240 the 100-tick note
    // becomes 90, a multiple of 30, and R360 R30 fill the beat to 480. With both grids at 240 the
    // start at 300 moves to 240.
    const Case cases[] = {
        {"one quarter note", NotesFile({{0, 480, 60, 127}}), 60, 60, QStringLiteral("N480[60] R960 R480"), true},
        {"late first note", NotesFile({{480, 480, 64}}), 60, 60, QStringLiteral("R480 N480[64] R960"), true},
        {"near-simultaneous starts make a chord", NotesFile({{0, 480, 60}, {10, 470, 64}, {25, 455, 67}}), 60, 60,
         QStringLiteral("N480[60,64,67] R960 R480"), true},
        // The lone triplet puts the next beat off the grid; its end goes back onto it, and the
        // rest of its length that no plain value fills is a triplet tied on, to the note's end.
        {"a 32nd-note triplet apart stays two beats", NotesFile({{0, 40, 60}, {40, 440, 64}}), 60, 60,
         QStringLiteral("N40[60] N360[64] N80[~64] R960 R480"), true},
        {"held over the bar line", NotesFile({{960, 1440, 62}}), 60, 60,
         QStringLiteral("R960 N960[62] | N480[~62] R960 R480"), true},
        {"7/4: a whole bar from its start, tied on", sevenFour.Build(), 60, 60,
         QStringLiteral("N1920[64] N960[~64] N480[~64]"), true},
        // The triplet eighth left in bar 3 and the rest that closes its group to the beat.
        {"4000 ticks tie over two bar lines", NotesFile({{0, 4000, 59}}), 60, 60,
         QStringLiteral("N1920[59] | N1920[~59] | N160[~59] R320 R960 R480"), true},
        {"short notes get rests after them", NotesFile({{0, 240, 60}, {960, 240, 62}}), 60, 60,
         QStringLiteral("N240[60] R720 N240[62] R480 R240"), true},
        {"length grid finer than the position grid is kept", NotesFile({{0, 100, 60}, {480, 480, 62}}), 30, 240,
         QStringLiteral("N90[60] R360 R30 N480[62] R960"), true},
        {"position grid of a half", NotesFile({{0, 480, 60}, {300, 480, 62}}), 240, 240,
         QStringLiteral("N240[60:480] N480[62] R960 R240"), true},
        {"no end: the note lasts its beat", NotesFile({{0, 0, 60}, {480, 480, 62}}), 60, 60,
         QStringLiteral("N480[60] N480[62] R960"), true},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        // Only the 7/4 case asks Import to take the file's signatures; the other files carry none,
        // and their bars come out at 1920 ticks.
        const bool sigs = QByteArray(c.what).startsWith("7/4");
        // Import's result is only required to be positive here.
        EXPECT_GT(rig.Import(c.file, c.p, c.d, sigs), 0) << c.what;
        EXPECT_EQ(Layout(*rig.song, 1), c.want) << c.what;
        for (const cMesure* bar = rig.song->FirstBar; bar; bar = bar->Next)
            EXPECT_EQ(bar->FirstCell->Full, c.full) << c.what << " bar " << bar->Number;
    }
}

TEST(MidiImportTracks, VelocitiesToDynamics)
{
    // Pairs at the edges of the mapping: 7 and 8 both give dynamic 1, 23 and 24 both give 2, and
    // 119 and 127 both give 8.
    const std::pair<int, int> cases[] = {{1, 1}, {7, 1}, {8, 1}, {23, 2}, {24, 2}, {64, 4}, {100, 6}, {119, 8}, {127, 8}};
    for (auto [velocity, dynamic] : cases) {
        ImportRig rig;
        rig.Import(NotesFile({{0, 480, 64, velocity}}));
        // The first beat of bar 1, track 1; strings count from 1 while Notes is indexed from 0,
        // hence the s - 1.
        const cAccord& beat = *rig.song->CellAt(1, 1)->FirstBeat;
        int got = 0;
        // The dynamic read is that of the last normal note on the beat; with one note in the file
        // only one string is set.
        for (int s = 1; s <= beat.NoteCount; ++s)
            if (beat.Notes[std::size_t(s - 1)].Type == NoteNormal)
                got = beat.Notes[std::size_t(s - 1)].Dynamic;
        EXPECT_EQ(got, dynamic) << velocity;
    }
}

TEST(MidiImportTracks, ChordsKeepTheirPitchesAndDropWhatHasNoString)
{
    struct Case {
        const char* what;
        QByteArray file;
        QString want;
    };
    // With 'eight notes' the six lowest pitches, 40 to 64, take the six strings and 69 and 71 are
    // left out. In the stray-end case the note-offs for 70 at tick 100 and 61 at 900 match no
    // sounding note. For the repeated 60 the end at 480 closes the first one, and the second lasts
    // 960, so 480 + 960 + 480 fills the bar.
    const Case cases[] = {
        // The second start rounds onto the first: its notes join the first beat's free strings.
        {"merged beat", NotesFile({{0, 960, 60}, {15, 945, 67}, {15, 945, 71}}), QStringLiteral("N960[60,67,71] R960")},
        {"eight notes on six strings", NotesFile({{0, 480, 40}, {0, 480, 45}, {0, 480, 50}, {0, 480, 55}, {0, 480, 59},
                                                  {0, 480, 64}, {0, 480, 69}, {0, 480, 71}}),
         QStringLiteral("N480[40,45,50,55,59,64] R960 R480")},
        {"an end without a start changes nothing",
         FileBuilder(1, 480, 2).Event(1, 100, 0x80, 70).Note(1, 1, 0, 480, 60).Event(1, 900, 0x80, 61).Build(),
         QStringLiteral("N480[60] R960 R480")},
        {"repeated note: each end finds its own start", NotesFile({{0, 480, 60}, {480, 960, 60}}),
         QStringLiteral("N480[60] N960[60] R480")},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        rig.Import(c.file);
        EXPECT_EQ(Layout(*rig.song, 1), c.want) << c.what;
    }
}

TEST(MidiImportTracks, TransposeToTheLowerOctave)
{
    ImportRig rig;
    // The last argument asks for the lower octave: 76 comes back as 64, twelve semitones down, and
    // the 1920-tick note fills the bar.
    rig.Import(NotesFile({{0, 1920, 76}}), 60, 60, false, true);
    EXPECT_EQ(Layout(*rig.song, 1), QStringLiteral("N1920[64]"));
}

TEST(MidiImportTracks, ProgramsAndControllersIntoTheChannelTableAndMixChanges)
{
    ImportRig rig;
    FileBuilder b(1, 480, 2);
    // At tick 0 on channel 1 (status 0xB0, controllers): 7 volume 100, 10 pan 20, 64 sustain 127,
    // and program 33 (0xC0); these go into the channel table rather than into a mix change.
    b.Event(1, 0, 0xB0, 7, 100).Event(1, 0, 0xC0, 33).Event(1, 0, 0xB0, 10, 20).Event(1, 0, 0xB0, 64, 127);
    b.Note(1, 1, 0, 1920, 60);
    b.Event(1, 1920, 0xB0, 7, 64);                    // on the beat at 1920
    b.Event(1, 2400, 0xC0, 41).Event(1, 2400, 0xB0, 91, 127);   // between beats: the next one gets the program
    // The notes put beats at 0, 1920 and 2880: a whole note in bar 1, two halves in bar 2.
    b.Note(1, 1, 1920, 960, 62).Note(1, 1, 2880, 960, 64);
    // The result, 3, equals the number of notes in the file.
    EXPECT_EQ(rig.Import(b.Build()), 3);
    // The loop expects the same table values at Canal(1, 1) and Canal(1, 2).
    for (int channel : {1, 2}) {
        const TCanalMidi& c = rig.song->Canal(1, channel);
        EXPECT_EQ(c.Volume, 12) << channel;    // Round(100 / 8)
        EXPECT_EQ(c.Instrument, 33) << channel;
        EXPECT_EQ(c.Balance, 2) << channel;    // Round(20 / 8), halves to even
        EXPECT_EQ(c.Reverb, 16) << channel;    // its first: into the table, even late
    }
    const cAccord* second = rig.song->CellAt(2, 1)->FirstBeat;
    // Volume 64 at 1920 lands on bar 2's first beat as 64 / 8 = 8, and Instrument -1 there marks
    // no program change.
    ASSERT_TRUE(second->MixEvent);
    EXPECT_EQ(second->MixEvent->Values[cTableMixEvent::Volume], 8);
    EXPECT_EQ(second->MixEvent->Instrument, -1);
    // The beat at 2880 is the first after the program change at 2400, so it carries program 41; -1
    // in Values marks reverb and volume as unchanged on it.
    const cAccord* third = second->Next;
    ASSERT_TRUE(third && third->MixEvent);
    EXPECT_EQ(third->MixEvent->Instrument, 41);
    EXPECT_EQ(third->MixEvent->Values[cTableMixEvent::Reverb], -1);
    EXPECT_EQ(third->MixEvent->Values[cTableMixEvent::Volume], -1);
}

TEST(MidiImportTracks, TempoChangesGoOnTheFirstTracksBeats)
{
    ImportRig rig;
    FileBuilder b(1, 480, 2);
    // Tempi of 500000, 400000, 600000 and 300000 microseconds a quarter are 120, 150, 100 and 200.
    // Beats start at 0, 960 and 1440: the change at 960 sits on beat 2, the one at 1000 falls
    // between beats and goes on beat 3, and the one at 99999 lies past the last beat.
    b.Tempo(0, 0, 500000).Tempo(0, 960, 400000).Tempo(0, 1000, 600000).Tempo(0, 99999, 300000);
    b.Note(1, 1, 0, 960, 60).Note(1, 1, 960, 480, 62).Note(1, 1, 1440, 480, 64);
    rig.Import(b.Build(), 60, 60, true);
    const cMesurePiste& cell = *rig.song->CellAt(1, 1);
    ASSERT_TRUE(cell.Beat(2)->MixEvent);
    EXPECT_EQ(cell.Beat(2)->MixEvent->Tempo, 150);
    ASSERT_TRUE(cell.Beat(3)->MixEvent);
    EXPECT_EQ(cell.Beat(3)->MixEvent->Tempo, 100);
    // Beat 1 carries no change; the tick-0 tempo is the song's tempo, as TempoAndTempoMap shows.
    EXPECT_FALSE(cell.Beat(1)->MixEvent);
    // The change beyond the last beat stays in the map.
    ASSERT_EQ(rig.import.TempoMap.Count(), 1u);
    EXPECT_EQ(BytesToTempo(rig.import.TempoMap.Head().Data1, rig.import.TempoMap.Head().Data2,
                           rig.import.TempoMap.Head().Data3),
              200);
}

TEST(MidiImportTracks, TripletQuarterBeforeTripletEighthIsSplit)
{
    ImportRig rig;
    // A 320-tick triplet quarter and a 160-tick triplet eighth share the first beat; the quarter
    // is written as two tied triplet eighths so the beat reads as three equal triplet eighths, and
    // 1440 fills the rest of the 1920-tick bar.
    rig.Import(NotesFile({{0, 320, 60}, {320, 160, 62}, {480, 1440, 64}}));
    EXPECT_EQ(Layout(*rig.song, 1), QStringLiteral("N160[60] N160[~60] N160[62] N1440[64]"));
    const cAccord* b = rig.song->CellAt(1, 1)->FirstBeat;
    // Each of the first three beats must be an eighth with Tuplet 3.
    for (int k = 0; k < 3; ++k, b = b->Next) {
        EXPECT_EQ(b->Duration, DurEighth);
        EXPECT_EQ(b->Tuplet, 3);
    }
}

TEST(MidiImportTracks, MusicBeyondTheBarLimitIsLeftOut)
{
    ImportRig rig;
    // One note in bar 1, one at 1920 × 1200 ticks in bar 1201, beyond the limit the expected
    // message gives as 1024 bars, and one at a tick near the 32-bit limit with a huge length; only
    // the first may stay.
    const QByteArray file = NotesFile({{0, 480, 60}, {uint64_t(1920) * 1200, 480, 62}, {0xFFFFFFF0ull, 0xFFFFFFull, 64}});
    // The result 3 matches the file's three notes, though only one of them is kept.
    EXPECT_EQ(rig.Import(file), 3);
    EXPECT_EQ(rig.song->BarCount, cPartition::MaxBars);
    EXPECT_TRUE(rig.import.BarLimitReached);
    const auto onsets = Onsets(*rig.song, 1);
    ASSERT_EQ(onsets.size(), 1u);
    EXPECT_EQ(onsets[0].second, 60);
    // The limit is told by a separate call, which shows exactly one box with this text.
    rig.import.ReportBarLimit();
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text,
              QStringLiteral("A song holds at most 1024 bars: the music after bar 1024 was left out."));
}

// A note held over many bars (a drone, an organ's pedal) is tied on through every one of them,
// whatever follows: nothing, a note after a silence, or a silence far past the song's last bar.
TEST(MidiImportTracks, ANoteHeldOverManyBarsIsTiedThroughAllOfThem)
{
    // One 4/4 bar at 480 a quarter.
    constexpr uint64_t kBar = 1920;
    const QString tied = QStringLiteral("N1920[~64]");
    const QString after = QStringLiteral("N480[60] R960 R480");
    struct Case {
        const char* what;
        QByteArray file;
        int p;
        int held;           // bars the note sounds in
        QString heldLast;   // the last of them
        int bars;           // bars of the imported song
        QString last;       // the last bar, when it comes after them
    };
    // 60 × 1920 starts bar 61, so the note after 20 silent bars makes 61 bars. 5000 bars later
    // lies past MaxBars, so the song stops at the limit and its last bar is a rest. 1000 × 1920 −
    // 480 leaves the note's last bar as a tied 1440 plus R480, and the note at 1000 × 1920 opens
    // bar 1001.
    const Case cases[] = {
        {"held 40 bars, nothing after", NotesFile({{0, 40 * kBar, 64}}), 60, 40, tied, 40, {}},
        {"held 40 bars, a note after 20 bars of silence", NotesFile({{0, 40 * kBar, 64}, {60 * kBar, 480, 60}}), 60,
         40, tied, 61, after},
        {"held 40 bars, a note long after the last bar", NotesFile({{0, 40 * kBar, 64}, {5000 * kBar + 90, 480, 60}}),
         30, 40, tied, cPartition::MaxBars, QStringLiteral("R1920")},
        {"held 1,000 bars but a quarter, a note after", NotesFile({{0, 1000 * kBar - 480, 64}, {1000 * kBar, 480, 60}}),
         60, 1000, QStringLiteral("N1440[~64] R480"), 1001, after},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        // Both grid arguments take the case's p; the third case uses 30 for its start 90 ticks
        // after a bar line.
        rig.Import(c.file, c.p, c.p);
        EXPECT_EQ(rig.song->BarCount, c.bars) << c.what;
        // BarLimitReached must be set exactly when the song reached MaxBars.
        EXPECT_EQ(rig.import.BarLimitReached, c.bars == cPartition::MaxBars) << c.what;
        // Bar by bar: the note, its ties up to where it stops, rests, and what comes last.
        QStringList want{QStringLiteral("N1920[64]")};
        // The expected bars are the first bar's note, a tie in each bar up to the note's last,
        // that last bar, rest bars up to the song's end, and the case's final bar when the song
        // goes past the note.
        while (want.size() + 1 < c.held)
            want << tied;
        want << c.heldLast;
        while (want.size() + 1 < c.bars)
            want << QStringLiteral("R1920");
        if (c.bars > c.held)
            want << c.last;
        const QStringList got = Layout(*rig.song, 1).split(QStringLiteral(" | "));
        // std::mismatch finds the first bar where the two lists part, so a failure names that bar
        // instead of printing two layouts of up to 1024 bars.
        const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
        EXPECT_TRUE(g == got.end() && w == want.end())
            << c.what << ": bar " << (g - got.begin()) + 1 << " is "
            << (g == got.end() ? QString() : *g).toStdString() << ", not "
            << (w == want.end() ? QString() : *w).toStdString();
    }
}

TEST(MidiImportTracks, MergedEntriesNameTheTrackByTheirPositions)
{
    ImportRig rig;
    FileBuilder b(1, 480, 6);
    for (int t = 1; t <= 5; ++t)
        b.Name(t, QStringLiteral("T%1").arg(t)).Note(t, t, uint64_t(480 * (t - 1)), 480, 50 + t);
    rig.fixture = std::make_unique<MidiFixture>(b.Build());
    rig.import.FileName = rig.fixture->Path();
    ASSERT_TRUE(rig.import.LoadMidiTrackList());
    // Unchecking entries 2 and 4 leaves tracks 1, 3 and 5 to be merged into one song track.
    rig.import.Entries[1].Checked = false;
    rig.import.Entries[3].Checked = false;
    // Modified is cleared first so the test can see that the import sets it.
    rig.song->ClearModified();
    ASSERT_FALSE(rig.song->Modified);
    ASSERT_TRUE(rig.import.ImportChecked(*rig.song));
    EXPECT_EQ(rig.song->FirstTrack->Name, QStringLiteral("Track 1-3-5"));
    // The merged notes keep their ticks 0, 960 and 1920 and keys 51, 53 and 55.
    EXPECT_EQ(Onsets(*rig.song, 1), (std::vector<std::pair<double, int>>{{0, 51}, {960, 53}, {1920, 55}}));
    EXPECT_EQ(rig.import.CheckedCount(), 0);   // the checks are cleared
    EXPECT_TRUE(rig.song->Modified);

    // Nothing checked: the message, nothing changes.
    const QString before = Layout(*rig.song, 1);
    // The first import cleared every check, so this call finds nothing checked.
    EXPECT_FALSE(rig.import.ImportChecked(*rig.song));
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, QStringLiteral("Please check at least one track."));
    EXPECT_EQ(Layout(*rig.song, 1), before);
}

// ---------------------------------------------------------------------------------------------

struct TrackWant {
    // The fields read from each song track for comparison: name, percussion flag, string count,
    // open-string pitches, channel and effects channel.
    QString name;
    bool percussion;
    int strings;
    std::vector<int> tuning;
    int channel, effects;
};

// Walks the song's track list in order and copies the fields; Tuning is read only up to
// StringCount.
std::vector<TrackWant> TracksOfSong(const cPartition& song)
{
    std::vector<TrackWant> out;
    for (const cPiste* t = song.FirstTrack; t; t = t->Next) {
        TrackWant w{t->Name, t->Percussion, t->StringCount, {}, t->Channel, t->EffectsChannel};
        for (int s = 0; s < t->StringCount; ++s)
            w.tuning.push_back(t->Tuning[std::size_t(s)]);
        out.push_back(w);
    }
    return out;
}

// Asserts equal counts before comparing field by field, so the loop never indexes past got; the
// index goes into each failure message.
void ExpectTracks(const cPartition& song, const std::vector<TrackWant>& want, const char* what)
{
    const auto got = TracksOfSong(song);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << what << " " << i;
        EXPECT_EQ(got[i].percussion, want[i].percussion) << what << " " << i;
        EXPECT_EQ(got[i].strings, want[i].strings) << what << " " << i;
        EXPECT_EQ(got[i].tuning, want[i].tuning) << what << " " << i;
        EXPECT_EQ(got[i].channel, want[i].channel) << what << " " << i;
        EXPECT_EQ(got[i].effects, want[i].effects) << what << " " << i;
    }
}

// Open-string pitches from string 1 down: guitar E4 B3 G3 D3 A2 E2, bass G2 D2 A1 E1; a percussion
// track's six strings all have tuning 0.
const std::vector<int> kGuitar = {64, 59, 55, 50, 45, 40};
const std::vector<int> kBass = {43, 38, 33, 28};
const std::vector<int> kDrums = {0, 0, 0, 0, 0, 0};

// Tracks named as given, each with one note (on channel 10 for a name with "Drum"; the others
// on channel 1, so that only their names choose their kinds).
QByteArray NamedTracks(const QStringList& names, const std::vector<bool>& withNotes = {})
{
    // One file track per name plus track 0, which carries only a tempo of 600000 microseconds a
    // quarter, 100 beats a minute.
    FileBuilder b(1, 480, int(names.size()) + 1);
    b.Tempo(0, 0, 600000);
    for (int t = 1; t <= names.size(); ++t) {
        b.Name(t, names[t - 1]);
        // An empty withNotes gives every track its note; otherwise a false entry leaves that track
        // with only its name.
        if (withNotes.empty() || withNotes[std::size_t(t - 1)])
            b.Note(t, names[t - 1].contains(QStringLiteral("Drum")) ? 10 : 1, 0, 480, 60 + t);
    }
    return b.Build();
}

TEST(MidiQuickImport, KindsTuningsAndChannelsFromTheNames)
{
    struct Case {
        const char* what;
        QStringList names;
        bool twoChannels;
        std::vector<TrackWant> want;
    };
    // Lead takes channel 1, Drums 10 and Bass 2; with two channels each melodic track takes a
    // pair, 1/2 and 3/4, while drums keep 10/10. 'Bass Drum' sends its note on channel 10 yet is a
    // bass, and 'Batterie' sends on channel 1 yet is percussion, so the names decide. The banjo
    // gets five strings tuned 62 59 55 50 67.
    const Case cases[] = {
        {"Lead, Drums, Bass", {"Lead", "Drums", "Bass"}, false,
         {{"Lead", false, 6, kGuitar, 1, 1}, {"Drums", true, 6, kDrums, 10, 10}, {"Bass", false, 4, kBass, 2, 2}}},
        {"two channels", {"Lead", "Drums", "Bass"}, true,
         {{"Lead", false, 6, kGuitar, 1, 2}, {"Drums", true, 6, kDrums, 10, 10}, {"Bass", false, 4, kBass, 3, 4}}},
        {"a bass made from track 1 keeps its channels while searching", {"Bass", "Lead"}, false,
         {{"Bass", false, 4, kBass, 3, 3}, {"Lead", false, 6, kGuitar, 1, 1}}},
        {"Bass Drum is a bass", {"Bass Drum"}, false, {{"Bass Drum", false, 4, kBass, 3, 3}}},
        {"percussion names", {"percussion kit", "Batterie"}, false,
         {{"percussion kit", true, 6, kDrums, 10, 10}, {"Batterie", true, 6, kDrums, 10, 10}}},
        {"banjo", {"Banjo"}, false, {{"Banjo", false, 5, {62, 59, 55, 50, 67}, 3, 3}}},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        MidiFixture f(NamedTracks(c.names), QStringLiteral("quick.mid"));
        rig.import.FileName = f.Path();
        // TwoChannels gives each melodic track a second channel for its effects.
        rig.import.TwoChannels = c.twoChannels;
        // Quick import works from the entries that LoadMidiTrackList fills, so the list is loaded
        // first.
        ASSERT_TRUE(rig.import.LoadMidiTrackList()) << c.what;
        ASSERT_TRUE(rig.import.QuickImportInto(*rig.song)) << c.what;
        ExpectTracks(*rig.song, c.want, c.what);
        // Tempo 100 comes from the file's 600000, the title Quick from the file name quick.mid,
        // and the cursor is left on track 1.
        EXPECT_EQ(rig.song->Tempo, 100) << c.what;
        EXPECT_EQ(rig.song->Informations->Title, QStringLiteral("Quick")) << c.what;
        EXPECT_EQ(rig.song->Cursor.TrackNo, 1) << c.what;
        // Each song track must hold its one note.
        for (int t = 1; t <= rig.song->TrackCount; ++t)
            EXPECT_EQ(Onsets(*rig.song, t).size(), 1u) << c.what << " track " << t;
    }
}

TEST(MidiQuickImport, EntriesWithoutNotesLeaveNoTrack)
{
    struct Case {
        const char* what;
        std::vector<bool> notes;
        QStringList want;
    };
    // A track with only a name makes no song track; when no entry has notes the song still ends
    // with one track, here named C.
    const Case cases[] = {
        {"middle one empty", {true, false, true}, {"A", "C"}},
        {"first one empty", {false, true, true}, {"B", "C"}},
        {"none has notes", {false, false, false}, {"C"}},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        MidiFixture f(NamedTracks({"A", "B", "C"}, c.notes));
        rig.import.FileName = f.Path();
        ASSERT_TRUE(rig.import.LoadMidiTrackList());
        ASSERT_TRUE(rig.import.QuickImportInto(*rig.song));
        QStringList names;
        for (const cPiste* t = rig.song->FirstTrack; t; t = t->Next)
            names << t->Name;
        EXPECT_EQ(names, c.want) << c.what;
    }
}

TEST(MidiQuickImport, OnlyCheckedEntries)
{
    ImportRig rig;
    MidiFixture f(NamedTracks({"A", "B", "C"}));
    rig.import.FileName = f.Path();
    ASSERT_TRUE(rig.import.LoadMidiTrackList());
    // Unchecking the first entry leaves B and C as tracks 1 and 2.
    rig.import.Entries[0].Checked = false;
    ASSERT_TRUE(rig.import.QuickImportInto(*rig.song));
    ASSERT_EQ(rig.song->TrackCount, 2);
    EXPECT_EQ(rig.song->TrackAt(1)->Name, QStringLiteral("B"));
    EXPECT_EQ(rig.song->TrackAt(2)->Name, QStringLiteral("C"));

    // With nothing checked quick import returns false and shows one box asking for a check.
    rig.import.CheckAll(false);
    EXPECT_FALSE(rig.import.QuickImportInto(*rig.song));
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, QStringLiteral("Please check at least one track."));
}

// ---------------------------------------------------------------------------------------------

TEST(MidiRoundTrip, ExportedSongImportsBackOnItsGrid)
{
    ImportRig rig;
    EngineRig engine;
    // Three bars and two tracks, filled with Fill, AddBeat and Put, which sets a string and a fret
    // on a beat.
    auto song = MakeSong(3, 2);
    // Track 1: a melody with a chord and a dotted note; track 2: eighths.
    cMesurePiste& a = *song->CellAt(1, 1);
    Fill(a, {DurQuarter, DurEighth, DurEighth, DurHalf});
    // With guitar tuning these give 64 (string 1 open), 62 (string 2 fret 3), 57 (string 3 fret
    // 2), and the chord 69, 64, 59, as the expected layout reads.
    Put(*a.Beat(1), 1, 0);
    Put(*a.Beat(2), 2, 3);
    Put(*a.Beat(3), 3, 2);
    Put(*a.Beat(4), 1, 5);
    Put(*a.Beat(4), 2, 5);
    Put(*a.Beat(4), 3, 4);
    cMesurePiste& b = *song->CellAt(2, 1);
    // The dotted half, 1440 ticks, plus a quarter fills bar 2; string 4 fret 2 is 52, string 1
    // fret 7 is 71.
    AddBeat(b, DurHalf, true);
    AddBeat(b, DurQuarter);
    Put(*b.Beat(1), 4, 2);
    Put(*b.Beat(2), 1, 7);
    // Bar 3 of track 1 is a whole beat with no note put, so it is a rest.
    Fill(*song->CellAt(3, 1), {DurWhole});
    for (int bar = 1; bar <= 3; ++bar) {
        cMesurePiste& c = *song->CellAt(bar, 2);
        // Eight eighths a bar; k = 1 to 8 gives strings 2 to 6, then 1, 2 and 3, each at fret k.
        for (int k = 1; k <= 8; ++k)
            Put(AddBeat(c, DurEighth), 1 + k % 6, k);
    }
    // The engine exports the song to MIDI bytes, which are then quick-imported into the rig's
    // song.
    const QByteArray bytes = RenderMidiFile(*engine.engine, *song);

    MidiFixture f(bytes);
    rig.import.FileName = f.Path();
    ASSERT_TRUE(rig.import.LoadMidiTrackList());
    ASSERT_EQ(rig.import.Entries.size(), 2u);
    ASSERT_TRUE(rig.import.QuickImportInto(*rig.song));
    ASSERT_EQ(rig.song->TrackCount, 2);
    EXPECT_EQ(rig.song->BarCount, 3);
    for (int t = 1; t <= 2; ++t)
        EXPECT_EQ(Onsets(*rig.song, t), Onsets(*song, t)) << "track " << t;
    // section keeps the pieces 0 and 1 between ' | ', so only bars 1 and 2 of track 1 are compared
    // as layout.
    EXPECT_EQ(Layout(*rig.song, 1).section(QStringLiteral(" | "), 0, 1),
              QStringLiteral("N480[64] N240[62] N240[57] N960[59,64,69] | N1440[52] N480[71]"));
}

} // namespace

namespace {

TEST(MidiImportTracks, FingeringPlacesNotesOnStringsTheyFit)
{
    ImportRig rig;
    // C4 and a chord E2 B3 G#4 held over the bar line (its ties follow the chosen strings).
    rig.Import(NotesFile({{0, 480, 60}, {480, 2400, 40}, {480, 2400, 59}, {480, 2400, 68}}));
    const cMesurePiste& bar1 = *rig.song->CellAt(1, 1);
    // The C4 leans towards the chord after it: string 3, fret 5.
    const cAccord& c4 = *bar1.Beat(1);
    ASSERT_EQ(c4.Note(3)->Type, NoteNormal);
    EXPECT_EQ(c4.Note(3)->Fret, 5);
    // Every sounding note of track 1, in each bar, must lie at fret 24 or below.
    for (const cMesurePiste* cell = &bar1; cell; cell = cell->NextInTrack)
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next)
            for (int s = 1; s <= b->NoteCount; ++s)
                if (b->Note(s)->Type != NoteNone) {
                    EXPECT_LE(b->Note(s)->Fret, 24) << "bar " << cell->Mesure->Number << " string " << s;
                }
    EXPECT_EQ(Layout(*rig.song, 1), QStringLiteral("N480[60] N1440[40,59,68] | N960[~40,~59,~68] R960"));
    const cAccord& chord = *bar1.Beat(2);
    const cAccord& tie = *rig.song->CellAt(2, 1)->FirstBeat;
    // A string plays in the chord exactly when it holds a tie in bar 2, so the ties stay on the
    // strings the chord chose.
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(chord.Note(s)->Type == NoteNormal, tie.Note(s)->Type == NoteTie) << s;
}

} // namespace

namespace {

// Cells whose beats do not add up to their bar's ticks, as "bar b track t: total/bar".
QStringList CellsOffTheirBars(const cPartition& song)
{
    // Sums each cell's beat ticks and compares them exactly with its bar's Duration; t counts the
    // cell's place in the bar, that is its track.
    QStringList off;
    for (const cMesure* bar = song.FirstBar; bar; bar = bar->Next) {
        int t = 1;
        for (const cMesurePiste* cell = bar->FirstCell; cell; cell = cell->NextInBar, ++t) {
            double total = 0;
            for (const cAccord* b = cell->FirstBeat; b; b = b->Next)
                total += b->Ticks;
            if (total != bar->Duration)
                off << QStringLiteral("bar %1 track %2: %3/%4").arg(bar->Number).arg(t).arg(total).arg(bar->Duration);
        }
    }
    return off;
}

// Reads exported bytes back and rescales each note-on tick to 480 a quarter, e.g. tick 192 at
// division 96 becomes 960, then sorts by tick and key so the list compares directly with Onsets of
// a song.
std::vector<std::pair<double, int>> OnsetsOfFile(const QByteArray& bytes, int track)
{
    SmfFile f;
    EXPECT_EQ(ReadSmf(bytes, f), SmfError::None);
    std::vector<std::pair<double, int>> out;
    // track indexes the file's tracks as TracksOf returns them.
    for (const FileEvent& e : NoteOns(TracksOf(f)[std::size_t(track)]))
        out.emplace_back(double(e.tick) * 480 / f.Division, e.d1);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MidiImportBars, UnevenTimingFillsEveryBarExactly)
{
    ImportRig rig;
    // QuickImport returns the number of song tracks made; the uneven band gives 6.
    ASSERT_EQ(rig.QuickImport(UnevenBand()), 6);
    // No bar after the file's hundredth, and every cell holds its bar's ticks exactly.
    EXPECT_EQ(rig.song->BarCount, 100);
    EXPECT_EQ(CellsOffTheirBars(*rig.song), QStringList());
    // The loosely struck chords of the second track stay on their first and third beats.
    const auto chords = Onsets(*rig.song, 2);
    EXPECT_EQ(chords.size(), 600u);
    // fmod(at, 960) == 0 puts every chord on a multiple of 960, beat 1 or 3 of a 1920-tick bar.
    for (const auto& [at, pitch] : chords)
        EXPECT_EQ(std::fmod(at, 960), 0) << at << " " << pitch;
    // None of the file's notes may be left out.
    EXPECT_EQ(rig.import.DroppedNotes, 0);
}

TEST(MidiImportBars, GapsThatMatchATupletByChance)
{
    struct Case {
        const char* what;
        QByteArray file;
        std::vector<std::pair<double, int>> want;
        int bars;
    };
    // In the first case 1755 comes back as 1740 and the chord's 1915 as 1920, so the song needs 2
    // bars. In the second 483 goes to 480 and 579 to 600, and everything fits one 1920-tick bar,
    // ending with the half note at 960.
    const Case cases[] = {
        // 160 ticks from a late note to a chord a little before the bar line: no triplet, the
        // chord stays on the downbeat (it ended at 1900 as a 64th triplet tied over the line).
        {"eighth triplet before a downbeat", NotesFile({{1755, 150, 60}, {1915, 480, 64}, {1915, 480, 67}}),
         {{1740, 60}, {1920, 64}, {1920, 67}}, 2},
        // 96 ticks (a 16th quintuplet) between two late notes, then notes on the beats.
        {"quintuplet among sixteenths", NotesFile({{483, 90, 62}, {579, 100, 64}, {720, 240, 65}, {960, 960, 67}}),
         {{480, 62}, {600, 64}, {720, 65}, {960, 67}}, 1},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        rig.Import(c.file);
        EXPECT_EQ(Onsets(*rig.song, 1), c.want) << c.what;
        EXPECT_EQ(CellsOffTheirBars(*rig.song), QStringList()) << c.what;
        EXPECT_EQ(rig.song->BarCount, c.bars) << c.what;
    }
}

TEST(MidiImportBars, ATrackThatEndsEarlyIsCompletedWithRests)
{
    // The lead ends in bar 1, the bass goes on to bar 3: the bars added for the bass hold rests
    // in the lead's track too.
    FileBuilder b(1, 480, 3);
    b.Name(1, QStringLiteral("Lead")).Name(2, QStringLiteral("Bass"));
    b.Note(1, 1, 0, 480, 64);
    // The bass's ten quarters end at 4800 ticks, inside bar 3, which runs from 3840 to 5760.
    for (int k = 0; k < 10; ++k)
        b.Note(2, 2, uint64_t(k) * 480, 480, 40);
    ImportRig rig;
    ASSERT_EQ(rig.QuickImport(b.Build()), 2);
    EXPECT_EQ(rig.song->BarCount, 3);
    EXPECT_EQ(CellsOffTheirBars(*rig.song), QStringList());
    EXPECT_EQ(Layout(*rig.song, 1), QStringLiteral("N480[64] R960 R480 | R1920 | R1920"));
}

TEST(MidiImportBars, GeneratedFilesFillTheirBarsAndAccountForEveryNote)
{
    // Two tracks of loose chords on every kind of step (exact triplets and quintuplets of the
    // file's division, sixteenths and eighths a few ticks off), at divisions that do and do not
    // divide 480, in several time signatures and on every pair of grids: every cell holds its
    // bar's ticks, and every note of the file is either in the song or counted as left out.
    std::mt19937 random(7);
    const int divisions[] = {96, 100, 120, 192, 384, 480, 960, 1000};
    const int signatures[][2] = {{4, 2}, {3, 2}, {6, 3}, {7, 3}, {5, 2}, {2, 1}, {9, 3}, {5, 4}, {7, 4}};
    for (int file = 0; file < 120; ++file) {
        const int division = divisions[random() % 8];
        FileBuilder b(1, division, 3);
        // Signatures are numerator and power of two; one file in three adds a second signature 4
        // to 15 quarters in.
        const auto& first = signatures[random() % 9];
        b.Signature(0, 0, first[0], first[1]);
        if (random() % 3 == 0) {
            const auto& later = signatures[random() % 9];
            b.Signature(0, uint64_t(division) * (4 + random() % 12), later[0], later[1]);
        }
        int notes = 0;
        for (int t = 1; t <= 2; ++t) {
            // Each track starts somewhere inside its first quarter.
            uint64_t at = random() % uint64_t(division);
            for (int k = 20 + int(random() % 80); k > 0; --k) {
                uint64_t step = 0;
                // The six kinds of step: a third and two thirds of a quarter, a fifth, a sixteenth
                // give or take 3 ticks, and in the two remaining cases an eighth give or take 20.
                switch (random() % 6) {
                case 0: step = uint64_t(division) / 3; break;
                case 1: step = uint64_t(division) * 2 / 3; break;
                case 2: step = uint64_t(division) / 5; break;
                case 3: step = uint64_t(division) / 4 + random() % 7 - 3; break;
                default: step = uint64_t(division) / 2 + random() % 41 - 20; break;
                }
                // The step is kept at least 1 tick long.
                step = std::max<uint64_t>(step, 1);
                // Each step strikes 1 to 3 notes, each up to 2 ticks late and lasting 1 to 3
                // steps, with keys from 45 to 74; notes counts every one written.
                for (int c = 1 + int(random() % 3); c > 0; --c, ++notes)
                    b.Note(t, t, at + random() % 3, step * (1 + random() % 3), 45 + int(random() % 30));
                at += step;
            }
        }
        ImportRig rig;
        // Both grids are drawn from the first four values of GridTicks, and the message names them
        // for a failing file.
        rig.import.PositionGrid = cMidiImport::GridTicks[random() % 4];
        rig.import.DurationGrid = cMidiImport::GridTicks[random() % 4];
        const QString what = QStringLiteral("file %1: division %2, grids %3 and %4")
                                 .arg(file)
                                 .arg(division)
                                 .arg(rig.import.PositionGrid)
                                 .arg(rig.import.DurationGrid);
        ASSERT_EQ(rig.QuickImport(b.Build()), 2) << what.toStdString();
        EXPECT_EQ(CellsOffTheirBars(*rig.song), QStringList()) << what.toStdString();
        const std::size_t kept = Onsets(*rig.song, 1).size() + Onsets(*rig.song, 2).size();
        // The notes kept plus DroppedNotes must equal the notes written, so every note is
        // accounted for.
        EXPECT_EQ(int(kept) + rig.import.DroppedNotes, notes) << what.toStdString();
    }
}

TEST(MidiImportBars, TupletsOfTheFileKeepTheirPlaces)
{
    // Exact triplets and a lone quintuplet group's notes among plain values: bars filled exactly,
    // every start where the file has it.
    ImportRig rig;
    // 0, 160 and 320 are triplet eighths; 480 and 520 are a 40-tick 32nd triplet note and the rest
    // of the beat; 2496 and 2592 are 96 apart, a 16th quintuplet slot; 2592 + 1248 = 3840 closes
    // bar 2.
    rig.Import(NotesFile({{0, 160, 60}, {160, 160, 62}, {320, 160, 64}, {480, 40, 65}, {520, 400, 67},
                          {1680, 320, 69}, {2000, 80, 71}, {2080, 400, 72}, {2496, 96, 74}, {2592, 1248, 76}}));
    EXPECT_EQ(CellsOffTheirBars(*rig.song), QStringList());
    EXPECT_EQ(Onsets(*rig.song, 1), (std::vector<std::pair<double, int>>{{0, 60},
                                                                        {160, 62},
                                                                        {320, 64},
                                                                        {480, 65},
                                                                        {520, 67},
                                                                        {1680, 69},
                                                                        {2000, 71},
                                                                        {2080, 72},
                                                                        {2496, 74},
                                                                        {2592, 76}}));
}

TEST(MidiRoundTrip, ImportExportImportGivesTheSameNotes)
{
    // The uneven band and the files of a notation encoder.
    std::vector<std::pair<QString, QByteArray>> files{{QStringLiteral("uneven band"), UnevenBand()}};
    for (const char* name : {"band.mid", "keys.mid", "meter_tempo.mid", "repeats.mid", "triplets.mid"}) {
        QFile f(QStringLiteral(LB_SOURCE_DIR "/tests/midi/fixtures/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        files.emplace_back(QLatin1String(name), f.readAll());
    }
    // Each file is quick-imported, exported and quick-imported again; the second import must give
    // the same track and bar counts, and for every track both the exported note-ons and the
    // reimported onsets must equal the first import's.
    for (const auto& [what, bytes] : files) {
        ImportRig rig;
        const int tracks = rig.QuickImport(bytes);
        EngineRig engine;
        const QByteArray exported = RenderMidiFile(*engine.engine, *rig.song);
        ImportRig again;
        ASSERT_EQ(again.QuickImport(exported), tracks) << what.toStdString();
        EXPECT_EQ(again.song->BarCount, rig.song->BarCount) << what.toStdString();
        for (int t = 1; t <= tracks; ++t) {
            const auto first = Onsets(*rig.song, t);
            EXPECT_FALSE(first.empty()) << what.toStdString() << " track " << t;
            // The export plays what the song holds, and that comes back.
            EXPECT_EQ(OnsetsOfFile(exported, t), first) << what.toStdString() << " track " << t;
            EXPECT_EQ(Onsets(*again.song, t), first) << what.toStdString() << " track " << t;
        }
    }
}

// A tuplet group with rests in it: each rest is a slot of its group, written as a rest of the
// slot's value, at the bar's start, after a note's end, between two notes and at the group's end;
// every note keeps its tick, and the song exported and imported again comes back as it is. And
// note ends that find no sounding note of their pitch.
struct TupletRestCase {
    // The parameter's name, which also names its test instance.
    std::string name;
    QByteArray file;
    QString want;       // the imported track (Layout)
    int dropped = 0;    // notes left out for want of a string
};

// gtest prints a failing parameter by its name through this instead of dumping its bytes.
void PrintTo(const TupletRestCase& c, std::ostream* os)
{
    *os << c.name;
}

// A file of one track, "Lead", in a time signature at 480 ticks a quarter, to be filled.
FileBuilder LeadTrack(int numerator, int power)
{
    // Returned by value so each case adds its own notes before calling Build.
    FileBuilder b(1, 480, 2);
    b.Signature(0, 0, numerator, power).Name(1, QStringLiteral("Lead"));
    return b;
}

// Its notes: (tick, length, key).
QByteArray TimedNotes(int numerator, int power, std::initializer_list<N> notes)
{
    FileBuilder b = LeadTrack(numerator, power);
    for (const N& n : notes)
        b.Note(1, 1, n.tick, n.length, n.key, n.velocity);
    return b.Build();
}

std::vector<TupletRestCase> TupletRestCases()
{
    // Each 480-tick beat splits into three 160-tick slots: notes on slots 1 and 3, a rest on slot
    // 2.
    std::vector<TupletRestCase> cases;
    {
        // On every beat a triplet eighth, a triplet-eighth rest and a triplet eighth.
        FileBuilder b = LeadTrack(4, 2);
        QStringList want;
        for (uint64_t beat = 0; beat < 4; ++beat) {
            b.Note(1, 1, beat * 480, 160, 64).Note(1, 1, beat * 480 + 320, 160, 67);
            want << QStringLiteral("N160[64] R160 N160[67]");
        }
        cases.push_back({"Shuffle", b.Build(), want.join(QLatin1Char(' '))});
    }
    // Beat 3 starts at 960 and its first note comes at 1120, so the first 160-tick slot is a rest.
    cases.push_back({"RestFirstOnBeatThree",
                     TimedNotes(4, 2, {{0, 960, 60}, {1120, 160, 62}, {1280, 160, 64}, {1440, 480, 65}}),
                     QStringLiteral("N960[60] R160 N160[62] N160[64] N480[65]")});
    // 800 is 480 + 320, so the beat's first two slots are rests.
    cases.push_back({"RestRestNoteOnBeatTwo", TimedNotes(4, 2, {{0, 480, 60}, {800, 160, 62}, {960, 960, 64}}),
                     QStringLiteral("N480[60] R160 R160 N160[62] N960[64]")});
    // The third slot of beat 1, 320 to 480, is empty.
    cases.push_back({"NoteNoteRestOnBeatOne", TimedNotes(4, 2, {{0, 160, 60}, {160, 160, 62}, {480, 1440, 64}}),
                     QStringLiteral("N160[60] N160[62] R160 N1440[64]")});
    // The note at 640 = 480 + 160 leaves the first slot of beat 2 empty.
    cases.push_back({"RestFirstOnBeatTwo",
                     TimedNotes(4, 2, {{0, 480, 60}, {640, 160, 62}, {800, 160, 64}, {960, 480, 65}, {1440, 480, 67}}),
                     QStringLiteral("N480[60] R160 N160[62] N160[64] N480[65] N480[67]")});
    // Sextuplet sixteenths are 80 ticks: beat 2 holds notes on slots 2, 3, 5 and 6 (560, 640, 800,
    // 880) and rests on 1 and 4.
    cases.push_back({"SextupletOfSixteenthsWithRestsOnItsFirstAndFourthSlots",
                     TimedNotes(4, 2, {{0, 480, 60}, {560, 80, 62}, {640, 80, 64}, {800, 80, 65}, {880, 80, 67},
                                       {960, 960, 69}}),
                     QStringLiteral("N480[60] R80 N80[62] N80[64] R80 N80[65] N80[67] N960[69]")});
    // Power 2 makes this 2/4, a 960-tick bar; the eighth from 240 to 480 splits into five 48-tick
    // slots, of which 240 and 288 are empty.
    cases.push_back({"QuintupletOfThirtySecondsAfterTwoRests",
                     TimedNotes(2, 2, {{0, 240, 60}, {336, 48, 62}, {384, 48, 64}, {432, 48, 65}, {480, 480, 67}}),
                     QStringLiteral("N240[60] R48 R48 N48[62] N48[64] N48[65] N480[67]")});
    // A cello's quintuplet whose first two notes lie below the guitar: they are left out, and
    // the group keeps their slots as rests.
    cases.push_back({"QuintupletWhoseFirstTwoNotesNoStringSounds",
                     TimedNotes(2, 2, {{0, 480, 45}, {480, 96, 36}, {576, 96, 38}, {672, 96, 41}, {768, 96, 43},
                                       {864, 96, 45}}),
                     QStringLiteral("N480[45] R96 R96 N96[41] N96[43] N96[45]"), 2});
    // A group's last slots as rests at the song's end, and the half-note triplet rest after a
    // whole-note triplet that fills a bar of 4/4 with it.
    cases.push_back({"NoteRestRestAtTheSongsEnd",
                     TimedNotes(4, 2, {{0, 480, 60}, {480, 480, 62}, {960, 480, 64}, {1440, 160, 65}}),
                     QStringLiteral("N480[60] N480[62] N480[64] N160[65] R160 R160")});
    // 1280 is 3840 / 3, a whole-note triplet over two bars' worth; the 640 rest, a half-note
    // triplet, closes bar 1 at 1920.
    cases.push_back({"WholeNoteTripletThenAHalfNoteTripletRest",
                     TimedNotes(4, 2, {{0, 1280, 60}, {1920, 1920, 62}}), QStringLiteral("N1280[60] R640 | N1920[62]")});
    {
        // A passage a triplet eighth after the bar lines, bar after bar.
        FileBuilder b = LeadTrack(3, 2);
        QStringList want;
        for (uint64_t bar = 0; bar < 3; ++bar) {
            // A 3/4 bar is 1440 ticks; each bar's notes start 160, 320 and 480 after its line and
            // fill it: 160 + 160 + 160 + 960 = 1440.
            const uint64_t s = bar * 1440;
            b.Note(1, 1, s + 160, 160, 60).Note(1, 1, s + 320, 160, 62).Note(1, 1, s + 480, 960, 64);
            want << QStringLiteral("R160 N160[60] N160[62] N960[64]");
        }
        cases.push_back({"PassageATripletEighthAfterTheBarLines", b.Build(), want.join(QStringLiteral(" | "))});
    }
    {
        // A zero-length G5 written as its end before its start: the end finds no G5 still
        // sounding (the one of bar 1 ended at 480) and changes nothing; the grace lasts its beat.
        FileBuilder b = LeadTrack(4, 2);
        b.Note(1, 1, 0, 480, 79).Note(1, 1, 480, 480, 72).Note(1, 1, 960, 480, 74).Note(1, 1, 1440, 480, 76);
        // 0x80 is a note-off and 0x90 a note-on on channel 1; at 1920 the note-off for 79 is sent
        // before its note-on.
        b.Event(1, 1920, 0x80, 79).Event(1, 1920, 0x90, 79, 100).Event(1, 1920, 0x90, 77, 100);
        b.Event(1, 2400, 0x80, 77).Note(1, 1, 2400, 480, 74).Note(1, 1, 2880, 960, 72);
        cases.push_back({"AStrayEndLeavesANoteThatHasEndedAsItWas", b.Build(),
                         QStringLiteral("N480[79] N480[72] N480[74] N480[76] | N480[77,79] N480[74] N960[72]")});
    }
    {
        // An end at the current beat's start ends the note of the beat before.
        FileBuilder b = LeadTrack(4, 2);
        // At 480 the note-on for 62 comes before the note-off for 60; the end still closes the 60
        // that began on the beat before.
        b.Event(1, 0, 0x90, 60, 100).Event(1, 480, 0x90, 62, 100).Event(1, 480, 0x80, 60);
        b.Event(1, 960, 0x80, 62).Note(1, 1, 960, 960, 64);
        cases.push_back({"AnEndAtABeatsStartEndsTheNoteOfTheBeatBefore", b.Build(),
                         QStringLiteral("N480[60] N480[62] N960[64]")});
    }
    return cases;
}

// A parameterized suite with no shared setup; each TupletRestCase becomes one instance.
class MidiImportTupletRests : public testing::TestWithParam<TupletRestCase> {};

TEST_P(MidiImportTupletRests, EveryNoteKeepsItsTickAndTheSongComesBack)
{
    const TupletRestCase& c = GetParam();
    ImportRig rig;
    // Each file has one track with notes, so quick import must make exactly one.
    ASSERT_EQ(rig.QuickImport(c.file), 1);
    EXPECT_EQ(Layout(*rig.song, 1), c.want);
    EXPECT_EQ(rig.import.DroppedNotes, c.dropped);
    EXPECT_EQ(CellsOffTheirBars(*rig.song), QStringList());
    // Its own export comes back as it is, with nothing more left out.
    EngineRig engine;
    ImportRig again;
    // The imported song is exported and quick-imported again; its layout must come back unchanged
    // and nothing further may be left out.
    ASSERT_EQ(again.QuickImport(RenderMidiFile(*engine.engine, *rig.song)), 1);
    EXPECT_EQ(Layout(*again.song, 1), c.want);
    EXPECT_EQ(again.import.DroppedNotes, 0);
}

// Names each instance after its case; gtest accepts only letters, digits and underscores in these
// names.
INSTANTIATE_TEST_SUITE_P(Import, MidiImportTupletRests, testing::ValuesIn(TupletRestCases()),
                         [](const testing::TestParamInfo<TupletRestCase>& info) { return info.param.name; });

TEST(MidiImportDropped, NotesNoStringCarriesAreCountedAndTold)
{
    struct Case {
        const char* what;
        QByteArray file;
        int dropped;
    };
    // 38 lies below the guitar's lowest string, 40, so four of the five notes go and 45 stays.
    // Eight notes at once lose two on six strings. In the rounded case four starts at 0 and three
    // at 15 meet on one beat, seven for six strings, so one goes. 40 and 88 both fit, 88 being
    // fret 24 on string 1.
    const Case cases[] = {
        {"a D2 bass line below the guitar",
         NotesFile({{0, 480, 38}, {480, 480, 38}, {960, 480, 45}, {1440, 480, 38}, {1920, 480, 38}}), 4},
        {"above every string's reach", NotesFile({{0, 480, 94}, {480, 480, 95}, {960, 480, 100}}), 2},
        {"eight at once on six strings",
         NotesFile({{0, 480, 40}, {0, 480, 45}, {0, 480, 50}, {0, 480, 55}, {0, 480, 59}, {0, 480, 64}, {0, 480, 69},
                    {0, 480, 71}}),
         2},
        {"starts rounded onto one beat",
         NotesFile({{0, 480, 40}, {0, 480, 45}, {0, 480, 50}, {0, 480, 55}, {15, 465, 59}, {15, 465, 64},
                    {15, 465, 69}}),
         1},
        {"nothing left out", NotesFile({{0, 480, 40}, {480, 480, 88}}), 0},
    };
    for (const Case& c : cases) {
        ImportRig rig;
        rig.QuickImport(c.file);
        EXPECT_EQ(rig.import.DroppedNotes, c.dropped) << c.what;
        std::vector<QString> texts;
        for (const MessageBoxRequest& r : rig.boxes.Shown())
            texts.push_back(r.text);
        // No box when nothing is dropped; otherwise exactly one, carrying the count.
        if (c.dropped == 0)
            EXPECT_TRUE(texts.empty()) << c.what;
        else
            EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("%1 note(s) could not be placed on any string and "
                                                                  "were removed.")
                                                       .arg(c.dropped)}))
                << c.what;
    }

    // Step 3 tells it too.
    ImportRig rig;
    // One 38 below the strings and one 60: the checked-tracks import reports the dropped note too,
    // as a warning.
    rig.fixture = std::make_unique<MidiFixture>(NotesFile({{0, 480, 38}, {480, 480, 60}}));
    rig.import.FileName = rig.fixture->Path();
    ASSERT_TRUE(rig.import.LoadMidiTrackList());
    ASSERT_TRUE(rig.import.ImportChecked(*rig.song));
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, QStringLiteral("1 note(s) could not be placed on any string and were removed."));
    EXPECT_EQ(rig.boxes.Shown()[0].icon, MI_Warning);
}

TEST(MidiQuickImport, DrumsOnChannelTenAreAPercussionTrack)
{
    FileBuilder b(1, 480, 7);
    // Track 2 has no name and becomes 'Track 2'; track 3's own name 'Track 4' is kept as written.
    b.Name(1, QStringLiteral("Lead")).Name(3, QStringLiteral("Track 4")).Name(4, QStringLiteral("Bass Drum"));
    b.Name(5, QStringLiteral("Keys")).Name(6, QStringLiteral("Organ"));
    b.Note(1, 1, 0, 480, 64);
    for (int k = 0; k < 4; ++k) {
        b.Note(2, 10, uint64_t(k) * 480, 240, k % 2 ? 38 : 36);   // no name at all
        b.Note(3, 10, uint64_t(k) * 480, 120, 42);                // a name that says nothing
        b.Note(4, 10, uint64_t(k) * 480, 480, 40);                // the name still wins: a bass
        b.Note(5, k == 3 ? 1 : 10, uint64_t(k) * 480, 480, 60);   // not all on channel 10
    }
    b.Event(6, 0, 0xB9, 7, 100).Note(6, 1, 0, 480, 60);           // a controller on 10, notes on 1
    ImportRig rig;
    // Six tracks with notes give six song tracks; track 0 holds nothing.
    ASSERT_EQ(rig.QuickImport(b.Build()), 6);
    // The melodic tracks take channels 1, 2, 3 and 4 in order, and the two drum tracks 10.
    ExpectTracks(*rig.song,
                 {{"Lead", false, 6, kGuitar, 1, 1},
                  {"Track 2", true, 6, kDrums, 10, 10},
                  {"Track 4", true, 6, kDrums, 10, 10},
                  {"Bass Drum", false, 4, kBass, 2, 2},
                  {"Keys", false, 6, kGuitar, 3, 3},
                  {"Organ", false, 6, kGuitar, 4, 4}},
                 "channel 10");
    EXPECT_EQ(Onsets(*rig.song, 2), (std::vector<std::pair<double, int>>{{0, 36}, {480, 38}, {960, 36}, {1440, 38}}));
    EXPECT_EQ(Onsets(*rig.song, 3), (std::vector<std::pair<double, int>>{{0, 42}, {480, 42}, {960, 42}, {1440, 42}}));

    // Format 0: the channel-10 entry.
    FileBuilder zero(0, 480, 1);
    // One format 0 track with notes on channels 1 and 10 splits into two entries named by channel,
    // and the channel-10 one becomes percussion.
    zero.Note(0, 1, 0, 480, 60).Note(0, 10, 0, 240, 36).Note(0, 10, 240, 240, 42);
    ImportRig rig0;
    ASSERT_EQ(rig0.QuickImport(zero.Build()), 2);
    ExpectTracks(*rig0.song, {{"Track 1", false, 6, kGuitar, 1, 1}, {"Track 10", true, 6, kDrums, 10, 10}}, "format 0");
    EXPECT_EQ(Onsets(*rig0.song, 2), (std::vector<std::pair<double, int>>{{0, 36}, {240, 42}}));
}

TEST(MidiQuickImport, BanjoChordKeepsItsFivePitches)
{
    // Three tops over the same four lower keys 50, 55, 59 and 62.
    for (int top : {72, 69, 67}) {
        FileBuilder b(1, 480, 2);
        b.Name(1, QStringLiteral("Banjo"));
        for (int key : {50, 55, 59, 62, top})
            b.Note(1, 1, 0, 960, key);
        ImportRig rig;
        ASSERT_EQ(rig.QuickImport(b.Build()), 1);
        // The name Banjo alone must make the track a banjo.
        ASSERT_TRUE(rig.song->FirstTrack->Banjo);
        EXPECT_EQ(Onsets(*rig.song, 1), (std::vector<std::pair<double, int>>{{0, 50}, {0, 55}, {0, 59}, {0, 62}, {0, top}}))
            << top;
        EXPECT_EQ(rig.import.DroppedNotes, 0) << top;
        // The export plays the same pitches.
        EngineRig engine;
        // The export's note-ons, rescaled to 480 a quarter, must equal the song's onsets.
        EXPECT_EQ(OnsetsOfFile(RenderMidiFile(*engine.engine, *rig.song), 1), Onsets(*rig.song, 1)) << top;
    }
}

// A banjo chord, its notes in any order: each note lands on a string that sounds it, and a
// pitch that no string of the banjo can sound is left out and counted, never written as
// something else.
struct BanjoChordCase {
    const char* name;
    std::vector<int> keys;   // in the order the file sends them
    std::vector<int> kept;   // the pitches in the song, low to high
    int dropped;
};

class MidiBanjoChord : public ::testing::TestWithParam<BanjoChordCase> {};

TEST_P(MidiBanjoChord, EveryNoteOnAStringThatSoundsIt)
{
    const BanjoChordCase& c = GetParam();
    FileBuilder b(1, 480, 2);
    // Program 105 on channel 1 at tick 0, then the case's keys in its order, all starting at 0 and
    // lasting 960.
    b.Name(1, QStringLiteral("Banjo")).Event(1, 0, 0xC0, 105);
    for (int key : c.keys)
        b.Note(1, 1, 0, 960, key);
    ImportRig rig;
    ASSERT_EQ(rig.QuickImport(b.Build()), 1);
    const cPiste& track = *rig.song->FirstTrack;
    ASSERT_TRUE(track.Banjo);
    std::vector<std::pair<double, int>> expected;
    for (int key : c.kept)
        expected.emplace_back(0, key);
    EXPECT_EQ(Onsets(*rig.song, 1), expected);
    EXPECT_EQ(rig.import.DroppedNotes, c.dropped);
    for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack)
        for (const cAccord* beat = cell->FirstBeat; beat; beat = beat->Next)
            for (int s = 1; s <= beat->NoteCount; ++s)
                if (beat->Note(s)->Type == NoteNormal) {
                    // HasFret must confirm each placed note's fret on its string within
                    // FingeringHighestFret.
                    EXPECT_TRUE(track.HasFret(s, beat->Note(s)->Fret, FingeringHighestFret))
                        << "string " << s << " fret " << int(beat->Note(s)->Fret);
                }
    // The export plays what the song holds.
    EngineRig engine;
    EXPECT_EQ(OnsetsOfFile(RenderMidiFile(*engine.engine, *rig.song), 1), expected);
}

// With tuning 62 59 55 50 67, 50 is the open fourth string, 45 and 40 lie under every string and
// 100 above every fret; a lone 40 leaves the chord empty with one note counted.
const BanjoChordCase kBanjoChords[] = {
    {"LowestNoteLast", {62, 59, 55, 71, 57}, {55, 57, 59, 62, 71}, 0},
    {"LowestNoteFirst", {57, 62, 59, 55, 71}, {55, 57, 59, 62, 71}, 0},
    {"UnderTheFifthStringOnIt", {62, 59, 55, 69, 50}, {50, 55, 59, 62, 69}, 0},
    {"UnderEveryString", {62, 59, 55, 71, 45}, {55, 59, 62, 71}, 1},
    {"OverEveryFret", {62, 59, 55, 50, 100}, {50, 55, 59, 62}, 1},
    {"OnlyNoteUnderEveryString", {40}, {}, 1},
};

INSTANTIATE_TEST_SUITE_P(Import, MidiBanjoChord, ::testing::ValuesIn(kBanjoChords),
                         [](const ::testing::TestParamInfo<BanjoChordCase>& info) {
                             return std::string(info.param.name);
                         });

// "Transpose to the lower octave" moves what the strings play; a drum key names an instrument,
// not a pitch, and stays as it is.
TEST(MidiQuickImport, TheLowerOctaveLeavesDrumKeysAlone)
{
    FileBuilder b(1, 480, 3);
    b.Name(1, QStringLiteral("Guitar")).Name(2, QStringLiteral("Drums"));
    b.Note(1, 1, 0, 480, 64).Note(1, 1, 480, 480, 67);
    b.Note(2, 10, 0, 480, 36).Note(2, 10, 480, 480, 42);
    // The same file is imported twice, without and with the lower octave.
    for (bool lower : {false, true}) {
        ImportRig rig;
        rig.fixture = std::make_unique<MidiFixture>(b.Build(), QStringLiteral("octave.mid"));
        rig.import.FileName = rig.fixture->Path();
        ASSERT_TRUE(rig.import.LoadMidiTrackList());
        rig.import.TransposeOctave = lower;
        ASSERT_TRUE(rig.import.QuickImportInto(*rig.song));
        ASSERT_EQ(rig.song->TrackCount, 2);
        ASSERT_TRUE(rig.song->TrackAt(2)->Percussion);
        const int down = lower ? 12 : 0;
        EXPECT_EQ(Onsets(*rig.song, 1), (std::vector<std::pair<double, int>>{{0, 64 - down}, {480, 67 - down}})) << lower;
        EXPECT_EQ(Onsets(*rig.song, 2), (std::vector<std::pair<double, int>>{{0, 36}, {480, 42}})) << lower;
    }
}

TEST(MidiQuickImport, MoreTracksThanASongHoldsAreToldOf)
{
    for (bool lastHaveNotes : {true, false}) {
        // Two more tracks than a song holds; channels 1 + t % 9 stay within 1 to 9, so no track is
        // read as drums by its channel.
        const int tracks = cPartition::MaxTracks + 2;
        FileBuilder b(1, 480, tracks + 1);
        for (int t = 1; t <= tracks; ++t)
            if (t <= cPartition::MaxTracks || lastHaveNotes)
                b.Note(t, 1 + t % 9, 0, 480, 50 + t % 20);
        ImportRig rig;
        // The song stops at MaxTracks either way; the flag and the message appear only when tracks
        // with notes were cut off.
        EXPECT_EQ(rig.QuickImport(b.Build()), cPartition::MaxTracks);
        EXPECT_EQ(rig.import.TrackLimitReached, lastHaveNotes);
        std::vector<QString> texts;
        for (const MessageBoxRequest& r : rig.boxes.Shown())
            texts.push_back(r.text);
        if (lastHaveNotes)
            EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral(
                                 "A song holds at most 256 tracks: the tracks after track 256 were left out.")}));
        else
            EXPECT_TRUE(texts.empty());
    }
}

} // namespace
