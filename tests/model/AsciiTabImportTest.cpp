// Text tablature into a track: staves, bar lines, frets and effect letters, the rhythm modes,
// the refusal of a staff with the wrong line count and tabs typed the way people type them.
#include <gtest/gtest.h>

#include "model/AsciiTabImport.h"
#include "model/cPartition.h"
#include "tests/model/AsciiTabTestUtil.h"
#include "tests/model/ModelTestUtil.h"

using asciitest::Lines;
using asciitest::TrackText;
using asciitest::TrimmedTrackText;

namespace {

// Judging by the cases below, the first value picks the rhythm (0 reads durations from the gaps, 1
// halves, 2 quarters, 3 eighths, 4 sixteenths) and the second sets how many dashes make a quarter
// in the gap mode; this one gives every beat a quarter.
constexpr AsciiImportOptions kQuarters{2, 1};

// A fresh song whose first track gets the given number of strings, so a staff must have exactly
// that many lines to be accepted.
struct Song {
    explicit Song(int strings)
    {
        song.InitNewSong();
        asciitest::SetStrings(*song.FirstTrack, strings);
    }
    cPiste& Track() { return *song.FirstTrack; }
    // Returns the import's own verdict: false means the text was refused, which the
    // wrong-line-count test relies on to check that nothing changed.
    bool Import(const char* text, AsciiImportOptions options = kQuarters)
    {
        return ImportAsciiTab(song, Track(), Lines(text), options);
    }
    cPartition song;
};

// One table row shared by the import tests: a label for failure messages, the track's string
// count, the tab text and the options.
struct Case {
    const char* what;
    int strings;
    const char* text;
    AsciiImportOptions options;
    const char* expected;   // TrimmedTrackText
};

} // namespace

