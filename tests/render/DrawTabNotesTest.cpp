// Notes on the tablature: fret texts, the cursor box, the dynamic grey, let-ring dots, ties,
// rhythm stems, flags and beams under the tablature, and rests.
#include "render/DrawTabNotes.h"
#include "tests/render/DrawFixture.h"

#include <cfenv>

using namespace drawtest;

namespace {

// Fill colours of the cursor box: yellow for the tablature cursor on a string, silver when the
// staff cursor is on the note.
const QColor Yellow(255, 255, 0);
const QColor Silver(192, 192, 192);

class DrawTabNotes : public DrawFixture {
protected:
    // Fret texts are measured in Arial 8, bold by default; ghost notes and the L of a tie pass
    // false.
    static int NoteWidth(const QString& text, bool bold = true)
    {
        return Width(QStringLiteral("Arial"), 8, bold ? FontBold : 0u, text);
    }
    static int NoteHeight(const QString& text, bool bold = true)
    {
        return Height(QStringLiteral("Arial"), 8, bold ? FontBold : 0u, text);
    }
    // Rectangles drawn, as rectangles.
    std::vector<CanvasRect> Rects() const
    {
        std::vector<CanvasRect> out;
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Rectangle))
            out.push_back(c.Rect());
        return out;
    }
    // Exact match against every recorded rectangle.
    bool HasRectangle(const CanvasRect& r) const
    {
        for (const CanvasRect& x : Rects())
            if (x == r)
                return true;
        return false;
    }
};

} // namespace

