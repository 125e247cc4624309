// Every note of a MIDI file, once imported, starts where the file has it and lasts as long as
// the file holds it, on the grids and in note values, ending no later than where its key is
// struck again; a note of no length lasts its beat. And the song comes back from its own export
// with every note's start, pitch and length and every tempo.
//
// The files are generated: lines and chords for each kind of track the quick import makes (a
// guitar, a bass, a banjo, drums), struck on the grid or a little early or late, in which keys
// are struck again before, at and just after their notes end, notes are held over shorter notes
// of their key, lengths would round to a note value past the next start of their key, grace
// notes of no length are written end first and start first, on other keys and on the key of a
// main note struck with them (one that two strings can sound, or only the lowest), triplet and
// quintuplet figures have notes that end a little or further before their value's end, followed
// by the next note or by a rest, and the tempo changes to any speed from 30 to 300 a minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "MidiImportTestUtil.h"
#include "MidiNoteLengthRows.h"

using namespace enginetest;
using namespace miditest;
using namespace importtest;

namespace {

// ---------------------------------------------------------------------------------------------
// Generated files

// What a note of a file is there to show.
enum class Shape {
    Plain,             // ends before its key is struck again, a little early or late
    StruckBefore,      // its key is struck again a moment before it ends
    StruckAt,          // its key is struck again as it ends, the end written first
    StruckAtEndLast,   // the same, the end written after the next start
    StruckJustAfter,   // its key is struck again a moment after it ends
    HeldOver,          // held on over a shorter note of its key
    AsLongAsItsRoom,   // lasts exactly to the next start of its key, over other notes, a length
                       // that no note value has
    NoLength,          // a grace note: its start and end at one time, the start first
    NoLengthEndFirst,  // the same, the end first
    GraceOnItsKey,     // a grace note struck with a main note of its key, the start first
    GraceOnItsKeyEndFirst,   // the same, the end first
    InAFigure,         // a slot of a triplet or quintuplet figure, ending on or before its end
};
constexpr int kShapes = 12;

const char* ShapeName(Shape s)
{
    static const char* names[] = {"plain",
                                  "struck again before its end",
                                  "struck again at its end",
                                  "struck again at its end, the end after the start",
                                  "struck again just after its end",
                                  "held over a shorter note of its key",
                                  "as long as its room, no note value",
                                  "of no length",
                                  "of no length, the end first",
                                  "of no length on its main note's key",
                                  "of no length on its main note's key, the end first",
                                  "in a tuplet figure"};
    return names[int(s)];
}

struct PlannedNote {
    int64_t at = 0;      // file ticks: its point of the position grid
    int64_t start = 0;   // file ticks: where it is struck, a little early or late
    int64_t end = 0;     // file ticks: where the note it stands for ends
    int key = 0;
    int velocity = 100;
    Shape shape = Shape::Plain;
    double value = 0;    // in a figure: its slot's value, song ticks
    bool Zero() const { return shape == Shape::NoLength || shape == Shape::NoLengthEndFirst; }
    bool OnItsKey() const { return shape == Shape::GraceOnItsKey || shape == Shape::GraceOnItsKeyEndFirst; }
};

struct PlannedTrack {
    Kind kind = Kind::Guitar;
    std::vector<PlannedNote> notes;   // in start order
    std::set<std::string> figures;    // the figures it holds, and what follows them
    bool lowGrace = false;            // a grace note on a key only the lowest string sounds
};

struct PlannedFile {
    std::string name;
    int division = 480;
    int numerator = 4, power = 2;
    int P = 60, D = 60;   // the import's grids
    int64_t jitter = 0;   // file ticks a start lies off its point of the grid, at most
    std::vector<std::pair<int64_t, int>> tempos;   // (file tick, beats a minute), the first at 0
    std::vector<PlannedTrack> tracks;

    double Song(int64_t fileTicks) const { return double(fileTicks) * 480 / division; }
    int64_t File(double songTicks) const { return int64_t(std::llround(songTicks * division / 480)); }
    // The most file ticks an end may come after a start of its key and still be the end of the
    // note struck over: less than half a length-grid step.
    int64_t Hair() const { return int64_t(std::ceil(double(D) / 2 * division / 480)) - 1; }

