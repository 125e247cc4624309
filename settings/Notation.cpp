/*
 * Converts notes between the fretboard and the staff using tables built at compile time. One table
 * gives each letter's alteration in each key and another gives the step at which a pitch class is
 * written. PitchToStaffStep and StaffStepToPitch combine these tables with floor division into
 * octaves. The drum routines map keys to fixed staff positions and glyphs, and the entry routines
 * read the song's cursor and move it to the string they choose.
 */
#include "settings/Notation.h"

#include <algorithm>
#include <array>

#include "model/cPartition.h"

namespace {

// Division that rounds towards minus infinity, so that the step or pitch class stays in range
// for negative arguments too.
int FloorDiv(int a, int b)
{
    // Example: -1 / 12 truncates to 0, but the remainder is nonzero and the signs differ, so q
    // becomes -1.
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Natural pitch class of each letter C D E F G A B.
constexpr std::array<int, 7> kLetterPitch{0, 2, 4, 5, 7, 9, 11};

// Order in which sharps and flats enter a key signature (as letters).
constexpr std::array<int, 7> kSharpOrder{3, 0, 4, 1, 5, 2, 6};   // F C G D A E B
constexpr std::array<int, 7> kFlatOrder{6, 2, 5, 1, 4, 0, 3};    // B E A D G C F

// Key-signature table [letter][key + 7].
constexpr std::array<std::array<int, 15>, 7> MakeKeySignatureTable()
{
    std::array<std::array<int, 15>, 7> table{};
    for (int key = -7; key <= 7; ++key) {
        // A key of +2 marks the first two letters of the sharp order, F and C, with +1. Key 0
        // marks nothing.
        for (int i = 0; i < (key < 0 ? -key : key); ++i) {
            if (key > 0)
                table[kSharpOrder[i]][key + 7] = 1;
            else
                table[kFlatOrder[i]][key + 7] = -1;
        }
    }
    return table;
}
constexpr auto kKeySignature = MakeKeySignatureTable();

// Spelling table [pitch class][key + 7]: the step within the octave a pitch class is written at.
constexpr std::array<std::array<int, 15>, 12> MakeSpellingTable()
{
    std::array<std::array<int, 15>, 12> table{};
    for (int key = -7; key <= 7; ++key) {
        const int k = key + 7;
        // White keys: their own letter.
        table[0][k] = 0;
        table[2][k] = 1;
        table[4][k] = 2;
        table[5][k] = 3;
        table[7][k] = 4;
        table[9][k] = 5;
        table[11][k] = 6;
        // Black keys: the flat of the letter above in flat keys, else the sharp of the letter below.
        const bool flats = key < 0;
        table[1][k] = flats ? 1 : 0;
        table[3][k] = flats ? 2 : 1;
        table[6][k] = flats ? 4 : 3;
        table[8][k] = flats ? 5 : 4;
        table[10][k] = flats ? 6 : 5;
        // Enharmonic white keys of the remote keys.
        if (key >= 2)
            table[0][k] = -1;   // B sharp
        if (key >= 6)
            table[5][k] = 2;    // E sharp
        if (key <= -6)
            table[11][k] = 7;   // C flat
    }
    return table;
}
constexpr auto kSpelling = MakeSpellingTable();

// Accidental code for a letter's alteration under a key.
int AccidentalFor(int letter, int alteration, int key)
{
    if (alteration == KeySignatureAlteration(letter, key))
        return AccidentalNone;
    if (alteration > 0)
        return AccidentalSharp;
    if (alteration < 0)
        return AccidentalFlat;
    return AccidentalNatural;
}

} // namespace

int ClampKey(int key)
{
    return std::clamp(key, -7, 7);
}

int KeySignatureAlteration(int letter, int key)
{
    // The double modulo maps negative letters into 0..6 too, and the key is clamped before
    // indexing.
    const int l = ((letter % 7) + 7) % 7;
    return kKeySignature[l][ClampKey(key) + 7];
}

int SpelledStep(int pitchClass, int key)
{
    const int pc = ((pitchClass % 12) + 12) % 12;
    return kSpelling[pc][ClampKey(key) + 7];
}

StaffStep PitchToStaffStep(int pitch, int key)
{
    const int octave = FloorDiv(pitch, 12);
    const int pc = pitch - 12 * octave;

    // The natural pitch of the spelled letter is moved down or up an octave for steps -1 and 7, so
    // pc minus natural is the written alteration. AccidentalFor compares that alteration with the
    // key signature.
    auto spell = [&](int k, int& position) {
        const int step = SpelledStep(pc, k);
        position = step + 7 * octave;
        // Step -1 is the B below, 7 the C above.
        const int letter = (step + 7) % 7;
        const int natural = kLetterPitch[letter] + (step < 0 ? -12 : (step > 6 ? 12 : 0));
        return AccidentalFor(letter, pc - natural, k);
    };

    StaffStep result;
    // Example: pitch 61 in key -1 is octave 5, pitch class 1, spelled D at position 36. The
    // alteration of -1 is not in the one-flat signature, so the note gets a flat. Under key 0 the
    // pitch is spelled C sharp, so accidentalState is sharp; that second spelling's position is
    // discarded.
    result.accidentalInKey = spell(key, result.position);
    int unused = 0;
    result.accidentalState = spell(0, unused);
    return result;
}

int StaffStepToPitch(int position, int key)
{
    // Example: position 36 in key -1 is octave 5, step 1, which gives 60 + 2 + 0 = 62.
    const int octave = FloorDiv(position, 7);
    const int step = position - 7 * octave;
    return 12 * octave + kLetterPitch[step] + KeySignatureAlteration(step, key);
}

int DrumKeyStaffPosition(int key, int part)
{
    switch (key) {
    case 35:
    case 36:
        return part == 4 ? 28 : 29;
    case 44:
        return 29;
    case 37:
    case 38:
    case 40:
        return 34;
    case 41:
    case 56:
        return 31;
    case 43:
    case 45:
        return 32;
    case 47:
    case 48:
        return 36;
    case 50:
    case 54:
        return 37;
    case 42:
    case 46:
    case 49:
    case 52:
    case 57:
        return 39;
    case 51:
    case 59:
        return 40;
    case 53:
        return 41;
    default:
        return 34;
    }
}

int DrumGraceStaffPosition(int graceKey, int part, int notePosition)
{
    const int position = DrumKeyStaffPosition(graceKey, part);
    return position >= 0 ? position : notePosition;
}

QChar DrumNoteheadGlyph(int key, int part)
{
    switch (key) {
    case 35:
    case 36:
    case 38:
    case 40:
    case 41:
    case 43:
    case 45:
    case 47:
    case 48:
    case 50:
        return QChar('B');
    case 37:
    case 42:
    case 44:
    case 51:
    case 53:
    case 54:
    case 56:
    case 59:
        return QChar('^');
    case 49:
    case 57:
        return QChar('_');
    case 52:
        return QChar('`');
    case 46:
        return part == 8 ? QChar('b') : QChar('a');
    default:
        return QChar('.');
    }
}

bool StaffStepToFret(cPartition& song, int position, int capo, int& fret)
{
    const cMesurePiste* cell = song.Cursor.Cell;
    const cAccord* beat = song.Cursor.Beat;
    if (!cell || !cell->Piste || !cell->Mesure || !beat)
        return false;
    const cPiste& track = *cell->Piste;
    const int pitch = StaffStepToPitch(position, cell->Mesure->Key) - capo;

    int best = 0;
    int bestFret = 0;
    const int strings = std::min(track.StringCount, cPiste::MaxStrings);
    for (int s = 1; s <= strings; ++s) {
        const int d = track.FretForPitch(s, pitch);
        // A string is skipped when HasFret rejects its fret at the limit 30, or when its slot on
        // the beat already holds a normal note.
        if (!track.HasFret(s, d, 30))
            continue;
        const cNote* slot = beat->Note(s);
        if (slot && slot->Type == NoteNormal)
            continue;
        // The strict comparison keeps the lower-numbered string when two strings need the same
        // fret.
        if (best == 0 || d < bestFret) {
            best = s;
            bestFret = d;
        }
    }
    if (best == 0)
        return false;
    // The cursor moves only on success.
    song.SetCursorString(best);
    fret = bestFret;
    return true;
}

bool DrumKeyToString(cPartition& song, int position, const cAccord& beat, int& string)
{
    // Records are searched from 1 upwards, so the first record at the position wins.
    for (int k = 1; k <= beat.StaffNoteCount(); ++k) {
        const TNotePortee& r = beat.StaffNote(k);
        if (r.StaffPosition == position) {
            song.SetCursorString(r.String);
            string = r.String;
            return true;
        }
    }
    return false;
}

int RepeatPassCount(const cPartition& song, const cMesure* bar)
{
    // The walk starts at the bar before the given one and goes back. A repeat start, or a repeat
    // close on any bar but the first one visited, gives 1. A bar with an alternate ending and no
    // repeat start gives its number plus one, so ending 1 on the previous bar gives 2.
    const cMesure* start = bar ? bar->Prev : song.LastBar();
    for (const cMesure* b = start; b; b = b->Prev) {
        if (b != start && b->RepeatClose > 0)
            return 1;
        if (b->AlternateEnding > 0 && !b->RepeatStart)
            return b->AlternateEnding + 1;
        if (b->RepeatStart)
            return 1;
    }
    return 1;
}

QString NoteFretText(const cNote& note)
{
    QString text;
    // None and tie return before the ghost parentheses are added.
    switch (note.Type) {
    case NoteNone:
    case NoteTie:
        return text;
    case NoteDead:
        text = QStringLiteral("x");
        break;
    default:
        text = QString::number(int(note.Fret));
        break;
    }
    if (note.Ghost)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}
