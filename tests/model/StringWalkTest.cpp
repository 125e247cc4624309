// Walks along one string, sounding lengths through ties and let ring, beat start times, the
// end of a beat selection, free MIDI channels and the room of time and key signatures.
#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "model/cPartition.h"
#include "tests/common/CaseNames.h"

using namespace modeltest;

namespace {

// A song of `bars` 4/4 bars on one six-string track; every cell starts with its reset beat.
std::unique_ptr<cPartition> Song(int bars)
{
    auto song = std::make_unique<cPartition>();
    song->InitNewSong();
    // InitNewSong leaves the song with its first bar, so the loop adds only bars - 1 more, each
    // after the current last bar and given a reset header; Song(3) gives three bars.
    for (int i = 1; i < bars; ++i)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    return song;
}

// Fills a cell with beats of the given durations (the reset beat becomes the first).
void Fill(cMesurePiste& cell, std::initializer_list<int8_t> durations)
{
    bool first = true;
    for (int8_t d : durations) {
        // The first duration reuses the cell's reset beat instead of appending one, so
        // {DurQuarter, DurQuarter} yields exactly two beats, not three.
        cAccord& b = first ? *cell.FirstBeat : AppendBeat(cell, d);
        SetDuration(b, d);
        first = false;
    }
    // Runs once, after every beat has its duration, so it sees the whole cell; its result is not
    // used here.
    cell.CheckDuration();
}

// A cursor on track 1 with both the pointers and the matching numbers filled in, so a test can
// tell which fields a walk moves and which it leaves as they were.
TCurseur At(cPartition& song, int bar, int beat, int string)
{
    TCurseur p;
    p.Cell = song.CellAt(bar, 1);
    p.Beat = p.Cell->Beat(beat);
    p.Note = p.Beat->Note(string);
    p.BarNo = bar;
    p.TrackNo = 1;
    p.BeatNo = beat;
    p.StringNo = string;
    return p;
}

} // namespace

TEST(StringWalk, StepsAcrossBarLinesAndStopsAtTheEnds)
{
    auto song = Song(2);
    Fill(*song->CellAt(1, 1), {DurQuarter, DurQuarter});
    Fill(*song->CellAt(2, 1), {DurHalf, DurHalf});
    const TCurseur start = At(*song, 1, 2, 3);
    // Beat 2 is the last beat of bar 1, so the next beat on string 3 is the first beat of bar 2's
    // cell, together with that beat's slot for string 3.
    const TCurseur next = song->NextBeatOnString(start);
    EXPECT_EQ(next.Cell, song->CellAt(2, 1));
    EXPECT_EQ(next.Beat, song->CellAt(2, 1)->FirstBeat);
    EXPECT_EQ(next.Note, next.Beat->Note(3));
    EXPECT_EQ(next.BarNo, 1);   // the numbers travel unchanged
    EXPECT_EQ(next.BeatNo, 2);
    const TCurseur back = song->PrevBeatOnString(next);
    EXPECT_EQ(back.Beat, start.Beat);
    EXPECT_EQ(back.Note, start.Note);

    // Before the song's first beat and after its last one, the walks give a cursor with null
    // pointers rather than wrapping or staying put.
    const TCurseur beforeStart = song->PrevBeatOnString(At(*song, 1, 1, 1));
    EXPECT_EQ(beforeStart.Cell, nullptr);
    EXPECT_EQ(beforeStart.Beat, nullptr);
    EXPECT_EQ(beforeStart.Note, nullptr);
    // Bar 2 holds two halves, so beat 2 is the last beat of the song.
    const TCurseur afterEnd = song->NextBeatOnString(At(*song, 2, 2, 6));
    EXPECT_EQ(afterEnd.Cell, nullptr);
    EXPECT_EQ(afterEnd.Note, nullptr);
}