TEST(AsciiTabImport, TabLinesAndStaves)
{
    struct LineCase {
        const char* line;
        bool tab;
    };
    // The table pins where a line starts to count as tablature: five dashes do but four do not,
    // and a bar line with two dashes does but one dash does not; spaced dashes count, words with a
    // dash pair do not.
    const LineCase lines[] = {
        {"-----", true},         {"----", false},          {"|--", true},      {"-|-", true},
        {"|-", false},           {"e|-0-|", true},         {"Am  C  G", false}, {"", false},
        {"- - - - -", true},     {"lyrics -- with dashes", false},
    };
    for (const LineCase& c : lines)
        EXPECT_EQ(AsciiTab::IsTabLine(QString::fromUtf8(c.line)), c.tab) << c.line;

    // Carriage return alone, line feed alone and the pair all end a line, so files from any
    // platform split the same way.
    EXPECT_EQ(AsciiTab::SplitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    // Two-line staves are expected; the title is not a tab line, the first staff fits, and the
    // second has three lines, which is the count reported.
    EXPECT_EQ(AsciiTab::MismatchedStaffLines(Lines("title\n--1---\n--2---\n\n--3---\n--4---\n--5---"), 2), 3);
    // A non-tab line between two staves of two lines each separates them, so both fit and 0 comes
    // back.
    EXPECT_EQ(AsciiTab::MismatchedStaffLines(Lines("--1---\n--2---\nwords\n--3---\n--4---"), 2), 0);
    EXPECT_EQ(AsciiTab::MismatchedStaffLines(Lines("no tablature here"), 6), 0);
}

TEST(AsciiTabImport, ColumnsBarsAndFrets)
{
    // In the expected text a letter gives the duration, each "s:f" pair a string and its fret, and
    // "|" a bar line; for example "--0--2--" over "--1-----" over "-----x--" gives two beats,
    // column 2 with strings 1 and 2, column 5 with strings 1 and 3.
    const Case cases[] = {
        {"string names and the first bar line are skipped", 2,
         "e|--3--|--5--|\n"
         "B|-----|--6--|",
         kQuarters, "q[1:3] | q[1:5,2:6]"},
        {"an empty bar between two filled bars gives no bar", 2,
         "|--3--|-----|--5--|\n"
         "|-----|-----|-----|",
         kQuarters, "q[1:3] | q[1:5]"},
        {"a fret of three digits: two make the fret, the third is the next beat", 1,
         "--123----", kQuarters, "q[1:12] q[1:3]"},
        {"a note right behind a two-digit fret on another line is not read", 2,
         "--12------\n"
         "---3--5---",
         kQuarters, "q[1:12] q[2:5]"},
        {"frets of one column make one beat", 3,
         "--0--2--\n"
         "--1-----\n"
         "-----x--",
         kQuarters, "q[1:0,2:1] q[1:2,3:x]"},
        {"a dead note takes no effect letter", 1, "--xh--3h5--", kQuarters, "q[1:x] q[1:3h] q[1:5]"},
        {"bar lines need every line of the staff", 2,
         "--3--|--5--\n"
         "--------6--",
         kQuarters, "q[1:3] q[1:5,2:6]"},
        {"fixed rhythms", 1, "-1-2-|-3-", AsciiImportOptions{1, 1}, "h[1:1] h[1:2] | h[1:3]"},
        {"sixteenths", 1, "-1-2---", AsciiImportOptions{4, 1}, "s[1:1] s[1:2]"},
        {"eighths", 1, "-1-2---", AsciiImportOptions{3, 1}, "e[1:1] e[1:2]"},
    };
    // GridProblems must stay empty after every import, so the bars and cells the import adds must
    // remain consistent across the song.
    for (const Case& c : cases) {
        Song s(c.strings);
        ASSERT_TRUE(s.Import(c.text, c.options)) << c.what;
        EXPECT_EQ(TrimmedTrackText(s.Track()), c.expected) << c.what;
        EXPECT_EQ(modeltest::GridProblems(s.song), "") << c.what;
    }
}

TEST(AsciiTabImport, EffectLetters)
{
    // A pull-off is stored as a hammer and a backward slide as a forward one, as the expected
    // texts show; a tap or slap letter sets the beat's effect, not the note's.
    const Case cases[] = {
        {"vibrato", 1, "--5~---", kQuarters, "q[1:5~]"},
        {"hammer-on and pull-off", 1, "--5h7p5---", kQuarters, "q[1:5h] q[1:7h] q[1:5]"},
        {"slides both ways", 1, "--5/7\\5---", kQuarters, "q[1:5/] q[1:7/] q[1:5]"},
        {"bend", 1, "--7b---", kQuarters, "q[1:7b]"},
        {"bend and release", 1, "--7r---", kQuarters, "q[1:7r]"},
        {"behind a two-digit fret", 1, "--12b---", kQuarters, "q[1:12b]"},
        {"tapping", 1, "--12t---", kQuarters, "t:q[1:12]"},
        {"slapping", 1, "--3s---", kQuarters, "s:q[1:3]"},
        {"a later slap in the same column replaces a tap", 2,
         "--5t---\n"
         "--3s---",
         kQuarters, "s:q[1:5,2:3]"},
        {"any other letter means nothing", 1, "--5q---", kQuarters, "q[1:5]"},
    };
    for (const Case& c : cases) {
        Song s(c.strings);
        ASSERT_TRUE(s.Import(c.text, c.options)) << c.what;
        EXPECT_EQ(TrimmedTrackText(s.Track()), c.expected) << c.what;
    }

    // The curves themselves.
    Song s(1);
    // A plain bend and a bend with release on one string, so both curve shapes can be read from
    // consecutive beats.
    ASSERT_TRUE(s.Import("--7b--7r--"));
    const cAccord* beat = s.Track().FirstCell->FirstBeat;
    // The plain bend rises to 100 by position 30 and holds it to 60; the release rises by 15,
    // holds to 30 and falls back to 0 by 45.
    const cEffet_Bend& bend = *beat->Notes[0].Effects->Bend;
    EXPECT_EQ(bend.Type, 1);
    EXPECT_EQ(bend.Value, 100);
    EXPECT_EQ(bend.Points, (std::vector<cEffet_Forme>{{0, 0, 0}, {30, 100, 0}, {60, 100, 0}}));
    const cEffet_Bend& release = *beat->Next->Notes[0].Effects->Bend;
    EXPECT_EQ(release.Type, 2);
    EXPECT_EQ(release.Points,
              (std::vector<cEffet_Forme>{{0, 0, 0}, {15, 100, 0}, {30, 100, 0}, {45, 0, 0}, {60, 0, 0}}));
}

TEST(AsciiTabImport, TheThirtyThirdBeatOpensTheNextBar)
{
    // Builds "|-0-1-…-3-|" with 34 notes, two more than a cell takes, so the overflow goes into a
    // new bar.
    QString line = QStringLiteral("|");
    for (int i = 0; i < 34; ++i)
        line += QStringLiteral("-%1").arg(i % 10);
    line += QStringLiteral("-|");
    Song s(1);
    ASSERT_TRUE(ImportAsciiTab(s.song, s.Track(), {line}, kQuarters));
    const cMesurePiste* first = s.Track().FirstCell;
    // The first 32 notes stay in the first bar; notes 33 and 34 (digits 32 % 10 = 2 and 33 % 10 =
    // 3) open the second.
    ASSERT_EQ(first->BeatCount, 32);
    const cMesurePiste* second = first->NextInTrack;
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->BeatCount, 2);
    EXPECT_EQ(second->FirstBeat->Notes[0].Fret, 2);   // the 33rd column held 2
    EXPECT_EQ(second->LastBeat()->Notes[0].Fret, 3);
    EXPECT_FALSE(first->Full);   // 32 quarters in a 4/4 bar
    // Two bars hold notes and the closing bar line still adds a third, empty one.
    EXPECT_EQ(s.song.BarCount, 3);   // the closing bar line opened the third
    EXPECT_EQ(modeltest::GridProblems(s.song), "");
}

