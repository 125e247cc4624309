// Effect marks on the tablature: bends and their amounts, hammer-on and pull-off arcs, slides,
// grace notes, staccato, trills, harmonics, accents, vibrato, palm mute, tapping, tremolo
// picking, tremolo bar and strokes; and which of them the effects option hides.
#include "render/DrawEffects.h"
#include "tests/render/DrawFixture.h"

using namespace drawtest;

namespace {

// Fixture of the effect-drawing cases: it adds measuring helpers for fret numbers, the y of a
// string, the effect colour, a ready-made bar of two beats and a compact copy of the recorded text
// calls.
class DrawEffects : public DrawFixture {
protected:
    // Fret numbers are measured in Arial 8, bold unless told otherwise; the tie case passes false.
    // Expected x positions are built from half this width, rounded.
    static int NoteWidth(const QString& text, bool bold = true)
    {
        return Width(QStringLiteral("Arial"), 8, bold ? FontBold : 0u, text);
    }
    // Height of a fret number in the same bold Arial 8, used to place marks relative to the
    // number's top.
    static int NoteHeight(const QString& text) { return Height(QStringLiteral("Arial"), 8, FontBold, text); }
    // Takes string 1 at TabTop and 10 pixels between strings, so string 2 sits at TabTop + 10.
    int StringY(int s) const { return ScreenSettings.TabTop + 10 * (s - 1); }
    // The colour drawn for effect lines and labels, taken from the screen setting ColEff.
    QColor EffectColour() const { return WinColorToQColor(ScreenSettings.ColEff); }

    // A full 4/4 bar of two half notes on string 2; the first gets the effects.
    cAccord& TwoNotes(int fret1 = 5, int fret2 = 7)
    {
        // MakeSong adds a track to whatever song is current, so cases that call TwoNotes more than
        // once reset CurrentSong first.
        MakeSong(1);
        cAccord& a = Beat(Cell(1), DurHalf, {{2, fret1}});
        Beat(Cell(1), DurHalf, {{2, fret2}});
        // At 100 pixels per quarter note each half note takes 200 pixels, so the second beat's
        // LayoutX is 200.
        Layout(100);
        // Moves the cursor off the bar so no cursor marks mix with the recorded effect calls.
        CursorAway();
        return a;
    }
    // One text call reduced to its text, origin, font name and size. The defaulted == lets a whole
    // vector be compared in one EXPECT_EQ, order included.
    struct TextAt {
        QString Text;
        QPoint At;
        QString Font;
        int Size;
        bool operator==(const TextAt&) const = default;
    };
    std::vector<TextAt> Texts() const
    {
        std::vector<TextAt> out;
        // Points[0] of a text call is its origin.
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Text))
            out.push_back({c.Text, c.Points[0], c.Font.Name, c.Font.Size});
        return out;
    }
};

} // namespace