TEST(StringWalk, EarlierNotesSkipEmptySlotsAndStruckOnesSkipTies)
{
    auto song = Song(2);
    Fill(*song->CellAt(1, 1), {DurQuarter, DurQuarter, DurQuarter, DurQuarter});
    Fill(*song->CellAt(2, 1), {DurQuarter, DurQuarter});
    PutNote(*song->CellAt(1, 1)->Beat(1), 2, 5);
    PutNote(*song->CellAt(1, 1)->Beat(3), 2, 5, NoteTie);
    PutNote(*song->CellAt(1, 1)->Beat(4), 1, 7);   // another string
    const TCurseur from = At(*song, 2, 2, 2);
    // PrevNoteOnString takes the nearest earlier slot on string 2 that holds anything, the tie at
    // bar 1 beat 3; bar 2's beats and beat 4, which only plays string 1, are passed over.
    const TCurseur note = song->PrevNoteOnString(from);
    EXPECT_EQ(note.Beat, song->CellAt(1, 1)->Beat(3));
    // The struck search also passes over the tie, reaching the fret-5 note on beat 1.
    const TCurseur struck = song->PrevStruckNoteOnString(from);
    EXPECT_EQ(struck.Beat, song->CellAt(1, 1)->Beat(1));
    EXPECT_EQ(struck.Note->Fret, 5);
    // Nothing comes before the first beat of the song, so the note pointer is null.
    const TCurseur none = song->PrevNoteOnString(At(*song, 1, 1, 2));
    EXPECT_EQ(none.Note, nullptr);
    // A dead note counts as struck.
    PutNote(*song->CellAt(1, 1)->Beat(2), 2, 0, NoteDead);
    // Beat 2 lies between the tie and beat 1, so the backward struck search now stops there.
    EXPECT_EQ(song->PrevStruckNoteOnString(from).Beat, song->CellAt(1, 1)->Beat(2));
}

struct SoundCase {
    // Shown beside a failing length check.
    const char* name;
    // Notes on string 3 of bar 1 (and bar 2) as type per beat: 'N' normal, 'T' tie, '-' none,
    // 'D' dead, 'R' rest beat; bar 1 beats are eighths when eighths is set, else quarters.
    const char* bar1;
    const char* bar2;
    bool eighths;
    // Sets LetRing on the measured note, the one on string 3 of bar 1's first beat.
    bool letRing;
    // Expected ticks; the rows use 480 for a quarter, 240 for an eighth and 1920 for a 4/4 bar.
    double length;
};

class SoundingLength : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundingLength, FollowsTiesAndLetRing)
{
    const SoundCase& c = GetParam();
    auto song = Song(3);
    // Each letter becomes one beat, the first reusing the reset beat; a beat with no string-3
    // letter gets a note on string 1 so that it is not empty.
    auto build = [&](int barNo, const char* pattern) {
        cMesurePiste& cell = *song->CellAt(barNo, 1);
        // Only bar 1 may be written in eighths; bar 2 always uses quarters.
        const int8_t d = barNo == 1 && c.eighths ? DurEighth : DurQuarter;
        for (int i = 0; pattern[i]; ++i) {
            cAccord& b = i == 0 ? *cell.FirstBeat : AppendBeat(cell, d);
            SetDuration(b, d);
            // Status is set to normal before the switch, so only an 'R' turns a beat into a rest.
            b.Status = BeatNormal;
            switch (pattern[i]) {
            case 'N': PutNote(b, 3, 5); break;
            case 'T': PutNote(b, 3, 5, NoteTie); break;
            case 'D': PutNote(b, 3, 0, NoteDead); break;
            case 'R': b.Status = BeatRest; break;
            default: PutNote(b, 1, 0); break;   // the beat plays another string
            }
        }
    };
    build(1, c.bar1);
    build(2, c.bar2);
    if (c.letRing)
        song->CellAt(1, 1)->FirstBeat->Note(3)->EnsureEffects().LetRing = true;
    TCurseur end;
    bool pitch = true;
    // The pitch flag starts true so the check below proves SoundingLength writes false when no
    // pitch effect is met.
    const double length = song->SoundingLength(At(*song, 1, 1, 3), end, pitch);
    EXPECT_DOUBLE_EQ(length, c.length) << c.name;
    EXPECT_FALSE(pitch);
}

// Worked rows: "two ties" is three quarters, 3 × 480 = 1440; "tie across the bar" runs from beat 1
// through bar 2's first beat, 5 × 480 = 2400; a let-ring quarter alone grows to the full bar,
// 1920, but stops at the next struck note, rest or dead note, which in "N-R-" leaves 2 × 480 =
// 960.
INSTANTIATE_TEST_SUITE_P(Table, SoundingLength, ::testing::Values(
    SoundCase{"two ties", "NTT-", "----", false, false, 1440},
    SoundCase{"gap then tie", "N-T-", "----", false, false, 1440},
    SoundCase{"alone", "N---", "----", false, false, 480},
    SoundCase{"stops at the next note", "NNTT", "----", false, false, 480},
    SoundCase{"tie across the bar", "N--T", "T---", false, false, 2400},
    SoundCase{"let ring eighth", "N---N---", "----", true, true, 960},
    SoundCase{"let ring stops at a rest", "N-R-", "----", false, true, 960},
    SoundCase{"let ring at most a bar", "N---", "----", false, true, 1920},
    SoundCase{"let ring stops at a dead note", "N-D-", "----", false, true, 960}),
    RowNames());

