#pragma once
// Note values in the MIDI import: the value DurationFromTicks finds for a length, every length a
// beat can take (plain, dotted, triplet and quintuplet values), which lengths a row of beats can
// fill exactly, and a length written as a row of note values.

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "midi/import/Ticks.h"
#include "model/Timing.h"

namespace midiimport {

// A whole note's ticks: the lengths up to it are the ones an import asks about again and again.
inline constexpr int kWholeNoteTicks = int(4 * TicksPerQuarter);

// What `Of` gives for each whole number of ticks from 0 to a whole note, worked out once, when
// first asked for: an import asks for the same few lengths hundreds of thousands of times.
template <class T, T (*Of)(double)>
class ByWholeTicks {
public:
    using Table = std::array<T, kWholeNoteTicks + 1>;

    // The entry of `ticks` when it is a whole number from 0 to a whole note; nullptr otherwise.
    static const T* Find(double ticks)
    {
        if (ticks >= 0 && ticks <= kWholeNoteTicks) {
            const int whole = int(ticks);
            if (whole == ticks)
                return &Entries()[std::size_t(whole)];
        }
        return nullptr;
    }
    static const Table& Entries()
    {
        static const Table table = Fill();
        return table;
    }

private:
    // Kept out of the lookups, which are then inlined: BM_QuickImportLargeFile 0.7 % fewer instructions.
    [[gnu::noinline]] static Table Fill()
    {
        Table t{};
        for (int i = 0; i <= kWholeNoteTicks; ++i)
            t[std::size_t(i)] = Of(i);
        return t;
    }
};

// The note value DurationFromTicks finds for a length: its exact ticks, and whether it is a
// tuplet value.
struct NearestValue {
    double Ticks = 0;
    int Tuplet = 1;   // 3 or 5 for a triplet or quintuplet value
};

// Worked out each time (NearestValueCached looks it up).
NearestValue NearestValueOf(double length);

// The same, looked up for every whole number of ticks up to a whole note (ByWholeTicks).
inline NearestValue NearestValueCached(double length)
{
    using Values = ByWholeTicks<NearestValue, NearestValueOf>;
    if (const NearestValue* v = Values::Find(length))
        return *v;
    if (length >= kWholeNoteTicks)
        return Values::Entries()[std::size_t(kWholeNoteTicks)];   // anything longer is a whole note too
    return NearestValueOf(length);
}

inline double ExactTicks(double length)
{
    return NearestValueCached(length).Ticks;
}

inline bool HasTuplet(double length)
{
    return NearestValueCached(length).Tuplet != 1;
}

// Every length a beat can take, longest first: the plain values from the whole note down to the
// 64th, their dotted values but the whole note's (a whole note is the longest value), and their
// triplet and quintuplet values: exactly what DurationFromTicks gives back for them.
inline constexpr std::array<double, 27> kNoteValues = [] {
    std::array<double, 27> values{};
    std::size_t n = 0;
    for (int d = DurWhole; d <= DurSixtyFourth; ++d) {
        const double plain = 4 * TicksPerQuarter / double(1 << (d - DurWhole));
        values[n++] = plain;
        if (d != DurWhole)
            values[n++] = plain * 3 / 2;
        values[n++] = plain * 2 / 3;
        values[n++] = plain * 4 / 5;
    }
    std::sort(values.begin(), values.end(), [](double a, double b) { return a > b; });
    return values;
}();
inline constexpr double kShortestValue = kNoteValues.back();
inline constexpr double kLongestValue = kNoteValues.front();

// The triplet and quintuplet values, longest first, each with the slots of its group: three for
// a triplet value, five for a quintuplet value. A run of fewer slots than its group holds is no
// plain length: from a point of a position grid it never reaches another.
struct TupletValue {
    double Ticks;
    int Slots;
};
inline constexpr std::array<TupletValue, 14> kTupletValues = [] {
    std::array<TupletValue, 14> values{};
    std::size_t n = 0;
    for (int d = DurWhole; d <= DurSixtyFourth; ++d) {
        const double plain = 4 * TicksPerQuarter / double(1 << (d - DurWhole));
        values[n++] = {plain * 2 / 3, 3};
        values[n++] = {plain * 4 / 5, 5};
    }
    std::sort(values.begin(), values.end(), [](TupletValue a, TupletValue b) { return a.Ticks > b.Ticks; });
    return values;
}();

// Whether each whole number of ticks below `limit` is a sum of note values (0 is: no beat).
template <int limit>
constexpr std::array<bool, limit> SumsOfNoteValues()
{
    std::array<bool, limit> w{};
    w[0] = true;
    for (int i = 1; i < limit; ++i)
        for (double v : kNoteValues)
            if (v <= i && w[std::size_t(i - int(v))]) {
                w[std::size_t(i)] = true;
                break;
            }
    return w;
}

// Every whole number of ticks from here on is a sum of note values: one past the last number
// that is not, found below the whole note (a run of the shortest value's length of sums
// after it makes every later number a sum too).
inline constexpr int kAllWritableFrom = [] {
    constexpr std::array<bool, kWholeNoteTicks> w = SumsOfNoteValues<kWholeNoteTicks>();
    int from = 0;
    for (int i = 0; i < kWholeNoteTicks; ++i)
        if (!w[std::size_t(i)])
            from = i + 1;
    return from;
}();
static_assert(kAllWritableFrom + int(kShortestValue) < kWholeNoteTicks,
              "no run of sums as long as the shortest value below the whole note");

// True when a row of beats can fill exactly this many ticks (0 included).
inline bool Writable(double ticks)
{
    static constexpr std::array<bool, kAllWritableFrom> small = SumsOfNoteValues<kAllWritableFrom>();
    if (ticks < 0)
        return false;
    if (ticks < kAllWritableFrom) {
        const int whole = int(ticks);
        return whole == ticks && small[std::size_t(whole)];
    }
    return ticks == std::floor(ticks);
}

// A length as note values: the first piece its nearest note value when that fits and leaves a
// writable rest, else the longest value that does; the remainder the same way, so that the
// pieces add up to the length exactly whenever it is writable.
struct NoteValueRow {
    std::array<double, 16> Pieces;   // a beat takes a few; a long rest may need several rows
    std::size_t Count = 0;
    const double* begin() const { return Pieces.data(); }
    const double* end() const { return Pieces.data() + Count; }
};

// The row of a length, looked up for every whole number of ticks up to a whole note
// (ByWholeTicks); any other length is split into `other`.
const NoteValueRow& SplitIntoValues(double ticks, NoteValueRow& other);

// A piece of a stretch of music written as note values: its value, and whether it is the first
// piece of a part of a beat between bar lines.
struct BeatPiece {
    double Length;
    bool OpensBar;
};
using BeatPieces = std::vector<BeatPiece>;

// Appends `ticks` as a row of note values (SplitIntoValues), the first marked as opening; a length
// longer than a row holds takes further rows.
void AppendPlainValues(double ticks, bool opens, BeatPieces& p);

// The slots a group of `value` ticks holds: three for a triplet value, five for a quintuplet
// value, 0 for any other length.
inline int GroupSlots(double value)
{
    const int tuplet = NearestValueCached(value).Tuplet;
    return tuplet == 1 ? 0 : tuplet;
}

} // namespace midiimport