TEST_F(DrawTabNotes, FretTextOfEachKindOfNoteIsCentredOnItsString)
{
    struct Case {
        uint8_t type;
        int fret;
        bool ghost;
        QString text;
        bool bold;
    };
    // Plain frets are bold and a dead note shows x. A ghost note is wrapped in parentheses and is
    // not bold.
    const Case cases[] = {
        {NoteNormal, 5, false, "5", true},    {NoteNormal, 12, false, "12", true},
        {NoteDead, 0, false, "x", true},      {NoteNormal, 7, true, "(7)", false},
        {NoteDead, 0, true, "(x)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& beat = Beat(Cell(1), DurWhole, {{3, c.fret}});
        beat.Note(3)->Type = c.type;
        beat.Note(3)->Ghost = c.ghost;
        Layout();
        CursorAway();
        Record(Cell(1));
        const auto texts = TextCalls(c.text);
        ASSERT_EQ(texts.size(), 1u);
        const int x = beat.DrawnX;
        // String 3 lies 20 px below TabTop, because strings are 10 px apart.
        const int y = ScreenSettings.TabTop + 20;
        const int w = NoteWidth(c.text, c.bold);
        const int h = NoteHeight(c.text, c.bold);
        // The text is centred on x and on the string: half its width left and half its height up,
        // each rounded, with 1 px added to y. For a width of 14 at x 150, it starts at 143.
        EXPECT_EQ(texts[0].Points[0], QPoint(Round(x - w / 2.0), Round(y - h / 2.0) + 1));
        EXPECT_EQ((texts[0].Font.Style & FontBold) != 0, c.bold);
        // The clear brush paints only the glyphs. The background behind them is erased separately,
        // with lines drawn in the background colour.
        EXPECT_EQ(texts[0].Brush.Style, BrushStyle::Clear);
        // The string line and the rhythm stem are erased behind the text.
        const QColor back = WinColorToQColor(ScreenSettings.ColBackG);
        bool erased = false, gap = false;
        for (const CanvasCall& l : rec_.CallsOf(CanvasOp::Line)) {
            if (l.Pen.Color != back)
                continue;
            // The string is erased from 2 px left of the text to 1 px right of it.
            if (l.Points[0] == QPoint(Round(x - w / 2.0) - 2, y) && l.Points[1] == QPoint(Round(x + w / 2.0) + 1, y))
                erased = true;
            // The rhythm stem is broken at x - 1, from 5 px above the string to 7 px below it.
            if (l.Points[0] == QPoint(x - 1, y - 5) && l.Points[1] == QPoint(x - 1, y + 7))
                gap = true;
        }
        EXPECT_TRUE(erased);
        EXPECT_TRUE(gap);
    }
}

TEST_F(DrawTabNotes, CursorBoxColourShowsWhereTheCursorIsAndAPendingDigit)
{
    MakeSong(1);
    cAccord& beat = Beat(Cell(1), DurWhole, {{2, 3}});
    Layout();
    struct Case {
        int string;
        bool staff;
        bool pending;
        QColor fill;
    };
    const QColor back = WinColorToQColor(ScreenSettings.ColBackG);
    // With the cursor on the note's string the box is yellow. A pending second digit turns it to
    // the background colour. The staff cursor on the note makes it silver. On the empty string 5
    // the box is yellow, around two spaces.
    const Case cases[] = {{2, false, false, Yellow}, {2, false, true, back}, {2, true, false, Silver},
                          {5, false, false, Yellow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "string " << c.string << " staff " << c.staff);
        CursorAt(1, 1, c.string);
        if (c.staff) {
            // Step 35 and a pointer to the note mark the cursor as the staff cursor on this note.
            Song().Cursor.StringNo = -35;
            Song().Cursor.Note = beat.Note(c.string);
        }
        Song().PendingSecondDigit = c.pending;
        Record(Cell(1));
        // An empty string is measured as two spaces, so the box still has a width.
        const QString text = c.string == 2 ? QStringLiteral("3") : QStringLiteral("  ");
        const int x = beat.DrawnX;
        const int y = ScreenSettings.TabTop + 10 * (c.string - 1);
        const int w = NoteWidth(text);
        const int h = NoteHeight(text);
        bool found = false;
        for (const CanvasCall& r : rec_.CallsOf(CanvasOp::Rectangle))
            if (r.Rect() == CanvasRect{Round(x - w / 2.0) - 2, Round(y - h / 2.0) + 2, Round(x + w / 2.0) + 1, Round(y + h / 2.0)}) {
                found = true;
                EXPECT_EQ(r.Brush.Color, c.fill);
                EXPECT_EQ(r.Pen.Color, QColor(0, 0, 0));
            }
        EXPECT_TRUE(found);
    }
    // Reset so that later drawing isn't coloured as a pending digit.
    Song().PendingSecondDigit = false;

    // Under the cursor's note the stem gap starts 3 px lower on the string below.
    CursorAt(1, 1, 2);
    // A note on string 3 now sits directly below the cursor's note on string 2.
    modeltest::PutNote(beat, 3, 9);
    Record(Cell(1));
    const int x = beat.DrawnX;
    const int y3 = ScreenSettings.TabTop + 20;
    EXPECT_TRUE(HasLine(QPoint(x - 1, y3 - 2), QPoint(x - 1, y3 + 7)));
}

TEST_F(DrawTabNotes, DynamicGreyLevels)
{
    const int levels[9] = {243, 243, 239, 219, 191, 155, 112, 60, 0};
    for (int d = 0; d <= 8; ++d)
        EXPECT_EQ(bardraw::DynamicGreyLevel(d), levels[d]) << d;
    EXPECT_EQ(bardraw::DynamicGreyLevel(12), 0);
}

TEST_F(DrawTabNotes, ShownDynamicsReplaceTheBadBarColourButNotThePlayedBeatsRed)
{
    Config->ShowDynamic = true;
    MakeSong(1);
    cAccord& soft = Beat(Cell(1), DurQuarter, {{1, 3}});
    cAccord& loud = Beat(Cell(1), DurQuarter, {{1, 9}});
    soft.Note(1)->Dynamic = 2;
    loud.Note(1)->Dynamic = 7;
    Layout();
    CursorAway();   // the cell is flagged: two quarters in 4/4
    Record(Cell(1));
    // Dynamics 2 and 7 give greys of 239 and 60 on all three channels, instead of the bad-bar
    // colour the cell would otherwise take.
    EXPECT_EQ(TextCalls(QStringLiteral("3")).front().Font.Color, QColor(239, 239, 239));
    EXPECT_EQ(TextCalls(QStringLiteral("9")).front().Font.Color, QColor(60, 60, 60));

    // While playing with note-following colour on, the beat under the cursor (beat 2) turns red
    // over its grey. The other beat keeps its dynamic grey.
    Config->NoteFollowingColor = true;
    midi_.IsPlaying = true;
    CursorAt(1, 2, 1);
    Record(Cell(1));
    EXPECT_EQ(TextCalls(QStringLiteral("9")).front().Font.Color, QColor(255, 0, 0));
    EXPECT_EQ(TextCalls(QStringLiteral("3")).front().Font.Color, QColor(239, 239, 239));
    midi_.IsPlaying = false;
}

TEST_F(DrawTabNotes, LetRingDotsFollowTheNumberWhenShown)
{
    MakeSong(1);
    cAccord& beat = Beat(Cell(1), DurWhole, {{1, 5}});
    beat.Note(1)->EnsureEffects().LetRing = true;
    beat.Note(2)->EnsureEffects().LetRing = true;   // no note: no dots
    Layout();
    CursorAway();
    Record(Cell(1));
    // With the dots hidden, only the number is drawn.
    EXPECT_EQ(TextCalls(QStringLiteral("5")).size(), 1u);
    Config->ShowLetRingNotes = true;
    Record(Cell(1));
    const auto texts = TextCalls(QStringLiteral("5.."));
    ASSERT_EQ(texts.size(), 1u);
    // Placed as the number alone would be.
    const int w = NoteWidth(QStringLiteral("5"));
    EXPECT_EQ(texts[0].Points[0].x(), Round(beat.DrawnX - w / 2.0));
    // The empty string 2 draws no dots, even though its LetRing is set.
    EXPECT_TRUE(TextCalls(QStringLiteral("  ..")).empty());
}

TEST_F(DrawTabNotes, TieWithoutAStruckNoteBeforeItShowsL)
{
    MakeSong(2);
    Beat(Cell(1), DurHalf, {{2, 4}});
    cAccord& dead = Beat(Cell(1), DurHalf, {{3, 0}});
    dead.Note(3)->Type = NoteDead;
    cAccord& ties = Beat(Cell(2), DurWhole, {{1, 0}, {2, 0}, {3, 0}});
    ties.Note(1)->Type = NoteTie;   // nothing before it on string 1
    ties.Note(2)->Type = NoteTie;   // the 4 of bar 1
    ties.Note(3)->Type = NoteTie;   // a dead note
    Layout();
    CursorAway();
    Record(Cell(1));
    Record(Cell(2));
    // Only two ties show an L: on string 1, with nothing struck before it, and on string 3, after
    // a dead note. The tie after the struck 4 does not.
    const auto ls = TextCalls(QStringLiteral("L"));
    ASSERT_EQ(ls.size(), 2u);
    // Each L is centred on its string like a fret number: string 1 at TabTop, string 3 at TabTop +
    // 20.
    EXPECT_EQ(ls[0].Points[0].y(), Round(ScreenSettings.TabTop - NoteHeight(QStringLiteral("L"), false) / 2.0) + 1);
    EXPECT_EQ(ls[1].Points[0].y(), Round(ScreenSettings.TabTop + 20 - NoteHeight(QStringLiteral("L"), false) / 2.0) + 1);
    EXPECT_EQ(ls[0].Font.Style & FontBold, 0u);
    // The tie to the 4 across the bar line: a text of two spaces and an arc under string 2.
    EXPECT_EQ(TextCalls(QStringLiteral("  ")).size(), 4u);   // strings 2, 4, 5 and 6
}

TEST_F(DrawTabNotes, GhostTieShowsEmptyParenthesesOnAnErasedString)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurHalf, {{2, 5}});
    cAccord& b = Beat(Cell(1), DurHalf, {{2, 0}});
    b.Note(2)->Type = NoteTie;
    b.Note(2)->Ghost = true;
    Layout(120);
    CursorAway();
    Record(Cell(1));
    const auto texts = TextCalls(QStringLiteral("(  )"));
    ASSERT_EQ(texts.size(), 1u);
    const int y = ScreenSettings.TabTop + 10;
    const int w = NoteWidth(QStringLiteral("(  )"), false);
    const int x = b.DrawnX;
    // The string is erased under "(  )" just as it is under a fret number.
    EXPECT_TRUE(HasLine(QPoint(Round(x - w / 2.0) - 2, y), QPoint(Round(x + w / 2.0) + 1, y)));
    // The arc still joins the 5 to the ghost tie, with its end rows 5 px below the string.
    EXPECT_TRUE(HasPixel(x - 1, y + 5));   // the arc's end
    EXPECT_TRUE(HasPixel(a.DrawnX + Round(NoteWidth(QStringLiteral("5")) / 2.0), y + 5));
}

