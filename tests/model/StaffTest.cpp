// Standard notation derived from the tablature: staff records of each beat (ties, seconds,
// accidentals along the bar, percussion, grace notes), the octave shift of bass-range tracks,
// the note under the cursor on the staff row, and lyrics placement.

#include "settings/Notation.h"
#include "tests/model/EditFrameFixture.h"
#include "tests/common/FiveStringBanjo.h"

#include <array>
#include <vector>

using namespace edittest;

namespace {

class StaffTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        EnsureBars(3);
    }
    // Positions of the staff records of a beat, lowest first.
    std::vector<int> Positions(int bar, int beat)
    {
        std::vector<int> out;
        const cAccord& b = BeatAt(bar, beat);
        for (int k = 1; k <= b.StaffNoteCount(); ++k)
            out.push_back(b.StaffNote(k).StaffPosition);
        return out;
    }
    std::vector<int> Field(int bar, int beat, int TNotePortee::*field)
    {
        std::vector<int> out;
        const cAccord& b = BeatAt(bar, beat);
        for (int k = 1; k <= b.StaffNoteCount(); ++k)
            out.push_back(b.StaffNote(k).*field);
        return out;
    }
    void Compute(int bar) { Song().ComputeStaffPositions(&Cell(bar)); }
};

TEST_F(StaffTest, RecordsAreSortedLowestFirst)
{
    // E major chord: open low E, B, E, G#, B, E.
    FillCell(1, 1, -2, {{{6, 0}, {5, 2}, {4, 2}, {3, 1}, {2, 0}, {1, 0}}});
    Compute(1);
    EXPECT_EQ(Positions(1, 1), (std::vector<int>{23, 27, 30, 32, 34, 37}));
    EXPECT_EQ(Field(1, 1, &TNotePortee::String), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Field(1, 1, &TNotePortee::Pitch), (std::vector<int>{40, 47, 52, 56, 59, 64}));
    EXPECT_EQ(Field(1, 1, &TNotePortee::GraceStaffPosition), (std::vector<int>(6, -1)));
}

TEST_F(StaffTest, TieTakesThePitchOfTheStruckNoteAcrossTheBarLine)
{
    FillCell(1, 1, 0, {{{4, 4}}, {{1, 3}}});
    FillCell(2, 1, 0, {{{1, 0}}});
    NoteAt(2, 1, 1).Type = NoteTie;
    Compute(2);
    EXPECT_EQ(Field(2, 1, &TNotePortee::Pitch), (std::vector<int>{67}));
    EXPECT_EQ(Positions(2, 1), (std::vector<int>{39}));
    // A tie with no struck note before it keeps its own fret; a dead note sounds as fret 0.
    FillCell(1, 1, 0, {{{1, 2}, {2, 7}}});
    NoteAt(1, 1, 1).Type = NoteTie;
    NoteAt(1, 1, 2).Type = NoteDead;
    Compute(1);
    EXPECT_EQ(Field(1, 1, &TNotePortee::Pitch), (std::vector<int>{59, 66}));
}

TEST_F(StaffTest, SecondsDisplaceAlternateHeads)
{
    struct Case {
        std::vector<std::pair<int, int>> notes;
        std::vector<int> positions;
        std::vector<int> displaced;
        std::vector<int> strings;
    };
    const std::vector<Case> cases = {
        {{{3, 2}, {2, 0}}, {33, 34}, {0, 1}, {3, 2}},                   // A3 B3
        {{{4, 5}, {3, 2}, {2, 0}}, {32, 33, 34}, {0, 1, 0}, {4, 3, 2}},  // G3 A3 B3
        {{{2, 5}, {1, 0}}, {37, 37}, {0, 1}, {1, 2}},                   // unison: string order kept
        {{{3, 0}, {2, 0}}, {32, 34}, {0, 0}, {3, 2}},                   // a third
        {{{4, 5}, {3, 2}, {1, 0}}, {32, 33, 37}, {0, 1, 0}, {4, 3, 1}},
    };
    for (const auto& c : cases) {
        FillCell(1, 1, 0, {c.notes});
        Compute(1);
        EXPECT_EQ(Positions(1, 1), c.positions);
        EXPECT_EQ(Field(1, 1, &TNotePortee::Displaced), c.displaced);
        EXPECT_EQ(Field(1, 1, &TNotePortee::String), c.strings);
    }
}

