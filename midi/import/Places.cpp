#include "midi/import/Places.h"

#include <iterator>
#include <utility>

#include "midi/import/ReadEvents.h"

namespace midiimport {

namespace {

// The plan of a bar's groups, from the groups that each of its points off the grid (in time order)
// can take: groups one after another, each beginning no earlier than the one before ends, that
// hold the most points at one of their places (a start counting as two: a start moved moves a
// note, a silence moved only changes a length); on a tie, the plan of the fewest groups with a
// silence at another place inside (a rest that could not be written), then of the fewest groups,
// then of the groups that the silences fit best, then the one whose first group that differs has
// the longer value, or is on the beat of its own length. The best plan from each point is kept as
// its first step (a choice of the point, or none), by the point and where its first group may
// begin at the earliest (`free`).
class GroupPlan {
public:
    GroupPlan(const std::vector<std::vector<GroupChoice>>& choices, std::vector<std::vector<PlanStep>>& known,
              std::size_t count, double barStart)
        : choices_(choices)
        , known_(known)
        , count_(count)
        , barStart_(barStart)
    {
    }

    // Walks the groups of the plan from (i, free), in order: each call of Next gives the next
    // one, until there is none.
    struct Walk {
        GroupPlan& plan;
        std::size_t i;
        double free;
        const TupletGroup* Next()
        {
            while (i < plan.count_) {
                const PlanStep s = plan.Solve(i, free);
                if (s.Choice < 0) {
                    ++i;
                    continue;
                }
                const GroupChoice& c = plan.choices_[i][std::size_t(s.Choice)];
                i = c.Next;
                free = c.Group.To;
                return &c.Group;
            }
            return nullptr;
        }
    };
    Walk From(std::size_t i, double free) { return Walk{*this, i, free}; }

private:
    // Whether the plan that takes choice `a` of point i comes before the one that takes `b` (-1:
    // none) when all they hold ties.
    bool Before(std::size_t i, double free, int a, int b)
    {
        auto plan = [&](int k, const TupletGroup*& first) {
            if (k < 0) {
                first = nullptr;
                return Walk{*this, i + 1, free};
            }
            const GroupChoice& c = choices_[i][std::size_t(k)];
            first = &c.Group;
            return Walk{*this, c.Next, c.Group.To};
        };
        const TupletGroup *p = nullptr, *q = nullptr;
        Walk x = plan(a, p), y = plan(b, q);
        if (!p)
            p = x.Next();
        if (!q)
            q = y.Next();
        for (; p && q; p = x.Next(), q = y.Next()) {
            if (p->Value != q->Value)
                return p->Value > q->Value;
            const bool onTheBeat = OnGrid(p->From - barStart_, p->To - p->From);
            if (p->From != q->From && onTheBeat != (OnGrid(q->From - barStart_, q->To - q->From)))
                return onTheBeat;
        }
        return false;
    }
    // The best plan from point i, its first group beginning at `free` at the earliest.
    PlanStep Solve(std::size_t i, double free)
    {
        if (i >= count_)
            return {free};
        for (const PlanStep& s : known_[i])
            if (s.Free == free)
                return s;
        PlanStep best = Solve(i + 1, free);
        best.Free = free;
        best.Choice = -1;
        for (std::size_t k = 0; k < choices_[i].size(); ++k) {
            const GroupChoice& c = choices_[i][k];
            if (c.Group.From < free)
                continue;
            PlanStep with = Solve(c.Next, c.Group.To);
            with.Free = free;
            with.Held += c.Held;
            with.Fit += c.Group.Fit;
            with.Misfits += c.Group.Fit == kSilenceElsewhere;
            ++with.Groups;
            with.Choice = int(k);
            const bool better = with.Held != best.Held ? with.Held > best.Held
                                : with.Misfits != best.Misfits ? with.Misfits < best.Misfits
                                : with.Groups != best.Groups ? with.Groups < best.Groups
                                : with.Fit != best.Fit ? with.Fit < best.Fit
                                                       : Before(i, free, int(k), best.Choice);
            if (better)
                best = with;
        }
        known_[i].push_back(best);
        return best;
    }