TEST_F(DrawTabNotes, TieArcRunsUnderTheStringFromThePreviousNote)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurHalf, {{2, 5}});
    cAccord& b = Beat(Cell(1), DurHalf, {{2, 0}});
    b.Note(2)->Type = NoteTie;
    a.LayoutX = 0;
    Layout(120);
    CursorAway();
    Record(Cell(1));
    const int y = ScreenSettings.TabTop + 10;
    // The arc runs from the right edge of the previous fret text (its x plus half its width) to 1
    // px left of the tie's x.
    const int x1 = a.DrawnX + Round(NoteWidth(QStringLiteral("5")) / 2.0);
    const int x2 = b.DrawnX - 1;
    const double mid = (x1 + x2) / 2.0;
    const int half = Round((x2 - x1 + 1) / 2.0);
    for (int x = x1; x <= x2; ++x) {
        // r is the distance from the middle as a percentage of half the length. Rows go 5, 6, 7
        // and 8 px below the string from the ends inward, so the end pixels sit at row 5.
        const double r = std::abs(x - mid) / half * 100;
        const int dy = r >= 90 ? 5 : r >= 70 ? 6 : r >= 40 ? 7 : 8;
        EXPECT_TRUE(HasPixel(x, y + dy)) << x;
    }
    // Nothing is drawn past either end.
    EXPECT_FALSE(HasPixel(x1 - 1, y + 5));
    EXPECT_FALSE(HasPixel(x2 + 1, y + 5));

    // On the staff the arc bends upward over the note: the 5 on string 2 is written as the E
    // in the top space (step 37), and the tie takes the same place.
    ASSERT_EQ(a.StaffNoteCount(), 1);
    ASSERT_EQ(b.StaffNoteCount(), 1);
    EXPECT_EQ(a.StaffNote(1).StaffPosition, 37);
    EXPECT_EQ(b.StaffNote(1).StaffPosition, 37);
    // On the staff, the arc's base is 2 px below the step. It rises from 5 px above the base at
    // both ends to 8 px above it at the middle, between a.DrawnX + 1 and b.DrawnX - 2.
    const int ys = StaffStepY(37) + 2;
    const int sx1 = a.DrawnX + 1, sx2 = b.DrawnX - 2;
    EXPECT_TRUE(HasPixel(sx1, ys - 5));
    EXPECT_TRUE(HasPixel(Round((sx1 + sx2) / 2.0), ys - 8));
    EXPECT_TRUE(HasPixel(sx2, ys - 5));
}