TEST(AsciiTabImport, VariableDurationsFromTheGaps)
{
    // With {0, 4}, "3----5" leaves four dashes after the 3, read as a quarter, while the five
    // after the 5 read as a half.
    const Case cases[] = {
        {"four dashes are a quarter, five a half, two an eighth", 1, "3----5-----7--9---|",
         AsciiImportOptions{0, 4}, "q[1:3] h[1:5] e[1:7] e[1:9]"},
        {"the last note of a bar measures up to the bar line", 1, "3---|5----|", AsciiImportOptions{0, 4},
         "e[1:3] | q[1:5]"},
        {"the very last note keeps the duration of the beat before it", 1, "3-----5", AsciiImportOptions{0, 4},
         "h[1:3] h[1:5]"},
        {"a second fret digit and an effect letter count as gap columns", 1, "12h-5~-7---|",
         AsciiImportOptions{0, 3}, "q[1:12h] e[1:5~] q[1:7]"},
        {"one dash to the quarter", 1, "1-2--3|", AsciiImportOptions{0, 1}, "q[1:1] h[1:2] e[1:3]"},
    };
    for (const Case& c : cases) {
        Song s(c.strings);
        ASSERT_TRUE(s.Import(c.text, c.options)) << c.what;
        EXPECT_EQ(TrimmedTrackText(s.Track()), c.expected) << c.what;
    }
}

TEST(AsciiTabImport, StavesThatRunOnKeepEveryBeat)
{
    // The first staff ends without a bar line: the second staff's first note is a new beat, it
    // does not replace the last beat of the first staff.
    Song s(2);
    // The blank line ends the first staff; without a closing bar line the next staff keeps adding
    // to the same bar.
    ASSERT_TRUE(s.Import("--1--2--\n"
                         "--------\n"
                         "\n"
                         "--3-----|--5--|\n"
                         "--4-----|-----|"));
    EXPECT_EQ(TrimmedTrackText(s.Track()), "q[1:1] q[1:2] q[1:3,2:4] | q[1:5]");

    // A staff that ends with a bar line leaves an empty first beat in the next bar: the next
    // staff fills it.
    Song t(2);
    // Here the first staff's closing bar line and the second staff's opening one meet; they must
    // not leave an empty bar between the two notes.
    ASSERT_TRUE(t.Import("--1--|\n"
                         "-----|\n"
                         "\n"
                         "|--3--|\n"
                         "|-----|"));
    EXPECT_EQ(TrimmedTrackText(t.Track()), "q[1:1] | q[1:3]");
}

