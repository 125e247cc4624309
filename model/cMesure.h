#pragma once
// A bar header: time and key signature, repeats, alternate ending, marker, duration and the
// layout values of the view; it owns the bar's cells, one per track in track order.

#include <memory>
#include <vector>

#include "model/cMesurePiste.h"

class cMarker;

class cMesure {
public:
    cMesure() = default;
    cMesure(const cMesure&) = delete;
    cMesure& operator=(const cMesure&) = delete;

    uint8_t Numerator = 0;
    uint8_t Denominator = 0;
    bool RepeatStart = false;
    uint8_t RepeatClose = 0;       // repeats ending at this bar; 0 none
    uint8_t AlternateEnding = 0;   // alternate ending this bar starts; 0 none
    int8_t Key = 0;                // -7..-1 flats, 0 none, 1..7 sharps
    uint8_t Minor = 0;
    bool DoubleBar = false;
    cMarker* Marker = nullptr;     // owned by the song
    double Duration = 0;           // ticks

    // Layout values of the view.
    double PosX = 0;
    int32_t PosY = 0;
    double BeatsWidth = 0;
    int32_t FixedWidth = 0;
    double Stretch = 0;
    uint8_t Redraw = 0;
    int32_t LineNo = 0;
    double PrintBeatsWidth = 0;
    double PrintHeadWidth = 0;
    double PrintTailWidth = 0;

    int32_t Number = 0;
    cMesure* Prev = nullptr;
    cMesure* Next = nullptr;
    cMesurePiste* FirstCell = nullptr;

    // Cell of the track at position n (from 1) in this bar, nullptr when out of range.
    cMesurePiste* Cell(int n) const { return n >= 1 && n <= int(Cells.size()) ? Cells[n - 1].get() : nullptr; }
    int CellCount() const { return int(Cells.size()); }

    void ComputeDuration();
    void EmptyCell(cMesurePiste& cell) { cell.DeleteAllBeats(); }
    void EmptyAllCells();
    void ClearCell(cMesurePiste& cell) { ::ClearCell(cell); }
    void ClearAllCells();
    // Empties the target and copies every beat of the source, then its total and full flag.
    static void CopyCell(const cMesurePiste& source, cMesurePiste& target);

private:
    std::vector<std::unique_ptr<cMesurePiste>> Cells;   // track order
    friend class cPartition;
};
