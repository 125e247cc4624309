#include "midi/import/RestsAfterNotes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace midiimport {

namespace {

// The longest rest, a multiple of P from `longest` down, that ends a beat at `end` and that
// `fits` (0 when none does). Where the rest starts in a bar wholly after the one the notes end
// in (at `notesEnd`) and two or more bars before the beat's end, the notes and both ends of the
// beat stay as they are: whether it fits depends only on where in its bar it starts. A bar like
// one already tried in vain (as long, and the grid as far into it) is passed over whole, so a
// long silence costs a few bars' worth of tries rather than one per grid step.
template <class Fits>
double LongestFittingRest(BarLines bars, double notesEnd, double end, double longest, double P,
                          const Fits& fits)
{
    BarLines ahead = bars;
    ahead.StartOf(notesEnd);
    const double afterNotes = ahead.Start() + ahead.Length();
    const double endBar = ahead.StartOf(end);
    std::vector<std::pair<double, double>> inVain;   // bar length, first grid point into the bar
    double r = longest;
    while (r > 0) {
        const double from = end - r;
        const double barStart = bars.StartOf(from);
        const double barEnd = barStart + bars.Length();
        if (barStart < afterNotes || barEnd >= endBar) {
            if (fits(r))
                return r;
            r -= P;
            continue;
        }
        const std::pair<double, double> kind{bars.Length(), TicksModulo(from - barStart, P)};
        if (std::find(inVain.begin(), inVain.end(), kind) != inVain.end()) {
            r -= std::ceil((barEnd - from) / P) * P;
            continue;
        }
        for (; r > 0 && end - r < barEnd; r -= P)
            if (fits(r))
                return r;
        inVain.push_back(kind);
    }
    return 0;
}

// Rests of one tuplet value: Count slots of Slot ticks each.
struct TupletRun {
    double Slot = 0;
    int Count = 0;
    double Length() const { return Slot * Count; }
    explicit operator bool() const { return Count > 0; }
};

// The rests that close the tuplet group of a note that is one slot of it, m ticks ending at e off
// the position grid: slots of its value from e to the next beat's start at `end` or, before it,
// to the first point of the grid or to the bar's end, within the group's slots; else one rest of
// a shorter value of its kind that reaches them.
TupletRun RestsClosingAGroup(double e, double m, double end, double barEnd, double P)
{
    const int group = GroupSlots(m);
    if (group == 0 || e >= end || OnGrid(e, P))
        return {};
    for (int k = 1; k < group; ++k) {
        const double p = e + k * m;
        if (p > end || p > barEnd)
            break;
        if (p == end || p == barEnd || OnGrid(p, P))
            return {m, k};
    }
    // Or one rest of a shorter value of its kind: a group of mixed values (a whole-note triplet
    // and a half-note triplet fill a bar of 4/4).
    for (const TupletValue& v : kTupletValues) {
        const double p = e + v.Ticks;
        if (v.Slots == group && v.Ticks < m && p <= end && p <= barEnd && (p == end || p == barEnd || OnGrid(p, P)))
            return {v.Ticks, 1};
    }
    return {};
}

// The rests that open the tuplet group of the next beat, whose longest note is one slot of it,
// `next` ticks, at `end` off the position grid: slots of its value back from `end` to a point of
// the grid or to the bar's start, no earlier than `from`, within the group's slots.
TupletRun RestsOpeningAGroup(double from, double end, double barStart, double next, double P)
{
    const int group = GroupSlots(next);
    if (group == 0 || from >= end || OnGrid(end, P))
        return {};
    for (int k = 1; k < group; ++k) {
        const double p = end - k * next;
        if (p < from || p < barStart)
            break;
        if (p == barStart || OnGrid(p, P))
            return {next, k};
    }
    return {};
}

// The gap from a beat's notes (ending at e, the longest lasting m; m is 0 for a rest) to the next
// beat's start at `end`, where it holds tuplet rests: those that close the notes' group and those
// that open the next beat's group (whose longest note lasts `next`), plain rests between them. A
// group keeps within its bar; `bars` stands at the beat.
struct TupletGap {
    TupletRun Closing, Opening;
    // The whole gap is the closing rests: the next beat starts in the notes' group.
    bool Closed(double e, double end) const { return Closing && e + Closing.Length() == end; }
};

TupletGap TupletRestsOfGap(BarLines bars, double e, double m, double end, double next, double P)
{
    TupletGap gap;
    if (GroupSlots(m) == 0 && GroupSlots(next) == 0)
        return gap;
    bars.StartOf(e);
    // Rests of a group the song holds there are its own (Places::AppendValues): none cross its edge.
    const Places& places = bars.PlacesHeld();
    gap.Closing = RestsClosingAGroup(e, m, end, bars.Start() + bars.Length(), P);
    if (places.CutByAGroup(e, e + gap.Closing.Length()))
        gap.Closing = {};
    if (gap.Closed(e, end))
        return gap;
    const double from = e + gap.Closing.Length();
    BarLines before = bars;
    bars.StartOf(std::max(from, std::nextafter(end, from)));
    gap.Opening = RestsOpeningAGroup(from, end, bars.Start(), next, P);
    if (places.CutByAGroup(end - gap.Opening.Length(), end))
        gap.Opening = {};
    // The plain rests between them, each part between bar lines a row of note values.
    if (gap.Closing || gap.Opening) {
        const double to = end - gap.Opening.Length();
        for (double at = from; at < to;) {
            const double part = std::min(to, before.StartOf(at) + before.Length());
            if (!Writable(Round(part - at)))
                return {};
            at = part;
        }
    }
    return gap;
}

// The last beat lasts as long as its notes as they are written (SettleNotes) or, where its longest
// note is then a slot of a tuplet group that rests close, as long as that note (in a group the
// song holds, one rest closes it). Returns the closing rests and in m the longest note.
TupletRun SettleLastBeat(const BarLines& bars, double at, WorkBeat& b, double P, double D, BeatPieces& pieces,
                         const std::vector<double>& starts,
                         double& m)
{
    m = SettleNotes(bars, at, b, LongestNote(b), true, P, D, pieces, starts);
    BarLines ahead = bars;
    ahead.StartOf(at + m);
    TupletRun closing =
        RestsClosingAGroup(at + m, m, std::numeric_limits<double>::infinity(), ahead.Start() + ahead.Length(), P);
    // In a group the song holds, rests that keep to it, or else one rest to its end (written in
    // its values).
    const Places& places = bars.PlacesHeld();
    const double groupEnd = places.EndOfTheGroupAround(at + m);
    if (groupEnd > at + m && (!closing || places.CutByAGroup(at + m, at + m + closing.Length())))
        closing = {groupEnd - at - m, 1};
    if (!closing || !NotesWrittenAsTheyAre(bars, at, b, m, pieces))
        return {};
    b.Length = m;
    return closing;
}

// How a beat from `at` is written (step 9): its notes as written, and its length up to the rests
// after them where tuplet slots fill the gap to the next beat (the rests that close the notes'
// group, or those that open the next beat's group, whose notes take `nextSlot` of it as written).
// The last beat settles its own length. A rest beat that is all opening rests becomes the first
// of them.
struct BeatShape {
    TupletGap Gap;
    double Longest = 0;   // the longest note as written
    // What the notes take of the beat as written: the longest note, at most the beat (the last
    // beat's notes, all of theirs).
    double Slot(const WorkBeat& b, bool last) const { return last ? Longest : std::min(Longest, b.Length); }
};

BeatShape ShapeBeat(const BarLines& bars, double at, WorkBeat& b, bool last, double nextSlot, double P, double D,
                    const std::vector<double>& starts,
                    BeatPieces& pieces)
{
    BeatShape shape;
    if (last) {
        shape.Gap.Closing = SettleLastBeat(bars, at, b, P, D, pieces, starts, shape.Longest);
        return shape;
    }
    const double end = at + b.Length;
    // The notes as they stand, or as they are written in the beat (settled), where they end at a
    // place: a rest starts there.
    double m = b.Normal() ? LongestNote(b) : 0;
    bool endAtAPlace = b.Normal() && NotesEndAtAPlace(bars, at, b, m, P, D, pieces);
    if (b.Normal() && !endAtAPlace) {
        const std::array<WorkNote, cAccord::MaxStrings> asTheyStood = b.Notes;
        m = SettleNotes(bars, at, b, m, false, P, D, pieces, starts);
        endAtAPlace = !std::equal(asTheyStood.begin(), asTheyStood.end(), b.Notes.begin(),
                                  [](const WorkNote& x, const WorkNote& y) { return x.Length == y.Length; })
                      && NotesEndAtAPlace(bars, at, b, m, P, D, pieces);
    }
    shape.Longest = m;
    TupletGap& gap = shape.Gap;
    if (m < b.Length)
        gap = TupletRestsOfGap(bars, at + m, m, end, nextSlot, P);
    if (gap.Closing || gap.Opening) {
        // The notes as they are in the shorter beat, or no tuplet rests.
        const double length = gap.Closing ? m : end - gap.Opening.Length() - at;
        if (!b.Normal() || NotesWrittenAsTheyAre(bars, at, b, length, pieces)) {
            b.Length = length;
            if (b.Length <= 0) {
                b.Length = gap.Opening.Slot;
                --gap.Opening.Count;
            }
            return shape;
        }
        gap = {};
    }
    if (endAtAPlace)
        b.Length = m;   // a rest from where the notes end to the next beat
    return shape;
}

// The bar lines at each of these points, in order.
std::vector<BarLines> BarLinesAt(const cPartition& song, const Places& places, const std::vector<double>& points)
{
    std::vector<BarLines> out;
    out.reserve(points.size());
    BarLines bars(song, places);
    for (double at : points) {
        bars.StartOf(at);
        out.push_back(bars);
    }
    return out;
}

} // namespace