TEST(SoundingLengthFlags, PitchEffectsAndTheEndPosition)
{
    auto song = Song(1);
    cMesurePiste& cell = *song->CellAt(1, 1);
    Fill(cell, {DurQuarter, DurQuarter, DurQuarter});
    // The bend on the first note is what must turn the pitch flag on.
    PutNote(*cell.Beat(1), 4, 2).EnsureEffects().Bend = std::make_unique<cEffet_Bend>();
    PutNote(*cell.Beat(2), 4, 2, NoteTie);
    PutNote(*cell.Beat(3), 4, 4);
    TCurseur end;
    bool pitch = false;
    // The note and its tie give two quarters, 960 ticks; the struck note on beat 3 ends the sound
    // and becomes the end position.
    EXPECT_EQ(song->SoundingLength(At(*song, 1, 1, 4), end, pitch), 960.0);
    EXPECT_TRUE(pitch);
    EXPECT_EQ(end.Beat, cell.Beat(3));
    EXPECT_EQ(end.Note, cell.Beat(3)->Note(4));
}

namespace {

// The sounding length as a walk of NextBeatOnString: from the note, through ties (and, for a
// let-ring note, through the bar while it is shorter than the bar and no rest comes), until
// the next struck note on the string or two bars without a tie.
double WalkedLength(const cPartition& song, const TCurseur& start, TCurseur& end)
{
    end = start;
    const cNote* n = start.Note;
    // Without a note there is nothing to walk: 0; with a note but no beat or cell, just the note's
    // own ticks.
    if (!n || !start.Beat || !start.Cell)
        return n ? n->Ticks : 0;
    // Only the starting note's let ring counts; let ring on later slots does not change this walk.
    const bool letRing = n->Effects && n->Effects->LetRing;
    const double barLength = start.Cell->Mesure->Duration;
    // length - base is always the start of the last counted slot's beat, measured from the
    // starting beat, and gap is the beat ticks since then, so each extension sets length to the
    // start of the current beat plus the slot's ticks.
    double length = n->Ticks, base = n->Ticks, gap = 0;
    int barsCrossed = 0;
    TCurseur p = start;
    for (bool first = true; p.Note && barsCrossed < 2; first = false) {
        const cNote& slot = *p.Note;
        // The starting slot is never a stop; after it, any struck or dead note ends the sound, and
        // for a let-ring note a rest beat does too.
        if (!first && (slot.Type == NoteNormal || slot.Type == NoteDead || (letRing && p.Beat->Status == BeatRest)))
            break;
        const bool tie = slot.Type == NoteTie;
        // A tie always extends the sound; any other slot extends only a let-ring note, and only
        // while it is still shorter than the bar.
        if (tie || (letRing && length < barLength)) {
            // For quarters "NTT": after the start gap is 480, so the first tie gives 480 - 480 +
            // 480 + 480 = 960 and the second 1440.
            length += slot.Ticks - base + gap;
            gap = 0;
            base = slot.Ticks;
        }
        gap += p.Beat->Ticks;
        const TCurseur next = song.NextBeatOnString(p);
        // A tie resets the count; otherwise each move into another cell adds one, so two bar lines
        // with no tie end the walk.
        barsCrossed = tie ? 0 : barsCrossed + (next.Cell != p.Cell);
        p = next;
    }
    // The slot that stopped the walk, or a cursor with null pointers when the song ran out.
    end = p;
    return length;
}

} // namespace

