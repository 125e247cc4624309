/*
 * Names a set of sounding pitches by trying each pitch class as a root, turning the other pitch
 * classes into an interval bit set, and reading that set as chord degrees. In the first pass,
 * SpecialSet matches the dim, aug and power sets. ReadDegrees gives every other interval a degree
 * slot and rejects the set if any interval is left over. FindChordNames runs two passes, the
 * second with the lowest note removed, then fills each candidate's name and score and sorts the
 * list.
 */
#include "tools/ChordNaming.h"

#include <algorithm>

namespace {

int PitchClass(int note)
{
    // Wraps negative values too: -1 gives 11, and 14 gives 2.
    return ((note % 12) + 12) % 12;
}

// Takes the first interval of choices (in order) still in the set: its 1-based position in
// choices, 0 when none. A choice of 0 is never taken.
int Take(int& set, std::initializer_list<int> choices)
{
    // The position counts every choice, including skipped 0s, so the result indexes the list as
    // written. Example: with set bits {3,7}, choices {4,3,5,2} remove bit 3 and return 2.
    int value = 0;
    for (int interval : choices) {
        ++value;
        if (interval > 0 && (set & (1 << interval))) {
            set &= ~(1 << interval);
            return value;
        }
    }
    return 0;
}

bool SameChord(const ChordNameCandidate& a, const ChordNameCandidate& b)
{
    // Bass and Pass are not compared, so a slash reading equals a first-pass reading with the same
    // degrees.
    return a.Root == b.Root && a.Type == b.Type && a.Extension == b.Extension
        && a.ExtensionAlteration == b.ExtensionAlteration && a.Fifth == b.Fifth && a.Ninth == b.Ninth
        && a.Eleventh == b.Eleventh && a.Add == b.Add;
}

// Reads an interval set (bits 1..11) over a root as degrees; false when no chord fits.
bool ReadDegrees(int set, ChordNameCandidate& c)
{
    // The order of the takes matters: the third claims 4, 3 or 5 before the eleventh can, and the
    // seventh claims 9 before the thirteenth. Example: C E G Bb D gives intervals {2,4,7,10},
    // which yields third 1, fifth 1, seventh 1, ninth 1, and nothing left over.
    const int third = Take(set, {4, 3, 5, 2});
    const int fifth = Take(set, {7, 6, 8});
    const bool plainThird = third <= 2;
    // A major seventh (11) or a sixth (9) is read only when the third is major, minor or missing;
    // with a suspended third only 10 can be the seventh.
    const int seventh = Take(set, {10, plainThird ? 11 : 0, plainThird ? 9 : 0});
    const int ninth = Take(set, {2, 1, 3});
    const int eleventh = Take(set, {5, 4, 6});
    const int thirteenth = Take(set, {9, 8, 10});
    // If any interval was taken by no slot, this root cannot name the set.
    if (set != 0)
        return false;

    int top = 0;
    int topValue = 0;
    if (thirteenth) { top = 13; topValue = thirteenth; }
    else if (eleventh) { top = 11; topValue = eleventh; }
    else if (ninth) { top = 9; topValue = ninth; }
    else if (seventh) top = 7;
    else if (fifth) top = 5;
    else if (third) top = 3;

    const bool suspended = third == 3 || third == 4;
    bool add = false;
    // For the thirteenth and eleventh, add is set when a lower upper degree is missing or the
    // third is suspended. For the ninth, add is set with no seventh, with a sixth, or with a plain
    // seventh over a suspended third.
    if (thirteenth)
        add = (!eleventh && !ninth) || suspended;
    else if (eleventh)
        add = !ninth || suspended;
    else if (ninth)
        add = seventh == 0 || seventh == 3 || (seventh == 1 && suspended);

    const int upper = (ninth ? 1 : 0) + (eleventh ? 1 : 0) + (thirteenth ? 1 : 0);
    if (add && upper >= 2)
        return false;
    // A sixth under a 9, 11 or 13 extension that is not an add is refused.
    if (seventh == 3 && top >= 9 && !add)
        return false;

    int type = CT_Major;
    if (third <= 1)
        type = seventh == 0 ? CT_Major : seventh == 1 ? CT_Seventh : seventh == 2 ? CT_MajorSeventh : CT_Sixth;
    else if (third == 2)
        type = seventh == 0 ? CT_Minor : seventh == 1 ? CT_MinorSeventh : seventh == 2 ? CT_MinorMajorSeventh
                                                                                      : CT_MinorSixth;
    else if (third == 4)
        type = seventh == 0 ? CT_Sus2 : CT_SeventhSus2;
    else
        type = seventh == 0 ? CT_Sus4 : CT_SeventhSus4;
    // With a plain seventh (10), the extension number carries the seventh, so the seventh type
    // falls back to its triad. In the traced example, Seventh becomes Major with Extension 1.
    if (top >= 9 && !add && seventh == 1) {
        if (type == CT_Seventh)
            type = CT_Major;
        else if (type == CT_MinorSeventh)
            type = CT_Minor;
    }

    c.Type = type;
    c.Add = add;
    c.Extension = top == 9 ? 1 : top == 11 ? 2 : top == 13 ? 3 : 0;
    // The alteration is the chosen interval's position in its choice list minus one, so 0 means
    // the first choice. A ninth from interval 1 gives 1.
    c.ExtensionAlteration = top >= 9 ? topValue - 1 : 0;
    c.Fifth = fifth ? fifth - 1 : 0;
    // The ninth and eleventh keep their own alteration only when a higher extension is named;
    // otherwise the extension alteration holds it.
    c.Ninth = ninth && top > 9 ? ninth - 1 : 0;
    c.Eleventh = eleventh && top > 11 ? eleventh - 1 : 0;

    const std::array<int, DegreeCount> values{1, third, fifth, seventh, ninth, eleventh, thirteenth};
    for (int i = 0; i < DegreeCount; ++i)
        c.Omitted[size_t(i)] = values[size_t(i)] == 0;
    c.ShownOmissions = {};
    c.ShownOmissions[1] = c.Omitted[1];
    c.ShownOmissions[2] = c.Omitted[2];
    // A missing third or fifth is always written. A missing seventh, ninth or eleventh is written
    // only when a higher extension implies it and the name is not an add.
    c.ShownOmissions[3] = c.Omitted[3] && top > 7 && !add;
    c.ShownOmissions[4] = c.Omitted[4] && top > 9 && !add;
    c.ShownOmissions[5] = c.Omitted[5] && top > 11 && !add;
    return true;
}

// The dim, aug and power-chord sets, judged on the whole interval set in the first pass.
bool SpecialSet(int set, bool rootIsLowest, ChordNameCandidate& c)
{
    const auto bits = [](std::initializer_list<int> intervals) {
        int m = 0;
        for (int i : intervals)
            m |= 1 << i;
        return m;
    };
    int type = -1;
    DegreeFlags omitted{};
    // Only exact matches count; a set with any extra interval falls through to ReadDegrees.
    if (set == bits({3, 6, 9})) {
        type = CT_Dim;
        omitted = {false, false, false, false, true, true, true};
    } else if (set == bits({4, 8})) {
        type = CT_Aug;
        omitted = {false, false, false, true, true, true, true};
    } else if (set == bits({7}) && rootIsLowest) {
        type = CT_Power;
        omitted = {false, true, false, true, true, true, true};
    }
    if (type < 0)
        return false;
    c.Type = type;
    c.Extension = c.ExtensionAlteration = c.Fifth = c.Ninth = c.Eleventh = 0;
    c.Add = false;
    c.Omitted = omitted;
    c.ShownOmissions = {};
    return true;
}

} // namespace

