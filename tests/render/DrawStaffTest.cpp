// The notation staff: noteheads, ledger lines, accidentals, dots, grace heads and cursor boxes
// of a beat; stems, beams and flags of beam groups; tuplet numbers and brackets.
#include "render/DrawStaff.h"
#include "settings/Notation.h"
#include "tests/render/DrawFixture.h"
#include "tests/render/DrumGraceCases.h"

using namespace drawtest;

namespace {

// Fixture for the staff-drawing routines. Each Draw helper builds a drawing context for bar 1 over
// the shared recorder rec_, clears the recorder and then calls one routine, so the assertions that
// follow see only that routine's canvas calls.
class DrawStaff : public DrawFixture {
protected:
    // Height of a text in the music font at the given size with no style flags. Tests halve and
    // round it to find the offset that centres a glyph on a staff step.
    static int MusicHeight(int size, const QString& text) { return Height(MusicFontFace, size, 0, text); }
    // Keeps only the recorded texts in the music font, in the order they were drawn. This
    // separates noteheads, flags, accidentals and grace heads from any other text on the canvas.
    std::vector<CanvasCall> MusicTexts() const
    {
        std::vector<CanvasCall> out;
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Text))
            if (c.Font.Name == MusicFontFace)
                out.push_back(c);
        return out;
    }
    // A ledger line is recognised as any recorded line whose second point lies exactly 13 px right
    // of its first. Only the left end's y is kept, so callers compare the result against
    // StaffStepY values.
    std::vector<int> LedgerYs() const
    {
        std::vector<int> ys;
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Line))
            if (c.Points[1].x() - c.Points[0].x() == 13)
                ys.push_back(c.Points[0].y());
        return ys;
    }
    // Draws the staff notes of beat n of bar 1 at x = 100.
    void DrawNotes(cAccord& beat)
    {
        // Clearing after the context is built leaves only the calls made by DrawStaffNotes in
        // rec_.
        auto ctx = Context(Cell(1), rec_);
        rec_.Clear();
        bardraw::DrawStaffNotes(*ctx, beat, 100);
    }
    void DrawStems()
    {
        auto ctx = Context(Cell(1), rec_);
        rec_.Clear();
        bardraw::DrawStaffStemsAndBeams(*ctx);
    }
    void DrawTuplets()
    {
        auto ctx = Context(Cell(1), rec_);
        // The tuplet test measures bracket ends against DrawnX, so every beat of the bar first
        // gets its DrawnX from the context's BeatX.
        for (cAccord* b = Cell(1).FirstBeat; b; b = b->Next)
            b->DrawnX = ctx->BeatX(*b);
        rec_.Clear();
        bardraw::DrawTupletMarks(*ctx);
    }
};

} // namespace

// Each case builds a fresh song with one note on string 2 at staff step 35. It expects exactly one
// music-font glyph at size 21 and no ledger lines, since step 35 lies inside the staff.
TEST_F(DrawStaff, NoteheadOfEachKindOfNote)
{
    struct Case {
        const char* name;
        int8_t duration;
        uint8_t type;
        int harmonic;
        int displaced;
        QString glyph;
        int dx;       // from x: -6 unless displaced
        int extraX;   // the whole head stands 2 px further left
    };
    const Case cases[] = {
        {"quarter", DurQuarter, NoteNormal, 0, 0, "B", -6, 0},
        {"eighth displaced", DurEighth, NoteNormal, 0, 1, "B", 0, 0},
        {"half", DurHalf, NoteNormal, 0, 0, "A", -6, 0},
        {"whole", DurWhole, NoteNormal, 0, 0, "=", -6, -2},
        {"dead", DurHalf, NoteDead, 0, 0, "C", -6, 0},
        {"harmonic", DurWhole, NoteNormal, 1, 0, "U", -6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& a = Beat(Cell(1), c.duration, {{2, 1}});
        a.Note(2)->Type = c.type;
        if (c.harmonic)
            a.Note(2)->EnsureEffects().Harmonic = uint8_t(c.harmonic);
        SetStaff(a, {{35, 2, 0, c.displaced}});
        CursorAway();
        DrawNotes(a);
        const auto texts = MusicTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text, c.glyph);
        EXPECT_EQ(texts[0].Font.Size, 21);
        const int y = StaffStepY(35);
        // Worked x values: a plain quarter lands at 100 - 6 = 94, a displaced eighth at 100 and a
        // whole note at 100 - 6 - 2 = 92. The y puts the glyph's top half its rounded height above
        // the step's y, plus 1.
        EXPECT_EQ(texts[0].Points[0], QPoint(100 + c.dx + c.extraX, y - Round(MusicHeight(21, c.glyph) / 2.0) + 1));
        EXPECT_TRUE(LedgerYs().empty());
    }
}

