// Chord diagram painters in three sizes, the empty diagram record and the barres of a fingering.
#include "render/ChordDiagramPainter.h"
#include "tests/render/DrawFixture.h"
#include "tests/render/InkBox.h"

using namespace drawtest;

namespace {

// Builds a one-bar song with the cursor on track 1. The small painter sizes its grid from that
// track's string count. All barre row checks start cleared.
class ChordDiagram : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        MakeSong(1);
        CursorAt(1, 1, 1);
        BarreEnabled.fill(false);
    }
    // Frets run from string 1 upward, and -1 marks a string that is not played. For six strings
    // the seventh entry is unused.
    static TDiagramme AMinor()
    {
        TDiagramme d;
        d.Name = QStringLiteral("Am");
        d.Root = 9;
        d.BaseFret = 1;
        d.Frets = {0, 1, 2, 2, 0, -1, -1};
        return d;
    }
    // Line calls in drawing order. The grid test indexes them by position: fret lines first, then
    // strings, then the nut.
    std::vector<CanvasCall> Lines() const { return rec_.CallsOf(CanvasOp::Line); }
};

} // namespace

// Each expected barre is {fret, first string, last string}. The rows show the rules: an open
// string stops every row, a string at a lower fret stops a higher row, and a muted string is
// passed over. A run covering only one string is no barre. With useChecks the rows instead expect
// a barre at the base fret, from string 1 to the last string at that fret, and none when that is
// string 1 alone.
TEST_F(ChordDiagram, BarresFromFretsAndTheRowChecks)
{
    using Frets = std::array<int32_t, TDiagramme::StringCount>;
    struct Barre {
        int fret, first, last;
        bool operator==(const Barre&) const = default;
    };
    struct Case {
        const char* name;
        Frets frets;
        int base;
        bool useChecks;
        std::array<bool, 6> checks;
        std::vector<Barre> barres;
    };
    const Case cases[] = {
        {"F shape on the third fret", {3, 3, 5, 5, 5, 3, -1}, 3, false, {}, {{3, 1, 6}}},
        {"open C: the open first string stops every row", {0, 1, 0, 2, 3, -1, -1}, 1, false, {}, {}},
        {"full barre", {1, 1, 2, 3, 3, 1, -1}, 1, false, {}, {{1, 1, 6}}},
        {"two rows", {6, 6, 5, 5, -1, -1, -1}, 5, false, {}, {{5, 1, 4}, {6, 1, 2}}},
        {"a higher row stops at a string nearer the nut", {5, 5, 6, 6, 7, 5, -1}, 5, false, {}, {{5, 1, 6}}},
        {"a muted string is passed over", {2, -1, 2, 4, 4, 2, -1}, 2, false, {}, {{2, 1, 6}}},
        {"one string is no barre", {3, 5, 4, 5, -1, -1, -1}, 3, false, {}, {}},
        {"check clear", {3, 3, 5, 5, 5, 3, -1}, 3, true, {false, false, false, false, false, false}, {}},
        {"check set", {3, 3, 5, 5, 5, 3, -1}, 3, true, {false, true, false, false, false, false}, {{3, 1, 6}}},
        {"check set, one string away from the first", {-1, -1, 4, 5, -1, -1, -1}, 4, true, {false, true, false, false, false, false}, {{4, 1, 3}}},
        {"check set, only string 1", {4, 5, 6, -1, -1, -1, -1}, 4, true, {false, true, false, false, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarreEnabled = c.checks;
        // ComputeDiagramBarres reads the global BarreEnabled, so the row's checks are stored
        // first.
        const DiagramBarres b = ComputeDiagramBarres(c.frets, c.base, c.useChecks);
        std::vector<Barre> got;
        for (int i = 0; i < b.Count; ++i)
            got.push_back({b.Frets[size_t(i)], b.FirstStrings[size_t(i)], b.LastStrings[size_t(i)]});
        EXPECT_EQ(got, c.barres);
    }
}

// Reset clears the name, frets, fingers, degree flags and barre count, and sets Root to 12 and
// BaseFret to 1. It leaves ShowFingering, the barre table entries and Reserved1 untouched. Fingers
// read back as 254 when cast to uint8_t, which is -2, the value the label test draws as "-".
TEST_F(ChordDiagram, ResetKeepsTheFingeringFlagAndTheBarreEntries)
{
    CurrentDiagram = AMinor();
    CurrentDiagram.ShowFingering = 1;
    CurrentDiagram.BarreCount = 1;
    CurrentDiagram.BarreFrets[0] = 3;
    CurrentDiagram.Fingers = {0, 1, 2, 3, 4, 0, 0};
    CurrentDiagram.Reserved1 = {7, 7, 7};
    ResetDiagramRecord();
    const TDiagramme& d = CurrentDiagram;
    EXPECT_EQ(d.Root, 12);
    EXPECT_TRUE(d.Name.isEmpty());
    EXPECT_EQ(d.BaseFret, 1);
    EXPECT_EQ(d.BarreCount, 0);
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(d.Frets[size_t(s)], -1);
        EXPECT_EQ(uint8_t(d.Fingers[size_t(s)]), 254);
        EXPECT_EQ(d.DegreeFlags[size_t(s)], 1);
    }
    EXPECT_EQ(d.ShowFingering, 1);
    EXPECT_EQ(d.BarreFrets[0], 3);
    EXPECT_EQ(d.Reserved1, (std::array<uint8_t, 3>{7, 7, 7}));
}

TEST_F(ChordDiagram, SmallPainterGridFollowsTheCursorTracksStrings)
{
    for (int strings : {6, 4}) {
        SCOPED_TRACE(strings);
        Song().TrackAt(1)->StringCount = strings;
        rec_.Clear();
        DrawChordDiagramSmall(AMinor(), rec_, 100, 50, false, false, Qt::darkGreen);
        // The grid is centred in a six-string width at 5 px spacing. With 4 strings, x0 = 100 +
        // Round(5) = 105 and w = 15; with 6 strings, x0 = 100 and w = 25.
        const int x0 = 100 + Round((6 - strings) * 5 / 2.0);
        const int w = (strings - 1) * 5;
        const auto lines = Lines();
        // Six fret lines, one string line per string, the nut.
        ASSERT_GE(lines.size(), size_t(6 + strings + 1));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(lines[size_t(i)].Points[0], QPoint(x0, 50 + 5 * i));
            // Fret lines reach one pixel past the last string.
            EXPECT_EQ(lines[size_t(i)].Points[1], QPoint(x0 + w + 1, 50 + 5 * i));
        }
        for (int k = 0; k < strings; ++k) {
            // Strings are drawn from the right edge leftwards, so string 1 is the rightmost, at x0
            // + w.
            EXPECT_EQ(lines[size_t(6 + k)].Points[0], QPoint(x0 + w - 5 * k, 50));
            EXPECT_EQ(lines[size_t(6 + k)].Points[1], QPoint(x0 + w - 5 * k, 76));
        }
        // The nut lies two pixels above the grid's top fret line.
        EXPECT_EQ(lines[size_t(6 + strings)].Points[0], QPoint(x0, 48));
        for (const CanvasCall& l : lines)
            EXPECT_EQ(l.Pen.Color, QColor(Qt::darkGreen));
    }
}

