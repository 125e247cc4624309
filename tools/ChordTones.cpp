/*
 * Builds the chord dialog's tone data and chord names. ComputeChordTones clamps a selection and
 * applies rules that force some choices off or on. It then marks which lists stay editable and
 * turns the intervals into degree slots, all present degrees checked. BuildChordName joins the
 * selection's list texts into a name, and FitChordName shortens it to a record's length.
 * DistinctChordTones, BassInversion and InversionBass link the slots to a bass and inversion.
 */
#include "tools/ChordTones.h"
#include "tools/NoteNames.h"

#include <algorithm>
#include <vector>

namespace {

// Indexed by the ChordType values, so the order must follow that enum.
const char* const kTypeTexts[ChordTypeCount] = {"M",    "7",    "7M",    "6",     "m",   "m7",  "m7M", "m6",
                                                "sus2", "sus4", "7sus2", "7sus4", "dim", "aug", "5"};

QString Item(const char* const* items, int count, int index)
{
    // An index outside the list gives the empty text rather than reading past the array.
    if (index < 0 || index >= count)
        return QString();
    return QString::fromLatin1(items[index]);
}

bool Sus(int type)
{
    return type == CT_Sus2 || type == CT_Sus4 || type == CT_SeventhSus2 || type == CT_SeventhSus4;
}

bool NoExtensionType(int type)
{
    return type == CT_Dim || type == CT_Aug || type == CT_Power;
}

bool SeventhType(int type)
{
    return type == CT_Seventh || type == CT_MajorSeventh || type == CT_MinorSeventh || type == CT_MinorMajorSeventh;
}

int Wrap(int v)
{
    return ((v % 12) + 12) % 12;
}

} // namespace

QString ChordTypeText(int type)
{
    return Item(kTypeTexts, ChordTypeCount, type);
}

QString ChordExtensionText(int extension)
{
    static const char* const items[] = {"", "9", "11", "13"};
    return Item(items, 4, extension);
}

QString ChordExtensionAlterationText(int alt)
{
    static const char* const items[] = {"", "-", "+"};
    return Item(items, 3, alt);
}

QString ChordFifthText(int alt)
{
    static const char* const items[] = {"", "/5-", "/5+"};
    return Item(items, 3, alt);
}

QString ChordNinthText(int alt)
{
    static const char* const items[] = {"", "/9-", "/9+"};
    return Item(items, 3, alt);
}

QString ChordEleventhText(int alt)
{
    static const char* const items[] = {"", "/11-", "/11+"};
    return Item(items, 3, alt);
}

QString NoteNameText(int pitch, bool sharp)
{
    // Any negative pitch gives the empty text; the flat flag passed on is the inverse of sharp.
    if (pitch < 0)
        return QString();
    return PitchClassName(pitch, !sharp);
}