TEST_F(DrawStaff, LedgerLinesReachTheNotesAndTheStaffCursor)
{
    struct Case {
        const char* name;
        std::vector<int> positions;
        int cursorStep;   // 0: cursor elsewhere
        bool playing;
        std::vector<int> ledgerSteps;
    };
    // Worked cases: step 24 below the staff needs lines at every even step from 28 down to it (28,
    // 26, 24). An odd step such as 25 stops at 26, and an odd step above such as 43 stops at 42. A
    // staff cursor at step 21 extends the lines to 22, but during playback no cursor lines are
    // drawn, and note 33 needs none.
    const Case cases[] = {
        {"inside the staff", {31, 35}, 0, false, {}},
        {"below", {24}, 0, false, {28, 26, 24}},
        {"odd below", {25, 33}, 0, false, {28, 26}},
        {"above", {41, 44}, 0, false, {40, 42, 44}},
        {"both sides", {27, 43}, 0, false, {28, 40, 42}},
        {"cursor far below", {33}, 21, false, {28, 26, 24, 22}},
        {"cursor while playing", {33}, 21, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& a = Beat(Cell(1), DurQuarter, {{1, 0}, {2, 0}});
        // The staff records are written by hand rather than computed, so each case controls the
        // drawn steps exactly. Each record gets its own string, 1 upward.
        cStaffRecords& r = a.EnsureStaff();
        r.Count = int(c.positions.size());
        for (size_t i = 0; i < c.positions.size(); ++i) {
            r.Notes[i] = TNotePortee();
            r.Notes[i].StaffPosition = c.positions[i];
            r.Notes[i].String = int(i) + 1;
            r.Notes[i].GraceStaffPosition = -1;
        }
        if (c.cursorStep) {
            // A negative string number puts the cursor on a staff step instead of a string: -21
            // means step 21.
            CursorAt(1, 1, -c.cursorStep);
        } else {
            CursorAway();
        }
        // IsPlaying is switched back off right after drawing because midi_ is fixture state that
        // the next cases share.
        midi_.IsPlaying = c.playing;
        DrawNotes(a);
        midi_.IsPlaying = false;
        std::vector<int> expected;
        for (int step : c.ledgerSteps)
            expected.push_back(StaffStepY(step));
        std::vector<int> ys = LedgerYs();
        // Both lists are sorted because the order in which lines above and below the staff are
        // drawn is not under test.
        std::sort(ys.begin(), ys.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ys, expected);
        for (const CanvasCall& l : rec_.CallsOf(CanvasOp::Line)) {
            // Every ledger line starts at x 91, 9 px left of the beat's x of 100. With the 13 px
            // length that LedgerYs requires, it ends at 104.
            EXPECT_EQ(l.Points[0].x(), 91);
            EXPECT_EQ(l.Pen.Color, WinColorToQColor(ScreenSettings.ColLines));
        }
    }
}

TEST_F(DrawStaff, StaffCursorBoxesAndAnEmptyBeatUnderTheStaffCursor)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurQuarter, {{2, 1}});
    cAccord& empty = Beat(Cell(1), DurQuarter);
    SetStaff(a, {{33, 2}});
    // The tablature cursor on a note: a silver box at its head.
    CursorAt(1, 1, 2);
    DrawNotes(a);
    const int y = StaffStepY(33);
    ASSERT_EQ(rec_.CallsOf(CanvasOp::Rectangle).size(), 1u);
    // The box spans x 92 to 103 around the beat's x of 100, and runs from 2 px above to 4 px below
    // the note's step.
    EXPECT_EQ(rec_.CallsOf(CanvasOp::Rectangle)[0].Rect(), (CanvasRect{92, y - 2, 103, y + 4}));
    EXPECT_EQ(rec_.CallsOf(CanvasOp::Rectangle)[0].Brush.Color, QColor(192, 192, 192));

    // The staff cursor on an empty beat: a yellow box at its step and ledger lines down to it.
    CursorAt(1, 2, -26);
    DrawNotes(empty);
    ASSERT_EQ(rec_.CallsOf(CanvasOp::Rectangle).size(), 1u);
    EXPECT_EQ(rec_.CallsOf(CanvasOp::Rectangle)[0].Rect(), (CanvasRect{92, StaffStepY(26) - 2, 103, StaffStepY(26) + 4}));
    EXPECT_EQ(rec_.CallsOf(CanvasOp::Rectangle)[0].Brush.Color, QColor(255, 255, 0));
    // Step 26 gets the same ledger lines a note there would get: 28 and 26.
    EXPECT_EQ(LedgerYs().size(), 2u);

    // While exporting, no cursor box is drawn at all. Exporting is reset afterwards because main_
    // is shared fixture state.
    main_.Exporting = true;
    DrawNotes(empty);
    EXPECT_TRUE(rec_.CallsOf(CanvasOp::Rectangle).empty());
    main_.Exporting = false;
}