TEST(AsciiTabImport, AStaffWithTheWrongLineCountChangesNothing)
{
    // A note already on the track, so that a refused import can be shown to leave it in place.
    Song s(4);
    cPiste& track = s.Track();
    cMesurePiste& cell = *track.FirstCell;
    modeltest::PutNote(*cell.FirstBeat, 2, 7);
    // Snapshot of the track and bar count before the import, compared afterwards to prove the
    // refusal changed nothing.
    const std::string before = TrackText(track);
    const int bars = s.song.BarCount;

    // The first staff fits, the second has six lines: nothing is imported, nothing is lost.
    EXPECT_FALSE(s.Import("--1--|\n--1--|\n--1--|\n--1--|\n\n"
                          "--1---\n--1---\n--1---\n--1---\n--1---\n--1---"));
    EXPECT_EQ(TrackText(track), before);
    EXPECT_EQ(s.song.BarCount, bars);

    // Too few lines are refused as well as too many: a four-line staff on a six-string track.
    Song fewer(6);
    EXPECT_FALSE(fewer.Import("--1---\n--1---\n--1---\n--1---"));
}

TEST(AsciiTabImport, StartsOverFromAnEmptyTrackAndPutsTheCursorOnIt)
{
    Song s(2);
    cPartition& song = s.song;
    // A second track with notes, and notes in two bars of the first track.
    song.ResetTrack(song.InsertTrackAfter(song.FirstTrack), false);
    song.InsertBarAfter(song.FirstBar);
    song.ResetAllBarHeaders();
    asciitest::SetStrings(*song.TrackAt(1), 2);
    modeltest::PutNote(*song.CellAt(2, 1)->FirstBeat, 1, 9);
    modeltest::PutNote(*song.CellAt(1, 2)->FirstBeat, 3, 4);
    // The cursor starts on the other track, so moving it to the imported track is observable.
    song.SetCursorTrack(2);

    // The old note in bar 2 of track 1 is dropped: the import rebuilds the track from empty rather
    // than merging.
    ASSERT_TRUE(ImportAsciiTab(song, *song.TrackAt(1), Lines("--2---\n------"), kQuarters));
    EXPECT_EQ(TrackText(*song.TrackAt(1)), "q[1:2] | -");
    // Notes are indexed by string minus one, so index 2 is the note put on string 3.
    EXPECT_EQ(song.CellAt(1, 2)->FirstBeat->Notes[2].Fret, 4);   // the other track is untouched
    EXPECT_EQ(song.Cursor.TrackNo, 1);
    EXPECT_EQ(song.Cursor.BarNo, 1);
    EXPECT_EQ(song.Cursor.BeatNo, 1);
    EXPECT_EQ(song.Cursor.StringNo, 1);
    EXPECT_EQ(song.Cursor.Cell, song.CellAt(1, 1));
    EXPECT_EQ(song.Cursor.Beat, song.CellAt(1, 1)->FirstBeat);
    EXPECT_EQ(song.Cursor.Note, &song.CellAt(1, 1)->FirstBeat->Notes[0]);

    // A text without any staff leaves the track empty.
    ASSERT_TRUE(ImportAsciiTab(song, *song.TrackAt(1), Lines("just words"), kQuarters));
    EXPECT_EQ(TrackText(*song.TrackAt(1)), "- | -");
}