TEST_F(StaffTest, AccidentalsAlongTheBar)
{
    struct Case {
        int key;
        std::vector<int> frets;   // string 1 (E4): one beat each
        std::vector<int> drawn;
    };
    const std::vector<Case> cases = {
        {0, {2, 1}, {1, 3}},        // F# then F: sharp, natural
        {0, {2, 2}, {1, 0}},        // F# twice: sharp once
        {0, {1, 2, 1}, {0, 1, 3}},  // F, F#, F
        {1, {2, 1, 2}, {0, 3, 1}},  // G major: F# plain, F natural, F# sharp again
        {-1, {6, 6, 7}, {0, 0, 3}}, // F major: Bb plain twice, then B natural
        {-2, {6, 7, 6}, {0, 3, 2}}, // two flats: Bb, B natural, Bb flat again
        {0, {6, 7}, {1, 0}},        // C major: A# (sharp), then B on another position
        {2, {8, 8}, {1, 0}},        // D major: C (pitch 72) is written B sharp
    };
    for (const auto& c : cases) {
        cMesurePiste& cell = Cell(1);
        cell.DeleteAllBeats();
        cAccord* last = nullptr;
        for (int f : c.frets) {
            cAccord* b = cell.InsertBeatAfter(last);
            cell.ResetBeat(*b, 6);
            b->Status = BeatNormal;
            b->Note(1)->Type = NoteNormal;
            b->Note(1)->Fret = uint8_t(f);
            last = b;
        }
        Song().BarAt(1)->Key = int8_t(c.key);
        Compute(1);
        std::vector<int> drawn;
        for (int i = 1; i <= int(c.frets.size()); ++i)
            drawn.push_back(BeatAt(1, i).StaffNote(1).DrawAccidental);
        EXPECT_EQ(drawn, c.drawn) << "key " << c.key;
    }
}

TEST_F(StaffTest, AccidentalMemoryCoversEveryStaffPosition)
{
    // Pitch 226 (position 131) and pitch 1 (position 0) lie outside the positions 1..100 of a
    // plain staff; each still gets its sign once per bar.
    for (int tuning : {127, 0}) {
        Track().Tuning[0] = tuning;
        const int fret = tuning == 127 ? 99 : 1;
        FillCell(1, 1, 2, {{{1, fret}}, {{1, fret}}});
        Compute(1);
        EXPECT_EQ(BeatAt(1, 1).StaffNote(1).StaffPosition, tuning == 127 ? 131 : 0);
        EXPECT_EQ(BeatAt(1, 1).StaffNote(1).DrawAccidental, 1) << tuning;
        EXPECT_EQ(BeatAt(1, 2).StaffNote(1).DrawAccidental, 0) << tuning;
    }
}

TEST_F(StaffTest, PercussionAndGraceNotes)
{
    Track().Percussion = true;
    for (int s = 0; s < 6; ++s)
        Track().Tuning[s] = 0;
    FillCell(1, 1, 0, {{{1, 36}, {2, 42}, {3, 61}}});
    NoteAt(1, 1, 1).PercussionVariant = 4;
    Compute(1);
    EXPECT_EQ(Positions(1, 1), (std::vector<int>{28, 34, 39}));
    EXPECT_EQ(Field(1, 1, &TNotePortee::DrawAccidental), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Field(1, 1, &TNotePortee::KeyAccidental), (std::vector<int>{0, 0, 0}));

    // A grace note takes its own position, without the capo.
    Track().Percussion = false;
    Track().Tuning = {64, 59, 55, 50, 45, 40, -1};
    Track().Capo = 2;
    FillCell(1, 1, 0, {{{2, 0}}});
    NoteAt(1, 1, 2).EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
    NoteAt(1, 1, 2).Effects->GraceNote->Fret = 2;
    Compute(1);
    EXPECT_EQ(Positions(1, 1), (std::vector<int>{35}));   // B3 + capo 2 = C#4
    EXPECT_EQ(BeatAt(1, 1).StaffNote(1).GraceStaffPosition, 35);   // B3 + 2 = C#4
    // A dead grace note sits a semitone below the open string.
    NoteAt(1, 1, 2).Effects->GraceNote->Fret = cEffet_Appogiature::DeadNote;
    Compute(1);
    EXPECT_EQ(BeatAt(1, 1).StaffNote(1).GraceStaffPosition, 33);   // A#3
}

