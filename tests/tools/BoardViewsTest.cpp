// The fretboard and keyboard views' logic: the marks of the cursor beat, the bar, the next beat,
// the chord diagram and the scale; capo, dead notes, seven strings and the mirrored neck; the
// note entered or deleted by a click; nothing on percussion tracks; a few rendered states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <functional>

#include "../midi/EngineTestUtil.h"
#include "model/Globals.h"
#include "model/cMesure.h"
#include "tools/FretBoardModel.h"
#include "tools/TFFretBoard.h"
#include "tools/KeyBoardModel.h"
#include "tests/common/FiveStringBanjo.h"

namespace {

using namespace enginetest;

struct FakeMidi : NullMidiServices {
    bool playing = false;
    int beatsPlayed = 0;
    bool Playing() const override { return playing; }
    void PlayCurrentBeat(cPartition&) override { ++beatsPlayed; }
};

// Marks as (string, shown fret, filled, name) for easy tables.
struct M {
    int s, f;
    bool filled;
    const char* name;
};
std::vector<std::tuple<int, int, bool, QString>> Summary(const std::vector<TFretMark>& marks)
{
    std::vector<std::tuple<int, int, bool, QString>> out;
    for (const TFretMark& m : marks)
        out.emplace_back(m.String, m.Fret, m.Filled, m.Name);
    return out;
}
std::vector<std::tuple<int, int, bool, QString>> Expect(std::initializer_list<M> ms)
{
    std::vector<std::tuple<int, int, bool, QString>> out;
    for (const M& m : ms)
        out.emplace_back(m.s, m.f, m.filled, QString::fromLatin1(m.name));
    return out;
}

// A two-bar song: bar 1 holds an open E major chord then a beat with a dead note on string 6
// and a G on string 1; bar 2 one beat with an A on string 5.
struct Boards : ::testing::Test {
    std::unique_ptr<cPartition> song = MakeSong(2);
    FakeMidi midi;
    MidiGuard guard{&midi};
    cAccord* chord = nullptr;
    cAccord* second = nullptr;
    cAccord* third = nullptr;

    void SetUp() override
    {
        cMesurePiste& c1 = *song->CellAt(1, 1);
        chord = &AddBeat(c1);
        const int frets[6] = {0, 0, 1, 2, 2, 0};
        for (int s = 1; s <= 6; ++s)
            Put(*chord, s, frets[s - 1]);
        second = &AddBeat(c1);
        Put(*second, 6, 0, 8, NoteDead);
        Put(*second, 1, 3);
        third = &AddBeat(*song->CellAt(2, 1));
        Put(*third, 5, 0);
        song->ResetCursor();
        song->SetCursorString(1);
    }
    void At(int bar, int beat)
    {
        song->PlaceCursor(bar, 1, beat);
        song->SetCursorString(1);
    }
};

TEST_F(Boards, FretMarksByDisplayMode)
{
    TFretBoardModel fb;
    fb.NameDisplay = 1;
    struct Case {
        int mode, bar, beat;
        std::vector<std::tuple<int, int, bool, QString>> marks;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, Expect({{1, 0, true, "E"}, {2, 0, true, "B"}, {3, 1, true, "G#"}, {4, 2, true, "E"}, {5, 2, true, "B"}, {6, 0, true, "E"}})},
        {1, 1, 2, Expect({{1, 3, true, "G"}, {6, 0, true, "X"}})},
        // The bar: every note of both beats hollow, the dead note only where nothing was marked.
        {2, 1, 2, Expect({{1, 0, false, ""}, {1, 3, false, ""}, {2, 0, false, ""}, {3, 1, false, ""}, {4, 2, false, ""},
                          {5, 2, false, ""}, {6, 0, false, ""}, {1, 3, true, "G"}, {6, 0, true, "X"}})},
        // The next beat lies in the next bar.
        {4, 1, 2, Expect({{5, 0, false, ""}, {1, 3, true, "G"}, {6, 0, true, "X"}})},
        {4, 2, 1, Expect({{5, 0, true, "A"}})},
    };
    for (const Case& c : cases) {
        fb.ClearMarks();
        fb.DisplayMode = c.mode;
        At(c.bar, c.beat);
        fb.UpdateBeat(*song);
        EXPECT_EQ(Summary(fb.Marks(*song)), c.marks) << "mode " << c.mode << " bar " << c.bar << " beat " << c.beat;
    }
}