TEST_F(ChordDiagram, SmallPainterMarksOpenMutedAndFrettedStrings)
{
    TDiagramme d = AMinor();
    rec_.Clear();
    DrawChordDiagramSmall(d, rec_, 100, 50, false, false, Qt::black);
    // With six strings, x0 + w = 125, so string 1 sits at 125, string 2 at 120 and string 3 at
    // 115.
    const int r = 125;   // string 1
    const int t = 2;     // base fret 1: the marks stand 2 px higher
    // String 1 open: a ring of four pixels.
    for (QPoint p : {QPoint(r, 46 - t), QPoint(r - 1, 47 - t), QPoint(r, 48 - t), QPoint(r + 1, 47 - t)})
        EXPECT_TRUE(HasPixel(p.x(), p.y()));
    // String 2 on fret 1, string 3 on fret 2: four pixels beside the string in the fret row.
    for (QPoint p : {QPoint(119, 52), QPoint(119, 53), QPoint(121, 52), QPoint(121, 53), QPoint(114, 57), QPoint(116, 58)})
        EXPECT_TRUE(HasPixel(p.x(), p.y())) << p.x() << "," << p.y();
    // String 6 not played: a small x.
    EXPECT_TRUE(HasLine(QPoint(99, 46 - t), QPoint(102, 49 - t)));
    EXPECT_TRUE(HasLine(QPoint(101, 46 - t), QPoint(98, 49 - t)));

    // Base fret 5: no nut, marks not lifted, the fret number left of the first row.
    d.BaseFret = 5;
    d.Frets = {5, 7, 7, 6, 5, -1, -1};
    rec_.Clear();
    DrawChordDiagramSmall(d, rec_, 100, 50, false, false, Qt::black);
    // Without a nut, no line may start at y 48.
    for (const CanvasCall& l : Lines())
        EXPECT_NE(l.Points[0].y(), 48);
    const auto five = TextCalls(QStringLiteral("5"));
    ASSERT_EQ(five.size(), 1u);
    // The fret number ends two pixels left of x 100 and stands level with the old nut row at y 48.
    EXPECT_EQ(five[0].Points[0], QPoint(100 - Width(QStringLiteral("Small Fonts"), 7, 0, QStringLiteral("5")) - 2, 48));
    // The x mark is no longer lifted, so it starts at 46 rather than 44.
    EXPECT_TRUE(HasLine(QPoint(99, 46), QPoint(102, 49)));
}