    const std::vector<std::vector<GroupChoice>>& choices_;
    std::vector<std::vector<PlanStep>>& known_;
    std::size_t count_;
    double barStart_;
};

} // namespace

std::vector<double> Places::PointsStruckTogether(const std::vector<cEvtPile>& events) const
{
    std::vector<double> points;
    double last = -1, lastPoint = -1;
    for (const cEvtPile& e : events) {
        if (!IsNoteStart(e) || e.Time == last)
            continue;
        last = e.Time;
        const double point = GridPointNear(e.Time, P_);
        if (!Near(point, e.Time))
            continue;
        if (point == lastPoint && (points.empty() || points.back() != point))
            points.push_back(point);   // a second time of a start near it
        lastPoint = point;
    }
    return points;
}

std::vector<cEvtPile> Places::Moved(const std::vector<cEvtPile>& events) const
{
    const std::vector<double> together = PointsStruckTogether(events);
    if (groups_.empty() && together.empty())
        return {};
    std::vector<cEvtPile> moved = events;
    auto group = groups_.begin();     // the first group that ends after the event
    auto point = together.begin();    // the first point not before the event, less kNear
    for (cEvtPile& e : moved) {
        const double t = e.Time;
        while (group != groups_.end() && group->To <= t)
            ++group;
        if (group != groups_.end() && group->From < t) {
            const double place = group->Nearest(t, group->Unit);
            if (Near(place, t))
                e.Time = place;
            continue;
        }
        while (point != together.end() && *point < t - kNear)
            ++point;
        if (point != together.end() && *point <= t + kNear)
            e.Time = *point;
    }
    return moved;
}

bool Places::IsPlace(double x) const
{
    const TupletGroup* g = GroupInside(x);
    return g ? OnGrid(x - g->From, g->Unit) : OnGrid(x, P_);
}

double Places::PlaceNear(double x) const
{
    const TupletGroup* g = GroupInside(x);
    const double place = g ? g->Nearest(x, g->Unit) : GridPointNear(x, P_);
    if (!Near(place, x) || (!g && InAGroupOffItsPlaces(place)))
        return -1;
    return place;
}

bool Places::Suit(const std::vector<double>& times, double unit, bool atNoPlace, const TupletGroup& g) const
{
    const auto first = std::upper_bound(times.begin(), times.end(), g.From + kNear);
    for (auto t = first; t != times.end() && *t < g.To - kNear; ++t)
        if (!g.NearAPoint(*t, unit) && (!atNoPlace || g.NearAPoint(*t, g.Unit) || NearGrid(*t, P_)))
            return false;
    return true;
}

Places Places::Find(const cPartition& song, NoteMarks marks, double P, Search& search)
{
    Places places(P);
    auto offTheGrid = [P](double x) { return !NearGrid(x, P); };
    if (std::none_of(marks.Starts.begin(), marks.Starts.end(), offTheGrid)
        && std::none_of(marks.Silences.begin(), marks.Silences.end(), offTheGrid))
        return places;   // all on the grid, as most music is
    // A silence after a note that starts at no place (after tuplets that no group holds) is none
    // that a group holds: the note ends on a value of its own.
    BarLines bars(song, places);
    const std::vector<double>& starts = marks.Starts;
    {
        if (search.StartsOnly.Starts != starts) {
            search.StartsOnly.Starts = starts;
            search.StruckOffTheGrid.clear();
        }
        std::vector<Search::Struck>& known = search.StruckOffTheGrid;
        const auto knownEnd = std::ptrdiff_t(known.size());
        std::vector<TupletGroup> found;
        BarLines walker = bars;
        double lastFrom = -1;
        bool lastPlaced = true;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < marks.Silences.size(); ++i) {
            const double from = marks.StruckAt[i];
            if (from != lastFrom) {
                lastFrom = from;
                lastPlaced = NearGrid(from, P);
                if (!lastPlaced) {
                    if (from < walker.Start())
                        walker = bars;   // a note from further back
                    walker.StartOf(from);
                    const auto seen = std::lower_bound(known.begin(), known.begin() + knownEnd, from,
                                                       [](const Search::Struck& s, double t) { return s.At < t; });
                    if (seen != known.begin() + knownEnd && seen->At == from && seen->BarStart == walker.Start()
                        && seen->BarLength == walker.Length()) {
                        lastPlaced = seen->Placed;
                    } else {
                        places.Candidates(from, true, walker, search.StartsOnly, found, true);
                        lastPlaced = !found.empty();
                        known.push_back({from, walker.Start(), walker.Length(), lastPlaced});
                    }
                }
            }
            if (!lastPlaced)
                continue;
            marks.Silences[kept] = marks.Silences[i];
            marks.StruckAt[kept++] = from;
        }
        marks.Silences.resize(kept);
        marks.StruckAt.resize(kept);
        if (std::ptrdiff_t(known.size()) > knownEnd)
            std::stable_sort(known.begin(), known.end(),
                             [](const Search::Struck& a, const Search::Struck& b) { return a.At < b.At; });
    }
    const std::vector<double>& silences = marks.Silences;
    std::vector<double> startsOff, silencesOff, points;   // off the grid
    std::copy_if(starts.begin(), starts.end(), std::back_inserter(startsOff), offTheGrid);
    std::copy_if(silences.begin(), silences.end(), std::back_inserter(silencesOff), offTheGrid);
    std::merge(startsOff.begin(), startsOff.end(), silencesOff.begin(), silencesOff.end(), std::back_inserter(points));
    std::vector<double> key;
    for (std::size_t i = 0; i < points.size();) {
        bars.StartOf(points[i]);
        const double barStart = bars.Start();
        const double barEnd = barStart + bars.Length();
        std::size_t j = i;
        while (j < points.size() && points[j] < barEnd)
            ++j;
        // A bar's groups follow from its marks alone: a bar like one already seen (as the bars of a
        // riff, or of the same music read again) takes the same groups.
        key.assign({bars.Length(), TicksModulo(barStart, P)});
        const auto firstStart = std::lower_bound(starts.begin(), starts.end(), barStart);
        for (auto t = firstStart; t != starts.end() && *t < barEnd; ++t)
            key.push_back(*t - barStart);
        key.push_back(-1);
        const auto firstSilence = std::lower_bound(silences.begin(), silences.end(), barStart);
        for (auto t = firstSilence; t != silences.end() && *t < barEnd; ++t) {
            key.push_back(*t - barStart);
            key.push_back(marks.StruckAt[std::size_t(t - silences.begin())] - barStart);
        }
        key.push_back(-1);
        const auto firstEnd = std::upper_bound(marks.Ends.begin(), marks.Ends.end(), barStart);
        for (auto t = firstEnd; t != marks.Ends.end() && *t < barEnd; ++t)
            key.push_back(*t - barStart);
        auto [seen, isNew] = search.Bars.try_emplace(key);
        if (isNew) {
            const std::size_t before = places.groups_.size();
            places.FindInBar(bars, marks, points.data() + i, j - i, search);
            for (std::size_t k = before; k < places.groups_.size(); ++k) {
                TupletGroup g = places.groups_[k];
                g.From -= barStart;
                g.To -= barStart;
                seen->second.push_back(g);
            }
        } else {
            for (TupletGroup g : seen->second) {
                g.From += barStart;
                g.To += barStart;
                places.groups_.push_back(g);
            }
        }
        i = j;
    }
    return places;
}