TEST_F(DrawStaff, AccidentalsDotsAndGraceHeads)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurQuarter, {{1, 1}, {2, 1}, {3, 1}});
    modeltest::SetDuration(a, DurQuarter, true);
    a.Note(3)->Type = NoteDead;
    // The dead note on string 3 sits at step 30. The note on string 2 at step 33 carries a grace
    // head at step 31. The note on string 1 at step 34 is displaced, which moves its accidental
    // and its dot 6 px right along with its head.
    SetStaff(a, {{30, 3, 1}, {33, 2, 2, 0, 31}, {34, 1, 3, 1}});
    CursorAway();
    DrawNotes(a);
    std::vector<std::pair<QString, QPoint>> accidentals;
    std::vector<QPoint> graces;
    // Glyphs are sorted by font size alone: 19 for accidentals and 28 for grace heads. Noteheads,
    // at 21, fall into neither list.
    for (const CanvasCall& t : MusicTexts()) {
        if (t.Font.Size == 19)
            accidentals.emplace_back(t.Text, t.Points[0]);
        if (t.Font.Size == 28)
            graces.push_back(t.Points[0]);
    }
    // The dead note's sharp is not drawn.
    ASSERT_EQ(accidentals.size(), 2u);
    // An accidental stands 6 px left of its head: 88 for the head at 94, and 94 for the displaced
    // head at 100.
    EXPECT_EQ(accidentals[0], std::make_pair(QStringLiteral("E"), QPoint(100 - 6 - 6, StaffStepY(33) - Round(MusicHeight(19, QStringLiteral("E")) / 2.0) + 1)));
    EXPECT_EQ(accidentals[1], std::make_pair(QStringLiteral("F"), QPoint(100 - 6, StaffStepY(34) - Round(MusicHeight(19, QStringLiteral("F")) / 2.0) + 1)));
    ASSERT_EQ(graces.size(), 1u);
    // The grace head stands 8 px left of the main head, at 86. Unlike the other glyphs, it is
    // centred without the extra pixel.
    EXPECT_EQ(graces[0], QPoint(100 - 6 - 8, StaffStepY(31) - Round(MusicHeight(28, QStringLiteral("G")) / 2.0)));
    // Dots: beside the head, above the line for a note on a line, in the space otherwise.
    std::vector<CanvasRect> dots;
    for (const CanvasCall& r : rec_.CallsOf(CanvasOp::Rectangle))
        dots.push_back(r.Rect());
    const int y30 = StaffStepY(30), y33 = StaffStepY(33), y34 = StaffStepY(34);
    // Dots are 2 px square and 8 px right of their head. The even steps 30 and 34 are treated as
    // lines and get the raised dot, 4 to 2 px above the step. The odd step 33 is treated as a
    // space, and its dot starts at the step's y.
    EXPECT_EQ(dots, (std::vector<CanvasRect>{{100 - 6 + 8, y30 - 4, 100 - 6 + 10, y30 - 2},
                                             {100 - 6 + 8, y33, 100 - 6 + 10, y33 + 2},
                                             {100 + 8, y34 - 4, 100 + 10, y34 - 2}}));
}