    QByteArray Build() const
    {
        FileBuilder b(1, division, int(tracks.size()) + 1);
        b.Signature(0, 0, numerator, power).Name(0, QStringLiteral("Generated"));
        for (const auto& [at, bpm] : tempos)
            b.Tempo(0, uint64_t(at), uint32_t(std::lround(60000000.0 / bpm)));
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const PlannedTrack& track = tracks[t];
            const int channel = track.kind == Kind::Drums ? 10 : int(t) + 1;
            b.Name(int(t) + 1, PartName(track.kind));
            // At one time the ends come first, then the starts, then the ends written after a
            // start.
            struct Written {
                int64_t tick;
                int order;
                int status, key, velocity;
            };
            std::vector<Written> events;
            for (const PlannedNote& n : track.notes) {
                const bool endLast = n.shape == Shape::StruckAtEndLast || n.shape == Shape::NoLength
                                     || n.shape == Shape::GraceOnItsKey;
                events.push_back({n.start, 1, 0x90 + channel - 1, n.key, n.velocity});
                events.push_back({n.end, endLast ? 2 : 0, 0x80 + channel - 1, n.key, 0});
            }
            std::stable_sort(events.begin(), events.end(), [](const Written& x, const Written& y) {
                return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
            });
            for (const Written& e : events)
                b.Event(int(t) + 1, uint64_t(e.tick), e.status, e.key, e.velocity);
        }
        return b.Build();
    }
};

// Keys that only the lowest string of a kind of track sounds.
std::vector<int> LowKeysOf(Kind k)
{
    switch (k) {
    case Kind::Guitar: return {40, 41, 42, 43, 44};
    case Kind::Bass: return {28, 29, 30, 31, 32};
    case Kind::Banjo: return {50, 51, 52, 53, 54};
    default: return {};
    }
}

// The triplet and quintuplet figures, from the sixteenth's to the half's: a slot's value and
// the slots of a group. (A group of half-note quintuplets lasts two whole notes: no bar here
// holds one.)
struct FigureKind {
    double value;
    int count;   // slots of a group
};
constexpr FigureKind kFigures[] = {{80, 3}, {96, 5}, {160, 3}, {192, 5}, {320, 3}, {384, 5}, {640, 3}};

// The next note of the same key that starts later than note i, or -1.
int NextOfKey(const std::vector<PlannedNote>& notes, std::size_t i)
{
    for (std::size_t j = i + 1; j < notes.size(); ++j)
        if (notes[j].key == notes[i].key && notes[j].at > notes[i].at)
            return int(j);
    return -1;
}

