// The edit cursor's moves through Navigate: beats (with the entry beat), strings, the staff row,
// bars (with the bar appended past the end), tracks (with the multitrack view and playback),
// markers, and the redraws each group asks for.

#include "tests/model/EditFrameFixture.h"
#include "tests/model/ModelTestUtil.h"

using namespace edittest;
using Calls = std::vector<std::string>;

namespace {

class CursorTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        EnsureBars(3);
        // Bar 1 full (four quarters), bar 2 two eighths (not full), bar 3 the reset empty beat.
        FillCell(1, 1, 0, {{{1, 0}}, {{2, 1}}, {{3, 2}}, {{4, 3}}});
        FillCell(2, 1, 1, {{{1, 5}}, {{2, 7}}});
        History().Clear();
        History().PushSnapshot(true);
        Song().ClearModified();
        Song().Pristine = false;
        PlaceCursor(1, 1, 1);
    }
    void Nav(int group, int move, int n = 0) { Song().Navigate(group, move, n); }
};

TEST_F(CursorTest, RightOnTheLastBeatOfAnUnfilledBarMakesAnEntryBeatThatLeftRemoves)
{
    PlaceCursor(2, 2, 1);
    const double total = Cell(2).Total;
    Nav(3, 2);
    ASSERT_EQ(Cell(2).BeatCount, 3);
    EXPECT_EQ(Where(), (std::vector<int>{2, 1, 3, 1}));
    ExpectCursorConsistent();
    const cAccord& entry = BeatAt(2, 3);
    EXPECT_EQ(entry.Status, BeatEmpty);
    EXPECT_EQ(entry.NoteCount, 6);
    EXPECT_EQ(entry.Duration, 1);            // the previous beat's duration
    EXPECT_EQ(History().Count(), 2);          // appending the entry beat is an undo step
    EXPECT_FALSE(Song().Modified);            // ... that does not mark the song modified

    Nav(3, 1);
    EXPECT_EQ(Cell(2).BeatCount, 2);
    EXPECT_DOUBLE_EQ(Cell(2).Total, total);
    EXPECT_EQ(Where(), (std::vector<int>{2, 1, 2, 1}));
    ExpectCursorConsistent();
}

TEST_F(CursorTest, RightOnTheLastBeatOfAFullBarGoesToTheNextBar)
{
    PlaceCursor(1, 4, 2);
    Nav(3, 2);
    EXPECT_EQ(Where(), (std::vector<int>{2, 1, 1, 2}));
    EXPECT_EQ(Cell(1).BeatCount, 4);
    EXPECT_EQ(History().Count(), 1);
}

TEST_F(CursorTest, RightOnAnEmptyBeatOfTheLastBarAppendsABarThatCanBeUndone)
{
    PlaceCursor(3, 1, 1);
    ASSERT_EQ(BeatAt(3, 1).Status, BeatEmpty);
    Nav(3, 2);
    EXPECT_EQ(Song().BarCount, 4);
    EXPECT_EQ(modeltest::GridProblems(Song()), "");
    EXPECT_EQ(Where(), (std::vector<int>{4, 1, 1, 1}));
    ExpectCursorConsistent();
    EXPECT_FALSE(Song().Modified);
    EXPECT_FALSE(rec.Has("SaveOn"));
    EXPECT_TRUE(rec.Has("GridHeader"));
    EXPECT_EQ(History().Count(), 2);
    History().Undo();
    EXPECT_EQ(Song().BarCount, 3);
    EXPECT_EQ(Where(), (std::vector<int>{3, 1, 1, 1}));
}

TEST_F(CursorTest, NoBarIsAppendedBeyondTheSongsLimit)
{
    EnsureBars(cPartition::MaxBars);
    History().Clear();
    History().PushSnapshot(true);
    PlaceCursor(cPartition::MaxBars, 1, 2);
    Nav(3, 2);
    EXPECT_EQ(Song().BarCount, cPartition::MaxBars);
    EXPECT_EQ(Where(), (std::vector<int>{cPartition::MaxBars, 1, 1, 2}));
    ExpectCursorConsistent();
    EXPECT_EQ(History().Count(), 1);
    EXPECT_EQ(modeltest::GridProblems(Song()), "");
}