bool TupletRestKeeping::Kept(std::size_t i)
{
    if (!OffGrid(i))
        return false;
    if (bars_.empty()) {   // the first beat asked about that may be
        bars_ = BarLinesAt(song_, places_, starts_);
        kept_.assign(beats_.size(), Unknown);
    }
    // Forward while each beat's rests open the next one's group and wait on it.
    std::size_t j = i;
    char answer = Unknown;
    while (answer == Unknown) {
        if (kept_[j] != Unknown) {
            answer = kept_[j];
            break;
        }
        const char gap = Writable(j) ? Gap(j) : char(Plain);
        const std::size_t n = j + 1;
        if (gap != Opening)
            answer = gap == Closed ? Yes : No;
        else if (n + 1 == beats_.size() || (Writable(n) && !OffGrid(n)))
            answer = Yes;
        else if (!Writable(n))
            answer = No;
        else
            j = n;
    }
    for (std::size_t k = i; k <= j; ++k)
        kept_[k] = answer;
    return answer == Yes;
}

WorkBeat TupletRestKeeping::AsRead(std::size_t i) const
{
    const WorkBeat& b = beats_[i];
    const bool beatAfter = i + 1 < beats_.size();
    WorkBeat kept;
    kept.Status = b.Status;
    kept.Raw = kept.Length = b.Raw;
    kept.Notes = b.Notes;
    const BeatPlace place{starts_[i], b.Raw, P_, bars_[i].Start() + bars_[i].Length(), &places_};
    for (WorkNote& n : kept.Notes)
        if (n.Used)
            n.Length = n.Length <= 0 ? b.Raw : QuantisedNoteLength(n.Length, b.Raw, place, beatAfter, D_);
    return kept;
}

