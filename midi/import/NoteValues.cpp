/*
 * Finds the note value nearest a length and splits a length into a row of note values, so that a
 * beat's pieces can be written. Whole-tick lengths up to a whole note come from the ByWholeTicks
 * table, and other lengths are worked out each time.
 */
#include "midi/import/NoteValues.h"

namespace midiimport {

NearestValue NearestValueOf(double length)
{
    const DurationCode c = DurationFromTicks(length, true);
    return {DurationTicks(c.Duration, c.Dotted, c.Tuplet), c.Tuplet};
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
    // The row stops when all its slots are full or when no value leaves a writable remainder.
    while (ticks > 0 && row.Count < row.Pieces.size()) {
        const double v = LeadingValue(ticks);
        if (v <= 0)
            break;
        row.Pieces[row.Count++] = v;
        ticks -= v;
    }
    // When no value fits at all, the row is just the nearest value, so its sum can differ from the
    // length.
    if (row.Count == 0)
        row.Pieces[row.Count++] = ExactTicks(ticks);
    return row;
}

} // namespace

const NoteValueRow& SplitIntoValues(double ticks, NoteValueRow& other)
{
    if (const NoteValueRow* row = ByWholeTicks<NoteValueRow, SplitIntoValuesOf>::Find(ticks))
        return *row;
    other = SplitIntoValuesOf(ticks);
    return other;
}

void AppendPlainValues(double ticks, bool opens, BeatPieces& p)
{
    // Only a full row can leave ticks over, so further rows follow only then; only the very first
    // piece carries `opens`.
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
