// Beats and notes: lengths in ticks from duration codes, the reverse mapping, beat lists of a
// cell, resetting and copying beats, slot operations and the beat queries.
#include <gtest/gtest.h>

#include <algorithm>

#include "ModelTestUtil.h"
#include "platform/BlockPool.h"
#include "model/cPartition.h"
#include "tests/common/CaseNames.h"

using namespace modeltest;

// One row: a duration code, the dotted flag, the tuplet number and the expected length in ticks.
struct TicksCase {
    int duration;
    bool dotted;
    int tuplet;
    double ticks;
};

class TicksFromDuration : public ::testing::TestWithParam<TicksCase> {};

// The beat and a note computed from the same fields must give the same length. The beat's
// ComputeTicks is called with false so that the tuplet counts.
TEST_P(TicksFromDuration, BeatAndNoteAgree)
{
    const TicksCase c = GetParam();
    cAccord beat;
    beat.Duration = int8_t(c.duration);
    beat.Dotted = c.dotted;
    beat.Tuplet = c.tuplet;
    beat.ComputeTicks(false);
    EXPECT_DOUBLE_EQ(beat.Ticks, c.ticks);
    cNote note;
    note.Duration = int8_t(c.duration);
    note.Dotted = c.dotted;
    note.Tuplet = uint8_t(c.tuplet);
    note.ComputeTicks();
    EXPECT_DOUBLE_EQ(note.Ticks, c.ticks);
}

// Row names: the duration's word, and the tuplet when there is one.
static const char* DurationWord(int duration)
{
    // Indexed by duration - DurWhole, so the codes DurWhole to DurSixtyFourth must be consecutive
    // in this order. Any other code is named "duration".
    static const char* const words[] = {"whole", "half", "quarter", "eighth", "sixteenth", "thirtysecond",
                                        "sixtyfourth"};
    return duration >= DurWhole && duration <= DurSixtyFourth ? words[duration - DurWhole] : "duration";
}

static std::string TupletWord(int tuplet)
{
    // Plain rows, with tuplet 1, carry no tuplet word.
    return tuplet == 1 ? std::string() : "tuplet" + std::to_string(tuplet);
}

// Worked rows: a dot adds half, so a dotted whole is 1920 × 1.5 = 2880. Tuplets 3, 6 and 12 scale
// by 2/3, giving a quarter triplet of 320 and an eighth of 160. Tuplets 5 and 10 scale by 4/5,
// giving 384 and 96. Tuplet 7 scales by 4/7, and tuplets 9, 11 and 13 by 8/n. Tuplets 0, 2 and 4
// leave the length unchanged.
INSTANTIATE_TEST_SUITE_P(Table, TicksFromDuration, ::testing::Values(
    TicksCase{DurWhole, false, 1, 1920}, TicksCase{DurHalf, false, 1, 960},
    TicksCase{DurQuarter, false, 1, 480}, TicksCase{DurEighth, false, 1, 240},
    TicksCase{DurSixteenth, false, 1, 120}, TicksCase{DurThirtySecond, false, 1, 60},
    TicksCase{DurSixtyFourth, false, 1, 30}, TicksCase{DurWhole, true, 1, 2880},
    TicksCase{DurEighth, true, 1, 360}, TicksCase{DurQuarter, false, 3, 320},
    TicksCase{DurQuarter, true, 3, 480}, TicksCase{DurEighth, false, 6, 160},
    TicksCase{DurEighth, false, 12, 160}, TicksCase{DurQuarter, false, 5, 384},
    TicksCase{DurSixteenth, false, 10, 96}, TicksCase{DurHalf, false, 7, 960.0 * 4 / 7},
    TicksCase{DurQuarter, false, 9, 480.0 * 8 / 9}, TicksCase{DurQuarter, false, 11, 480.0 * 8 / 11},
    TicksCase{DurQuarter, false, 13, 480.0 * 8 / 13}, TicksCase{DurQuarter, false, 4, 480},
    TicksCase{DurQuarter, false, 0, 480}, TicksCase{DurQuarter, false, 2, 480}),
    [](const auto& row) {
        // CaseName also gets the row index, with the dotted flag, duration word and tuplet word.
        return CaseName(row.index, row.param.dotted ? "dotted" : "", DurationWord(row.param.duration),
                        TupletWord(row.param.tuplet));
    });

