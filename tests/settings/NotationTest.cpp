// Notation routines: staff positions and accidentals of pitches in every key, staff entry back
// to string and fret, drum notation, alternate-ending pass numbers and tablature fret texts.

#include <gtest/gtest.h>

#include "model/cPartition.h"
#include "settings/Notation.h"
#include "tests/common/FiveStringBanjo.h"

namespace {

TEST(NotationTest, PitchToStaffStepCases)
{
    struct Case {
        int pitch, key;
        int position, inKey, state;
    };
    const std::vector<Case> cases = {
        {63, 4, 36, AccidentalNone, AccidentalSharp},      // D# in E major
        {60, 2, 34, AccidentalSharp, AccidentalNone},      // C written B# in D major
        {60, -6, 35, AccidentalNatural, AccidentalNone},   // C natural against the C flat
        {71, -7, 42, AccidentalNone, AccidentalNone},      // B written C flat
        {66, 0, 38, AccidentalSharp, AccidentalSharp},     // F#
        {70, -1, 41, AccidentalNone, AccidentalSharp},     // Bb in F major
        {70, 0, 40, AccidentalSharp, AccidentalSharp},     // A# in C major
        {65, 6, 37, AccidentalNone, AccidentalNone},       // F written E# in F# major
        {65, 5, 38, AccidentalNatural, AccidentalNone},    // F natural in B major
        {0, 0, 0, AccidentalNone, AccidentalNone},
        {127, 0, 74, AccidentalNone, AccidentalNone},      // G9
        {-1, 0, -1, AccidentalNone, AccidentalNone},       // B of the octave below
    };
    for (const auto& c : cases) {
        const StaffStep s = PitchToStaffStep(c.pitch, c.key);
        EXPECT_EQ(s.position, c.position) << c.pitch << " in " << c.key;
        EXPECT_EQ(s.accidentalInKey, c.inKey) << c.pitch << " in " << c.key;
        EXPECT_EQ(s.accidentalState, c.state) << c.pitch << " in " << c.key;
    }
}

TEST(NotationTest, KeysBeyondTheTablesAreTakenAsTheNearestKey)
{
    for (int pitch = 0; pitch < 128; ++pitch) {
        const StaffStep high = PitchToStaffStep(pitch, 12);
        const StaffStep seven = PitchToStaffStep(pitch, 7);
        EXPECT_EQ(high.position, seven.position);
        EXPECT_EQ(high.accidentalInKey, seven.accidentalInKey);
        const StaffStep low = PitchToStaffStep(pitch, -128);
        const StaffStep minusSeven = PitchToStaffStep(pitch, -7);
        EXPECT_EQ(low.position, minusSeven.position);
        EXPECT_EQ(low.accidentalInKey, minusSeven.accidentalInKey);
    }
    EXPECT_EQ(StaffStepToPitch(35, 100), StaffStepToPitch(35, 7));
    EXPECT_EQ(KeySignatureAlteration(6, -40), -1);
}

TEST(NotationTest, KeySignatureTable)
{
    // Sharps enter in the order F C G D A E B, flats B E A D G C F.
    const std::vector<int> sharps = {3, 0, 4, 1, 5, 2, 6};
    for (int key = -7; key <= 7; ++key) {
        for (int letter = 0; letter < 7; ++letter) {
            int expected = 0;
            for (int i = 0; i < std::abs(key); ++i) {
                if (key > 0 && sharps[i] == letter)
                    expected = 1;
                if (key < 0 && sharps[6 - i] == letter)
                    expected = -1;
            }
            EXPECT_EQ(KeySignatureAlteration(letter, key), expected) << letter << " in " << key;
        }
    }
}

// Song with one track whose string 1 is tuned at the given pitch; the cursor on bar 1, beat 1.
class StaffEntryTest : public ::testing::Test {
protected:
    cPartition song;
    void SetUp() override
    {
        song.InitNewSong();
        song.ResetCursor();
    }
    cPiste& Track() { return *song.FirstTrack; }
    cAccord& Beat() { return *song.Cursor.Beat; }
};

TEST_F(StaffEntryTest, SweepStaffPositionBackToStringAndFret)
{
    // Converting a pitch to its staff position and entering that position on the staff gives
    // the pitch back exactly when the note needs no accidental in the key; otherwise the
    // staff position stands for the key's own pitch of that letter.
    Track().StringCount = 1;
    Track().SetStringCount(6);
    for (int key = -7; key <= 7; ++key) {
        song.FirstBar->Key = int8_t(key);
        for (int pitch = 0; pitch <= 127; ++pitch) {
            const StaffStep s = PitchToStaffStep(pitch, key);
            const int written = StaffStepToPitch(s.position, key);
            if (s.accidentalInKey == AccidentalNone) {
                EXPECT_EQ(written, pitch) << pitch << " in " << key;
            } else {
                EXPECT_NE(written, pitch) << pitch << " in " << key;
                EXPECT_LE(std::abs(written - pitch), 2) << pitch << " in " << key;
            }
            // The string (tuned 7 semitones below the pitch) plays it at fret 7, less the capo.
            for (int capo : {0, 3}) {
                Track().Tuning[0] = pitch - 7;
                Track().Capo = capo;
                int fret = -1;
                song.Cursor.StringNo = -s.position;
                const bool found = StaffStepToFret(song, s.position, capo, fret);
                ASSERT_TRUE(found) << pitch << " in " << key;
                EXPECT_EQ(fret, written - capo - (pitch - 7)) << pitch << " in " << key;
                EXPECT_EQ(song.Cursor.StringNo, 1);
            }
        }
    }
}

TEST_F(StaffEntryTest, StaffStepToFretWithStandardTuning)
{
    struct Case {
        int capo;
        bool string2Normal;
        int key;
        int position;
        int string;   // 0: refused
        int fret;
    };
    const std::vector<Case> cases = {
        {0, false, 0, 35, 2, 1},    // C4 on string 2
        {0, true, 0, 35, 3, 5},     // string 2 taken: string 3
        {2, false, 0, 35, 3, 3},    // capo 2: pitch 58
        {0, false, 0, 22, 0, 0},    // D2 is below the open low E
        {0, false, 0, 23, 6, 0},    // E2: the open low E
        {0, false, 1, 38, 1, 2},    // F in G major is F#4: string 1 at fret 2
        {0, false, -1, 34, 3, 3},   // B in F major is Bb3: below open B3, so string 3 at fret 3
    };
    for (const auto& c : cases) {
        song.FirstBar->Key = int8_t(c.key);
        Track().Capo = c.capo;
        Beat().Note(2)->Type = c.string2Normal ? NoteNormal : NoteDead;
        song.SetCursorString(4);
        int fret = -1;
        const bool found = StaffStepToFret(song, c.position, c.capo, fret);
        EXPECT_EQ(found, c.string != 0) << c.position;
        if (!found) {
            EXPECT_EQ(song.Cursor.StringNo, 4) << "the cursor stays";
            continue;
        }
        EXPECT_EQ(song.Cursor.StringNo, c.string) << c.position;
        EXPECT_EQ(fret, c.fret) << c.position;
    }
}

// Staff entry on a five-string banjo (D4 B3 G3 D3, short fifth string G4 whose frets are counted
// on the neck from 5) and, for comparison, on a standard guitar.
struct BanjoEntryCase {
    const char* name;
    bool banjo;
    int capo;
    std::vector<int> taken;   // strings already holding a normal note
    int position;
    int string;               // 0: refused
    int fret;
};
void PrintTo(const BanjoEntryCase& c, std::ostream* os) { *os << c.name; }

class BanjoStaffEntry : public StaffEntryTest, public ::testing::WithParamInterface<BanjoEntryCase> {};

TEST_P(BanjoStaffEntry, WritesTheFretThatSoundsThePitch)
{
    const BanjoEntryCase& c = GetParam();
    if (c.banjo)
        MakeFiveStringBanjo(Track());
    song.FirstBar->Key = 0;
    Track().Capo = c.capo;
    for (int s : c.taken)
        Beat().Note(s)->Type = NoteNormal;
    song.SetCursorString(3);
    int fret = -1;
    const bool found = StaffStepToFret(song, c.position, c.capo, fret);
    ASSERT_EQ(found, c.string != 0);
    if (!found) {
        EXPECT_EQ(song.Cursor.StringNo, 3) << "the cursor stays";
        return;
    }
    EXPECT_EQ(song.Cursor.StringNo, c.string);
    EXPECT_EQ(fret, c.fret);
    EXPECT_EQ(Track().StringPitch(c.string, fret) + c.capo, StaffStepToPitch(c.position, 0)) << "sounds as written";
}

INSTANTIATE_TEST_SUITE_P(Table, BanjoStaffEntry, ::testing::Values(
    // A4: string 1 fret 7 and the fifth string's neck fret 7 tie; the lower string number wins.
    BanjoEntryCase{"A4_TiesWithStringOne", true, 0, {}, 40, 1, 7},
    BanjoEntryCase{"A4_OnTheFifthString", true, 0, {1}, 40, 5, 7},
    BanjoEntryCase{"G4_OpenFifthString", true, 0, {}, 39, 5, 0},
    BanjoEntryCase{"B4_AboveCapo2_OnTheFifthString", true, 2, {1}, 41, 5, 7},
    // A6 lies 26 semitones above the open fifth string: neck fret 31 is past the last fret.
    BanjoEntryCase{"A6_BeyondTheFifthString", true, 0, {}, 54, 0, 0},
    // E4 lies under the open fifth string: strings 1..4 taken, nothing can play it.
    BanjoEntryCase{"E4_UnderTheFifthString", true, 0, {1, 2, 3, 4}, 37, 0, 0},
    BanjoEntryCase{"Guitar_A4_OnStringOne", false, 0, {}, 40, 1, 5},
    BanjoEntryCase{"Guitar_A4_StringOneTaken", false, 0, {1}, 40, 2, 10}),
    [](const ::testing::TestParamInfo<BanjoEntryCase>& info) { return std::string(info.param.name); });

TEST_F(StaffEntryTest, DrumKeyToStringFindsTheFirstRecordAtThePosition)
{
    Beat().Status = BeatNormal;
    Beat().Note(3)->Type = NoteNormal;   // G3: position 32
    Beat().Note(4)->Type = NoteNormal;
    Beat().Note(4)->Fret = 5;            // G3 again
    song.ComputeStaffPositions(song.Cursor.Cell);
    int string = 0;
    EXPECT_TRUE(DrumKeyToString(song, 32, Beat(), string));
    EXPECT_EQ(string, 3);
    EXPECT_EQ(song.Cursor.StringNo, 3);
    EXPECT_FALSE(DrumKeyToString(song, 33, Beat(), string));
    EXPECT_EQ(song.Cursor.StringNo, 3);
}

TEST(NotationTest, DrumNotation)
{
    const std::vector<std::pair<std::vector<int>, int>> positions = {
        {{35, 36}, 29}, {{44}, 29}, {{37, 38, 40}, 34}, {{41, 56}, 31}, {{43, 45}, 32}, {{47, 48}, 36},
        {{50, 54}, 37}, {{42, 46, 49, 52, 57}, 39}, {{51, 59}, 40}, {{53}, 41}, {{0, 39, 60, 81, 127}, 34},
    };
    for (const auto& [keys, position] : positions)
        for (int key : keys)
            EXPECT_EQ(DrumKeyStaffPosition(key, 0), position) << key;
    EXPECT_EQ(DrumKeyStaffPosition(36, 4), 28);
    EXPECT_EQ(DrumKeyStaffPosition(35, 4), 28);
    EXPECT_EQ(DrumKeyStaffPosition(44, 4), 29);

    const std::vector<std::pair<std::vector<int>, char>> glyphs = {
        {{35, 36, 38, 40, 41, 43, 45, 47, 48, 50}, 'B'}, {{37, 42, 44, 51, 53, 54, 56, 59}, '^'},
        {{49, 57}, '_'}, {{52}, '`'}, {{46}, 'a'}, {{39, 55, 60}, '.'},
    };
    for (const auto& [keys, glyph] : glyphs)
        for (int key : keys)
            EXPECT_EQ(DrumNoteheadGlyph(key, 0), QChar(glyph)) << key;
    EXPECT_EQ(DrumNoteheadGlyph(46, 8), QChar('b'));
    EXPECT_EQ(DrumNoteheadGlyph(42, 8), QChar('^'));
}

TEST_F(StaffEntryTest, RepeatPassCount)
{
    for (int i = 0; i < 7; ++i)
        song.ResetBarHeader(song.InsertBarAfter(song.LastBar()));
    // Bars: 1, 2 repeat start, 3 ending 1, 4 closes the repeat, 5 ending 2, 6, 7, 8 ending 3.
    song.BarAt(2)->RepeatStart = true;
    song.BarAt(3)->AlternateEnding = 1;
    song.BarAt(4)->RepeatClose = 1;
    song.BarAt(5)->AlternateEnding = 2;
    song.BarAt(8)->AlternateEnding = 3;
    song.BarAt(8)->RepeatStart = true;
    struct Case {
        int bar;   // 0: none given
        int passes;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{5, 2}, Case{6, 3}, Case{7, 3},
                         Case{8, 3}, Case{0, 1}}) {
        EXPECT_EQ(RepeatPassCount(song, c.bar ? song.BarAt(c.bar) : nullptr), c.passes) << c.bar;
    }
    song.BarAt(8)->RepeatStart = false;
    EXPECT_EQ(RepeatPassCount(song, nullptr), 4);   // from the last bar: its own ending 3
}

TEST(NotationTest, NoteFretText)
{
    struct Case {
        uint8_t type;
        int fret;
        bool ghost;
        QString text;
    };
    const std::vector<Case> cases = {
        {NoteNone, 5, false, ""},   {NoteNone, 5, true, ""},     {NoteTie, 5, false, ""},
        {NoteTie, 5, true, ""},     {NoteDead, 5, false, "x"},   {NoteDead, 5, true, "(x)"},
        {NoteNormal, 0, false, "0"}, {NoteNormal, 12, false, "12"}, {NoteNormal, 7, true, "(7)"},
    };
    for (const auto& c : cases) {
        cNote n;
        n.Type = c.type;
        n.Fret = uint8_t(c.fret);
        n.Ghost = c.ghost;
        EXPECT_EQ(NoteFretText(n), c.text);
    }
}

} // namespace
