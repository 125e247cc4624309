/*
 * Converts between beat duration codes and lengths in ticks, and gives bar lengths, at 480 ticks
 * to the quarter note. DurationTicks and DurationFromTicks run in opposite directions. The first
 * scales a code by its dot and tuplet. The second maps a length back to the longest plain or
 * dotted code not above it, and can recognise exact triplet and quintuplet lengths.
 */
#include "model/Timing.h"

#include <cmath>

double TupletFactor(int tuplet)
{
    switch (tuplet) {
    case 3: case 6: case 12: return 2.0 / 3.0;
    case 5: case 10: return 4.0 / 5.0;
    case 7: return 4.0 / 7.0;
    case 9: return 8.0 / 9.0;
    case 11: return 8.0 / 11.0;
    case 13: return 8.0 / 13.0;
    default: return 1.0;
    }
}

double DurationTicks(int duration, bool dotted, int tuplet, bool ignoreTuplet)
{
    // TicksPerQuarter / 2^duration. For the codes in use, a multiplication by the exact power
    // of two 2^-duration from a table: the same value, without the division.
    static constexpr double kInversePowers[] = {4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625};
    // Example: code 1 (eighth) takes kInversePowers[3] = 0.5, so 240 ticks. Dotted it is 360. In a
    // triplet it becomes 240 × 2 / 3 = 160. Codes outside -2..6 divide by 2^duration.
    double ticks = duration >= -2 && duration <= 6 ? TicksPerQuarter * kInversePowers[duration + 2]
                                                   : TicksPerQuarter / std::ldexp(1.0, duration);
    if (dotted)
        ticks *= 1.5;
    if (!ignoreTuplet) {
        // Multiply before dividing so that exact lengths stay exact (320, not 319.99...).
        switch (tuplet) {
        case 3: case 6: case 12: ticks = ticks * 2.0 / 3.0; break;
        case 5: case 10: ticks = ticks * 4.0 / 5.0; break;
        case 7: ticks = ticks * 4.0 / 7.0; break;
        case 9: ticks = ticks * 8.0 / 9.0; break;
        case 11: ticks = ticks * 8.0 / 11.0; break;
        case 13: ticks = ticks * 8.0 / 13.0; break;
        default: break;
        }
    }
    return ticks;
}

DurationCode DurationFromTicks(double ticks, bool allowTuplets)
{
    DurationCode code;
    // 15 ticks are one 128th note (480 / 32), so n is the length in 128ths. A fraction means no
    // plain or dotted code fits. Example: 320 gives 21.33. With tuplets, u = 320 × 1.5 / 15 = 32,
    // a quarter with Tuplet 3. Without tuplets, u = 21 and the result is a plain eighth.
    const double n = ticks / 15.0;
    double u = std::nearbyint(n);
    if (n != std::floor(n) && allowTuplets) {
        if (ticks == 1280 || ticks == 640 || ticks == 320 || ticks == 160 || ticks == 80
            || ticks == 40 || ticks == 20) {
            code.Tuplet = 3;
            u = std::nearbyint(ticks * 3.0 / 2.0 / 15.0);
        }
        if (ticks == 1536 || ticks == 768 || ticks == 384 || ticks == 192 || ticks == 96
            || ticks == 48 || ticks == 24) {
            code.Tuplet = 5;
            u = std::nearbyint(ticks * 5.0 / 4.0 / 15.0);
        }
    }
    // u is the length in 128th notes; the last step it reaches wins.
    struct Step { double from; int8_t duration; bool dotted; };
    static constexpr Step steps[] = {
        {0, DurSixtyFourth, false},  {3, DurSixtyFourth, true},   {4, DurThirtySecond, false},
        {6, DurThirtySecond, true},  {8, DurSixteenth, false},    {12, DurSixteenth, true},
        {16, DurEighth, false},      {24, DurEighth, true},       {32, DurQuarter, false},
        {48, DurQuarter, true},      {64, DurHalf, false},        {96, DurHalf, true},
        {128, DurWhole, false},
    };
    code.Duration = DurSixtyFourth;
    code.Dotted = false;
    // The steps rise, so the loop keeps the longest step not above u: 48 gives a dotted quarter,
    // and 200 gives a whole note.
    for (const Step& s : steps) {
        if (u >= s.from) {
            code.Duration = s.duration;
            code.Dotted = s.dotted;
        }
    }
    return code;
}

double BarTicks(int numerator, int denominator)
{
    if (denominator == 0)
        return 0;
    // Example: 3/4 gives 0.75 × 4 × 480 = 1440 ticks, the same as 6/8.
    return double(numerator) / double(denominator) * 4.0 * TicksPerQuarter;
}