TEST_F(Boards, BarMarksWaitForTheCursorToLeaveTheCell)
{
    TFretBoardModel fb;
    fb.DisplayMode = 2;
    fb.NameDisplay = 0;
    At(1, 1);
    fb.UpdateBeat(*song);
    const size_t before = fb.Marks(*song).size();
    Put(*second, 2, 5);
    fb.UpdateBeat(*song);
    EXPECT_EQ(fb.Marks(*song).size(), before) << "same cell: the bar marks are not rebuilt";
    At(2, 1);
    fb.UpdateBeat(*song);
    At(1, 1);
    fb.UpdateBeat(*song);
    EXPECT_EQ(fb.Marks(*song).size(), before + 1);
}

TEST_F(Boards, DiagramMarksStayOnBeatsWithoutOneAndSkipTheSeventhString)
{
    cPiste& track = *song->FirstTrack;
    track.StringCount = 7;
    track.Tuning[6] = 35;
    track.SetStringCount(6);
    chord->Diagramme = std::make_unique<cDiagramme>();
    chord->Diagramme->Record.Frets = {3, 3, 0, 0, 2, 3, 5};
    TFretBoardModel fb;
    fb.DisplayMode = 3;
    fb.NameDisplay = 0;
    At(1, 1);
    fb.UpdateBeat(*song);
    At(1, 2);
    fb.UpdateBeat(*song);
    int hollow = 0;
    for (const TFretMark& m : fb.Marks(*song)) {
        if (!m.Filled) {
            ++hollow;
            EXPECT_LE(m.String, 6);
        }
    }
    EXPECT_EQ(hollow, 6) << "the last diagram read stays marked";
}

TEST_F(Boards, CapoShiftsMarksAndNamesAndTheHitTestCountsFromIt)
{
    cPiste& track = *song->FirstTrack;
    track.Capo = 2;
    TFretBoardModel fb;
    fb.DisplayMode = 1;
    fb.NameDisplay = 2;
    At(1, 2);
    fb.UpdateBeat(*song);
    // G at fret 3 above capo 2 is shown at fret 5 and named A; the open dead string at the nut.
    EXPECT_EQ(Summary(fb.Marks(*song)), Expect({{1, 5, true, "A"}, {6, 0, true, "X"}}));
    EXPECT_EQ(fb.Marks(*song)[0].At, QPoint(193 + 5, 5));
    struct Case {
        int fret, entered;
    };
    for (Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{6, 4}}) {
        const QPoint p = fb.MarkPosition(1, c.fret, 0);
        EXPECT_EQ(fb.HitTest(p.x() - 2, p.y(), track).Fret, c.entered) << "fret " << c.fret;
    }
    // An open string on a capoed track is named from the capo.
    Put(*second, 2, 0);
    fb.UpdateBeat(*song);
    EXPECT_EQ(std::get<3>(Summary(fb.Marks(*song))[1]), QStringLiteral("C#"));
}

TEST_F(Boards, TheMirroredNeckMirrorsMarksAndHits)
{
    const cPiste& track = *song->FirstTrack;
    TFretBoardModel fb;
    const QPoint normal = fb.MarkPosition(3, 7, 0);
    fb.Orientation = 2;
    const QPoint mirrored = fb.MarkPosition(3, 7, 0);
    EXPECT_EQ(mirrored, QPoint(fb.Geometry.Width - normal.x() - 1, normal.y()));
    EXPECT_EQ(fb.HitTest(mirrored.x(), mirrored.y(), track), (TFretBoardModel::Hit{3, 7}));
    fb.Orientation = 1;
    EXPECT_EQ(fb.HitTest(normal.x() - 2, normal.y(), track), (TFretBoardModel::Hit{3, 7}));
}

