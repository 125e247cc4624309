#include "model/cMesure.h"

#include <algorithm>

#include "model/Timing.h"

void cMesure::ComputeDuration()
{
    Duration = BarTicks(Numerator, Denominator);
}

void cMesure::EmptyAllCells()
{
    for (auto& cell : Cells)
        cell->DeleteAllBeats();
}

void cMesure::ClearAllCells()
{
    for (auto& cell : Cells)
        ::ClearCell(*cell);
}

namespace {
// What a copy reads and writes of a beat of up to six strings: its header, attachments and
// drawing values, then six note slots (the pool puts beats on cache-line boundaries).
constexpr size_t kCopiedBeatBytes = std::min<size_t>(sizeof(cAccord), 5 * 64);
} // namespace

void cMesure::CopyCell(const cMesurePiste& source, cMesurePiste& target)
{
    if (&source == &target)
        return;
    // The target ends up as if emptied and refilled with new beats; the beats it already has
    // are reused for that (a copy into a song that held a similar grid, as undo does, then
    // costs no allocation).
    const size_t n = source.Beats.size();
    if (target.Beats.size() > n)
        target.Beats.resize(n);
    target.Beats.reserve(n);
    while (target.Beats.size() < n)
        target.Beats.push_back(std::make_unique<cAccord>());
    cAccord* previous = nullptr;
    for (size_t i = 0; i < n; ++i) {
        // The copy waits on memory rather than on work: ask early for the beats that follow.
        if (i + 2 < n) {
            const char* from = reinterpret_cast<const char*>(source.Beats[i + 2].get());
            const char* to = reinterpret_cast<const char*>(target.Beats[i + 2].get());
            for (size_t line = 0; line < kCopiedBeatBytes; line += 64) {
                __builtin_prefetch(from + line);
                __builtin_prefetch(to + line, 1);
            }
        }
        // Effects and attachments lie anywhere in memory: ask for those of the next beat.
        if (i + 1 < n) {
            PrefetchBeatParts(*source.Beats[i + 1]);
            PrefetchBeatParts(*target.Beats[i + 1]);
        }
        cAccord* beat = target.Beats[i].get();
        CopyBeat(*source.Beats[i], *beat);
        beat->ResetWorkValues();
        beat->Number = int32_t(i + 1);
        beat->Prev = previous;
        beat->Next = nullptr;
        if (previous)
            previous->Next = beat;
        previous = beat;
    }
    target.FirstBeat = n ? target.Beats.front().get() : nullptr;
    target.BeatCount = int32_t(n);
    target.Total = source.Total;
    target.Full = source.Full;
    target.BeatsChanged();
}
