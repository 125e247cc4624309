#include "model/cMesure.h"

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

void cMesure::CopyCell(const cMesurePiste& source, cMesurePiste& target)
{
    if (&source == &target)
        return;
    if (!target.Beats.empty())
        target.DeleteAllBeats();
    const size_t n = source.Beats.size();
    target.Beats.reserve(n);
    cAccord* previous = nullptr;
    for (size_t i = 0; i < n; ++i) {
        target.Beats.push_back(std::make_unique<cAccord>());
        cAccord* beat = target.Beats.back().get();
        CopyBeat(*source.Beats[i], *beat);
        beat->Number = int32_t(i + 1);
        beat->Prev = previous;
        if (previous)
            previous->Next = beat;
        previous = beat;
    }
    target.FirstBeat = n ? target.Beats.front().get() : nullptr;
    target.BeatCount = int32_t(n);
    target.Total = source.Total;
    target.Full = source.Full;
}
