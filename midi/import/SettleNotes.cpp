#include "midi/import/SettleNotes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/SongLimits.h"

namespace midiimport {

namespace {

// How long a note of a beat from `at` may last: to the start of the next note of its key, where
// the beats start at `starts`.
double Room(const WorkNote& n, double at, const std::vector<double>& starts)
{
    return n.NextOfKey >= 0 ? starts[std::size_t(n.NextOfKey)] - at : kNoLaterStart;
}

// Whether a note of `length` ends within the first piece of its beat, or for a beat across a
// bar line within the first piece after the bar line: it is then written as one note value, or
// as a note that fills the first bar and one tie.
bool EndsInOpeningPiece(double length, const BeatPieces& pieces)
{
    double start = 0;
    for (const BeatPiece& piece : pieces) {
        if (length <= start + piece.Length)
            return piece.OpensBar;
        start += piece.Length;
    }
    return false;
}

// A note that ends after its beat's first note value continues as ties (step 13), and one
// that lasts beyond its beat takes its own value in the beat's last piece (step 14). Its length
// becomes the nearest one that is written exactly that way and that a second import reads back:
// the end of one of the beat's values, or a note value into one (into the last one, for a note
// longer than its beat, any value), and no more than its room, to the next start of its key.
// The beat lies at `place`.
double NoteLengthWrittenAsItIs(double length, const BeatPieces& pieces, bool beatAfter, const BeatPlace& place,
                               double D, double room)
{
    double beat = 0;
    for (const BeatPiece& piece : pieces)
        beat += piece.Length;
    if (WrittenNoteLength(length, pieces) == length && NoteLengthReadsBack(length, place, beatAfter, D))
        return length;
    const bool longer = length > beat;
    double best = length;
    double distance = -1;
    // The lengths of piece i, which starts `start` ticks into the beat; a piece whose every
    // length lies further away than the nearest found is passed over.
    auto consider = [&](std::size_t i, double start) {
        const double piece = pieces[i].Length;
        const bool open = longer && i + 1 == pieces.size();
        const double nearest = std::max({0.0, start + kShortestValue - length,
                                         length - start - (open ? kLongestValue : piece)});
        if (distance >= 0 && nearest > distance)
            return;
        for (double v : kNoteValues) {
            const double w = start + v;
            // Within its piece (or past the last one) a note is written as the pieces before
            // it and its own value.
            if ((!open && v > piece) || w > room || start + ExactTicks(v) != w
                || !NoteLengthReadsBack(w, place, beatAfter, D))
                continue;
            const double d = std::abs(w - length);
            if (distance < 0 || d < distance || (d == distance && w < best)) {
                best = w;
                distance = d;
            }
        }
    };
    if (pieces.empty())
        return best;
    // The piece the note ends in and its neighbours first: in a beat held over many bars the
    // other pieces are then passed over.
    std::size_t k = 0;
    double kStart = 0;
    while (k + 1 < pieces.size() && length > kStart + pieces[k].Length)
        kStart += pieces[k++].Length;
    if (k > 0)
        consider(k - 1, kStart - pieces[k - 1].Length);
    consider(k, kStart);
    if (k + 1 < pieces.size())
        consider(k + 1, kStart + pieces[k].Length);
    double start = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        consider(i, start);
        start += pieces[i].Length;
    }
    return best;
}

} // namespace

void PiecesOfBeat(BarLines bars, double at, double length, BeatPieces& p)
{
    p.clear();
    const double end = at + length;
    for (double from = at; from < end;) {
        const double to = std::min(end, bars.StartOf(from) + bars.Length());
        if (bars.Number() > SongLimits::MaxBars)
            break;   // no song holds this bar: nothing is written in it
        bars.PlacesHeld().AppendValues(from, to, p);
        from = to;
    }
}

double WrittenNoteLength(double length, const BeatPieces& pieces)
{
    double start = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (length <= start + pieces[i].Length || i + 1 == pieces.size())
            return start + ExactTicks(length - start);
        start += pieces[i].Length;
    }
    return length;
}

NotesBeforeARest::NotesBeforeARest(BarLines bars, double at, double m, const WorkBeat& beat)
    : m_(m)
    , placesHeld_(&bars.PlacesHeld())
{
    for (const WorkNote& n : beat.Notes)
        if (n.Used)
            lengths_.push_back(n.Length);
    // The part the longest note ends in: in the bar whose end, or a point before it, is
    // where the note stops.
    const double barStart = bars.StartOf(std::nextafter(at + m, at));
    partFrom_ = std::max(at, barStart);
    partTo_ = barStart + bars.Length();
    written_ = bars.Number() <= SongLimits::MaxBars;
    PiecesOfBeat(bars, at, partFrom_ - at, before_);
    for (const BeatPiece& piece : before_)
        beforeLength_ += piece.Length;
}

bool NotesBeforeARest::KeepTheirLengths(double e)
{
    if (!written_ || e >= partTo_) {
        if (!whole_)
            whole_ = Check(partTo_);
        return *whole_;
    }
    return Check(e);
}

