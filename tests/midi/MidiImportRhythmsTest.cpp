// Every rhythm the song can hold, written into a MIDI file, comes back from the import as it was:
// each note at its onset, with its pitch and its sounding length (the note and its ties), every
// bar totalling its length with its triplet and quintuplet groups closed, and the song comes back
// from its own export.
//
// The files are generated. Each bar of 4/4, 3/4, 2/4, 5/4, 6/8 or 12/8 is filled with figures of
// plain and dotted values, triplets and quintuplets, over half a beat, a beat or two beats; then
// each slot becomes a note (or a chord), a rest, or a hold of the note before it (a tie, across
// figures and bar lines too). Five kinds of file: plain and dotted values only, with triplets,
// with quintuplets, all kinds mixed, and all kinds mixed written at 10,080 ticks a quarter with
// the tuplet positions up to 3 of those ticks off (as writers round them). Each file has one or
// two tracks of the kinds the quick import makes: a guitar, a bass, a banjo, drums.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <iterator>

#include "MidiImportTestUtil.h"
#include "MidiNoteLengthRows.h"

using namespace enginetest;
using namespace miditest;
using namespace importtest;

namespace {

enum class Mix { PlainAndDotted, Triplets, Quintuplets, AllKinds, AllKindsRounded };
constexpr int kMixes = 5;

const char* MixName(Mix m)
{
    static const char* names[] = {"PlainAndDotted", "Triplets", "Quintuplets", "AllKinds", "AllKindsRounded"};
    return names[int(m)];
}

// The figures a stretch of a bar can be filled with, by the kind of their values: each a row of
// slots that adds up to the stretch.
enum class Values { Plain, Triplet, Quintuplet };

const std::vector<std::vector<double>>& FiguresOf(Values v, double span)
{
    static const std::vector<std::vector<double>> none;
    static const std::map<std::pair<int, int>, std::vector<std::vector<double>>> figures = {
        {{int(Values::Plain), 240}, {{240}, {120, 120}, {180, 60}, {60, 180}, {60, 60, 120}}},
        {{int(Values::Plain), 480},
         {{480}, {240, 240}, {360, 120}, {120, 360}, {120, 120, 240}, {240, 120, 120}, {120, 240, 120},
          {120, 120, 120, 120}, {180, 60, 240}, {180, 180, 120}}},
        {{int(Values::Plain), 720}, {{720}, {480, 240}, {240, 480}, {240, 240, 240}, {360, 360}, {360, 120, 240}}},
        {{int(Values::Plain), 960}, {{960}, {720, 240}, {240, 720}, {360, 360, 240}}},
        {{int(Values::Triplet), 240}, {{80, 80, 80}, {160, 80}, {80, 160}}},
        {{int(Values::Triplet), 480},
         {{160, 160, 160}, {320, 160}, {160, 320}, {80, 80, 160, 160}, {160, 80, 80, 160}, {80, 80, 80, 80, 80, 80}}},
        {{int(Values::Triplet), 960}, {{320, 320, 320}, {640, 320}, {320, 640}, {320, 160, 160, 320}}},
        {{int(Values::Quintuplet), 480}, {{96, 96, 96, 96, 96}, {192, 96, 192}, {192, 192, 96}, {384, 96}, {96, 384}}},
        {{int(Values::Quintuplet), 960}, {{192, 192, 192, 192, 192}, {384, 192, 384}, {384, 384, 192}, {768, 192}}},
    };
    const auto it = figures.find({int(v), int(span)});
    return it == figures.end() ? none : it->second;
}

// How a writer places the notes of a file.
enum class Style { Exact, EndsATickEarly, StruckATickLate };
constexpr int kStyles = 3;

const char* StyleName(Style s)
{
    static const char* names[] = {"Exact", "EndingATickEarly", "StruckATickLate"};
    return names[int(s)];
}

// A note (or chord) of a planned track, in song ticks.
struct PlannedNote {
    double at = 0;
    double length = 0;
    std::vector<int> keys;
};

struct PlannedTrack {
    Kind kind = Kind::Guitar;
    std::vector<PlannedNote> notes;
};

struct PlannedFile {
    std::string name;
    Mix mix = Mix::PlainAndDotted;
    int numerator = 4, power = 2;
    int division = 480;
    std::vector<PlannedTrack> tracks;
    // File ticks a tuplet position lies off, by its song ticks (written at 10,080 a quarter).
    std::map<double, int64_t> rounding;
    // How the writer places each note: on its ticks, let go a tick early, or struck a tick late
    // and let go on its place.
    Style style = Style::Exact;
    std::set<std::string> reached;   // what the file holds, for the coverage test

