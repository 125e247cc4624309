#include "render/BeamGrouping.h"

#include <algorithm>
#include <cmath>

#include "model/cAccord.h"
#include "model/cMesure.h"
#include "model/cMesurePiste.h"
#include "render/cAffichage.h"

namespace {

// Tick lengths of tuplets are not whole numbers; a sum of them may miss a group end by a
// rounding error, which must not cut a beam.
constexpr double kTickTolerance = 1e-6;

class PatternWriter {
public:
    explicit PatternWriter(TBeamGroups& g) : g_(g) { g_.Count = 0; }
    void Append(int size)
    {
        if (g_.Count < TBeamGroups::MaxGroups)
            g_.Sizes[++g_.Count] = size;
    }

private:
    TBeamGroups& g_;
};

bool IsPowerOfTwo(int m) { return m > 0 && (m & (m - 1)) == 0; }

} // namespace

double TBeamGroups::GroupTicks(int i) const
{
    if (i < 1 || i > Count || Unit <= 0)
        return 0;
    return std::nearbyint(Sizes[i] * 480.0 / Unit);
}

void BeamPattern(const cMesure& bar, TBeamGroups& groups)
{
    int n = bar.Numerator;
    int m = bar.Denominator;
    PatternWriter out(groups);

    if (!IsPowerOfTwo(m)) {
        // Not a denominator the time-signature dialog allows: one group per beat of the bar's
        // own note value (a group of 4 at unit m lasts 1920 / m ticks).
        groups.Unit = m > 0 ? m : 1;
        if (m > 0)
            for (int k = 0; k < n; ++k)
                out.Append(4);
        return;
    }

    // 8/8, 16/16, 32/32 beam as 4/4; 16/8 and 32/16 as 8/4.
    if (m > 4 && (n == 2 || n == 4 || n == 8 || n == 16 || n == 32) && m <= n) {
        n = int(std::nearbyint(n / (m / 4.0)));
        m = 4;
    }

    if (m <= 4) {
        // Quarter-note groups.
        const int count = m == 1 ? 4 * n : m == 2 ? 2 * n : n;
        for (int k = 0; k < count; ++k)
            out.Append(2);
        groups.Unit = 2;
        return;
    }

    // Groups counted in the denominator's note value: threes, then a closing two or three.
    while (n > 4) {
        out.Append(3);
        n -= 3;
    }
    if (n == 4) {
        out.Append(2);
        n -= 2;
    }
    if (n == 3) {
        out.Append(3);
        n -= 3;
    }
    if (n == 2) {
        out.Append(2);
        n -= 2;
    }
    if (n == 1)
        out.Append(1);
    groups.Unit = int(std::nearbyint(m / 4.0));
}

void ApplyBeaming(cMesurePiste& cell, TBeamGroups& groups)
{
    cAccord* first = cell.FirstBeat;
    if (!first)
        return;

    // Beams a pair of beats would take by their durations alone.
    for (cAccord* b = first; b; b = b->Next)
        b->BeamCount = std::min<int>(b->Duration, b->Next ? b->Next->Duration : 0);

    if (cell.Mesure)
        BeamPattern(*cell.Mesure, groups);
    else
        groups.Count = 0;

    // Walk the beats against the groups: a beat whose successor ends past the current group
    // loses its beam to it.
    int i = 1;
    double L = groups.GroupTicks(i);
    double E = L;                  // end of the current group, from the bar start
    cAccord* q = first;
    double s = 0;                  // start of q
    double r = q->Ticks;           // end of q, from the start of the current group
    while (cAccord* n = q->Next) {
        if (r + n->Ticks <= L + kTickTolerance) {
            s += q->Ticks;
            r += n->Ticks;
            q = n;
            continue;
        }
        q->BeamCount = 0;
        s += q->Ticks;
        q = n;
        r = s - E + n->Ticks;
        L = groups.GroupTicks(++i);
        while (L < r - kTickTolerance && L > 0) {
            r -= L;
            E += L;
            L = groups.GroupTicks(++i);
        }
        if (L <= 0)
            break;      // past the end of the pattern: the rest keep their duration counts
        E += L;
    }

    // Rests carry a beam through at the smaller level of their neighbours; a leading rest
    // never starts one.
    if (first->Status == BeatRest)
        first->BeamCount = 0;
    for (cAccord* p = first->Next ? first->Next : first; p; p = p->Next) {
        cAccord* n = p->Next;
        if (p->Status == BeatRest && p->Prev)
            p->BeamCount = std::min(p->Prev->BeamCount, p->BeamCount);
        if (n && n->Status == BeatRest) {
            const int32_t c = std::min(p->BeamCount, n->BeamCount);
            p->BeamCount = c;
            n->BeamCount = c;
        }
    }

    for (cAccord* p = first; p; p = p->Next) {
        const int32_t before = p->Prev ? p->Prev->BeamCount : 0;
        p->BeamSide = p->BeamCount < before ? 1 : 2;
    }
}

void cAffichage::BeamPattern(const cMesurePiste& cell)
{
    if (cell.Mesure)
        ::BeamPattern(*cell.Mesure, BeamGroups);
}

void cAffichage::ApplyBeaming(cMesurePiste& cell)
{
    ::ApplyBeaming(cell, BeamGroups);
}