bool Places::HoldsANoteTooShort(const NoteMarks& marks, const TupletGroup& g)
{
    const auto first = std::upper_bound(marks.Silences.begin(), marks.Silences.end(), g.From);
    for (auto t = first; t != marks.Silences.end() && *t < g.To; ++t) {
        const double from = marks.StruckAt[std::size_t(t - marks.Silences.begin())];
        if (from > g.From - kNear && *t - from < g.Unit / 2 + kNear)
            return true;
    }
    return false;
}

void Places::Candidates(double x, bool start, const BarLines& bar, const NoteMarks& marks, std::vector<TupletGroup>& out,
                        bool any) const
{
    const std::vector<double>& starts = marks.Starts;
    const std::vector<double>& silences = marks.Silences;
    out.clear();
    const double barStart = bar.Start();
    const double barEnd = barStart + bar.Length();
    // The starts around x on the grid, which no group holds inside it: a group fits between them.
    // (Most music of plain values leaves no room for one there.)
    double room = bar.Length();
    {
        const auto after = std::upper_bound(starts.begin(), starts.end(), x + kNear);
        if (after != starts.end() && after != starts.begin() && NearGrid(*after, P_)) {
            auto before = std::lower_bound(starts.begin(), starts.end(), x - kNear);
            if (before != starts.begin() && NearGrid(*std::prev(before), P_))
                room = *after - *std::prev(before) + 2 * kNear;
        }
    }
    for (const GroupKind& v : kinds_) {
        const double span = v.Span;
        if (span > bar.Length() || span > room)
            continue;
        const double unit = v.Unit;
        const double step = start ? v.Value : unit;
        // x at each of the group's places (a start at the end of a slot) that leaves the group in
        // the bar.
        const double lowest = std::max(step, std::ceil((x + span - barEnd - kNear) / step) * step);
        for (double into = lowest; into < span && into <= x - barStart + kNear; into += step) {
            const double g = GridPointNear(x - into, P_);
            if (!Near(g + into, x) || g < barStart || g + span > barEnd || !OnGrid(g + span, P_))
                continue;
            TupletGroup group{g, g + span, v.Value, unit, 0};
            if (!Suit(starts, v.Value, false, group) || HoldsANoteTooShort(marks, group)
                || (!HoldsANote(marks, group) && (!OnGrid(g - barStart, v.Replaced) || !Suit(marks.Ends, unit, false, group))))
                continue;
            out.push_back(group);
            if (any)
                return;
            // How the silences in it fit it: at the ends of its slots, at its other places, anywhere.
            out.back().Fit = Suit(silences, v.Value, true, group) ? 0 : Suit(silences, unit, true, group) ? 1 : kSilenceElsewhere;
        }
    }
    // By fit, then the longest value first, a group on the beat of its own length before one off it.
    std::stable_sort(out.begin(), out.end(), [barStart](const TupletGroup& a, const TupletGroup& b) {
        if (a.Fit != b.Fit)
            return a.Fit < b.Fit;
        if (a.Value != b.Value)
            return a.Value > b.Value;
        return OnGrid(a.From - barStart, a.To - a.From) && !OnGrid(b.From - barStart, b.To - b.From);
    });
}