TEST_F(Boards, ScaleMarksCarryTheChosenLabel)
{
    TFretBoardModel fb;
    fb.DisplayMode = 5;
    fb.NameDisplay = 0;
    fb.ScaleNotes = {{1, 5, 1, QStringLiteral("T")}, {2, 5, 4, QStringLiteral("5")}};
    At(2, 1);
    fb.UpdateBeat(*song);
    for (int mode : {1, 2, 3}) {
        fb.ScaleLabelMode = mode;
        const auto marks = Summary(fb.Marks(*song));
        ASSERT_EQ(marks.size(), 3u);
        const QString first = mode == 1 ? QStringLiteral("A") : mode == 2 ? QStringLiteral("T") : QStringLiteral("I");
        EXPECT_EQ(std::get<3>(marks[0]), first) << "label mode " << mode;
        EXPECT_EQ(std::get<3>(marks[1]), mode == 3 ? QStringLiteral("IV") : mode == 2 ? QStringLiteral("5") : QStringLiteral("E"));
        EXPECT_TRUE(std::get<3>(marks[2]).isEmpty()) << "the beat's own mark follows the name display";
    }
}

TEST_F(Boards, FretClicksEnterChangeAndDeleteNotes)
{
    TFretBoardModel fb;
    At(1, 2);
    struct Case {
        int string, fret;
        uint8_t type;
        int expectFret;
    };
    // Change the G to an A, then delete it by clicking its fret; then enter on an empty string.
    const Case cases[] = {{1, 5, NoteNormal, 5}, {1, 5, NoteNone, -1}, {3, 4, NoteNormal, 4}};
    for (const Case& c : cases) {
        const QPoint p = fb.MarkPosition(c.string, c.fret, 0);
        ASSERT_TRUE(fb.Click(*song, p.x() - 2, p.y()));
        const cNote& n = *second->Note(c.string);
        EXPECT_EQ(n.Type, c.type) << c.string << "/" << c.fret;
        if (c.expectFret >= 0) {
            EXPECT_EQ(int(n.Fret), c.expectFret);
        }
        EXPECT_EQ(song->Cursor.StringNo, c.string);
    }
    EXPECT_EQ(midi.beatsPlayed, 3);
    midi.playing = true;
    const QPoint p = fb.MarkPosition(2, 9, 0);
    EXPECT_FALSE(fb.Click(*song, p.x(), p.y())) << "ignored while playing";
}

TEST_F(Boards, KeyboardMarksAndHitTest)
{
    TKeyBoardModel kb;
    struct Hit {
        int x, y, pitch;
    };
    const Hit hits[] = {{5, 45, 12}, {11, 10, 13}, {17, 45, 14}, {25, 10, 15}, {84 * 3 + 47, 10, 54}, {84 * 6 + 80, 45, 95}};
    for (const Hit& h : hits)
        EXPECT_EQ(TKeyBoardModel::HitTest(h.x, h.y), h.pitch) << h.x << "," << h.y;
    for (int p = 12; p <= 95; ++p)
        EXPECT_EQ(TKeyBoardModel::HitTest(TKeyBoardModel::KeyMark(p).x(), TKeyBoardModel::KeyMark(p).y()), p) << p;

    kb.DisplayMode = 4;
    At(1, 2);
    kb.UpdateBeat(*song);
    std::vector<std::pair<int, bool>> marks;
    for (const TKeyMark& m : kb.Marks(*song))
        marks.emplace_back(m.Pitch, m.Filled);
    // Next beat A (45) hollow; the G (67) and the dead low E (40) filled.
    EXPECT_EQ(marks, (std::vector<std::pair<int, bool>>{{45, false}, {67, true}, {40, true}}));
    kb.DisplayMode = 2;
    At(1, 1);
    kb.UpdateBeat(*song);
    EXPECT_EQ(kb.BeatPitches.size(), 6u) << "E major marks six keys";
    EXPECT_EQ(kb.BarPitches.size(), 8u);
    song->FirstTrack->Capo = 30;
    kb.UpdateBeat(*song);
    for (const TKeyMark& m : kb.Marks(*song))
        EXPECT_LE(m.Pitch, 95) << "pitches above the keyboard get no mark";
}

