#pragma once
// The places the song can hold, in the MIDI import: the points of the position grid, and within
// the triplet and quintuplet groups found in each bar (from where the notes start and where
// silences start) the places of the group; the bar lines of the song that carry them; and how a
// stretch between two places is written as note values.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "midi/MidiQueues.h"
#include "midi/import/NoteMarks.h"
#include "midi/import/NoteValues.h"
#include "midi/import/Ticks.h"
#include "midi/import/WorkBeats.h"
#include "model/cPartition.h"

namespace midiimport {

class Places;

// The bar lines of the song at song ticks, read forward: the song's bars, and after its last
// one more bars of the same length (bars the import adds take the signature of the one before).
// They carry the places the song can hold within them.
class BarLines {
public:
    BarLines(const cPartition& song, const Places& placesHeld)
        : bar_(song.FirstBar)
        , length_(bar_ ? Round(bar_->Duration) : 4 * TicksPerQuarter)
        , placesHeld_(&placesHeld)
    {
        if (length_ <= 0)
            length_ = 4 * TicksPerQuarter;
    }
    // The places the song can hold.
    const Places& PlacesHeld() const { return *placesHeld_; }
    // Start of the bar that holds x (x at a bar line: the bar it starts); x never goes back.
    double StartOf(double x)
    {
        // Past the song's bars every bar is as long as its last one: a long way is one step.
        if (!bar_ && x >= start_ + length_) {
            const double bars = std::floor((x - start_) / length_);
            start_ += bars * length_;
            number_ += bars;
        }
        while (x >= start_ + length_) {
            start_ += length_;
            ++number_;
            if (bar_)
                bar_ = bar_->Next;
            if (bar_ && Round(bar_->Duration) > 0)
                length_ = Round(bar_->Duration);
        }
        return start_;
    }
    // Start, length and number (from 1) of the bar StartOf last found.
    double Start() const { return start_; }
    double Length() const { return length_; }
    double Number() const { return number_; }

private:
    const cMesure* bar_;
    double length_;
    const Places* placesHeld_;
    double start_ = 0;
    double number_ = 1;
};

// A triplet or quintuplet group within a bar: from `From` to `To`, both points of the position
// grid; its notes start on the ends of its slots, `Value` ticks apart, and its other places (where
// a rest may start) lie `Unit` ticks apart, the shortest value of its kind that the grid leaves.
struct TupletGroup {
    double From = 0;
    double To = 0;
    double Value = 0;
    double Unit = 0;
    int Fit = 0;   // how well the silences in it fit it when it was chosen: 0 best

    // The point nearest x of those `apart` ticks apart from the group's beginning: with its Value,
    // the end of a slot; with its Unit, one of its places.
    double Nearest(double x, double apart) const
    {
        return From + Round((x - From) / apart) * apart;
    }
    // Whether x lies at one of those points, or near one (Near).
    bool NearAPoint(double x, double apart) const
    {
        return Near(Nearest(x, apart), x);
    }
};

// The fit of a group with a silence at another place (a point of the grid, or a place of another
// value) inside it: the rest there could not be written.
inline constexpr int kSilenceElsewhere = 2;

// A choice of a group for a point off the grid: the points it holds (weighted) and the first point
// after it.
struct GroupChoice {
    int Held = 0;
    std::size_t Next = 0;
    TupletGroup Group;
};

// The best plan of groups from a point, given where its first group may begin at the earliest
// (Free): its weights and its first step (a choice of the point, or none).
struct PlanStep {
    double Free = 0;
    int Held = 0, Misfits = 0, Fit = 0, Groups = 0;
    int Choice = -1;   // none: the point takes no group
};

// The places of the music that the song can hold, and how a stretch between two of them is written
// as note values. A place is a point of the position grid P, or within a triplet or quintuplet
// group a place of the group (and no other point of the grid). A group begins and ends on the grid
// within one bar; its values are of one kind, none shorter than a grid step (shorter notes fall
// to the grid). The groups are found from where the notes of the file start and where silences
// start (Find); within them a stretch is written as values of the group's kind, so that every
// group a bar holds is closed.
class Places {
public:
    struct Search;

