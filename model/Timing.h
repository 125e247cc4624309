#pragma once
// Musical time. Ticks are the song's time unit, 480 to the quarter note, held as a double.
// Duration codes: -2 whole, -1 half, 0 quarter, 1 eighth, 2 sixteenth, 3 thirty-second,
// 4 sixty-fourth; a code d lasts 480 / 2^d ticks, 1.5 times that when dotted, then scaled by
// the tuplet factor.

#include <cstdint>

inline constexpr double TicksPerQuarter = 480.0;

enum : int8_t {
    DurWhole = -2,
    DurHalf = -1,
    DurQuarter = 0,
    DurEighth = 1,
    DurSixteenth = 2,
    DurThirtySecond = 3,
    DurSixtyFourth = 4,
};

// Factor of a tuplet: 2/3 for 3, 6 and 12; 4/5 for 5 and 10; 4/7; 8/9; 8/11; 8/13; 1 for
// anything else.
double TupletFactor(int tuplet);

// Length in ticks of a duration code with its dot and (unless ignored) its tuplet.
double DurationTicks(int duration, bool dotted, int tuplet, bool ignoreTuplet = false);

// Duration code, dot and tuplet for a length in ticks. Lengths that fall between two steps go
// to the shorter one; a whole note or longer gives a whole note. With allowTuplets, lengths of
// exact triplets (1280, 640 ... 20) give tuplet 3 and of exact quintuplets (1536, 768 ... 24)
// tuplet 5.
struct DurationCode {
    int8_t Duration = DurQuarter;
    bool Dotted = false;
    int32_t Tuplet = 1;
};
DurationCode DurationFromTicks(double ticks, bool allowTuplets);

// Length of a bar in ticks: numerator / denominator x 4 x 480 (0 for a zero denominator).
double BarTicks(int numerator, int denominator);