// Random tracks: every slot of every beat, as playback asks, agrees with the walk above.
TEST(SoundingLengthFlags, AgreesWithTheWalkAlongTheStringOnRandomTracks)
{
    // A fixed seed, so a failing round repeats on every run.
    uint32_t state = 12345;
    // An xorshift step, then a value from 0 to n - 1.
    auto below = [&state](int n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % uint32_t(n));
    };
    static constexpr int8_t kDurations[] = {DurWhole, DurHalf, DurQuarter, DurEighth, DurSixteenth};
    for (int round = 0; round < 20; ++round) {
        auto song = Song(8);
        for (int bar = 1; bar <= 8; ++bar) {
            cMesurePiste& cell = *song->CellAt(bar, 1);
            // A quarter of the bars get a single beat, the rest one to six.
            const int beats = below(4) == 0 ? 1 : 1 + below(6);
            for (int b = 1; b <= beats; ++b) {
                cAccord& beat = b == 1 ? *cell.FirstBeat : AppendBeat(cell);
                SetDuration(beat, kDurations[below(5)]);
                // One beat in six is a rest with no notes at all.
                if (below(6) == 0) {
                    beat.Status = BeatRest;
                    continue;
                }
                for (int s = 1; s <= 6; ++s) {
                    // Kinds 0, 1 and 2 give a normal, tied or dead note; 3 to 5 leave the slot
                    // empty, so half the slots are empty.
                    const int kind = below(6);
                    if (kind >= 3)
                        continue;   // no note on the string
                    cNote& n = PutNote(beat, s, below(12), kind == 0 ? NoteNormal : kind == 1 ? NoteTie : NoteDead);
                    if (below(4) == 0)
                        n.EnsureEffects().LetRing = true;
                }
            }
        }
        for (int bar = 1; bar <= 8; ++bar) {
            cMesurePiste& cell = *song->CellAt(bar, 1);
            for (int b = 1; b <= cell.BeatCount; ++b)
                for (int s = 1; s <= 6; ++s) {
                    // Every slot is measured, empty ones and those on rest beats included.
                    const TCurseur start = At(*song, bar, b, s);
                    TCurseur end, expectedEnd;
                    bool pitch = true;
                    const double expected = WalkedLength(*song, start, expectedEnd);
                    ASSERT_EQ(song->SoundingLength(start, end, pitch), expected)
                        << "round " << round << ", bar " << bar << ", beat " << b << ", string " << s;
                    // No note here carries a bend, so the pitch flag must come back false.
                    EXPECT_FALSE(pitch);
                    EXPECT_EQ(end.Cell, expectedEnd.Cell);
                    EXPECT_EQ(end.Beat, expectedEnd.Beat);
                    EXPECT_EQ(end.Note, expectedEnd.Note);
                    // The end keeps the start's bar and string numbers even when its pointers
                    // moved to another bar.
                    EXPECT_EQ(end.BarNo, bar);
                    EXPECT_EQ(end.StringNo, s);
                }
        }
    }
}

TEST(BeatTiming, StartTimeIsTheSumOfTheBeatsBefore)
{
    auto song = Song(1);
    cMesurePiste& cell = *song->CellAt(1, 1);
    Fill(cell, {DurEighth, DurQuarter, DurSixteenth, DurHalf});
    // Each start is the sum of the ticks before: 0, then 240 after the eighth, 240 + 480 = 720,
    // 720 + 120 = 840; the last beat's own half is not counted.
    EXPECT_EQ(cPartition::BeatStartTime(cell.Beat(1)), 0.0);
    EXPECT_EQ(cPartition::BeatStartTime(cell.Beat(2)), 240.0);
    EXPECT_EQ(cPartition::BeatStartTime(cell.Beat(3)), 720.0);
    EXPECT_EQ(cPartition::BeatStartTime(cell.Beat(4)), 840.0);
}

TEST(Selection, EndIsFoundAcrossBarsAndNotStoredPastTheTrack)
{
    auto song = Song(2);
    Fill(*song->CellAt(1, 1), {DurQuarter, DurQuarter, DurHalf});
    Fill(*song->CellAt(2, 1), {DurEighth, DurEighth, DurHalf});
    int endBar = 0, endBeat = 0;
    cMesurePiste* cell1 = song->CellAt(1, 1);
    song->SetSelectionEnd(5, 1, cell1->Beat(2), cell1, 2, endBar, endBeat);
    EXPECT_EQ(endBar, 2);
    EXPECT_EQ(endBeat, 3);
    EXPECT_EQ(song->Selection.EndCell, song->CellAt(2, 1));
    EXPECT_EQ(song->Selection.EndBeat, song->CellAt(2, 1)->Beat(3));
    // The end beat is bar 2's third, after two eighths, so its start time is 240 + 240 = 480.
    EXPECT_EQ(song->Selection.EndTime, 480.0);

    song->SetSelectionEnd(1, 1, cell1->Beat(1), cell1, 1, endBar, endBeat);
    EXPECT_EQ(endBar, 1);
    EXPECT_EQ(endBeat, 1);
    EXPECT_EQ(song->Selection.EndBeat, cell1->Beat(1));
    // The first beat of a bar starts at 0.
    EXPECT_EQ(song->Selection.EndTime, 0.0);

    song->SetSelectionEnd(20, 1, cell1->Beat(1), cell1, 1, endBar, endBeat);
    EXPECT_EQ(song->Selection.EndBeat, cell1->Beat(1));   // past the end: nothing stored
}