TEST(Ticks, IgnoringTheTupletGivesTheUnscaledLength)
{
    cAccord beat;
    beat.Duration = DurQuarter;
    beat.Tuplet = 3;
    // With true, the tuplet 3 is ignored and a quarter stays at 480 instead of 320.
    beat.ComputeTicks(true);
    EXPECT_EQ(beat.Ticks, 480.0);
}

struct FromTicksCase {
    double ticks;
    bool allowTuplets;
    int duration;
    bool dotted;
    int tuplet;
};

class TicksToDuration : public ::testing::TestWithParam<FromTicksCase> {};

TEST_P(TicksToDuration, MapsToTheShorterStep)
{
    const FromTicksCase c = GetParam();
    cAccord beat;
    beat.Ticks = c.ticks;
    // The beat starts with tuplet 7, so every row shows that DurationFromTicks overwrites the
    // tuplet.
    beat.Tuplet = 7;
    // The flag is the negation of allowTuplets: true means tuplets are not allowed.
    beat.DurationFromTicks(!c.allowTuplets);
    EXPECT_EQ(beat.Duration, c.duration) << c.ticks;
    EXPECT_EQ(beat.Dotted, c.dotted) << c.ticks;
    EXPECT_EQ(beat.Tuplet, c.tuplet) << c.ticks;
    EXPECT_EQ(beat.Ticks, c.ticks);   // the ticks are not recomputed
    // The note version takes no flag, so it is only checked against rows that allow tuplets.
    if (c.allowTuplets) {
        cNote note;
        note.Ticks = c.ticks;
        note.DurationFromTicks();
        EXPECT_EQ(note.Duration, c.duration);
        EXPECT_EQ(note.Dotted, c.dotted);
        EXPECT_EQ(note.Tuplet, c.tuplet);
    }
}

// Lengths between steps map down. For example, 100 ticks gives a dotted thirty-second (90), not a
// sixteenth (120). Likewise 37.5 gives a sixty-fourth (30), not a dotted one (45).
INSTANTIATE_TEST_SUITE_P(Table, TicksToDuration, ::testing::Values(
    FromTicksCase{320, true, DurQuarter, false, 3},      // quarter triplet
    FromTicksCase{360, true, DurEighth, true, 1},        // dotted eighth
    FromTicksCase{100, true, DurThirtySecond, true, 1},  // u = 7
    FromTicksCase{1920, true, DurWhole, false, 1},
    FromTicksCase{3000, true, DurWhole, false, 1},       // longer than a whole: whole
    FromTicksCase{2880, true, DurWhole, false, 1},       // a dotted whole is never produced
    FromTicksCase{320, false, DurEighth, false, 1},      // u = 21 without tuplets
    FromTicksCase{384, true, DurQuarter, false, 5},      // quarter quintuplet
    FromTicksCase{96, true, DurSixteenth, false, 5},
    FromTicksCase{160, true, DurEighth, false, 3},
    FromTicksCase{20, true, DurSixtyFourth, false, 3},
    FromTicksCase{480, true, DurQuarter, false, 1},
    FromTicksCase{479, true, DurQuarter, false, 1},      // u = nearest(31.93) = 32
    FromTicksCase{0, true, DurSixtyFourth, false, 1},
    FromTicksCase{45, true, DurSixtyFourth, true, 1},
    FromTicksCase{720, true, DurQuarter, true, 1},
    FromTicksCase{1440, true, DurHalf, true, 1},
    FromTicksCase{37.5, true, DurSixtyFourth, false, 1}),   // u = nearest(2.5) = 2: halves to even
    [](const auto& row) {
        return CaseName(row.index, row.param.ticks, "ticks", row.param.allowTuplets ? "" : "no_tuplets");
    });

