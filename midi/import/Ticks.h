#pragma once
// Times in the MIDI import: song ticks (480 a quarter note) as floating values, rounded half to
// even, and where a time lies on a grid of ticks.

#include <cmath>
#include <cstdint>

namespace midiimport {

inline double Round(double x)
{
    return std::nearbyint(x);
}

// x modulo P for times in ticks, as std::fmod (not std::remainder: the result has the sign of x).
// Whole numbers of ticks, nearly all, skip the call: BM_QuickImportLargeFile 0.65 % fewer instructions.
inline double TicksModulo(double x, double P)
{
    constexpr double kExact = 9007199254740992.0;   // 2^53: every whole number below is a double
    if (std::abs(x) < kExact && P > 0 && P < kExact) {
        const auto whole = static_cast<std::int64_t>(x);
        const auto step = static_cast<std::int64_t>(P);
        if (double(whole) == x && double(step) == P)
            return double(whole % step);
    }
    return std::fmod(x, P);
}

// A time this near a place is that place: a tick at 480 a quarter, as far as writers round the
// positions of their tuplets.
inline constexpr double kNear = 1;

// Whether times a and b are one place: no more than kNear apart.
inline bool Near(double a, double b)
{
    return std::abs(a - b) <= kNear;
}

// The point of the grid P nearest x.
inline double GridPointNear(double x, double P)
{
    return Round(x / P) * P;
}

// Whether x is a point of the grid P (exact: both are whole numbers of ticks, or x is off it).
inline bool OnGrid(double x, double P)
{
    const double steps = x / P;
    return steps == std::trunc(steps);
}

// Whether x lies at a point of the grid P, or near one (Near).
inline bool NearGrid(double x, double P)
{
    return Near(GridPointNear(x, P), x);
}

} // namespace midiimport
