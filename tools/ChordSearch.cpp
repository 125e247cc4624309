/*
 * Searches a track's fretboard for fingerings of a chord over a given bass. SearchChordDiagrams
 * walks base frets 1 to MaxSearchBaseFret and the bass positions of each one. For each position it
 * tries every mix of candidate frets on the strings above the bass and passes each mix to Check.
 * Check runs the counting tests, computes the barres, asks Playable, then rejects a mix if a muted
 * string could still be played. CheckChordDiagram first confirms that one given mix is one the
 * walk would produce, then runs the same Check on it. SearchContext holds the per-request values
 * that every test reads.
 */
#include "tools/ChordSearch.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int kStrings = TDiagramme::StringCount;

int PitchClass(int note)
{
    // The second remainder lifts negative notes into 0..11: -1 % 12 is -1, plus 12 gives 11, and
    // 11 % 12 is 11.
    return ((note % 12) + 12) % 12;
}

// What every test of one search needs, worked out once.
struct SearchContext {
    const ChordSearchRequest& Request;
    int Strings = 6;
    // Bit n is set for pitch class n; tones 0, 4 and 7 give 1 + 16 + 128 = 145.
    int ToneMask = 0;        // bit per distinct tone
    bool Power = false;      // type "5"
    bool Strict = false;     // Simple or Medium filter
    std::array<int, kStrings> Tuning{};

    explicit SearchContext(const ChordSearchRequest& request)
        : Request(request)
    {
        // A string count outside 1..7 is pulled into range, and strings past it get tuning 0.
        Strings = std::clamp(request.StringCount, 1, kStrings);
        for (int tone : DistinctChordTones(request.Degrees))
            ToneMask |= 1 << tone;
        Power = request.Type == CT_Power;
        Strict = request.Filter != FilterAll;
        for (int s = 0; s < kStrings; ++s)
            Tuning[size_t(s)] = s < Strings ? request.Tuning[size_t(s)] : 0;
    }

    // Takes a 1-based string number and a fret; fret 0 is the open string.
    int ClassAt(int string, int fret) const { return PitchClass(Tuning[size_t(string - 1)] + fret); }
};

// Candidate frets of one string at one base fret: not played, then the open string and the
// frets of the window that sound a chord tone.
struct CandidateList {
    // Seven slots is the most a list can need: muted, open, and the five window frets.
    std::array<int, 7> Frets{};
    int Count = 0;
};

CandidateList Candidates(const SearchContext& c, int string, int baseFret)
{
    CandidateList list;
    // Muted always sits at index 0, where the odometer starts each string; Check's fuller test
    // skips it by starting at 1.
    list.Frets[size_t(list.Count++)] = -1;
    if (c.ToneMask & (1 << c.ClassAt(string, 0)))
        list.Frets[size_t(list.Count++)] = 0;
    // The window spans five frets, b to b+4; the open string is added above only when it sounds a
    // chord tone.
    for (int f = baseFret; f <= baseFret + 4; ++f) {
        if (f > 0 && (c.ToneMask & (1 << c.ClassAt(string, f))))
            list.Frets[size_t(list.Count++)] = f;
    }
    return list;
}