TEST_F(Boards, KeyboardClicksChooseTheLowestFretOrDelete)
{
    TKeyBoardModel kb;
    cPiste& track = *song->FirstTrack;
    At(2, 1);   // A on string 5 only
    auto clickPitch = [&](int p) {
        const QPoint at = TKeyBoardModel::KeyMark(p);
        return kb.Click(*song, at.x(), at.y());
    };
    ASSERT_TRUE(clickPitch(45)) << "the A sounding: deleted";
    EXPECT_EQ(third->Note(5)->Type, NoteNone);
    // With the beat empty, 43 goes where its fret is lowest: string 6 fret 3.
    ASSERT_TRUE(clickPitch(43));
    EXPECT_EQ(third->Status, BeatNormal);
    EXPECT_EQ(third->Note(6)->Type, NoteNormal);
    EXPECT_EQ(int(third->Note(6)->Fret), 3);
    // Capo 3: 43 would need fret 0 of string 6, which is taken, and string 5 cannot reach it.
    track.Capo = 3;
    EXPECT_FALSE(clickPitch(43));
    EXPECT_EQ(third->Note(6)->Type, NoteNormal);
    EXPECT_TRUE(clickPitch(46)) << "fret 3 above capo 3 sounds 46: deleted";
    EXPECT_EQ(third->Note(6)->Type, NoteNone);
    track.Capo = 0;
    // Pitches no free string reaches within 30 frets do nothing.
    EXPECT_FALSE(clickPitch(12));
}

// The keyboard on a five-string banjo (D4 B3 G3 D3, short fifth string G4 whose frets are counted
// on the neck from 5) and on a guitar: the keys the cursor beat marks and what a click writes.
struct KeyboardStringCase {
    const char* name;
    bool banjo;
    int capo;
    std::vector<std::pair<int, int>> notes;   // (string, fret) in the cursor beat
    int click;                                 // the key clicked; 0: none
    bool clicked;
    std::vector<int> marks;                    // pitches marked for the beat before the click
    std::vector<std::pair<int, int>> after;    // the beat's notes after the click
};
void PrintTo(const KeyboardStringCase& c, std::ostream* os) { *os << c.name; }

struct KeyboardStrings : ::testing::TestWithParam<KeyboardStringCase> {
    std::unique_ptr<cPartition> song = MakeSong(1);
    FakeMidi midi;
    MidiGuard guard{&midi};
    cAccord* beat = nullptr;

    void SetUp() override
    {
        const KeyboardStringCase& c = GetParam();
        cPiste& t = *song->FirstTrack;
        if (c.banjo) {
            MakeFiveStringBanjo(t);
        }
        t.Capo = c.capo;
        beat = &AddBeat(*song->CellAt(1, 1));
        for (const auto& [s, f] : c.notes)
            Put(*beat, s, f);
        song->PlaceCursor(1, 1, 1);
        song->SetCursorString(1);
    }
    std::vector<std::pair<int, int>> Notes() const
    {
        std::vector<std::pair<int, int>> out;
        for (int s = 1; s <= song->FirstTrack->StringCount; ++s)
            if (beat->Note(s)->Type == NoteNormal)
                out.emplace_back(s, int(beat->Note(s)->Fret));
        return out;
    }
};