TEST(AsciiTabImport, TheSongsBarLimitEndsTheImportAndSaysSo)
{
    // One-string texts of n bars of one quarter each ("|-1-"), and what follows them.
    const auto bars = [](int n, const char* tail) {
        QString line;
        for (int i = 0; i < n; ++i)
            line += QStringLiteral("|-1-");
        return line + QString::fromLatin1(tail);
    };
    // 33 notes in one bar: one more than a cell holds, so the last one would need bar MaxBars + 1.
    QString fullLastBar;   // the last bar's 33rd note goes to a bar the song cannot add
    for (int i = 0; i < 33; ++i)
        fullLastBar += QStringLiteral("-2");
    struct Case {
        const char* what;
        QString line;
        bool cut;
        int lastBarBeats;   // beats in bar 1024's cell
    };
    const int max = cPartition::MaxBars;
    const Case cases[] = {
        {"20 bars more than the song holds", bars(max + 20, "|"), true, 1},
        {"one note more", bars(max, "|-1-"), true, 1},
        {"the song's bar count, closed by a bar line", bars(max, "|"), false, 1},
        {"the song's bar count, closed by two bar lines and dashes", bars(max, "|---|--"), false, 1},
        {"one bar less: the closing bar line opens the last bar", bars(max - 1, "|"), false, 0},
        {"a last bar of 33 notes", bars(max - 1, "|") + fullLastBar, true, AsciiTab::MaxBeatsPerCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Song s(1);
        // The flag starts at the opposite of the expected value, so the test fails unless the
        // import writes it.
        bool cut = !c.cut;
        ASSERT_TRUE(ImportAsciiTab(s.song, s.Track(), {c.line}, kQuarters, &cut));
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(s.song.BarCount, max);
        const cMesurePiste* last = s.song.CellAt(max, 1);
        ASSERT_NE(last, nullptr);
        // A cell whose first beat is still empty counts as holding no notes, even though it has
        // one beat.
        const int notes = last->FirstBeat->Status == BeatEmpty ? 0 : last->BeatCount;
        EXPECT_EQ(notes, c.lastBarBeats);
        EXPECT_EQ(modeltest::GridProblems(s.song), "");
    }
    // Without the flag asked for, the import still takes what fits.
    Song s(1);
    // The cut flag is optional; when it is left out the import still truncates at the bar limit
    // and succeeds.
    ASSERT_TRUE(ImportAsciiTab(s.song, s.Track(), {bars(max + 1, "|")}, kQuarters));
    EXPECT_EQ(s.song.BarCount, max);
}

// Tabs typed the way they are found: the notes must land where a guitarist reads them.
TEST(AsciiTabImport, TabsTypedInTheUsualStyles)
{
    // Chord names, lyrics and titles are not tab lines and are skipped; string letters before the
    // first bar line are dropped.
    const Case cases[] = {
        {"string letters, bar lines, chord names and lyrics", 6,
         "Intro riff\n"
         "\n"
         "   Am              C\n"
         "e|-------0-------|-------0-------|\n"
         "B|-----1---1-----|-----1---1-----|\n"
         "G|---2-------2---|---0-------0---|\n"
         "D|-2-------------|-2-------------|\n"
         "A|---------------|---3-----------|\n"
         "E|---------------|---------------|\n"
         "  There is a house        in New Orleans\n",
         AsciiImportOptions{3, 1},
         "e[4:2] e[3:2] e[2:1] e[1:0] e[2:1] e[3:2] | e[4:2] e[3:0,5:3] e[2:1] e[1:0] e[2:1] e[3:0]"},
        {"no string names, no bar lines, legato and bends", 6,
         "---------------------------\n"
         "-----------8b---8r--------\n"
         "-5h7p5----------------7~--\n"
         "--------7/9---------------\n"
         "---------------------------\n"
         "---------------------------\n",
         kQuarters, "q[3:5h] q[3:7h] q[3:5] q[4:7/] q[4:9] q[2:8b] q[2:8r] q[3:7~]"},
        {"two staves with blank lines, palm-muted chugs with dead notes", 6,
         "E|---------------|\n"
         "B|---------------|\n"
         "G|---------------|\n"
         "D|-----2---------|\n"
         "A|-0-x-2-0-------|\n"
         "E|-0-x-0-0-------|\n"
         "\n"
         "\n"
         "E|-------|\n"
         "B|-------|\n"
         "G|-------|\n"
         "D|-------|\n"
         "A|-3--5--|\n"
         "E|-1--3--|\n",
         AsciiImportOptions{3, 1}, "e[5:0,6:0] e[5:x,6:x] e[4:2,5:2,6:0] e[5:0,6:0] | e[5:3,6:1] e[5:5,6:3]"},
        {"a bass line in variable rhythm with two-digit frets", 4,
         "G|----------------|\n"
         "D|----------------|\n"
         "A|--------5---7---|\n"
         "E|--10----------8-|\n",
         AsciiImportOptions{0, 2}, "h[4:10] h[3:5] e[3:7] e[4:8]"},
    };
    for (const Case& c : cases) {
        Song s(c.strings);
        ASSERT_TRUE(s.Import(c.text, c.options)) << c.what;
        EXPECT_EQ(TrimmedTrackText(s.Track()), c.expected) << c.what;
        // Real-style tabs must also leave the bar grid consistent, not just produce the right
        // notes.
        EXPECT_EQ(modeltest::GridProblems(s.song), "") << c.what;
    }
}