    // A sixteenth's triplet and quintuplet are 80 and 96 ticks: no group is of a shorter value.
    static constexpr double kShortestGroupValue = TicksPerQuarter / 6;

    explicit Places(double P)
        : P_(P)
    {
        for (const TupletValue& v : kTupletValues) {
            if (v.Ticks < Shortest())
                continue;
            double unit = v.Ticks;
            while (unit / 2 >= Shortest() && HasTuplet(unit / 2))
                unit /= 2;
            // A group that holds no note of its own (a note held into it, then rests) begins where
            // a note of the plain value that its slots stand for could: a triplet of sixteenths on
            // a sixteenth of the bar, a quintuplet of eighths on an eighth. Nor does any other note
            // stop inside it at another place: a chord note held into it keeps its end.
            const double span = v.Ticks * v.Slots;
            kinds_.push_back({v.Ticks, span, unit, span / (v.Slots - 1)});
        }
    }

    // The groups that the starts and silences of these notes need, bar by bar: of the groups that
    // the starts and silences off the grid can take (each holding no start off its slots), the
    // plan that GroupPlan chooses. A bar whose marks are those of one already seen takes the same
    // groups.
    static Places Find(const cPartition& song, NoteMarks marks, double P, Search& search);

    // The events (in time order) with every one that lies within kNear of a place moved to it:
    // inside a group to a place of the group; elsewhere to a point of the grid where starts at two
    // times or more lie within kNear of it (struck together, as a grace chord and its main note a
    // writer's rounding apart). Any other start off the grid is left for quantising, as played.
    // None where nothing moves.
    std::vector<cEvtPile> Moved(const std::vector<cEvtPile>& events) const;
    // Whether x is a place the song can hold.
    bool IsPlace(double x) const;
    // The place within kNear of x (IsPlace); -1 where there is none.
    double PlaceNear(double x) const;
    // Whether the other holds the same groups.
    bool SameGroups(const Places& o) const
    {
        return std::equal(groups_.begin(), groups_.end(), o.groups_.begin(), o.groups_.end(),
                          [](const TupletGroup& a, const TupletGroup& b) {
                              return a.From == b.From && a.To == b.To && a.Value == b.Value;
                          });
    }
    // The end of the slot of the group that x lies in nearest x; x itself outside the groups, and
    // in a group that begins no later than `after`.
    double SlotNear(double x, double after = -kNoLaterStart) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && g->From > after ? g->Nearest(x, g->Value) : x;
    }
    // The end of the group that x lies inside at one of its places; x itself elsewhere.
    double EndOfTheGroupAround(double x) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && OnGrid(x - g->From, g->Unit) ? g->To : x;
    }
    // Whether a group begins or ends inside the stretch from `from` to `to`.
    bool CutByAGroup(double from, double to) const
    {
        const auto it = std::upper_bound(groups_.begin(), groups_.end(), from,
                                         [](double t, const TupletGroup& g) { return t < g.To; });
        return it != groups_.end() && it->From < to && (it->From > from || it->To < to);
    }
    // Whether x lies inside a group at none of its places: no rest starts there.
    bool InAGroupOffItsPlaces(double x) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && !OnGrid(x - g->From, g->Unit);
    }
    // Whether x is a place inside a group: a place off the grid.
    bool IsSlot(double x) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && OnGrid(x - g->From, g->Unit);
    }

    // Appends the note values of the stretch from `from` to `to`, within one bar, the first marked
    // as opening: the part of it inside a group that it starts or ends in as values of that
    // group's kind, the rest as a row of note values (SplitIntoValues). A group it holds whole
    // needs no values of its own.
    void AppendValues(double from, double to, BeatPieces& p) const;