    int64_t File(double songTicks) const
    {
        const auto off = rounding.find(songTicks);
        return std::llround(songTicks * division / 480) + (off == rounding.end() ? 0 : off->second);
    }

    QByteArray Build() const
    {
        FileBuilder b(1, division, int(tracks.size()) + 1);
        b.Signature(0, 0, numerator, power).Name(0, QStringLiteral("Rhythms"));
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const int channel = tracks[t].kind == Kind::Drums ? 10 : int(t) + 1;
            b.Name(int(t) + 1, PartName(tracks[t].kind));
            for (const PlannedNote& n : tracks[t].notes) {
                const int64_t start = File(n.at) + (style == Style::StruckATickLate ? 1 : 0);
                const int64_t end = File(n.at + n.length) - (style == Style::EndsATickEarly ? 1 : 0);
                for (int key : n.keys)
                    b.Note(int(t) + 1, channel, uint64_t(start), uint64_t(end - start), key, 90);
            }
        }
        return b.Build();
    }
};

// One bar's slots: where each starts in the bar and how long it lasts.
using Slots = std::vector<std::pair<double, double>>;

// The figures of a bar, stretch by stretch: a beat or two in 2/4, 3/4, 4/4 and 5/4 (a beat may
// be two half beats), an eighth, two eighths or a dotted quarter in 6/8 and 12/8.
Slots FillBar(Mix mix, double barTicks, bool compound, std::mt19937& random, std::set<std::string>& reached)
{
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    auto values = [&](double span) {
        std::vector<Values> kinds{Values::Plain};
        if ((mix == Mix::Triplets || mix >= Mix::AllKinds) && !FiguresOf(Values::Triplet, span).empty())
            kinds.push_back(Values::Triplet);
        if ((mix == Mix::Quintuplets || mix >= Mix::AllKinds) && !FiguresOf(Values::Quintuplet, span).empty())
            kinds.push_back(Values::Quintuplet);
        // Tuplets half the time where a file holds them.
        return kinds.size() == 1 || pick(2) == 0 ? Values::Plain : kinds[std::size_t(1 + pick(int(kinds.size()) - 1))];
    };
    Slots row;
    for (double at = 0; at < barTicks;) {
        double span = compound ? 240 : 480;
        if (compound) {
            if (std::fmod(at, 720) == 0 && at + 720 <= barTicks && pick(4) == 0)
                span = 720;
            else if (at + 480 <= barTicks && pick(3) == 0)
                span = 480;
        } else if (std::fmod(at, 480) != 0 || pick(4) == 0) {
            span = 240;   // a half beat, then the other
        } else if (at + 960 <= barTicks && pick(3) == 0) {
            span = 960;
        }
        const Values v = values(span);
        const auto& figures = FiguresOf(v, span);
        const std::vector<double>& figure = figures[std::size_t(pick(int(figures.size())))];
        static const char* valueNames[] = {"plain", "triplet", "quintuplet"};
        reached.insert(std::string(valueNames[int(v)]) + " figure over " + std::to_string(int(span)));
        for (double s : figure) {
            row.emplace_back(at, s);
            at += s;
        }
    }
    return row;
}

