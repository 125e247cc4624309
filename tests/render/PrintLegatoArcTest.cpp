// The arcs of legato slides and hammer-ons on paper, checked on a recording canvas: each joins
// its two notes just above its own string and under the line of the string above, and a legato
// slide's arc stays clear of its slide line.

#include "tests/render/PrintFixture.h"

#include "render/PrintNotes.h"
#include "tests/common/CaseNames.h"

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace printtest;

namespace {

struct ArcCase {
    std::string name;
    int strings = 6;        // of the track
    int string = 1;         // the note's string
    int fret = 5;
    int nextFret = 7;       // -1: no later note on the string in the bar
    bool hammer = false;    // a hammer-on or pull-off, else a legato slide
    int between = 0;        // beats without a note on the string between the two notes
    double x = 20;          // the first note's x (mm along the line)
    double spacing = 10;    // to the next note (mm)
    double dpi = 600;
};

std::string Describe(const ArcCase& c)
{
    std::ostringstream s;
    s << (c.hammer ? "hammer-on" : "legato slide") << " from " << c.fret;
    if (c.nextFret >= 0)
        s << " to " << c.nextFret;
    else
        s << " with no next note";
    s << " on string " << c.string << " of " << c.strings << ", " << c.between
      << " beats between, x " << c.x << " mm, spacing " << c.spacing << " mm, " << c.dpi << " dpi";
    return s.str();
}

void PrintTo(const ArcCase& c, std::ostream* os)
{
    *os << Describe(c);
}

class PrintLegatoArc : public PrintTest {
protected:
    static constexpr double kFirstString = 50;   // the first string line (mm)

    // Draws the first note of the case as the bar drawing does, on a clean recording canvas.
    void DrawFirstNote(const ArcCase& c)
    {
        UseA4(c.dpi);
        Record();
        PrintSettings.CurY = kFirstString;
        cPiste& track = *song->FirstTrack;
        track.StringCount = c.strings;
        track.Tuning = cPiste::StandardTuningOf(c.strings);
        cMesurePiste& cell = *song->CellAt(1, 1);
        std::vector<cAccord*> beats =
            SetBeats(cell, {{DurEighth}, {DurEighth}, {DurEighth}, {DurEighth}});
        const int used = 1 + c.between + (c.nextFret >= 0 ? 1 : 0);
        for (size_t i = 0; i < beats.size(); ++i) {
            beats[i]->Note(1)->Type = NoteNone;
            beats[i]->PrintX = c.x + c.spacing * double(i) / (c.between + 1);
        }
        // Beats past the case's stand far to the right with nothing on the string.
        for (size_t i = size_t(used); i < beats.size(); ++i)
            beats[i]->PrintX = c.x + c.spacing + 20 * double(i);
        // The beats between carry a note on another string only.
        for (int i = 1; i <= c.between; ++i) {
            cNote& other = *beats[size_t(i)]->Note(c.string == 1 ? 2 : 1);
            other.Type = NoteNormal;
            other.Fret = 3;
        }
        cNote& first = *beats[0]->Note(c.string);
        first.Type = NoteNormal;
        first.Fret = uint8_t(c.fret);
        if (c.hammer)
            first.EnsureEffects().Hammer = true;
        else
            first.EnsureEffects().Slide = SlideLegato;
        if (c.nextFret >= 0) {
            cNote& next = *beats[size_t(c.between + 1)]->Note(c.string);
            next.Type = NoteNormal;
            next.Fret = uint8_t(c.nextFret);
        }
        canvas.Clear();
        DrawTabNotePrint(cell, *beats[0], c.string);
    }