// A track of a kind over `bars` bars of `barTicks` song ticks, its starts on the grid P: lines
// and chords, each note lasting to the next start of the track, shorter, or held over later
// ones, never past the next start of its key, its end a little early or late; then notes given
// each shape, and grace notes of no length.
PlannedTrack PlanTrack(Kind kind, const PlannedFile& f, int bars, double barTicks, std::mt19937& random)
{
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    const std::vector<int> pool = KeysOf(kind);
    const double P = f.P, D = f.D;
    const int64_t hair = f.Hair();
    std::vector<double> starts;
    static const double gaps[] = {60, 120, 120, 240, 240, 240, 480, 480, 180, 360, 720, 960};
    for (double t = pick(4) == 0 ? P * (1 + pick(4)) : 0; t < bars * barTicks;) {
        starts.push_back(t);
        t += std::ceil(gaps[pick(12)] / P) * P;
    }
    // Triplet and quintuplet figures on some of the starts, each a group within its bar, where
    // the file's ticks hold its slots exactly; after one the next note, or a rest.
    struct Figure {
        double at;
        FigureKind kind;
    };
    std::vector<Figure> figures;
    std::vector<std::string> followedBy;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (pick(4) != 0)
            continue;
        const FigureKind k = kFigures[pick(int(std::size(kFigures)))];
        const double at = starts[i];
        const double span = k.value * k.count;
        const double barStart = std::floor(at / barTicks) * barTicks;
        bool exact = at + span <= barStart + barTicks;
        for (int s = 0; s <= k.count && exact; ++s)
            exact = f.Song(f.File(at + s * k.value)) == at + s * k.value;
        if (!exact)
            continue;
        const double after = at + span + (pick(2) ? 0 : P * (1 + pick(4)));
        // A note after it: the track's last beat is settled on its own.
        if (starts.back() < after)
            continue;
        std::erase_if(starts, [&](double t) { return t > at && t < after; });
        figures.push_back({at, k});
        followedBy.push_back(std::find(starts.begin(), starts.end(), at + span) != starts.end() ? "the next note"
                                                                                                : "a rest");
    }
    // The note after a figure is struck on its point of the grid: struck late, its beat would be
    // read as the figure's last slot and rests that close its group.
    std::set<double> afterAFigure;
    for (const Figure& g : figures)
        afterAFigure.insert(*std::lower_bound(starts.begin(), starts.end(), g.at + g.kind.value * g.kind.count));
    auto inAFigure = [&figures](double t) {
        return std::any_of(figures.begin(), figures.end(), [t](const Figure& g) {
            return t >= g.at && t < g.at + g.kind.value * g.kind.count;
        });
    };
    PlannedTrack track;
    track.kind = kind;
    std::vector<PlannedNote>& notes = track.notes;
    for (std::size_t k = 0; k < figures.size(); ++k)
        track.figures.insert("figure of " + std::to_string(int(figures[k].kind.value)) + " followed by "
                             + followedBy[k]);
    for (const Figure& g : figures) {
        for (int slot = 0; slot < g.kind.count; ++slot) {
            const double at = g.at + slot * g.kind.value;
            std::set<int> keys;
            const int count = pick(10) < 6 ? 1 : 1 + pick(MostAtOnce(kind));
            while (int(keys.size()) < count)
                keys.insert(pool[std::size_t(pick(int(pool.size())))]);
            for (int key : keys) {
                PlannedNote n;
                n.at = n.start = f.File(at);
                // Mostly a few file ticks early, now and then further, or on its end.
                const int64_t end = f.File(at + g.kind.value);
                const int how = pick(8);
                const int64_t early = how == 0 ? 0 : how < 6 ? 1 + pick(29) : 30 + pick(int(f.File(g.kind.value / 2)));
                n.end = std::max(n.start + 1, end - early);
                n.key = key;
                n.velocity = 40 + pick(80);
                n.shape = Shape::InAFigure;
                n.value = g.kind.value;
                notes.push_back(n);
            }
        }
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (inAFigure(starts[i]))
            continue;
        const double gap = i + 1 < starts.size() ? starts[i + 1] - starts[i] : 480;
        std::set<int> keys;
        const int count = pick(10) < 6 ? 1 : 1 + pick(MostAtOnce(kind));
        while (int(keys.size()) < count)
            keys.insert(pool[std::size_t(pick(int(pool.size())))]);
        for (int key : keys) {
            double length = gap;
            const int how = pick(8);
            if (how == 3 || how == 4)
                length = std::max(D, std::floor(gap / 2 / D) * D);
            else if ((how == 5 || how == 6) && i + 2 < starts.size())
                length = starts[std::min(starts.size() - 1, i + 2 + std::size_t(pick(2)))] - starts[i] + D * pick(3);
            else if (how == 7)
                length = D * (1 + pick(int(1920 / D)));
            length = std::min(length, 1920.0);
            PlannedNote n;
            n.at = f.File(starts[i]);
            n.start = std::max<int64_t>(0, n.at + (f.jitter > 0 ? pick(int(2 * f.jitter + 1)) - f.jitter : 0));
            if (afterAFigure.count(starts[i]))
                n.start = n.at;
            n.end = f.File(starts[i] + length);
            n.key = key;
            n.velocity = 40 + pick(80);
            notes.push_back(n);
        }
    }
    // No two starts (nor the first and the track's start) lie a triplet or quintuplet length
    // apart: the import keeps such a gap as a tuplet, off the grid. A start that would is struck
    // on its point of the grid.
    for (bool moved = true; moved;) {
        moved = false;
        std::vector<int64_t> struck{0};
        for (const PlannedNote& n : notes)
            struck.push_back(n.start);
        std::sort(struck.begin(), struck.end());
        struck.erase(std::unique(struck.begin(), struck.end()), struck.end());
        for (std::size_t k = 1; k < struck.size() && !moved; ++k) {
            if (DurationFromTicks(f.Song(struck[k] - struck[k - 1]), true).Tuplet == 1)
                continue;
            for (PlannedNote& n : notes)
                if (n.start == struck[k] && n.start != n.at) {
                    n.start = n.at;
                    moved = true;
                }
        }
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const PlannedNote& a, const PlannedNote& b) { return a.at < b.at; });
    // Each note ends a little early or late, before the next start of its key. So every note
    // lasts more than half a length step, and a note held over another of its key is ended by
    // that one's end, not by an end that comes within half a step of a start.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        PlannedNote& n = notes[i];
        if (n.shape == Shape::InAFigure)
            continue;
        n.end = std::max(n.end + pick(int(2 * hair + 1)) - hair, n.start + hair + 1);
        if (const int next = NextOfKey(notes, i); next >= 0)
            n.end = std::min(n.end, notes[std::size_t(next)].start);
    }
    // The shapes, each on a note whose key is struck again later; from the last note back, so
    // that a note held over the next of its key goes on past where that one ends.
    for (std::size_t i = notes.size(); i-- > 0;) {
        const int y = NextOfKey(notes, i);
        if (y < 0 || pick(3) != 0 || f.Song(notes[std::size_t(y)].at - notes[i].at) > 1920
            || notes[i].shape == Shape::InAFigure)
            continue;
        PlannedNote& x = notes[i];
        const PlannedNote& next = notes[std::size_t(y)];
        const int z = NextOfKey(notes, std::size_t(y));
        // Room for the note held over: its end after the next one's, before the one after that.
        const int64_t heldTo = next.end + f.File(D) * (1 + pick(4));
        bool others = false;   // other notes start while it is held up to its room
        for (const PlannedNote& o : notes)
            others = others || (o.at > x.at && o.at < next.at);
        switch (pick(6)) {
        case 0:
            // Not before a note of a figure, which may end before this end comes.
            if (next.shape != Shape::InAFigure) {
                x.shape = Shape::StruckBefore;
                x.end = next.start + 1 + pick(int(hair));
            }
            break;
        case 1: x.shape = Shape::StruckAt; x.end = next.start; break;
        case 2: x.shape = Shape::StruckAtEndLast; x.end = next.start; break;
        case 3: x.shape = Shape::StruckJustAfter; x.end = next.start - 1 - pick(int(hair)); break;
        case 4:
            // Not over a note of a figure, which may end within half a length step of its start:
            // that end would be read as the end of the note struck over.
            if ((z < 0 || heldTo < notes[std::size_t(z)].start) && f.Song(heldTo - x.start) <= 2880
                && next.shape != Shape::InAFigure) {
                x.shape = Shape::HeldOver;
                x.end = heldTo;
            }
            break;
        default:
            if (others && !IsNoteValue(f.Song(next.at - x.at))) {
                x.shape = Shape::AsLongAsItsRoom;
                x.end = next.start;
            }
            break;
        }
    }
    // Grace notes of no length, where their key does not sound and is not struck at that time
    // (the strings leave room for one beside the most notes struck at once), never at the last
    // start (whose beat no file time ends).
    // Or on the key of the note they are struck with, which is then sounded once: a key that two
    // strings can sound, or a note added on a key that only the lowest string sounds, lasting
    // to the next start of the track at most, where no other such note sounds.
    const std::vector<int> low = LowKeysOf(kind);
    int64_t lowSounds = -1;   // the end of the last note added on a low key
    for (std::size_t s = 0; s + 1 < starts.size(); ++s) {
        if (pick(4) != 0 || inAFigure(starts[s]))
            continue;
        const int64_t at = f.File(starts[s]);
        // Struck with the first note of its point of the grid.
        auto with = std::find_if(notes.begin(), notes.end(), [at](const PlannedNote& n) { return n.at == at; });
        if (with == notes.end())
            continue;
        const bool onItsKey = pick(2) == 0;
        int key = onItsKey ? with->key : pool[std::size_t(pick(int(pool.size())))];
        if (onItsKey && !low.empty() && pick(2) == 0 && with->start > lowSounds) {
            PlannedNote main;
            main.at = at;
            main.start = with->start;
            main.key = key = low[std::size_t(pick(int(low.size())))];
            const int64_t gap = f.File(starts[s + 1] - starts[s]);
            main.end = main.start + std::max<int64_t>(hair + 1, gap - pick(int(hair + 1)));
            main.velocity = 90;
            lowSounds = main.end;
            notes.push_back(main);
            with = notes.end() - 1;
        }
        const int64_t struck = with->start;
        bool busy = false;
        for (std::size_t i = 0; i < notes.size(); ++i)
            busy = busy
                   || ((!onItsKey || &notes[i] != &*with) && notes[i].key == key && notes[i].start <= struck
                       && struck <= notes[i].end);
        if (busy)
            continue;
        PlannedNote grace;
        grace.at = at;
        grace.start = grace.end = struck;
        grace.key = key;
        grace.velocity = 60;
        if (onItsKey)
            grace.shape = pick(2) ? Shape::GraceOnItsKey : Shape::GraceOnItsKeyEndFirst;
        else
            grace.shape = pick(2) ? Shape::NoLength : Shape::NoLengthEndFirst;
        track.lowGrace = track.lowGrace || std::count(low.begin(), low.end(), key) > 0;
        notes.push_back(grace);
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const PlannedNote& a, const PlannedNote& b) { return a.at < b.at; });
    return track;
}

