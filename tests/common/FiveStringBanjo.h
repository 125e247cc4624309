#pragma once
// Turns a test's track into a five-string banjo (gDGBD, the short fifth string on G4), its beats
// taking the new string count.

#include "model/cPiste.h"

inline void MakeFiveStringBanjo(cPiste& track)
{
    const int previous = track.StringCount;
    track.StringCount = 5;
    track.Tuning = cPiste::BanjoTuning;
    track.Banjo = true;
    track.SetStringCount(previous);
}