TEST_F(DrawTabNotes, TieAfterATieTakesItsStaffPlaceFromTheStruckNote)
{
    // The F sharp of bar 1 (key of C, on the top line) is held through bar 2, whose key of
    // G flat spells the same pitch as a G flat one step higher: the ties' own staff records
    // differ from the struck note's.
    MakeSong(2);
    Song().BarAt(2)->Key = -6;
    cAccord& a = Beat(Cell(1), DurWhole, {{1, 2}});
    cAccord& b = Beat(Cell(2), DurQuarter, {{1, 0}});
    cAccord& c = Beat(Cell(2), DurQuarter, {{1, 0}});
    Beat(Cell(2), DurHalf, {{1, 0}});
    b.Note(1)->Type = NoteTie;
    c.Note(1)->Type = NoteTie;
    Layout(80);
    CursorAway();
    Record(Cell(1));
    Record(Cell(2));
    ASSERT_EQ(a.StaffNoteCount(), 1);
    ASSERT_EQ(b.StaffNoteCount(), 1);
    const int struck = a.StaffNote(1).StaffPosition;
    const int own = b.StaffNote(1).StaffPosition;
    ASSERT_EQ(struck, 38);
    // The struck note sits at step 38, and the ties' own records at step 39.
    ASSERT_EQ(own, 39);
    // The arc from b to c stands at the struck note's place, not at b's own.
    const int ys = StaffStepY(struck) + 2;
    EXPECT_TRUE(HasPixel(b.DrawnX + 1, ys - 5));
    EXPECT_TRUE(HasPixel(c.DrawnX - 2, ys - 5));
    // Nothing is drawn at b's own step.
    EXPECT_FALSE(HasPixel(b.DrawnX + 1, StaffStepY(own) + 2 - 5));
}