// Calls the label routine directly on the recorder at (100, 50) and compares every text it emits
// for each amount.
TEST_F(DrawEffects, BendAmountLabels)
{
    const int x = 100, y = 50;
    const QString small = QStringLiteral("Small Fonts"), sans = QStringLiteral("MS Sans Serif");
    // The vulgar fraction characters one half, one quarter and three quarters, drawn as a single
    // glyph after the whole part.
    const QString half(QChar(0x00BD)), quarter(QChar(0x00BC)), threeQuarters(QChar(0x00BE));
    struct Case {
        int value;
        int dx;
        int dy;
        std::vector<TextAt> texts;
    };
    // A whole part is drawn in Small Fonts 7 and a fraction in MS Sans Serif 6, five pixels right
    // and one higher. A lone fraction or lone "2" moves 3 right. With dx 6, 100 reads "1" and the
    // text moves 3 left. For -150 with dy -5, the y is y - 10 - dy = y - 5. Amounts 0 and 30 draw
    // no text.
    const Case cases[] = {
        {100, 0, 0, {{"Full", {x, y - 9}, small, 6}}},
        {150, 0, 0, {{"1", {x, y - 10}, small, 7}, {half, {x + 5, y - 11}, sans, 6}}},
        {50, 0, 0, {{half, {x + 3, y - 11}, sans, 6}}},
        {25, 0, 0, {{quarter, {x + 3, y - 11}, sans, 6}}},
        {275, 0, 0, {{"2", {x, y - 10}, small, 7}, {threeQuarters, {x + 5, y - 11}, sans, 6}}},
        {200, 0, 0, {{"2", {x + 3, y - 10}, small, 7}}},
        {100, 6, 0, {{"1", {x - 3, y - 10}, small, 7}}},          // a tremolo bar never reads "Full"
        {-150, 6, -5, {{"-1", {x - 3, y - 5}, small, 7}}},         // no fraction below zero
        {0, 0, 0, {}},
        {30, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        rec_.Clear();
        // The argument order puts dy before dx.
        bardraw::DrawBendValueLabel(rec_, x, y, c.dy, c.dx, c.value, Qt::blue);
        EXPECT_EQ(Texts(), c.texts);
        // Every label is drawn in the given colour with a clear brush, so no background box is
        // painted behind the text.
        for (const CanvasCall& t : rec_.CallsOf(CanvasOp::Text)) {
            EXPECT_EQ(t.Font.Color, QColor(Qt::blue));
            EXPECT_EQ(t.Brush.Style, BrushStyle::Clear);
        }
    }
}

// Draws each bend type 1 to 5 with amount 100 at (40, 60). Each case checks its pixel count, one
// sample pixel and where "Full" lands.
TEST_F(DrawEffects, BendShapes)
{
    struct Case {
        int type;
        size_t pixels;
        QPoint sample;
        QPoint label;   // where "Full" goes for a value of 100
    };
    const Case cases[] = {
        {1, 16, {8, 2}, {0, -9}},  {2, 27, {7, 10}, {-1, -9}}, {3, 36, {10, 0}, {-1, -9}},
        {4, 23, {12, 2}, {-1, -9}}, {5, 27, {10, 11}, {-1, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        rec_.Clear();
        bardraw::DrawBendCurve(rec_, 40, 60, c.type, 100, Qt::red);
        EXPECT_EQ(PixelPoints().size(), c.pixels);
        EXPECT_TRUE(HasPixel(40 + c.sample.x(), 60 + c.sample.y()));
        // at(0) makes the case fail with an exception rather than read past an empty result when
        // no "Full" is drawn.
        EXPECT_EQ(TextCalls(QStringLiteral("Full")).at(0).Points[0], QPoint(40, 60) + c.label);
    }
    rec_.Clear();
    // Type 7 is outside the drawn shapes and must produce no canvas call at all.
    bardraw::DrawBendCurve(rec_, 40, 60, 7, 100, Qt::red);
    EXPECT_TRUE(rec_.Calls().empty());
}

TEST_F(DrawEffects, BendStandsRightOfTheFretNumber)
{
    cAccord& a = TwoNotes(12);
    auto& bend = a.Note(2)->EnsureEffects().Bend;
    bend = std::make_unique<cEffet_Bend>();
    bend->Type = 1;
    bend->Value = 100;
    Record(Cell(1));
    // The curve starts one pixel right of the rounded right edge of "12". Round uses nearbyint, so
    // with DrawnX 50 and width 13, 56.5 rounds to 56 under the default even rounding, and x0 is
    // 57.
    const int x0 = Round(a.DrawnX + NoteWidth(QStringLiteral("12")) / 2.0) + 1;
    // y0 is 11 above the string. The two pixels and the "Full" offset match the type 1 sample {8,
    // 2} and label {0, -9} of BendShapes, shifted to this origin.
    const int y0 = StringY(2) - 11;
    EXPECT_TRUE(HasPixel(x0, y0 + 9));
    EXPECT_TRUE(HasPixel(x0 + 8, y0 + 2));
    EXPECT_EQ(TextCalls(QStringLiteral("Full")).at(0).Points[0], QPoint(x0, y0 - 9));
}

// A hammer-on flag on the first of two notes on string 2 draws an arc to the second. A label is
// added only when the frets differ and the first note is struck.
TEST_F(DrawEffects, HammerOnAndPullOffArcsAreLabelledBetweenTwoFretNumbers)
{
    struct Case {
        const char* name;
        int from;
        int to;
        uint8_t fromType;
        QString label;   // empty: none
    };
    const Case cases[] = {
        {"hammer-on", 5, 7, NoteNormal, "H.O."},
        {"pull-off", 7, 5, NoteNormal, "P.O."},
        {"same fret", 5, 5, NoteNormal, ""},
        {"from a dead note", 0, 5, NoteDead, ""},
        {"from a tie", 0, 5, NoteTie, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh song so the previous case's track and effects do not
        // remain.
        CurrentSong = std::make_unique<cPartition>();
        cAccord& a = TwoNotes(c.from, c.to);
        a.Note(2)->Type = c.fromType;
        a.Note(2)->EnsureEffects().Hammer = true;
        Record(Cell(1));
        // The arc ends at the beat that follows on the same cell.
        const cAccord& b = *a.Next;
        // A tie with nothing before it on the string shows "L".
        const QString text = c.fromType == NoteDead ? QStringLiteral("x")
                             : c.fromType == NoteTie ? QStringLiteral("L")
                                                     : QString::number(c.from);
        // The arc starts 3 pixels inside the right edge of the first note's text. The tie's "L" is
        // measured without bold.
        const int xs = a.DrawnX + Round(NoteWidth(text, c.fromType != NoteTie) / 2.0) - 3;
        // The arc ends one pixel past the left edge of the second number.
        const int xe = b.DrawnX - Round(NoteWidth(QString::number(c.to)) / 2.0) + 1;
        const int y = StringY(2);
        // Both ends lie 5 pixels above the string line and the middle column fills rows 7 and 8
        // above it.
        EXPECT_TRUE(HasPixel(xs, y - 5));
        EXPECT_TRUE(HasPixel(xe, y - 5));
        const int mid = (xs + xe) / 2;
        EXPECT_TRUE(HasPixel(mid, y - 8));
        EXPECT_TRUE(HasPixel(mid, y - 7));
        // When no label is expected, both "H.O." and "P.O." must be absent.
        const auto labels = TextCalls(c.label.isEmpty() ? QStringLiteral("H.O.") : c.label);
        if (c.label.isEmpty()) {
            EXPECT_TRUE(labels.empty());
            EXPECT_TRUE(TextCalls(QStringLiteral("P.O.")).empty());
        } else {
            ASSERT_EQ(labels.size(), 1u);
            const int lw = Width(QStringLiteral("Small Fonts"), 6, 0, c.label);
            const int lh = Height(QStringLiteral("Small Fonts"), 6, 0, c.label);
            // The label is centred on the arc's midpoint, with its top lh + 3 above the arc ends.
            // With lh 8 on string y 60, it sits at y 44.
            EXPECT_EQ(labels[0].Points[0], QPoint(Round((xs + xe) / 2.0 - lw / 2.0), y - 5 - lh - 3));
            EXPECT_EQ(labels[0].Font.Color, EffectColour());
        }
    }
}

// A whole note fills the bar, so the hammer-on has no next beat to reach.
TEST_F(DrawEffects, HammerOnWithoutALaterNoteDrawsATwentyPixelArcAndNoLabel)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurWhole, {{2, 5}});
    a.Note(2)->EnsureEffects().Hammer = true;
    Layout();
    CursorAway();
    Record(Cell(1));
    const int y = StringY(2);
    const int xs = a.DrawnX + Round(NoteWidth(QStringLiteral("5")) / 2.0) - 3;
    // Without a next beat the arc ends at a fixed DrawnX + 21, whatever the fret width.
    const int xe = a.DrawnX + 20 + 1;
    // Counts pixels in the arc's rows, 5 to 8 above the string. The check below requires at least
    // one per column between the ends.
    int arc = 0;
    for (const QPoint& p : PixelPoints())
        if (p.y() <= y - 5 && p.y() >= y - 8)
            ++arc;
    EXPECT_TRUE(HasPixel(xs, y - 5));
    EXPECT_TRUE(HasPixel(xe, y - 5));
    // The arc must stop exactly at its fixed end.
    EXPECT_FALSE(HasPixel(xe + 1, y - 5));
    EXPECT_GE(arc, xe - xs + 1);
    EXPECT_TRUE(TextCalls(QStringLiteral("H.O.")).empty());
    EXPECT_TRUE(TextCalls(QStringLiteral("P.O.")).empty());
}

// Each slide kind is drawn as one straight line in the effect colour, beside or between the fret
// numbers on string 2.
TEST_F(DrawEffects, SlidesRunFromTheNumberTowardsTheNextOrOutward)
{
    struct Case {
        int8_t slide;
        int from;
        int to;
        int dy1, dy2;   // relative to string y
        bool slur;      // the legato slide also draws its arc
    };
    const Case cases[] = {
        {SlideShift, 5, 7, 2, -2, false},  {SlideShift, 7, 5, -2, 2, false}, {SlideLegato, 5, 7, 2, -2, true},
        {SlideOutDown, 5, 7, -2, 2, false}, {SlideOutUp, 5, 7, 2, -2, false},
        {SlideInFromBelow, 5, 7, -2, 2, false}, {SlideInFromAbove, 5, 7, 2, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.slide));
        CurrentSong = std::make_unique<cPartition>();
        cAccord& a = TwoNotes(c.from, c.to);
        a.Note(2)->EnsureEffects().Slide = c.slide;
        Record(Cell(1));
        const cAccord& b = *a.Next;
        const int x = a.DrawnX;
        const int y = StringY(2);
        const int w0 = NoteWidth(QString::number(c.from));
        const int w1 = NoteWidth(QString::number(c.to));
        int xs, xe;
        // Slide values below zero run leftward from the number's left edge to 17 pixels left of
        // the beat (x - 20 - 2 + 5). The others run from just right of the number towards the next
        // one.
        if (c.slide < 0) {
            xs = x - Round(w0 / 2.0) - 3;
            xe = x - 20 - 2 + 5;
        } else {
            xs = x + Round(w0 / 2.0) + 1;
            // The end stops 2 pixels before the next number. Both out slides stop 4 pixels before
            // it: OutDown through the first term, OutUp through 2 + 2.
            xe = b.DrawnX - Round(w1 / 2.0) - (c.slide == SlideOutDown ? 4 : 2) - (c.slide == SlideOutUp ? 2 : 0);
        }
        bool found = false;
        // Any line with the expected ends must carry the effect colour. At least one such line
        // must exist.
        for (const CanvasCall& l : rec_.CallsOf(CanvasOp::Line))
            if (l.Points[0] == QPoint(xs, y + c.dy1) && l.Points[1] == QPoint(xe, y + c.dy2)) {
                found = true;
                EXPECT_EQ(l.Pen.Color, EffectColour());
            }
        EXPECT_TRUE(found);
        // The legato arc has no label and no second row in its middle.
        EXPECT_EQ(!PixelPoints().empty(), c.slur);
        EXPECT_TRUE(TextCalls(QStringLiteral("H.O.")).empty());
    }
}

// A tie between 9 and 7 takes its slide direction from the struck 9 before it, not from the tie's
// own fret 0.
TEST_F(DrawEffects, SlideFromATieComparesWithTheStruckNoteBeforeIt)
{
    MakeSong(1);
    Beat(Cell(1), DurQuarter, {{2, 9}});
    cAccord& tie = Beat(Cell(1), DurQuarter, {{2, 0}});
    cAccord& next = Beat(Cell(1), DurHalf, {{2, 7}});
    tie.Note(2)->Type = NoteTie;
    tie.Note(2)->EnsureEffects().Slide = SlideShift;
    Layout(100);
    CursorAway();
    Record(Cell(1));
    const int y = StringY(2);
    // 9 down to 7: the line falls.
    const int xs = tie.DrawnX + Round(NoteWidth(QStringLiteral("  "), false) / 2.0) + 1;
    const int xe = next.DrawnX - Round(NoteWidth(QStringLiteral("7")) / 2.0) - 2;
    EXPECT_TRUE(HasLine(QPoint(xs, y - 2), QPoint(xe, y + 2)));
}

// Each grace note is drawn as Small Fonts 6 text left of the main number, over a stretch of string
// line drawn under it.
TEST_F(DrawEffects, GraceNoteStandsLeftOfItsNoteOnAnErasedString)
{
    struct Case {
        int fret;
        int dynamic;
        QString text;
    };
    // With fret 3, dynamic 6 shows "3" and dynamic 4 shows "(3)". Fret 255 shows "x".
    for (const Case& c : {Case{3, 6, "3"}, Case{3, 4, "(3)"}, Case{255, 8, "x"}}) {
        SCOPED_TRACE(c.text.toStdString());
        CurrentSong = std::make_unique<cPartition>();
        cAccord& a = TwoNotes(12);
        auto& g = a.Note(2)->EnsureEffects().GraceNote;
        g = std::make_unique<cEffet_Appogiature>();
        g->Fret = uint8_t(c.fret);
        g->Dynamic = uint8_t(c.dynamic);
        g->Duration = 2;
        Record(Cell(1));
        const auto texts = TextCalls(c.text);
        ASSERT_EQ(texts.size(), 1u);
        const int wg = Width(QStringLiteral("Small Fonts"), 6, 0, c.text);
        // The grace text's left edge lies the rounded half width of "12", plus the grace width,
        // plus 5 pixels left of the beat.
        const int gx = a.DrawnX - (Round(NoteWidth(QStringLiteral("12")) / 2.0) + wg + 2 + 3);
        const int y = StringY(2);
        EXPECT_EQ(texts[0].Points[0], QPoint(gx, y - 5));
        EXPECT_EQ(texts[0].Font.Size, 6);
        EXPECT_EQ(texts[0].Font.Color, FontHolders.Find(QStringLiteral("FontNotes"))->Color());
        // A line along the string from one pixel before the text to one pixel after it.
        EXPECT_TRUE(HasLine(QPoint(gx - 1, y), QPoint(gx + wg + 1, y)));
    }
}

TEST_F(DrawEffects, StaccatoTrillAndHarmonicMarksOfANote)
{
    cAccord& a = TwoNotes(5);
    cEffets_Note& e = a.Note(2)->EnsureEffects();
    e.Staccato = true;
    e.TrillFret = 7;
    e.Harmonic = 1;
    Record(Cell(1));
    const int x = a.DrawnX;
    const int y = StringY(2);
    const int w = NoteWidth(QStringLiteral("5"));
    const int h = NoteHeight(QStringLiteral("5"));
    // b is the top of the fret number, half its height above the string. The staccato dot is a
    // five-pixel plus centred at (x - 1, b + 1).
    const int b = y - Round(h / 2.0);
    for (QPoint p : {QPoint(x - 1, b + 1), QPoint(x - 2, b + 1), QPoint(x, b + 1), QPoint(x - 1, b), QPoint(x - 1, b + 2)})
        EXPECT_TRUE(HasPixel(p.x(), p.y())) << p.x() << "," << p.y();

    const auto trill = TextCalls(QStringLiteral("(7)"));
    ASSERT_EQ(trill.size(), 1u);
    // The trill fret "(7)" stands at the number's right edge and top + 1, in plain style (style
    // 0).
    EXPECT_EQ(trill[0].Points[0], QPoint(Round(x + w / 2.0), Round(y - h / 2.0) + 1));
    EXPECT_EQ(trill[0].Font.Style, 0u);
    const auto tr = TextCalls(QStringLiteral("tr"));
    ASSERT_EQ(tr.size(), 1u);
    const int t = ScreenSettings.TabTop;
    // "tr" is centred on the beat, 19 pixels above TabTop, in bold italic Arial 8.
    EXPECT_EQ(tr[0].Points[0], QPoint(x - Round(Width(QStringLiteral("Arial"), 8, FontBold | FontItalic, QStringLiteral("tr")) / 2.0), t - 19));
    // m + 1 wave segments to the next beat: m = max(1, trunc(round(distance) / 6) - 3).
    const int m = std::max(1, (a.Next->LayoutX - a.LayoutX) / 6 - 3);
    // The last segment starts at x + 5 + 6m and peaks one row higher 5 pixels on; no segment m + 1
    // follows.
    EXPECT_TRUE(HasPixel(x + 5 + 6 * m, t - 13));
    EXPECT_TRUE(HasPixel(x + 5 + 6 * m + 5, t - 14));
    EXPECT_FALSE(HasPixel(x + 5 + 6 * (m + 1), t - 13));

    const auto mark = TextCalls(QStringLiteral("V"));
    ASSERT_EQ(mark.size(), 1u);
    // Harmonic marks use the music font at 19 points, placed 8 pixels left of the number and
    // centred on the string.
    EXPECT_EQ(mark[0].Font.Name, MusicFontFace);
    EXPECT_EQ(mark[0].Points[0],
              QPoint(Round(x - w / 2.0) - 8, y - Round(Height(MusicFontFace, 19, 0, QStringLiteral("V")) / 2.0) + 1));
    // Harmonic value 1 also writes "N.H." above the tablature.
    EXPECT_EQ(TextCalls(QStringLiteral("N.H.")).size(), 1u);
}

// Only one text is allowed on the row TabTop - 15, centred on the beat in Small Fonts 6; the cases
// show which mark takes it.
TEST_F(DrawEffects, AccentHarmonicAndFadeInTextOfABeat)
{
    struct Case {
        const char* name;
        bool accent;
        int harmonicString1;
        int harmonicString3;
        bool fadeIn;
        QString text;   // empty: none
    };
    // A harmonic text replaces the accent ">", and fade-in "<" replaces both. With harmonics on
    // strings 1 and 3, string 1's value decides the text.
    const Case cases[] = {
        {"nothing", false, 0, 0, false, ""},
        {"accent", true, 0, 0, false, ">"},
        {"natural harmonic", false, 1, 0, false, "N.H."},
        {"accent and harmonic", true, 0, 4, false, "P.H."},
        {"uppermost harmonic wins", false, 5, 3, false, "S.H."},
        {"artificial", false, 17, 0, false, "A.H.7"},
        {"fade in over everything", true, 1, 0, true, "<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& a = Beat(Cell(1), DurWhole, {{1, 0}, {3, 2}});
        a.Note(3)->Accent = c.accent;
        if (c.harmonicString1)
            a.Note(1)->EnsureEffects().Harmonic = uint8_t(c.harmonicString1);
        if (c.harmonicString3)
            a.Note(3)->EnsureEffects().Harmonic = uint8_t(c.harmonicString3);
        if (c.fadeIn) {
            a.Effets = std::make_unique<cEffets_Accord>();
            a.Effets->FadeIn = true;
        }
        Layout();
        CursorAway();
        Record(Cell(1));
        std::vector<CanvasCall> found;
        // Only texts on the TabTop - 15 row are collected, so fret numbers and other marks are
        // ignored.
        for (const CanvasCall& t : rec_.CallsOf(CanvasOp::Text))
            if (t.Points[0].y() == ScreenSettings.TabTop - 15)
                found.push_back(t);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].Text, c.text);
        EXPECT_EQ(found[0].Points[0].x(), a.DrawnX - Round(Width(QStringLiteral("Small Fonts"), 6, 0, c.text) / 2.0));
    }
}

