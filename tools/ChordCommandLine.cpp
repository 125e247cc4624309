/*
 * Turns the arguments of the chord-names and chord-search commands into tunings, diagrams and
 * chord selections, runs the chord engine and writes its results as text lines. The helpers remove
 * each recognised option and its value from a copy of the arguments, so what remains must be
 * exactly the positional arguments. A leftover, malformed or out-of-range option gives exit code
 * 1. Text lists the lowest string first while the arrays hold string 1 first, so parsing and
 * printing both reverse the order.
 */
#include "tools/ChordCommandLine.h"

#include "tools/ChordNaming.h"

namespace {

constexpr int kStrings = TDiagramme::StringCount;

// Takes "--name VALUE" out of args; false when the option is there without a value.
bool TakeOption(QStringList& args, const QString& name, QString& value, bool& present)
{
    // present is cleared first, so an absent option reads as not given. Only the first occurrence
    // is removed: {"--ext","2","0","1"} gives "2" and leaves {"0","1"}.
    present = false;
    const int i = int(args.indexOf(name));
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    value = args.at(i + 1);
    args.remove(i, 2);
    present = true;
    return true;
}

// Leaves number untouched when the option is absent, so the caller's default survives. A
// non-numeric or out-of-range value returns false without setting any error text.
bool TakeNumber(QStringList& args, const QString& name, int low, int high, int& number)
{
    QString text;
    bool present = false;
    if (!TakeOption(args, name, text, present))
        return false;
    if (!present)
        return true;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    number = v;
    return true;
}

bool TakeTuning(QStringList& args, std::array<int, kStrings>& tuning, int& strings, QString& error)
{
    // The standard six-string tuning applies unless --tuning is given; a --tuning with no value
    // fails with an empty error.
    tuning = cPiste::StandardTuningOf(6);
    strings = 6;
    QString text;
    bool present = false;
    if (!TakeOption(args, QStringLiteral("--tuning"), text, present))
        return false;
    if (present && !ParseTuningText(text, tuning, strings)) {
        error = QStringLiteral("bad tuning: ") + text;
        return false;
    }
    return true;
}

} // namespace

// Empty text splits into one empty part, which toInt rejects. "40,45,50,55,59,64" puts 40 in
// result[5] and 64 in result[0] and sets the count to 6; slots past the count stay -1.
bool ParseTuningText(const QString& text, std::array<int, kStrings>& tuning, int& stringCount)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.isEmpty() || parts.size() > kStrings)
        return false;
    std::array<int, kStrings> result{-1, -1, -1, -1, -1, -1, -1};
    const int n = int(parts.size());
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        const int note = parts[i].trimmed().toInt(&ok);
        if (!ok || note < 0 || note > 127)
            return false;
        result[size_t(n - 1 - i)] = note;   // the first given is the lowest string
    }
    tuning = result;
    stringCount = n;
    return true;
}

// There must be exactly one part per string; "X" counts like "x" and becomes -1. For six strings,
// "x-3-2-0-1-0" puts -1 in result[5] (the lowest string), 3 in result[4] and 0 in result[0].
bool ParseDiagramText(const QString& text, int stringCount, DiagramFrets& frets)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (stringCount < 1 || stringCount > kStrings || parts.size() != stringCount)
        return false;
    DiagramFrets result{-1, -1, -1, -1, -1, -1, -1};
    for (int i = 0; i < stringCount; ++i) {
        const QString part = parts[i].trimmed();
        int fret = -1;
        if (part.compare(QLatin1String("x"), Qt::CaseInsensitive) != 0) {
            bool ok = false;
            fret = part.toInt(&ok);
            if (!ok || fret < 0 || fret > 99)
                return false;
        }
        result[size_t(stringCount - 1 - i)] = fret;
    }
    frets = result;
    return true;
}

QString DiagramText(const DiagramFrets& frets, int stringCount)
{
    QStringList parts;
    // Walks from the highest string number down to 1, the reverse of ParseDiagramText, so a parsed
    // diagram prints back the same. A count of 0 or less gives an empty string.
    for (int s = std::min(stringCount, kStrings); s >= 1; --s) {
        const int f = frets[size_t(s - 1)];
        parts << (f < 0 ? QStringLiteral("x") : QString::number(f));
    }
    return parts.join(QLatin1Char('-'));
}

