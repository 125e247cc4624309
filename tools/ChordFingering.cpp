/*
 * Turns a diagram's frets and barres into a shape key that does not depend on fret position, uses
 * that key to find a stored fingering or work out a default one, and writes the user's choice back
 * under the same key. ReadDiagramFingering fills TDiagramme::Fingers, ChooseFinger edits them,
 * FingeringComplete tells when they may be stored, and WriteDiagramFingering saves them. Every
 * read and write goes through FingeringFilePath, so SetFingeringFilePath has to be called before
 * them to redirect the file.
 */
#include "tools/ChordFingering.h"

#include "platform/AppDir.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kStrings = TDiagramme::StringCount;
const QString kSection = QStringLiteral("ChordFingering");

// A function-local static, so the override exists before any caller uses it; an empty value means
// the default path is used.
QString& OverridePath()
{
    static QString path;
    return path;
}

// Returns the smallest positive fret, or 0 when no string is fretted; open (0) and unplayed
// (negative) strings are skipped.
int LowestFret(const TDiagramme& d)
{
    int lowest = 0;
    for (int f : d.Frets) {
        if (f > 0 && (lowest == 0 || f < lowest))
            lowest = f;
    }
    return lowest;
}

// Clamped so a bad count can never index past the barre arrays.
int BarreCount(const TDiagramme& d)
{
    return std::clamp<int>(d.BarreCount, 0, TDiagramme::MaxBarres);
}

// Tracks of six or more strings use the bare key; a four-string track stores "4" + key.
QString StoredKey(const QString& key, int stringCount)
{
    return stringCount < 6 ? QString::number(stringCount) + key : key;
}

} // namespace

QString FingeringFilePath()
{
    if (!OverridePath().isEmpty())
        return OverridePath();
    return AppDir + QStringLiteral("data/Fingering.dat");
}

void SetFingeringFilePath(const QString& path)
{
    OverridePath() = path;
}

// Example: frets 1,3,3,2,1,1,-1 with one barre at fret 1 over strings 1..6 give "1|", "3", "3",
// "2", "1|", "1|", "X", which makes the key "1|3321|1|X". Subtracting the lowest fret gives the
// same shape the same key at any position.
QString DiagramShapeKey(const TDiagramme& d)
{
    const int lowest = LowestFret(d);
    // Values of 0 or below pass through unchanged, so a barre fret of 0 stays 0.
    auto relative = [lowest](int fret) { return fret > 0 ? fret - lowest + 1 : fret; };
    const int barres = BarreCount(d);
    QString key;
    for (int s = 1; s <= kStrings; ++s) {
        const int f = d.Frets[size_t(s - 1)];
        if (f > 0) {
            const int rel = relative(f);
            key += QString::number(rel);
            for (int i = 0; i < barres; ++i) {
                if (relative(d.BarreFrets[size_t(i)]) == rel && d.BarreFirstStrings[size_t(i)] <= s
                    && s <= d.BarreLastStrings[size_t(i)])
                    key += QLatin1Char('|');
            }
        } else {
            // An open or unplayed string under a barre takes the highest relative fret among the
            // barres that span it.
            int highest = 0;
            bool spanned = false;
            for (int i = 0; i < barres; ++i) {
                if (d.BarreFirstStrings[size_t(i)] <= s && s <= d.BarreLastStrings[size_t(i)]) {
                    const int rel = relative(d.BarreFrets[size_t(i)]);
                    if (!spanned || rel > highest)
                        highest = rel;
                    spanned = true;
                }
            }
            key += spanned ? QString::number(highest) + QLatin1Char('|') : QStringLiteral("X");
        }
    }
    return key;
}

QString DefaultDiagramFingering(const TDiagramme& d)
{
    const QString key = DiagramShapeKey(d);
    if (key.isEmpty() || key == QStringLiteral("XXXXXXX"))
        return QString();

    // Marks per fret row 1..5 and string 1..7: 1 a finger of its own, 2 part of a barre.
    std::array<std::array<int, kStrings + 1>, 6> marks{};
    // The key has one digit per string, each followed by an optional run of '|'. The run only
    // marks the string as barred; its length is ignored.
    int pos = 0;
    for (int s = 1; s <= kStrings && pos < key.size(); ++s) {
        const QChar ch = key[pos++];
        const int row = ch.isDigit() ? ch.digitValue() : 0;
        bool barre = false;
        if (pos < key.size() && key[pos] == QLatin1Char('|')) {
            barre = true;
            while (pos < key.size() && key[pos] == QLatin1Char('|'))
                ++pos;
        }
        if (row >= 1 && row <= 5)
            marks[size_t(row)][size_t(s)] = barre ? 2 : 1;
    }

    // One finger per single note, plus one per row that holds any barre note. For the example key:
    // the row 1 barre (1) + row 2 (1) + row 3 (2) = 4.
    int needed = 0;
    for (int row = 1; row <= 5; ++row) {
        bool barre = false;
        for (int s = 1; s <= kStrings; ++s) {
            if (marks[size_t(row)][size_t(s)] == 1)
                ++needed;
            else if (marks[size_t(row)][size_t(s)] == 2)
                barre = true;
        }
        needed += barre ? 1 : 0;
    }
    if (needed > 4 || needed == 0)
        return QString();

    std::array<int, kStrings + 1> finger;
    finger.fill(-1);
    int f = 1;
    for (int row = 1; row <= 5; ++row) {
        bool any = false;
        for (int s = 1; s <= kStrings; ++s)
            any = any || marks[size_t(row)][size_t(s)] != 0;
        if (!any) {
            // An empty row skips a finger only while enough fingers remain for the notes still to
            // be placed, so the hand spreads over the gap.
            if (5 - f > needed)
                ++f;
            continue;
        }
        int previous = 0;   // mark of the previous marked string in this row's walk
        // Strings are walked from 7 down to 1, and a barre mark right after another barre mark
        // reuses the finger just given. Example: row 1 gives strings 6, 5 and 1 finger 1; row 2
        // gives string 4 finger 2; row 3 gives strings 3 and 2 fingers 3 and 4. The result is
        // "143211X".
        for (int s = kStrings; s >= 1; --s) {
            const int mark = marks[size_t(row)][size_t(s)];
            if (mark == 0)
                continue;
            int given;
            if (mark == 2 && previous == 2) {
                given = f - 1;
            } else {
                given = f;
                ++f;
                --needed;
            }
            if (finger[size_t(s)] < 0)
                finger[size_t(s)] = given;
            previous = mark;
        }
    }

    // A shape the walk cannot finish with four fingers (barres split by single notes) has no
    // default: the user gives its fingering.
    if (std::any_of(finger.begin(), finger.end(), [](int g) { return g > 4; }))
        return QString();

    QString value;
    for (int s = 1; s <= kStrings; ++s) {
        const int g = finger[size_t(s)];
        // Unplayed strings print X even when a barre gave them a finger; an open string under a
        // barre keeps its digit.
        value += (g < 0 || d.Frets[size_t(s - 1)] < 0) ? QStringLiteral("X") : QString::number(g);
    }
    return value;
}