TEST_F(CursorTest, RightFromAnEntryBeatDropsItAndGoesToTheNextBar)
{
    PlaceCursor(2, 2, 1);
    Nav(3, 2);   // entry beat
    Nav(3, 2);   // left empty: dropped, on to bar 3
    EXPECT_EQ(Cell(2).BeatCount, 2);
    EXPECT_EQ(Where(), (std::vector<int>{3, 1, 1, 1}));
}

TEST_F(CursorTest, LeftAtTheStartOfABar)
{
    struct Case {
        int bar, beat;
        int group, move;
        std::vector<int> where;
    };
    const std::vector<Case> cases = {
        {1, 1, 3, 1, {1, 1, 1, 1}},   // Left on bar 1, beat 1 stays
        {2, 1, 3, 1, {1, 1, 4, 1}},   // Left on beat 1 of bar 2: last beat of bar 1
        {2, 2, 3, 1, {2, 1, 1, 1}},
        {2, 2, 2, 1, {1, 1, 4, 1}},   // the bar action "Previous": last beat of the bar before
        {1, 3, 2, 1, {1, 1, 1, 1}},   // "Previous" on bar 1: its beat 1
        {2, 2, 2, 0, {1, 1, 1, 1}},   // first bar
        {1, 2, 2, 3, {3, 1, 1, 1}},   // last bar at its last beat
        {1, 2, 2, 2, {2, 1, 1, 1}},   // next bar
        {1, 3, 3, 0, {1, 1, 1, 1}},   // Home
        {1, 2, 3, 3, {1, 1, 4, 1}},   // End
        {3, 1, 3, 3, {3, 1, 1, 1}},   // End on an empty beat does nothing
    };
    for (const auto& c : cases) {
        PlaceCursor(c.bar, c.beat, 1);
        Nav(c.group, c.move);
        EXPECT_EQ(Where(), c.where) << c.bar << "." << c.beat << " move " << c.group << "," << c.move;
        ExpectCursorConsistent();
    }
    EXPECT_EQ(Song().BarCount, 3);
}

TEST_F(CursorTest, GoToBarDialog)
{
    rec.goToBarAnswer = 3;
    PlaceCursor(2, 2, 4);
    Nav(2, 4);
    EXPECT_TRUE(rec.Has("AskGoToBar 2 3"));
    EXPECT_EQ(Where(), (std::vector<int>{3, 1, 1, 4}));
    rec.goToBarAnswer = 0;   // cancelled
    Nav(2, 4);
    EXPECT_EQ(Where(), (std::vector<int>{3, 1, 1, 4}));
}

TEST_F(CursorTest, StringMovesWrapAroundTheTrack)
{
    PlaceCursor(1, 1, 1);
    Nav(4, 1);
    EXPECT_EQ(Song().Cursor.StringNo, 6);
    EXPECT_EQ(Song().Cursor.Note, BeatAt(1, 1).Note(6));
    Nav(4, 2);
    EXPECT_EQ(Song().Cursor.StringNo, 1);
    rec.calls.clear();
    Nav(4, 2);
    EXPECT_EQ(Song().Cursor.StringNo, 2);
    EXPECT_EQ(Song().Cursor.Note->Fret, 0);
    // A string move is redrawn as a bar change without the grid row.
    EXPECT_EQ(rec.calls, (Calls{"BarChanged", "ActionStates", "Paint", "PendingBar"}));
}