bool Playable(const SearchContext& c, const DiagramFrets& frets, int b, int sb, const DiagramBarres& barres)
{
    // Unison on neighbouring strings.
    for (int s = 1; s < sb && s < kStrings; ++s) {
        const int f1 = frets[size_t(s - 1)];
        const int f2 = frets[size_t(s)];
        if (f1 >= 0 && f2 >= 0 && c.Tuning[size_t(s - 1)] + f1 == c.Tuning[size_t(s)] + f2)
            return false;
    }

    // Row r counts strings fretted at b + r - 1. Open and muted strings are not counted, and index
    // 0 stays unused.
    std::array<int, 6> rows{};   // fretted strings per row 1..5
    int fretted = 0;
    bool high = false;
    for (int s = 0; s < kStrings; ++s) {
        const int f = frets[size_t(s)];
        if (f < 1)
            continue;
        ++fretted;
        if (f >= 6)
            high = true;
        // With b = 3, fret 5 falls on row 3 and fret 8 falls outside the window.
        const int row = f - b + 1;
        if (row >= 1 && row <= 5)
            ++rows[size_t(row)];
    }

    // A shape that fits the window of base fret 1 is found there.
    if (!c.Power && b >= 2 && b <= 5 && !high)
        return false;

    // Fingers: a barre holds all the strings it covers at its fret.
    int covered = 0;
    // Only strings whose fret equals the barre's fret count as held; a string under the barre but
    // fretted higher still needs its own finger.
    for (int i = 0; i < barres.Count; ++i) {
        const int bf = barres.Frets[size_t(i)];
        for (int s = barres.FirstStrings[size_t(i)]; s <= barres.LastStrings[size_t(i)]; ++s) {
            if (s >= 1 && s <= kStrings && frets[size_t(s - 1)] == bf && bf >= 1)
                ++covered;
        }
    }
    // Each barre costs one finger in place of the strings it holds. Example: four fretted strings,
    // one barre holding three of them, gives 4 - 3 + 1 = 2 fingers.
    const int fingers = fretted - covered + barres.Count;
    if (fingers >= 5)
        return false;
    // With four fingers and notes on both the first and fifth rows, the stretch is allowed only
    // for exactly one string on each row and no barre.
    if (fingers == 4 && rows[1] > 0 && rows[5] > 0 && (rows[1] + rows[5] > 2 || barres.Count > 0))
        return false;

    if (c.Strict && !c.Power) {
        int first = 0;
        int last = 0;
        for (int r = 1; r <= 5; ++r) {
            if (rows[size_t(r)] > 0) {
                if (first == 0)
                    first = r;
                last = r;
            }
        }
        // Span counts rows from the first used to the last used. Notes on rows 1 and 4 give 4,
        // which Simple (limit 3) rejects and Medium (limit 4) accepts.
        const int span = first == 0 ? 0 : last - first + 1;
        if (span > (c.Request.Filter == FilterSimple ? 3 : 4))
            return false;
    }

    // Scans down from string 7 to find the lowest played string, then checks the shape the two
    // strings above it form.
    if (c.Power) {
        int s = 0;
        for (int k = kStrings; k >= 1; --k) {
            if (frets[size_t(k - 1)] >= 0) {
                s = k;
                break;
            }
        }
        if (s == 0)
            return true;
        // The two strings above the lowest one must exist and both be fretted.
        if (s < 3)
            return false;
        const int f1 = frets[size_t(s - 2)];   // string s - 1
        const int f2 = frets[size_t(s - 3)];   // string s - 2
        if (f1 < 1 || f2 < 1)
            return false;
        // Over an open lowest string, the two fretted notes must stay within frets 1 to 3.
        if (frets[size_t(s - 1)] == 0 && (f1 > 3 || f2 > 3))
            return false;
        // The string above the lowest must not repeat the lowest string's pitch class.
        if (c.ClassAt(s - 1, f1) == c.ClassAt(s, frets[size_t(s - 1)]))
            return false;
        // Above base fret 1, the first row of the window must be used.
        if (b > 1 && rows[1] == 0)
            return false;
    }
    return true;
}