TEST_F(DrawTabNotes, TieBetweenNotesAtTheSameXDrawsAOnePixelArc)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurHalf, {{2, 5}});
    cAccord& b = Beat(Cell(1), DurHalf, {{2, 0}});
    b.Note(2)->Type = NoteTie;
    Layout();
    CursorAway();
    auto ctx = Context(Cell(1), rec_);
    const int tw = NoteWidth(QStringLiteral("5"));
    b.DrawnX = 200;
    // The arc's start, a.DrawnX + Round(tw / 2), works out to 199, which equals its end, b.DrawnX
    // - 1.
    a.DrawnX = b.DrawnX - 1 - Round(tw / 2.0);   // the arc starts and ends at one x
    TCurseur prev;
    prev.Cell = &Cell(1);
    prev.Beat = &a;
    prev.Note = a.Note(2);
    prev.StringNo = 2;
    view_.Notation = false;
    ctx->ShowNotation = false;
    rec_.Clear();
    bardraw::DrawTie(*ctx, b, prev, 80);
    // The single pixel sits 8 px below the string's y of 80, in the row reserved for the middle of
    // an arc.
    EXPECT_EQ(PixelPoints(), std::vector<QPoint>{QPoint(199, 88)});

    // The arc's arithmetic never divides by zero: with division by zero and invalid results
    // trapping, arcs of one and two pixels draw normally.
    rec_.Clear();
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    bardraw::DrawArcPixels(*ctx, 50, 50, 10, 1, Qt::black);
    // For two pixels the middle is x 60.5, so both pixels lie at 50 per cent. That falls in the 7
    // px row, above the base y of 10 because the direction is -1.
    bardraw::DrawArcPixels(*ctx, 60, 61, 10, -1, Qt::black);
    // Trapping is turned off again before the assertions, so later floating-point work in the run
    // doesn't trap.
    fedisableexcept(FE_DIVBYZERO | FE_INVALID);
    EXPECT_EQ(PixelPoints(), (std::vector<QPoint>{QPoint(50, 18), QPoint(60, 3), QPoint(61, 3)}));

    // A 21-pixel arc: its rows by distance from the middle, 90 and 70 and 40 per cent included
    // in the outer rows.
    rec_.Clear();
    bardraw::DrawArcPixels(*ctx, 0, 20, 0, 1, Qt::black);
    // The middle is x 10. Pixels 9, 7 and 4 px from it land in rows 5, 6 and 7, and those within 3
    // px stay at row 8.
    const int rows[21] = {5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 5};
    std::vector<QPoint> arc;
    for (int x = 0; x <= 20; ++x)
        arc.emplace_back(x, rows[x]);
    EXPECT_EQ(PixelPoints(), arc);

    // Both beats at the very same x: nothing to join, nothing drawn.
    a.DrawnX = b.DrawnX;
    rec_.Clear();
    bardraw::DrawTie(*ctx, b, prev, 80);
    EXPECT_TRUE(PixelPoints().empty());
}