// The file of a seed: one to three tracks of kinds that take turns, in a time signature, at a
// division, on grids, with tempo changes on the first track's starts.
PlannedFile Plan(uint32_t seed)
{
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    static const int signatures[][2] = {{4, 2}, {3, 2}, {6, 3}, {2, 2}, {5, 2}, {12, 3}};
    static const int divisions[] = {480, 960, 240, 384, 1024};
    PlannedFile f;
    const auto& sig = signatures[seed % 6];
    f.numerator = sig[0];
    f.power = sig[1];
    f.division = divisions[(seed / 6) % 5];
    f.P = cMidiImport::GridTicks[seed % 4];
    f.D = cMidiImport::GridTicks[std::max(seed % 4, (seed / 4) % 4)];
    if (f.division == 384 || f.division == 1024)
        f.P = std::max(f.P, 60);   // their file ticks meet the finer grids only now and then
    f.D = std::min(f.D, f.P);
    // Two files in three struck a little early or late, by up to an eighth of a length step.
    if (seed % 3 != 0)
        f.jitter = std::max<int64_t>(1, f.File(f.D / 8.0) * int64_t(seed % 3) / 2);
    const double barTicks = BarTicks(f.numerator, 1 << f.power);
    const int bars = 3 + pick(4);
    const int tracks = 1 + pick(3);
    for (int t = 0; t < tracks; ++t)
        f.tracks.push_back(PlanTrack(Kind((seed + uint32_t(t)) % kKinds), f, bars, barTicks, random));
    f.tempos.push_back({0, 30 + pick(271)});
    std::vector<int64_t> starts;
    for (const PlannedNote& n : f.tracks[0].notes)
        if (n.at > 0 && (starts.empty() || starts.back() != n.at))
            starts.push_back(n.at);
    for (int k = pick(4); k > 0 && !starts.empty(); --k) {
        const int64_t at = starts[std::size_t(pick(int(starts.size())))];
        if (std::none_of(f.tempos.begin(), f.tempos.end(), [at](const auto& t) { return t.first == at; }))
            f.tempos.push_back({at, 30 + pick(271)});
    }
    std::sort(f.tempos.begin(), f.tempos.end());
    f.name = "File" + std::to_string(seed);
    return f;
}

