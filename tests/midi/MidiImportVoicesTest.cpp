// A note-off ends a note of its own voice, a key on a channel, as a synthesizer ends it: in a track
// that holds several channels, a key struck on another channel while its note is held is a note
// of its own, and a note-off of the key on another channel ends nothing; where a writer puts a
// grace chord of no length before its main chord, its note-offs first, with a note-off more of a
// main key than the grace chord holds, each main note still lasts to its own note-off; and the
// grace notes of no length of one key at one time are one note, however often a figure comes back
// to the key.
//
// The files are generated on every kind of track the quick import makes, in 4/4, 3/4 and 6/8, at
// 480 and at 10,080 ticks a quarter, on the grid (so that quantising keeps every note as it is).
// Each bar is filled with figures of four shapes, one after the other: a chord held while one of
// its keys is struck again on the other channel of the track; a chord held through a stray
// note-off of one of its keys on the other channel; a main chord after a grace chord written end
// first (on some of its keys and on others), with one or two more note-offs of a main key, all at
// the main chord's tick; and a main note or chord after a grace figure that comes back to a key
// (a turn, grace notes of one key, a chord of no length written again), written end first or
// start first, the repeated key, another key or nothing sounding until then.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "MidiImportTestUtil.h"
#include "model/Timing.h"

using namespace importtest;

