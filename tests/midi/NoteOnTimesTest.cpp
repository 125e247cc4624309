// Every note-on at its song time, in an exported MIDI file and on the live ports, when a track
// starts with what sounds before its note: a grace note, or the lead of a slide into the note.
// Such an event is written (or sent) at tick 0, and every later event of its track keeps its own
// time: the tracks of a file, and the ports of a playback, never drift apart. Songs of several
// tracks (guitars, a twelve-string, a bass, drums) on two ports, concrete and generated.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include "MidiImportTestUtil.h"
#include "model/SongFile.h"
#include "tests/common/SongToolRun.h"

using namespace enginetest;
using namespace miditest;
using namespace importtest;
using namespace songtooltest;

namespace {

// A note-on as (tick, pitch).
using NoteOn = std::pair<int64_t, int>;
using NoteOnList = std::vector<NoteOn>;

// What sounds of a track, as the song gives it: each played note at its beat's time (with the
// effects on, a note that slides in 120 ticks before it), a dead note at its open string's
// pitch, the octave string of a twelve-string (strings 3 and up) 4 ticks after its note, and a
// grace note (on a played, tied or empty slot, not on a dead note) 30, 60 or 120 ticks before
// its beat at its own fret (a dead grace note at fret 0). Nothing sounds before the start: what
// would is at tick 0.
NoteOnList SongNoteOns(const cPiste& track, bool effects = true)
{
    NoteOnList out;
    auto add = [&out](double time, int pitch) {
        out.emplace_back(std::max<int64_t>(0, int64_t(std::nearbyint(time))), pitch);
    };
    double barStart = 0;
    for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        double t = barStart;
        for (const cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            for (int s = 1; beat->Status == BeatNormal && s <= beat->NoteCount; ++s) {
                const cNote& n = *beat->Note(s);
                const cEffets_Note* fx = n.Effects.get();
                if (fx && fx->GraceNote && n.Type != NoteDead) {
                    static constexpr double kLead[] = {30, 60, 120};
                    const cEffet_Appogiature& g = *fx->GraceNote;
                    const int fret = g.Fret == cEffet_Appogiature::DeadNote ? 0 : g.Fret;
                    add(t - kLead[g.Duration - 1], track.StringPitch(s, fret) + track.Capo);
                }
                if (n.Type == NoteNormal) {
                    const double on = t - (effects && fx && fx->Slide < 0 ? 120 : 0);
                    const int pitch = track.StringPitch(s, n.Fret) + track.Capo;
                    add(on, pitch);
                    if (track.TwelveString && s >= 3)
                        add(on + 4, pitch + 12);
                } else if (n.Type == NoteDead) {
                    add(t, track.StringPitch(s, 0) + track.Capo);
                }
            }
            t += beat->Ticks;
        }
        barStart += cell->Mesure->Duration;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The note-ons of a file track.
NoteOnList FileNoteOns(const std::vector<FileEvent>& events)
{
    NoteOnList out;
    for (const FileEvent& e : NoteOns(events))
        out.emplace_back(int64_t(e.tick), e.d1);
    std::sort(out.begin(), out.end());
    return out;
}

// The note-ons a recording port received on a track's two channels, at their ticks on the clock.
NoteOnList PortNoteOns(const MidiRecordingDevice& device, const cPiste& track)
{
    NoteOnList out;
    for (const EngineRig::Seen& s : EngineRig::NoteOns(device)) {
        const int channel = (s.status & 0x0F) + 1;
        if (channel == track.Channel || channel == track.EffectsChannel)
            out.emplace_back(s.tick, s.d1);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The song's file with the export's effects on, as the preferences have them.
QByteArray ExportWithEffects(cPartition& song)
{
    EngineRig rig;
    Config->ExportEffects = true;
    return RenderMidiFile(*rig.engine, song);
}

std::vector<std::vector<FileEvent>> ExportTracks(cPartition& song)
{
    SmfFile file;
    EXPECT_EQ(ReadSmf(ExportWithEffects(song), file), SmfError::None);
    return TracksOf(file);
}

// --- the rule ---------------------------------------------------------------------------------

// An event before the start, or before the last one sent, goes at once; the time counts on from
// the tick it went at, never below the start.
TEST(NoteOnTimes, AnEventBeforeTheLastOneSentGoesAtOnceAndTheTimeCountsOnFromThere)
{
    struct Row {
        const char* name;
        int64_t lastSent;
        double time;
        uint32_t most;
        uint32_t delta;
        int64_t after;
    };
    const Row rows[] = {
        {"before the start", 0, -120, UINT32_MAX, 0, 0},
        {"just before the start, rounded", 0, -0.5, UINT32_MAX, 0, 0},
        {"at the start", 0, 0, UINT32_MAX, 0, 0},
        {"after the start", 0, 60, UINT32_MAX, 60, 60},
        {"before the last one sent", 480, 200, UINT32_MAX, 0, 480},
        {"after the last one sent, a half rounded to even", 480, 960.5, UINT32_MAX, 480, 960},
        {"further than a file's delta reaches", 0, 0x10000000 + 5.0, 0x0FFFFFFF, 0x0FFFFFFF, 0x0FFFFFFF},
    };
    for (const Row& r : rows) {
        cMyHMidiOut out;
        out.LastSent = r.lastSent;
        EXPECT_EQ(out.HandOver(r.time, r.most), r.delta) << r.name;
        EXPECT_EQ(out.LastSent, r.after) << r.name;
    }
}

// The live port: what is queued late, earlier than what the port already has, sounds at once;
// the port's later events keep their times.
TEST(NoteOnTimes, APortHandedAnEarlierEventKeepsItsLaterEventsOnTime)
{
    EngineRig rig;
    auto song = MakeSong(1);
    rig.engine->CountPortTracks(*song);
    ASSERT_TRUE(rig.engine->OpenPorts());
    cPile& port = rig.engine->Port(1);
    port.BuildTrackQueues(*song, true);
    cBasePile& q = *port.Queues[0];
    q.AddEvent(0x90, 60, -60, 100);   // before the start
    q.AddEvent(0x90, 62, 0, 100);
    q.AddEvent(0x90, 64, 480, 100);
    port.MergeQueues();
    port.SendDueEvents(0);
    q.AddEvent(0x90, 65, 200, 100);   // earlier than the last one sent
    q.AddEvent(0x90, 67, 960, 100);
    port.MergeQueues();
    port.SendDueEvents(480);
    rig.lib.StartSync(rig.engine->Sync);
    rig.lib.AdvanceClock(5000 * kMs);
    const std::vector<EngineRig::Seen> expected = {
        {0, 0x90, 60, 100}, {0, 0x90, 62, 100}, {480, 0x90, 64, 100}, {480, 0x90, 65, 100}, {960, 0x90, 67, 100}};
    EXPECT_EQ(EngineRig::Received(*rig.recorder), expected);
}

// --- the instruments ------------------------------------------------------------------------

enum class Kind { Guitar, SevenString, TwelveString, Bass, Drums };

const char* KindName(Kind k)
{
    switch (k) {
    case Kind::Guitar: return "guitar";
    case Kind::SevenString: return "seven-string";
    case Kind::TwelveString: return "twelve-string";
    case Kind::Bass: return "bass";
    case Kind::Drums: return "drums";
    }
    return "";
}

// Makes a track of the kind (named so that an import gives the same kind back). Channels are
// the caller's.
void SetUp(cPiste& track, Kind kind)
{
    track.Percussion = kind == Kind::Drums;
    track.TwelveString = kind == Kind::TwelveString;
    track.Capo = 0;
    track.Tuning.fill(-1);
    switch (kind) {
    case Kind::Guitar:
    case Kind::TwelveString:
        track.StringCount = 6;
        track.Tuning = cPiste::StandardTuningOf(6);
        track.Name = QStringLiteral("Guitar");
        break;
    case Kind::SevenString:
        track.StringCount = 7;
        track.Tuning = cPiste::StandardTuningOf(7);
        track.Capo = 2;
        track.Name = QStringLiteral("Seven");
        break;
    case Kind::Bass:
        track.StringCount = 4;
        track.Tuning = cPiste::FirstStrings(cPiste::StandardBassTuning, 4);
        track.Name = QStringLiteral("Bass");
        break;
    case Kind::Drums:
        track.StringCount = 6;
        std::fill(track.Tuning.begin(), track.Tuning.begin() + 6, 0);
        track.Name = QStringLiteral("Drums");
        track.Channel = track.EffectsChannel = 10;
        break;
    }
}

void AddGraceNote(cNote& note, int fret, int duration)
{
    cEffets_Note& fx = note.EnsureEffects();
    fx.GraceNote = std::make_unique<cEffet_Appogiature>();
    fx.GraceNote->Fret = uint8_t(fret);
    fx.GraceNote->Duration = uint8_t(duration);
}

// --- the songs of the table -----------------------------------------------------------------

// Two 4/4 bars of three tracks on port 1 playing quarters: a guitar on string 1 (frets 0 to 7),
// a bass on string 2 (frets 2 to 9) and drums (bass drum, hi-hat, snare, hi-hat).
std::unique_ptr<cPartition> Trio()
{
    auto song = MakeSong(2, 3);
    SetUp(*song->TrackAt(1), Kind::Guitar);
    SetUp(*song->TrackAt(2), Kind::Bass);
    SetUp(*song->TrackAt(3), Kind::Drums);
    song->TrackAt(1)->Name = QStringLiteral("Lead");
    static constexpr int kDrums[] = {36, 42, 38, 42};
    for (int b = 1; b <= 2; ++b)
        for (int k = 0; k < 4; ++k) {
            Put(AddBeat(*song->CellAt(b, 1)), 1, 4 * (b - 1) + k);
            Put(AddBeat(*song->CellAt(b, 2)), 2, 4 * (b - 1) + k + 2);
            Put(AddBeat(*song->CellAt(b, 3)), 1, kDrums[k]);
        }
    song->ResetCursor();
    return song;
}

// The trio's quarters of a track as (tick, pitch), with what is struck at 0 besides them.
NoteOnList TrioQuarters(int track, std::initializer_list<int> alsoAtStart)
{
    static constexpr int kDrums[] = {36, 42, 38, 42};
    NoteOnList out;
    for (int k = 0; k < 8; ++k)
        out.emplace_back(480 * k, track == 1 ? 64 + k : track == 2 ? 40 + k : kDrums[k % 4]);
    for (int p : alsoAtStart)
        out.emplace_back(0, p);
    std::sort(out.begin(), out.end());
    return out;
}

// What the first note of a track of the trio starts with.
struct Start {
    int track;
    int graceFret = -1;       // -1: no grace note
    int graceDuration = 0;    // 1, 2, 3: 30, 60, 120 ticks
    int8_t slide = SlideNone;
};

struct StartRow {
    std::string name;
    std::vector<Start> starts;
    std::vector<NoteOnList> expected;   // per track: the note-ons in the file
    friend void PrintTo(const StartRow& r, std::ostream* os) { *os << r.name; }
};

std::unique_ptr<cPartition> TrioWith(const StartRow& row)
{
    auto song = Trio();
    for (const Start& s : row.starts) {
        cAccord& first = *song->CellAt(1, s.track)->Beat(1);
        cNote* note = nullptr;
        for (int k = 1; k <= first.NoteCount && !note; ++k)
            if (first.Note(k)->Type == NoteNormal)
                note = first.Note(k);
        if (s.graceFret >= 0)
            AddGraceNote(*note, s.graceFret, s.graceDuration);
        if (s.slide != SlideNone)
            note->EnsureEffects().Slide = s.slide;
    }
    return song;
}

const std::vector<StartRow>& StartRows()
{
    static const std::vector<StartRow> rows = {
        {"NothingBeforeTheStart", {}, {TrioQuarters(1, {}), TrioQuarters(2, {}), TrioQuarters(3, {})}},
        // The grace note of the guitar's first note (fret 0), at fret 3: pitch 67.
        {"GraceNoteOnTheFirstTrack", {{1, 3, 2}}, {TrioQuarters(1, {67}), TrioQuarters(2, {}), TrioQuarters(3, {})}},
        {"LongGraceNoteOnTheFirstTrack", {{1, 5, 3}},
         {TrioQuarters(1, {69}), TrioQuarters(2, {}), TrioQuarters(3, {})}},
        // The bass's first note, string 2 fret 2, after a grace note at fret 0: pitch 38.
        {"GraceNoteOnTheBass", {{2, 0, 1}}, {TrioQuarters(1, {}), TrioQuarters(2, {38}), TrioQuarters(3, {})}},
        // A dead grace note sounds at fret 0 of the drums' string: key 0.
        {"DeadGraceNoteOnTheDrums", {{3, cEffet_Appogiature::DeadNote, 2}},
         {TrioQuarters(1, {}), TrioQuarters(2, {}), TrioQuarters(3, {0})}},
        {"SlideInFromBelowOnTheFirstTrack", {{1, -1, 0, SlideInFromBelow}},
         {TrioQuarters(1, {}), TrioQuarters(2, {}), TrioQuarters(3, {})}},
        {"SlideInFromAboveOnTheBass", {{2, -1, 0, SlideInFromAbove}},
         {TrioQuarters(1, {}), TrioQuarters(2, {}), TrioQuarters(3, {})}},
        {"GraceNoteAndSlideInOnOneNote", {{1, 2, 3, SlideInFromBelow}},
         {TrioQuarters(1, {66}), TrioQuarters(2, {}), TrioQuarters(3, {})}},
        {"GraceNoteOnOneTrackSlideInOnAnother", {{2, 7, 2}, {1, -1, 0, SlideInFromAbove}},
         {TrioQuarters(1, {}), TrioQuarters(2, {45}), TrioQuarters(3, {})}},
        {"EveryTrackStartsEarly", {{1, 4, 3, SlideInFromAbove}, {2, -1, 0, SlideInFromBelow}, {3, 49, 1}},
         {TrioQuarters(1, {68}), TrioQuarters(2, {}), TrioQuarters(3, {49})}},
    };
    return rows;
}

class TrackStartingEarly : public testing::TestWithParam<StartRow> {};

TEST_P(TrackStartingEarly, EveryNoteOnOfTheFileIsAtItsSongTime)
{
    const StartRow& row = GetParam();
    EngineRig rig;   // the model's neighbours while the song is built
    auto song = TrioWith(row);
    const auto tracks = ExportTracks(*song);
    ASSERT_EQ(tracks.size(), 4u);
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(FileNoteOns(tracks[std::size_t(t)]), row.expected[std::size_t(t - 1)]) << "track " << t;
        EXPECT_EQ(FileNoteOns(tracks[std::size_t(t)]), SongNoteOns(*song->TrackAt(t))) << "track " << t;
    }
    // The slide's lead, on the effects channel: the wheel's three steps towards the note and
    // its return to the centre all at the start, the centre on the note's beat.
    for (const Start& s : row.starts) {
        if (s.slide == SlideNone)
            continue;
        const int status = 0xE0 + song->TrackAt(s.track)->EffectsChannel - 1;
        std::vector<int> atStart;
        for (const FileEvent& e : tracks[std::size_t(s.track)])
            if (e.status == status && e.tick == 0)
                atStart.push_back(e.d2);
        ASSERT_GE(atStart.size(), 4u) << "track " << s.track;
        const std::vector<int> lead(atStart.end() - 4, atStart.end());
        const int side = s.slide == SlideInFromBelow ? -1 : 1;
        EXPECT_EQ(lead[3], 64) << "track " << s.track;
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(side * (lead[std::size_t(k)] - lead[std::size_t(k + 1)]), 0)
                << "track " << s.track << ", step " << k;
    }
}

TEST_P(TrackStartingEarly, ExportThenImportKeepsEveryOnset)
{
    const StartRow& row = GetParam();
    EngineRig neighbours;
    auto song = TrioWith(row);
    const QByteArray file = ExportWithEffects(*song);
    ImportRig rig;
    ASSERT_EQ(rig.QuickImport(file), 3);
    for (int t = 1; t <= 3; ++t) {
        std::vector<std::pair<double, int>> expected;
        for (const NoteOn& n : row.expected[std::size_t(t - 1)])
            expected.emplace_back(double(n.first), n.second);
        EXPECT_EQ(Onsets(*rig.song, t), expected) << "track " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(NoteOnTimes, TrackStartingEarly, testing::ValuesIn(StartRows()),
                         [](const testing::TestParamInfo<StartRow>& info) { return info.param.name; });

// --- generated songs ------------------------------------------------------------------------

// A song of a few bars (4/4, 3/4, 2/4 or 6/8, changing from bar to bar) for a band of three to
// six tracks: always a guitar, a bass and drums, then a twelve-string, a seven-string with a capo
// or another guitar; each track on port 1 or 2 with channels of its own there. Cells are filled
// with halves, dotted quarters, quarters, eighths, triplet eighths and sixteenths, a few rests,
// and chords of one to three notes. Notes are now and then dead or tied, or an empty slot
// carries a grace note; played notes get grace notes (every length, dead ones too), slides in
// from below or above, slides out, shift slides, hammer-ons, vibrato, palm muting or staccato;
// beats now and then a volume change. At least one track starts with a grace note, a slide in or
// both.
struct Generated {
    std::unique_ptr<cPartition> song;
    std::string name;
};

Generated GeneratedSong(uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };

    std::vector<Kind> kinds = {Kind::Guitar, Kind::Bass, Kind::Drums};
    static constexpr Kind kMore[] = {Kind::TwelveString, Kind::SevenString, Kind::Guitar};
    for (int k = pick(4); k > 0; --k)
        kinds.push_back(kMore[pick(3)]);
    std::shuffle(kinds.begin(), kinds.end(), random);
    const int bars = 2 + pick(3);
    Generated g;
    g.song = MakeSong(bars, int(kinds.size()));
    cPartition& song = *g.song;
    song.Tempo = 60 + pick(180);
    g.name = "seed " + std::to_string(seed) + ":";

    static constexpr int kSignatures[][2] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}};
    for (int b = 1; b <= bars; ++b) {
        cMesure& bar = *song.BarAt(b);
        const auto& sig = kSignatures[pick(4)];
        bar.Numerator = uint8_t(sig[0]);
        bar.Denominator = uint8_t(sig[1]);
        bar.ComputeDuration();
    }
    std::array<int, 3> nextChannel{0, 1, 1};   // by port
    for (int t = 1; t <= int(kinds.size()); ++t) {
        cPiste& track = *song.TrackAt(t);
        const Kind kind = kinds[std::size_t(t - 1)];
        track.Port = 1 + pick(2);
        SetUp(track, kind);
        if (kind != Kind::Drums) {
            int& c = nextChannel[std::size_t(track.Port)];
            track.Channel = c;
            track.EffectsChannel = c + 1;
            c = c + 2 == 9 ? 11 : c + 2;   // channels 9 and 10 left to the drums
        }
        g.name += std::string(" ") + KindName(kind) + " (port " + std::to_string(track.Port) + ")";
    }

    struct Value {
        int8_t duration;
        bool dotted;
        int tuplet;
        int count;   // beats of the group
    };
    static constexpr Value kValues[] = {{DurHalf, false, 1, 1},   {DurQuarter, true, 1, 1},
                                        {DurQuarter, false, 1, 1}, {DurEighth, false, 1, 1},
                                        {DurEighth, false, 3, 3},  {DurSixteenth, false, 1, 1}};
    for (int t = 1; t <= int(kinds.size()); ++t) {
        const cPiste& track = *song.TrackAt(t);
        const bool drums = track.Percussion;
        for (int b = 1; b <= bars; ++b) {
            cMesurePiste& cell = *song.CellAt(b, t);
            double left = song.BarAt(b)->Duration;
            while (left > 0) {
                const Value& v = kValues[pick(6)];
                const double length = DurationTicks(v.duration, v.dotted, v.tuplet) * v.count;
                if (length > left)
                    continue;
                left -= length;
                for (int k = 0; k < v.count; ++k) {
                    cAccord& beat = AddBeat(cell, v.duration, v.dotted, v.tuplet);
                    if (chance(8)) {
                        cTableMixEvent& mix = *(beat.MixEvent = std::make_unique<cTableMixEvent>());
                        mix.Values[cTableMixEvent::Volume] = int8_t(4 + pick(13));
                    }
                    if (chance(15))
                        continue;   // a rest
                    for (int n = 1 + pick(3); n > 0; --n) {
                        const int string = 1 + pick(track.StringCount);
                        cNote& note = Put(beat, string, drums ? 35 + pick(23) : pick(13), 1 + pick(8));
                        const int kindOfNote = pick(100);
                        if (kindOfNote < 5 && !drums)
                            note.Type = NoteDead;
                        else if (kindOfNote < 10)
                            note.Type = NoteTie;
                        else if (kindOfNote < 13)
                            note.Type = NoteNone;
                        if (chance(note.Type == NoteNone ? 100 : 20))
                            AddGraceNote(note, chance(15) ? cEffet_Appogiature::DeadNote : pick(13), 1 + pick(3));
                        if (note.Type != NoteNormal)
                            continue;
                        static constexpr int8_t kSlides[] = {SlideInFromBelow, SlideInFromAbove, SlideOutDown,
                                                             SlideOutUp, SlideShift};
                        switch (pick(12)) {
                        case 0: case 1: case 2: note.EnsureEffects().Slide = kSlides[pick(5)]; break;
                        case 3: note.EnsureEffects().Hammer = true; break;
                        case 4: note.EnsureEffects().Vibrato = true; break;
                        case 5: note.EnsureEffects().PalmMute = true; break;
                        case 6: note.EnsureEffects().Staccato = true; break;
                        default: break;
                        }
                    }
                }
            }
        }
    }

    // What starts before the start, on one or more tracks.
    std::vector<int> order(kinds.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = int(k) + 1;
    std::shuffle(order.begin(), order.end(), random);
    const int early = 1 + pick(int(kinds.size()));
    g.name += "; starting early:";
    for (int k = 0; k < early; ++k) {
        const int t = order[std::size_t(k)];
        cAccord& first = *song.CellAt(1, t)->Beat(1);
        cNote& note = Put(first, 1 + pick(song.TrackAt(t)->StringCount), song.TrackAt(t)->Percussion ? 36 : pick(13));
        note.Effects.reset();
        const int how = pick(3);
        if (how != 1)
            AddGraceNote(note, pick(13), 1 + pick(3));
        if (how != 0)
            note.EnsureEffects().Slide = chance(50) ? SlideInFromBelow : SlideInFromAbove;
        g.name += " track " + std::to_string(t);
        g.name += how == 0 ? " grace" : how == 1 ? " slide in" : " grace and slide in";
    }
    song.ResetCursor();
    return g;
}

constexpr uint32_t kGeneratedSongs = 300;

TEST(NoteOnTimes, GeneratedSongsKeepEveryNoteOnAtItsSongTimeInTheFile)
{
    for (uint32_t seed = 1; seed <= kGeneratedSongs; ++seed) {
        EngineRig neighbours;
        const Generated g = GeneratedSong(seed);
        SCOPED_TRACE(g.name);
        const auto tracks = ExportTracks(*g.song);
        ASSERT_EQ(int(tracks.size()), 1 + g.song->TrackCount);
        for (int t = 1; t <= g.song->TrackCount; ++t)
            ASSERT_EQ(FileNoteOns(tracks[std::size_t(t)]), SongNoteOns(*g.song->TrackAt(t))) << "track " << t;
    }
}

TEST(NoteOnTimes, GeneratedSongsKeepEveryNoteOnAtItsSongTimeOnTheLivePorts)
{
    for (uint32_t seed = 1; seed <= kGeneratedSongs; ++seed) {
        EngineRig rig;
        rig.engine->PortConfig[2].DeviceIndex = 1;   // port 2 on the second recorder
        const Generated g = GeneratedSong(seed);
        SCOPED_TRACE(g.name);
        rig.engine->StartPlayback(*g.song);
        ASSERT_TRUE(rig.engine->Playing());
        rig.RunUntilStopped();
        ASSERT_FALSE(rig.engine->Playing());
        for (int t = 1; t <= g.song->TrackCount; ++t) {
            const cPiste& track = *g.song->TrackAt(t);
            const MidiRecordingDevice& port = track.Port == 1 ? *rig.recorder : *rig.recorder2;
            ASSERT_EQ(PortNoteOns(port, track), SongNoteOns(track)) << "track " << t << " on port " << track.Port;
        }
    }
}

// The generated songs reach every instrument on both ports, start early in each way on each
// instrument, and carry each effect after the start too.
TEST(NoteOnTimes, GeneratedSongsReachEveryInstrumentPortAndEffect)
{
    std::set<std::string> reached;
    for (uint32_t seed = 1; seed <= kGeneratedSongs; ++seed) {
        EngineRig neighbours;
        const Generated g = GeneratedSong(seed);
        for (int t = 1; t <= g.song->TrackCount; ++t) {
            const cPiste& track = *g.song->TrackAt(t);
            const Kind kind = track.Percussion ? Kind::Drums
                              : track.TwelveString ? Kind::TwelveString
                              : track.StringCount == 7 ? Kind::SevenString
                              : track.StringCount == 4 ? Kind::Bass
                                                       : Kind::Guitar;
            const std::string k = KindName(kind);
            reached.insert(k + " on port " + std::to_string(track.Port));
            bool first = true;
            for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack)
                for (const cAccord* beat = cell->FirstBeat; beat; beat = beat->Next, first = false)
                    for (int s = 1; beat->Status == BeatNormal && s <= beat->NoteCount; ++s) {
                        const cNote& n = *beat->Note(s);
                        const cEffets_Note* fx = n.Effects.get();
                        if (!fx)
                            continue;
                        const std::string where = first ? " at the start" : " later";
                        if (fx->GraceNote)
                            reached.insert(k + " grace note" + where);
                        if (fx->Slide == SlideInFromBelow || fx->Slide == SlideInFromAbove)
                            reached.insert(k + " slide in" + where);
                        if (fx->GraceNote && fx->Slide < 0)
                            reached.insert(k + " grace note and slide in" + where);
                    }
        }
    }
    std::vector<std::string> missing;
    for (const char* k : {"guitar", "seven-string", "twelve-string", "bass", "drums"}) {
        for (const char* what : {" on port 1", " on port 2", " grace note at the start", " slide in at the start",
                                 " grace note and slide in at the start", " grace note later", " slide in later"})
            if (!reached.count(k + std::string(what)))
                missing.push_back(k + std::string(what));
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// --- songtool --------------------------------------------------------------------------------

// songtool's MIDI export is the program's: from the song file, the same bytes as the export the
// File menu runs on the song read from that file, with the settings songtool states (a fresh
// settings object: effects off; repeats as its option says), and every note-on at its time.
TEST(NoteOnTimes, SongtoolWritesTheFileOfTheMenuExport)
{
    std::vector<std::pair<std::string, std::unique_ptr<cPartition>>> songs;
    EngineRig neighbours;
    for (const StartRow& row : StartRows())
        songs.emplace_back(row.name, TrioWith(row));
    for (uint32_t seed : {3u, 17u, 42u, 99u, 128u}) {
        Generated g = GeneratedSong(seed);
        songs.emplace_back(g.name, std::move(g.song));
    }
    QTemporaryDir dir;
    for (auto& [name, built] : songs) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QStringLiteral("song.lb4"));
        const QString mid = dir.filePath(QStringLiteral("song.mid"));
        std::vector<TDiagramme> chords;
        ASSERT_TRUE(WriteBytes(path, WriteSongFileBytes(*built, SongFileFormat::CurrentVersion, chords)));
        for (bool repeats : {false, true}) {
            QStringList args{QStringLiteral("midi-export"), path, mid};
            if (repeats)
                args << QStringLiteral("--repeats");
            const ToolRun run = SongTool(args);
            ASSERT_EQ(run.status, 0) << run.err.toStdString();

            EngineRig rig;
            Config->ExportRepeats = repeats;
            cPartition song;
            song.InitNewSong();
            ASSERT_EQ(ReadSongFileBytes(ReadBytes(path), song, chords), SongFileStatus::Ok);
            const QString menu = dir.filePath(QStringLiteral("menu.mid"));
            ASSERT_TRUE(ExportMidiFile(*rig.engine, song, menu));
            const QByteArray file = ReadBytes(mid);
            EXPECT_EQ(file, ReadBytes(menu)) << "repeats " << repeats;

            SmfFile smf;
            ASSERT_EQ(ReadSmf(file, smf), SmfError::None);
            const auto tracks = TracksOf(smf);
            ASSERT_EQ(int(tracks.size()), 1 + song.TrackCount);
            for (int t = 1; t <= song.TrackCount; ++t)
                EXPECT_EQ(FileNoteOns(tracks[std::size_t(t)]), SongNoteOns(*song.TrackAt(t), false)) << "track " << t;
        }
    }
}

} // namespace