// ---------------------------------------------------------------------------------------------
// What the import must make of them

// What a planned note must become: its start and pitch, where its key is struck again (its
// room), and how long it lasts as the file holds it, on the length grid.
struct Expected {
    Sounding note;   // the length as the file holds it, on the grid, within its room
    double room = 0;
    Shape shape = Shape::Plain;
    bool exactly = false;   // the length is no nearest value but the very one
    // A note of a figure let go early: where the file ends it. An end within a tick of a place
    // the song holds is that place: a point of the position grid outside the groups the import
    // finds, or where a beat of the song starts.
    double endInFile = -1;
};

// Where the beats of a track start, in order.
std::vector<double> BeatStartsOf(const cPartition& song, int trackNo)
{
    std::vector<double> out;
    double barStart = 0;
    for (const cMesurePiste* cell = song.TrackAt(trackNo)->FirstCell; cell; cell = cell->NextInTrack) {
        double t = barStart;
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next) {
            out.push_back(t);
            t += b->Ticks;
        }
        barStart += cell->Mesure->Duration;
    }
    return out;
}

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.note << ", ended in the file at " << e.endInFile << ", room " << e.room;
}

// Whether a note of a figure let go early lasts as long as it may: its value, or to a place within
// a tick of where the file ends it (a point of the position grid P, where no group of the import
// holds it, or where a beat of the song starts).
bool LastsAsAFigureNote(double got, const Expected& e, const std::vector<double>& beatStarts, double P)
{
    if (got == e.note.length)
        return true;
    const double end = e.note.at + got;
    const bool atAPlace = std::nearbyint(end / P) * P == end
                          || std::binary_search(beatStarts.begin(), beatStarts.end(), end);
    return atAPlace && std::abs(end - e.endInFile) <= 1 && got <= e.room;
}