namespace {

enum class Shape { StruckOnTheOtherChannel, StrayEndOnTheOtherChannel, GraceChordWithASpareEnd, GraceFigureAgain };
constexpr int kShapes = 4;

const char* ShapeName(Shape s)
{
    static const char* names[] = {"a key struck on the other channel while held",
                                  "a stray note-off on the other channel",
                                  "a grace chord written end first with a spare note-off",
                                  "a grace figure that comes back to a key"};
    return names[int(s)];
}

// Grace figures that come back to a key, as a library writes them: every grace note a note of no
// length, its note-off before its note-on, all at the main notes' tick.
enum class Figure { Turn, OneKeyAgain, ChordAgain };
constexpr int kFigures = 3;

const char* FigureName(Figure f)
{
    static const char* names[] = {"a turn", "grace notes of one key", "a chord of no length written again"};
    return names[int(f)];
}

// What sounds until the figure's tick, its note-off written first there.
enum class Lead { Nothing, TheRepeatedKey, AnotherKey };
constexpr int kLeads = 3;

const char* LeadName(Lead l)
{
    static const char* names[] = {"nothing sounding before", "the repeated key sounding before",
                                  "another key sounding before"};
    return names[int(l)];
}

const char* DivisionName(int division)
{
    return division == 480 ? "at 480 ticks a quarter" : "at 10,080 ticks a quarter";
}

// A grace figure's notes in the order written, the keys it comes back to, and which of the
// figures of its kind it is.
struct GraceFigure {
    std::vector<int> graces;
    std::vector<int> repeated;
    std::size_t chord = 1;   // the notes written together, start first
    std::string what;
};

// A figure on the first of `keys`: a turn of three to five grace notes on two or three keys (no
// key twice in a row, every key used), two or three grace notes of one key, or a chord of no
// length on two or three keys written two or three times.
GraceFigure PlanGraceFigure(Figure figure, const std::vector<int>& keys, std::mt19937& random)
{
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    GraceFigure g;
    if (figure == Figure::Turn) {
        const int count = 3 + pick(3);
        const int distinct = std::min({2 + pick(2), int(keys.size()), count - 1});
        const auto used = [&g](int key) { return std::find(g.graces.begin(), g.graces.end(), key) != g.graces.end(); };
        do {
            g.graces.clear();
            while (int(g.graces.size()) < count) {
                const int key = keys[std::size_t(pick(distinct))];
                if (g.graces.empty() || g.graces.back() != key)
                    g.graces.push_back(key);
            }
        } while (!std::all_of(keys.begin(), keys.begin() + distinct, used));
        for (int k = 0; k < distinct; ++k)
            if (std::count(g.graces.begin(), g.graces.end(), keys[std::size_t(k)]) > 1)
                g.repeated.push_back(keys[std::size_t(k)]);
        g.what = "a turn of " + std::to_string(count) + " grace notes";
    } else if (figure == Figure::OneKeyAgain) {
        const int count = 2 + pick(2);
        g.graces.assign(std::size_t(count), keys[0]);
        g.repeated = {keys[0]};
        g.what = std::to_string(count) + " grace notes of one key";
    } else {
        const int size = std::min(2 + pick(2), int(keys.size()));
        const int times = 2 + pick(2);
        g.repeated.assign(keys.begin(), keys.begin() + size);
        for (int k = 0; k < times; ++k)
            g.graces.insert(g.graces.end(), g.repeated.begin(), g.repeated.end());
        g.chord = std::size_t(size);
        g.what = "a chord of no length written " + std::to_string(times) + " times";
    }
    return g;
}

// The figure at `tick`, written end first (every note-off, then every note-on) or start first (each
// grace note's note-on then its note-off, a chord's note-ons then its note-offs each time).
void WriteGraceFigure(FileBuilder& b, int track, int channel, uint64_t tick, const GraceFigure& g, bool startFirst)
{
    auto write = [&](std::size_t from, std::size_t to, bool ons) {
        for (std::size_t k = from; k < to; ++k)
            b.Event(track, tick, (ons ? 0x90 : 0x80) + channel - 1, g.graces[k], ons ? 70 : 0);
    };
    if (!startFirst) {
        write(0, g.graces.size(), false);
        write(0, g.graces.size(), true);
        return;
    }
    for (std::size_t from = 0; from < g.graces.size(); from += g.chord) {
        write(from, from + g.chord, true);
        write(from, from + g.chord, false);
    }
}

struct VoicesFile {
    std::string name;
    QByteArray bytes;
    std::vector<std::vector<Sounding>> expected;   // each track's notes
    std::set<std::string> reached;
};

// The note values a held chord lasts, in ticks.
constexpr double kHeld[] = {240, 360, 480, 720, 960};

VoicesFile Plan(uint32_t seed)
{
    std::mt19937 random(seed * 7919u);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    static const int signatures[][2] = {{4, 4}, {3, 4}, {6, 8}};
    const auto& sig = signatures[seed % 3];
    const double bar = BarTicks(sig[0], sig[1]);
    const int bars = 2 + pick(3);
    const int tracks = 1 + pick(2);
    VoicesFile f;
    // The file's ticks: 480 a quarter, or 10,080 as a music library writes them; the song's are 480.
    const int division = (seed / 3) % 2 == 0 ? 480 : 10080;
    if (division != 480)
        f.reached.insert("at 10,080 ticks a quarter");
    auto tick = [division](double songTicks) { return uint64_t(songTicks * division / 480); };
    FileBuilder b(1, division, tracks + 1);
    b.Signature(0, 0, sig[0], sig[1] == 8 ? 3 : 2);
    for (int t = 0; t < tracks; ++t) {
        const Kind kind = Kind((seed / 6 + uint32_t(t)) % kKinds);
        f.reached.insert(std::string("on a ") + KindName(kind));
        const int track = t + 1;
        const int channel = kind == Kind::Drums ? 10 : 2 * t + 1;
        const int other = kind == Kind::Drums ? 11 : 2 * t + 2;
        b.Name(track, PartName(kind));
        const std::vector<int> pool = KeysOf(kind);
        auto chord = [&](int count) {
            std::vector<int> keys;
            while (int(keys.size()) < count) {
                const int key = pool[std::size_t(pick(int(pool.size())))];
                if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    keys.push_back(key);
            }
            return keys;
        };
        std::vector<Sounding> notes;
        // The keys whose last note on the track's channel is a grace note of no length: a spare
        // note-off of such a key would end that grace note (the note-on before a note-off of its key
        // that no later note-on takes lasts to it), so the spare note-offs are of other keys.
        std::set<int> lastAGrace;
        // The grace notes of no length (by their place in `notes`): each lasts its beat, to the next
        // note struck in the track.
        std::vector<std::size_t> graceNotes;
        for (int n = 0; n < bars; ++n) {
            const double barStart = n * bar;
            for (double at = 0; at < bar;) {
                std::vector<double> fit;
                for (double held : kHeld)
                    if (at + held <= bar)
                        fit.push_back(held);
                if (fit.empty())
                    break;
                const double held = fit[std::size_t(pick(int(fit.size())))];
                const uint64_t t0 = tick(barStart + at);
                const Shape shape = Shape(pick(kShapes));
                f.reached.insert(ShapeName(shape));
                if (shape == Shape::StruckOnTheOtherChannel) {
                    // A chord held; one of its keys struck again on the other channel inside it, for
                    // a length that ends before, with or after the chord (within the bar).
                    const std::vector<int> keys = chord(1 + pick(MostAtOnce(kind) - 1));
                    const int again = keys[std::size_t(pick(int(keys.size())))];
                    const double into = 120 * (1 + pick(int(held / 120) - 1));
                    const double length = std::min(120.0 * (1 + pick(4)), bar - at - into);
                    for (int key : keys) {
                        b.Note(track, channel, t0, tick(held), key);
                        notes.push_back({barStart + at, key, held});
                        lastAGrace.erase(key);
                    }
                    b.Note(track, other, t0 + tick(into), tick(length), again);
                    notes.push_back({barStart + at + into, again, length});
                    if (into + length > held)
                        f.reached.insert("struck again past the held chord's end");
                    at += std::max(held, into + length);
                } else if (shape == Shape::StrayEndOnTheOtherChannel) {
                    const std::vector<int> keys = chord(1 + pick(MostAtOnce(kind)));
                    for (int key : keys) {
                        b.Note(track, channel, t0, tick(held), key);
                        notes.push_back({barStart + at, key, held});
                        lastAGrace.erase(key);
                    }
                    const double stray = 60 * (1 + pick(int(held / 60) - 1));
                    b.Event(track, t0 + tick(stray), 0x80 + other - 1, keys[std::size_t(pick(int(keys.size())))]);
                    at += held;
                } else if (shape == Shape::GraceChordWithASpareEnd) {
                    // The grace chord's note-offs, one or two more of a main key, its note-ons, then
                    // the main chord's: a grace key that is a main key sounds as the main note; the
                    // others are notes of no length, which last their beat.
                    const std::vector<int> main = chord(1 + pick(MostAtOnce(kind) - 1));
                    std::vector<int> grace;
                    for (int key : main)
                        if (pick(2) == 0)
                            grace.push_back(key);
                    for (int key : chord(MostAtOnce(kind)))
                        if (int(main.size()) + int(grace.size()) < MostAtOnce(kind)
                            && std::find(main.begin(), main.end(), key) == main.end()
                            && std::find(grace.begin(), grace.end(), key) == grace.end())
                            grace.push_back(key);
                    const auto onMain = std::count_if(grace.begin(), grace.end(), [&main](int key) {
                        return std::find(main.begin(), main.end(), key) != main.end();
                    });
                    if (std::size_t(onMain) < grace.size())
                        f.reached.insert("a grace note on another key");
                    if (grace.size() == 1 && onMain == 1)
                        f.reached.insert("a grace chord of one key of the main chord");
                    if (main.size() > 1 && std::size_t(onMain) == main.size())
                        f.reached.insert("a grace chord on every key of the main chord");
                    for (int key : grace)
                        b.Event(track, t0, 0x80 + channel - 1, key);
                    std::vector<int> spareKeys;
                    for (int key : main)
                        if (!lastAGrace.count(key))
                            spareKeys.push_back(key);
                    const int spare = spareKeys.empty() ? 0 : 1 + pick(2);
                    for (int k = 0; k < spare; ++k)
                        b.Event(track, t0, 0x80 + channel - 1, spareKeys[std::size_t(pick(int(spareKeys.size())))]);
                    if (spare > 0)
                        f.reached.insert(spare == 1 ? "one spare note-off" : "two spare note-offs");
                    for (int key : grace)
                        b.Event(track, t0, 0x90 + channel - 1, key, 70);
                    for (int key : main)
                        b.Note(track, channel, t0, tick(held), key);
                    for (int key : grace)
                        if (std::find(main.begin(), main.end(), key) == main.end()) {
                            graceNotes.push_back(notes.size());
                            notes.push_back({barStart + at, key, 0});
                            lastAGrace.insert(key);
                        }
                    for (int key : main) {
                        notes.push_back({barStart + at, key, held});
                        lastAGrace.erase(key);
                    }
                    at += held;
                } else {
                    // A grace figure that comes back to a key, on keys of the main notes or others,
                    // after a note of one of its repeated keys, of another key or nothing. The
                    // keys of the figure and the main notes are at most as many as the track has
                    // strings for. Each key of the figure sounds once, the main note's key as the
                    // main note, the others for their beat.
                    std::vector<double> leads{0};
                    for (double lead : {120.0, 240.0, 480.0})
                        if (at + lead + held <= bar)
                            leads.push_back(lead);
                    const Figure figure = Figure(pick(kFigures));
                    const std::vector<int> keys = chord(MostAtOnce(kind));
                    const GraceFigure grace = PlanGraceFigure(figure, keys, random);
                    const std::vector<int>& graces = grace.graces;
                    const std::vector<int>& repeated = grace.repeated;
                    f.reached.insert(grace.what);
                    // The main notes: any of the keys, those of the figure too.
                    std::vector<int> main = keys;
                    std::shuffle(main.begin(), main.end(), random);
                    main.resize(std::size_t(1 + pick(int(keys.size()))));
                    const Lead lead = leads.size() > 1 ? Lead(pick(kLeads)) : Lead::Nothing;
                    const double leadLength = lead == Lead::Nothing ? 0 : leads[std::size_t(1 + pick(int(leads.size()) - 1))];
                    int leadKey = -1;
                    if (lead == Lead::TheRepeatedKey) {
                        leadKey = repeated[std::size_t(pick(int(repeated.size())))];
                    } else if (lead == Lead::AnotherKey) {
                        std::vector<int> others;
                        for (int key : pool)
                            if (std::find(graces.begin(), graces.end(), key) == graces.end())
                                others.push_back(key);
                        leadKey = others[std::size_t(pick(int(others.size())))];
                    }
                    const bool onMain = std::any_of(graces.begin(), graces.end(), [&main](int key) {
                        return std::find(main.begin(), main.end(), key) != main.end();
                    });
                    const std::string what = std::string(FigureName(figure)) + ", " + LeadName(lead) + ", "
                                             + DivisionName(division) + ", before "
                                             + (main.size() == 1 ? "a main note" : "a main chord");
                    f.reached.insert(what);
                    if (onMain)
                        f.reached.insert(std::string(FigureName(figure)) + " on a key of the main notes");
                    const double graceAt = at + leadLength;
                    const uint64_t t1 = tick(barStart + graceAt);
                    if (leadKey >= 0) {
                        b.Note(track, channel, t0, t1 - t0, leadKey);
                        notes.push_back({barStart + at, leadKey, leadLength});
                        lastAGrace.erase(leadKey);
                    }
                    const bool startFirst = pick(2) == 0;
                    f.reached.insert(std::string(FigureName(figure))
                                     + (startFirst ? ", written start first" : ", written end first"));
                    WriteGraceFigure(b, track, channel, t1, grace, startFirst);
                    for (int key : main)
                        b.Note(track, channel, t1, tick(held), key);
                    std::set<int> once;
                    for (int key : graces)
                        if (std::find(main.begin(), main.end(), key) == main.end() && once.insert(key).second) {
                            graceNotes.push_back(notes.size());
                            notes.push_back({barStart + graceAt, key, 0});
                            lastAGrace.insert(key);
                        }
                    for (int key : main) {
                        notes.push_back({barStart + graceAt, key, held});
                        lastAGrace.erase(key);
                    }
                    at = graceAt + held;
                }
            }
        }
        // A quarter in a bar of its own closes the track: a note of no length in the last beat
        // would last a quarter, the last beat's length as read, not its own beat.
        const int closing = pool.front();
        b.Note(track, channel, tick(bars * bar), tick(480), closing);
        notes.push_back({bars * bar, closing, 480});
        for (std::size_t g : graceNotes) {
            double next = bars * bar;
            for (const Sounding& o : notes)
                if (o.at > notes[g].at)
                    next = std::min(next, o.at);
            notes[g].length = next - notes[g].at;
        }
        std::sort(notes.begin(), notes.end());
        f.expected.push_back(std::move(notes));
    }
    f.bytes = b.Build();
    f.name = std::to_string(sig[0]) + "of" + std::to_string(sig[1]) + "At" + std::to_string(division) + "File"
             + std::to_string(seed);
    return f;
}

std::string Differ(const std::vector<Sounding>& got, const std::vector<Sounding>& wanted)
{
    std::vector<Sounding> missing, extra;
    std::set_difference(wanted.begin(), wanted.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), wanted.begin(), wanted.end(), std::back_inserter(extra));
    std::ostringstream os;
    for (const Sounding& n : missing)
        os << "wanted " << n << "; ";
    for (const Sounding& n : extra)
        os << "got " << n << "; ";
    return os.str();
}