TEST_F(DrawTabNotes, RhythmUnderTheTablature)
{
    const TParamEcran& p = ScreenSettings;
    const int e = p.EpCroches;
    struct Case {
        const char* name;
        int8_t duration;
        bool dotted;
        bool rest;
        int beamSide;
        int noteString;   // 0: no struck note
        int top;          // stem top, 0: no stem
        std::vector<CanvasRect> blocks;   // relative to x (left, right) and to the rhythm base (top, bottom)
    };
    const int r = p.TabRhythmY;
    // A whole has no stem and a half a short one from r - 7. A quarter's stem starts 7 px below
    // its note's string (string 3: TabTop + 27), or at TabBottom + 7 with no note. Each flag is an
    // e-tall block 5 px wide right of the stem, or from -6 to -1 when BeamSide is 1, and each
    // further flag sits e + 1 higher. A dot adds a narrow block 3 to 5 px right, one level above
    // the flags. A rest draws nothing here.
    const Case cases[] = {
        {"whole", DurWhole, false, false, 2, 1, 0, {}},
        {"half", DurHalf, false, false, 2, 1, r - 7, {}},
        {"quarter on string 3", DurQuarter, false, false, 2, 3, p.TabTop + 27, {}},
        {"quarter, no note", DurQuarter, false, false, 2, 0, p.TabBottom + 7, {}},
        {"eighth", DurEighth, false, false, 2, 1, p.TabTop + 7, {{0, -(e - 1), 5, 1}}},
        {"sixteenth leaning back", DurSixteenth, false, false, 1, 1, p.TabTop + 7,
         {{-6, -(e - 1), -1, 1}, {-6, -(e + 1) - (e - 1), -1, -(e + 1) + 1}}},
        {"dotted quarter", DurQuarter, true, false, 2, 1, p.TabTop + 7, {{3, -(e - 1), 5, 1}}},
        {"dotted eighth", DurEighth, true, false, 2, 1, p.TabTop + 7,
         {{0, -(e - 1), 5, 1}, {3, -(e + 1) - (e - 1), 5, -(e + 1) + 1}}},
        {"eighth rest", DurEighth, false, true, 2, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& beat = Beat(Cell(1), DurQuarter);
        if (c.noteString > 0)
            modeltest::PutNote(beat, c.noteString, 1);
        modeltest::SetDuration(beat, c.duration, c.dotted);
        if (c.rest)
            beat.Status = BeatRest;
        beat.BeamCount = 0;
        beat.BeamSide = c.beamSide;
        Layout();
        CursorAt(1, 1, 1);
        auto ctx = Context(Cell(1), rec_);
        // A fixed x lets each block's offsets be added directly.
        const int x = 150;
        beat.DrawnX = x;
        rec_.Clear();
        bardraw::DrawTabRhythm(*ctx, beat, x);
        const auto lines = rec_.CallsOf(CanvasOp::Line);
        if (c.top == 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].Points[0], QPoint(x - 1, c.top));
            // Every stem ends 1 px below r, in the rhythm colour.
            EXPECT_EQ(lines[0].Points[1], QPoint(x - 1, r + 1));
            EXPECT_EQ(lines[0].Pen.Color, WinColorToQColor(p.ColRythm));
        }
        std::vector<CanvasRect> expected;
        for (const CanvasRect& b : c.blocks)
            expected.push_back({x + b.Left, r + b.Top, x + b.Right, r + b.Bottom});
        EXPECT_EQ(Rects(), expected);
    }
}

TEST_F(DrawTabNotes, BeamsJoinTheStemsAtThePreviousBeatsLevelsAndPassOverRests)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurSixteenth, {{1, 1}});
    // The last argument makes b a rest, while the beat before it is a sixteenth with two beams.
    cAccord& b = Beat(Cell(1), DurSixteenth, {{1, 2}}, true);
    a.BeamCount = 2;
    a.BeamSide = 2;
    b.BeamCount = 0;
    b.BeamSide = 1;
    Layout();
    CursorAway();
    auto ctx = Context(Cell(1), rec_);
    a.DrawnX = 100;
    b.DrawnX = 130;
    rec_.Clear();
    bardraw::DrawTabRhythm(*ctx, b, 130);
    const int r = ScreenSettings.TabRhythmY;
    const int e = ScreenSettings.EpCroches;
    // A rest: no stem and no flags, but the two beams from the sixteenth before it.
    EXPECT_TRUE(rec_.CallsOf(CanvasOp::Line).empty());
    // The beams run from a's x of 100 to b's x of 130, at the first and second flag levels, one
    // for each of a's two beams.
    EXPECT_EQ(Rects(), (std::vector<CanvasRect>{{100, r - (e - 1), 130, r + 1},
                                                {100, r - (e + 1) - (e - 1), 130, r - (e + 1) + 1}}));
}