ChordSelection ChordNameCandidate::Selection() const
{
    ChordSelection s;
    s.Root = Root;
    s.Type = Type;
    s.Extension = Extension;
    s.ExtensionAlteration = ExtensionAlteration;
    s.Add = Add;
    s.Fifth = Fifth;
    s.Ninth = Ninth;
    s.Eleventh = Eleventh;
    s.Bass = Bass;
    s.Inversion = Pass == 1 ? 0 : -1;
    return s;
}

int ChordNameComplexity(const ChordNameCandidate& c)
{
    int score = 0;
    // Example: the traced C E G Bb D candidate is Major with Extension 1, so it scores 0 + 2 = 2.
    if (c.Type == CT_Dim || c.Type == CT_Aug)
        score = 1;
    else if (c.Type != CT_Major)
        score = int(ChordTypeText(c.Type).size());
    if (c.Extension != 0)
        score += 2;
    if (c.ExtensionAlteration != 0)
        score += 1;
    score += 3 * ((c.Fifth != 0) + (c.Ninth != 0) + (c.Eleventh != 0));
    if (c.Add)
        score += 2;
    for (bool shown : c.ShownOmissions)
        score += shown ? 4 : 0;
    return score;
}

std::vector<ChordNameCandidate> FindChordNames(const std::array<int, 7>& input, bool sharp, bool alwaysAddBass)
{
    std::vector<ChordNameCandidate> list;
    std::array<int, 7> pitches = input;
    int passOneCount = 0;

    for (int pass = 1; pass <= 2; ++pass) {
        // The lowest sounding note: the highest-numbered string that sounds.
        int lowestString = 0;
        // String 7 is scanned here, so a seventh string can supply the bass even though it is
        // never tried as a root.
        for (int s = 7; s >= 1; --s) {
            if (pitches[size_t(s - 1)] >= 0) {
                lowestString = s;
                break;
            }
        }
        if (lowestString == 0)
            break;
        int bass = PitchClass(pitches[size_t(lowestString - 1)]);
        // pitches stays changed for the rest of the call, and passOneCount marks where the
        // pass-one candidates end.
        if (pass == 2) {
            pitches[size_t(lowestString - 1)] = -1;   // out of the chord, kept as the bass
            passOneCount = int(list.size());
        }
        // This value only feeds the pass-1 power-chord test; in pass 2 it only serves to end the
        // loop when the removed bass was the only sounding note.
        const int lowest = [&] {
            for (int s = 7; s >= 1; --s) {
                if (pitches[size_t(s - 1)] >= 0)
                    return PitchClass(pitches[size_t(s - 1)]);
            }
            return -1;
        }();
        if (lowest < 0)
            break;

        const size_t passStart = list.size();
        // Roots come only from strings 6 to 1, and each pitch class is tried at most once per
        // pass.
        for (int string = 6; string >= 1; --string) {
            if (pitches[size_t(string - 1)] < 0)
                continue;
            const int root = PitchClass(pitches[size_t(string - 1)]);
            if (std::any_of(list.begin() + long(passStart), list.end(),
                            [root](const ChordNameCandidate& c) { return c.Root == root; }))
                continue;
            int set = 0;
            for (int p : pitches) {
                if (p >= 0) {
                    const int interval = PitchClass(p - root);
                    // Interval 0 (the root and its octaves) is left out, so a set of 0 means only
                    // the root's pitch class sounds.
                    if (interval != 0)
                        set |= 1 << interval;
                }
            }
            if (set == 0)
                continue;

            ChordNameCandidate c;
            c.Root = root;
            c.Bass = bass;
            c.Pass = pass;
            // Pass 1 tries the exact special sets first; pass 2 reads degrees only.
            if (!(pass == 1 && SpecialSet(set, root == lowest, c)) && !ReadDegrees(set, c))
                continue;
            // A pass-2 reading identical to a pass-1 one adds nothing but its slash bass, so it is
            // dropped.
            if (pass == 2 && std::any_of(list.begin(), list.begin() + passOneCount,
                                         [&c](const ChordNameCandidate& first) { return SameChord(first, c); }))
                continue;
            c.Name = BuildChordName(c.Selection(), c.ShownOmissions, true, sharp, alwaysAddBass).left(MaxChordNameLength);
            c.Score = ChordNameComplexity(c);
            list.push_back(c);
        }
    }

    // stable_sort keeps discovery order among equal scores and lengths: strings 6 to 1, and pass 1
    // before pass 2.
    std::stable_sort(list.begin(), list.end(), [](const ChordNameCandidate& a, const ChordNameCandidate& b) {
        if (a.Score != b.Score)
            return a.Score < b.Score;
        return a.Name.size() < b.Name.size();
    });
    return list;
}
