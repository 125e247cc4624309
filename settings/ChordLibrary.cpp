/*
 * Stores the chord library as one printable text line per record. ChordLibraryEntry writes each
 * TDiagramme field as one Windows-1252 character at a fixed 1-based position.
 * ParseChordLibraryEntry reads the same positions back. ReadChordLibrary and WriteChordLibrary
 * move the records between the "ChordsLib" section and the global ChordLibrary array and count.
 * Each line is a head of 26 characters plus three per barre, followed by the name.
 */
#include "settings/ChordLibrary.h"

#include "platform/Cp1252.h"
#include "platform/IniFile.h"

// Slot 0 is never filled; slots 1..ChordLibraryCount hold owned records, and WriteChordLibrary
// tolerates a null slot among them.
std::array<std::unique_ptr<TDiagramme>, MaxChordLibrary + 1> ChordLibrary;
int32_t ChordLibraryCount = 0;

namespace {

// The same section name is used for reading and writing.
const QString kSection = QStringLiteral("ChordsLib");

// The number of characters before the name: 26 plus three per barre.
constexpr int HeadLength(int barres) { return 26 + 3 * barres; }

QChar Flag(int value)
{
    // Any non-zero value counts as set; parsing maps every character other than 'O' back to 0.
    return value != 0 ? QLatin1Char('O') : QLatin1Char('N');
}

// The character whose Windows-1252 code is (value + offset) taken modulo 256.
QChar Letter(int32_t value, int offset)
{
    // Only the low byte of the value is kept, then the offset is added, and the cast wraps the
    // sum; value -1 with offset 66 gives 255 + 66 = 321, which wraps to code 65.
    return Cp1252::toUnicode(static_cast<unsigned char>((uint32_t(value) & 0xFF) + uint32_t(offset)));
}

int Code(QChar c)
{
    return Cp1252::fromUnicode(c);
}

} // namespace

void ClearChordLibrary()
{
    for (auto& chord : ChordLibrary)
        chord.reset();
    ChordLibraryCount = 0;
}