// A grace note on a drum staff stands at its own drum's place, as its note does; where its
// key has no place, beside its note.
TEST_F(StaffTest, GraceNotesOnADrumStaffStandAtTheirDrum)
{
    struct Case {
        const char* name;
        int tuning, capo;
        int fret, part, graceFret;
        int position, gracePosition;
    };
    const Case cases[] = {
        {"snare flam", 0, 0, 38, 0, 38, 34, 34},
        {"hi-hat grace before a snare", 0, 0, 38, 0, 42, 34, 39},
        {"snare grace before a crash", 0, 0, 49, 0, 38, 39, 34},
        {"grace on a key the drum map leaves on the middle line", 0, 0, 42, 0, 60, 39, 34},
        {"bass-drum grace with the note's part", 0, 0, 38, 4, 36, 34, 28},
        {"dead grace sounds fret 0, key 0", 0, 0, 42, 0, cEffet_Appogiature::DeadNote, 39, 34},
        {"flam on a tuned string with a capo", 30, 2, 6, 0, 6, 34, 34},
        {"floor-tom grace on a tuned string", 30, 0, 8, 0, 13, 34, 32},
    };
    Track().Percussion = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track().Tuning = {c.tuning, 0, 0, 0, 0, 0, -1};
        Track().Capo = c.capo;
        FillCell(1, 1, 0, {{{1, c.fret}}});
        NoteAt(1, 1, 1).PercussionVariant = uint8_t(c.part);
        NoteAt(1, 1, 1).EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
        NoteAt(1, 1, 1).Effects->GraceNote->Fret = uint8_t(c.graceFret);
        Compute(1);
        ASSERT_EQ(BeatAt(1, 1).StaffNoteCount(), 1);
        EXPECT_EQ(BeatAt(1, 1).StaffNote(1).StaffPosition, c.position);
        EXPECT_EQ(BeatAt(1, 1).StaffNote(1).GraceStaffPosition, c.gracePosition);
    }
}