TEST_F(CursorTest, StaffRowOfAGuitarAndOfABass)
{
    struct Case {
        int lowestString;
        int start;       // position when entering the row without a note
        int top;         // the highest position reached by Up before the wrap
        int wrapped;     // the position after the wrap
    };
    for (const Case c : {Case{40, 34, 50, 21}, Case{35, 34, 50, 21}, Case{34, 22, 38, 9}, Case{28, 22, 38, 9}}) {
        Track().Tuning[5] = c.lowestString;
        PlaceCursor(3, 1, 2);   // an empty beat: no note under the cursor
        Nav(5, 0);
        ASSERT_EQ(Song().Cursor.StringNo, -c.start) << c.lowestString;
        EXPECT_EQ(Song().Cursor.Note, &Song().ScratchNote);
        while (-Song().Cursor.StringNo < c.top)
            Nav(4, 1);
        Nav(4, 1);
        EXPECT_EQ(-Song().Cursor.StringNo, c.wrapped) << c.lowestString;
        // Down right after the wrap stays within the band: back to its top end.
        Nav(4, 2);
        EXPECT_EQ(-Song().Cursor.StringNo, c.top + 1) << c.lowestString;
        Nav(4, 1);
        EXPECT_EQ(-Song().Cursor.StringNo, c.wrapped) << c.lowestString;
        // Down onto the bottom end wraps to the top end.
        Nav(4, 1);
        Nav(4, 2);
        EXPECT_EQ(-Song().Cursor.StringNo, c.top + 1) << c.lowestString;
    }
}

TEST_F(CursorTest, ToggleStaffRowFollowsTheNote)
{
    // Beat 2 of bar 1: string 2 at fret 1 is C (pitch 60), staff position 35.
    PlaceCursor(1, 2, 2);
    Nav(5, 0);
    EXPECT_EQ(Song().Cursor.StringNo, -35);
    EXPECT_EQ(Song().Cursor.Note, BeatAt(1, 2).Note(2));
    Nav(5, 0);
    EXPECT_EQ(Song().Cursor.StringNo, 2);
    // Without a note under the cursor the staff row goes back to the middle string.
    struct Case {
        int strings;
        int middle;
    };
    for (const Case c : {Case{6, 3}, Case{5, 2}, Case{7, 3}, Case{4, 2}}) {
        const int before = Track().StringCount;
        Track().StringCount = c.strings;
        Track().SetStringCount(before);
        PlaceCursor(3, 1, 1);
        Nav(5, 0);
        Nav(4, 1);
        Nav(5, 0);
        EXPECT_EQ(Song().Cursor.StringNo, c.middle) << c.strings;
    }
}

TEST_F(CursorTest, TrackMoves)
{
    EnsureTracks(3);
    Track(2).StringCount = 4;
    Track(2).SetStringCount(6);
    struct Case {
        int fromTrack, move, n;
        int toTrack;
    };
    const std::vector<Case> cases = {
        {3, 0, 0, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}, {1, 1, 0, 1}, {1, 2, 0, 2},
        {3, 2, 0, 3}, {1, 3, 0, 3}, {2, 4, 3, 3}, {2, 4, 0, 2}, {2, 4, 4, 2},
    };
    for (const auto& c : cases) {
        PlaceCursor(2, 2, 6, c.fromTrack);
        Nav(1, c.move, c.n);
        EXPECT_EQ(Song().Cursor.TrackNo, c.toTrack) << c.fromTrack << " move " << c.move << " n " << c.n;
        ExpectCursorConsistent();
        if (c.toTrack != c.fromTrack) {
            EXPECT_EQ(Song().Cursor.BeatNo, 1);
            EXPECT_TRUE(rec.Has("FretBoardTrack"));
        }
        // The cursor keeps its string, within the string count of the tracks it passed.
        EXPECT_EQ(Song().Cursor.StringNo, c.toTrack == 2 || c.fromTrack == 2 ? 4 : 6);
    }
}

TEST_F(CursorTest, TrackMoveRedrawsTheTrackAndBothGridRows)
{
    EnsureTracks(2);
    PlaceCursor(1, 1, 1);
    Nav(1, 2);
    EXPECT_EQ(rec.From("MixSync"), (Calls{"MixSync", "ForceRepaint", "TrackChanged 2", "ActionStates", "Paint",
                                          "PendingBar", "GridRow 1", "GridRow 2"}));
    rec.multiTrack = true;
    rec.calls.clear();
    Nav(1, 1);
    EXPECT_EQ(rec.From("MixSync"),
              (Calls{"MixSync", "BarChanged", "ActionStates", "Paint", "PendingBar", "GridRow 2", "GridRow 1"}));
}