// The figures of a bar placed anywhere on its sixteenths: plain values of one to four sixteenths,
// and (two times in three, where one fits) triplet and quintuplet figures over an eighth, a quarter or a half that start on any
// sixteenth where they fit in the bar (on the beat, off it, across it), their slots joined into
// notes of one slot up to all but one.
Slots FillBarAnywhere(double barTicks, std::mt19937& random, std::set<std::string>& reached)
{
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    struct Figure {
        double span;
        int count;   // slots
        const char* name;
    };
    static const Figure figures[] = {{240, 3, "triplet"}, {480, 3, "triplet"}, {480, 5, "quintuplet"},
                                     {960, 3, "triplet"}, {960, 5, "quintuplet"}};
    Slots row;
    for (double at = 0; at < barTicks;) {
        std::vector<const Figure*> fit;
        for (const Figure& f : figures)
            if (at + f.span <= barTicks)
                fit.push_back(&f);
        if (!fit.empty() && pick(3) != 0) {
            const Figure& f = *fit[std::size_t(pick(int(fit.size())))];
            const double slot = f.span / f.count;
            const std::string over = std::string(f.name) + " figure over " + std::to_string(int(f.span));
            reached.insert(over);
            if (std::fmod(at, f.span) != 0)
                reached.insert(over + " off the beat");
            if (std::floor(at / 480) != std::floor((at + f.span - 1) / 480) && std::fmod(at, 480) != 0)
                reached.insert(over + " across the beat");
            for (int left = f.count; left > 0;) {
                const int most = left == f.count ? f.count - 1 : left;
                const int k = 1 + pick(most);
                reached.insert(std::string(f.name) + " note of " + std::to_string(k) + " slots");
                row.emplace_back(at, k * slot);
                at += k * slot;
                left -= k;
            }
            continue;
        }
        std::vector<double> plain;
        for (double v : {120.0, 240.0, 360.0, 480.0})
            if (at + v <= barTicks)
                plain.push_back(v);
        const double v = plain[std::size_t(pick(int(plain.size())))];
        reached.insert("plain value of " + std::to_string(int(v)));
        row.emplace_back(at, v);
        at += v;
    }
    return row;
}

// The length grid of the import: the quick import's default.
constexpr double kLengthGrid = 60;

// Whether a note of `length` reads as a triplet or quintuplet value let go early: the import takes
// a note that stops less than half a length-grid step short of one, and is no note value itself,
// for that value (as writers let tuplet notes go early), so the files hold none.
bool ReadAsATupletValue(double length)
{
    for (double plain = 1920; plain >= 30; plain /= 2)
        for (double value : {plain * 2 / 3, plain * 4 / 5})
            if (value > length && LastsItsValue(value, value - length, kLengthGrid))
                return true;
    return false;
}

// A track over `bars` bars: each slot a note or chord, a rest, or a hold of the sounding note
// (never beyond a dotted whole note, the longest a beat holds, nor to a length that reads as a
// tuplet value let go early).
// `fill` gives the slots of each bar; `holds` of ten slots hold the sounding note on, as many are
// rests; `tupletReading` keeps holds off lengths that read as a tuplet value let go early
// (ReadAsATupletValue).
template <class Fill>
PlannedTrack PlanTrack(Kind kind, Fill&& fill, int holds, bool tupletReading, double barTicks, int bars,
                       std::mt19937& random, std::set<std::string>& reached)
{
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    PlannedTrack track;
    track.kind = kind;
    const std::vector<int> pool = KeysOf(kind);
    PlannedNote* sounding = nullptr;
    for (int bar = 0; bar < bars; ++bar) {
        const double barStart = bar * barTicks;
        for (const auto& [at, length] : fill()) {
            const int what = pick(10);
            if (what >= 10 - holds && sounding && sounding->length + length <= 2880
                && !(tupletReading && ReadAsATupletValue(sounding->length + length))) {
                if (at == 0)
                    reached.insert("a hold over a bar line");
                sounding->length += length;
                reached.insert("a hold");
                continue;
            }
            if (what >= 10 - 2 * holds) {
                sounding = nullptr;
                reached.insert("a rest");
                continue;
            }
            PlannedNote n;
            n.at = barStart + at;
            n.length = length;
            const int count = pick(10) < 7 ? 1 : 2 + pick(MostAtOnce(kind) - 1);
            while (int(n.keys.size()) < count) {
                const int key = pool[std::size_t(pick(int(pool.size())))];
                if (std::find(n.keys.begin(), n.keys.end(), key) == n.keys.end())
                    n.keys.push_back(key);
            }
            if (count > 1)
                reached.insert("a chord");
            track.notes.push_back(n);
            sounding = &track.notes.back();
        }
    }
    return track;
}