ChordToneSet ComputeChordTones(const ChordSelection& selection)
{
    ChordToneSet r;
    ChordSelection s = selection;
    // Every index is clamped into its list's range before any rule reads it.
    s.Type = std::clamp(s.Type, 0, ChordTypeCount - 1);
    s.Extension = std::clamp(s.Extension, 0, 3);
    s.ExtensionAlteration = std::clamp(s.ExtensionAlteration, 0, 2);
    s.Fifth = std::clamp(s.Fifth, 0, 2);
    s.Ninth = std::clamp(s.Ninth, 0, 2);
    s.Eleventh = std::clamp(s.Eleventh, 0, 2);
    ChordDegrees& d = r.Degrees;
    std::array<int, DegreeCount> semis{-1, -1, -1, -1, -1, -1, -1};

    // A root outside 0..11 means the user chord. All choices are reset, no degree is filled, and
    // every list flag stays false.
    const bool user = s.Root < 0 || s.Root >= UserChordRoot;
    if (user) {
        s.Root = UserChordRoot;
        s.Bass = -1;
        s.Type = s.Extension = s.ExtensionAlteration = s.Fifth = s.Ninth = s.Eleventh = 0;
        s.Add = false;
    } else {
        r.Lists.BassAndFilters = true;
        // Starts from a minor triad, 0 3 7, which each case adjusts. Seventh gives 0 4 7 10, dim
        // gives 0 3 6 9, and power drops the third to leave 0 7.
        semis[0] = 0;
        semis[1] = 3;
        semis[2] = 7;
        switch (s.Type) {
        case CT_Major: semis[1] = 4; break;
        case CT_Seventh: semis[1] = 4; semis[3] = 10; break;
        case CT_MajorSeventh: semis[1] = 4; semis[3] = 11; break;
        case CT_Sixth: semis[1] = 4; semis[3] = 9; break;
        case CT_Minor: break;
        case CT_MinorSeventh: semis[3] = 10; break;
        case CT_MinorMajorSeventh: semis[3] = 11; break;
        case CT_MinorSixth: semis[3] = 9; break;
        case CT_Sus2: semis[1] = 2; break;
        case CT_Sus4: semis[1] = 5; break;
        case CT_SeventhSus2: semis[1] = 2; semis[3] = 10; break;
        case CT_SeventhSus4: semis[1] = 5; semis[3] = 10; break;
        case CT_Dim: semis[2] = 6; semis[3] = 9; break;
        case CT_Aug: semis[1] = 4; semis[2] = 8; break;
        case CT_Power: semis[1] = -1; break;
        default: break;
        }

        // Consistency rules, each seeing what the ones before forced.
        if (NoExtensionType(s.Type)) {
            s.Extension = s.ExtensionAlteration = s.Ninth = s.Eleventh = 0;
            s.Add = false;
        }
        if ((s.Type == CT_Sixth || s.Type == CT_MinorSixth || Sus(s.Type)) && s.Extension != 0)
            s.Add = true;
        if (s.Extension == 0) {
            s.Add = false;
            s.ExtensionAlteration = s.Ninth = s.Eleventh = 0;
        }
        if (s.Extension == 1) {
            s.Ninth = s.Eleventh = 0;
            if (SeventhType(s.Type))
                s.Add = false;
        }
        if (s.Extension == 2) {
            s.Eleventh = 0;
            if (s.Add)
                s.Ninth = 0;
        }
        if (s.Extension == 3 && s.Add)
            s.Ninth = s.Eleventh = 0;
        if (s.Type == CT_Dim || s.Type == CT_Aug)
            s.Fifth = 0;

        const bool extensionList = !NoExtensionType(s.Type);
        r.Lists.Type = true;
        r.Lists.Extension = extensionList;
        r.Lists.ExtensionAlteration = extensionList && s.Extension != 0;
        // The add list is locked only for "9" on a seventh type, matching the rule that clears Add
        // there.
        r.Lists.Add = r.Lists.ExtensionAlteration && !(s.Extension == 1 && SeventhType(s.Type));
        r.Lists.Fifth = s.Type != CT_Dim && s.Type != CT_Aug;
        // The ninth and eleventh alteration lists exist only for extensions that imply those
        // degrees unaltered, that is, without "add".
        r.Lists.Ninth = r.Lists.ExtensionAlteration && (s.Extension == 2 || s.Extension == 3) && !s.Add;
        r.Lists.Eleventh = r.Lists.ExtensionAlteration && s.Extension == 3 && !s.Add;

        // Tones of the extension.
        if (s.Extension != 0 && !s.Add && (s.Type == CT_Major || s.Type == CT_Minor))
            semis[3] = 10;
        // Alteration index 1 ("-") lowers by a semitone and 2 ("+") raises by one. "9-" puts the
        // ninth at 2 - 1 = 1.
        const int alt = s.ExtensionAlteration == 1 ? -1 : s.ExtensionAlteration == 2 ? 1 : 0;
        if (s.Extension == 1)
            semis[4] = 2 + alt;
        // "11" alters only the eleventh; the ninth under it is plain, and left out with "add".
        if (s.Extension == 2) {
            semis[5] = 5 + alt;
            if (!s.Add)
                semis[4] = 2;
        }
        if (s.Extension == 3) {
            semis[6] = 9 + alt;
            if (!s.Add) {
                semis[4] = 2;
                semis[5] = 5;
            }
        }
        // Moves a degree only if it is present. Alteration 1 lowers it: a fifth at 7 with "/5-"
        // becomes 6.
        auto shift = [](int& v, int alteration) {
            if (v >= 0 && alteration != 0)
                v += alteration == 1 ? -1 : 1;
        };
        shift(semis[2], s.Fifth);
        shift(semis[4], s.Ninth);
        shift(semis[5], s.Eleventh);
        for (int i = 0; i < DegreeCount; ++i) {
            if (semis[size_t(i)] < 0)
                continue;
            // Slots hold pitch classes: root 9 plus a third of 4 is 13, which wraps to 1.
            d.Slots[size_t(i)] = Wrap(s.Root + semis[size_t(i)]);
            d.Enabled[size_t(i)] = true;
            d.Checked[size_t(i)] = true;
        }
    }

    r.SeventhCaption = (s.Type == CT_Sixth || s.Type == CT_MinorSixth) ? QStringLiteral("6'") : QStringLiteral("7'");
    if (s.Type == CT_Sus2 || s.Type == CT_SeventhSus2)
        r.ThirdCaption = QStringLiteral("2'");
    else if (s.Type == CT_Sus4 || s.Type == CT_SeventhSus4)
        r.ThirdCaption = QStringLiteral("4'");
    else
        r.ThirdCaption = QStringLiteral("3'");
    // The selection is returned with its forced values, so the dialog can write them back.
    r.Selection = s;
    return r;
}

