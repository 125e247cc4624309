#pragma once
// Beam grouping: which consecutive beats of a cell are joined by beams, and by how many.
//
// The bar's time signature gives a beam pattern (how the bar divides into beamable groups);
// the beats are walked against it, and each beat receives BeamCount (beam bars joining it to
// the next beat; 0 or less: none) and BeamSide (1 when its partial beams lean to the previous
// beat, else 2). The screen and print drawings beam a cell right before drawing it.

#include <array>
#include <cstdint>

class cMesure;
class cMesurePiste;

struct TBeamGroups {
    static constexpr int MaxGroups = 128;

    // Group sizes, entries 1..MaxGroups (entry 0 unused). Entries after Count keep whatever an
    // earlier pattern left there; they are never read as groups.
    std::array<int32_t, MaxGroups + 1> Sizes{};
    int32_t Count = 0;
    int32_t Unit = 2;      // a group of size g lasts round(g x 480 / Unit) ticks

    // Length in ticks of group i (1-based); 0 beyond the pattern.
    double GroupTicks(int i) const;
};

// Fills the pattern from the bar's time signature. Never writes past the table: a signature
// that would need more than MaxGroups groups keeps the first MaxGroups. A denominator that is
// not a power of two (a damaged file) is grouped by its own note value.
void BeamPattern(const cMesure& bar, TBeamGroups& groups);

// Runs BeamPattern for the cell's bar and sets BeamCount and BeamSide of every beat.
void ApplyBeaming(cMesurePiste& cell, TBeamGroups& groups);