TEST_F(DrawStaff, BassTracksAreWrittenAnOctaveUpAndDrumsWithTheirOwnHeads)
{
    MakeSong(1, 4);
    cPiste& bass = *Song().TrackAt(1);
    // With this four-string tuning, the record's step 20 is drawn 12 steps higher, at step 32.
    bass.Tuning = {43, 38, 33, 28, -1, -1, -1};
    cAccord& a = Beat(Cell(1), DurQuarter, {{4, 3}});
    SetStaff(a, {{20, 4}});
    CursorAway();
    DrawNotes(a);
    ASSERT_EQ(MusicTexts().size(), 1u);
    EXPECT_EQ(MusicTexts()[0].Points[0].y(), StaffStepY(32) - Round(MusicHeight(21, QStringLiteral("B")) / 2.0) + 1);

    // Drums: the drum map's heads; tie notes are left out.
    CurrentSong = std::make_unique<cPartition>();
    cPiste& drums = MakeSong(1);
    drums.Percussion = true;
    drums.Tuning = {0, 0, 0, 0, 0, 0, -1};
    // The tie note on string 3 (step 30) is left out. The three remaining heads come out in record
    // order: strings 4, 2 and 1.
    cAccord& d = Beat(Cell(1), DurQuarter, {{1, 42}, {2, 46}, {3, 38}, {4, 99}});
    d.Note(3)->Type = NoteTie;
    SetStaff(d, {{27, 4}, {30, 3}, {34, 2}, {38, 1}});
    DrawNotes(d);
    std::vector<QString> heads;
    for (const CanvasCall& t : MusicTexts())
        heads.push_back(t.Text);
    EXPECT_EQ(heads, (std::vector<QString>{DrumNoteheadGlyph(99, 0), DrumNoteheadGlyph(46, 0),
                                           DrumNoteheadGlyph(42, 0)}));
    for (const CanvasCall& t : MusicTexts()) {
        // A head drawn as "a" uses size 20 and sits 1 px further left and 2 px higher than a plain
        // head would, since it is offset by -1 instead of +1.
        if (t.Text == QStringLiteral("a")) {
            EXPECT_EQ(t.Font.Size, 20);
            EXPECT_EQ(t.Points[0], QPoint(100 - 6 - 1, StaffStepY(34) - Round(MusicHeight(20, QStringLiteral("a")) / 2.0) - 1));
        }
        if (t.Text == QStringLiteral(".")) {
            // A "." head keeps the plain x of 94.
            EXPECT_EQ(t.Points[0].x(), 100 - 6);
        }
    }
}

// A bar of a drum track drawn whole, its staff records computed as the bar drawing does: each
// grace head stands at the place of its own drum, just left of its note's head.
TEST_F(DrawStaff, DrumGraceHeadsStandAtTheirDrumBesideTheirNote)
{
    cPiste& drums = MakeSong(1);
    drums.Percussion = true;
    drums.Tuning = {0, 0, 0, 0, 0, 0, -1};
    const auto& cases = kDrumGraceCases;
    for (const DrumGraceCase& c : cases) {
        // Each table case adds one beat with one note on string 1, taking its key and grace key
        // from the table. This lets heads and grace heads, recorded in beat order, pair up with
        // the cases by index.
        cAccord& a = Beat(Cell(1), DurQuarter, {{1, c.key}});
        a.Note(1)->EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
        a.Note(1)->Effects->GraceNote->Fret = uint8_t(c.graceKey);
    }
    Layout();
    CursorAway();
    Record(Cell(1));

    std::vector<CanvasCall> heads, graces;
    for (const CanvasCall& t : MusicTexts()) {
        // Heads are matched only as "B" or "_" at size 21, and grace heads only as "G" at size 28.
        // A key drawn with any other glyph would break the pairing by index.
        if (t.Font.Size == 28 && t.Text == QStringLiteral("G"))
            graces.push_back(t);
        else if (t.Font.Size == 21 && (t.Text == QStringLiteral("B") || t.Text == QStringLiteral("_")))
            heads.push_back(t);
    }
    ASSERT_EQ(heads.size(), std::size(cases));
    ASSERT_EQ(graces.size(), std::size(cases));
    const int graceHalf = Round(MusicHeight(28, QStringLiteral("G")) / 2.0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const DrumGraceCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const CanvasCall& head = heads[i];
        const CanvasCall& grace = graces[i];
        // A head's centre is its y plus half its rounded height, less 1, which reverses the offset
        // used when drawing notes. It must match the step that DrumKeyStaffPosition gives for the
        // key.
        EXPECT_EQ(head.Points[0].y() + Round(MusicHeight(21, head.Text) / 2.0) - 1, StaffStepY(DrumKeyStaffPosition(c.key, 0)));
        EXPECT_EQ(grace.Points[0].y() + graceHalf, StaffStepY(DrumKeyStaffPosition(c.graceKey, 0)));
        // Left of its own note's head, after the head of the beat before.
        EXPECT_GT(head.Points[0].x(), grace.Points[0].x());
        EXPECT_LE(head.Points[0].x() - grace.Points[0].x(), 10);
        if (i > 0) {
            EXPECT_GT(grace.Points[0].x(), heads[i - 1].Points[0].x());
        }
    }
}