QString BuildChordName(const ChordSelection& s, const DegreeFlags& omissions, bool showOmissions, bool sharp,
                       bool alwaysAddBass)
{
    if (s.Root < 0 || s.Root >= UserChordRoot)
        return QString();
    QString name = NoteNameText(s.Root, sharp);
    // Major has no type text in the name; every other type adds its list text.
    if (s.Type != CT_Major)
        name += ChordTypeText(s.Type);
    if (s.Add)
        name += QStringLiteral("add");
    name += ChordExtensionText(s.Extension);
    name += ChordExtensionAlterationText(s.ExtensionAlteration);
    name += ChordFifthText(s.Fifth);
    name += ChordNinthText(s.Ninth);
    name += ChordEleventhText(s.Eleventh);
    // The slash bass is added when no inversion is set. With alwaysAddBass it is also added when
    // the bass differs from the root.
    if (s.Bass >= 0 && s.Bass < 12 && (s.Inversion < 0 || (alwaysAddBass && s.Bass != s.Root)))
        name += QLatin1Char('/') + NoteNameText(s.Bass, sharp);
    // Omission flags for degrees 3 and 5 append " (no3no5)".
    if (showOmissions && std::any_of(omissions.begin(), omissions.end(), [](bool b) { return b; })) {
        name += QStringLiteral(" (");
        for (int i = 0; i < DegreeCount; ++i) {
            if (omissions[size_t(i)])
                name += QStringLiteral("no") + QString::number(DegreeNumbers[size_t(i)]);
        }
        name += QLatin1Char(')');
    }
    return name;
}

QString FitChordName(const QString& name, int maxLength)
{
    QString fitted = name;
    // Drops text from the last "/" onward until the name fits. "C7/5-/G" with limit 5 loses "/G"
    // and keeps "C7/5-". Without a slash past the first character, the name is cut hard.
    while (fitted.size() > maxLength) {
        const int slash = int(fitted.lastIndexOf(QLatin1Char('/')));
        if (slash <= 0)
            return fitted.left(maxLength);
        fitted.truncate(slash);
    }
    return fitted;
}

std::vector<int> DistinctChordTones(const ChordDegrees& degrees)
{
    std::vector<int> tones;
    for (int i = 0; i < DegreeCount; ++i) {
        const int pc = degrees.Slots[size_t(i)];
        // The first occurrence of a pitch class wins. A sixth with "13" has 6' and 13 both on root
        // + 9, which counts once.
        if (degrees.Checked[size_t(i)] && pc >= 0 && std::find(tones.begin(), tones.end(), pc) == tones.end())
            tones.push_back(pc);
    }
    return tones;
}

int BassInversion(const ChordDegrees& degrees, int bass)
{
    const std::vector<int> tones = DistinctChordTones(degrees);
    // Only the first six distinct tones can be an inversion; a seventh tone as bass gives -1.
    const int considered = std::min<int>(int(tones.size()), 6);
    for (int k = 0; k < considered; ++k) {
        if (tones[size_t(k)] == bass)
            return k;
    }
    return -1;
}

bool InversionBass(const std::vector<int>& tones, int& inversion, int& bass)
{
    if (tones.empty())
        return false;
    // An inversion outside the list, including -1, falls back to root position and the first tone.
    if (inversion >= 0 && inversion < int(tones.size())) {
        bass = tones[size_t(inversion)];
    } else {
        inversion = 0;
        bass = tones.front();
    }
    return true;
}