void ExpectEveryVoiceItsOwnLength(const VoicesFile& f)
{
    ImportRig rig;
    ASSERT_EQ(rig.QuickImport(f.bytes), int(f.expected.size()));
    EXPECT_EQ(rig.import.DroppedNotes, 0);
    for (std::size_t t = 0; t < f.expected.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t + 1) + ": " + Layout(*rig.song, int(t) + 1).toStdString());
        EXPECT_EQ(Differ(SoundingNotes(*rig.song, int(t) + 1), f.expected[t]), "");
    }
}

class MidiImportVoices : public testing::TestWithParam<uint32_t> {};

TEST_P(MidiImportVoices, EveryNoteEndsAtTheNoteOffOfItsVoice)
{
    ExpectEveryVoiceItsOwnLength(Plan(GetParam()));
}

constexpr uint32_t kFilesAsRows = 24;

uint32_t FurthestFile()
{
    return GeneratedFilesAsked("LB_MIDI_VOICE_FILES", 300);
}

INSTANTIATE_TEST_SUITE_P(Generated, MidiImportVoices, testing::Range(1u, kFilesAsRows + 1),
                         [](const testing::TestParamInfo<uint32_t>& info) { return Plan(info.param).name; });

TEST(MidiImportVoicesFurther, EveryNoteEndsAtTheNoteOffOfItsVoice)
{
    CheckGeneratedFiles(kFilesAsRows + 1, FurthestFile(), Plan, ExpectEveryVoiceItsOwnLength);
}