void Places::FindInBar(const BarLines& bar, const NoteMarks& marks, const double* points, std::size_t count,
                       Search& search)
{
    const std::vector<double>& starts = marks.Starts;
    // The points each candidate holds at one of its places, weighted as GroupPlan weighs them,
    // and the first point after it.
    if (search.Choices.size() < count)
        search.Choices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<GroupChoice>& choices = search.Choices[i];
        choices.clear();
        const bool start = std::binary_search(starts.begin(), starts.end(), points[i]);
        Candidates(points[i], start, bar, marks, search.Candidates);
        for (const TupletGroup& g : search.Candidates) {
            GroupChoice c{0, i, g};
            for (; c.Next < count && points[c.Next] < g.To - kNear; ++c.Next)
                if (g.NearAPoint(points[c.Next], g.Unit))
                    c.Held += std::binary_search(starts.begin(), starts.end(), points[c.Next]) ? 2 : 1;
            choices.push_back(c);
        }
    }
    if (search.Known.size() < count)
        search.Known.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        search.Known[i].clear();
    GroupPlan plan(search.Choices, search.Known, count, bar.Start());
    GroupPlan::Walk walk = plan.From(0, bar.Start());
    while (const TupletGroup* g = walk.Next())
        groups_.push_back(*g);
}

void Places::AppendValues(double from, double to, BeatPieces& p) const
{
    const auto next = std::upper_bound(groups_.begin(), groups_.end(), from,
                                       [](double t, const TupletGroup& g) { return t < g.To; });
    if (next == groups_.end() || next->From >= to)
        return AppendPlainValues(to - from, true, p);   // no group in the way
    const std::size_t first = p.size();
    bool opens = true;
    for (double at = from; at < to;) {
        const TupletGroup* in = GroupInside(at);
        const TupletGroup* last = GroupInside(to);
        if (!in && last && last->From == at)
            in = last;
        if (!in) {
            // Up to the group it ends in, a group it holds whole being no group of its own.
            const double end = last && last->From > at ? last->From : to;
            AppendPlainValues(end - at, opens, p);
            opens = false;
            at = end;
            continue;
        }
        const double end = std::min(to, in->To);
        double left = end - at;
        // The longest value of the group's kind that both where the part starts and its length
        // are whole numbers of.
        double unit = in->Value;
        while (unit > in->Unit && (!OnGrid(left, unit) || !OnGrid(at - in->From, unit)))
            unit /= 2;
        if (!OnGrid(left, unit) || !OnGrid(at - in->From, unit)) {
            AppendPlainValues(left, opens, p);   // no places of the group: as any other length
        } else {
            // The longest values of its kind first.
            while (left > 0) {
                double v = unit;
                while (2 * v <= left && HasTuplet(2 * v) && ExactTicks(2 * v) == 2 * v)
                    v *= 2;
                p.push_back({v, opens});
                opens = false;
                left -= v;
            }
        }
        opens = false;
        at = end;
    }
    // Music that does not reach the group on values of its own (after tuplets that are no places)
    // is written as a row of note values as a whole.
    double written = 0;
    for (std::size_t i = first; i < p.size(); ++i)
        written += p[i].Length;
    if (written != Round(to - from)) {
        p.resize(first);
        AppendPlainValues(to - from, true, p);
    }
}

} // namespace midiimport