private:
    // The points of the grid that starts at two times or more of the events lie within kNear of,
    // in order.
    std::vector<double> PointsStruckTogether(const std::vector<cEvtPile>& events) const;
    // The group x lies in, not at its ends; nullptr for none.
    const TupletGroup* GroupInside(double x) const
    {
        if (groups_.empty())
            return nullptr;   // most music: at once
        const auto it = std::upper_bound(groups_.begin(), groups_.end(), x,
                                         [](double t, const TupletGroup& g) { return t < g.To; });
        return it != groups_.end() && it->From < x ? &*it : nullptr;
    }
    // Whether the times (in order) inside the group `g` lie within kNear of the ends of its slots,
    // or of places `unit` apart; a time near none of them rules it out only where it lies at
    // another place (a point of the grid, or another place of the group): a time at no place is
    // none that a group holds.
    bool Suit(const std::vector<double>& times, double unit, bool atNoPlace, const TupletGroup& g) const;
    // The shortest tuplet value a group takes: a grid step, and no shorter than a sixteenth's
    // triplet or quintuplet. (Shorter ones would put a place within a tick of nearly every time a
    // player strikes at the finest grid; they fall to the grid, as runs of them keep their own.)
    double Shortest() const { return std::max(P_, kShortestGroupValue); }
    // The groups a tuplet value makes: its slots' value, its span, its unit (the shortest value of
    // its kind that the grid leaves: a half, a quarter ... of it) and the plain value its slots
    // stand for, the longest first.
    struct GroupKind {
        double Value, Span, Unit, Replaced;
    };
    // The groups of the bar that point x (a start, or a silence) can take, in order of preference.
    // (`any`: the first found will do.)
    void Candidates(double x, bool start, const BarLines& bar, const NoteMarks& marks, std::vector<TupletGroup>& out,
                    bool any = false) const;
    // Whether a note that starts in the group stops within half its unit: so short a note lies at
    // places of a shorter value (a 64th triplet struck on a place of a group of triplet
    // sixteenths), not the group's.
    static bool HoldsANoteTooShort(const NoteMarks& marks, const TupletGroup& g);
    // Whether a note of the group's own starts in it, or at its beginning and stops in it.
    static bool HoldsANote(const NoteMarks& marks, const TupletGroup& g)
    {
        const auto first = std::upper_bound(marks.Starts.begin(), marks.Starts.end(), g.From + kNear);
        if (first != marks.Starts.end() && *first < g.To - kNear)
            return true;
        const auto silence = std::upper_bound(marks.Silences.begin(), marks.Silences.end(), g.From);
        for (auto t = silence; t != marks.Silences.end() && *t < g.To; ++t)
            if (Near(marks.StruckAt[std::size_t(t - marks.Silences.begin())], g.From))
                return true;
        return false;
    }

public:
    // What finding the groups keeps from one bar to the next, and from one reading of a track to
    // the next: the groups of each kind of bar found so far, by the bar's marks.
    struct Search {
        // Its own hash (none in std for a vector): std::map costs BM_QuickImportLargeFile 0.35 % more.
        struct KeyHash {
            std::size_t operator()(const std::vector<double>& key) const
            {
                std::uint64_t h = key.size();
                for (double x : key)
                    h = (h ^ std::bit_cast<std::uint64_t>(x + 0.0)) * 0x100000001b3ULL;   // -0 as 0
                return std::size_t(h ^ (h >> 32));
            }
        };
        std::unordered_map<std::vector<double>, std::vector<TupletGroup>, KeyHash> Bars;
        // Whether a note struck off the grid can begin a group, by the starts alone (StartsOnly: the
        // same in each reading of a track whose starts stay): by time and bar, in order of time.
        struct Struck {
            double At, BarStart, BarLength;
            bool Placed;
        };
        NoteMarks StartsOnly;
        std::vector<Struck> StruckOffTheGrid;
        std::vector<TupletGroup> Candidates;
        std::vector<std::vector<GroupChoice>> Choices;
        std::vector<std::vector<PlanStep>> Known;
    };

private:
    // The groups of one bar for its points off the grid (`count` of them, in time order), as
    // GroupPlan chooses them from the groups each point can take.
    void FindInBar(const BarLines& bar, const NoteMarks& marks, const double* points, std::size_t count,
                   Search& search);

    double P_;
    std::vector<GroupKind> kinds_;
    std::vector<TupletGroup> groups_;   // in time order, none overlapping
};

} // namespace midiimport