// The files reach every shape on every kind of track, past the held chord's end too, with one
// and two spare note-offs and grace notes on other keys.
TEST(MidiImportVoicesFurther, FilesReachEveryShapeOnEveryKindOfTrack)
{
    std::set<std::string> reached;
    for (uint32_t seed = 1; seed <= FurthestFile(); ++seed) {
        const VoicesFile f = Plan(seed);
        reached.insert(f.reached.begin(), f.reached.end());
    }
    WantedCases want(reached);
    for (int s = 0; s < kShapes; ++s)
        want(ShapeName(Shape(s)));
    for (int k = 0; k < kKinds; ++k)
        want(std::string("on a ") + KindName(Kind(k)));
    for (const char* what : {"struck again past the held chord's end", "one spare note-off", "two spare note-offs",
                             "a grace note on another key", "a grace chord of one key of the main chord",
                             "a grace chord on every key of the main chord", "at 10,080 ticks a quarter"})
        want(what);
    for (int count : {3, 4, 5})
        want("a turn of " + std::to_string(count) + " grace notes");
    for (int count : {2, 3}) {
        want(std::to_string(count) + " grace notes of one key");
        want("a chord of no length written " + std::to_string(count) + " times");
    }
    for (int g = 0; g < kFigures; ++g) {
        want(std::string(FigureName(Figure(g))) + " on a key of the main notes");
        want(std::string(FigureName(Figure(g))) + ", written start first");
        want(std::string(FigureName(Figure(g))) + ", written end first");
        for (int l = 0; l < kLeads; ++l)
            for (int division : {480, 10080})
                for (const char* main : {"a main note", "a main chord"})
                    want(std::string(FigureName(Figure(g))) + ", " + LeadName(Lead(l)) + ", " + DivisionName(division)
                         + ", before " + main);
    }
    EXPECT_EQ(want.Missing(), std::vector<std::string>{});
}