TEST(BeatList, InsertDeleteAndNumbering)
{
    cPartition song;
    song.InitNewSong();
    cMesurePiste& cell = *song.CellAt(1, 1);
    cAccord* first = cell.FirstBeat;
    // A fresh song's cell holds one beat. Inserting with nullptr puts the new beat at the start,
    // giving the order atStart, before, first, after, numbered 1 to 4.
    cAccord* before = cell.InsertBeatBefore(first);
    cAccord* after = cell.InsertBeatAfter(first);
    cAccord* atStart = cell.InsertBeatBefore(nullptr);
    EXPECT_EQ(cell.BeatCount, 4);
    EXPECT_EQ(cell.FirstBeat, atStart);
    EXPECT_EQ(cell.Beat(2), before);
    EXPECT_EQ(cell.Beat(3), first);
    EXPECT_EQ(cell.Beat(4), after);
    EXPECT_EQ(first->Number, 3);
    EXPECT_EQ(cell.LastBeat(), after);
    EXPECT_EQ(GridProblems(song), "");
    // Deleting renumbers what is left: first drops from 3 to 2 and becomes the last beat.
    cell.DeleteBeat(atStart);
    cell.DeleteBeat(after);
    EXPECT_EQ(cell.FirstBeat, before);
    EXPECT_EQ(first->Number, 2);
    EXPECT_EQ(first->Next, nullptr);
    EXPECT_EQ(GridProblems(song), "");
    cAccord stranger;
    // A beat that is not in the list cannot be used as an anchor. Deleting it, or nullptr, changes
    // nothing, and the count stays 2.
    EXPECT_EQ(cell.InsertBeatAfter(&stranger), nullptr);
    cell.DeleteBeat(&stranger);
    cell.DeleteBeat(nullptr);
    EXPECT_EQ(cell.BeatCount, 2);
    // After DeleteAllBeats the cell has no beats at all and its Total is back to 0.
    cell.DeleteAllBeats();
    EXPECT_EQ(cell.BeatCount, 0);
    EXPECT_EQ(cell.FirstBeat, nullptr);
    EXPECT_EQ(cell.LastBeat(), nullptr);
    EXPECT_EQ(cell.Total, 0.0);
}

TEST(BeatList, ACellWithMoreThan127BeatsKeepsThemAllReachable)
{
    cPartition song;
    song.InitNewSong();
    cMesurePiste& cell = *song.CellAt(1, 1);
    // 130 beats, to go past 127.
    while (cell.BeatCount < 130)
        AppendBeat(cell, DurSixtyFourth);
    int chain = 0;
    // The chain is walked directly, so no beat can be lost by the lookup by number.
    for (cAccord* b = cell.FirstBeat; b; b = b->Next)
        ++chain;
    EXPECT_EQ(chain, 130);
    EXPECT_EQ(cell.Beat(127)->Number, 127);
    ASSERT_NE(cell.Beat(130), nullptr);
    EXPECT_EQ(cell.Beat(130), cell.LastBeat());
    // Beat(n) past the last beat returns null.
    EXPECT_EQ(cell.Beat(131), nullptr);
    EXPECT_EQ(GridProblems(song), "");
}

TEST(BeatList, NoRenumberingLeavesNumbersUntilReindexed)
{
    cPartition song;
    song.InitNewSong();
    cMesurePiste& cell = *song.CellAt(1, 1);
    // While this flag is set, an inserted beat keeps Number 0. Beat(n) still goes by position in
    // the list.
    cell.NoRenumbering = true;
    cAccord* a = cell.InsertBeatBefore(cell.FirstBeat);
    EXPECT_EQ(a->Number, 0);
    EXPECT_EQ(cell.Beat(1), a);   // the list itself is always in order
    cell.NoRenumbering = false;
    // ReindexBeats must be called after clearing the flag to number the beats 1, 2 and so on.
    cell.ReindexBeats();
    EXPECT_EQ(a->Number, 1);
    EXPECT_EQ(cell.Beat(2)->Number, 2);
}