// Tests 1 to 8 on one combination; candidates are the lists of the strings above the bass.
DiagramRejection Check(const SearchContext& c, int b, int sb, DiagramFrets& frets,
                       const std::array<CandidateList, kStrings>& candidates, DiagramBarres& barres)
{
    // Counts only strings 1..Strings; the bass string is among them, so it counts toward the
    // played total and the tone mask.
    int played = 0;
    int mask = 0;
    bool baseUsed = false;
    for (int s = 1; s <= c.Strings; ++s) {
        const int f = frets[size_t(s - 1)];
        if (f < 0)
            continue;
        ++played;
        mask |= 1 << c.ClassAt(s, f);
        if (f == b)
            baseUsed = true;
    }
    // A power chord needs exactly three played strings; any other type needs at least four.
    if (c.Power ? played != 3 : played < 4)
        return DR_PlayedCount;
    if ((mask & c.ToneMask) != c.ToneMask)
        return DR_Incomplete;
    // Base frets 1 and 20 are exempt; any window between them must use its first fret.
    if (!c.Power && b >= 2 && b <= 19 && !baseUsed)
        return DR_BaseFretUnused;
    // Scanning from string 1 toward the bass, muted strings before the first played one are
    // allowed. A muted string after a played one is a gap, since the bass below it is always
    // played.
    if (c.Strict && !c.Power) {
        bool seenPlayed = false;
        for (int s = 1; s < sb; ++s) {
            if (frets[size_t(s - 1)] >= 0)
                seenPlayed = true;
            else if (seenPlayed)
                return DR_Gap;
        }
        if (b > 5) {
            for (int s = 1; s < sb; ++s) {
                if (frets[size_t(s - 1)] == 0)
                    return DR_OpenHigh;
            }
        }
    }
    // The barres are written to the caller's out parameter, so a kept diagram is stored with
    // exactly the barres that passed Playable.
    barres = ComputeDiagramBarres(frets, b, false);
    if (!Playable(c, frets, b, sb, barres))
        return DR_Unplayable;
    // Each muted string above the bass is tried with every fret in its list. Only Playable is
    // asked, not the counting tests. One playable alternative marks the mix as not the fullest.
    if (!c.Power) {
        for (int s = 1; s < sb; ++s) {
            if (frets[size_t(s - 1)] >= 0)
                continue;
            const CandidateList& list = candidates[size_t(s - 1)];
            bool fuller = false;
            for (int k = 1; k < list.Count && !fuller; ++k) {
                frets[size_t(s - 1)] = list.Frets[size_t(k)];
                fuller = Playable(c, frets, b, sb, ComputeDiagramBarres(frets, b, false));
            }
            // frets is the odometer's own array, so the muted value must be put back before
            // returning; otherwise the walk would lose its place.
            frets[size_t(s - 1)] = -1;
            if (fuller)
                return DR_NotFullest;
        }
    }
    return DR_None;
}

// Bass positions at a base fret: strings 7 to 4 that the track has, the open string and the
// first four frets of the window.
struct BassPosition {
    int String = 0;
    int Fret = 0;
};

std::vector<BassPosition> BassPositions(const SearchContext& c, int b)
{
    std::vector<BassPosition> positions;
    // A bass outside 0..11, including -1, gives no positions, so the search finds nothing.
    if (c.Request.Bass < 0 || c.Request.Bass > 11)
        return positions;
    // Tracks with fewer than four strings have no bass strings, so the loop never runs.
    for (int s = std::min(7, c.Strings); s >= 4; --s) {
        for (int k = 0; k <= 4; ++k) {
            // At base fret 2 and above, a power chord may not take its bass from the open string.
            if (k == 0 && c.Power && b > 1)
                continue;
            // k = 0 is the open string; k = 1..4 are the window's first four frets. At b = 3 the
            // candidates are frets 0, 3, 4, 5 and 6.
            const int fret = k == 0 ? 0 : b + k - 1;
            if (c.ClassAt(s, fret) == c.Request.Bass)
                positions.push_back({s, fret});
        }
    }
    return positions;
}

uint64_t FretsKey(const DiagramFrets& frets)
{
    uint64_t key = 0;
    // Six bits per string over seven strings makes 42 bits. Adding 1 maps muted to 0, and the
    // highest fret, 24, fits well under 63.
    for (int f : frets)
        key = (key << 6) | uint64_t(std::clamp(f + 1, 0, 63));
    return key;
}

} // namespace

bool IsPlayableDiagram(const ChordSearchRequest& request, const DiagramFrets& frets, int baseFret, int bassString,
                       const DiagramBarres& barres)
{
    const SearchContext c(request);
    return Playable(c, frets, baseFret, bassString, barres);
}

DiagramRejection CheckChordDiagram(const ChordSearchRequest& request, int baseFret, int bassString,
                                   const DiagramFrets& frets)
{
    const SearchContext c(request);
    // Base frets outside the search range, and bass strings the walk never uses, are rejected at
    // once.
    if (baseFret < 1 || baseFret > MaxSearchBaseFret || bassString < 4 || bassString > c.Strings)
        return DR_NotCandidate;
    // The bass fret must be one of the positions BassPositions gives for this base fret.
    const std::vector<BassPosition> basses = BassPositions(c, baseFret);
    if (std::none_of(basses.begin(), basses.end(), [&](const BassPosition& p) {
            return p.String == bassString && p.Fret == frets[size_t(bassString - 1)];
        }))
        return DR_NotCandidate;
    std::array<CandidateList, kStrings> candidates{};
    for (int s = 1; s < bassString; ++s) {
        candidates[size_t(s - 1)] = Candidates(c, s, baseFret);
        const CandidateList& list = candidates[size_t(s - 1)];
        if (std::find(list.Frets.begin(), list.Frets.begin() + list.Count, frets[size_t(s - 1)])
            == list.Frets.begin() + list.Count)
            return DR_NotCandidate;
    }
    // Strings below the bass must be muted, as the walk leaves them.
    for (int s = bassString + 1; s <= kStrings; ++s) {
        if (frets[size_t(s - 1)] != -1)
            return DR_NotCandidate;
    }
    // Check writes trial frets into its array during the fuller test, so it works on a copy. The
    // barres it returns are not needed here.
    DiagramFrets work = frets;
    DiagramBarres barres;
    return Check(c, baseFret, bassString, work, candidates, barres);
}