TEST_F(DrawEffects, BeatMarksAboveAndUnderTheTablature)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurHalf, {{1, 0}, {2, 1}});
    Beat(Cell(1), DurHalf, {{1, 0}});
    a.Note(1)->EnsureEffects().PalmMute = true;
    a.Note(2)->EnsureEffects().PalmMute = true;
    a.Note(2)->EnsureEffects().TremoloPicking = 2;
    a.Effets = std::make_unique<cEffets_Accord>();
    a.Effets->TapSlapPop = 2;
    a.Effets->StrokeDown = 3;
    a.Effets->Rasgueado = true;
    Layout(100);
    CursorAway();
    Record(Cell(1));
    const TParamEcran& p = ScreenSettings;
    const int x = a.DrawnX;
    const int t = p.TabTop;

    const auto pm = TextCalls(QStringLiteral("P.M."));
    // Palm mute on two notes of one beat still gives a single "P.M.".
    ASSERT_EQ(pm.size(), 1u);   // once per beat
    EXPECT_EQ(pm[0].Points[0], QPoint(x - Round(Width(QStringLiteral("Small Fonts"), 6, 0, QStringLiteral("P.M.")) / 2.0), t - 15));
    const auto slap = TextCalls(QStringLiteral("S"));
    ASSERT_EQ(slap.size(), 1u);
    // TapSlapPop 2 writes "S", 3 pixels left of the beat.
    EXPECT_EQ(slap[0].Points[0], QPoint(x - 3, t - 15));

    // Two tremolo-picking marks of three lines each.
    int c = p.TabRhythmY + 4 - 6;
    for (int k = 0; k < 2; ++k, c -= 4)
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(HasLine(QPoint(x - 4, c - i), QPoint(x + 3, c - i - 7))) << k << i;
    // After the loop c is TabRhythmY - 10, where a third mark would start, and none may be there.
    EXPECT_FALSE(HasLine(QPoint(x - 4, c), QPoint(x + 3, c - 7)));

    // The stroke down: a line beside the beat with its arrow at the top, and "R".
    const int sx = x + 10;
    EXPECT_TRUE(HasLine(QPoint(sx, p.TabTop + 2), QPoint(sx, p.TabBottom - 2)));
    EXPECT_TRUE(HasPixel(sx - 2, p.TabTop + 4));
    EXPECT_TRUE(HasPixel(sx + 2, p.TabTop + 4));
    EXPECT_FALSE(HasPixel(sx - 2, p.TabBottom - 4));
    ASSERT_EQ(TextCalls(QStringLiteral("R")).size(), 1u);
    // Rasgueado writes "R" under the tablature, aligned with the stroke line.
    EXPECT_EQ(TextCalls(QStringLiteral("R"))[0].Points[0], QPoint(sx, p.TabBottom + 1));

    // Stroke up: the arrow at the bottom.
    a.Effets->StrokeDown = 0;
    a.Effets->StrokeUp = 2;
    Record(Cell(1));
    EXPECT_TRUE(HasPixel(sx - 2, p.TabBottom - 4));
    EXPECT_FALSE(HasPixel(sx - 2, p.TabTop + 4));
}