// The file of a seed: its kind, time signature and tracks taking turns.
PlannedFile Plan(uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    static const int signatures[][2] = {{4, 2}, {3, 2}, {2, 2}, {5, 2}, {6, 3}, {12, 3}};
    PlannedFile f;
    f.mix = Mix(seed % kMixes);
    const auto& sig = signatures[(seed / kMixes) % 6];
    f.numerator = sig[0];
    f.power = sig[1];
    const double barTicks = BarTicks(f.numerator, 1 << f.power);
    const bool compound = f.power == 3;
    const int bars = 2 + pick(4);
    const int tracks = 1 + pick(2);
    for (int t = 0; t < tracks; ++t) {
        // Keep at least one note in each track: a track without notes is left out.
        PlannedTrack track;
        while (track.notes.empty())
            track = PlanTrack(
                Kind((seed + uint32_t(t)) % kKinds),
                [&] { return FillBar(f.mix, barTicks, compound, random, f.reached); }, 2, true, barTicks, bars,
                random, f.reached);
        f.tracks.push_back(std::move(track));
    }
    if (f.mix == Mix::AllKindsRounded) {
        // Written at 10,080 a quarter; every position of a triplet or quintuplet slot a few file
        // ticks early or late, the same for each note that starts or ends there.
        f.division = 10080;
        for (const PlannedTrack& t : f.tracks)
            for (const PlannedNote& n : t.notes)
                for (double x : {n.at, n.at + n.length})
                    if (std::fmod(x, 30) != 0 && !f.rounding.count(x))
                        f.rounding[x] = pick(7) - 3;
    }
    f.name = std::string(MixName(f.mix)) + std::to_string(f.numerator) + "of" + std::to_string(1 << f.power) + "File"
             + std::to_string(seed);
    return f;
}

// A file of figures placed anywhere (FillBarAnywhere) by a writer of each style in turn, at 480
// ticks a quarter.
PlannedFile PlanAnywhere(uint32_t seed)
{
    std::mt19937 random(seed * 2654435761u);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    static const int signatures[][2] = {{4, 2}, {3, 2}, {2, 2}, {5, 2}, {6, 3}, {12, 3}};
    PlannedFile f;
    f.mix = Mix::AllKinds;
    f.style = Style(seed % kStyles);
    const auto& sig = signatures[(seed / kStyles) % 6];
    f.numerator = sig[0];
    f.power = sig[1];
    const double barTicks = BarTicks(f.numerator, 1 << f.power);
    const int bars = 2 + pick(4);
    const int tracks = 1 + pick(2);
    for (int t = 0; t < tracks; ++t) {
        PlannedTrack track;
        while (track.notes.empty())
            track = PlanTrack(
                Kind((seed / 18 + uint32_t(t)) % kKinds), [&] { return FillBarAnywhere(barTicks, random, f.reached); },
                3, false, barTicks, bars, random, f.reached);
        f.tracks.push_back(std::move(track));
    }
    f.name = std::string("Anywhere") + StyleName(f.style) + std::to_string(f.numerator) + "of"
             + std::to_string(1 << f.power) + "File" + std::to_string(seed);
    return f;
}

std::vector<Sounding> ExpectedNotes(const PlannedTrack& track)
{
    std::vector<Sounding> out;
    for (const PlannedNote& n : track.notes)
        for (int key : n.keys)
            out.push_back({n.at, key, n.length});
    std::sort(out.begin(), out.end());
    return out;
}

// Whether a run of triplet (tuplet 3) or quintuplet (tuplet 5) values closes its groups: it falls
// into groups one after the other, each as long as three (or five) slots of one value of its kind.
bool ClosesItsGroups(const std::vector<double>& run, int tuplet)
{
    auto isGroup = [tuplet](double span) {
        const double slot = span / tuplet;
        const DurationCode c = DurationFromTicks(slot, true);
        return c.Tuplet == tuplet && DurationTicks(c.Duration, c.Dotted, c.Tuplet) == slot;
    };
    // closes[i]: the values from i on close their groups.
    std::vector<bool> closes(run.size() + 1, false);
    closes[run.size()] = true;
    for (std::size_t i = run.size(); i-- > 0;) {
        double span = 0;
        for (std::size_t j = i; j < run.size() && !closes[i]; ++j) {
            span += run[j];
            closes[i] = closes[j + 1] && isGroup(span);
        }
    }
    return closes[0];
}