// Whether a note with a length is struck on the key of a note of no length, both within a tick (at
// 480 a quarter) of their point of the grid: the two are struck together there, and the one with
// the length sounds the key.
bool StruckWithinATickOnItsKey(const PlannedFile& f, const std::vector<PlannedNote>& notes, const PlannedNote& grace)
{
    auto near = [&f](const PlannedNote& n) { return std::abs(f.Song(n.start) - f.Song(n.at)) <= 1; };
    return near(grace) && std::any_of(notes.begin(), notes.end(), [&](const PlannedNote& o) {
               return &o != &grace && !o.Zero() && o.key == grace.key && o.at == grace.at && near(o);
           });
}

std::vector<Expected> ExpectedNotes(const PlannedFile& f, const PlannedTrack& track)
{
    std::vector<Expected> out;
    const std::vector<PlannedNote>& notes = track.notes;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const PlannedNote& n = notes[i];
        if (n.OnItsKey() || (n.Zero() && StruckWithinATickOnItsKey(f, notes, n)))
            continue;   // the main note struck with it sounds it
        Expected e;
        e.shape = n.shape;
        e.note.at = f.Song(n.at);
        e.note.pitch = n.key;
        const int next = NextOfKey(notes, i);
        e.room = next < 0 ? std::numeric_limits<double>::infinity() : f.Song(notes[std::size_t(next)].at) - e.note.at;
        if (n.Zero()) {
            // Its beat: to the next start of the track.
            double beat = std::numeric_limits<double>::infinity();
            for (const PlannedNote& o : notes)
                if (o.at > n.at)
                    beat = std::min(beat, f.Song(o.at) - e.note.at);
            e.note.length = beat;
            e.exactly = true;
        } else if (n.shape == Shape::InAFigure && LastsItsValue(n.value, n.value - f.Song(n.end - n.start), f.D)) {
            e.note.length = std::min(n.value, e.room);
            e.exactly = true;
            e.endInFile = f.Song(n.end);
        } else {
            // A length of a triplet or quintuplet value is kept as it is; any other goes to the
            // length grid.
            const double length = f.Song(n.end - n.start);
            const bool tuplet = DurationFromTicks(length, true).Tuplet != 1;
            e.note.length = std::min(tuplet ? length : std::max<double>(f.D, std::nearbyint(length / f.D) * f.D), e.room);
        }
        out.push_back(e);
    }
    std::sort(out.begin(), out.end(), [](const Expected& a, const Expected& b) { return a.note < b.note; });
    return out;
}