TEST(ResetBeat, TakesTheDurationOfThePreviousBeatEvenAcrossTheBarLine)
{
    cPartition song;
    song.InitNewSong();
    cMesurePiste& first = *song.CellAt(1, 1);
    // A dotted eighth triplet: 240 × 1.5 × 2/3 = 240 ticks.
    SetDuration(*first.FirstBeat, DurEighth, true, 3);
    cMesure* bar2 = song.InsertBarAfter(song.FirstBar);
    // Bar 2's reset beat copies the last beat of bar 1 across the bar line. It is empty and holds
    // 6 note slots that share its 240 ticks.
    song.ResetBarHeader(bar2);
    const cAccord& reset = *song.CellAt(2, 1)->FirstBeat;
    EXPECT_EQ(reset.Duration, DurEighth);
    EXPECT_TRUE(reset.Dotted);
    EXPECT_EQ(reset.Tuplet, 3);
    EXPECT_DOUBLE_EQ(reset.Ticks, 240.0);
    EXPECT_EQ(reset.Status, BeatEmpty);
    EXPECT_EQ(reset.NoteCount, 6);
    EXPECT_DOUBLE_EQ(reset.Note(4)->Ticks, 240.0);

    // Within a cell: the beat before it, and attachments, slots and lyrics go.
    cAccord& next = AppendBeat(first, DurHalf);
    next.Texte = std::make_unique<cTexte>();
    next.SetLyricsSyllable(1, QStringLiteral("do"));
    PutNote(next, 1, 5);
    // Within a cell, the reset beat takes the duration of the beat before it. It gets 4 cleared
    // slots, one per string asked for, and loses its text and lyrics.
    first.ResetBeat(next, 4);
    EXPECT_EQ(next.Duration, DurEighth);
    EXPECT_EQ(next.NoteCount, 4);
    EXPECT_EQ(next.Note(1)->Type, NoteNone);
    EXPECT_FALSE(next.Texte);
    EXPECT_FALSE(next.HasLyrics());
}

// Resetting gives each string a slot as a new beat's cleared slot, whatever the beat held.
TEST(ResetBeat, SlotsAreThoseOfAddedClearedSlotsForAnyFormerSlotCount)
{
    // Every mix of former slot count and string count is tried. String counts above MaxStrings are
    // capped, as the expected beat shows.
    for (int before : {0, 3, 6, 7}) {
        for (int strings : {0, 1, 4, 6, 7, 9}) {
            SCOPED_TRACE("slots " + std::to_string(before) + ", strings " + std::to_string(strings));
            cPartition song;
            song.InitNewSong();
            cMesurePiste& cell = *song.CellAt(1, 1);
            SetDuration(*cell.FirstBeat, DurSixteenth, true, 5);
            cAccord& beat = AppendBeat(cell, DurWhole);
            // The appended beat's default slots are removed before the loop adds its own.
            while (beat.NoteCount > 0)
                beat.DeleteNoteSlot(beat.Note(beat.NoteCount));
            // Each slot is filled with non-default values and an effect, so anything the reset
            // fails to clear shows up in the comparison.
            for (int s = 1; s <= before; ++s) {
                cNote& n = *beat.AddNoteSlot(nullptr);
                n.Type = NoteDead;
                n.Fret = uint8_t(s + 3);
                n.OwnDuration = true;
                n.Ghost = n.Accent = true;
                n.Dynamic = 1;
                n.LeftFinger = n.RightFinger = 2;
                n.PercussionVariant = 3;
                n.EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
            }
            beat.MixEvent = std::make_unique<cTableMixEvent>();
            beat.Diagramme = std::make_unique<cDiagramme>();

            // What a new beat of the same duration gets from added, cleared slots.
            cAccord expected;
            SetDuration(expected, DurSixteenth, true, 5);
            // The expected beat is a new beat with the same duration and cleared slots added one
            // per string.
            for (int s = 1; s <= std::min(strings, int(cAccord::MaxStrings)); ++s)
                expected.ClearNoteSlot(*expected.AddNoteSlot(nullptr));

            cell.ResetBeat(beat, strings);
            EXPECT_EQ(beat.NoteCount, expected.NoteCount);
            EXPECT_EQ(beat.Status, BeatEmpty);
            EXPECT_FALSE(beat.MixEvent || beat.Diagramme);
            // All MaxStrings slots are compared, including those past NoteCount, so stale data
            // left in unused slots is caught too.
            for (int s = 1; s <= cAccord::MaxStrings; ++s)
                EXPECT_TRUE(SameNote(beat.Notes[std::size_t(s - 1)], expected.Notes[std::size_t(s - 1)]))
                    << "slot " << s;
        }
    }
}

