// The instrument picker's tree.

#include "midi/InstrumentTree.h"

#include "midi/LB_Common.h"
#include "settings/TextLookup.h"

namespace {

// Line n is used for program n by position, whatever number the line holds. A program past the end
// of the list gets a made-up line: in a 90-line list, program 100 gives "100 - " plus MissingName.
QString ProgramLine(const QStringList& lines, int program)
{
    if (program < lines.size())
        return lines[program];
    return QString::number(program) + QStringLiteral(" - ") + MixWords().MissingName;
}

} // namespace

const QStringList& InstrumentFamilyNames()
{
    static const QStringList names{
        QStringLiteral("Pianos"),        QStringLiteral("Tuned Idiophones"),
        QStringLiteral("Organs"),        QStringLiteral("Guitars"),
        QStringLiteral("Basses"),        QStringLiteral("Strings and Timpani"),
        QStringLiteral("Ensemble Strings and Voices"), QStringLiteral("Brass"),
        QStringLiteral("Reeds"),         QStringLiteral("Pipes"),
        QStringLiteral("Synth Leads"),   QStringLiteral("Synth Pads"),
        QStringLiteral("Musical Effects"), QStringLiteral("Ethnic"),
        QStringLiteral("Percussion"),    QStringLiteral("Sound Effects")};
    return names;
}

InstrumentTree BuildInstrumentTree(bool percussion, const QString& listName, const QStringList& lines, int current)
{
    InstrumentTree tree;
    if (percussion) {
        // Each kit item reads "i - <word> i", e.g. "5 - <word> 5". Its program is i and it has no
        // children.
        const QString word = TranslateKey(QStringLiteral("Gene-DrumKit"));
        for (int i = 0; i < 128; ++i) {
            tree.Items.push_back({QString::number(i) + QStringLiteral(" - ") + word + QStringLiteral(" ") +
                                      QString::number(i),
                                  i,
                                  {}});
            // SelectedTop stays -1 when current is outside 0..127. SelectedChild always stays -1
            // here.
            if (i == current)
                tree.SelectedTop = i;
        }
        return tree;
    }
    // The comparison with "General MIDI" is exact and case-sensitive. Any other name gets a flat
    // list of 128.
    if (listName != GeneralMidiListName) {
        for (int i = 0; i < 128; ++i) {
            tree.Items.push_back({ProgramLine(lines, i), i, {}});
            if (i == current)
                tree.SelectedTop = i;
        }
        return tree;
    }
    // Families cut by the bounds 0, 7, 15, .., 127: family f holds the programs after bound
    // f - 1 up to bound f (the first family from 0).
    static const int bounds[] = {0, 7, 15, 23, 31, 39, 47, 55, 63, 71, 79, 87, 95, 103, 111, 119, 127};
    tree.Families = true;
    const QStringList& names = InstrumentFamilyNames();
    for (int f = 1; f <= 16; ++f) {
        // A family heading has program -1.
        InstrumentItem family{names[f - 1], -1, {}};
        // Family 1 spans 0..7, family 2 spans 8..15, and so on up to family 16 at 120..127: eight
        // programs each.
        const int first = f == 1 ? bounds[0] : bounds[f - 1] + 1;
        for (int p = first; p <= bounds[f]; ++p) {
            if (p == current) {
                // SelectedTop is the family index and SelectedChild is the position inside it:
                // current 10 gives top 1, child 2.
                tree.SelectedTop = f - 1;
                tree.SelectedChild = int(family.Children.size());
            }
            family.Children.push_back({ProgramLine(lines, p), p, {}});
        }
        tree.Items.push_back(std::move(family));
    }
    return tree;
}

int ProgramOfItemText(const QString& text)
{
    // The text before the first blank, or the whole text when there is no blank. "12 - Marimba"
    // gives 12, while "Pianos" fails toInt and gives -1.
    const QString head = text.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const int n = head.toInt(&ok);
    return ok ? n : -1;
}
