#include "midi/import/NoteValues.h"

namespace midiimport {

NearestValue NearestValueOf(double length)
{
    const DurationCode c = DurationFromTicks(length, true);
    return {DurationTicks(c.Duration, c.Dotted, c.Tuplet), c.Tuplet};
}

[[gnu::noinline]] NearestValues NearestValuesOfWholeTicks()
{
    NearestValues t{};
    for (int i = 0; i <= kNearestValueLimit; ++i)
        t[std::size_t(i)] = NearestValueOf(i);
    return t;
}

namespace {

// One piece of a length: its nearest note value when that fits and leaves a writable rest,
// else the longest value that does (0 when none does).
double LeadingValue(double ticks)
{
    const double nearest = ExactTicks(ticks);
    if (nearest <= ticks && Writable(ticks - nearest))
        return nearest;
    for (double v : kNoteValues)
        if (v <= ticks && Writable(ticks - v))
            return v;
    return 0;
}

NoteValueRow SplitIntoValuesOf(double ticks)
{
    NoteValueRow row;
    while (ticks > 0 && row.Count < row.Pieces.size()) {
        const double v = LeadingValue(ticks);
        if (v <= 0)
            break;
        row.Pieces[row.Count++] = v;
        ticks -= v;
    }
    if (row.Count == 0)
        row.Pieces[row.Count++] = ExactTicks(ticks);
    return row;
}

} // namespace

const NoteValueRow& SplitIntoValues(double ticks, NoteValueRow& other)
{
    constexpr int limit = int(4 * TicksPerQuarter);
    static const std::vector<NoteValueRow> table = [] {
        std::vector<NoteValueRow> t(std::size_t(limit) + 1);
        for (int i = 0; i <= limit; ++i)
            t[std::size_t(i)] = SplitIntoValuesOf(i);
        return t;
    }();
    if (ticks >= 0 && ticks <= limit && int(ticks) == ticks)
        return table[std::size_t(int(ticks))];
    other = SplitIntoValuesOf(ticks);
    return other;
}

void AppendPlainValues(double ticks, bool opens, BeatPieces& p)
{
    for (double left = Round(ticks); left > 0;) {
        NoteValueRow other;
        const NoteValueRow& row = SplitIntoValues(left, other);
        for (double v : row) {
            p.push_back({v, opens});
            opens = false;
            left -= v;
        }
        if (row.Count < row.Pieces.size())
            break;
    }
}

} // namespace midiimport