struct FillCase {
    int tuplet;      // of quarter beats
    int count;
    bool full;
};

class CellDuration : public ::testing::TestWithParam<FillCase> {};

// CheckDuration returns the Full flag and also stores it. Total must equal 480 × count ×
// TupletFactor.
TEST_P(CellDuration, FullWhenTheBeatsFillTheBarToThreeDecimals)
{
    const FillCase c = GetParam();
    cPartition song;
    song.InitNewSong();
    cMesurePiste& cell = *song.CellAt(1, 1);
    SetDuration(*cell.FirstBeat, DurQuarter, false, c.tuplet);
    for (int i = 1; i < c.count; ++i) {
        cAccord& b = AppendBeat(cell);
        SetDuration(b, DurQuarter, false, c.tuplet);
    }
    EXPECT_EQ(cell.CheckDuration(), c.full);
    EXPECT_EQ(cell.Full, c.full);
    EXPECT_NEAR(cell.Total, 480.0 * c.count * TupletFactor(c.tuplet), 1e-9);
}

// Six triplets give 6 × 320 = 1920 and fill the bar. Six septuplets give about 1645.7 and do not.
INSTANTIATE_TEST_SUITE_P(Table, CellDuration, ::testing::Values(
    FillCase{1, 4, true}, FillCase{1, 3, false}, FillCase{1, 5, false},
    FillCase{3, 6, true},     // 6 x 320
    FillCase{7, 7, true},     // 7 x 274.2857..., equal once rounded
    FillCase{5, 5, true}, FillCase{7, 6, false}),
    [](const auto& row) {
        return CaseName(row.index, row.param.count, "quarters", TupletWord(row.param.tuplet));
    });

TEST(CellContent, EmptyCellAndEmptyFirstBeatHaveNoNotes)
{
    cPartition song;
    song.InitNewSong();
    cMesurePiste& cell = *song.CellAt(1, 1);
    EXPECT_FALSE(cell.HasNotes());
    cAccord& second = AppendBeat(cell);
    PutNote(second, 2, 2);
    EXPECT_FALSE(cell.HasNotes());     // judged by the first beat being empty
    PutNote(*cell.FirstBeat, 1, 0);
    EXPECT_TRUE(cell.HasNotes());
    cell.FirstBeat->Status = BeatRest;
    EXPECT_TRUE(cell.HasNotes());      // the second beat is normal
    second.Status = BeatRest;
    EXPECT_FALSE(cell.HasNotes());
    // With both beats rests, the track counts as empty.
    EXPECT_TRUE(song.FirstTrack->IsEmpty());
}