TEST_F(CursorTest, MultitrackViewSkipsHiddenTracks)
{
    EnsureTracks(5);
    rec.multiTrack = true;
    for (int t : {2, 3})
        Track(t).ShownInMultitrack = false;
    PlaceCursor(1, 1, 1, 1);
    Nav(1, 2);   // track 2 is hidden: the nearest shown track downwards
    EXPECT_EQ(Song().Cursor.TrackNo, 4);
    Nav(1, 1);   // track 3 hidden: upwards first
    EXPECT_EQ(Song().Cursor.TrackNo, 1);
    Nav(1, 4, 3);   // a chosen track is taken as it is
    EXPECT_EQ(Song().Cursor.TrackNo, 3);
    for (int t = 1; t <= 5; ++t)
        Track(t).ShownInMultitrack = false;
    PlaceCursor(1, 1, 1, 1);
    Nav(1, 2);   // nothing shown: the track reached is shown
    EXPECT_EQ(Song().Cursor.TrackNo, 2);
    EXPECT_TRUE(Track(2).ShownInMultitrack);
}

TEST_F(CursorTest, TrackMoveWhilePlayingFollowsThePlayback)
{
    EnsureTracks(2);
    FillCell(2, 2, 0, {{{1, 0}}, {{1, 1}}, {{1, 2}}});
    PlaceCursor(2, 2, 1, 1);   // the second eighth of bar 2 is playing
    rec.playing = true;
    rec.engineBar = 2;
    rec.engineBeat = 3;
    Nav(1, 2);
    EXPECT_TRUE(rec.Has("Seek 240"));
    EXPECT_EQ(Where(), (std::vector<int>{2, 2, 3, 1}));
    ExpectCursorConsistent();
    EXPECT_FALSE(rec.Has("PercussionAssistant"));   // not while playing
}

TEST_F(CursorTest, PercussionTrackTakesTheCursorOffTheStaff)
{
    EnsureTracks(2);
    Track(2).Percussion = true;
    PlaceCursor(1, 1, 1, 1);
    Nav(5, 0);
    ASSERT_LT(Song().Cursor.StringNo, 0);
    Nav(1, 2);
    EXPECT_EQ(Song().Cursor.StringNo, 1);
    EXPECT_TRUE(rec.Has("PercussionAssistant"));
}

TEST_F(CursorTest, MarkerMoves)
{
    EnsureBars(6);
    for (int bar : {2, 5}) {
        auto m = std::make_unique<cMarker>();
        m->Bar = Song().BarAt(bar);
        Song().AddMarker(std::move(m));
    }
    PlaceCursor(4, 1, 1);
    Nav(0, 1);
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    Nav(0, 1);   // none before: stays
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    Nav(0, 2);
    EXPECT_EQ(Song().Cursor.BarNo, 5);
    Nav(0, 2);
    EXPECT_EQ(Song().Cursor.BarNo, 5);
    EXPECT_TRUE(rec.Has("GridRow 1"));

    for (const auto& [n, bar] : std::vector<std::pair<int, int>>{{1, 2}, {2, 5}, {9, 5}}) {
        PlaceCursor(1, 3, 2);
        Song().GoToMarker(n);
        EXPECT_EQ(Where(), (std::vector<int>{bar, 1, 1, 2})) << n;
    }
}

TEST_F(CursorTest, DropEmptyCursorBeatOnlyDropsAnEmptyBeatThatHasAPredecessor)
{
    PlaceCursor(3, 1, 1);   // empty, but the only beat
    EXPECT_FALSE(Song().DropEmptyCursorBeat());
    PlaceCursor(1, 2, 1);   // not empty
    EXPECT_FALSE(Song().DropEmptyCursorBeat());
    EXPECT_EQ(Cell(1).BeatCount, 4);
}