// Each tremolo bar type 6 to 11 with value 200 must draw a known first segment and the label "2".
TEST_F(DrawEffects, TremoloBarShapesAndAmounts)
{
    struct Case {
        int type;
        std::vector<QPoint> firstLine;   // relative to (x, TabTop)
        int labelDy;
    };
    const Case cases[] = {
        {6, {{-11, -14}, {0, -9}, {11, -15}}, 0},
        {7, {{-10, -13}, {10, -9}}, 0},
        {8, {{-9, -9}, {-5, -9}}, 0},
        {9, {{-10, -8}, {0, -14}, {11, -7}}, 2},
        {10, {{-10, -9}, {10, -13}}, 0},
        {11, {{-9, -18}, {-5, -18}}, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& a = Beat(Cell(1), DurWhole, {{1, 0}});
        a.Effets = std::make_unique<cEffets_Accord>();
        a.Effets->TremoloBar = std::make_unique<cEffet_Bend>();
        a.Effets->TremoloBar->Type = uint8_t(c.type);
        a.Effets->TremoloBar->Value = 200;
        Layout();
        CursorAway();
        Record(Cell(1));
        const int x = a.DrawnX;
        const int t = ScreenSettings.TabTop;
        bool found = false;
        // A shape may be drawn with Line or Polyline, so both kinds are compared, with points made
        // relative to (x, TabTop).
        for (const CanvasCall& call : rec_.Calls()) {
            if (call.Op != CanvasOp::Line && call.Op != CanvasOp::Polyline)
                continue;
            std::vector<QPoint> rel;
            for (const QPoint& p : call.Points)
                rel.push_back(p - QPoint(x, t));
            if (rel == c.firstLine)
                found = true;
        }
        EXPECT_TRUE(found);
        const auto label = TextCalls(QStringLiteral("2"));
        ASSERT_EQ(label.size(), 1u);
        // The label sits 3 left of the beat and 23 + labelDy above TabTop: type 9 at TabTop - 25,
        // type 11 at TabTop - 18.
        EXPECT_EQ(label[0].Points[0], QPoint(x - 6 + 3, t - 13 - c.labelDy - 10));
    }
}

TEST_F(DrawEffects, VibratoWavesReachTheNextBeat)
{
    struct Case {
        int gap;         // distance to the next beat; 0: no next beat
        bool wide;
        int segments;
    };
    // Normal vibrato waves have a 6-pixel period and wide ones a 9-pixel period. Without a next
    // beat there are 3 normal or 2 wide periods.
    const Case cases[] = {{100, false, 15}, {20, false, 2}, {0, false, 3},
                          {100, true, 10}, {20, true, 2}, {0, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << (c.wide ? " wide" : ""));
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(1);
        cAccord& a = Beat(Cell(1), DurHalf, {{1, 0}});
        if (c.gap > 0)
            Beat(Cell(1), DurHalf, {{1, 0}});
        if (c.wide) {
            a.Effets = std::make_unique<cEffets_Accord>();
            a.Effets->WideVibrato = true;
        } else {
            a.Note(1)->EnsureEffects().Vibrato = true;
        }
        Layout();
        // Setting the next beat's LayoutX after Layout overrides the 80 pixels a half note gets at
        // the default unit. The gap is measured from a's LayoutX of 0.
        if (a.Next)
            a.Next->LayoutX = c.gap;
        CursorAway();
        Record(Cell(1));
        const int x = a.DrawnX;
        const int t = ScreenSettings.TabTop;
        const int period = c.wide ? 9 : 6;
        const int last = c.wide ? 8 : 5;   // the wave's last pixel in a period, on the row T - 9
        int segments = 0;
        // Counts whole periods by each period's last pixel on row TabTop - 9 and stops at the
        // first one that is absent.
        while (HasPixel(x + period * segments + last, t - 9))
            ++segments;
        EXPECT_EQ(segments, c.segments);
        // Every wave starts at the beat's x on row TabTop - 10.
        EXPECT_TRUE(HasPixel(x, t - 10));
    }
}

TEST_F(DrawEffects, EffectsOptionHidesBendsSlursSlidesVibratoAndBeatMarksOnly)
{
    MakeSong(1);
    cAccord& a = Beat(Cell(1), DurHalf, {{1, 5}, {2, 3}});
    Beat(Cell(1), DurHalf, {{1, 7}, {2, 3}});
    cEffets_Note& e = a.Note(1)->EnsureEffects();
    e.Hammer = true;
    e.Vibrato = true;
    e.PalmMute = true;
    e.TremoloPicking = 1;
    e.Bend = std::make_unique<cEffet_Bend>();
    e.Bend->Type = 1;
    e.Bend->Value = 100;
    cEffets_Note& f = a.Note(2)->EnsureEffects();
    f.Staccato = true;
    f.TrillFret = 4;
    f.Harmonic = 3;
    f.GraceNote = std::make_unique<cEffet_Appogiature>();
    f.GraceNote->Fret = 2;
    f.GraceNote->Duration = 1;
    a.Note(2)->Accent = true;
    a.Effets = std::make_unique<cEffets_Accord>();
    a.Effets->TapSlapPop = 1;
    Layout(100);
    CursorAway();
    // The option is turned off after layout and before drawing, so only the drawing step sees it.
    ScreenSettings.AffEff = false;
    Record(Cell(1));
    // Bend amount, hammer-on label, palm mute and tap letter disappear. Trill, grace fret and
    // harmonic texts and marks remain.
    for (const char* hidden : {"Full", "H.O.", "P.M.", "T"})
        EXPECT_TRUE(TextCalls(QString::fromLatin1(hidden)).empty()) << hidden;
    for (const char* shown : {"(4)", "tr", "U", "2", "T.H."})
        EXPECT_FALSE(TextCalls(QString::fromLatin1(shown)).empty()) << shown;
    // No vibrato wave, no arc: the pixels left are the staccato dot and the trill wave.
    const int t = ScreenSettings.TabTop;
    // No vibrato pixel on row TabTop - 9, while the trill wave still draws on row TabTop - 13.
    EXPECT_FALSE(HasPixel(a.DrawnX + 5, t - 9));
    EXPECT_TRUE(HasPixel(a.DrawnX + 5, t - 13));
}