QString ChordLibraryKey(int i)
{
    return QStringLiteral("C") + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString ChordLibraryEntry(const TDiagramme& c)
{
    // Clamping keeps the barre count stored at position 18 consistent with the number of barre
    // triples written, and within what the parser accepts.
    const int n = qMin<int>(c.BarreCount, TDiagramme::MaxBarres);
    QString s;
    s.reserve(HeadLength(n) + c.Name.size());
    s += Flag(c.Sharps);
    s += Flag(c.Add);
    // The parser reads these flags back as seven characters at positions 3 to 9.
    for (uint8_t d : c.DegreeFlags)
        s += Flag(d);
    s += Letter(c.Root, 65);
    s += Letter(c.Type, 65);
    s += Letter(c.Extension, 65);
    s += Letter(c.MinusPlus, 65);
    s += Letter(c.Fifth, 65);
    s += Letter(c.Ninth, 65);
    s += Letter(c.Eleventh, 65);
    s += Letter(c.BaseFret, 65);
    // The barre count goes to position 18, the one the parser reads first to work out the line
    // length.
    s += Letter(n, 65);
    s += Letter(c.Bass, 66);
    // The frets use offset 66 like the bass, so a fret of -1 becomes code 65.
    for (int32_t fret : c.Frets)
        s += Letter(fret, 66);
    for (int j = 0; j < n; ++j) {
        s += Letter(c.BarreFrets[size_t(j)], 65);
        s += Letter(c.BarreFirstStrings[size_t(j)], 65);
        s += Letter(c.BarreLastStrings[size_t(j)], 65);
    }
    // Truncating here mirrors the limit applied when parsing, so a record survives a save-and-load
    // cycle unchanged.
    s += c.Name.left(TDiagramme::MaxNameLength);
    return s;
}

bool ParseChordLibraryEntry(const QString& text, TDiagramme& c)
{
    // A line too short for a barre-less head cannot even hold position 18, so it is rejected
    // before that position is read.
    if (text.size() < HeadLength(0))
        return false;
    // 1-based positions as in the stored line.
    auto at = [&text](int pos) { return text[pos - 1]; };
    auto flag = [&](int pos) -> uint8_t { return at(pos) == QLatin1Char('O') ? 1 : 0; };
    // The result is narrowed to int8_t, so codes below the offset come back as negative values.
    auto byteAt = [&](int pos, int offset) { return static_cast<int8_t>(Code(at(pos)) - offset); };
    auto intAt = [&](int pos, int offset) { return int32_t(Code(at(pos)) - offset); };

    // The barre count must be decoded first because the required length depends on it: code 67
    // gives 2 barres, which needs at least 26 + 6 = 32 characters.
    const int n = Code(at(18)) - 65;
    if (n < 0 || n > TDiagramme::MaxBarres || text.size() < HeadLength(n))
        return false;

    // Resetting to a default record gives every field that the line does not carry its default
    // value, rather than data from an earlier record.
    c = TDiagramme();
    c.Sharps = flag(1);
    c.Add = flag(2);
    for (int d = 0; d < 7; ++d)
        c.DegreeFlags[size_t(d)] = flag(3 + d);
    c.Root = byteAt(10, 65);
    c.Type = byteAt(11, 65);
    c.Extension = byteAt(12, 65);
    c.MinusPlus = intAt(13, 65);
    c.Fifth = byteAt(14, 65);
    c.Ninth = byteAt(15, 65);
    c.Eleventh = byteAt(16, 65);
    c.BaseFret = intAt(17, 65);
    c.BarreCount = static_cast<uint8_t>(n);
    c.Bass = intAt(19, 66);
    for (int s = 0; s < TDiagramme::StringCount; ++s)
        c.Frets[size_t(s)] = intAt(20 + s, 66);
    for (int j = 0; j < n; ++j) {
        c.BarreFrets[size_t(j)] = byteAt(27 + 3 * j, 65);
        c.BarreFirstStrings[size_t(j)] = byteAt(28 + 3 * j, 65);
        c.BarreLastStrings[size_t(j)] = byteAt(29 + 3 * j, 65);
    }
    // The name is everything after the head, capped at 500 characters and then at MaxNameLength.
    c.Name = text.mid(HeadLength(n), 500).left(TDiagramme::MaxNameLength);
    return true;
}

void ReadChordLibrary(const IniFile& ini)
{
    ClearChordLibrary();
    // A missing "Total" reads as 0, which leaves the library empty after the clear above.
    const int32_t total = ini.ReadInteger(kSection, QStringLiteral("Total"), 0);
    if (total <= 0)
        return;
    const int last = qMin<int32_t>(total, MaxChordLibrary);
    int count = 0;
    for (int i = 1; i <= last; ++i) {
        const QString text = ini.ReadString(kSection, ChordLibraryKey(i));
        // An empty value stops the read, so numbered keys after a gap are never reached.
        if (text.isEmpty())
            break;
        auto chord = std::make_unique<TDiagramme>();
        // A line that fails to decode is skipped without taking a slot: if C002 is bad, C003 lands
        // in slot 2.
        if (!ParseChordLibraryEntry(text, *chord))
            continue;
        ChordLibrary[size_t(++count)] = std::move(chord);
    }
    ChordLibraryCount = count;
}

void WriteChordLibrary(IniFile& ini)
{
    // The bound keeps a count outside 0..200 from writing keys beyond the array.
    const int count = qBound(0, int(ChordLibraryCount), MaxChordLibrary);
    ini.WriteInteger(kSection, QStringLiteral("Total"), count);
    for (int i = 1; i <= count; ++i) {
        // A null slot is written as a default record so the keys stay contiguous up to "Total".
        const TDiagramme empty;
        const TDiagramme& chord = ChordLibrary[size_t(i)] ? *ChordLibrary[size_t(i)] : empty;
        ini.WriteString(kSection, ChordLibraryKey(i), ChordLibraryEntry(chord));
    }
}