TEST_F(CursorTest, EveryMoveClearsTheSelectionAndThePendingDigit)
{
    Song().SelectBeats(4);
    EXPECT_TRUE(Song().Selection.Active);
    EXPECT_TRUE(rec.Has("Paint"));
    Song().PendingSecondDigit = true;
    Nav(4, 2);
    EXPECT_FALSE(Song().Selection.Active);
    EXPECT_FALSE(Song().PendingSecondDigit);
}

TEST_F(CursorTest, RandomWalksKeepTheGridAndCursorSound)
{
    EnsureTracks(3);
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    rec.goToBarAnswer = 2;
    for (int step = 0; step < 3000; ++step) {
        const int group = next(6);
        const int move = group == 0 ? 1 + next(2) : group == 4 ? 1 + next(2) : next(5);
        Nav(group, move, 1 + next(4));
        if (next(7) == 0)
            Song().EnterFretDigit(next(10), false);
        ASSERT_EQ(modeltest::GridProblems(Song()), "") << "step " << step;
        ASSERT_NO_FATAL_FAILURE(ExpectCursorConsistent()) << "step " << step;
        if (Song().BarCount > 40)
            Nav(2, 0);
    }
}

} // namespace

TEST_F(CursorTest, EveryWayOfFreeingTheCursorsBeatLeavesItOnALiveBeat)
{
    // The cursor on bar 1 (four quarters), beat 3, string 2; bar 2 holds two eighths.
    struct Case {
        const char* what;
        int beat;                               // the cursor's beat before
        std::function<void()> act;
        std::vector<int> where;                 // bar, track, beat, string after
    };
    const std::vector<Case> cases = {
        {"its beat deleted: the next one takes its place", 3,
         [this] { Cell(1).DeleteBeat(Cell(1).Beat(3)); }, {1, 1, 3, 2}},
        {"the last beat deleted: the one before", 4,
         [this] { Cell(1).DeleteBeat(Cell(1).Beat(4)); }, {1, 1, 3, 2}},
        {"the cell emptied and given new beats", 3,
         [this] {
             Cell(1).DeleteAllBeats();
             modeltest::AppendBeat(Cell(1));
             modeltest::AppendBeat(Cell(1));
         },
         {1, 1, 1, 2}},
        {"the cell cleared", 3, [this] { ClearCell(Cell(1)); }, {1, 1, 1, 2}},
        {"the bar's cells emptied, then cleared", 3,
         [this] {
             Song().EmptyBarCells(Song().BarAt(1));
             EXPECT_EQ(Song().Cursor.Beat, nullptr);
             EXPECT_EQ(Song().Cursor.Note, &Song().ScratchNote);
             Song().BarAt(1)->ClearAllCells();
         },
         {1, 1, 1, 2}},
        {"the bar header reset", 3, [this] { Song().ResetBarHeader(Song().BarAt(1)); }, {1, 1, 1, 2}},
        {"the track reset", 3, [this] { Song().ResetTrack(&Track(1), true); }, {1, 1, 1, 2}},
        {"a shorter cell copied over it", 3, [this] { cMesure::CopyCell(Cell(2), Cell(1)); },
         {1, 1, 2, 2}},
        {"its bar deleted: the next bar takes its place", 3,
         [this] { Song().DeleteBar(Song().BarAt(1)); }, {1, 1, 2, 2}},
        {"the last bar deleted", 1,
         [this] {
             PlaceCursor(3, 1, 2);
             Song().DeleteBar(Song().BarAt(3));
         },
         {2, 1, 1, 2}},
        {"its track deleted", 3,
         [this] {
             EnsureTracks(2);
             PlaceCursor(1, 3, 2);
             Song().DeleteTrack(Song().TrackAt(1));
         },
         {1, 1, 1, 2}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            // Each case on the song of the fixture as it starts.
            TearDown();
            SetUp();
        }
        first = false;
        PlaceCursor(1, c.beat, 2);
        c.act();
        EXPECT_EQ(Where(), c.where);
        ExpectCursorConsistent();
        EXPECT_EQ(modeltest::GridProblems(Song()), "");
    }
}