TEST(NoteSlots, AddInsertDeleteKeepStringNumbersAndRefuseAnEighth)
{
    cAccord beat;
    cNote* a = beat.AddNoteSlot(nullptr);
    a->Fret = 1;
    cNote* b = beat.InsertNoteSlotAfter(a);
    b->Fret = 2;
    // AddNoteSlot with an existing slot inserts before it, so fret 9 becomes the first slot.
    // String numbers follow the position.
    cNote* front = beat.AddNoteSlot(beat.Note(1));
    front->Fret = 9;
    ASSERT_EQ(beat.NoteCount, 3);
    EXPECT_EQ(beat.Note(1)->Fret, 9);
    EXPECT_EQ(beat.Note(2)->Fret, 1);
    EXPECT_EQ(beat.Note(3)->Fret, 2);
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(beat.Note(s)->String, s);
    // Deleting slot 2 moves fret 2 up to slot 2 and renumbers its string to 2.
    beat.DeleteNoteSlot(beat.Note(2));
    EXPECT_EQ(beat.NoteCount, 2);
    EXPECT_EQ(beat.Note(2)->Fret, 2);
    EXPECT_EQ(beat.Note(2)->String, 2);
    EXPECT_EQ(beat.Note(3), nullptr);
    // Seven slots fill the beat. Both ways of adding an eighth return null.
    while (beat.NoteCount < 7)
        ASSERT_NE(beat.AddNoteSlot(nullptr), nullptr);
    EXPECT_EQ(beat.AddNoteSlot(nullptr), nullptr);
    EXPECT_EQ(beat.InsertNoteSlotAfter(beat.Note(1)), nullptr);
    cNote outside;
    // A note outside the beat is refused as an anchor and ignored by delete.
    EXPECT_EQ(beat.InsertNoteSlotAfter(&outside), nullptr);
    beat.DeleteNoteSlot(&outside);
    EXPECT_EQ(beat.NoteCount, 7);
    beat.FreeNoteSlots();
    EXPECT_EQ(beat.NoteCount, 0);
    // With no slots at all, AllNotesWhole is true.
    EXPECT_TRUE(beat.AllNotesWhole());   // no slots
}

TEST(NoteSlots, ClearingKeepsTheFretAndTakesTheBeatDuration)
{
    cAccord beat;
    beat.Duration = DurEighth;
    beat.Tuplet = 3;
    beat.ComputeTicks(false);
    cNote& n = *beat.AddNoteSlot(nullptr);
    n.Type = NoteNormal;
    n.Fret = 7;
    n.OwnDuration = true;
    n.Duration = DurWhole;
    n.Ghost = n.Accent = true;
    n.Dynamic = 2;
    n.LeftFinger = 3;
    n.PercussionVariant = 4;
    n.EnsureEffects().Vibrato = true;
    // Clearing keeps the fret but takes the beat's duration: an eighth triplet, 240 × 2/3 = 160
    // ticks. The dynamic becomes 6, the fingers -1, and the effects are freed.
    beat.ClearNoteSlot(n);
    EXPECT_EQ(n.Type, NoteNone);
    EXPECT_EQ(n.Fret, 7);
    EXPECT_FALSE(n.OwnDuration);
    EXPECT_EQ(n.Duration, DurEighth);
    EXPECT_EQ(n.Tuplet, 3);
    EXPECT_DOUBLE_EQ(n.Ticks, 160.0);
    EXPECT_FALSE(n.Ghost || n.Accent);
    EXPECT_EQ(n.Dynamic, 6);
    EXPECT_EQ(n.LeftFinger, -1);
    EXPECT_EQ(n.RightFinger, -1);
    EXPECT_EQ(n.PercussionVariant, 0);
    EXPECT_FALSE(n.Effects);
}

TEST(NoteSlots, ApplyDurationSkipsNotesWithTheirOwn)
{
    cAccord beat;
    beat.AddNoteSlot(nullptr);
    cNote& own = *beat.AddNoteSlot(nullptr);
    own.OwnDuration = true;
    own.Duration = DurWhole;
    own.ComputeTicks();
    // Setting the beat's duration reaches only notes without their own. Slot 1 becomes a dotted
    // half of 1440 ticks, while the own-duration note keeps its whole of 1920.
    SetDuration(beat, DurHalf, true);
    EXPECT_EQ(beat.Note(1)->Duration, DurHalf);
    EXPECT_TRUE(beat.Note(1)->Dotted);
    EXPECT_EQ(beat.Note(1)->Ticks, 1440.0);
    EXPECT_EQ(own.Duration, DurWhole);
    EXPECT_EQ(own.Ticks, 1920.0);
    EXPECT_FALSE(beat.AllNotesWhole());
    // Copying the beat's duration to the note overrides even the note's own duration.
    CopyBeatDurationToNote(beat, own);
    EXPECT_EQ(own.Ticks, 1440.0);
}