TEST_F(DrawStaff, BeamedEighthsShareStemsUpToTheirHighestNote)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurEighth, {{2, 1}});
    cAccord& b = Beat(Cell(1), DurEighth, {{1, 3}});
    Beat(Cell(1), DurHalf, {{1, 0}});
    Beat(Cell(1), DurQuarter, {{1, 0}});
    SetStaff(a, {{33, 2}});
    SetStaff(b, {{36, 1}});
    SetStaff(*b.Next, {{35, 1}});
    SetStaff(*b.Next->Next, {{35, 1}});
    // a (step 33) opens a group with BeamCount 1 and BeamSide 2. b (step 36) closes it with
    // BeamCount 0 and BeamSide 1. The half and the quarter after them stand alone.
    a.BeamCount = 1;
    a.BeamSide = 2;
    b.BeamCount = 0;
    b.BeamSide = 1;
    Layout();
    CursorAway();
    DrawStems();
    auto ctx = Context(Cell(1), rec_);
    const int xa = ctx->BeatX(a), xb = ctx->BeatX(b);
    // se is the y of the group's highest note, step 36. Both stems reach 22 px above it, so the
    // lower note's stem is the longer one.
    const int se = StaffStepY(36);
    EXPECT_TRUE(HasLine(QPoint(xa, StaffStepY(33)), QPoint(xa, se - 22)));
    EXPECT_TRUE(HasLine(QPoint(xb, StaffStepY(36)), QPoint(xb, se - 22)));
    // The two beam lines lie 21 and 20 px above se and run one pixel past b's stem.
    EXPECT_TRUE(HasLine(QPoint(xa, se - 21), QPoint(xb + 1, se - 21)));
    EXPECT_TRUE(HasLine(QPoint(xa, se - 20), QPoint(xb + 1, se - 20)));
    // Stubs: the first toward the second, the last back toward the first.
    EXPECT_TRUE(HasRect(CanvasOp::Rectangle, {xa, se - 21, xa + 6, se - 19}));
    EXPECT_TRUE(HasRect(CanvasOp::Rectangle, {xb - 6, se - 21, xb, se - 19}));
    // Stem direction and end are stored on the beats. The tuplet test below sets these same fields
    // by hand before drawing tuplet marks.
    EXPECT_EQ(a.StemDirection, 1);
    EXPECT_EQ(b.StemEnd, se - 22);
    // The half and the quarter each make a group of one with their own stem and no flag.
    const int xh = ctx->BeatX(*b.Next);
    EXPECT_TRUE(HasLine(QPoint(xh, StaffStepY(35)), QPoint(xh, StaffStepY(35) - 22)));
    // No music-font text is drawn at all: the beamed eighths get no flag, and neither do the half
    // and the quarter.
    EXPECT_TRUE(MusicTexts().empty());
}