TEST_F(ChordDiagram, BarresOfEachPainter)
{
    // With base fret 3, the barre at fret 3 lies in the first row of each painter's grid.
    TDiagramme d = AMinor();
    d.BaseFret = 3;
    d.Frets = {3, 3, 5, 5, 5, 3, -1};
    d.BarreCount = 1;
    d.BarreFrets[0] = 3;
    d.BarreFirstStrings[0] = 1;
    d.BarreLastStrings[0] = 6;
    // Small: two lines across row 1.
    rec_.Clear();
    DrawChordDiagramSmall(d, rec_, 100, 50, false, false, Qt::black);
    // Each line runs from one pixel right of string 1 (x 126) to two pixels left of string 6 (x
    // 98).
    EXPECT_TRUE(HasLine(QPoint(126, 52), QPoint(98, 52)));
    EXPECT_TRUE(HasLine(QPoint(126, 53), QPoint(98, 53)));
    // Medium: a filled bar with a pixel at each end.
    rec_.Clear();
    DrawChordDiagramMedium(d, rec_, 100, 50, false, false, Qt::black);
    // rm is the medium grid's right edge: x 99 plus its 30 px width.
    const int rm = 100 - 1 + 30;
    EXPECT_TRUE(HasRect(CanvasOp::Rectangle, {rm - 30 - 1, 45, rm + 2, 48}));
    EXPECT_TRUE(HasPixel(rm + 2, 46));
    EXPECT_TRUE(HasPixel(rm - 30 - 2, 46));
    // Large: a filled bar with rounded ends.
    rec_.Clear();
    DrawChordDiagramLarge(d, rec_, 100, 50, false, false, Qt::black);
    // rl is the large grid's right edge: x 98 plus its 35 px width. The bar and its end pixels are
    // placed relative to it.
    const int rl = 100 - 2 + 35;
    EXPECT_TRUE(HasRect(CanvasOp::Rectangle, {rl - 42 + 6, 40, rl - 7 + 9, 44}));
    EXPECT_TRUE(HasPixel(rl - 7 + 9, 41));
    EXPECT_TRUE(HasPixel(rl - 42 + 5, 42));
    // Every barre rectangle in the large painter is filled solid.
    for (const CanvasCall& c : rec_.CallsOf(CanvasOp::Rectangle))
        EXPECT_EQ(c.Brush.Style, BrushStyle::Solid);
}