TEST(FreeChannels, SkipThePercussionChannelAndEveryUsedOne)
{
    auto song = Song(1);
    cPiste* t1 = song->FirstTrack;   // port 1, channels 1 and 2
    cPiste* t2 = song->InsertTrackAfter(t1);
    song->ResetTrack(t2, false);
    t2->Channel = 3;
    t2->EffectsChannel = 4;
    // Port 1 uses channels 1 to 4 through the two tracks, so 5 is the first free one.
    EXPECT_EQ(song->FindFreeChannel(1), 5);
    // The excepted channel 5 counts as taken, so the next one, 6, is given.
    EXPECT_EQ(song->FindFreeChannelExcept(5, 1), 6);
    EXPECT_EQ(song->FindFreeChannel(2), 1);          // no track on port 2
    EXPECT_EQ(song->FindFreeChannelExcept(1, 2), 1); // ... so the exception does not apply
    t2->Port = 2;
    EXPECT_EQ(song->FindFreeChannel(1), 3);
    // On port 2, track 2 takes 3 and 4 and channel 1 is excepted, leaving 2 as the first free
    // channel.
    EXPECT_EQ(song->FindFreeChannelExcept(1, 2), 2);

    // Every channel but 10 taken.
    t2->Port = 1;
    // Six more port-1 tracks take the pairs 5 and 6 up to 15 and 16, so with tracks 1 and 2 every
    // channel from 1 to 16 is assigned to a track, and both searches below find none.
    for (int ch = 5; ch <= 16; ch += 2) {
        cPiste* t = song->InsertTrackAfter(song->LastTrack());
        song->ResetTrack(t, false);
        t->Port = 1;
        t->Channel = ch;
        t->EffectsChannel = ch + 1;
    }
    EXPECT_EQ(song->FindFreeChannel(1), -1);
    EXPECT_EQ(song->FindFreeChannelExcept(3, 1), -1);
}

struct HeaderCase {
    int num1, den1, key1;
    int num2, den2, key2;
    // Whether the staff is shown, passed to both width methods.
    bool notation;
    int tab1, tab2;
    double staff1, staff2;
};

class HeaderWidth : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderWidth, MakesRoomForSignaturesAndKeys)
{
    const HeaderCase& c = GetParam();
    auto song = Song(2);
    cMesure& b1 = *song->BarAt(1);
    cMesure& b2 = *song->BarAt(2);
    b1.Numerator = uint8_t(c.num1);
    b1.Denominator = uint8_t(c.den1);
    b1.Key = int8_t(c.key1);
    b2.Numerator = uint8_t(c.num2);
    b2.Denominator = uint8_t(c.den2);
    b2.Key = int8_t(c.key2);
    const double room = 3.5;
    // Bar 2's widths depend on bar 1's signature and key as well as its own, as the rows with
    // equal keys and signatures, which give 0, show.
    EXPECT_EQ(song->CellAt(1, 1)->TabHeaderWidth(c.notation), c.tab1);
    EXPECT_EQ(song->CellAt(2, 1)->TabHeaderWidth(c.notation), c.tab2);
    EXPECT_DOUBLE_EQ(song->CellAt(1, 1)->StaffHeaderWidth(c.notation, room), c.staff1);
    EXPECT_DOUBLE_EQ(song->CellAt(2, 1)->StaffHeaderWidth(c.notation, room), c.staff2);
}

INSTANTIATE_TEST_SUITE_P(Table, HeaderWidth, ::testing::Values(
    // 4/4 with 2 sharps then no key: 32 and 12 pixels with the staff shown.
    HeaderCase{4, 4, 2, 4, 4, 0, true, 32, 12, 2 * 2 + 4.5 + 2, 2 * 2 + 2},
    HeaderCase{4, 4, 2, 4, 4, 0, false, 20, 0, 3.5, 0},
    HeaderCase{4, 4, 0, 3, 4, 0, true, 20, 20, 6.5, 3.5},           // signature change only
    HeaderCase{4, 4, -7, 4, 4, -7, true, 62, 0, 14 + 4.5 + 2, 0},  // same key: nothing to show
    HeaderCase{4, 4, 1, 6, 8, 5, true, 26, 30, 2 + 4.5 + 2, 12},    // new key wins over the signature
    HeaderCase{4, 4, -3, 4, 4, 1, true, 38, 18, 6 + 4.5 + 2, 8}),   // cancelling three flats
    [](const auto& row) {
        // Names carry the row index, both keys and the staff flag, so rows with the same keys
        // still get distinct names.
        return CaseName(row.index, "key", row.param.key1, "to", row.param.key2,
                        row.param.notation ? "staff" : "no_staff");
    });