TEST_P(KeyboardStrings, MarksAndClicksFollowTheStringsPitches)
{
    const KeyboardStringCase& c = GetParam();
    TKeyBoardModel kb;
    kb.DisplayMode = 1;
    kb.UpdateBeat(*song);
    EXPECT_EQ(kb.BeatPitches, c.marks);
    if (c.click == 0)
        return;
    const QPoint at = TKeyBoardModel::KeyMark(c.click);
    EXPECT_EQ(kb.Click(*song, at.x(), at.y()), c.clicked);
    EXPECT_EQ(Notes(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyboardStrings, ::testing::Values(
    KeyboardStringCase{"Banjo_FifthStringFret7Marks", true, 0, {{1, 0}, {5, 7}}, 0, false, {62, 69}, {}},
    KeyboardStringCase{"Banjo_Capo2Marks", true, 2, {{1, 0}, {5, 7}}, 0, false, {64, 71}, {}},
    KeyboardStringCase{"Banjo_OpenFifthStringMarks", true, 0, {{5, 0}}, 0, false, {67}, {}},
    // A4 with string 1 taken: the fifth string's neck fret 7.
    KeyboardStringCase{"Banjo_A4_GoesToFifthStringFret7", true, 0, {{1, 0}}, 69, true, {62}, {{1, 0}, {5, 7}}},
    KeyboardStringCase{"Banjo_Capo2_B4_GoesToFifthStringFret7", true, 2, {{1, 0}}, 71, true, {64}, {{1, 0}, {5, 7}}},
    // The key the fifth string's fret 7 sounds deletes that note.
    KeyboardStringCase{"Banjo_A4_DeletesFifthStringFret7", true, 0, {{1, 0}, {5, 7}}, 69, true, {62, 69}, {{1, 0}}},
    // A6 would be neck fret 31 of the fifth string: no string has it.
    KeyboardStringCase{"Banjo_A6_NoStringHasIt", true, 0, {{1, 0}}, 93, false, {62}, {{1, 0}}},
    KeyboardStringCase{"Guitar_StringFiveFret7Marks", false, 0, {{5, 7}}, 0, false, {52}, {}},
    KeyboardStringCase{"Guitar_A4_StringOneTaken", false, 0, {{1, 0}}, 69, true, {64}, {{1, 0}, {2, 10}}}),
    [](const ::testing::TestParamInfo<KeyboardStringCase>& info) { return std::string(info.param.name); });

// The fretboard on a five-string banjo: the short fifth string's frets are counted on the neck
// (7 sounds A4), and it has no frets 1..5 to hover over or click.
struct FretBoardBanjoCase {
    const char* name;
    int capo;
    int fret;               // fret of the fifth string hovered and clicked, counted from the capo
    const char* markName;   // name of the mark of fret 7 the beat holds on the fifth string
    const char* hoverName;  // "" where the string has no such fret
    bool clicked;
    int fretAfter;          // the fifth string's fret after the click
};
void PrintTo(const FretBoardBanjoCase& c, std::ostream* os) { *os << c.name; }

struct FretBoardBanjo : ::testing::TestWithParam<FretBoardBanjoCase> {};

TEST_P(FretBoardBanjo, NamesHoverAndClicksFollowTheShortString)
{
    const FretBoardBanjoCase& c = GetParam();
    std::unique_ptr<cPartition> song = MakeSong(1);
    FakeMidi midi;
    MidiGuard guard{&midi};
    cPiste& t = *song->FirstTrack;
    MakeFiveStringBanjo(t);
    t.Capo = c.capo;
    cAccord& beat = AddBeat(*song->CellAt(1, 1));
    Put(beat, 5, 7);
    song->PlaceCursor(1, 1, 1);
    song->SetCursorString(1);

    TFretBoardModel fb;
    fb.DisplayMode = 1;
    fb.NameDisplay = 2;
    fb.UpdateBeat(*song);
    const auto marks = Summary(fb.Marks(*song));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(std::get<3>(marks[0]), QString::fromLatin1(c.markName));

    const QPoint p = fb.MarkPosition(5, c.fret, c.capo);
    EXPECT_EQ(fb.HoverName(*song, p.x() - 2, p.y()), QString::fromLatin1(c.hoverName));
    EXPECT_EQ(fb.Click(*song, p.x() - 2, p.y()), c.clicked);
    EXPECT_EQ(beat.Note(5)->Type, c.fretAfter < 0 ? NoteNone : NoteNormal);
    if (c.fretAfter >= 0) {
        EXPECT_EQ(int(beat.Note(5)->Fret), c.fretAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FretBoardBanjo, ::testing::Values(
    // Fret 7 (A4) clicked again: deleted.
    FretBoardBanjoCase{"Fret7_DeletedByItsOwnFret", 0, 7, "A", "A", true, -1},
    // Fret 9 (B4): entered in place of fret 7.
    FretBoardBanjoCase{"Fret9_Entered", 0, 9, "A", "B", true, 9},
    // The open string is G4.
    FretBoardBanjoCase{"Open_Entered", 0, 0, "A", "G", true, 0},
    // No fret 3 on the short string: no name, and the click changes nothing.
    FretBoardBanjoCase{"Fret3_NotOnTheShortString", 0, 3, "A", "", false, 7},
    // A capo of 2 raises every name by a tone.
    FretBoardBanjoCase{"Capo2_Fret8", 2, 8, "B", "C", true, 8},
    FretBoardBanjoCase{"Capo2_Fret5_NotOnTheShortString", 2, 5, "B", "", false, 7}),
    [](const ::testing::TestParamInfo<FretBoardBanjoCase>& info) { return std::string(info.param.name); });

TEST_F(Boards, NothingOnPercussionTracks)
{
    song->FirstTrack->Percussion = true;
    TFretBoardModel fb;
    TKeyBoardModel kb;
    At(1, 1);
    fb.ClearMarks();
    fb.UpdateBeat(*song);
    kb.UpdateBeat(*song);
    EXPECT_TRUE(fb.Marks(*song).empty());
    EXPECT_TRUE(kb.Marks(*song).empty());
    EXPECT_FALSE(fb.Click(*song, 40, 5));
    EXPECT_FALSE(kb.Click(*song, 5, 45));
    EXPECT_TRUE(fb.HoverName(*song, 40, 5).isEmpty());
    EXPECT_TRUE(kb.HoverName(*song, 5, 45).isEmpty());
}

TEST_F(Boards, RenderedStatesShowMarksWhereTheyBelong)
{
    const QString out = QStringLiteral(LB_BIN_DIR "/../test-artefacts");
    QDir().mkpath(out);
    TFretBoardModel fb;
    fb.DisplayMode = 1;
    fb.NameDisplay = 0;
    At(1, 1);
    fb.UpdateBeat(*song);
    QImage img = fb.Render(*song);
    EXPECT_EQ(img.size(), QSize(624, 83));
    // The filled mark of G# at string 3, fret 1 is red; the empty fret 5 of string 3 is not.
    const QPoint gs = fb.MarkPosition(3, 1, 0);
    EXPECT_EQ(QColor(img.pixel(gs.x() - 4, gs.y())), QColor(255, 0, 0));
    const QPoint empty = fb.MarkPosition(3, 5, 0);
    EXPECT_NE(QColor(img.pixel(empty.x() - 4, empty.y())), QColor(255, 0, 0));
    img.save(out + QStringLiteral("/fretboard-e-major.png"));

    fb.Orientation = 2;
    song->FirstTrack->Capo = 2;
    img = fb.Render(*song);
    const int capoX = fb.Geometry.Width - (fb.Geometry.FretX[2] + fb.Geometry.XOrigin) - 1;
    EXPECT_EQ(QColor(img.pixel(capoX, 5 + 14 * 3 + 7)), QColor(255, 0, 0)) << "the capo bar, mirrored";
    img.save(out + QStringLiteral("/fretboard-mirrored-capo.png"));

    TKeyBoardModel kb;
    kb.UpdateBeat(*song);
    const QImage keys = kb.Render(*song);
    EXPECT_EQ(keys.size(), QSize(589, 54));
    const QPoint c = TKeyBoardModel::KeyMark(40 + 2);
    EXPECT_EQ(QColor(keys.pixel(c)), QColor(255, 0, 0)) << "open low E sounds F# under capo 2";
    keys.save(out + QStringLiteral("/keyboard-e-major-capo.png"));
}

} // namespace

namespace {

// One view goes through string counts, styles and orientations; at each step it draws exactly
// what a view set up afresh draws, and its bare neck (on a percussion track) is the neck picture
// of that step, mirrored in orientation 2.
TEST_F(Boards, TheNeckFollowsEveryChangeOfStringsStyleAndOrientation)
{
    struct Step {
        int strings, style, orientation;
        bool load;   // false: the orientation set without reloading the picture
    };
    const Step steps[] = {{6, 1, 1, true}, {6, 3, 1, true}, {6, 3, 2, true}, {4, 3, 2, true}, {7, 2, 2, true},
                          {7, 2, 1, false}, {6, 4, 1, true}, {6, 4, 2, false}, {5, 1, 1, true}};
    TFretBoardModel view;
    view.DisplayMode = 2;
    At(1, 1);
    cPiste& track = *song->FirstTrack;
    const int strings = track.StringCount;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.strings << " strings, style " << step.style << ", orientation "
                                        << step.orientation);
        track.StringCount = step.strings;
        view.Style = step.style;
        view.Orientation = step.orientation;
        if (step.load)
            view.LoadPicture(&track);
        view.UpdateBeat(*song);

        TFretBoardModel fresh;
        fresh.DisplayMode = 2;
        fresh.Style = step.style;
        fresh.Orientation = step.orientation;
        fresh.LoadPicture(&track);
        fresh.UpdateBeat(*song);
        QImage neck = NeckPicture(step.strings, step.style);
        if (step.orientation == 2)
            neck = neck.mirrored(true, false);
        const QImage drawn = view.Render(*song);
        EXPECT_EQ(drawn, fresh.Render(*song));
        EXPECT_NE(drawn, neck) << "the marks are drawn on a copy";

        track.Percussion = true;
        EXPECT_EQ(view.Render(*song), neck);
        track.Percussion = false;
    }
    track.StringCount = strings;
}

TEST_F(Boards, HoverNamesCountFromTheCapoAndFollowTheCursorBarsKey)
{
    TFretBoardModel fb;
    TKeyBoardModel kb;
    At(1, 1);
    struct Case {
        int capo, key, string, fret;
        const char* fretName;
        int pitch;
        const char* keyName;
    };
    const Case cases[] = {{0, 0, 1, 1, "F", 61, "C#"}, {2, 0, 1, 1, "G", 61, "C#"}, {0, -2, 2, 1, "C", 70, "Bb"},
                          {3, -1, 6, 0, "G", 63, "Eb"}};
    for (const Case& c : cases) {
        song->FirstTrack->Capo = c.capo;
        song->FirstBar->Key = int8_t(c.key);
        const QPoint p = fb.MarkPosition(c.string, c.fret, c.capo);
        EXPECT_EQ(fb.HoverName(*song, p.x() - 2, p.y()), QString::fromLatin1(c.fretName)) << c.capo << "/" << c.key;
        EXPECT_EQ(fb.HoverString, c.string);
        const QPoint k = TKeyBoardModel::KeyMark(c.pitch);
        EXPECT_EQ(kb.HoverName(*song, k.x(), k.y()), QString::fromLatin1(c.keyName));
        EXPECT_EQ(kb.HoverPitch, c.pitch);
    }
    midi.playing = true;
    EXPECT_TRUE(fb.HoverName(*song, 40, 5).isEmpty()) << "nothing while playing";
    EXPECT_TRUE(kb.HoverName(*song, 5, 45).isEmpty());
}

} // namespace

namespace {

// The fretboard view at its first size (made, prepared and drawn, never resized) on a track of
// four to seven strings, banjo included, with a note on its lowest string: the paint box shows
// the whole neck, and the note's mark lies centred on the lowest string with its name inside it
// and the neck still showing below it.
struct LowestStringCase {
    const char* name;
    int strings;
    bool banjo;
    int fret;          // the note on the lowest string (the banjo's short string counts on the neck)
    int orientation;
    int capo;
};
void PrintTo(const LowestStringCase& c, std::ostream* os) { *os << c.name; }

struct FretBoardFirstSize : ::testing::TestWithParam<LowestStringCase> {
    ConfigGuard config;
    FakeMidi midi;
    MidiGuard guard{&midi};
    std::unique_ptr<cPartition> previous = std::move(CurrentSong);
    ~FretBoardFirstSize() override { CurrentSong = std::move(previous); }
};

// The box of the pixels of an area that pass a test.
QRect PixelBox(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& wanted)
{
    QRect box;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (wanted(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_P(FretBoardFirstSize, TheLowestStringAndItsNoteNameAreWhole)
{
    const LowestStringCase& c = GetParam();
    CurrentSong = MakeSong(1);
    cPiste& track = *CurrentSong->FirstTrack;
    if (c.banjo) {
        MakeFiveStringBanjo(track);
    } else {
        const int before = track.StringCount;
        track.StringCount = c.strings;
        track.Tuning = c.strings == 4 ? cPiste::FirstStrings(cPiste::StandardBassTuning, 4)
                                      : cPiste::StandardTuningOf(c.strings);
        track.SetStringCount(before);
    }
    track.Capo = c.capo;
    Put(AddBeat(*CurrentSong->CellAt(1, 1)), c.strings, c.fret);
    CurrentSong->ResetCursor();
    Config->FretBoard_DisplayMode = 1;
    Config->FretBoard_DisplayNom = 2;
    Config->FretBoard_DisplayManche = 1;
    Config->FretBoard_DisplaySens = c.orientation;

    TFFretBoard view;
    view.InitFretBoard();
    view.UpdateFretBoardBeat();
    view.RefreshFretBoard();
    view.show();
    QApplication::processEvents();
    const QImage shown = view.Img()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TFretGeometry& g = view.Model.Geometry;
    ASSERT_EQ(shown.size(), QSize(g.Width, g.Height)) << "the paint box holds the whole neck";
    ASSERT_EQ(shown, view.Model.Render(*CurrentSong));
    const QString artefacts = QStringLiteral(LB_BIN_DIR "/../test-artefacts");
    QDir().mkpath(artefacts);
    shown.save(artefacts + QStringLiteral("/fretboard-first-size-%1.png").arg(QLatin1String(c.name)));

    // The lowest string runs to the far end of the neck, below the frets.
    const int y = g.YOrigin + (c.strings - 1) * g.Spacing;
    const int end = c.orientation == 2 ? 1 : g.Width - 2;
    EXPECT_NE(shown.pixel(end, y), shown.pixel(end, y - 3)) << "the string at the far end";
    EXPECT_EQ(shown.pixel(end, y - 3), shown.pixel(end, g.Height - 1)) << "neck below the string";

    // The mark: red, centred on the string and its fret, inside the neck with neck below it.
    const std::vector<TFretMark> marks = view.Model.Marks(*CurrentSong);
    ASSERT_EQ(marks.size(), 1u);
    const TFretMark& m = marks[0];
    EXPECT_EQ(m.At.y(), y);
    ASSERT_FALSE(m.Name.isEmpty());
    const QRect mark = PixelBox(shown, QRect(m.At - QPoint(20, 12), QSize(41, 25)),
                                [](QRgb p) { return (p & 0xFFFFFF) == 0xFF0000; });
    ASSERT_FALSE(mark.isEmpty());
    const auto box = [](const QRect& r) {
        return testing::Message() << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    };
    EXPECT_EQ(m.At.y() - mark.top(), mark.bottom() - m.At.y()) << box(mark);
    EXPECT_EQ(m.At.x() - mark.left(), mark.right() - m.At.x()) << box(mark);
    EXPECT_EQ(mark.height(), 2 * g.MarkHalf + 1) << box(mark);
    EXPECT_LT(mark.bottom(), g.Height - 1) << "the neck shows below the mark " << box(mark);
    // Its name (light on the red) lies inside it.
    const QRect name = PixelBox(shown, mark, [](QRgb p) { return qGreen(p) > 100 && qBlue(p) > 100; });
    ASSERT_FALSE(name.isEmpty()) << m.Name.toStdString();
    EXPECT_TRUE(mark.adjusted(1, 1, -1, -1).contains(name)) << "name " << box(name) << " mark " << box(mark);
}

INSTANTIATE_TEST_SUITE_P(Table, FretBoardFirstSize, ::testing::Values(
    LowestStringCase{"FourStringBass", 4, false, 3, 1, 0},
    LowestStringCase{"Banjo_ShortFifthString", 5, true, 7, 1, 0},
    LowestStringCase{"SixStrings", 6, false, 3, 1, 0},
    LowestStringCase{"SevenStrings", 7, false, 3, 1, 0},
    LowestStringCase{"SevenStrings_Mirrored_Capo2", 7, false, 3, 2, 2}),
    [](const ::testing::TestParamInfo<LowestStringCase>& info) { return std::string(info.param.name); });

} // namespace