TEST(BeatQueries, TiesPitchEffectsAndStaffPositions)
{
    cAccord beat;
    for (int s = 0; s < 6; ++s)
        beat.AddNoteSlot(nullptr);
    SetDuration(beat, DurQuarter);
    EXPECT_FALSE(beat.OnlyTies());            // not normal
    // A tie on string 2 makes OnlyTies true, and the dead note on string 3 turns it false again.
    PutNote(beat, 2, 0, NoteTie);
    EXPECT_TRUE(beat.OnlyTies());
    PutNote(beat, 3, 0, NoteDead);
    EXPECT_FALSE(beat.OnlyTies());

    EXPECT_FALSE(beat.HasPitchEffect());
    beat.Note(2)->EnsureEffects().Vibrato = true;   // on a tie: does not count
    EXPECT_FALSE(beat.HasPitchEffect());
    // The slide on a normal note counts as a pitch effect, unlike the vibrato on the tie.
    PutNote(beat, 4, 3).EnsureEffects().Slide = SlideInFromBelow;
    EXPECT_TRUE(beat.HasPitchEffect());

    // Staff records: lowest first; a note longer than the beat does not count for the extremes.
    EXPECT_EQ(beat.MaxStaffPosition(), 0);
    cStaffRecords& st = beat.EnsureStaff();
    st.Count = 3;
    st.Notes[0] = {30, -1, 0, 0, 0, 52, 4, 0};
    st.Notes[1] = {33, -1, 0, 0, 0, 57, 3, 0};
    st.Notes[2] = {36, -1, 0, 0, 0, 60, 2, 0};
    EXPECT_EQ(beat.MaxStaffPosition(), 36);
    EXPECT_EQ(beat.MinStaffPosition(), 30);
    EXPECT_EQ(beat.StaffPositionOfString(3), 33);
    // String 6 has no record, so it reads 0.
    EXPECT_EQ(beat.StaffPositionOfString(6), 0);
    // Notes of 960 ticks are longer than the quarter beat of 480, so their records drop out of the
    // extremes.
    beat.Note(2)->Ticks = 960;   // string 2 rings longer than the beat
    EXPECT_EQ(beat.MaxStaffPosition(), 33);
    beat.Note(4)->Ticks = 960;
    beat.Note(3)->Ticks = 960;
    // Once every note rings longer than the beat, both queries fall back to the first record, 30.
    EXPECT_EQ(beat.MinStaffPosition(), 30);   // none qualifies: the first record
    EXPECT_EQ(beat.MaxStaffPosition(), 30);
}

TEST(CopyBeat, CopiesContentButNotLayoutOrNumber)
{
    cAccord source;
    for (int s = 0; s < 6; ++s)
        source.AddNoteSlot(nullptr);
    SetDuration(source, DurSixteenth, true, 5);
    PutNote(source, 1, 12).EnsureEffects().Harmonic = 17;
    PutNote(source, 6, 3, NoteTie).Ghost = true;
    source.Diagramme = std::make_unique<cDiagramme>();
    source.Diagramme->Record.Root = 9;
    source.Texte = std::make_unique<cTexte>();
    source.Texte->SetText(QStringLiteral("hi"));
    source.Effets = std::make_unique<cEffets_Accord>();
    source.Effets->FadeIn = true;
    source.MixEvent = std::make_unique<cTableMixEvent>();
    source.MixEvent->Values[cTableMixEvent::Reverb] = 4;
    source.SetLyricsSyllable(5, QStringLiteral("end"));
    source.LayoutX = 40;
    source.Number = 3;
    source.EnsureStaff().Count = 2;

    cAccord target;
    for (int s = 0; s < 4; ++s)
        target.AddNoteSlot(nullptr);
    target.Texte = std::make_unique<cTexte>();
    target.Texte->SetText(QStringLiteral("old"));
    target.Number = 8;
    // The target had 4 slots and text of its own. After the copy it matches the source in content.
    CopyBeat(source, target);
    EXPECT_TRUE(SameBeat(source, target));
    // The layout position and staff records are not copied, and the target keeps its own number,
    // 8.
    EXPECT_EQ(target.LayoutX, 0);
    EXPECT_EQ(target.Number, 8);
    EXPECT_EQ(target.StaffNoteCount(), 0);
    // Effects and diagrams are copied as new objects, not shared with the source.
    EXPECT_NE(target.Note(1)->Effects.get(), source.Note(1)->Effects.get());
    EXPECT_NE(target.Diagramme.get(), source.Diagramme.get());

    // A beat without attachments clears those of the target.
    cAccord plain;
    plain.AddNoteSlot(nullptr);
    CopyBeat(plain, target);
    EXPECT_FALSE(target.Diagramme || target.Texte || target.Effets || target.MixEvent);
    EXPECT_FALSE(target.HasLyrics());
    EXPECT_EQ(target.NoteCount, 1);
}