QString ReadDiagramFingering(TDiagramme& d, int stringCount)
{
    const QString key = DiagramShapeKey(d);
    QString value;
    // The most specific key is tried first. A four-string track prefers its own entry, then a
    // five-string entry, then the bare key.
    if (stringCount >= 4) {
        QStringList tries;
        if (stringCount == 4)
            tries << QStringLiteral("4") + key << QStringLiteral("5") + key << key;
        else if (stringCount == 5)
            tries << QStringLiteral("5") + key << key;
        else
            tries << key;
        const IniFile file(FingeringFilePath());
        for (const QString& k : tries) {
            value = file.ReadString(kSection, k);
            if (!value.isEmpty())
                break;
        }
    }
    if (value.isEmpty())
        value = DefaultDiagramFingering(d);

    // Reset first so no finger from an earlier shape survives; after that only fretted strings can
    // take a digit from the value.
    for (int s = 1; s <= kStrings; ++s)
        d.Fingers[size_t(s - 1)] = d.Frets[size_t(s - 1)] > 0 ? FingerUnknown : FingerNone;
    for (int s = 1; s <= kStrings; ++s) {
        if (d.Frets[size_t(s - 1)] <= 0 || s > value.size())
            continue;
        // Anything but a finger digit leaves the string unknown, so the user is asked again.
        const QChar ch = value[s - 1];
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('4'))
            d.Fingers[size_t(s - 1)] = int8_t(ch.digitValue());
    }
    return value;
}

bool WriteDiagramFingering(const TDiagramme& d, int stringCount, QString* error)
{
    if (error)
        error->clear();
    // Refuses while any string is unknown. The error was already cleared, so an empty error tells
    // the caller that the file itself did not fail.
    if (std::any_of(d.Fingers.begin(), d.Fingers.end(), [](int8_t f) { return f == FingerUnknown; }))
        return false;
    QString value;
    for (int8_t f : d.Fingers)
        value += f < 0 ? QStringLiteral("X") : QString::number(std::min<int>(f, 9));
    IniFile file(FingeringFilePath());
    if (file.WriteString(kSection, StoredKey(DiagramShapeKey(d), stringCount), value))
        return true;
    if (error)
        *error = file.LastError();
    return false;
}

bool FingeringComplete(const TDiagramme& d)
{
    bool any = false;
    for (int8_t f : d.Fingers) {
        // Any value at or below FingerUnknown counts as undecided.
        if (f == FingerUnknown || f < FingerUnknown)
            return false;
        any = any || f >= 0;
    }
    return any;
}

void ChooseFinger(TDiagramme& d, int string, int finger)
{
    // Strings outside 1..7 are ignored. Only barres at the chosen string's own fret count, and the
    // inner loop bounds are clamped to 1..7.
    if (string < 1 || string > kStrings)
        return;
    d.Fingers[size_t(string - 1)] = int8_t(finger);
    const int fret = d.Frets[size_t(string - 1)];
    for (int i = 0; i < BarreCount(d); ++i) {
        const int first = d.BarreFirstStrings[size_t(i)];
        const int last = d.BarreLastStrings[size_t(i)];
        if (d.BarreFrets[size_t(i)] != fret || string < first || string > last)
            continue;
        for (int s = std::max(first, 1); s <= std::min(last, kStrings); ++s) {
            if (d.Frets[size_t(s - 1)] == fret)
                d.Fingers[size_t(s - 1)] = int8_t(finger);
        }
    }
}

QString FingerText(int finger)
{
    if (finger == FingerUnknown)
        return QStringLiteral("?");
    if (finger == FingerThumb)
        return QStringLiteral("T");
    if (finger >= 1 && finger <= 4)
        return QString::number(finger);
    // Everything else, including FingerNone and values above 4, shows as '-'.
    return QStringLiteral("-");
}