// A length written as note values, on the grid: within a third of the length the file holds
// on the grid, or one grid step. Neighbouring note values lie at most a third apart (a half and
// a triplet whole note, a quarter and a dotted quarter), and a length that no value or row of
// tied values gives comes out as the nearest one that the import gives back when it reads its
// own export.
bool WithinItsNoteValues(double got, double length, double D)
{
    return std::abs(got - length) <= std::max(D, length / 3);
}

// Imports a planned file and checks every note and tempo against the plan, then the song's
// own export imported again against the song.
void ExpectEveryNoteAsTheFileHoldsIt(const PlannedFile& f)
{
    ImportRig rig;
    ASSERT_EQ(rig.QuickImport(f.Build(), f.P, f.D), int(f.tracks.size()));
    EXPECT_EQ(rig.import.DroppedNotes, 0);
    for (std::size_t t = 0; t < f.tracks.size(); ++t) {
        SCOPED_TRACE(std::string("track ") + std::to_string(t + 1) + ", " + KindName(f.tracks[t].kind) + ": "
                     + Layout(*rig.song, int(t) + 1).toStdString());
        const std::vector<Expected> expected = ExpectedNotes(f, f.tracks[t]);
        const std::vector<Sounding> got = SoundingNotes(*rig.song, int(t) + 1);
        const std::vector<double> beatStarts = BeatStartsOf(*rig.song, int(t) + 1);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Expected& e = expected[i];
            SCOPED_TRACE(::testing::Message() << "the note " << ShapeName(e.shape) << ", " << e.note);
            ASSERT_EQ(got[i].at, e.note.at);
            ASSERT_EQ(got[i].pitch, e.note.pitch);
            EXPECT_LE(got[i].length, e.room);
            if (e.endInFile >= 0)
                EXPECT_PRED4(LastsAsAFigureNote, got[i].length, e, beatStarts, f.P);
            else if (e.exactly)
                EXPECT_EQ(got[i].length, e.note.length);
            else
                EXPECT_PRED3(WithinItsNoteValues, got[i].length, e.note.length, f.D);
        }
    }
    std::vector<std::pair<double, int>> tempos;
    for (const auto& [at, bpm] : f.tempos)
        tempos.emplace_back(f.Song(at), bpm);
    EXPECT_EQ(Tempos(*rig.song), tempos);

    // The song exported and imported again: every note and tempo as it was.
    EngineRig engine;
    ImportRig again;
    ASSERT_EQ(again.QuickImport(RenderMidiFile(*engine.engine, *rig.song), f.P, f.D), int(f.tracks.size()));
    EXPECT_EQ(again.import.DroppedNotes, 0);
    for (std::size_t t = 0; t < f.tracks.size(); ++t) {
        SCOPED_TRACE(std::string("back from the export, track ") + std::to_string(t + 1));
        EXPECT_EQ(SoundingNotes(*again.song, int(t) + 1), SoundingNotes(*rig.song, int(t) + 1));
        EXPECT_EQ(Layout(*again.song, int(t) + 1), Layout(*rig.song, int(t) + 1));
    }
    EXPECT_EQ(Tempos(*again.song), tempos);
}

class MidiImportNoteLengths : public testing::TestWithParam<uint32_t> {};

TEST_P(MidiImportNoteLengths, EveryNoteAsTheFileHoldsIt)
{
    const PlannedFile f = Plan(GetParam());
    ExpectEveryNoteAsTheFileHoldsIt(f);
}