// A part written as a MIDI guitar writes it, each string on a channel of its own, and the same part
// on one channel. Each string sounds one note at a time, a fret from 0 to 7 of its open key (the
// fifth string of a banjo open); notes start on eighths and last note values within their bar, so
// that every note of the part is one the song can hold. Now and then a note sounds on the next
// string too, the same key at the same tick or struck a sixteenth later while the other is held:
// a unison across strings. Drums have no strings: a drum part is one channel.
struct StringChannelsFile {
    std::string name;
    QByteArray perString;   // one channel a string
    QByteArray oneChannel;  // the same notes on one channel; empty where two notes of a key overlap
    std::vector<std::vector<Sounding>> expected;
    std::set<std::string> reached;
};

std::vector<int> OpenKeys(Kind kind)
{
    switch (kind) {
    case Kind::Bass: return {43, 38, 33, 28};
    case Kind::Banjo: return {62, 59, 55, 50, 67};
    default: return {64, 59, 55, 50, 45, 40};
    }
}

StringChannelsFile PlanStringChannels(uint32_t seed)
{
    std::mt19937 random(seed * 104729u);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    static const int signatures[][2] = {{4, 4}, {3, 4}, {6, 8}};
    const auto& sig = signatures[seed % 3];
    const double bar = BarTicks(sig[0], sig[1]);
    const int division = (seed / 3) % 2 == 0 ? 480 : 10080;
    auto tick = [division](double songTicks) { return uint64_t(songTicks * division / 480); };
    const int bars = 2 + pick(2);
    const int tracks = 1 + pick(2);
    static const int firstChannels[] = {1, 2, 11};   // strings on 1-6, 2-7 or 11-16
    StringChannelsFile f;
    FileBuilder perString(1, division, tracks + 1), oneChannel(1, division, tracks + 1);
    for (FileBuilder* b : {&perString, &oneChannel})
        b->Signature(0, 0, sig[0], sig[1] == 8 ? 3 : 2);
    bool overlappingUnison = false;
    static const Kind stringed[] = {Kind::Guitar, Kind::Bass, Kind::Banjo};
    for (int t = 0; t < tracks; ++t) {
        const Kind kind = stringed[(seed / 6 + uint32_t(t)) % 3];
        const int track = t + 1;
        const int first = firstChannels[pick(3)];
        f.reached.insert(std::string("on a ") + KindName(kind));
        f.reached.insert("strings from channel " + std::to_string(first));
        perString.Name(track, PartName(kind));
        oneChannel.Name(track, PartName(kind));
        const std::vector<int> open = OpenKeys(kind);
        const int strings = int(open.size());
        std::vector<double> freeFrom(std::size_t(strings), 0);
        std::vector<Sounding> notes;
        auto strike = [&](int string, double at, int key, double length) {
            perString.Note(track, first + string, tick(at), tick(length), key);
            oneChannel.Note(track, 1, tick(at), tick(length), key);
            for (const Sounding& n : notes)
                if (n.pitch == key && n.at < at + length && at < n.at + n.length)
                    overlappingUnison = true;
            notes.push_back({at, key, length});
            freeFrom[std::size_t(string)] = at + length;
        };
        for (int n = 0; n < bars; ++n) {
            const double barStart = n * bar;
            for (double at = 0; at < bar; at += 240) {
                for (int string = 0; string < strings; ++string) {
                    if (freeFrom[std::size_t(string)] > barStart + at || pick(3) != 0)
                        continue;
                    std::vector<double> lengths;
                    for (double length : {120.0, 240.0, 360.0, 480.0, 720.0, 960.0})
                        if (at + length <= bar)
                            lengths.push_back(length);
                    const double length = lengths[std::size_t(pick(int(lengths.size())))];
                    const bool drone = kind == Kind::Banjo && string == 4;
                    const int key = open[std::size_t(string)] + (drone ? 0 : pick(8));
                    strike(string, barStart + at, key, length);
                    f.reached.insert("a note on string " + std::to_string(string + 1) + " of a " + KindName(kind));
                    // The same key on the next string, if it has the fret and is free: at once, or
                    // struck while the first is held.
                    const int next = string + 1;
                    if (next >= strings || (kind == Kind::Banjo && next == 4) || pick(3) != 0)
                        continue;
                    const int fret = key - open[std::size_t(next)];
                    const double later = length > 120 && pick(2) == 0 ? 120 : 0;
                    if (fret < 0 || fret > 12 || freeFrom[std::size_t(next)] > barStart + at + later)
                        continue;
                    strike(next, barStart + at + later, key, at + later + length <= bar ? length : 120);
                    f.reached.insert(later > 0 ? "a unison struck while held" : "a unison struck at once");
                }
            }
        }
        std::sort(notes.begin(), notes.end());
        f.expected.push_back(std::move(notes));
    }
    f.perString = perString.Build();
    if (!overlappingUnison)
        f.oneChannel = oneChannel.Build();
    f.name = std::to_string(sig[0]) + "of" + std::to_string(sig[1]) + "At" + std::to_string(division) + "File"
             + std::to_string(seed);
    return f;
}