TEST_F(DrawStaff, LoneEighthGetsAFlagAndAHeldUpperNoteTurnsTheStemsDown)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurEighth, {{1, 0}, {3, 0}});
    a.BeamCount = 0;
    a.BeamSide = 2;
    SetStaff(a, {{31, 3}, {35, 1}});
    Layout();
    CursorAway();
    DrawStems();
    auto ctx = Context(Cell(1), rec_);
    const int x = ctx->BeatX(a);
    int se = StaffStepY(35);
    const auto flags = MusicTexts();
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].Text, QStringLiteral("H"));
    // The flag hangs at the stem's x. Its centre is 3 px above the point 21 px above se.
    EXPECT_EQ(flags[0].Points[0], QPoint(x, se - 21 - 3 - Round(MusicHeight(21, QStringLiteral("H")) / 2.0)));

    // The upper note held for a half: stems down from the lowest note, and the held note gets
    // its own upward stem at the beat's x.
    a.Note(1)->OwnDuration = true;
    a.Note(1)->Duration = DurHalf;
    a.Note(1)->Ticks = 960;
    DrawStems();
    // With the stem pointing down, se now comes from the lowest note.
    se = StaffStepY(a.MinStaffPosition());
    EXPECT_EQ(a.StemDirection, 2);
    // The down stem runs at x - 6, from 4 px below the top note's step to 26 px below the lowest
    // note.
    EXPECT_TRUE(HasLine(QPoint(x - 6, StaffStepY(a.MaxStaffPosition()) + 4), QPoint(x - 6, se + 26)));
    EXPECT_TRUE(HasLine(QPoint(x, StaffStepY(35) + 1), QPoint(x, StaffStepY(35) - 23)));
    const auto down = MusicTexts();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].Text, QStringLiteral("L"));
    // The mirrored flag is centred 24 px below se at x - 6.
    EXPECT_EQ(down[0].Points[0], QPoint(x - 6, se + 21 + 3 - Round(MusicHeight(21, QStringLiteral("L")) / 2.0)));
}

TEST_F(DrawStaff, PercussionStemsStartThreePixelsHigher)
{
    for (bool percussion : {false, true}) {
        SCOPED_TRACE(percussion);
        CurrentSong = std::make_unique<cPartition>();
        cPiste& track = MakeSong(1);
        track.Percussion = percussion;
        cAccord& a = Beat(Cell(1), DurQuarter, {{1, 38}, {2, 42}});
        SetStaff(a, {{30, 1}, {38, 2}});
        Layout();
        CursorAway();
        DrawStems();
        const int x = Context(Cell(1), rec_)->BeatX(a);
        // The same two notes are drawn once as a melodic track and once as percussion. Only the
        // stem's lower end moves, 3 px up for percussion, while its upper end stays 22 px above
        // the top note.
        EXPECT_TRUE(HasLine(QPoint(x, StaffStepY(30) - (percussion ? 3 : 0)), QPoint(x, StaffStepY(38) - 22)));
    }
}