TEST_F(ChordDiagram, FingerLabelsAndTheNameUnderTheGrid)
{
    TDiagramme d = AMinor();
    // The label rows show that 0 is drawn as "T", and both -2 and 9 as "-". Only six labels
    // appear, so the seventh entry is never drawn.
    d.Fingers = {0, 2, -2, 4, 9, -2, -2};
    d.ShowFingering = 1;
    struct Case {
        bool showFingers;
        bool flag;
        bool names;
        std::vector<QString> labels;
        int nameY;   // 0: no name
    };
    const int fingerRow = 50 + 24;
    // Labels need both the showFingers argument and the diagram's ShowFingering flag. When they
    // are drawn, the name moves 9 px below the finger row. Without AffChordsName no name is drawn
    // at all.
    const Case cases[] = {
        {true, true, true, {"T", "2", "-", "4", "-", "-"}, fingerRow + 9},
        {false, true, true, {}, fingerRow},
        {true, false, true, {}, fingerRow},
        {true, true, false, {"T", "2", "-", "4", "-", "-"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showFingers << c.flag << c.names);
        d.ShowFingering = c.flag;
        ScreenSettings.AffChordsName = c.names;
        rec_.Clear();
        DrawChordDiagramLarge(d, rec_, 100, 50, true, c.showFingers, Qt::black);
        std::vector<QString> labels;
        const int x0 = 98, w = 35;
        for (const CanvasCall& t : rec_.CallsOf(CanvasOp::Text))
            if (t.Text != QStringLiteral("Am")) {
                labels.push_back(t.Text);
                EXPECT_EQ(t.Points[0].y(), fingerRow);
            }
        EXPECT_EQ(labels, c.labels);
        const auto name = TextCalls(QStringLiteral("Am"));
        if (c.nameY == 0) {
            EXPECT_TRUE(name.empty());
            continue;
        }
        ASSERT_EQ(name.size(), 1u);
        const int nw = Width(QStringLiteral("Small Fonts"), 7, 0, QStringLiteral("Am"));
        // The name is centred under the 35 px grid that starts at x 98.
        EXPECT_EQ(name[0].Points[0], QPoint(x0 + Round(w / 2.0) - Round(nw / 2.0), c.nameY));
    }
    // ScreenSettings is global, so the flag is restored for later tests.
    ScreenSettings.AffChordsName = true;
}

TEST_F(ChordDiagram, PaintedDiagramsShowTheirDots)
{
    TDiagramme d = AMinor();
    d.Fingers = {0, 1, 3, 2, 0, -2, -2};
    d.ShowFingering = 1;
    QImage image = NewCanvasImage(180, 90, Qt::white);
    {
        PainterCanvas canvas(&image);
        DrawChordDiagramSmall(d, canvas, 10, 20, true, true, Qt::black);
        DrawChordDiagramMedium(d, canvas, 65, 27, true, true, Qt::black);
        DrawChordDiagramLarge(d, canvas, 125, 32, true, true, Qt::black);
    }
    // The image is saved as an artefact so the three painted sizes can be inspected.
    SaveArtefact(image, QStringLiteral("chord-diagrams"));
    // The large painter's dot of string 3 on fret 2: a filled ellipse in row 2.
    const int xk = 125 - 2 + 35 - 14;
    const int yr = 32 + 7;
    EXPECT_TRUE(IsInk(image, xk, yr - 8));
    EXPECT_TRUE(IsInk(image, xk + 1, yr - 8));
    // Between the strings of an open string's ring: no ink in its middle.
    const int r = 125 - 2 + 35;
    // The open-string ring around x 158 has ink at y 12 and none at its centre, y 14.
    EXPECT_FALSE(IsInk(image, r, 32 - 18 - 2 + 2));
    EXPECT_TRUE(IsInk(image, r, 32 - 18 - 2));
    // Names under each grid.
    EXPECT_FALSE(InkBox(image, QRect(0, 65, 180, 25)).isNull());
}