double TupletRestKeeping::Slot(std::size_t i)
{
    WorkBeat b = AsRead(i);
    if (!b.Normal())
        return 0;
    if (i + 1 == beats_.size()) {
        double m = 0;
        SettleLastBeat(bars_[i], starts_[i], b, P_, D_, pieces_, starts_, m);
        return m;
    }
    return std::min(SettleNotes(bars_[i], starts_[i], b, LongestNote(b), false, P_, D_, pieces_, starts_), b.Raw);
}

char TupletRestKeeping::Gap(std::size_t i)
{
    WorkBeat b = AsRead(i);
    if (!b.Normal() && b.Status != BeatRest)
        return Plain;
    const BeatShape shape = ShapeBeat(bars_[i], starts_[i], b, false, Slot(i + 1), P_, D_, starts_, pieces_);
    if (shape.Gap.Closed(starts_[i] + shape.Longest, End(i)))
        return Closed;
    return shape.Gap.Opening ? Opening : Plain;
}

void InsertRestsAfterNotes(const cPartition& song, const Places& places, std::vector<WorkBeat>& beats, double P,
                           double D)
{
    const std::size_t count = beats.size();
    const std::vector<double> starts = BeatStarts(beats, &WorkBeat::Length);
    const std::vector<BarLines> bars = BarLinesAt(song, places, starts);
    // The rests after the beats, the last one's first and each beat's from its last: the order in
    // which the beats are moved back in place to make room for them.
    std::vector<double> rests;
    std::vector<std::size_t> restCount(count, 0);
    std::vector<double> own;
    BeatPieces pieces;
    double nextSlot = 0;
    for (std::size_t k = count; k-- > 0;) {
        WorkBeat& b = beats[k];
        const double at = starts[k];
        const double end = at + b.Length;
        const bool last = k + 1 == count;
        if (b.Status == BeatEmpty || (last && !b.Normal())) {
            nextSlot = 0;
            continue;
        }
        const BeatShape shape = ShapeBeat(bars[k], at, b, last, nextSlot, P, D, starts, pieces);
        nextSlot = shape.Slot(b, last);
        const TupletGap& gap = shape.Gap;
        const double m = shape.Longest;
        own.clear();
        double rest = 0;
        if (b.Normal() && m < b.Length && !gap.Closing) {
            // The notes and the rest each as note values (a beat off the grid after tuplets may
            // need a shorter rest), the notes within the first value of theirs and each as long
            // in the shorter beat as they are now.
            NotesBeforeARest notes(bars[k], at, m, b);
            auto fits = [&](double r) {
                const double beatEnd = at + b.Length;
                return !places.InAGroupOffItsPlaces(beatEnd - r) && WritablePlace(bars[k], at, beatEnd - r)
                       && WritablePlace(bars[k], beatEnd - r, beatEnd) && notes.KeepTheirLengths(beatEnd - r);
            };
            rest = LongestFittingRest(bars[k], at + m, at + b.Length, std::trunc((b.Length - m) / P) * P, P, fits);
            if (rest > 0) {
                own.push_back(rest);
                b.Length -= rest;
            }
        }
        own.insert(own.end(), std::size_t(gap.Closing.Count), gap.Closing.Slot);
        if (!last) {
            const double reached = at + b.Length + rest + gap.Closing.Length();
            const double opening = end - gap.Opening.Length();
            if (opening > reached)
                own.push_back(opening - reached);
            own.insert(own.end(), std::size_t(gap.Opening.Count), gap.Opening.Slot);
        }
        rests.insert(rests.end(), own.rbegin(), own.rend());
        restCount[k] = own.size();
    }
    if (rests.empty())
        return;
    beats.resize(count + rests.size());
    std::size_t to = beats.size();
    std::size_t r = 0;
    for (std::size_t k = count; k-- > 0 && to > k + 1;) {
        for (std::size_t i = 0; i < restCount[k]; ++i)
            beats[--to] = RestBeat(rests[r++]);
        if (--to != k)
            beats[to] = std::move(beats[k]);
    }
}

} // namespace midiimport