TEST_F(DrawStaff, WholeNotesHaveNoStemAndALoneHeldNoteNoSecondStem)
{
    MakeSong(2);
    cAccord& w = Beat(Cell(1), DurWhole, {{1, 0}});
    SetStaff(w, {{36, 1}});
    Layout();
    CursorAway();
    DrawStems();
    EXPECT_TRUE(rec_.CallsOf(CanvasOp::Line).empty());
    // With no stem drawn, StemEnd is left at the note's own step y.
    EXPECT_EQ(w.StemEnd, StaffStepY(36));

    cAccord& q = Beat(Cell(1), DurQuarter, {{1, 0}});
    q.Note(1)->Ticks = 960;   // held beyond its beat
    SetStaff(q, {{33, 1}});
    // Both beats are reset to close their own group, so each is drawn alone.
    w.BeamCount = 0;
    q.BeamCount = 0;
    Layout();
    DrawStems();
    auto ctx = Context(Cell(1), rec_);
    const int x = ctx->BeatX(q);
    // Its one stem only (a single beat with a single note).
    int lines = 0;
    // Lines at x or at x - 6 are counted, covering both the up-stem and the down-stem position. A
    // second stem on either side would raise the count above 1.
    for (const CanvasCall& l : rec_.CallsOf(CanvasOp::Line))
        if (l.Points[0].x() == x || l.Points[0].x() == x - 6)
            ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(DrawStaff, TripletBracketsAndLoneTupletNumbers)
{
    const TParamEcran& p = ScreenSettings;
    // r is the rhythm line under the tablature. Tuplet numbers and brackets are drawn there and
    // again at the stem ends.
    const int r = p.TabRhythmY;
    {
        SCOPED_TRACE("three triplet eighths");
        MakeSong(1);
        for (int i = 0; i < 3; ++i)
            modeltest::SetDuration(Beat(Cell(1), DurEighth, {{1, 0}}), DurEighth, false, 3);
        Beat(Cell(1), DurHalf, {{1, 0}});
        Beat(Cell(1), DurQuarter, {{1, 0}});
        Layout();
        CursorAway();
        // Stem direction and end are set by hand so that the marks don't depend on stem drawing:
        // stems up, ending at y 250.
        for (cAccord* b = Cell(1).FirstBeat; b; b = b->Next) {
            b->StemDirection = 1;
            b->StemEnd = 250;
        }
        DrawTuplets();
        const cAccord& first = *Cell(1).FirstBeat;
        const cAccord& third = *first.Next->Next;
        EXPECT_TRUE(first.InTuplet);
        EXPECT_EQ(third.TupletIndex, 3);
        EXPECT_EQ(third.TupletSize, 3);
        EXPECT_FALSE(third.Next->InTuplet);
        const int x1 = first.DrawnX, x2 = third.DrawnX;
        const auto brackets = rec_.CallsOf(CanvasOp::Polyline);
        ASSERT_EQ(brackets.size(), 2u);
        // The tablature bracket drops from 3 px below r to r + 6 and rises again, 1 px left of
        // each end beat. The staff bracket rises from the stem end at 250 to 244, sitting 3 and 2
        // px above StemEnd at its two ends.
        EXPECT_EQ(brackets[0].Points, (std::vector<QPoint>{{x1 - 1, r + 3}, {x1 - 1, r + 6}, {x2 - 1, r + 6}, {x2 - 1, r + 2}}));
        EXPECT_EQ(brackets[1].Points, (std::vector<QPoint>{{x1, 247}, {x1, 244}, {x2, 244}, {x2, 248}}));
        // A complete group writes " 3 " with padding spaces and a solid brush. It is centred
        // between the first and third beats, shifted 2 px left, and at the stem end its top is 10
        // px above StemEnd (240).
        const auto texts = TextCalls(QStringLiteral(" 3 "));
        ASSERT_EQ(texts.size(), 2u);
        const int w = Width(QStringLiteral("Small Fonts"), 6, 0, QStringLiteral(" 3 "));
        const int xm = Round((x1 + x2) / 2.0);
        EXPECT_EQ(texts[0].Points[0], QPoint(xm - Round(w / 2.0) - 2, r + 1));
        EXPECT_EQ(texts[0].Brush.Style, BrushStyle::Solid);
        EXPECT_EQ(texts[1].Points[0], QPoint(xm - Round(w / 2.0) - 2, 240));
        EXPECT_TRUE(TextCalls(QStringLiteral("3")).empty());
    }
    {
        SCOPED_TRACE("two triplet eighths and a quarter");
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        for (int i = 0; i < 2; ++i)
            modeltest::SetDuration(Beat(Cell(1), DurEighth, {{1, 0}}), DurEighth, false, 3);
        Beat(Cell(1), DurQuarter, {{1, 0}});
        Layout();
        CursorAway();
        for (cAccord* b = Cell(1).FirstBeat; b; b = b->Next) {
            b->StemDirection = 2;
            b->StemEnd = 300;
        }
        DrawTuplets();
        // Two triplet eighths and a quarter don't complete a group. There is no bracket, and each
        // of the two triplet beats gets a bare "3" twice.
        EXPECT_TRUE(rec_.CallsOf(CanvasOp::Polyline).empty());
        const auto lone = TextCalls(QStringLiteral("3"));
        ASSERT_EQ(lone.size(), 4u);   // under the tablature and at the stem end, for each beat
        const int w = Width(QStringLiteral("Small Fonts"), 6, 0, QStringLiteral("3"));
        const int x = Cell(1).FirstBeat->DrawnX;
        EXPECT_EQ(lone[0].Points[0], QPoint(x - Round(w / 2.0) - 1, r + 1));
        // With stems down, the staff number's top sits at StemEnd (300) and it is shifted 7 px
        // left of centre, against 1 px on the tablature.
        EXPECT_EQ(lone[1].Points[0], QPoint(x - Round(w / 2.0) - 7, 300));
    }
    {
        SCOPED_TRACE("five quintuplet sixteenths never add up to a plain note value with a triplet");
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        for (int i = 0; i < 2; ++i)
            modeltest::SetDuration(Beat(Cell(1), DurSixteenth, {{1, 0}}), DurSixteenth, false, 5);
        // With the notation view off, each quintuplet beat gets just one "5". The view is switched
        // back on because view_ is shared fixture state.
        view_.Notation = false;
        Layout();
        CursorAway();
        DrawTuplets();
        EXPECT_TRUE(rec_.CallsOf(CanvasOp::Polyline).empty());
        EXPECT_EQ(TextCalls(QStringLiteral("5")).size(), 2u);
        view_.Notation = true;
    }
}