// What is wrong with a cell's bar, if anything: its beats do not add up to its length, or a run of
// triplet or quintuplet beats leaves a group open.
std::string BarFault(const cMesurePiste& cell)
{
    double total = 0;
    std::vector<double> run;
    int tuplet = 1;
    std::string fault;
    auto close = [&](double at) {
        if (tuplet != 1 && !ClosesItsGroups(run, tuplet) && fault.empty())
            fault = "a tuplet group left open before " + std::to_string(at);
        run.clear();
    };
    for (const cAccord* b = cell.FirstBeat; b; b = b->Next) {
        const int kind = b->Tuplet == 3 || b->Tuplet == 5 ? b->Tuplet : 1;
        if (kind != tuplet)
            close(total);
        tuplet = kind;
        if (kind != 1)
            run.push_back(b->Ticks);
        total += b->Ticks;
    }
    close(total);
    if (std::nearbyint(total) != std::nearbyint(cell.Mesure->Duration))
        return "the beats add up to " + std::to_string(total);
    return fault;
}

// The notes one list has and the other has not, as text ("" when the lists are the same).
std::string NotesThatDiffer(const std::vector<Sounding>& got, const std::vector<Sounding>& wanted)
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

void ExpectEveryBarWhole(const cPartition& song, int trackNo)
{
    int bar = 1;
    for (const cMesurePiste* cell = song.TrackAt(trackNo)->FirstCell; cell; cell = cell->NextInTrack, ++bar)
        EXPECT_EQ(BarFault(*cell), "") << "bar " << bar;
}

void ExpectTheRhythmsBack(const PlannedFile& f)
{
    ImportRig rig;
    ASSERT_EQ(rig.QuickImport(f.Build()), int(f.tracks.size()));
    EXPECT_EQ(rig.import.DroppedNotes, 0);
    for (std::size_t t = 0; t < f.tracks.size(); ++t) {
        SCOPED_TRACE(std::string("track ") + std::to_string(t + 1) + ", " + KindName(f.tracks[t].kind) + ": "
                     + Layout(*rig.song, int(t) + 1).toStdString());
        EXPECT_EQ(NotesThatDiffer(SoundingNotes(*rig.song, int(t) + 1), ExpectedNotes(f.tracks[t])), "");
        ExpectEveryBarWhole(*rig.song, int(t) + 1);
    }

    // The song exported and imported again: every note and beat as it was.
    EngineRig engine;
    ImportRig again;
    ASSERT_EQ(again.QuickImport(RenderMidiFile(*engine.engine, *rig.song)), int(f.tracks.size()));
    for (std::size_t t = 0; t < f.tracks.size(); ++t) {
        SCOPED_TRACE(std::string("back from the export, track ") + std::to_string(t + 1));
        EXPECT_EQ(NotesThatDiffer(SoundingNotes(*again.song, int(t) + 1), SoundingNotes(*rig.song, int(t) + 1)), "");
        EXPECT_EQ(Layout(*again.song, int(t) + 1), Layout(*rig.song, int(t) + 1));
    }
}

class MidiImportRhythms : public testing::TestWithParam<uint32_t> {};

TEST_P(MidiImportRhythms, EveryNoteAtItsOnsetWithItsLength)
{
    ExpectTheRhythmsBack(Plan(GetParam()));
}

// The first files are rows of their own; the further ones are checked in one test, as many as
// LB_MIDI_RHYTHM_FILES asks for (a longer run by hand).
constexpr uint32_t kFilesAsRows = 60;

uint32_t FurthestFile()
{
    return GeneratedFilesAsked("LB_MIDI_RHYTHM_FILES", 600);
}

INSTANTIATE_TEST_SUITE_P(Generated, MidiImportRhythms, testing::Range(1u, kFilesAsRows + 1),
                         [](const testing::TestParamInfo<uint32_t>& info) { return Plan(info.param).name; });

TEST(MidiImportRhythmsFurther, EveryNoteAtItsOnsetWithItsLength)
{
    CheckGeneratedFiles(kFilesAsRows + 1, FurthestFile(), Plan, ExpectTheRhythmsBack);
}

// Figures anywhere in the bar, by writers that place notes on their ticks, let them go a tick
// early or strike them a tick late: every note at its onset with the file's length.
class MidiImportFiguresAnywhere : public testing::TestWithParam<uint32_t> {};

TEST_P(MidiImportFiguresAnywhere, EveryNoteAtItsOnsetWithItsLength)
{
    ExpectTheRhythmsBack(PlanAnywhere(GetParam()));
}

constexpr uint32_t kAnywhereAsRows = 54;

uint32_t FurthestAnywhereFile()
{
    return GeneratedFilesAsked("LB_MIDI_ANYWHERE_FILES", 360);
}