QString DiagramLine(const TDiagramme& d, int stringCount)
{
    QString line = DiagramText(d.Frets, stringCount) + QStringLiteral("\tbase ") + QString::number(d.BaseFret);
    // Barres are capped at MaxBarres even if BarreCount claims more; without barres a line reads
    // "x-3-2-0-1-0", a tab, then "base 1".
    for (int i = 0; i < std::min<int>(d.BarreCount, TDiagramme::MaxBarres); ++i)
        line += QStringLiteral("\tbarre %1:%2-%3")
                    .arg(d.BarreFrets[size_t(i)])
                    .arg(d.BarreFirstStrings[size_t(i)])
                    .arg(d.BarreLastStrings[size_t(i)]);
    return line;
}

int RunChordNamesCommand(const QStringList& input, QString& out, QString& error)
{
    QStringList args = input;
    std::array<int, kStrings> tuning{};
    int strings = 6;
    if (!TakeTuning(args, tuning, strings, error))
        return 1;
    DiagramFrets frets{};
    // Exactly one argument must remain after the tuning is taken. Error text is set only when that
    // single argument fails to parse; any other count returns 1 silently.
    if (args.size() != 1 || !ParseDiagramText(args[0], strings, frets)) {
        if (args.size() == 1)
            error = QStringLiteral("bad diagram for %1 strings: %2").arg(strings).arg(args[0]);
        return 1;
    }
    std::array<int, 7> pitches{-1, -1, -1, -1, -1, -1, -1};
    // A played string sounds its tuning plus its fret; unplayed strings stay -1. With the tuning
    // 40,45,50,55,59,64 and "x-3-2-0-1-0", string 5 gives 45 + 3 = 48.
    for (int s = 1; s <= strings; ++s) {
        if (frets[size_t(s - 1)] >= 0)
            pitches[size_t(s - 1)] = tuning[size_t(s - 1)] + frets[size_t(s - 1)];
    }
    for (const ChordNameCandidate& c : FindChordNames(pitches, true, false))
        out += c.Name + QLatin1Char('\t') + QString::number(c.Score) + QLatin1Char('\n');
    return 0;
}

int RunChordSearchCommand(const QStringList& input, QString& out, QString& error)
{
    QStringList args = input;
    ChordSearchRequest request;
    int strings = 6;
    if (!TakeTuning(args, request.Tuning, strings, error))
        return 1;
    request.StringCount = strings;

    ChordSelection s;
    int bass = -1;
    int filter = FilterMedium;
    // --add is a flag with no value; removeAll drops every copy, so it may appear anywhere.
    const bool add = args.removeAll(QStringLiteral("--add")) > 0;
    if (!TakeNumber(args, QStringLiteral("--ext"), 0, 3, s.Extension)
        || !TakeNumber(args, QStringLiteral("--alt"), 0, 2, s.ExtensionAlteration)
        || !TakeNumber(args, QStringLiteral("--bass"), 0, 11, bass)
        || !TakeNumber(args, QStringLiteral("--filter"), 0, 2, filter) || args.size() != 2)
        return 1;
    bool rootOk = false;
    bool typeOk = false;
    s.Root = args[0].toInt(&rootOk);
    s.Type = args[1].toInt(&typeOk);
    if (!rootOk || !typeOk || s.Root < 0 || s.Root > 11 || s.Type < 0 || s.Type >= ChordTypeCount) {
        error = QStringLiteral("ROOT is 0..11, TYPE 0..14");
        return 1;
    }
    s.Add = add;
    // Without --bass, bass stays -1 and is replaced by the root here.
    s.Bass = bass < 0 ? s.Root : bass;   // as choosing a root does

    const ChordToneSet tones = ComputeChordTones(s);
    request.Degrees = tones.Degrees;
    request.Bass = tones.Selection.Bass;
    request.Type = tones.Selection.Type;
    request.Filter = filter;
    ChordSelection named = tones.Selection;
    // The inversion follows from the bass among the computed degrees before the name is built, so
    // a bass other than the root shows in the name.
    named.Inversion = BassInversion(tones.Degrees, named.Bass);
    request.Name = BuildChordName(named, DegreeFlags{}, false, true, false);
    const ChordSearchOutcome found = SearchChordDiagrams(request);
    // This warning goes to error while the exit code stays 0 and any diagrams found are still
    // printed.
    if (found.OmissionsVisible)
        error = QStringLiteral("more than six tones: leave some out");
    for (const TDiagramme& d : found.Diagrams)
        out += DiagramLine(d, strings) + QLatin1Char('\n');
    return 0;
}
