// The start of every cell: clef and key signature on the staff, time signature on the
// tablature, bar lines, repeat dots and count, alternate-ending bracket.
#include "tests/render/DrawFixture.h"

#include <climits>
#include <set>

using namespace drawtest;

namespace {

// Lays out songs and records the drawing of single cells. Helpers turn recorded calls into
// bar-line xs, music-font texts and key-signature symbols, relative to each bar's laid-out
// position.
class DrawBarLines : public DrawFixture {
protected:
    // Fills every cell of the track with a whole note so that every bar is full.
    void FillBars(int track = 1)
    {
        // Only empty cells get the whole note, so calling this twice leaves earlier beats alone.
        for (cMesurePiste* c = Song().TrackAt(track)->FirstCell; c; c = c->NextInTrack)
            if (!c->FirstBeat)
                Beat(*c, DurWhole, {{1, 0}});
    }
    int BarLeft(int bar) const
    {
        // The screen x where the bar starts: its rounded layout position plus the left margin.
        return Round(CurrentSong->BarAt(bar)->PosX) + ScreenSettings.MargeGaucheLignes;
    }
    int BarRight(int bar) const
    {
        const cMesure& b = *CurrentSong->BarAt(bar);
        // The bar's end is its fixed width plus its beats' width times its stretch. The +1 lands
        // one pixel past the rounded end, where the closing line is drawn.
        return Round(ScreenSettings.MargeGaucheLignes + b.PosX + b.FixedWidth + b.BeatsWidth * b.Stretch) + 1;
    }
    // Music-font texts written at size s, in order, as (text, point).
    std::vector<std::pair<QString, QPoint>> MusicTexts(int size) const
    {
        std::vector<std::pair<QString, QPoint>> out;
        // In these tests size 23 holds clefs and time digits, and size 19 holds key-signature
        // symbols.
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Text))
            if (c.Font.Name == MusicFontFace && c.Font.Size == size)
                out.emplace_back(c.Text, c.Points[0]);
        return out;
    }
    // The x of every bar line (a one pixel wide rectangle from the top string down).
    std::set<int> BarLineXs() const
    {
        // A set, so a line drawn twice at the same x counts once, and the result compares directly
        // with expected sets.
        std::set<int> xs;
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Rectangle)) {
            const CanvasRect r = c.Rect();
            // Only one-pixel-wide rectangles starting at the top string count, so repeat dots and
            // wider fills are ignored.
            if (r.Right - r.Left == 1 && r.Top == ScreenSettings.TabTop)
                xs.insert(r.Left);
        }
        return xs;
    }
    // The key signature of a drawn cell: the music-font texts at size 19 left of its first
    // beat. The whole notes that fill the bars may carry accidentals of their own, which stand
    // at most 12 pixels left of their beat.
    std::vector<std::pair<QString, QPoint>> KeySignature(const cMesurePiste& cell) const
    {
        // With no beats the limit is INT_MAX, and every size-19 text counts.
        const int limit = cell.FirstBeat ? cell.FirstBeat->DrawnX - 12 : INT_MAX;
        std::vector<std::pair<QString, QPoint>> out;
        for (const auto& t : MusicTexts(19))
            if (t.second.x() < limit)
                out.push_back(t);
        return out;
    }
    static int MusicHeight(int size, const QString& text) { return Height(MusicFontFace, size, 0, text); }
};

} // namespace