void ExpectEveryStringsNoteWithItsLength(const StringChannelsFile& f)
{
    ImportRig rig;
    ASSERT_EQ(rig.QuickImport(f.perString), int(f.expected.size()));
    EXPECT_EQ(rig.import.DroppedNotes, 0);
    for (std::size_t t = 0; t < f.expected.size(); ++t) {
        SCOPED_TRACE("one channel a string, track " + std::to_string(t + 1) + ": "
                     + Layout(*rig.song, int(t) + 1).toStdString());
        EXPECT_EQ(Differ(SoundingNotes(*rig.song, int(t) + 1), f.expected[t]), "");
    }
    if (f.oneChannel.isEmpty())
        return;
    ImportRig same;
    ASSERT_EQ(same.QuickImport(f.oneChannel), int(f.expected.size()));
    for (std::size_t t = 0; t < f.expected.size(); ++t) {
        SCOPED_TRACE("one channel, track " + std::to_string(t + 1));
        EXPECT_EQ(Differ(SoundingNotes(*same.song, int(t) + 1), f.expected[t]), "");
    }
}

class MidiImportStringChannels : public testing::TestWithParam<uint32_t> {};

TEST_P(MidiImportStringChannels, EveryNoteComesBackWithItsLength)
{
    ExpectEveryStringsNoteWithItsLength(PlanStringChannels(GetParam()));
}