TEST(BeatText, HoldsAtMostFiftyCharacters)
{
    cTexte t;
    // SetText keeps only the first 50 characters.
    t.SetText(QString(60, QLatin1Char('x')));
    EXPECT_EQ(t.Text.size(), 50);
    cTexte copy;
    t.Text = QString(70, QLatin1Char('y'));   // set directly, bypassing the limit
    // CopyText enforces the 50-character limit again, even on text longer than that.
    CopyText(t, copy);
    EXPECT_EQ(copy.Text, QString(50, QLatin1Char('y')));
}

TEST(BlockPool, HandsOutTheLowestFreeBlockAndReusesFreedOnesFirst)
{
    // 40 bytes rounded up to the 16-byte alignment gives 48-byte blocks, four to a chunk.
    BlockPool pool(40, 16, 4);   // blocks of 48 bytes, four to a chunk
    std::vector<char*> blocks;
    // Twelve allocations fill three chunks. Each block must be 16-aligned and at least 48 bytes
    // from every other.
    for (int i = 0; i < 12; ++i) {   // three chunks
        char* b = static_cast<char*>(pool.Allocate());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
        for (char* other : blocks)
            EXPECT_GE(std::abs(b - other), 48);
        blocks.push_back(b);
    }
    if (BlockPool::ReusesBlocks()) {
        for (int i = 0; i < 12; ++i) {
            // Within a chunk, each block follows the one before it by exactly 48 bytes. Indexes 0,
            // 4 and 8 start a new chunk and are skipped.
            if (i % 4 != 0) {
                EXPECT_EQ(blocks[std::size_t(i)] - blocks[std::size_t(i - 1)], 48) << "block " << i;
            }
        }
    }

    // Freed in any order, the blocks come back before any new chunk is made, lowest address
    // first.
    std::vector<char*> freed = {blocks[7], blocks[3], blocks[1], blocks[10]};
    // Blocks 7, 3, 1 and 10 are freed out of order.
    for (char* b : freed)
        pool.Free(b);
    std::vector<char*> again;
    for (std::size_t i = 0; i < freed.size(); ++i)
        again.push_back(static_cast<char*>(pool.Allocate()));
    if (BlockPool::ReusesBlocks()) {
        std::vector<char*> expected = freed;
        std::sort(expected.begin(), expected.end());
        // They come back sorted by address, before any new chunk is made.
        EXPECT_EQ(again, expected);
    }

    // A block of another pool freed here joins this pool.
    BlockPool other(40, 16, 4);
    void* foreign = other.Allocate();
    if (BlockPool::ReusesBlocks()) {
        // When blocks are reused, a block from the other pool freed here is the next one this pool
        // hands out.
        pool.Free(foreign);
        EXPECT_EQ(pool.Allocate(), foreign);
    } else {
        other.Free(foreign);
    }

    // Every block still held is freed: the original blocks not freed above, and those allocated
    // again.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (std::find(freed.begin(), freed.end(), blocks[i]) == freed.end())
            pool.Free(blocks[i]);
    for (char* b : again)
        pool.Free(b);
}