    // The arc lies in the string gap above its own string, from the first note to the next one
    // (8 mm to the right without one); a legato slide's arc passes over its slide line.
    void ExpectArcJoinsItsNotesAboveItsString(const ArcCase& c)
    {
        SCOPED_TRACE(Describe(c));
        const std::vector<CanvasCall> arcs = canvas.CallsOf(CanvasOp::Arc);
        ASSERT_EQ(arcs.size(), 1u);
        const CanvasCall& arc = arcs[0];
        const CanvasRect box = arc.Rect();
        const QPoint start = arc.Points[2], end = arc.Points[3];

        // The upper half of the box's ellipse: from its right end over the top to its left end,
        // both ends on the box's middle row. The ink reaches half a pen beyond that path.
        EXPECT_EQ(start.y(), end.y());
        EXPECT_GT(start.x(), end.x());
        const int pen = (arc.Pen.Width + 1) / 2;
        const int inkTop = box.Top - pen;
        const int inkBottom = start.y() + pen;

        const double gap = PrintSettings.Metrics.StringGap;
        const double own = kFirstString + (c.string - 1) * gap;
        EXPECT_GT(inkTop, prt::Y(own - gap)) << "reaches the line of the string above";
        EXPECT_LT(inkBottom, prt::Y(own)) << "reaches its own string";

        EXPECT_GT(end.x(), prt::X(c.x));
        EXPECT_LE(end.x(), prt::X(c.x + 3));
        const double to = c.nextFret >= 0 ? c.x + c.spacing : c.x + 8;
        EXPECT_LT(start.x(), prt::X(to));
        EXPECT_GE(start.x(), prt::X(to - 3));

        const std::vector<CanvasCall> lines = canvas.CallsOf(CanvasOp::Line);
        if (c.hammer) {
            EXPECT_TRUE(lines.empty());
            return;
        }
        ASSERT_EQ(lines.size(), 1u) << "the slide line";
        const CanvasCall& slide = lines[0];
        const int slideTop =
            std::min(slide.Points[0].y(), slide.Points[1].y()) - (slide.Pen.Width + 1) / 2;
        EXPECT_LT(inkBottom, slideTop) << "touches its slide line";
        // The slide line runs between the same two notes, under the arc.
        EXPECT_GE(std::min(slide.Points[0].x(), slide.Points[1].x()), end.x() - prt::W(1));
    }
};

} // namespace

// Rows from a first session with the program, and the strings at either edge.
class PrintLegatoArcRows : public PrintLegatoArc, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(PrintLegatoArcRows, ArcStandsJustAboveItsOwnString)
{
    DrawFirstNote(GetParam());
    ExpectArcJoinsItsNotesAboveItsString(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintLegatoArcRows,
    ::testing::Values(ArcCase{.name = "legato slide 5 to 7 on string 5", .string = 5},
                      ArcCase{.name = "legato slide 5 to 7 on string 1", .string = 1},
                      ArcCase{.name = "legato slide 5 to 7 on string 2", .string = 2},
                      ArcCase{.name = "legato slide 7 to 5 on string 6", .string = 6, .fret = 7,
                              .nextFret = 5},
                      ArcCase{.name = "legato slide 12 to 10 on string 7 of seven", .strings = 7,
                              .string = 7, .fret = 12, .nextFret = 10},
                      ArcCase{.name = "legato slide without a next note", .string = 3,
                              .nextFret = -1},
                      ArcCase{.name = "hammer-on 5 to 7 on string 5", .string = 5, .hammer = true},
                      ArcCase{.name = "pull-off 7 to 5 on string 1", .string = 1, .fret = 7,
                              .nextFret = 5, .hammer = true}),
    RowNames());

// Legato slides up and down, and hammer-ons and pull-offs beside them, on every string of six-
// and seven-string tracks: one- and two-digit frets, notes close together and far apart, other
// beats between them, no next note, several printer resolutions.
TEST_F(PrintLegatoArc, EveryStringOfSixAndSevenStringTracks)
{
    std::mt19937 rng(5304);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const double dpis[] = {300, 600, 720, 1200};
    for (int strings : {6, 7})
        for (int s = 1; s <= strings; ++s)
            for (bool up : {true, false})
                for (bool hammer : {false, true})
                    for (int round = 0; round < 4; ++round) {
                        ArcCase c;
                        c.strings = strings;
                        c.string = s;
                        c.hammer = hammer;
                        const int low = pick(0, 23), high = pick(low + 1, 24);
                        c.fret = up ? low : high;
                        c.nextFret = up ? high : low;
                        if (pick(0, 7) == 0)
                            c.nextFret = -1;
                        c.between = pick(0, 2);
                        c.x = pick(5, 120);
                        c.spacing = 4 + pick(0, 210) / 10.0;
                        c.dpi = dpis[pick(0, 3)];
                        DrawFirstNote(c);
                        ExpectArcJoinsItsNotesAboveItsString(c);
                    }
}