constexpr uint32_t kStringFilesAsRows = 18;

uint32_t FurthestStringFile()
{
    return GeneratedFilesAsked("LB_MIDI_STRING_CHANNEL_FILES", 240);
}

INSTANTIATE_TEST_SUITE_P(Generated, MidiImportStringChannels, testing::Range(1u, kStringFilesAsRows + 1),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return PlanStringChannels(info.param).name;
                         });

TEST(MidiImportStringChannelsFurther, EveryNoteComesBackWithItsLength)
{
    CheckGeneratedFiles(kStringFilesAsRows + 1, FurthestStringFile(), PlanStringChannels,
                        ExpectEveryStringsNoteWithItsLength);
}

// The files reach every string of every stringed kind, each way of writing the strings' channels,
// and unisons struck at once and while held.
TEST(MidiImportStringChannelsFurther, FilesReachEveryStringChannelsAndUnisons)
{
    std::set<std::string> reached;
    for (uint32_t seed = 1; seed <= FurthestStringFile(); ++seed) {
        const StringChannelsFile f = PlanStringChannels(seed);
        reached.insert(f.reached.begin(), f.reached.end());
    }
    WantedCases want(reached);
    for (Kind kind : {Kind::Guitar, Kind::Bass, Kind::Banjo}) {
        want(std::string("on a ") + KindName(kind));
        for (std::size_t s = 1; s <= OpenKeys(kind).size(); ++s)
            want("a note on string " + std::to_string(s) + " of a " + KindName(kind));
    }
    for (int first : {1, 2, 11})
        want("strings from channel " + std::to_string(first));
    want("a unison struck at once");
    want("a unison struck while held");
    EXPECT_EQ(want.Missing(), std::vector<std::string>{});
}

} // namespace