ChordSearchOutcome SearchChordDiagrams(const ChordSearchRequest& request)
{
    ChordSearchOutcome out;
    const SearchContext c(request);
    const std::vector<int> tones = DistinctChordTones(request.Degrees);
    out.ToneCount = int(tones.size());
    out.Inversion = BassInversion(request.Degrees, request.Bass);
    // With more than six tones the outcome flags that some must be left out. Nothing is searched
    // then, and Searched stays false.
    out.OmissionsVisible = out.ToneCount > 6;
    if (out.ToneCount < 2 || out.ToneCount > 6)
        return out;
    out.Searched = true;

    // The name is fitted once and shared by every diagram found.
    const QString name = FitChordName(request.Name, TDiagramme::MaxNameLength);
    // A power chord's shape can fit several windows; each fingering is listed once.
    std::unordered_set<uint64_t> seen;
    std::array<CandidateList, kStrings> candidates{};
    for (int b = 1; b <= MaxSearchBaseFret; ++b) {
        // The lists depend only on the base fret, so they are built once per window and reused for
        // each bass position.
        for (int s = 1; s <= c.Strings; ++s)
            candidates[size_t(s - 1)] = Candidates(c, s, b);
        for (const BassPosition& bass : BassPositions(c, b)) {
            const int sb = bass.String;
            DiagramFrets frets{-1, -1, -1, -1, -1, -1, -1};
            frets[size_t(sb - 1)] = bass.Fret;
            // Odometer over strings sb-1 .. 1, string 1 changing fastest.
            std::array<int, kStrings> index{};
            // Every string above the bass starts at its muted entry, matching index 0.
            for (int s = 1; s < sb; ++s)
                frets[size_t(s - 1)] = candidates[size_t(s - 1)].Frets[0];
            while (true) {
                DiagramBarres barres;
                // Only a mix that passes every test reaches the seen set, so a duplicate is
                // skipped only after it has been fully checked.
                if (Check(c, b, sb, frets, candidates, barres) == DR_None && seen.insert(FretsKey(frets)).second) {
                    TDiagramme d;
                    d.Name = name;
                    d.Sharps = request.Sharp ? 1 : 0;
                    d.BaseFret = b;
                    d.Frets = frets;
                    d.BarreCount = uint8_t(barres.Count);
                    // All MaxBarres slots are copied, whatever the count; the slots past
                    // BarreCount hold whatever ComputeDiagramBarres put there.
                    for (int i = 0; i < TDiagramme::MaxBarres; ++i) {
                        d.BarreFrets[size_t(i)] = int8_t(barres.Frets[size_t(i)]);
                        d.BarreFirstStrings[size_t(i)] = int8_t(barres.FirstStrings[size_t(i)]);
                        d.BarreLastStrings[size_t(i)] = int8_t(barres.LastStrings[size_t(i)]);
                    }
                    out.Diagrams.push_back(d);
                    if (int(out.Diagrams.size()) >= MaxDiagramResults)
                        return out;   // later diagrams would be dropped
                }
                // Odometer step: advance string 1. On overflow, reset that string to muted and
                // carry to the next string. Lists of sizes 2 and 3 give 6 mixes.
                int s = 1;
                for (; s < sb; ++s) {
                    const CandidateList& list = candidates[size_t(s - 1)];
                    if (++index[size_t(s - 1)] < list.Count) {
                        frets[size_t(s - 1)] = list.Frets[size_t(index[size_t(s - 1)])];
                        break;
                    }
                    index[size_t(s - 1)] = 0;
                    frets[size_t(s - 1)] = list.Frets[0];
                }
                // A carry past string sb - 1 means every mix for this bass has been tried.
                if (s >= sb)
                    break;
            }
        }
    }
    return out;
}