TEST_F(DrawTabNotes, RestShapesOnTheTablatureAndTheStaff)
{
    const TParamEcran& p = ScreenSettings;
    const int y = p.TabTop + 60 - 30 - 5;   // the middle of six strings
    // s is the staff's reference y, 14 px below StaffTop.
    const int s = p.StaffTop + 14;
    struct Case {
        int8_t duration;
        bool dotted;
        std::vector<CanvasRect> rects;    // relative to x
        int polygons;
        int hooks;                        // flags of the hook
    };
    const Case cases[] = {
        {DurWhole, false, {{-5, y - 5, 4, y}, {-4, s, 3, s + 4}}, 0, 0},
        {DurWhole, true, {{-5, y - 5, 4, y}, {-4, s, 3, s + 4}, {5, y - 2, 7, y}, {4, s + 2, 6, s + 4}}, 0, 0},
        {DurHalf, false, {{-5, y + 1, 4, y + 6}, {-4, s - 3, 3, s + 1}}, 0, 0},
        {DurQuarter, true, {{3, y + 8, 5, y + 10}, {3, s + 8, 5, s + 10}}, 2, 0},
        {DurEighth, false, {}, 0, 1},
        {DurThirtySecond, true, {{2, y + 8, 4, y + 10}, {2, p.StaffTop + 22, 4, p.StaffTop + 24}}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.duration) << (c.dotted ? " dotted" : ""));
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& rest = Beat(Cell(1), c.duration, {}, true);
        modeltest::SetDuration(rest, c.duration, c.dotted);
        Layout();
        Cell(1).Full = false;   // drawn in the bad-bar colour, which nothing else here takes
        CursorAway();
        // AffRyt is switched off for the drawing and back on at the end of each case, because
        // ScreenSettings is shared.
        ScreenSettings.AffRyt = false;
        Record(Cell(1));
        const int x = rest.DrawnX;
        std::vector<CanvasRect> rects;
        for (const CanvasCall& call : rec_.CallsOf(CanvasOp::Rectangle))
            if (call.Brush.Color == WinColorToQColor(p.ColBadBar) && call.Pen.Color == call.Brush.Color)
                rects.push_back(call.Rect());
        std::vector<CanvasRect> expected;
        for (const CanvasRect& r : c.rects)
            expected.push_back({x + r.Left, r.Top, x + r.Right, r.Bottom});
        EXPECT_EQ(rects, expected);
        const auto polygons = rec_.CallsOf(CanvasOp::Polygon);
        ASSERT_EQ(int(polygons.size()), c.polygons);
        if (c.polygons > 0) {
            EXPECT_EQ(polygons[0].Points.size(), 16u);
            // Each polygon starts at x - 1, 8 px above y on the tablature and 8 px above s on the
            // staff.
            EXPECT_EQ(polygons[0].Points[0], QPoint(x - 1, y - 8));
            EXPECT_EQ(polygons[1].Points[0], QPoint(x - 1, s - 8));
        }
        if (c.hooks > 0) {
            // The hook's stem runs from (x + 3, y - 8) down to (x - 2, y + 9) on the tablature,
            // and likewise from StaffTop + 6 to StaffTop + 23 on the staff.
            EXPECT_TRUE(HasLine(QPoint(x + 3, y - 8), QPoint(x - 2, y + 9)));
            EXPECT_TRUE(HasLine(QPoint(x + 3, p.StaffTop + 6), QPoint(x - 2, p.StaffTop + 23)));
            for (int l = 0; l < c.hooks; ++l) {
                // Each hook is 4 px lower and 1 px further left than the one before, with one
                // pixel a row below and 1 px right of its left end.
                EXPECT_TRUE(HasLine(QPoint(x + 3 - l, y - 8 + 4 * l), QPoint(x - 3 - l, y - 6 + 4 * l))) << l;
                EXPECT_TRUE(HasPixel(x - 2 - l, y - 8 + 4 * l + 1)) << l;
            }
            // The next hook down must be absent, so a rest never shows more hooks than its flags.
            EXPECT_FALSE(HasLine(QPoint(x + 3 - c.hooks, y - 8 + 4 * c.hooks),
                                 QPoint(x - 3 - c.hooks, y - 6 + 4 * c.hooks)));
        }
        ScreenSettings.AffRyt = true;
    }
}