INSTANTIATE_TEST_SUITE_P(Generated, MidiImportFiguresAnywhere, testing::Range(1u, kAnywhereAsRows + 1),
                         [](const testing::TestParamInfo<uint32_t>& info) { return PlanAnywhere(info.param).name; });

TEST(MidiImportFiguresAnywhereFurther, EveryNoteAtItsOnsetWithItsLength)
{
    CheckGeneratedFiles(kAnywhereAsRows + 1, FurthestAnywhereFile(), PlanAnywhere, ExpectTheRhythmsBack);
}

// The files of figures anywhere reach every style, signature and kind of track, every figure on
// the beat, off it and across it, notes of every number of slots, rests, holds and chords.
TEST(MidiImportFiguresAnywhereFurther, FilesReachEveryStyleSignatureTrackAndFigure)
{
    std::set<std::string> reached;
    for (uint32_t seed = 1; seed <= FurthestAnywhereFile(); ++seed) {
        const PlannedFile f = PlanAnywhere(seed);
        reached.insert(f.reached.begin(), f.reached.end());
        reached.insert(std::string(StyleName(f.style)) + " in " + std::to_string(f.numerator) + "/"
                       + std::to_string(1 << f.power));
        for (const PlannedTrack& t : f.tracks)
            reached.insert(std::string(StyleName(f.style)) + " on a " + KindName(t.kind));
    }
    WantedCases want(reached);
    for (int st = 0; st < kStyles; ++st) {
        for (const char* sig : {"4/4", "3/4", "2/4", "5/4", "6/8", "12/8"})
            want(std::string(StyleName(Style(st))) + " in " + sig);
        for (int k = 0; k < kKinds; ++k)
            want(std::string(StyleName(Style(st))) + " on a " + KindName(Kind(k)));
    }
    for (const char* figure : {"triplet figure over 240", "triplet figure over 480", "quintuplet figure over 480",
                               "triplet figure over 960", "quintuplet figure over 960"}) {
        want(figure);
        want(std::string(figure) + " off the beat");
    }
    for (const char* figure : {"triplet figure over 240", "triplet figure over 480", "quintuplet figure over 480"})
        want(std::string(figure) + " across the beat");
    for (int k = 1; k <= 4; ++k)
        want("quintuplet note of " + std::to_string(k) + " slots");
    for (int k = 1; k <= 2; ++k)
        want("triplet note of " + std::to_string(k) + " slots");
    for (const char* what : {"plain value of 120", "plain value of 240", "plain value of 360", "plain value of 480",
                             "a rest", "a hold", "a hold over a bar line", "a chord"})
        want(what);
    EXPECT_EQ(want.Missing(), std::vector<std::string>{});
}

// The files reach every kind of file in every time signature, on every kind of track, with every
// kind of figure over each stretch, rests, holds (over bar lines too) and chords.
TEST(MidiImportRhythmsFurther, FilesReachEveryKindSignatureTrackAndFigure)
{
    std::set<std::string> reached;
    for (uint32_t seed = 1; seed <= FurthestFile(); ++seed) {
        const PlannedFile f = Plan(seed);
        reached.insert(f.reached.begin(), f.reached.end());
        const std::string file = std::string(MixName(f.mix)) + " in " + std::to_string(f.numerator) + "/"
                                 + std::to_string(1 << f.power);
        reached.insert(file);
        for (const PlannedTrack& t : f.tracks)
            reached.insert(std::string(MixName(f.mix)) + " on a " + KindName(t.kind));
        if (!f.rounding.empty())
            reached.insert("rounded positions");
    }
    WantedCases want(reached);
    for (int m = 0; m < kMixes; ++m) {
        for (const char* sig : {"4/4", "3/4", "2/4", "5/4", "6/8", "12/8"})
            want(std::string(MixName(Mix(m))) + " in " + sig);
        for (int k = 0; k < kKinds; ++k)
            want(std::string(MixName(Mix(m))) + " on a " + KindName(Kind(k)));
    }
    for (const char* figure : {"plain figure over 240", "plain figure over 480", "plain figure over 720",
                               "plain figure over 960", "triplet figure over 240", "triplet figure over 480",
                               "triplet figure over 960", "quintuplet figure over 480", "quintuplet figure over 960"})
        want(figure);
    for (const char* what : {"a rest", "a hold", "a hold over a bar line", "a chord", "rounded positions"})
        want(what);
    EXPECT_EQ(want.Missing(), std::vector<std::string>{});
}

} // namespace