bool NotesBeforeARest::Check(double e)
{
    part_.clear();
    if (written_)
        placesHeld_->AppendValues(partFrom_, e, part_);
    auto inBefore = [&](double length) {
        return (!before_.empty() && length <= beforeLength_) || part_.empty();
    };
    const bool opening = inBefore(m_) ? EndsInOpeningPiece(m_, before_)
                                      : EndsInOpeningPiece(m_ - beforeLength_, part_);
    if (!opening)
        return false;
    for (double n : lengths_) {
        const double written = inBefore(n) ? WrittenNoteLength(n, before_)
                                           : beforeLength_ + WrittenNoteLength(n - beforeLength_, part_);
        if (written != n)
            return false;
    }
    return true;
}

double SettleNotes(const BarLines& bars, double at, WorkBeat& b, double m, bool last, double P, double D,
                   BeatPieces& pieces, const std::vector<double>& starts)
{
    struct Settling {   // each round's is written before it is read: none are cleared
        double Beat, Longest;
        std::array<double, cAccord::MaxStrings> Notes;
    };
    constexpr int kRounds = 16;
    std::array<Settling, kRounds> rounds;
    BarLines bar = bars;
    bar.StartOf(at);
    const double barEnd = bar.Start() + bar.Length();
    for (int round = 0; round < kRounds; ++round) {
        if (last) {
            if (bars.PlacesHeld().IsSlot(at + m)) {
                b.Length = m;   // its notes end on a slot of a tuplet group
            } else if (TicksModulo(at, P) == 0) {
                b.Length = std::max(P, GridPointNear(m, P));
            } else {
                // After tuplets, off the grid: the last beat ends on it.
                double end = GridPointNear(at + m, P);
                if (end <= at)
                    end = (std::floor(at / P) + 1) * P;
                b.Length = end - at;
            }
            b.Length = WritableEnd(bars, at, at + b.Length, P) - at;
        }
        // A note that ends within the first note value of its beat is written as its own note
        // value (step 14): the rest after it starts where that value ends.
        const double before = m;
        m = 0;
        PiecesOfBeat(bars, at, b.Length, pieces);
        const double firstValue = pieces.empty() ? 0 : pieces.front().Length;
        const BeatPlace place{at, b.Length, P, barEnd, &bars.PlacesHeld()};
        for (WorkNote& n : b.Notes) {
            if (!n.Used)
                continue;
            const double value = ExactTicks(n.Length);
            if (n.Length < b.Length && n.Length <= firstValue && NoteLengthReadsBack(value, place, !last, D))
                n.Length = value;
            else if (n.Length != b.Length)
                n.Length = NoteLengthWrittenAsItIs(n.Length, pieces, !last, place, D, Room(n, at, starts));
            m = std::max(m, n.Length);
        }
        if (!last || m == before)
            break;
        Settling& now = rounds[std::size_t(round)];
        now.Beat = b.Length;
        now.Longest = m;
        for (std::size_t s = 0; s < b.Notes.size(); ++s)
            now.Notes[s] = b.Notes[s].Length;
        int cycleFrom = -1;
        for (int r = 0; r < round && cycleFrom < 0; ++r)
            if (rounds[std::size_t(r)].Longest == m)
                cycleFrom = r + 1;
        if (cycleFrom < 0)
            continue;
        const Settling* kept = &rounds[std::size_t(cycleFrom)];
        for (int r = cycleFrom + 1; r <= round; ++r) {
            const Settling& c = rounds[std::size_t(r)];
            if (c.Beat > kept->Beat || (c.Beat == kept->Beat && c.Longest > kept->Longest))
                kept = &c;
        }
        b.Length = kept->Beat;
        m = kept->Longest;
        for (std::size_t s = 0; s < b.Notes.size(); ++s)
            b.Notes[s].Length = kept->Notes[s];
        break;
    }
    return m;
}

bool NotesEndAtAPlace(const BarLines& bars, double at, const WorkBeat& b, double m, double P, double D,
                      BeatPieces& pieces)
{
    if (m <= 0 || m >= b.Length || !bars.PlacesHeld().IsPlace(at + m) || !WritablePlace(bars, at, at + m)
        || !WritablePlace(bars, at + m, at + b.Length))
        return false;
    BarLines bar = bars;
    bar.StartOf(at);
    const BeatPlace place{at, b.Length, P, bar.Start() + bar.Length(), &bars.PlacesHeld()};
    // The longest notes fill the cut beat's values; only shorter ones need them.
    if (std::any_of(b.Notes.begin(), b.Notes.end(), [m](const WorkNote& n) { return n.Used && n.Length != m; }))
        PiecesOfBeat(bars, at, m, pieces);
    for (const WorkNote& n : b.Notes)
        if (n.Used
            && ((n.Length != m && WrittenNoteLength(n.Length, pieces) != n.Length)
                || !NoteLengthReadsBack(n.Length, place, true, D)))
            return false;
    return true;
}

bool NotesWrittenAsTheyAre(const BarLines& bars, double at, const WorkBeat& b, double length, BeatPieces& pieces)
{
    PiecesOfBeat(bars, at, length, pieces);
    for (const WorkNote& n : b.Notes)
        if (n.Used && WrittenNoteLength(n.Length, pieces) != n.Length)
            return false;
    return true;
}

} // namespace midiimport