// Every drum key as grace key and as note key, with every drum part the percussion picker
// gives: the grace note stands at its drum's place, or at its note's place where its drum has
// none, and its note keeps its own place.
TEST_F(StaffTest, EveryDrumGraceStandsAtItsDrumOrBesideItsNote)
{
    Track().Percussion = true;
    Track().Tuning = {0, 0, 0, 0, 0, 0, -1};
    FillCell(1, 1, 0, {{{1, 0}}});
    cNote& note = NoteAt(1, 1, 1);
    note.EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
    cEffet_Appogiature& grace = *note.Effects->GraceNote;
    const cAccord& beat = BeatAt(1, 1);
    int wrong = 0;
    for (int part = 0; part <= 18; ++part) {
        for (int key = 0; key <= 127; ++key) {
            for (int graceKey = 0; graceKey <= 127; ++graceKey) {
                note.PercussionVariant = uint8_t(part);
                note.Fret = int8_t(key);
                grace.Fret = uint8_t(graceKey);
                Compute(1);
                const int position = DrumKeyStaffPosition(key, part);
                const int drum = DrumKeyStaffPosition(graceKey, part);
                const int expected = drum >= 0 ? drum : position;
                const TNotePortee& record = beat.StaffNote(1);
                if (beat.StaffNoteCount() != 1 || record.StaffPosition != position
                    || record.GraceStaffPosition != expected) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "part " << part << " key " << key << " grace key " << graceKey << ": note at "
                                      << record.StaffPosition << " (" << position << " expected), grace at "
                                      << record.GraceStaffPosition << " (" << expected << " expected)";
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// On instruments a grace note keeps its written pitch's place, whatever the tuning, capo,
// key signature or fret (a dead grace note a semitone below the open string).
TEST_F(StaffTest, PitchedGraceNotesStandAtTheirPitch)
{
    const std::vector<std::array<int, 7>> tunings = {
        {64, 59, 55, 50, 45, 40, -1}, {43, 38, 33, 28, -1, -1, -1}, {62, 57, 53, 48, 43, 38, 33}};
    for (bool banjo : {false, true}) {
        if (banjo)
            MakeFiveStringBanjo(Track());
        for (const std::array<int, 7>& tuning : banjo ? std::vector<std::array<int, 7>>{cPiste::BanjoTuning} : tunings) {
            Track().Tuning = tuning;
            for (int capo : {0, 3}) {
                Track().Capo = capo;
                for (int key = -7; key <= 7; ++key) {
                    Song().BarAt(1)->Key = int8_t(key);
                    for (int s = 1; s <= Track().StringCount && tuning[size_t(s - 1)] >= 0; ++s) {
                        for (int graceFret : {0, 1, 2, 5, 7, 11, 12, 17, 24, int(cEffet_Appogiature::DeadNote)}) {
                            FillCell(1, 1, 0, {{{s, 3}}});
                            NoteAt(1, 1, s).EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
                            NoteAt(1, 1, s).Effects->GraceNote->Fret = uint8_t(graceFret);
                            Compute(1);
                            const int fret = graceFret == cEffet_Appogiature::DeadNote ? -1 : graceFret;
                            const int expected = PitchToStaffStep(Track().StringPitch(s, fret), key).position;
                            ASSERT_EQ(BeatAt(1, 1).StaffNote(1).GraceStaffPosition, expected)
                                << "banjo " << banjo << " string " << s << " capo " << capo << " key " << key
                                << " grace fret " << graceFret;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(StaffTest, NotationOctaveShift)
{
    struct Case {
        int lowest;
        bool percussion;
        int shift;
    };
    for (const Case c : {Case{34, false, 12}, Case{35, false, 0}, Case{40, false, 0}, Case{28, false, 12},
                         Case{20, true, 0}}) {
        Track().Tuning[5] = c.lowest;
        Track().Percussion = c.percussion;
        EXPECT_EQ(Song().NotationOctaveShift(&Track()), c.shift) << c.lowest;
    }
    // The lowest string is the last one the track has.
    Track().Percussion = false;
    const int before = Track().StringCount;
    Track().StringCount = 4;
    Track().SetStringCount(before);
    Track().Tuning[3] = 30;
    EXPECT_EQ(Song().NotationOctaveShift(&Track()), 12);
}

TEST_F(StaffTest, StaffNoteAtCursorTakesTheFirstRecord)
{
    FillCell(1, 1, 0, {{{2, 5}, {1, 0}}});
    Compute(1);
    PlaceCursor(1, 1, -37);
    EXPECT_EQ(Song().StaffNoteAtCursor(), BeatAt(1, 1).Note(1));
    Song().Cursor.StringNo = -36;
    EXPECT_EQ(Song().StaffNoteAtCursor(), &Song().ScratchNote);
}

// Where the staff draws a note, its grace note and a tie after it, on a five-string banjo (D4 B3
// G3 D3, short fifth string G4 whose frets are counted on the neck from 5) and on a guitar.
struct BanjoStaffCase {
    const char* name;
    bool banjo;
    int capo;
    int string, fret, graceFret;
    int pitch, position, gracePosition;
};
void PrintTo(const BanjoStaffCase& c, std::ostream* os) { *os << c.name; }

class BanjoStaff : public StaffTest, public ::testing::WithParamInterface<BanjoStaffCase> {};

TEST_P(BanjoStaff, NotesSitWhereTheySound)
{
    const BanjoStaffCase& c = GetParam();
    if (c.banjo)
        MakeFiveStringBanjo(Track());
    Track().Capo = c.capo;
    FillCell(1, 1, 0, {{{c.string, c.fret}}});
    NoteAt(1, 1, c.string).EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
    NoteAt(1, 1, c.string).Effects->GraceNote->Fret = uint8_t(c.graceFret);
    FillCell(2, 1, 0, {{{c.string, 0}}});
    NoteAt(2, 1, c.string).Type = NoteTie;
    Compute(1);
    Compute(2);
    ASSERT_EQ(BeatAt(1, 1).StaffNoteCount(), 1);
    EXPECT_EQ(BeatAt(1, 1).StaffNote(1).Pitch, c.pitch);
    EXPECT_EQ(BeatAt(1, 1).StaffNote(1).StaffPosition, c.position);
    EXPECT_EQ(BeatAt(1, 1).StaffNote(1).GraceStaffPosition, c.gracePosition);
    EXPECT_EQ(Field(2, 1, &TNotePortee::Pitch), (std::vector<int>{c.pitch})) << "the tie sounds the struck note";
    EXPECT_EQ(Positions(2, 1), (std::vector<int>{c.position}));
}

INSTANTIATE_TEST_SUITE_P(Table, BanjoStaff, ::testing::Values(
    BanjoStaffCase{"Banjo_FifthStringFret7", true, 0, 5, 7, 9, 69, 40, 41},        // A4, grace B4
    BanjoStaffCase{"Banjo_FifthStringOpen", true, 0, 5, 0, 0, 67, 39, 39},         // G4
    BanjoStaffCase{"Banjo_Capo2_FifthStringFret7", true, 2, 5, 7, 9, 71, 41, 41},  // B4; the grace ignores the capo
    BanjoStaffCase{"Banjo_StringOneFret7", true, 0, 1, 7, 9, 69, 40, 41},          // A4, grace B4
    BanjoStaffCase{"Guitar_StringFiveFret7", false, 0, 5, 7, 10, 52, 30, 32}),     // E3, grace G3
    [](const ::testing::TestParamInfo<BanjoStaffCase>& info) { return std::string(info.param.name); });

// Lyrics: the beats of bar 1 and 2 are rest, normal, tie-only, normal, normal / normal x 3.
class LyricsTest : public StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        Fill();
    }
    void Fill()
    {
        FillCell(1, 1, 3, {{}, {{1, 1}}, {{1, 1}}, {{1, 1}}, {{1, 1}}});
        NoteAt(1, 3, 1).Type = NoteTie;
        FillCell(2, 1, 3, {{{1, 1}}, {{1, 1}}, {{1, 1}}});
        FillCell(3, 1, 3, {{{1, 1}}});
        for (int bar = 1; bar <= 3; ++bar)
            for (cAccord* b = Cell(bar).FirstBeat; b; b = b->Next)
                b->SetLyricsSyllable(2, QStringLiteral("old"));
    }
    // Line 2's syllable on every beat of bars 1 to 3, in order.
    std::vector<QString> Syllables()
    {
        std::vector<QString> out;
        for (int bar = 1; bar <= 3; ++bar)
            for (cAccord* b = Cell(bar).FirstBeat; b; b = b->Next)
                out.push_back(b->LyricsSyllable(2));
        return out;
    }
};

TEST_F(LyricsTest, SyllablesGoToTheBeatsThatTakeThem)
{
    Song().PlaceLyrics(QStringLiteral("Hel-lo world"), 1, 1, 2);
    EXPECT_EQ(Syllables(), (std::vector<QString>{"old", "Hel-", "old", "lo", "world", "", "", "", ""}));
}

TEST_F(LyricsTest, TextPreparation)
{
    struct Case {
        QString text;
        std::vector<QString> syllables;
    };
    const std::vector<Case> cases = {
        {"a [comment] b", {"old", "a", "old", "", "b", "", "", "", ""}},
        {"a\r\n\r\nb", {"old", "a", "old", "b", "", "", "", "", ""}},
        {"a\n\nb", {"old", "a", "old", "b", "", "", "", "", ""}},
        {"\r\n\r\none\r\ntwo-three", {"old", "one", "old", "two-", "three", "", "", "", ""}},
        {"x[y z", {"old", "xy", "old", "z", "", "", "", "", ""}},
        {"-a --b", {"old", "", "old", "a", "", "", "b", "", ""}},
        {"   ", {"", "", "", "", "", "", "", "", ""}},
        {"1 2 3 4 5 6 7 8 9 10", {"old", "1", "old", "2", "3", "4", "5", "6", "7"}},
    };
    for (const auto& c : cases) {
        Fill();
        Song().PlaceLyrics(c.text, 1, 1, 2);
        EXPECT_EQ(Syllables(), c.syllables) << c.text.toStdString();
    }
}

TEST_F(LyricsTest, StartBar)
{
    Song().PlaceLyrics(QStringLiteral("la la"), 1, 2, 2);
    EXPECT_EQ(Syllables(), (std::vector<QString>{"", "", "", "", "", "la", "la", "", ""}));
    // A start bar beyond the song's end starts at bar 1.
    Song().PlaceLyrics(QStringLiteral("la"), 1, 9, 2);
    EXPECT_EQ(Syllables(), (std::vector<QString>{"", "la", "", "", "", "", "", "", ""}));
    // Other lines are left alone, and so is a track that does not exist.
    EXPECT_EQ(BeatAt(1, 2).LyricsSyllable(1), "");
    Song().PlaceLyrics(QStringLiteral("la"), 7, 1, 2);
    Song().PlaceLyrics(QStringLiteral("la"), 1, 1, 6);
    EXPECT_EQ(BeatAt(1, 2).LyricsSyllable(2), "la");
}

TEST_F(LyricsTest, ClearTrackLyrics)
{
    Song().ClearTrackLyrics(&Track());
    for (const QString& s : Syllables())
        EXPECT_TRUE(s.isEmpty());
}

} // namespace