TEST_F(DrawBarLines, ClefAndKeySignatureStandInTheFirstCellOfEachKindOfTrack)
{
    struct Case {
        const char* name;
        int strings;
        std::array<int, 7> tuning;
        bool percussion;
        int key;
        QString clef;
        int line;                      // the clef's line: StaffTop + 7 x line
        std::vector<int> positions;    // accidental staff positions, in order
        QString accidental;
    };
    const Case cases[] = {
        {"guitar in C", 6, {64, 59, 55, 50, 45, 40, -1}, false, 0, ":", 3, {}, "D"},
        {"guitar in D", 6, {64, 59, 55, 50, 45, 40, -1}, false, 2, ":", 3, {38, 35}, "D"},
        {"guitar in E flat", 6, {64, 59, 55, 50, 45, 40, -1}, false, -3, ":", 3, {34, 37, 33}, "E"},
        {"bass in A", 4, {43, 38, 33, 28, -1, -1, -1}, false, 3, ";", 1, {38, 35, 39}, "D"},
        {"bass with lowest string 35", 4, {50, 45, 40, 35, -1, -1, -1}, false, 1, ":", 3, {38}, "D"},
        {"drums", 6, {64, 59, 55, 50, 45, 40, -1}, true, 2, "]", 2, {}, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh song so bars and keys never carry over.
        CurrentSong = std::make_unique<cPartition>();
        cPiste& track = MakeSong(1, c.strings);
        track.Tuning = c.tuning;
        track.Percussion = c.percussion;
        Song().BarAt(1)->Key = int8_t(c.key);
        FillBars();
        Layout();
        CursorAway();
        Record(Cell(1));
        // The first cell starts its symbols 5 px in. The clef stands 4 px further right, centred
        // on its line.
        const int xs = BarLeft(1) + 5;
        const auto clefs = MusicTexts(23);
        ASSERT_GE(clefs.size(), 1u);
        EXPECT_EQ(clefs[0].first, c.clef);
        EXPECT_EQ(clefs[0].second,
                  QPoint(xs + 4, ScreenSettings.StaffTop + 7 * c.line - Round(MusicHeight(23, c.clef) / 2.0)));
        const auto accidentals = KeySignature(Cell(1));
        ASSERT_EQ(accidentals.size(), c.positions.size());
        const int h = MusicHeight(19, QStringLiteral("F"));
        // Under the ";" clef every accidental stands two staff steps lower than listed.
        const int correction = c.clef == QStringLiteral(";") ? -2 : 0;
        for (size_t i = 0; i < accidentals.size(); ++i) {
            EXPECT_EQ(accidentals[i].first, c.accidental);
            // Accidental i stands at xs + 2 + 18 + 6(i + 1): 18 px is left for the clef, then 6 px
            // per symbol.
            EXPECT_EQ(accidentals[i].second,
                      QPoint(xs + 2 + 18 + 6 * int(i + 1), StaffStepY(c.positions[i] + correction) - Round(h / 2.0)));
        }
    }
}

TEST_F(DrawBarLines, KeyChangeCancelsTheExtraAccidentalsOfThePreviousKeyWhereTheyStood)
{
    struct Case {
        int from;
        int to;
        std::vector<std::pair<QString, int>> symbols;   // character and staff position
    };
    const QString sharp = QStringLiteral("D"), flat = QStringLiteral("E"), natural = QStringLiteral("F");
    // New accidentals come first, then naturals. For example, 3 to 1 keeps the sharp at 38 and
    // cancels the sharps at 35 and 39 with naturals where they stood. Going from 1 to 3 adds
    // sharps and draws no naturals.
    const Case cases[] = {
        {3, 1, {{sharp, 38}, {natural, 35}, {natural, 39}}},
        {3, 0, {{natural, 38}, {natural, 35}, {natural, 39}}},
        {-2, 0, {{natural, 34}, {natural, 37}}},
        {-2, 1, {{sharp, 38}, {natural, 37}}},
        {1, 3, {{sharp, 38}, {sharp, 35}, {sharp, 39}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        CurrentSong = std::make_unique<cPartition>();
        MakeSong(3);
        Song().BarAt(1)->Key = int8_t(c.from);
        Song().BarAt(2)->Key = int8_t(c.from);
        Song().BarAt(3)->Key = int8_t(c.to);
        FillBars();
        Layout();
        CursorAway();
        // No key signature where the key stays.
        Record(Cell(2));
        EXPECT_TRUE(KeySignature(Cell(2)).empty());
        EXPECT_TRUE(MusicTexts(23).empty());   // nor a clef or time signature
        Record(Cell(3));
        const auto symbols = KeySignature(Cell(3));
        ASSERT_EQ(symbols.size(), c.symbols.size());
        const int h = MusicHeight(19, natural);
        // Bar 3 is not the first cell, so its symbols start at the bar's left with no 5 px inset
        // and no 18 px clef space.
        const int xs = BarLeft(3);
        for (size_t i = 0; i < symbols.size(); ++i) {
            EXPECT_EQ(symbols[i].first, c.symbols[i].first) << i;
            EXPECT_EQ(symbols[i].second,
                      QPoint(xs + 2 + 6 * int(i + 1), StaffStepY(c.symbols[i].second) - Round(h / 2.0)));
        }
    }
}

TEST_F(DrawBarLines, KeyOutsideItsRangeDrawsAtMostSevenAccidentalsAndNoneWithoutTheStaff)
{
    MakeSong(1);
    Song().BarAt(1)->Key = 9;
    FillBars();
    Layout();
    CursorAway();
    Record(Cell(1));
    // Key 9 lies outside its range, but at most seven accidentals are drawn.
    EXPECT_EQ(KeySignature(Cell(1)).size(), 7u);

    // Without the staff, neither accidentals nor the treble clef are drawn.
    view_.Notation = false;
    Record(Cell(1));
    EXPECT_TRUE(MusicTexts(19).empty());
    for (const auto& t : MusicTexts(23))
        EXPECT_NE(t.first, QStringLiteral(":"));
}

TEST_F(DrawBarLines, TimeSignatureStandsInTheFirstCellAndWhereItChanges)
{
    MakeSong(4);
    Song().BarAt(3)->Numerator = 3;
    Song().BarAt(3)->ComputeDuration();
    Song().BarAt(4)->Numerator = 3;
    Song().BarAt(4)->Key = 2;   // a key change alone draws no time signature
    Song().BarAt(4)->ComputeDuration();
    FillBars();
    Layout();
    CursorAway();
    // Hiding the staff means the only size-23 texts are time-signature digits.
    view_.Notation = false;
    const TParamEcran& p = ScreenSettings;
    // The numerator is centred a quarter of the way down the tablature and the denominator three
    // quarters down. Both are centred horizontally at xs + 14.
    const int yn = p.TabTop + Round((p.TabBottom - p.TabTop) / 4.0);
    const int yd = p.TabTop + Round(3.0 * (p.TabBottom - p.TabTop) / 4.0);
    struct Case {
        int bar;
        QString numerator;   // empty: none drawn
        int extra;
    };
    // Only the first cell has the extra 5 px inset. Bar 3 changes the numerator and draws it. Bar
    // 4 keeps 3/4 and changes only its key, so it draws no digits.
    for (const Case& c : {Case{1, "4", 5}, Case{2, "", 0}, Case{3, "3", 0}, Case{4, "", 0}}) {
        SCOPED_TRACE(c.bar);
        Record(Cell(c.bar));
        const auto digits = MusicTexts(23);
        if (c.numerator.isEmpty()) {
            EXPECT_TRUE(digits.empty());
            continue;
        }
        ASSERT_EQ(digits.size(), 2u);
        const int xs = BarLeft(c.bar) + c.extra;
        const QString four = QStringLiteral("4");
        EXPECT_EQ(digits[0].first, c.numerator);
        EXPECT_EQ(digits[0].second, QPoint(xs + 14 - Round(Width(MusicFontFace, 23, 0, c.numerator) / 2.0),
                                           yn - Round(MusicHeight(23, c.numerator) / 2.0)));
        EXPECT_EQ(digits[1].first, four);
        EXPECT_EQ(digits[1].second, QPoint(xs + 14 - Round(Width(MusicFontFace, 23, 0, four) / 2.0),
                                           yd - Round(MusicHeight(23, four) / 2.0)));
    }
}

TEST_F(DrawBarLines, BarLinesForStartsEndsRepeatsDoubleBarsAndKeyChanges)
{
    MakeSong(6);
    Song().BarAt(2)->RepeatStart = true;
    Song().BarAt(3)->DoubleBar = true;
    Song().BarAt(4)->RepeatClose = 3;
    Song().BarAt(6)->Key = 1;   // bar 5 ends before a key change
    FillBars();
    Layout();
    CursorAway();

    struct Case {
        int bar;
        std::set<int> offsets;   // bar lines relative to the bar's left (l) ...
        std::set<int> endOffsets;   // ... and to its end xe
    };
    // l is the bar's left and xe is where the bar ends. A thick start is lines at l, l + 1 and l +
    // 3. A thick end is lines at xe - 1 and xe - 3. A double bar, or a key change on the staff,
    // adds a thin line at xe - 2.
    const Case cases[] = {
        {1, {0, 1, 3}, {}},           // first cell: thick start
        {2, {0, 1, 3}, {}},           // repeat start
        {3, {0}, {-2}},               // double bar: a second thin line
        {4, {0}, {-1, -3}},           // repeat close: thick end
        {5, {0}, {-2}},               // key change on the staff
        {6, {0}, {0, -1, -3}},        // last cell: closing line at bar right and thick end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        Record(Cell(c.bar));
        const int left = BarLeft(c.bar);
        // An inner bar ends where the next bar starts. The last bar ends at its own right edge.
        const int xe = c.bar == 6 ? BarRight(6) : BarLeft(c.bar + 1);
        std::set<int> expected;
        for (int o : c.offsets)
            expected.insert(left + o);
        for (int o : c.endOffsets)
            expected.insert(xe + o);
        EXPECT_EQ(BarLineXs(), expected);
    }

    // Without the staff a key change draws nothing more and the lines stop at the last string.
    view_.Notation = false;
    Record(Cell(5));
    EXPECT_EQ(BarLineXs(), std::set<int>{BarLeft(5)});
    // Without the staff, the left line stops one pixel below the last string's y.
    for (const CanvasCall& r : rec_.CallsOf(CanvasOp::Rectangle)) {
        if (r.Rect().Left == BarLeft(5)) {
            EXPECT_EQ(r.Rect().Bottom, ScreenSettings.TabBottom + 1);
        }
    }
}

TEST_F(DrawBarLines, RepeatDotsAndCount)
{
    MakeSong(3);
    Song().BarAt(1)->RepeatStart = true;
    Song().BarAt(2)->RepeatClose = 1;
    Song().BarAt(3)->RepeatClose = 3;
    FillBars();
    Layout();
    CursorAway();
    const TParamEcran& p = ScreenSettings;
    const int tm = Round((p.TabTop + p.TabBottom) / 2.0);
    const int sm = Round((p.StaffTop + p.StaffBottom) / 2.0);
    // Two dots lie above and below the tablature's middle and two around the staff's middle. All
    // four are 8 px inside the repeat line.
    auto dotsAt = [&](int xd) {
        return std::vector<CanvasRect>{{xd - 2, tm - 7, xd + 3, tm - 2},
                                       {xd - 2, tm + 3, xd + 3, tm + 8},
                                       {xd - 1, sm - 5, xd + 3, sm - 1},
                                       {xd - 1, sm + 2, xd + 3, sm + 6}};
    };
    auto ellipses = [this] {
        std::vector<CanvasRect> out;
        for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Ellipse))
            out.push_back(c.Rect());
        return out;
    };

    Record(Cell(1));
    EXPECT_EQ(ellipses(), dotsAt(BarLeft(1) + 8));

    Record(Cell(2));
    // Bar 2's closing dots stand 8 px left of where bar 3 starts, with no "1x" count for a single
    // repeat.
    EXPECT_EQ(ellipses(), dotsAt(BarLeft(3) - 8));
    EXPECT_TRUE(TextCalls(QStringLiteral("1x")).empty());

    Record(Cell(3));
    const int xd = BarRight(3) - 8;
    EXPECT_EQ(ellipses(), dotsAt(xd));
    // A count of 3 is labelled "3x" just above the tablature, on a solid brush in the background
    // colour and in the FontRenv font.
    const auto count = TextCalls(QStringLiteral("3x"));
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(count[0].Points[0], QPoint(xd - 2, p.TabTop - 15));
    EXPECT_EQ(count[0].Brush.Style, BrushStyle::Solid);
    EXPECT_EQ(count[0].Brush.Color, WinColorToQColor(p.ColBackG));
    EXPECT_EQ(count[0].Font.Name, FontHolders.Find(QStringLiteral("FontRenv"))->Font.family());
}

TEST_F(DrawBarLines, BarLastInItsLineClosesItselfAtItsRightEdge)
{
    MakeSong(3);
    FillBars();
    Layout();
    CursorAway();
    // Bar 3 starts a new line.
    Song().BarAt(3)->PosX = 0;
    Record(Cell(2));
    EXPECT_EQ(BarLineXs(), (std::set<int>{BarLeft(2), BarRight(2)}));
}

TEST_F(DrawBarLines, AlternateEndingBracketIsLabelledWithItsPasses)
{
    // The message entry gives the word placed between the first and last pass numbers, as in "2 to
    // 3".
    MessageTable << QStringLiteral("Repet-A=to");
    MakeSong(4);
    Song().BarAt(1)->RepeatStart = true;
    Song().BarAt(2)->AlternateEnding = 1;
    Song().BarAt(2)->RepeatClose = 1;
    // Bar 2 plays on pass 1 and closes the repeat, so bar 3's ending covers passes 2 to 3.
    Song().BarAt(3)->AlternateEnding = 3;   // the second pass starts here
    FillBars();
    Layout();
    CursorAway();
    const TParamEcran& p = ScreenSettings;
    struct Case {
        int bar;
        QString label;
    };
    for (const Case& c : {Case{2, "1"}, Case{3, "2 to 3"}}) {
        SCOPED_TRACE(c.bar);
        Record(Cell(c.bar));
        const int xa = BarLeft(c.bar);
        // The bracket rises from TabTop - 30 to TabTop - 47, then runs 38 px to the right.
        EXPECT_TRUE(HasLine(QPoint(xa, p.TabTop - 30), QPoint(xa, p.TabTop - 47)));
        EXPECT_TRUE(HasLine(QPoint(xa, p.TabTop - 47), QPoint(xa + 38, p.TabTop - 47)));
        const auto label = TextCalls(c.label);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(label[0].Font.Name, QStringLiteral("Arial"));
        EXPECT_EQ(label[0].Font.Size, 9);
        EXPECT_EQ(label[0].Font.Color, QColor(0, 0, 0));
        // The label starts 4 px right of the bracket, and its height is subtracted so its bottom
        // rests on TabTop - 30.
        EXPECT_EQ(label[0].Points[0],
                  QPoint(xa + 4, p.TabTop - 30 - Height(QStringLiteral("Arial"), 9, 0, c.label)));
    }
}