// The first files are rows of their own; the further ones are checked in one test, as many as
// LB_MIDI_LENGTH_FILES asks for (a longer run by hand).
constexpr uint32_t kFilesAsRows = 60;

uint32_t FurthestFile()
{
    return GeneratedFilesAsked("LB_MIDI_LENGTH_FILES", 1000);
}

INSTANTIATE_TEST_SUITE_P(Generated, MidiImportNoteLengths, testing::Range(1u, kFilesAsRows + 1),
                         [](const testing::TestParamInfo<uint32_t>& info) { return Plan(info.param).name; });

// Files that longer runs found faults with: a quarter triplet whose note lasts a quintuplet
// eighth, before eighth triplets (it kept its length only while the quarter stayed whole); a note
// held over a bar line whose export came back tied in other values (4696); notes played in by
// hand that each of two readings puts in the groups the other needs, whose export came back tied
// and rested in other values (4787, 7187); chords played in by hand whose last note stops by
// chance within a tick of a triplet or quintuplet place, while a chord note struck with it stops
// before (9742, 12198: that note came out shorter).
INSTANTIATE_TEST_SUITE_P(FoundByLongerRuns, MidiImportNoteLengths, testing::Values(4753u, 4696u, 4787u, 7187u, 9742u, 12198u),
                         [](const testing::TestParamInfo<uint32_t>& info) { return Plan(info.param).name; });

// The files reach every shape of note on every kind of track, each grid, time signature and
// division, and tempo changes.
TEST(MidiImportNoteLengthsFurther, FilesReachEveryShapeOnEveryKindOfTrack)
{
    std::set<std::string> reached;
    for (uint32_t seed = 1; seed <= FurthestFile(); ++seed) {
        const PlannedFile f = Plan(seed);
        for (const PlannedTrack& t : f.tracks) {
            for (const PlannedNote& n : t.notes)
                reached.insert(std::string(KindName(t.kind)) + ": " + ShapeName(n.shape));
            for (const std::string& figure : t.figures)
                reached.insert(figure + (f.division == 480 ? " at 480 a quarter" : ""));
            if (t.lowGrace)
                reached.insert(std::string(KindName(t.kind)) + ": a grace note on a key only the lowest string sounds");
        }
        reached.insert("grids " + std::to_string(f.P) + " and " + std::to_string(f.D));
        reached.insert("signature " + std::to_string(f.numerator) + "/" + std::to_string(1 << f.power));
        reached.insert("division " + std::to_string(f.division));
        if (f.tempos.size() > 1)
            reached.insert("tempo changes");
    }
    WantedCases want(reached);
    for (int k = 0; k < kKinds; ++k)
        for (int s = 0; s < kShapes; ++s)
            want(std::string(KindName(Kind(k))) + ": " + ShapeName(Shape(s)));
    for (Kind k : {Kind::Guitar, Kind::Bass, Kind::Banjo})
        want(std::string(KindName(k)) + ": a grace note on a key only the lowest string sounds");
    for (const FigureKind& g : kFigures)
        for (const char* next : {"the next note", "a rest"}) {
            want("figure of " + std::to_string(int(g.value)) + " followed by " + next);
            want("figure of " + std::to_string(int(g.value)) + " followed by " + next + " at 480 a quarter");
        }
    for (int p : cMidiImport::GridTicks)
        for (int d : cMidiImport::GridTicks)
            if (d <= p)
                want("grids " + std::to_string(p) + " and " + std::to_string(d));
    for (const char* sig : {"4/4", "3/4", "6/8", "2/4", "5/4", "12/8"})
        want(std::string("signature ") + sig);
    for (int d : {480, 960, 240, 384, 1024})
        want("division " + std::to_string(d));
    want("tempo changes");
    EXPECT_EQ(want.Missing(), std::vector<std::string>{});
}

TEST(MidiImportNoteLengthsFurther, EveryNoteAsTheFileHoldsIt)
{
    CheckGeneratedFiles(kFilesAsRows + 1, FurthestFile(), Plan, ExpectEveryNoteAsTheFileHoldsIt);
}

}   // namespace
